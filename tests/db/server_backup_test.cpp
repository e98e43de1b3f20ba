// Backups of a catalogue on a server: written in the file backups' format (a file restore
// takes them too), restored into an empty database only, checked before anything is copied.
#ifdef QMX_TEST_ON_SERVER
#include "catalogue_dump.h"
#include "db/backup_restore.h"
#include "db/catalogue_migration.h"
#include "db/server_backup.h"
#include "db_fixture.h"
#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

class ServerBackupTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        const int l4 = addChain(QStringLiteral("电脑"), QStringLiteral("配件"), QStringLiteral("显卡"), QStringLiteral("NVIDIA"));
        connection.execute(QStringLiteral("insert into HW (L4_ID, HW_MC, HW_JG) values (%1, 'O''Brien \\ 显卡', 4599)").arg(l4));
        connection.execute(QStringLiteral("insert into HW (L4_ID, HW_MC, HW_JG) values (%1, 'RTX 4060', 2399)").arg(l4));
        addLine(QStringLiteral("Q-1"), QStringLiteral("游戏机"), 4599);
        addLine(QStringLiteral("Q-1"), QStringLiteral("游戏机"), 2399);
        db::detail::Statement picture(connection.handle(), "INSERT INTO PICTURE (HW_ID, PIC_DATA) VALUES (?, ?)");
        picture.bind(1, qint64(2)).bindBlob(2, QByteArray("\xff\xd8 picture of two \x00", 20)).run();
    }

    std::unique_ptr<db::Connection> openServer(const testing_support::ServerDatabase& database)
    {
        auto c = std::make_unique<db::Connection>(QStringLiteral("restored"));
        c->setConnectionString(database.address());
        c->open();
        return c;
    }

    QString backups() const { return folder.file(QStringLiteral("备份")); }
};

} // namespace

TEST_F(ServerBackupTest, ABackupRestoresIntoAnEmptyServerAndIntoAFile)
{
    const db::BackupInfo made =
        db::makeServerBackup(connection, backups(), db::BackupCause::Manual, QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
    EXPECT_EQ(made.name, QStringLiteral("20261210-090000-manual"));
    EXPECT_EQ(made.counts, (db::CatalogueCounts{.categories = 4, .items = 2, .quotations = 1, .pictures = 1}));
    // Nothing but the backup is left in the folder.
    EXPECT_EQ(QDir(backups()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("20261210-090000-manual.qmxbak")});
    ASSERT_EQ(db::listBackups(backups()).size(), 1);

    testing_support::ServerDatabase empty;
    auto restored = openServer(empty);
    const db::MigrationCounts counts = db::restoreServerBackup(made.path, *restored);
    EXPECT_EQ(counts.items, 2);
    EXPECT_EQ(dumpCatalogue(*restored), dumpCatalogue(connection));
    EXPECT_EQ(cataloguePictures(*restored), cataloguePictures(connection));

    // The same backup restores over a catalogue file, the pictures into PICS.
    testing_support::TempFolder fileFolder;
    const QString file = fileFolder.file(QLatin1String(db::kDatabaseFileName));
    db::restoreBackup(made.path, file);
    db::Connection opened;
    opened.setConnectionString(db::ConnectionString::build(fileFolder.path() + QLatin1Char('/')));
    opened.open();
    EXPECT_EQ(dumpCatalogue(opened), dumpCatalogue(connection));
    EXPECT_EQ(cataloguePictures(opened), cataloguePictures(connection));
}

TEST_F(ServerBackupTest, ADamagedBackupOrADatabaseInUseIsRefusedWithNothingChanged)
{
    const db::BackupInfo made = db::makeServerBackup(connection, backups(), db::BackupCause::Manual);
    const QStringList before = dumpCatalogue(connection);
    // Into the database it came from: not empty.
    EXPECT_THROW(db::restoreServerBackup(made.path, connection), db::TargetNotEmpty);
    EXPECT_EQ(dumpCatalogue(connection), before);

    // One byte of the catalogue changed: the checksum tells, and the server stays empty.
    QFile damaged(made.path);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.seek(100);
    const char byte = damaged.peek(1).at(0);
    damaged.write(QByteArray(1, char(byte ^ 0x5a)));
    damaged.close();
    testing_support::ServerDatabase empty;
    auto restored = openServer(empty);
    try {
        db::restoreServerBackup(made.path, *restored);
        ADD_FAILURE() << "a damaged backup was restored";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("已损坏"))) << e.text().toStdString();
    }
    EXPECT_TRUE(dumpCatalogue(*restored).isEmpty());
}
TEST_F(ServerBackupTest, ABackupHoldsTheMomentItsSnapshotWasFixed)
{
    // What another workstation writes once the moment is fixed stays out of the backup: the
    // window lets a destructive step go on at that point.
    auto other = openAnother();
    QList<int> percents;
    const db::BackupInfo made = db::makeServerBackup(
        connection, backups(), db::BackupCause::CategoryDelete, QDateTime::currentDateTime(),
        [&] {
            other->execute(QStringLiteral("delete from HW where HW_ID = 1"));
            other->execute(QStringLiteral("insert into L1 (L1_NM) values ('后来的分类')"));
        },
        [&](int percent) { percents << percent; });
    EXPECT_EQ(made.counts.items, 2);
    EXPECT_EQ(made.counts.categories, 4);
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.last(), 100);
    EXPECT_EQ(query(QStringLiteral("q"), QStringLiteral("select * from HW"))->recordCount(), 1);
}

TEST(ServerBackupFolder, EachServerDatabaseHasAFolderOfItsOwn)
{
    const QString base = QStringLiteral("/home/shop/备份");
    EXPECT_EQ(db::serverBackupFolder(base, QStringLiteral("postgresql://shop@192.168.1.10/qmx")),
              base + QStringLiteral("/server-192.168.1.10-5432-qmx"));
    EXPECT_EQ(db::serverBackupFolder(base, QStringLiteral("postgresql://shop:secret@db.example:5433/qmx")),
              base + QStringLiteral("/server-db.example-5433-qmx"));
    // A server on this machine named by its socket folder: no slash reaches the name.
    EXPECT_EQ(db::serverBackupFolder(base, QStringLiteral("postgresql:///qmx?host=/run/postgresql&port=5544")),
              base + QStringLiteral("/server-_run_postgresql-5544-qmx"));
    EXPECT_NE(db::serverBackupFolder(base, QStringLiteral("postgresql://shop@pc/qmx")),
              db::serverBackupFolder(base, QStringLiteral("postgresql://shop@pc/qmx2")));
}
#endif

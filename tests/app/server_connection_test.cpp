// Choosing the catalogue of a workstation: "连接服务器..." with its test and its settings, the
// password kept in the password file of PostgreSQL's tools, --server at start, and a start
// with the server unreachable.
#include "category_fixture.h"
#include "modal_driver.h"
#include "app/app_identity.h"
#include "app/catalogue_choice.h"
#include "app/password_file.h"
#include "db/server_address.h"
#include "support/server_database.h"
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

using namespace category_testing;
using modal_testing::ModalDriver;

namespace {

// The workstation's settings and password file in folders of the test's own.
class WorkstationFiles {
public:
    WorkstationFiles()
        : config_(qgetenv("XDG_CONFIG_HOME")), passwords_(qgetenv("PGPASSFILE"))
    {
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        qputenv("PGPASSFILE", folder.file("pgpass").toUtf8());
    }
    ~WorkstationFiles()
    {
        qputenv("XDG_CONFIG_HOME", config_);
        passwords_.isEmpty() ? qunsetenv("PGPASSFILE") : qputenv("PGPASSFILE", passwords_);
    }
    QString passwordFile() const
    {
        QFile file(folder.file("pgpass"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString settings() const
    {
        QFile file(folder.file("qmxdiy/qmxdiy.conf"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    testing_support::TempFolder folder;

private:
    QByteArray config_;
    QByteArray passwords_;
};

// A click on a choice's circle (a radio button takes clicks on its circle and caption only).
void chooseBy(QRadioButton& choice)
{
    QTest::mouseClick(&choice, Qt::LeftButton, {}, QPoint(6, choice.height() / 2));
    EXPECT_TRUE(choice.isChecked()) << choice.text().toStdString();
}

// Fills the connection dialog's fields as the operator types them.
void fillIn(QWidget& dialog, const db::ServerFields& server, const QString& password)
{
    auto* serverChoice = dialog.findChild<QRadioButton*>("serverChoice");
    chooseBy(*serverChoice);
    auto type = [&](const char* name, const QString& text) {
        auto* edit = dialog.findChild<QLineEdit*>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        modal_testing::typeText(edit, text);
    };
    type("host", server.host);
    auto* port = dialog.findChild<QSpinBox*>("port");
    port->selectAll();
    QTest::keyClicks(port, QString::number(server.port));
    type("database", server.database);
    type("user", server.user);
    type("password", password);
}

QString resultOf(QWidget& dialog)
{
    return dialog.findChild<QLabel*>("result")->text();
}

} // namespace

TEST(ServerAddressTest, FieldsAndAddressesRoundTripWithoutThePassword)
{
    const db::ServerFields lan{"192.168.1.10", 5433, "qmx", "shop"};
    EXPECT_EQ(db::serverAddress(lan), "postgresql://shop@192.168.1.10:5433/qmx");
    const db::ServerFields socket{"/run/pg test", 20001, "门店", "postgres"};
    const QString local = db::serverAddress(socket);
    const db::ServerFields back = db::serverFields(local);
    EXPECT_EQ(back.host, socket.host);
    EXPECT_EQ(back.port, 20001);
    EXPECT_EQ(back.database, "门店");
    EXPECT_EQ(back.user, "postgres");
    EXPECT_EQ(db::serverFields("postgresql://shop@host/qmx").port, 5432);
    EXPECT_EQ(db::passwordIn("postgresql://shop:s%3Acret@host/qmx"), "s:cret");
    EXPECT_EQ(db::withoutPassword("postgresql://shop:secret@host/qmx"), "postgresql://shop@host/qmx");
}

TEST(PasswordFileTest, TheServersLineIsReplacedOthersStayAndOnlyTheOwnerReadsIt)
{
    WorkstationFiles files;
    QFile existing(files.folder.file("pgpass"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("# the shop's other servers\nbackup.lan:5432:*:admin:x1\n192.168.1.10:5432:qmx:shop:old\n");
    existing.close();
    app::storePassword({"192.168.1.10", 5432, "qmx", "shop"}, "new:pw\\1");
    app::storePassword({"192.168.1.11", 5432, "qmx", "shop"}, "second");
    EXPECT_EQ(files.passwordFile(), "# the shop's other servers\nbackup.lan:5432:*:admin:x1\n"
                                    "192.168.1.10:5432:qmx:shop:new\\:pw\\\\1\n192.168.1.11:5432:qmx:shop:second\n");
    const auto permissions = QFile::permissions(files.folder.file("pgpass"));
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                | QFileDevice::WriteOther));
}

TEST(ServerOptionTest, AServerGivenAtStartIsRememberedWithoutItsPassword)
{
    WorkstationFiles files;
    QString error;
    EXPECT_TRUE(app::serverForStart({"qmxdiy"}, &error).isEmpty());
    const QString given = "postgresql://shop:secret@192.168.1.10/qmx";
    EXPECT_EQ(app::serverForStart({"qmxdiy", "--server", given}, &error), "postgresql://shop@192.168.1.10/qmx");
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(files.settings().contains("secret"));
    EXPECT_EQ(files.passwordFile(), "192.168.1.10:5432:qmx:shop:secret\n");
    // The next start without an option opens it again.
    EXPECT_EQ(app::serverForStart({"qmxdiy", "--data-dir", "/srv/shop"}, &error), "postgresql://shop@192.168.1.10/qmx");
    EXPECT_TRUE(app::serverForStart({"qmxdiy", "--server", "shop.dat"}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(ServerStartTest, AServerThatCannotBeReachedOffersARetryAndTheFile)
{
    testing_support::TempFolder folder;
    app::TFrm_main w(folder.path());
    w.shell.Timer1->stop();
    w.setServerAddress("postgresql://postgres@/qmx?host=" + folder.file("no-server") + "&port=5999");
    w.show();
    ModalDriver driver;
    driver.click("重试").click("打开目录文件");
    w.FormCreate();
    EXPECT_TRUE(driver.done());
    ASSERT_EQ(driver.seen.size(), 2);
    EXPECT_EQ(driver.seen[0].caption, "无法连接数据库服务器");
    // The window says why it shows the file, and shows it: the sample catalogue made for it.
    EXPECT_TRUE(w.ADOConnection1->connected());
    EXPECT_FALSE(w.ADOConnection1->isServer());
    EXPECT_TRUE(w.statusText().contains("已打开本机的目录文件")) << w.statusText().toStdString();
    w.btn_refreshClick();
    EXPECT_GT(w.tree.tv1->topLevelItemCount(), 0);
}

TEST(ConnectDialogTest, TheOperatorTestsAServerAndTheWindowMovesOntoIt)
{
    WorkstationFiles files;
    testing_support::ServerDatabase server;
    Catalogue onServer(server.address());
    onServer.l1("服务器上的分类");
    Catalogue local;
    local.l1("本机分类");
    Dialogs answers; // the question about the typed text, when there is one
    auto w = openWindow(local);
    w->show();
    ASSERT_TRUE(node(*w, {"本机分类"}));

    db::ServerFields fields = db::serverFields(server.address());
    db::ServerFields wrong = fields;
    wrong.database = "qmx_no_such_database";
    QString failed, succeeded;
    {
        ModalDriver driver;
        driver.then([&](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "连接服务器");
            fillIn(dialog, wrong, "pw:1");
            QTest::mouseClick(dialog.findChild<QPushButton*>("test"), Qt::LeftButton);
            failed = resultOf(dialog);
            fillIn(dialog, fields, "pw:1");
            QTest::mouseClick(dialog.findChild<QPushButton*>("test"), Qt::LeftButton);
            succeeded = resultOf(dialog);
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        w->connectItem()->trigger();
        EXPECT_TRUE(driver.done());
    }
    EXPECT_TRUE(failed.startsWith("无法连接数据库服务器")) << failed.toStdString();
    EXPECT_EQ(succeeded, "连接成功");
    // The window shows the server's catalogue; the choice and the password are kept apart.
    EXPECT_TRUE(w->ADOConnection1->isServer());
    EXPECT_TRUE(node(*w, {"服务器上的分类"}));
    EXPECT_FALSE(node(*w, {"本机分类"}));
    // The caption says where the catalogue is (the test server is on this machine).
    EXPECT_EQ(w->windowTitle(), "服务器 本机/" + fields.database + " - " + app::productTitle());
    EXPECT_EQ(app::rememberedServer(), db::serverAddress(fields));
    EXPECT_FALSE(files.settings().contains("pw"));
    EXPECT_TRUE(files.passwordFile().endsWith(":" + fields.database + ":" + fields.user + ":pw\\:1\n"))
        << files.passwordFile().toStdString();

    // Back to the file: an edit pending is asked about first, and Cancel keeps everything.
    // (The category grid lists the level-1 categories after the refresh.)
    ASSERT_EQ(w->ADOQueryL1_L4->recordCount(), 1);
    w->ADOQueryL1_L4->edit();
    w->ADOQueryL1_L4->setValue("L1_NM", "改过的名字");
    {
        ModalDriver driver;
        driver.then([](QWidget& dialog) {
                  chooseBy(*dialog.findChild<QRadioButton*>("fileChoice"));
                  QTest::keyClick(&dialog, Qt::Key_Return);
              })
            .click("取消");
        w->connectItem()->trigger();
        EXPECT_TRUE(driver.done());
        ASSERT_EQ(driver.seen.size(), 2);
        EXPECT_EQ(driver.seen[1].text, "保存修改吗?");
    }
    EXPECT_TRUE(w->ADOConnection1->isServer());
    EXPECT_EQ(w->ADOQueryL1_L4->state(), db::Dataset::State::Edit);
    EXPECT_EQ(app::rememberedServer(), db::serverAddress(fields));
    {
        ModalDriver driver;
        driver.then([](QWidget& dialog) {
                  chooseBy(*dialog.findChild<QRadioButton*>("fileChoice"));
                  QTest::keyClick(&dialog, Qt::Key_Return);
              })
            .click("是");
        w->connectItem()->trigger();
        EXPECT_TRUE(driver.done());
    }
    EXPECT_FALSE(w->ADOConnection1->isServer());
    EXPECT_TRUE(node(*w, {"本机分类"}));
    EXPECT_EQ(w->windowTitle(), app::productTitle());
    EXPECT_TRUE(app::rememberedServer().isEmpty());
    EXPECT_EQ(onServer.column("select L1_NM as v from L1", "v"), QStringList{"改过的名字"});
}

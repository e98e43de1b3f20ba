#pragma once
#include <QString>

namespace db {

// The parts of a PostgreSQL server's address the connection dialog shows (and a server's
// backup folder is named by), and the libpq connection URI made of them ("postgresql://shop@192.168.1.10:5432/qmx"). A host that is a
// folder (a server on this machine reached through its socket) goes into the URI's query.
struct ServerFields {
    QString host;
    int port = 5432;
    QString database;
    QString user;
};

// The URI without a password.
QString serverAddress(const ServerFields& fields);
// The fields of a URI; the port is 5432 when the URI gives none.
ServerFields serverFields(const QString& address);
// The password a URI carries ("postgresql://shop:secret@host/qmx"), empty when none.
QString passwordIn(const QString& address);
// The same URI without its password, as it may be kept in the settings and shown.
QString withoutPassword(const QString& address);

} // namespace db

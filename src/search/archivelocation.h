#pragma once
// Where the program's own archive lives: the SQLite file beside the
// executable for one engineer, or a PostgreSQL database for a team, as
// "archive.ini" beside the executable (or a tool's command line) chooses.

#include <QString>

enum class ArchiveEngine { SQLite, PostgreSQL };

struct ArchiveLocation {
    ArchiveEngine engine = ArchiveEngine::SQLite;
    QString path; // the SQLite file
    QString host;
    int port = 5432;
    QString database;
    QString user;
    // Empty: libpq takes it from the user's ~/.pgpass. Never shown anywhere.
    QString password;

    static ArchiveLocation sqlite(const QString &path);
    // What messages name: the file, or user@host:port/database without the password.
    QString display() const;
};

// The settings file's fixed place: "archive.ini" in `folder`.
QString archiveIniPath(const QString &folder);

// The archive that `folder`'s "archive.ini" chooses; without the file, the
// SQLite file "archive.sqlite" there. A wrong setting throws SearchError
// naming the file and the setting.
ArchiveLocation archiveLocationIn(const QString &folder);
ArchiveLocation readArchiveIni(const QString &iniPath);

// "postgresql://user[:password]@host[:port]/database"; a wrong one throws SearchError.
ArchiveLocation parseArchiveUrl(const QString &url);

// Whose current object a command reads and sets: the server's user on
// PostgreSQL, the system's user for the SQLite file.
QString archiveUserName(const ArchiveLocation &location);
// "user@host" of this process, for telling a colleague who holds an object.
QString archiveClientName(const ArchiveLocation &location);

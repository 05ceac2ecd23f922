/*
 * Creates throwaway archives for the tests on the engine picked by the IPCAT_TEST_ENGINE variable.
 * A SQLite archive is a file inside the object's temporary folder. A PostgreSQL archive is a new
 * database on the shared PgServer with its schema initialised. Free helpers give the command line
 * that reaches an archive, a location for one not yet made, and a byte snapshot of everything it
 * holds.
 */
#include "testarchive.h"

#include "pgserver.h"
#include "search/archivedatabase.h"

#include <QDir>
#include <QSqlRecord>

ArchiveEngine testEngine()
{
    // Any other value of the variable, or none, selects SQLite.
    return qEnvironmentVariable("IPCAT_TEST_ENGINE") == QLatin1String("postgresql")
               ? ArchiveEngine::PostgreSQL
               : ArchiveEngine::SQLite;
}

bool testingPostgres()
{
    return testEngine() == ArchiveEngine::PostgreSQL;
}

QString postgresMissing()
{
    const PgServer &server = PgServer::shared();
    return server.running() ? QString() : server.failure();
}

TestArchive::TestArchive(ArchiveEngine engine)
{
    if (engine == ArchiveEngine::SQLite) {
        // The file lies in the object's temporary folder, so it goes away together with the
        // TestArchive.
        m_location = ArchiveLocation::sqlite(m_dir.filePath(QStringLiteral("archive.sqlite")));
        ArchiveDatabase::create(m_location.path);
        return;
    }
    PgServer &server = PgServer::shared();
    m_location = server.location(server.newDatabase());
    ArchiveDatabase::initialize(m_location);
}

ArchiveLocation TestArchive::as(const QString &user) const
{
    ArchiveLocation location = m_location;
    if (location.engine == ArchiveEngine::PostgreSQL) {
        // On PostgreSQL the user is created on the shared server. A SQLite location comes back
        // unchanged.
        PgServer::shared().createUser(user);
        location.user = user;
    }
    return location;
}

QStringList TestArchive::toolArguments() const
{
    return ::toolArguments(m_location);
}

QStringList toolArguments(const ArchiveLocation &location)
{
    if (location.engine == ArchiveEngine::SQLite)
        return {QStringLiteral("--archive"), location.path};
    return {QStringLiteral("--url"), PgServer::url(location)};
}

ArchiveLocation emptyArchive(ArchiveEngine engine, const QString &folder)
{
    if (engine == ArchiveEngine::SQLite)
        return ArchiveLocation::sqlite(QDir::cleanPath(folder + QStringLiteral("/archive.sqlite")));
    PgServer &server = PgServer::shared();
    return server.location(server.newDatabase());
}

QByteArray archiveSnapshot(const ArchiveLocation &location)
{
    if (location.engine == ArchiveEngine::SQLite) {
        QFile file(location.path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray rows;
    const QString name = QStringLiteral("snapshot");
    {
        // The connection lives in an inner scope so that every handle to it is gone before
        // removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setDatabaseName(location.database);
        // It connects as the superuser so that every table can be read whoever created it.
        db.setUserName(PgServer::Superuser);
        if (db.open()) {
            for (const char *select :
                 {"meta ORDER BY 1", "schema_version", "objects ORDER BY 1",
                  "components ORDER BY 1, 2", "current_objects ORDER BY 1", "files ORDER BY 1"}) {
                QSqlQuery query(db);
                // The error text goes into the snapshot, so a failing query also changes the
                // comparison.
                if (!query.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(select)))
                    rows += query.lastError().text().toUtf8();
                while (query.next()) {
                    for (int i = 0; i < query.record().count(); ++i)
                        rows += query.value(i).toByteArray() + '|';
                    rows += '\n';
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

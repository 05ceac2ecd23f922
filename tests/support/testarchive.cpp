#include "testarchive.h"

#include "pgserver.h"
#include "search/archivedatabase.h"

ArchiveEngine testEngine()
{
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
        PgServer::shared().createUser(user);
        location.user = user;
    }
    return location;
}

QStringList TestArchive::toolArguments() const
{
    if (m_location.engine == ArchiveEngine::SQLite)
        return {QStringLiteral("--archive"), m_location.path};
    return {QStringLiteral("--url"), PgServer::url(m_location)};
}

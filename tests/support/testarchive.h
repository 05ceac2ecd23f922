#pragma once
// The archive tests run on either engine: SQLite by default, PostgreSQL when
// IPCAT_TEST_ENGINE=postgresql (CTest runs those programs both ways), against
// the program's one PgServer.

#include "search/archivelocation.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

ArchiveEngine testEngine();
bool testingPostgres();
// Why PostgreSQL cases cannot run here; empty when they can.
QString postgresMissing();

// In a test function: skips where the engine is PostgreSQL and no server can
// be started, except under CI (IPCAT_REQUIRE_POSTGRES set), where it fails.
#define REQUIRE_TEST_SERVER(postgres)                                                              \
    do {                                                                                           \
        if ((postgres) && !postgresMissing().isEmpty()) {                                          \
            if (qEnvironmentVariableIsSet("IPCAT_REQUIRE_POSTGRES"))                               \
                QFAIL(qPrintable(postgresMissing()));                                              \
            QSKIP(qPrintable(postgresMissing()));                                                  \
        }                                                                                          \
    } while (false)

// The command line by which ipcat-archive reaches the archive.
QStringList toolArguments(const ArchiveLocation &location);
// A location for an archive not yet made: a file not there yet, or an empty
// database on the test server.
ArchiveLocation emptyArchive(ArchiveEngine engine, const QString &folder);
// Everything the archive holds, to compare before and after a command: the
// file's bytes, or every table's rows.
QByteArray archiveSnapshot(const ArchiveLocation &location);

// A new, empty archive of the engine (its schema created), and a temporary
// folder for the files a test enters.
class TestArchive
{
public:
    explicit TestArchive(ArchiveEngine engine = testEngine());

    const ArchiveLocation &location() const { return m_location; }
    // The same database as another user of the server; the same file on SQLite.
    ArchiveLocation as(const QString &user) const;
    // What the archive's messages name it by.
    QString display() const { return m_location.display(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // The command line by which ipcat-archive reaches this archive.
    QStringList toolArguments() const;

private:
    QTemporaryDir m_dir;
    ArchiveLocation m_location;
};

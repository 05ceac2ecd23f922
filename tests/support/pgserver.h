#pragma once
// A real PostgreSQL server for the tests and benchmarks of the team archive:
// Debian's PostgreSQL 15 started with initdb and pg_ctl in a temporary
// folder, on a free loopback port, and stopped again (at once, as a crash
// would) when the program ends, whether its tests passed or not. The server
// refuses to run as root, so under root it runs as "nobody".
//
// Header-only, so that a benchmark can start one without the test library.

#include "search/archivelocation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

class PgServer
{
public:
    static constexpr const char *Bin = "/usr/lib/postgresql/15/bin/";
    static constexpr const char *Superuser = "ipcat";

    // The program's one server, started on first use.
    static PgServer &shared()
    {
        static PgServer server;
        return server;
    }

    bool running() const { return m_running; }
    // Why the server could not be started; empty when it runs.
    const QString &failure() const { return m_failure; }
    int port() const { return m_port; }

    ArchiveLocation location(const QString &database, const QString &user = Superuser) const
    {
        ArchiveLocation location;
        location.engine = ArchiveEngine::PostgreSQL;
        location.host = QStringLiteral("127.0.0.1");
        location.port = m_port;
        location.database = database;
        location.user = user;
        return location;
    }
    static QString url(const ArchiveLocation &l)
    {
        return QStringLiteral("postgresql://%1@%2:%3/%4")
            .arg(l.user, l.host, QString::number(l.port), l.database);
    }

    // A new, empty database on the server; its name is new in this run.
    QString newDatabase()
    {
        static int counter = 0;
        const QString name = QStringLiteral("t%1").arg(++counter);
        admin(QStringLiteral("CREATE DATABASE %1").arg(name));
        return name;
    }
    // A login role; a superuser may use every database of the server, any
    // other only what it is granted.
    void createUser(const QString &name, bool superuser = true)
    {
        admin(QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                             "'%1') THEN CREATE ROLE %1 LOGIN%2; END IF; END$$")
                  .arg(name, superuser ? QStringLiteral(" SUPERUSER") : QString()));
    }
    // Runs statements as the superuser in the database; false on failure.
    bool admin(const QString &sql, const QString &database = QStringLiteral("postgres"))
    {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), AdminConnection);
            const ArchiveLocation l = location(database);
            db.setHostName(l.host);
            db.setPort(l.port);
            db.setDatabaseName(l.database);
            db.setUserName(l.user);
            QSqlQuery query(db);
            ok = db.open() && query.exec(sql);
            if (!ok)
                qWarning(
                    "pgserver: %s: %s", qPrintable(sql),
                    qPrintable(db.isOpen() ? query.lastError().text() : db.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(AdminConnection);
        return ok;
    }

    // Stops the server as a power cut would, and starts it again on the same port.
    bool stop()
    {
        const bool stopped =
            pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")}) == 0;
        if (stopped)
            m_running = false;
        return stopped;
    }
    bool start()
    {
        const QString options =
            QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off -c "
                           "full_page_writes=off -c max_connections=60")
                .arg(QString::number(m_port), m_run);
        m_running = pgCtl({QStringLiteral("-l"), m_run + QStringLiteral("/log"),
                           QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                           QStringLiteral("-o"), options, QStringLiteral("start")}) == 0;
        return m_running;
    }

    ~PgServer()
    {
        if (m_running)
            stop();
    }

private:
    static constexpr const char *AdminConnection = "pgserver-admin";

    PgServer()
    {
        if (!QFileInfo::exists(QString::fromLatin1(Bin) + QStringLiteral("initdb"))) {
            m_failure = QStringLiteral("no PostgreSQL 15 server here (apt-get install postgresql)");
            return;
        }
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            m_failure = QStringLiteral("no Qt PostgreSQL driver (apt-get install libqt6sql6-psql)");
            return;
        }
        m_dir.setAutoRemove(true);
        m_data = m_dir.filePath(QStringLiteral("data"));
        m_run = m_dir.filePath(QStringLiteral("run"));
        // The server's user must reach both folders through the temporary one.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther);
        for (const QString &folder : {m_data, m_run}) {
            QDir().mkpath(folder);
            if (asRoot())
                QProcess::execute(QStringLiteral("chown"), {QStringLiteral("nobody"), folder});
        }
        if (serverCommand(QStringLiteral("initdb"),
                          {QStringLiteral("-D"), m_data, QStringLiteral("-U"),
                           QString::fromLatin1(Superuser), QStringLiteral("-A"),
                           QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                           QStringLiteral("--locale=C"), QStringLiteral("--no-sync")}) != 0) {
            m_failure = QStringLiteral("initdb failed: ") + m_output;
            return;
        }
        // A port that another program holds makes the start fail: try a few.
        quint32 seed = quint32(QCoreApplication::applicationPid()) ^
                       quint32(QDateTime::currentMSecsSinceEpoch());
        for (int attempt = 0; attempt < 6 && !m_running; ++attempt) {
            seed = seed * 1103515245u + 12345u;
            m_port = 20000 + int((seed >> 8) % 40000);
            start();
        }
        if (!m_running) {
            m_failure = QStringLiteral("pg_ctl start failed: ") + m_output;
            return;
        }
        // A program that aborts runs no destructor: a watchdog stops the
        // server and removes its folder once this process is gone.
        const QString stopCommand =
            (asRoot() ? QStringLiteral("runuser -u nobody -- ") : QString()) +
            QString::fromLatin1(Bin) +
            QStringLiteral("pg_ctl -D '%1' -m immediate stop").arg(m_data);
        QProcess::startDetached(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; "
                            "if [ -d '%2' ]; then %3; rm -rf '%4'; fi >/dev/null 2>&1")
                 .arg(QString::number(QCoreApplication::applicationPid()), m_data, stopCommand,
                      m_dir.path())});
    }

    static bool asRoot()
    {
#ifdef Q_OS_UNIX
        return geteuid() == 0;
#else
        return false;
#endif
    }

    int serverCommand(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(m_dir.path());
        const QString binary = QString::fromLatin1(Bin) + program;
        if (asRoot())
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                      QStringLiteral("--"), binary} +
                              arguments);
        else
            process.start(binary, arguments);
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
        }
        m_output = QString::fromLocal8Bit(process.readAll());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    int pgCtl(const QStringList &arguments)
    {
        return serverCommand(QStringLiteral("pg_ctl"),
                             QStringList{QStringLiteral("-D"), m_data} + arguments);
    }

    QTemporaryDir m_dir;
    QString m_data;
    QString m_run;
    QString m_output;
    QString m_failure;
    int m_port = 0;
    bool m_running = false;
};

// Eight clients (ipcat-archive enter processes) enter 1,000 files of 100 KB
// into a PostgreSQL archive over loopback, each into an assembly of its own,
// beside a bare INSERT of the same bytes from eight connections in the same
// run; then single files of growing size, for where files should leave the
// database. Starts its own server (tests/support/pgserver.h).
#include "../tests/support/pgserver.h"
#include "benchutil.h"
#include "search/archivedatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

constexpr int Clients = 8;
constexpr int FilesPerClient = 125;
constexpr int FileSize = 100 * 1024;

// The seed fixes the bytes, so a file rebuilt from the same seed is identical. Every size passed
// here is a multiple of 4, so fillRange's size / 4 words cover the whole array.
QByteArray bytes(int seed, int size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator random(quint32(seed + 1));
    random.fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
    return data;
}

// Gives true only when the file opened and every byte was written; a short write counts as
// failure, and main then exits with 1.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The same bytes by plain INSERTs, one connection per client.
double bareInsert(const ArchiveLocation &location, const QList<QList<QByteArray>> &contents)
{
    // The table is created before the clock starts, so only connecting and inserting are timed.
    PgServer::shared().admin(
        QStringLiteral("CREATE TABLE bare(number SERIAL PRIMARY KEY, object INTEGER, name TEXT, "
                       "content BYTEA)"),
        location.database);
    QElapsedTimer clock;
    clock.start();
    QList<QThread *> threads;
    // This counter is shared by all eight threads. Any failed open or insert turns the function's
    // result into -1 instead of a time.
    std::atomic<int> failures{0};
    for (int c = 0; c < Clients; ++c) {
        // Each thread captures its own c by value and everything else by reference. It only reads
        // contents[c], so failures is the only thing the threads write in common.
        threads.append(QThread::create([&, c] {
            // Qt connections belong to one thread and need distinct names, so each thread's name
            // carries its index.
            const QString name = QStringLiteral("bare%1").arg(c);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
                db.setHostName(location.host);
                db.setPort(location.port);
                db.setDatabaseName(location.database);
                db.setUserName(location.user);
                if (!db.open()) {
                    ++failures;
                    return;
                }
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral("INSERT INTO bare(object, name, content) VALUES(?, "
                                              "?, ?)"));
                for (int f = 0; f < FilesPerClient; ++f) {
                    // Matches the archive's numbering: main numbers "СБ-k" as k + 1, and client c
                    // enters into "СБ-(c+1)". So client 0's files belong to object 2.
                    insert.bindValue(0, c + 2);
                    insert.bindValue(1, QStringLiteral("%1.Jpg").arg(f));
                    insert.bindValue(2, contents[c][f]);
                    if (!insert.exec())
                        ++failures;
                }
            }
            // Runs after the inner block has closed, so no QSqlDatabase or QSqlQuery still refers
            // to the connection when Qt drops it.
            QSqlDatabase::removeDatabase(name);
        }));
        // Each thread starts as soon as it is made, so all eight insert at the same time.
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    // The time runs from before the first thread starts until the last one is joined, and it
    // includes opening the connections.
    return failures ? -1 : clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
#ifndef IPCAT_ARCHIVE_TOOL
    // Without the tool path at build time the bench reports itself as not measured and exits with
    // 0, not as a failure.
    std::printf("not measured: built without the tools (IPCAT_BUILD_TOOLS)\n");
    return 0;
#else
    PgServer &server = PgServer::shared();
    if (!server.running()) {
        std::printf("PostgreSQL: not measured (%s)\n", qPrintable(server.failure()));
        return 0;
    }
    QTemporaryDir dir;
    // A fresh database for every run, so the archive and the bare table both start empty.
    const ArchiveLocation location = server.location(server.newDatabase());
    ArchiveDatabase::initialize(location);
    ArchiveStructure structure;
    // The bound `<=` makes nine objects, numbered 1 to 9. "СБ-0" takes the growing single files,
    // and "СБ-1" to "СБ-8" take the eight clients.
    for (int c = 0; c <= Clients; ++c)
        structure.objects.append(
            {c + 1, QStringLiteral("СБ-%1").arg(c), QStringLiteral("Сборка"), 3});
    ArchiveDatabase(location).replaceStructure(structure);

    // All contents stay in memory, about 98 MB, so the bare INSERT sends exactly the bytes the
    // clients entered.
    QList<QList<QByteArray>> contents(Clients);
    QList<QStringList> paths(Clients);
    for (int c = 0; c < Clients; ++c) {
        QDir().mkpath(dir.filePath(QString::number(c)));
        for (int f = 0; f < FilesPerClient; ++f) {
            // Seeds c * 1000 + f never repeat, since f stays below 125.
            contents[c].append(bytes(c * 1000 + f, FileSize));
            paths[c].append(dir.filePath(QStringLiteral("%1/%2.Jpg").arg(c).arg(f)));
            if (!writeFile(paths[c].last(), contents[c].last()))
                return 1;
        }
    }
    const double megabytes = double(Clients) * FilesPerClient * FileSize / (1024.0 * 1024.0);

    QElapsedTimer clock;
    clock.start();
    QList<QProcess *> processes;
    // All eight processes are started before any is waited on, so they enter at the same time. The
    // clock also counts their start-up.
    for (int c = 0; c < Clients; ++c) {
        auto *process = new QProcess;
        process->start(QStringLiteral(IPCAT_ARCHIVE_TOOL),
                       QStringList{QStringLiteral("--url"), PgServer::url(location),
                                   QStringLiteral("enter"), QStringLiteral("СБ-%1").arg(c + 1)} +
                           paths[c]);
        processes.append(process);
    }
    int failed = 0;
    for (QProcess *process : processes) {
        // Each client gets up to 600,000 ms (ten minutes). A timeout or a nonzero exit code counts
        // it as failed. Waiting in order costs nothing, since all of them are already running.
        if (!process->waitForFinished(600000) || process->exitCode() != 0)
            ++failed;
        delete process;
    }
    const double entered = clock.nsecsElapsed() / 1e9;
    // Runs only after every client has finished, so the two loads never compete for the server.
    const double bare = bareInsert(location, contents);
    if (failed || bare < 0) {
        std::printf("entry failed: %d clients, bare insert %s\n", failed,
                    bare < 0 ? "failed" : "ok");
        return 1;
    }
    std::printf("%d files of %d KB from %d clients: %.2f s, %.0f MB/s, %.0f files/s\n",
                Clients * FilesPerClient, FileSize / 1024, Clients, entered, megabytes / entered,
                Clients * FilesPerClient / entered);
    std::printf("baseline, bare INSERT of the same bytes from %d connections: %.2f s, %.0f MB/s; "
                "ratio %.2f\n",
                Clients, bare, megabytes / bare, entered / bare);

    // One file at a time, growing: the whole file passes through the
    // client's memory (and, escaped, twice through the server's).
    for (int size : {1, 10, 50, 200}) {
        const QString path = dir.filePath(QStringLiteral("big%1.Jpg").arg(size));
        // Files of 1, 10, 50 and 200 MB, seeded with their size.
        if (!writeFile(path, bytes(size, size * 1024 * 1024)))
            return 1;
        QProcess process;
        clock.restart();
        process.start(QStringLiteral(IPCAT_ARCHIVE_TOOL),
                      {QStringLiteral("--url"), PgServer::url(location), QStringLiteral("enter"),
                       QStringLiteral("СБ-0"), path});
        const bool ok = process.waitForFinished(600000) && process.exitCode() == 0;
        const double seconds = clock.nsecsElapsed() / 1e9;
        // The largest client so far: the sizes grow, so it is this one.
        double peak = -1;
#ifdef Q_OS_UNIX
        struct rusage usage {
        };
        // RUSAGE_CHILDREN gives the largest peak among the waited-for children. On Linux ru_maxrss
        // is in kilobytes, so dividing by 1024 gives MB. Elsewhere peak stays -1.
        if (getrusage(RUSAGE_CHILDREN, &usage) == 0)
            peak = usage.ru_maxrss / 1024.0;
#endif
        std::printf("one file of %d MB: %s %.2f s, %.0f MB/s, client peak memory %.0f MB\n", size,
                    ok ? "entered in" : "FAILED after", seconds, size / seconds, peak);
        // Each big file is removed before the next is made, so at most one of them is on disk at a
        // time.
        QFile::remove(path);
    }
    return 0;
#endif
}

// The team's archive on a real PostgreSQL server: settings, several
// engineers entering at once, a client killed in the middle, a server lost
// in the middle.
#include "app/Unit1.h"
#include "modal.h"
#include "pgserver.h"
#include "programfixture.h"
#include "scriptedserver.h"
#include "search/S4_TLB.h"
#include "search/Unit3.h"
#include "search/archivedatabase.h"
#include "search/archivelocation.h"
#include "search/localarchive.h"
#include "testarchive.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// ipcat-archive against `location`; `env` adds to the environment.
QProcess *startTool(const ArchiveLocation &location, const QStringList &arguments,
                    const QStringList &env = {}, QObject *parent = nullptr)
{
    auto *process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : env)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(IPCAT_ARCHIVE_TOOL), toolArguments(location) + arguments);
    return process;
}

Run finish(QProcess *process, int timeout = 120000)
{
    if (!process->waitForFinished(timeout)) {
        process->kill();
        process->waitForFinished();
    }
    const Run run{process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
                  QString::fromUtf8(process->readAllStandardOutput()),
                  QString::fromUtf8(process->readAllStandardError())};
    delete process;
    return run;
}

Run tool(const ArchiveLocation &location, const QStringList &arguments, const QStringList &env = {})
{
    return finish(startTool(location, arguments, env));
}

// A shared assembly and one of each client's own.
ArchiveStructure team(int clients)
{
    ArchiveStructure s;
    s.objects.append({1, QStringLiteral("ОБЩ-1"), QStringLiteral("Общая сборка"), 3});
    for (int i = 1; i <= clients; ++i)
        s.objects.append({1 + i, QStringLiteral("СВ-%1").arg(i), QStringLiteral("Своя"), 3});
    return s;
}

// Bytes that tell the client, the file and the run apart.
QByteArray content(int client, int file, int size)
{
    const QByteArray tag = QStringLiteral("клиент %1 файл %2;").arg(client).arg(file).toUtf8();
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += tag;
    bytes.resize(size);
    return bytes;
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

class TestTeamArchive : public QObject
{
    Q_OBJECT
private slots:
    void settingsChooseTheArchive_data();
    void settingsChooseTheArchive();
    void unreachableServerIsNamedOnTheCommand();
    void parallelClientsLoseNothing();
    void busyObjectEndsTheEntryWithCode3();
    void killedClientLeavesNothingHalfEntered();
    void serverLostInTheMiddle();
    void exportWindowSaysWhyItWaits();

private:
    QTemporaryDir m_dir;
};

void TestTeamArchive::settingsChooseTheArchive_data()
{
    QTest::addColumn<QByteArray>("ini"); // null: no file
    QTest::addColumn<QString>("url");    // instead of the file
    QTest::addColumn<QString>("chosen"); // what the location shows, or the error's text
    QTest::newRow("no file") << QByteArray() << QString() << QStringLiteral("DIR/archive.sqlite");
    QTest::newRow("sqlite") << QByteArray("[archive]\ndriver=sqlite\n") << QString()
                            << QStringLiteral("DIR/archive.sqlite");
    QTest::newRow("sqlite elsewhere")
        << QByteArray("[archive]\ndriver=SQLite\npath=team/a.sqlite\n") << QString()
        << QStringLiteral("DIR/team/a.sqlite");
    QTest::newRow("postgresql")
        << QByteArray("[archive]\ndriver=postgresql\nhost=db.local\nport=6543\ndatabase=ipcat\n"
                      "user=petrov\npassword=\"secret,with;commas\"\n")
        << QString() << QStringLiteral("petrov@db.local:6543/ipcat");
    QTest::newRow("default port")
        << QByteArray("[archive]\ndriver=postgresql\nhost=db\ndatabase=ipcat\nuser=u\n"
                      "password=a,b\n")
        << QString() << QStringLiteral("u@db:5432/ipcat");
    QTest::newRow("no host") << QByteArray("[archive]\ndriver=postgresql\ndatabase=ipcat\nuser=u\n")
                             << QString()
                             << QStringLiteral(
                                    "archive.ini\": для driver=postgresql нужен параметр host");
    QTest::newRow("bad port")
        << QByteArray("[archive]\ndriver=postgresql\nhost=h\nport=пять\ndatabase=d\nuser=u\n")
        << QString() << QStringLiteral("порт \"пять\" не является числом от 1 до 65535");
    QTest::newRow("unknown driver")
        << QByteArray("[archive]\ndriver=oracle\n") << QString()
        << QStringLiteral("неизвестный драйвер \"oracle\": допустимы sqlite и postgresql");
    QTest::newRow("url") << QByteArray()
                         << QStringLiteral("postgresql://petrov:secret@db:6000/ipcat")
                         << QStringLiteral("petrov@db:6000/ipcat");
    QTest::newRow("url without user")
        << QByteArray() << QStringLiteral("postgresql://db/ipcat")
        << QStringLiteral("нужен postgresql://пользователь@сервер:порт/база");
    QTest::newRow("url of another scheme")
        << QByteArray() << QStringLiteral("mysql://u@db/ipcat") << QStringLiteral("не понят");
}

// The password is never shown: a message names the user, the host and the database.
void TestTeamArchive::settingsChooseTheArchive()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, url);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    chosen.replace(QStringLiteral("DIR"), dir.path());
    if (!ini.isNull())
        writeBytes(archiveIniPath(dir.path()), ini);
    QString shown;
    try {
        const ArchiveLocation location =
            url.isEmpty() ? archiveLocationIn(dir.path()) : parseArchiveUrl(url);
        shown = location.display();
        // Commas and all, quoted or not.
        if (QByteArray(QTest::currentDataTag()) == "postgresql")
            QCOMPARE(location.password, QStringLiteral("secret,with;commas"));
        if (QByteArray(QTest::currentDataTag()) == "default port")
            QCOMPARE(location.password, QStringLiteral("a,b"));
    } catch (const SearchError &error) {
        shown = error.message();
    }
    QVERIFY2(shown == chosen || (!chosen.startsWith(dir.path()) && shown.contains(chosen)),
             qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("secret")));
}

// A wrong server fails the command that needs the archive with the host and
// the server's reason; the program's start does not need it.
void TestTeamArchive::unreachableServerIsNamedOnTheCommand()
{
    ProgramFixture program;
    writeBytes(program.path("archive.ini"), "[archive]\ndriver=postgresql\nhost=127.0.0.1\n"
                                            "port=1\ndatabase=ipcat\nuser=petrov\n");
    QVERIFY(program.start());
    const QString failure = searchErrorOf([] { CoTS4App::Create(); });
    QVERIFY2(failure.startsWith(QStringLiteral("Архив на сервере \"petrov@127.0.0.1:1/ipcat\" "
                                               "недоступен: ")) &&
                 failure.contains(QStringLiteral("Connection refused")),
             qPrintable(failure));
}

// Eight clients at once, each entering 50 files into the shared assembly
// and 50 into its own: every file is there with its bytes, each name of the
// shared one has its eight versions in the order the clients took it, and
// no client's run is split by another's.
void TestTeamArchive::parallelClientsLoseNothing()
{
    REQUIRE_TEST_SERVER(true);
    constexpr int Clients = 8, Files = 50, Size = 3000;
    TestArchive archive(ArchiveEngine::PostgreSQL);
    ArchiveDatabase(archive.location()).replaceStructure(team(Clients));
    QList<QStringList> shared(Clients), own(Clients);
    for (int c = 0; c < Clients; ++c) {
        for (int f = 0; f < Files; ++f) {
            shared[c].append(archive.file(QStringLiteral("%1/общий_%2.Dat").arg(c).arg(f)));
            writeBytes(shared[c].last(), content(c, f, Size));
            own[c].append(archive.file(QStringLiteral("%1/свой_%2.Jpg").arg(c).arg(f)));
            writeBytes(own[c].last(), content(c, 100 + f, Size));
        }
    }
    // Half the clients start with the shared assembly, half with their own,
    // so both kinds of entry overlap.
    QElapsedTimer clock;
    clock.start();
    QList<QProcess *> running(Clients);
    QList<int> step(Clients, 0);
    QStringList failures;
    int retries = 0;
    const auto next = [&](int c) {
        const bool sharedFirst = c % 2 == 0;
        const bool sharedNow = (step[c] == 0) == sharedFirst;
        running[c] = startTool(
            archive.location(),
            QStringList{QStringLiteral("enter"),
                        sharedNow ? QStringLiteral("ОБЩ-1") : QStringLiteral("СВ-%1").arg(c + 1)} +
                (sharedNow ? shared[c] : own[c]));
        ++step[c];
    };
    for (int c = 0; c < Clients; ++c)
        next(c);
    for (bool busy = true; busy;) {
        busy = false;
        for (int c = 0; c < Clients; ++c) {
            if (!running[c])
                continue;
            busy = true;
            if (running[c]->state() != QProcess::NotRunning && !running[c]->waitForFinished(10))
                continue;
            const Run run = finish(running[c]);
            running[c] = nullptr;
            // On a loaded machine seven runs ahead may outlast the wait: the
            // client was told so and entered nothing, and does what a user
            // would, try again.
            if (run.code == 3 && ++retries < 20) {
                --step[c];
            } else if (run.code != 0) {
                failures.append(
                    QStringLiteral("client %1: %2 %3").arg(c).arg(run.code).arg(run.err));
            }
            if (step[c] < 2)
                next(c);
        }
        QVERIFY2(clock.elapsed() < 300000, "the clients did not finish: a deadlock?");
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    qInfo("%d clients entered %d files each in %lld ms, %d runs again after the wait", Clients,
          2 * Files, static_cast<long long>(clock.elapsed()), retries);

    ArchiveDatabase db(archive.location());
    for (int c = 0; c < Clients; ++c) {
        const QList<ArchiveFileEntry> files = db.files(2 + c);
        QCOMPARE(files.size(), Files);
        for (int f = 0; f < Files; ++f) {
            QCOMPARE(files[f].versions, 1);
            QCOMPARE(db.fileContent(files[f].number), content(c, 100 + f, Size));
        }
    }
    QList<int> firstOrder;
    const QList<ArchiveFileEntry> names = db.files(1);
    QCOMPARE(names.size(), Files);
    for (const ArchiveFileEntry &name : names) {
        QCOMPARE(name.versions, Clients);
        const int f = name.name.section(u'_', 1).section(u'.', 0, 0).toInt();
        QList<int> order;
        for (int v = 1; v <= Clients; ++v) {
            const QByteArray bytes = db.fileContent(db.fileVersion(1, name.name, v).number);
            for (int c = 0; c < Clients; ++c) {
                if (bytes == content(c, f, Size))
                    order.append(c);
            }
        }
        QCOMPARE(QSet<int>(order.begin(), order.end()).size(), Clients);
        if (firstOrder.isEmpty())
            firstOrder = order;
        QCOMPARE(order, firstOrder);
    }
}

// An engineer entering while a colleague holds the object is told who holds
// it while waiting, and after the wait the command ends with code 3 and
// nothing entered.
void TestTeamArchive::busyObjectEndsTheEntryWithCode3()
{
    REQUIRE_TEST_SERVER(true);
    TestArchive archive(ArchiveEngine::PostgreSQL);
    ArchiveDatabase(archive.location()).replaceStructure(team(1));
    writeBytes(archive.file("a.Dat"), "a");
    LocalArchive colleague(archive.location());
    colleague.Connect();
    colleague.SelectObject(1);
    colleague.BeginAddFiles();
    const Run run = tool(archive.location(), {"enter", "ОБЩ-1", archive.file("a.Dat")});
    QCOMPARE(run.code, 3);
    const QString waiting =
        QStringLiteral("Объект \"ОБЩ-1\" занят: в него заносит файлы %1. Ожидание")
            .arg(archiveClientName(archive.location()));
    QVERIFY2(run.err.contains(waiting) && run.err.contains(QStringLiteral("Ничего не занесено")),
             qPrintable(run.err));
    QVERIFY(ArchiveDatabase(archive.location()).files(1).isEmpty());
    colleague.EndAddFiles();
    QCOMPARE(tool(archive.location(), {"enter", "ОБЩ-1", archive.file("a.Dat")}).code, 0);
}

// A client killed while a file is in its transaction leaves the files it
// finished, none half-entered, and the object free for the next client at once.
void TestTeamArchive::killedClientLeavesNothingHalfEntered()
{
    REQUIRE_TEST_SERVER(true);
    TestArchive archive(ArchiveEngine::PostgreSQL);
    ArchiveDatabase(archive.location()).replaceStructure(team(1));
    const QStringList files = {archive.file("1.Dat"), archive.file("2.Dat"), archive.file("3.Dat")};
    for (int f = 0; f < 3; ++f)
        writeBytes(files[f], content(0, f, 200000));
    // The tool waits this long inside each file's transaction, before its commit.
    QProcess *client = startTool(archive.location(), QStringList{"enter", "ОБЩ-1"} + files,
                                 {QStringLiteral("IPCAT_TEST_ENTRY_DELAY_MS=1500")});
    ArchiveDatabase db(archive.location());
    // The first file committed: the second is in its transaction now.
    QVERIFY(waitFor([&] { return db.files(1).size() == 1; }, 60000));
    client->kill();
    QVERIFY(client->waitForFinished(10000));
    delete client;

    QVERIFY(waitFor([&] { return db.holderOf(1).isEmpty(); }, 5000));
    // The next client takes the object at its first try: no word of waiting.
    const Run next = tool(archive.location(), QStringList{"enter", "ОБЩ-1"} + files.mid(1));
    QCOMPARE(next.code, 0);
    QVERIFY2(!next.err.contains(QStringLiteral("занят")), qPrintable(next.err));
    const QList<ArchiveFileEntry> entered = db.files(1);
    QCOMPARE(entered.size(), 3);
    for (int f = 0; f < 3; ++f) {
        QCOMPARE(entered[f].name, QStringLiteral("%1.Dat").arg(f + 1));
        QCOMPARE(entered[f].versions, 1);
        QCOMPARE(db.fileContent(entered[f].number), content(0, f, 200000));
    }
}

// The server stopped while a file is in its transaction: the command says
// so, naming the server; what was committed stays, and once the server is
// back the next command works.
void TestTeamArchive::serverLostInTheMiddle()
{
    REQUIRE_TEST_SERVER(true);
    PgServer &server = PgServer::shared();
    TestArchive archive(ArchiveEngine::PostgreSQL);
    ArchiveDatabase(archive.location()).replaceStructure(team(1));
    const QStringList files = {archive.file("1.Dat"), archive.file("2.Dat"), archive.file("3.Dat")};
    for (int f = 0; f < 3; ++f)
        writeBytes(files[f], content(0, f, 5000));
    QProcess *client = startTool(archive.location(), QStringList{"enter", "ОБЩ-1"} + files,
                                 {QStringLiteral("IPCAT_TEST_ENTRY_DELAY_MS=1500")});
    {
        ArchiveDatabase db(archive.location());
        QVERIFY(waitFor([&] { return db.files(1).size() == 1; }, 60000));
    }
    QVERIFY(server.stop());
    const Run lost = finish(client);
    const bool restarted = server.start();
    QVERIFY(restarted);
    QCOMPARE(lost.code, 1);
    QVERIFY2(
        lost.err.contains(QStringLiteral("Архив на сервере \"%1\" недоступен: связь с сервером "
                                         "потеряна")
                              .arg(archive.display())) &&
            lost.err.contains(QStringLiteral("не занесён \"%1\"").arg(files[1])),
        qPrintable(lost.err));

    QCOMPARE(tool(archive.location(), QStringList{"enter", "ОБЩ-1"} + files.mid(1)).code, 0);
    ArchiveDatabase db(archive.location());
    const QList<ArchiveFileEntry> entered = db.files(1);
    QCOMPARE(entered.size(), 3);
    for (int f = 0; f < 3; ++f) {
        QCOMPARE(entered[f].versions, 1);
        QCOMPARE(db.fileContent(entered[f].number), content(0, f, 5000));
    }
}

// "Занести" into an object a colleague holds: the progress window names him
// while it waits, and the error after the wait says nothing was entered.
void TestTeamArchive::exportWindowSaysWhyItWaits()
{
    REQUIRE_TEST_SERVER(true);
    TestArchive archive(ArchiveEngine::PostgreSQL);
    ArchiveDatabase(archive.location()).replaceStructure(team(1));
    const ArchiveLocation &l = archive.location();
    ProgramFixture program;
    writeBytes(program.path("archive.ini"),
               QStringLiteral("[archive]\ndriver=postgresql\nhost=%1\nport=%2\ndatabase=%3\n"
                              "user=%4\n")
                   .arg(l.host, QString::number(l.port), l.database, l.user)
                   .toUtf8());
    writeBytes(program.path("SP/ОБЩ-1_SP.Dat"), cp("1|Болт|\r\n"));
    writeJpeg(program.path("Pic/ОБЩ-1/ОБЩ-1_Вид.Jpg"));
    writeBytes(program.path("DATA/ОБЩ-1_Вид.Dat"), "");
    QDir().mkpath(program.path("SearchWork"));
    program.addNoneJpg();
    TForm1 *form = program.start();
    selectSpecFile(form, QStringLiteral("ОБЩ-1_SP.Dat"));

    LocalArchive colleague(l);
    colleague.Connect();
    colleague.SelectObject(1);
    colleague.BeginAddFiles();
    QStringList shown;
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *progress = qobject_cast<QProgressDialog *>(widget);
                progress && progress->isVisible())
                shown.append(progress->labelText());
        }
    });
    look.start(100);
    answerNextModal([](QWidget *widget) {
        QCOMPARE(widget, Form3);
        answerMessageBox(QMessageBox::Ok);
        Form3->Button2Click();
        Form3->Button1Click();
    });
    form->Search2Click();
    look.stop();
    QVERIFY(modalAnswersDone());
    const QString busy = QStringLiteral("Объект \"ОБЩ-1\" занят: в него заносит файлы %1. ")
                             .arg(archiveClientName(l));
    QVERIFY2(!shown.filter(busy + QStringLiteral("Ожидание")).isEmpty(),
             qPrintable(shown.join('\n')));
    QVERIFY2(seenMessages().last().contains(busy + QStringLiteral("Ничего не занесено")),
             qPrintable(seenMessages().join('\n')));
    QVERIFY(ArchiveDatabase(l).files(1).isEmpty());
}

QTEST_MAIN(TestTeamArchive)
#include "tst_teamarchive.moc"

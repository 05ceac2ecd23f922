/*
 * Tests LocalArchive, the server object that the import and export call, and ArchiveDatabase
 * beneath it, against a fresh archive that ArchiveFolder fills with a pump. Each test runs either
 * the import's or the export's order of calls, or the database directly, and checks results and
 * the messages that searchErrorOf catches. The same tests run on an SQLite file or on PostgreSQL,
 * as testingPostgres() says, and SQLITE_ONLY skips those that need the file itself. rawExec writes
 * to the archive from outside the program, which is how an old schema or a newer version number is
 * planted. After each test, cleanup checks that no connection of the program is left open.
 */
#include "programfixture.h"
#include "scriptedserver.h"
#include "search/archivedatabase.h"
#include "search/exportfiles.h"
#include "search/localarchive.h"
#include "testarchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Script = std::function<void(LocalArchive &)>;

// A pump whose bolt stands in two assemblies under different positions, and
// twice in the pump itself.
ArchiveStructure pump()
{
    // Object 5's designation holds "/", "|" and "\", so findSelectAndAddFiles can check how the
    // stem is formed. Object 6 is of kind 9 and has empty places.
    ArchiveStructure s;
    s.objects = {{1, QStringLiteral("НС-100.00.000"), QStringLiteral("Насос"), 3},
                 {2, QStringLiteral("НС-100.01.000"), QStringLiteral("Корпус в сборе"), 3},
                 {3, QStringLiteral("НС-100.01.001"), QStringLiteral("Корпус"), 4},
                 {4, QStringLiteral("Болт М8х20"), QStringLiteral("Болт"), 6},
                 {5, QStringLiteral("НС/100|02\\001"), QStringLiteral("Шайба Ø8"), 5},
                 {6, QStringLiteral("ВП-1"), QStringLiteral("Паспорт"), 9}};
    // Each entry is an assembly id with its lines in order, each line being component, position,
    // quantity and unit. Bolt 4 stands twice in the pump, once at position 5 and once with no
    // position at 0.5 кг, and once in assembly 2 at position 2.
    s.assemblies = {{1,
                     {{2, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("шт")},
                      {4, QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("шт")},
                      {6, QString(), QString(), QString()},
                      {4, QString(), QStringLiteral("0.5"), QStringLiteral("кг")},
                      {5, QStringLiteral("7"), QString(), QStringLiteral("м 2")}}},
                    {2,
                     {{3, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("шт")},
                      {4, QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("шт")}}}};
    return s;
}

// The pump in a new archive of the engine under test.
class ArchiveFolder
{
public:
    // Marking object 1 current is what makes LoadSelection return the pump in
    // importWalkReadsPlacesInTheirAssemblies.
    ArchiveFolder()
    {
        ArchiveDatabase db(location());
        db.replaceStructure(pump());
        db.setCurrentObject(1);
    }
    const ArchiveLocation &location() const { return m_archive.location(); }
    // Gives the same archive under another user name; currentObjectIsEachUsersOwn uses it to play
    // several engineers.
    ArchiveLocation as(const QString &user) const { return m_archive.as(user); }
    // What messages name the archive by: the file on SQLite.
    QString path() const { return m_archive.display(); }
    // Gives a path for a test file; tests write to it with writeBytes and pass it to AddFile or
    // ExportLists.
    QString file(const QString &name) const { return m_archive.file(name); }

private:
    TestArchive m_archive;
};

// Expands to a bare if with QSKIP, so it has to be used as a statement of its own at the top of a
// test. The reason is appended to the skip message.
#define SQLITE_ONLY(why)                                                                           \
    if (testingPostgres())                                                                         \
    QSKIP("the SQLite file only: " why)

// Reads a composition the way the import does: each item opened, read and
// closed while the cursor stands on it.
QStringList readComposition(LocalArchive &archive, int assembly)
{
    QStringList lines;
    archive.OpenComposition(assembly);
    // The count is read once, before the loop moves the cursor. A part such as object 3 has a
    // count of 0, so no item is read and the list stays empty.
    const int count = archive.GetItemCount();
    archive.FirstItem();
    for (int i = 0; i < count; ++i) {
        const int id = archive.GetItemId();
        // The id under the cursor is opened, so position and quantity come from that line. Opening
        // any other object gives no place (see the end of importWalkReadsPlacesInTheirAssemblies).
        archive.OpenObject(id);
        lines.append(QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(id)
                         .arg(archive.GetDesignation(), archive.GetName())
                         .arg(archive.GetKind())
                         .arg(archive.GetPosition(), archive.GetQuantity()));
        // Each item is closed before the cursor moves on, so only one object is open at a time.
        archive.CloseObject();
        archive.NextItem();
    }
    // Closing lets the next readComposition open another composition; two open at once are refused
    // with "ещё не закрыт".
    archive.CloseComposition();
    return lines;
}

// Runs statements on the archive past the program, as another tool would.
bool rawExec(const ArchiveLocation &location, const QStringList &statements)
{
    // The name differs from the "ipcat-local-archive" prefix, so cleanup's check ignores it, and
    // it is removed again at the end.
    const QString name = QStringLiteral("raw");
    bool ok = true;
    {
        const bool pg = location.engine == ArchiveEngine::PostgreSQL;
        QSqlDatabase db = QSqlDatabase::addDatabase(pg ? "QPSQL" : "QSQLITE", name);
        // PostgreSQL takes the database name and SQLite the file path; host, port and user are set
        // in both cases but only matter to PostgreSQL.
        db.setDatabaseName(pg ? location.database : location.path);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setUserName(location.user);
        ok = db.open();
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            // Once the open or a statement has failed, the remaining statements are skipped
            // without being run, and the first error alone is logged.
            if (ok && !query.exec(statement)) {
                qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The archive as the first program wrote it: no schema version, one current
// object for everyone, versions counted from the entries.
const QStringList FirstSchema = {
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE objects(id INTEGER PRIMARY KEY, designation TEXT NOT NULL UNIQUE, stem TEXT NOT "
    "NULL, name TEXT NOT NULL, kind INTEGER NOT NULL CHECK(kind BETWEEN 0 AND 9))",
    "CREATE INDEX objects_stem ON objects(stem)",
    "CREATE TABLE components(assembly INTEGER NOT NULL, line INTEGER NOT NULL, component INTEGER "
    "NOT NULL, position TEXT NOT NULL, quantity TEXT NOT NULL, unit TEXT NOT NULL, PRIMARY "
    "KEY(assembly, line)) WITHOUT ROWID",
    "CREATE TABLE files(number INTEGER PRIMARY KEY AUTOINCREMENT, object INTEGER NOT NULL, name "
    "TEXT NOT NULL, content BLOB NOT NULL)",
    "CREATE INDEX files_object ON files(object, number)",
    "INSERT INTO meta VALUES('format', 'ipcat local archive 1')",
    "INSERT INTO meta VALUES('current', '2')",
    "INSERT INTO objects VALUES(1, 'НС-1', 'НС-1', 'Насос', 3), (2, 'НС-2', 'НС-2', 'Вал', 4)",
    "INSERT INTO files(object, name, content) VALUES(2, 'a.Jpg', 'A1'), (2, 'b.Jpg', 'B1'),"
    " (2, 'a.Jpg', 'A2')",
};

// Cleanup relies on this after every test: each LocalArchive and ArchiveDatabase must have removed
// its prefixed connection by the time it is destroyed.
bool ourConnectionsGone()
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(QLatin1String("ipcat-local-archive")))
            return false;
    }
    return true;
}

} // namespace

// Lets a std::function be a QTest data column, so protocolFaultsAreRefused_data can hand scripts
// to QFETCH.
Q_DECLARE_METATYPE(Script)

class TestLocalArchive : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function, with whether PostgreSQL is under test.
    void init() { REQUIRE_TEST_SERVER(testingPostgres()); }
    // Runs after each test function, also after a failed one, so a connection left by any test is
    // caught there.
    void cleanup() { QVERIFY(ourConnectionsGone()); }
    void importWalkReadsPlacesInTheirAssemblies();
    void findSelectAndAddFiles();
    void secondExportAddsVersions();
    void protocolFaultsAreRefused_data();
    void protocolFaultsAreRefused();
    void unusableArchiveFiles_data();
    void unusableArchiveFiles();
    void readOnlyArchiveReadsButRefusesChanges();
    void replaceStructureKeepsFilesAndCurrentObject();
    void instancesOnOneFileAreIndependent();
    void createNeverTouchesAnExistingFile();
    void percentSignsInThePathStay();
    void currentObjectIsEachUsersOwn();
    void firstArchivesAreUpgradedWhole_data();
    void firstArchivesAreUpgradedWhole();
    void newerSchemaIsRefused();
    void enteringWaitsForAHeldObject();
};

// Follows the import's sequence on the pump: connect, open the archive, load the selection, open
// the root twice, then read compositions 1, 2 and 3.
void TestLocalArchive::importWalkReadsPlacesInTheirAssemblies()
{
    ArchiveFolder folder;
    LocalArchive archive(folder.location());
    // A successful Connect returns 1.
    QCOMPARE(archive.Connect(), 1);
    archive.OpenArchive();
    // The current object only becomes the selection through LoadSelection.
    QCOMPARE(archive.GetSelectionCount(), 0); // nothing taken before LoadSelection
    archive.LoadSelection();
    QCOMPARE(archive.GetSelectionCount(), 1);
    // Index 0 is the only one, holding the current object that ArchiveFolder set.
    const int root = archive.GetSelectedId(0);
    QCOMPARE(root, 1);

    archive.OpenObject(root);
    QCOMPARE(archive.GetKind(), 3);
    // The object opened again inside its own open, as the import does.
    archive.OpenObject(root);
    QCOMPARE(archive.GetDesignation(), QStringLiteral("НС-100.00.000"));
    QCOMPARE(archive.GetName(), QStringLiteral("Насос"));
    QCOMPARE(archive.GetPosition(), QString());
    QCOMPARE(archive.GetQuantity(), QString());
    // This closes the inner open only; the outer one is closed at the end of the reads, after
    // every read item has been opened and closed inside it.
    archive.CloseObject();
    QCOMPARE(readComposition(archive, root),
             (QStringList{QStringLiteral("2|НС-100.01.000|Корпус в сборе|3|1|1 шт"),
                          QStringLiteral("4|Болт М8х20|Болт|6|5|4 шт"),
                          QStringLiteral("6|ВП-1|Паспорт|9||"),
                          QStringLiteral("4|Болт М8х20|Болт|6||0.5 кг"),
                          QStringLiteral("5|НС/100|02\\001|Шайба Ø8|5|7| м 2")}));
    QCOMPARE(readComposition(archive, 2),
             (QStringList{QStringLiteral("3|НС-100.01.001|Корпус|4|1|1 шт"),
                          QStringLiteral("4|Болт М8х20|Болт|6|2|2 шт")}));
    // Object 3 is a part with no lines, so an empty list comes back rather than an error.
    QCOMPARE(readComposition(archive, 3), QStringList());
    archive.CloseObject();
    archive.CloseArchive();

    // An object opened outside any composition, or not the item under the
    // cursor, has no place.
    archive.OpenComposition(2);
    archive.FirstItem();
    archive.OpenObject(4);
    QCOMPARE(archive.GetPosition(), QString());
    archive.CloseObject();
}

void TestLocalArchive::findSelectAndAddFiles()
{
    ArchiveFolder folder;
    const QString spec = folder.file(QStringLiteral("НС_100_02_001_SP.Dat"));
    // The first content is 9 bytes, "1|Болт|" plus CR LF, which is what version 1's size of 9
    // checks further down.
    writeBytes(spec, cp("1|Болт|\r\n"));
    // A zero-byte file is entered too, and it reads back as size 0.
    writeBytes(folder.file(QStringLiteral("пусто.Jpg")), QByteArray());
    {
        LocalArchive archive(folder.location());
        archive.Connect();
        // The stem of "НС/100|02\001": every "/", "\" and "|" made "_".
        const int id = archive.FindObject(QStringLiteral("НС_100_02_001"));
        QCOMPARE(id, 5);
        archive.SelectObject(id);
        archive.BeginAddFiles();
        archive.AddFile(spec);
        archive.AddFile(folder.file(QStringLiteral("пусто.Jpg")));
        // The same path is rewritten between two AddFile calls. The first entry keeps the old
        // bytes, which shows each AddFile stores the content the file has when it is called.
        writeBytes(spec, cp("1|Болт|\r\n2|Шайба|\r\n"));
        archive.AddFile(spec);
        archive.EndAddFiles();
    }
    // Entered files outlive the server object; a second entry of the same
    // name is its next version, and the first stays as it was.
    const ArchiveDatabase db(folder.location());
    const QList<ArchiveFileEntry> files = db.files(5);
    // Three AddFile calls give two listed names: the listing shows each name once, at its latest
    // version.
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].name, QStringLiteral("НС_100_02_001_SP.Dat"));
    QCOMPARE(files[0].version, 2);
    QCOMPARE(files[0].versions, 2);
    // 19 bytes are the 9 of the first line plus 10 of "2|Шайба|" with CR LF.
    QCOMPARE(files[0].size, 19);
    QCOMPARE(db.fileContent(files[0].number), cp("1|Болт|\r\n2|Шайба|\r\n"));
    QCOMPARE(files[1].name, QStringLiteral("пусто.Jpg"));
    QCOMPARE(files[1].size, 0);
    QCOMPARE(files[1].versions, 1);
    QCOMPARE(db.fileContent(files[1].number), QByteArray(""));

    const ArchiveFileEntry first = db.fileVersion(5, files[0].name, 1);
    // The earlier entry has a smaller number because numbers grow in the order of entry.
    QVERIFY(first.number < files[0].number);
    QCOMPARE(first.size, 9);
    QCOMPARE(db.fileContent(first.number), cp("1|Болт|\r\n"));
    // Without a version, fileVersion returns the latest one, which is the same entry the listing
    // shows.
    QCOMPARE(db.fileVersion(5, files[0].name).number, files[0].number);
    // Looked up by number, an entry still reports its own version and the count for its name: 1 of
    // 2.
    const ArchiveFileEntry byNumber = db.fileEntry(first.number);
    QCOMPARE(byNumber.version, 1);
    QCOMPARE(byNumber.versions, 2);
    // Asking for a version past the last fails, and the message gives the count of versions there
    // are.
    QVERIFY(searchErrorOf([&] {
                db.fileVersion(5, files[0].name, 3);
            }).contains(QStringLiteral("нет версии 3: версий у него 2")));
    QVERIFY(searchErrorOf([&] {
                db.fileVersion(1, files[0].name);
            }).contains(QStringLiteral("у объекта \"НС-100.00.000\" нет файла")));
    QVERIFY(db.files(1).isEmpty());
}

// "Занести" pressed twice enters every file again: each name is listed once,
// at its second version.
void TestLocalArchive::secondExportAddsVersions()
{
    ArchiveFolder folder;
    const QString stem = QStringLiteral("НС_100_02_001");
    // The stem and three groups in their folders: the specification under SP/, the picture under
    // Pic/<stem>/ and the annotation under DATA/.
    const ExportLists lists{
        stem,
        {folder.file(QStringLiteral("SP/") + stem + QStringLiteral("_SP.Dat"))},
        {folder.file(QStringLiteral("Pic/") + stem + QLatin1Char('/') + stem +
                     QStringLiteral("_Вид.Jpg"))},
        {folder.file(QStringLiteral("DATA/") + stem + QStringLiteral("_Вид.Dat"))}};
    // Only the first file of each group is written, and each group has just one file.
    for (const QStringList &group : {lists.specFiles, lists.pictures, lists.annotations})
        writeBytes(group.first(), "bytes");
    // The exchange folder is made before the export runs, and the test fails if it cannot be made.
    const QString exchange = folder.file(QStringLiteral("SearchWork/"));
    QVERIFY(QDir().mkpath(exchange));
    // Each round uses a new LocalArchive, so the second round cannot rely on state left over from
    // the first.
    for (int round = 0; round < 2; ++round) {
        LocalArchive archive(folder.location());
        QCOMPARE(exportToArchive(archive, lists, exchange).entered.size(), 3);
    }
    QStringList listed;
    // Object 5 is the one whose stem is the export's stem, so all three files land on it.
    for (const ArchiveFileEntry &file : ArchiveDatabase(folder.location()).files(5))
        listed.append(
            QStringLiteral("%1 %2/%3")
                .arg(file.name, QString::number(file.version), QString::number(file.versions)));
    QCOMPARE(listed, QStringList({stem + QStringLiteral("_SP.Dat 2/2"),
                                  stem + QStringLiteral("_Вид.Jpg 2/2"),
                                  stem + QStringLiteral("_Вид.Dat 2/2")}));
}

void TestLocalArchive::protocolFaultsAreRefused_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("message");
    // Each row pairs a script with a piece of the message it must fail with. The script runs on a
    // connected archive except in the "no Connect" row.
    const auto row = [](const char *name, Script script, const char *message) {
        QTest::newRow(name) << script << QString::fromUtf8(message);
    };
    row(
        "no Connect", [](LocalArchive &a) { a.OpenArchive(); },
        "OpenArchive: сначала нужен вызов Connect");
    row(
        "unknown object", [](LocalArchive &a) { a.OpenObject(99); },
        "OpenObject: нет объекта с кодом 99");
    row(
        "nothing open", [](LocalArchive &a) { a.GetKind(); }, "GetKind: нет открытого объекта");
    row(
        "close unopened", [](LocalArchive &a) { a.CloseObject(); },
        "CloseObject: нет открытого объекта");
    row(
        "selection without archive", [](LocalArchive &a) { a.LoadSelection(); },
        "LoadSelection: архив не открыт");
    // The selection holds only the current object, so index 1 is one past its end.
    row(
        "selected index out of range",
        [](LocalArchive &a) {
            a.OpenArchive();
            a.LoadSelection();
            a.GetSelectedId(1);
        },
        "GetSelectedId: в выборке нет объекта с номером 1");
    row(
        "two compositions open",
        [](LocalArchive &a) {
            a.OpenComposition(1);
            a.OpenComposition(2);
        },
        "OpenComposition: состав объекта с кодом 1 ещё не закрыт");
    // Composition 2 has two lines; after FirstItem, three NextItem calls move the cursor past
    // them, and reading an id there fails.
    row(
        "cursor past the end",
        [](LocalArchive &a) {
            a.OpenComposition(2);
            a.FirstItem();
            a.NextItem();
            a.NextItem();
            a.NextItem();
            a.GetItemId();
        },
        "GetItemId: курсор за концом состава объекта с кодом 2");
    row(
        "no composition", [](LocalArchive &a) { a.GetItemCount(); },
        "GetItemCount: состав не открыт");
    row(
        "find nothing", [](LocalArchive &a) { a.FindObject(QStringLiteral("НС-999")); },
        "FindObject: нет объекта, обозначение которого даёт имя \"НС-999\"");
    // The designation lowercased matches nothing, so the search takes case into account.
    row(
        "find is exact", [](LocalArchive &a) { a.FindObject(QStringLiteral("нс-100.00.000")); },
        "FindObject: нет объекта");
    // 0 is not an id of any object in the pump.
    row(
        "select unknown", [](LocalArchive &a) { a.SelectObject(0); },
        "SelectObject: нет объекта с кодом 0");
    row(
        "add before begin",
        [](LocalArchive &a) {
            a.SelectObject(1);
            a.AddFile(QStringLiteral("/x"));
        },
        "AddFile: не было вызова BeginAddFiles");
    row(
        "add without selection",
        [](LocalArchive &a) {
            a.BeginAddFiles();
            a.AddFile(QStringLiteral("/x"));
        },
        "AddFile: не выбран объект");
    row(
        "add a missing file",
        [](LocalArchive &a) {
            a.SelectObject(1);
            a.BeginAddFiles();
            a.AddFile(QStringLiteral("/нет/такого/файла.Jpg"));
        },
        "AddFile: файл \"/нет/такого/файла.Jpg\" не найден; он не занесён");
    // A folder is reported the same way as a missing file.
    row(
        "add a folder",
        [](LocalArchive &a) {
            a.SelectObject(1);
            a.BeginAddFiles();
            a.AddFile(QStringLiteral("/"));
        },
        "AddFile: файл \"/\" не найден");
    row(
        "end before begin", [](LocalArchive &a) { a.EndAddFiles(); },
        "EndAddFiles: не было вызова BeginAddFiles");
}

void TestLocalArchive::protocolFaultsAreRefused()
{
    QFETCH(Script, script);
    QFETCH(QString, message);
    ArchiveFolder folder;
    LocalArchive archive(folder.location());
    // The test tells the "no Connect" row by its data tag, because that row needs the archive
    // unconnected.
    if (!QByteArray(QTest::currentDataTag()).startsWith("no Connect"))
        archive.Connect();
    const QString failure = searchErrorOf([&] { script(archive); });
    QVERIFY2(failure.contains(message), qPrintable(failure));
    // Every refusal must name the archive it concerns, whatever call failed.
    QVERIFY2(failure.contains(folder.path()), qPrintable(failure));
    // No row may leave a file on object 1, including the rows where AddFile failed.
    QVERIFY(ArchiveDatabase(folder.location()).files(1).isEmpty());
}

void TestLocalArchive::unusableArchiveFiles_data()
{
    // QByteArray() is null and means no file at all, while QByteArray("") is an empty file that
    // exists. The words other, garbage, head, middle and locked are turned into real contents
    // inside the test, and any other bytes are written as they are.
    QTest::addColumn<QByteArray>("content"); // null: no file at all; a word: made below
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("не найден. Создайте его командой");
    QTest::newRow("text") << QByteArray(200, 'x')
                          << QStringLiteral("не является базой данных SQLite");
    QTest::newRow("garbage bytes")
        << QByteArray("garbage") << QStringLiteral("не является базой данных SQLite");
    QTest::newRow("empty file") << QByteArray("")
                                << QStringLiteral("не является локальным архивом");
    QTest::newRow("other database")
        << QByteArray("other") << QStringLiteral("не является локальным архивом");
    QTest::newRow("archive cut after its first page")
        << QByteArray("head") << QStringLiteral("повреждён: файл испорчен или обрезан");
    QTest::newRow("archive cut in the middle")
        << QByteArray("middle") << QStringLiteral("повреждён: файл испорчен или обрезан");
    QTest::newRow("locked by another connection")
        << QByteArray("locked")
        << QStringLiteral("занят другой программой. Повторите попытку позже");
}

void TestLocalArchive::unusableArchiveFiles()
{
    SQLITE_ONLY("a damaged, foreign or busy file");
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.sqlite"));
    const QString other = QStringLiteral("other");
    std::optional<QSqlDatabase> holder;
    // A real SQLite database with a table of its own. Its bytes become the expected content, so
    // the test can check that opening it left the file untouched.
    if (content == "other") {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery(QStringLiteral("CREATE TABLE t(x)"), db);
        db.close();
        // The handle is dropped before removeDatabase so that Qt can remove the connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(other);
        content = readBytes(path);
    } else if (content == "garbage") {
        content.clear();
        // A fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
        quint32 x = 2463534242u;
        for (int i = 0; i < 8192; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            content.append(char(x));
        }
        writeBytes(path, content);
    } else if (content == "head" || content == "middle") {
        // Enough objects that the archive spans many pages.
        ArchiveStructure many;
        // 2000 objects with 60-character names make the file far larger than 40 pages of 4096
        // bytes, so that cutting it damages the data and not just the header.
        for (int id = 1; id <= 2000; ++id)
            many.objects.append({id, QStringLiteral("НС-%1").arg(id), QString(60, u'ж'), 4});
        ArchiveDatabase::create(path);
        ArchiveDatabase(path).replaceStructure(many);
        const QByteArray whole = readBytes(path);
        QVERIFY(whole.size() > 40 * 4096);
        // "head" keeps only the first 4096 bytes and "middle" keeps the first half of the file.
        content = whole.left(content == "head" ? 4096 : whole.size() / 2);
        writeBytes(path, content);
    } else if (content == "locked") {
        // The archive is valid, but a second connection holds an exclusive transaction on it while
        // the LocalArchive tries to read.
        ArchiveDatabase::create(path);
        content = readBytes(path);
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        holder->setDatabaseName(path);
        QVERIFY(holder->open());
        QVERIFY(QSqlQuery(*holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (!content.isNull()) {
        writeBytes(path, content);
    }
    // Both construction and the first read are inside searchErrorOf, so a refusal raised by either
    // of them counts.
    const QString failure = searchErrorOf([&] {
        LocalArchive archive(path);
        archive.database().objectCount();
    });
    // The lock is released only after the attempt, then the connection is closed and removed
    // before the checks.
    if (holder) {
        QSqlQuery(*holder).exec(QStringLiteral("ROLLBACK"));
        holder->close();
        holder.reset();
        QSqlDatabase::removeDatabase(other);
    }
    QVERIFY2(failure.contains(message) && failure.contains(path), qPrintable(failure));
    // Nothing was written to the file.
    QCOMPARE(QFile::exists(path), !content.isNull());
    if (!content.isNull())
        QCOMPARE(readBytes(path), content);
}

void TestLocalArchive::readOnlyArchiveReadsButRefusesChanges()
{
    SQLITE_ONLY("a file marked read-only");
    ArchiveFolder folder;
    writeBytes(folder.file(QStringLiteral("a.Jpg")), "jpeg");
    // With only read permissions on the file, reading still has to work, while entering a file has
    // to fail.
    QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = readBytes(folder.path());
    {
        LocalArchive archive(folder.location());
        archive.Connect();
        QCOMPARE(readComposition(archive, 2).size(), 2);
        archive.SelectObject(1);
        archive.BeginAddFiles();
        const QString failure =
            searchErrorOf([&] { archive.AddFile(folder.file(QStringLiteral("a.Jpg"))); });
        QVERIFY2(failure.contains(QStringLiteral("доступен только для чтения")),
                 qPrintable(failure));
        QVERIFY(failure.contains(folder.path()));
    }
    // The refused AddFile left the file byte for byte as it was.
    QCOMPARE(readBytes(folder.path()), before);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestLocalArchive::replaceStructureKeepsFilesAndCurrentObject()
{
    ArchiveFolder folder;
    ArchiveDatabase db(folder.location());
    // The file goes to object 2, which survives the smaller structure.
    const int number = db.addFile(2, QStringLiteral("a.Jpg"), "A");
    ArchiveStructure smaller = pump();
    // The pump comes first in both lists, so index 0 removes object 1 and its composition, leaving
    // 5 objects.
    smaller.objects.removeAt(0); // the pump, the current object, goes
    smaller.assemblies.removeAt(0);
    db.replaceStructure(smaller);
    QCOMPARE(db.objectCount(), 5);
    // The current object was the pump, so it is cleared once the pump is gone.
    QCOMPARE(db.currentObject(), std::nullopt);
    QCOMPARE(db.fileEntry(number).object, 2);
    db.setCurrentObject(2);
    db.replaceStructure(pump());
    // Replacing the structure again keeps the current object 2, because it still exists.
    QCOMPARE(db.currentObject(), std::optional<int>(2));
    QVERIFY(searchErrorOf([&] {
                db.setCurrentObject(42);
            }).contains(QStringLiteral("нет объекта с кодом 42")));

    // A structure the database refuses leaves the old one whole.
    ArchiveStructure twice = pump();
    // Appending the first object again repeats its id and designation, so the database refuses the
    // whole replacement.
    twice.objects.append(twice.objects.first());
    QVERIFY(searchErrorOf([&] { db.replaceStructure(twice); }).contains(folder.path()));
    // Still 6 objects, and assembly 2 still has its 2 lines: the failed replacement changed
    // nothing.
    QCOMPARE(db.objectCount(), 6);
    QCOMPARE(db.composition(2).size(), 2);
}

void TestLocalArchive::instancesOnOneFileAreIndependent()
{
    ArchiveFolder folder;
    LocalArchive first(folder.location());
    LocalArchive second(folder.location());
    first.Connect();
    second.Connect();
    first.OpenComposition(1);
    // Two instances on one file each keep their own open composition: 5 lines for the pump and 2
    // for the casing.
    second.OpenComposition(2); // each object has its own composition
    QCOMPARE(first.GetItemCount(), 5);
    QCOMPARE(second.GetItemCount(), 2);
    // Servers that have read leave the file free for a writer.
    first.OpenObject(1);
    QCOMPARE(first.GetKind(), 3);
    ArchiveDatabase writer(folder.location());
    writer.setCurrentObject(2);
    QCOMPARE(writer.currentObject(), std::optional<int>(2));
    // A server that was never connected refuses, whatever the other did.
    LocalArchive third(folder.location());
    // The third instance shares the file but not the connected state of the other two, so it
    // refuses.
    QVERIFY(searchErrorOf([&] { third.GetItemCount(); }).contains(QStringLiteral("Connect")));
}

void TestLocalArchive::createNeverTouchesAnExistingFile()
{
    SQLITE_ONLY("create makes a file");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.sqlite"));
    writeBytes(path, "keep me");
    // create refuses a path that already exists and keeps the file's bytes.
    QVERIFY(searchErrorOf([&] {
                ArchiveDatabase::create(path);
            }).contains(QStringLiteral("уже существует")));
    QCOMPARE(readBytes(path), QByteArray("keep me"));
    const QString inMissingFolder = dir.filePath(QStringLiteral("нет/archive.sqlite"));
    QVERIFY(
        searchErrorOf([&] { ArchiveDatabase::create(inMissingFolder); }).contains(inMissingFolder));
    QVERIFY(!QFile::exists(inMissingFolder));
}

void TestLocalArchive::percentSignsInThePathStay()
{
    SQLITE_ONLY("a folder in the path");
    QTemporaryDir dir;
    // The folder name holds "%1", and the exact messages below must keep the path as it is, "%1"
    // included.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("%1 архив")));
    const QString path = dir.filePath(QStringLiteral("%1 архив/archive.sqlite"));
    ArchiveDatabase::create(path);
    ArchiveDatabase db(path);
    QCOMPARE(searchErrorOf([&] { db.setCurrentObject(42); }),
             QStringLiteral("В локальном архиве \"%1\" нет объекта с кодом 42.").arg(path));
    QCOMPARE(searchErrorOf([&] { db.fileContent(7); }),
             QStringLiteral("В локальном архиве \"%1\" нет файла под номером 7.").arg(path));
}

// Each engineer chooses what "Загрузить из Search" takes; a colleague's
// choice changes nothing for him.
void TestLocalArchive::currentObjectIsEachUsersOwn()
{
    ArchiveFolder folder;
    // On SQLite the user is the system's: the test plays two by turns.
    const QByteArray systemUser = qgetenv("USER");
    // On SQLite the user comes from the environment, so USER is set first and the location is then
    // taken under the same name.
    const auto as = [&](const char *user) {
        qputenv("USER", user);
        return folder.as(QString::fromLatin1(user));
    };
    ArchiveDatabase(as("petrov")).setCurrentObject(2);
    ArchiveDatabase(as("ivanova")).setCurrentObject(3);
    QCOMPARE(ArchiveDatabase(as("petrov")).currentObject(), std::optional<int>(2));
    QCOMPARE(ArchiveDatabase(as("ivanova")).currentObject(), std::optional<int>(3));
    // Nobody else's choice is anybody's: a third user has none.
    QCOMPARE(ArchiveDatabase(as("sidorov")).currentObject(), std::nullopt);
    LocalArchive archive(as("petrov"));
    archive.Connect();
    archive.OpenArchive();
    archive.LoadSelection();
    // LoadSelection takes the connecting user's own current object: 2 for petrov, not 3 from
    // ivanova.
    QCOMPARE(archive.GetSelectedId(0), 2);
    qputenv("USER", systemUser);
}

void TestLocalArchive::firstArchivesAreUpgradedWhole_data()
{
    // The obstacle creates a table that the upgrade also creates, so the upgrade fails partway
    // through.
    QTest::addColumn<QString>("obstacle"); // a statement that makes the upgrade fail halfway
    QTest::newRow("upgraded") << QString();
    QTest::newRow("upgrade fails halfway")
        << QStringLiteral("CREATE TABLE current_objects(x INTEGER)");
}

// An archive written before the schema had a version is upgraded in one
// transaction on first use: its files keep their versions and everyone keeps
// the shared current object until choosing one; an upgrade that fails
// leaves it exactly as it was.
void TestLocalArchive::firstArchivesAreUpgradedWhole()
{
    SQLITE_ONLY("archives of the first schema were SQLite files");
    QFETCH(QString, obstacle);
    QTemporaryDir dir;
    const ArchiveLocation old = ArchiveLocation::sqlite(dir.filePath("archive.sqlite"));
    // The first schema is built with raw statements, as the first program wrote it, plus the
    // obstacle if there is one.
    QVERIFY(
        rawExec(old, FirstSchema + (obstacle.isEmpty() ? QStringList() : QStringList{obstacle})));
    const QByteArray before = readBytes(old.path);
    if (!obstacle.isEmpty()) {
        // Opening fails with the path and the clashing table in the message, and the bytes equal
        // those from before, so nothing of the partial upgrade stays.
        const QString failure = searchErrorOf([&] { ArchiveDatabase db(old); });
        QVERIFY2(failure.contains(old.path) && failure.contains("current_objects"),
                 qPrintable(failure));
        QCOMPARE(readBytes(old.path), before);
        return;
    }
    {
        ArchiveDatabase db(old);
        // The shared current object 2, kept in meta, is now this user's current object.
        QCOMPARE(db.currentObject(), std::optional<int>(2));
        // Object 2 has three entries but two names, a.Jpg and b.Jpg.
        QCOMPARE(db.files(2).size(), 2);
        // a.Jpg was entered twice, so counting its entries makes the later one version 2, and
        // version 1 holds "A1".
        QCOMPARE(db.fileVersion(2, "a.Jpg").version, 2);
        QCOMPARE(db.fileContent(db.fileVersion(2, "a.Jpg", 1).number), QByteArray("A1"));
        // The stored versions go on from the counted ones.
        const int next = db.addFile(2, "a.Jpg", "A3");
        // A new entry continues from the counted versions: the third entry of a.Jpg is version 3.
        QCOMPARE(db.fileEntry(next).version, 3);
        db.setCurrentObject(1);
        QCOMPARE(db.currentObject(), std::optional<int>(1));
    }
    // Initializing the upgraded archive again changes nothing and reports that schema version 2 is
    // already there.
    QCOMPARE(ArchiveDatabase::initialize(old),
             QStringLiteral("Схема архива \"%1\" версии 2 уже была.").arg(old.path));
}

void TestLocalArchive::newerSchemaIsRefused()
{
    ArchiveFolder folder;
    // Sets the stored schema version to 3 from outside, as if a newer program had written the
    // archive.
    QVERIFY(rawExec(folder.location(), {"UPDATE schema_version SET version = 3"}));
    const QString failure = searchErrorOf([&] { LocalArchive archive(folder.location()); });
    QVERIFY2(failure.contains(folder.path()) &&
                 failure.contains(QStringLiteral("записан более новой версией программы (схема 3")),
             qPrintable(failure));
}

// Two clients entering into one object take turns: the second waits, telling
// the user who holds it, and gives up with nothing entered.
void TestLocalArchive::enteringWaitsForAHeldObject()
{
    if (!testingPostgres())
        QSKIP("the SQLite file has one writer at a time anyway");
    ArchiveFolder folder;
    writeBytes(folder.file("a.Jpg"), "A");
    LocalArchive first(folder.location());
    // The first client holds object 3 by beginning an entry and adding a file without ending it.
    first.Connect();
    first.SelectObject(3);
    first.BeginAddFiles();
    first.AddFile(folder.file("a.Jpg"));

    QStringList notices;
    // The hook is static and is set back to empty once the wait has ended.
    LocalArchive::setWaitNotice([&](const QString &text) { notices.append(text); });
    LocalArchive second(folder.location());
    second.Connect();
    // Object 2 is not held, so the second client enters into it at once and no notice is given.
    second.SelectObject(2); // another object is free at once
    second.BeginAddFiles();
    second.AddFile(folder.file("a.Jpg"));
    second.EndAddFiles();
    QVERIFY(notices.isEmpty());

    second.SelectObject(3);
    QElapsedTimer clock;
    clock.start();
    const QString failure = searchErrorOf([&] { second.BeginAddFiles(); });
    LocalArchive::setWaitNotice({});
    // The second client waited at least 9500 ms before giving up.
    QVERIFY2(clock.elapsed() >= 9500, qPrintable(failure));
    const QString who = archiveClientName(folder.location());
    QVERIFY2(failure == QStringLiteral("Объект \"НС-100.01.001\" занят: в него заносит файлы %1. "
                                       "Ничего не занесено; повторите позже.")
                            .arg(who),
             qPrintable(failure));
    // At least two notices came during the wait, and the first one says it is waiting.
    QVERIFY(notices.size() >= 2);
    QVERIFY2(notices.first().contains(QStringLiteral("Ожидание")), qPrintable(notices.first()));
    // Object 3 had no files in the pump, so the single file is the first client's a.Jpg. It is
    // stored before that client's EndAddFiles, and the second client's failed entry added nothing.
    QCOMPARE(ArchiveDatabase(folder.location()).files(3).size(), 1);

    // Freed at the end of the first entry, the object is the second's at once.
    first.EndAddFiles();
    second.BeginAddFiles();
    second.AddFile(folder.file("a.Jpg"));
    second.EndAddFiles();
    // Version 2 of a.Jpg is the second client's entry, made after the first client's version 1.
    QCOMPARE(ArchiveDatabase(folder.location()).fileVersion(3, "a.Jpg").version, 2);
}

QTEST_MAIN(TestLocalArchive)
#include "tst_localarchive.moc"

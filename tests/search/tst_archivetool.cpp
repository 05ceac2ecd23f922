/*
 * Tests the structure parser and the ipcat-archive command-line tool against a temporary archive,
 * which is a SQLite file or, when testingPostgres() holds, a server database. Parser tests call
 * parseStructure directly on JSON text and check the message of each rejection. Tool tests start
 * the tool as a separate process through tool(), which puts the location's arguments first and
 * gathers exit code, standard output and standard error into a Run. init gives every test a fresh
 * empty location, so each tool test first runs create or init, and usually load, before the
 * commands it checks. Failed commands must leave archiveSnapshot unchanged.
 */
#include "catalog/error.h"
#include "pgserver.h"
#include "programfixture.h"
#include "search/archivedatabase.h"
#include "search/structurefile.h"
#include "testarchive.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Four objects and two assemblies: 10 holds 11, 12 and 13, and 11 holds 12 again. Positions and
// quantities come both as JSON strings and as numbers, and one position is empty, so the parser's
// conversion to text is exercised.
const char Product[] = R"({
  "objects": [
    {"id": 10, "designation": "НС-100.00.000", "name": "Насос", "kind": 3},
    {"id": 11, "designation": "НС-100.01.000", "name": "Корпус в сборе", "kind": 3},
    {"id": 12, "designation": "Болт М8х20", "name": "Болт", "kind": 6},
    {"id": 13, "designation": "Провод ПВ-1", "name": "Провод", "kind": 7}
  ],
  "assemblies": [
    {"id": 10, "components": [
      {"id": 11, "position": "1", "quantity": "1", "unit": "шт"},
      {"id": 12, "position": 5, "quantity": 4, "unit": "шт"},
      {"id": 13, "position": "", "quantity": 0.75, "unit": "м"}
    ]},
    {"id": 11, "components": [{"id": 12, "position": "2", "quantity": "2", "unit": "шт"}]}
  ]
})";

// Result of one tool run; code stays -1 when the process did not exit normally.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Wraps object literals into a whole structure with no assemblies, for rows that only test object
// fields.
QString objects(const QString &list)
{
    return QStringLiteral(R"({"objects": [%1], "assemblies": []})").arg(list);
}

} // namespace

class TestArchiveTool : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test. m_dir lives for the whole test object, so the SQLite file of the
    // previous test is removed before a new empty location is made in the same folder.
    void init()
    {
        QVERIFY(m_dir.isValid());
        REQUIRE_TEST_SERVER(testingPostgres());
        QFile::remove(file(QStringLiteral("archive.sqlite")));
        m_location = emptyArchive(testEngine(), m_dir.path());
    }
    void structureIsRead();
    void badStructures_data();
    void badStructures();
    void wholeRoundThroughTheTool();
    void toolFailures_data();
    void toolFailures();
    void initCreatesOnceAndRefusesWhole();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    Run tool(const QStringList &arguments) const;
    Run tool(const ArchiveLocation &location, const QStringList &arguments) const;
    // What makes a new archive: a file, or the schema in an empty database.
    static QString create() { return testingPostgres() ? "init" : "create"; }

    // Shared by every test of this object.
    QTemporaryDir m_dir;
    // Where tool() points the tool, renewed by init for each test.
    ArchiveLocation m_location;
};

Run TestArchiveTool::tool(const QStringList &arguments) const
{
    return tool(m_location, arguments);
}

// The tool runs as its own process with toolArguments(location) ahead of the command. A run still
// going after 60 seconds aborts the whole test run with qFatal rather than letting the next test
// start on a busy archive.
Run TestArchiveTool::tool(const ArchiveLocation &location, const QStringList &arguments) const
{
    QProcess process;
    process.start(QStringLiteral(IPCAT_ARCHIVE_TOOL), toolArguments(location) + arguments);
    if (!process.waitForFinished(60000))
        qFatal("ipcat-archive did not finish");
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The UTF-8 byte-order mark in front must not disturb parsing.
void TestArchiveTool::structureIsRead()
{
    const ArchiveStructure s =
        parseStructure(QByteArray("\xEF\xBB\xBF") + Product, QStringLiteral("p.json"));
    QCOMPARE(s.objects.size(), 4);
    QCOMPARE(s.objects[3].designation, QStringLiteral("Провод ПВ-1"));
    QCOMPARE(s.objects[3].kind, 7);
    QCOMPARE(s.assemblies.size(), 2);
    const ArchiveComponent &wire = s.assemblies[0].components[2];
    QCOMPARE(wire.id, 13);
    // An empty position stays an empty string rather than being dropped.
    QCOMPARE(wire.position, QString(""));
    // The number 0.75 is kept as the text "0.75", and the numbers 5 and 4 below become "5" and
    // "4".
    QCOMPARE(wire.quantity, QStringLiteral("0.75"));
    QCOMPARE(wire.unit, QStringLiteral("м"));
    QCOMPARE(s.assemblies[0].components[1].position, QStringLiteral("5"));
    QCOMPARE(s.assemblies[0].components[1].quantity, QStringLiteral("4"));
}

// Each row gives the JSON and a fragment its error message must contain; badStructures also checks
// the file-name prefix.
void TestArchiveTool::badStructures_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    const auto row = [](const char *name, const QString &json, const char *message) {
        QTest::newRow(name) << json.toUtf8() << QString::fromUtf8(message);
    };
    // a, b and c carry ids 1, 2, 3 and designations А, Б, В, so the assemblies built by with can
    // refer to them.
    const QString a = QStringLiteral(R"({"id": 1, "designation": "А", "name": "Узел", "kind": 3})");
    const QString b = QStringLiteral(R"({"id": 2, "designation": "Б", "name": "Узел", "kind": 3})");
    const QString c =
        QStringLiteral(R"({"id": 3, "designation": "В", "name": "Деталь", "kind": 4})");
    const auto with = [&](const QString &assemblies) {
        return QStringLiteral(R"({"objects": [%1, %2, %3], "assemblies": [%4]})")
            .arg(a, b, c, assemblies);
    };
    // One component line for the given id; extra is appended inside the braces for rows that need
    // more fields.
    const auto part = [](int id, const char *extra = "") {
        return QStringLiteral(R"({"id": %1, "position": "1", "quantity": "1", "unit": "шт"%2})")
            .arg(id)
            .arg(QLatin1String(extra));
    };
    row("syntax", QStringLiteral("{\"objects\": [\n  {\"id\": 1,, }\n]}"),
        "ошибка синтаксиса JSON в строке 2, столбце 13");
    row("unterminated string", QStringLiteral("{\"objects\": [\"Насос"),
        "строка не закрыта кавычкой");
    row("not an object", QStringLiteral("[]"), "ожидался объект с полями");
    row("missing objects", QStringLiteral(R"({"assemblies": []})"),
        "в файле: нет поля \"objects\"");
    row("unknown top field", QStringLiteral(R"({"objects": [], "assemblies": [], "x": 1})"),
        "в файле: лишнее поле \"x\"");
    row("missing designation", objects(QStringLiteral(R"({"id": 1, "name": "Н", "kind": 3})")),
        "объект №1: нет поля \"designation\"");
    row("misspelt field",
        objects(
            QStringLiteral(R"({"id": 1, "designation": "А", "name": "Н", "knd": 3, "kind": 3})")),
        "объект №1: лишнее поле \"knd\"");
    row("kind too big",
        objects(QStringLiteral(R"({"id": 1, "designation": "А", "name": "Н", "kind": 10})")),
        "объект №1: вид \"kind\" 10 вне пределов 0-9");
    // Only the range part of the message is checked, the same wording as for 10.
    row("kind negative",
        objects(QStringLiteral(R"({"id": 1, "designation": "А", "name": "Н", "kind": -1})")),
        "вне пределов 0-9");
    row("kind not whole",
        objects(QStringLiteral(R"({"id": 1, "designation": "А", "name": "Н", "kind": 3.5})")),
        "поле \"kind\" должно быть целым числом");
    // Ids start at 1, so 0 is refused.
    row("id zero",
        objects(QStringLiteral(R"({"id": 0, "designation": "А", "name": "Н", "kind": 3})")),
        "код \"id\" 0 меньше 1");
    row("id as text",
        objects(QStringLiteral(R"({"id": "1", "designation": "А", "name": "Н", "kind": 3})")),
        "поле \"id\" должно быть целым числом");
    row("name as number",
        objects(QStringLiteral(R"({"id": 1, "designation": "А", "name": 5, "kind": 3})")),
        "поле \"name\" должно быть текстом");
    row("empty designation",
        objects(QStringLiteral(R"({"id": 1, "designation": "", "name": "Н", "kind": 3})")),
        "пустое обозначение");
    // A copy of a with only its designation changed, so only the id 1 clashes and the second
    // object is blamed.
    row("id twice",
        objects(a + u',' + QString(a).replace(QStringLiteral("\"А\""), QStringLiteral("\"Я\""))),
        "объект №2: код 1 уже занят");
    // b given a's designation, so only the designation clashes; the message names code 1, the
    // object that holds it first.
    row("designation twice",
        objects(a + u',' + QString(b).replace(QStringLiteral("\"Б\""), QStringLiteral("\"А\""))),
        "объект №2: обозначение \"А\" уже есть у объекта с кодом 1");
    row("component names nothing",
        with(QStringLiteral(R"({"id": 1, "components": [%1]})").arg(part(9))),
        "состав \"А\", компонент №1: нет объекта с кодом 9");
    // A designation containing %1 must come out literally in the message, showing that the name is
    // not itself treated as a placeholder when the message is built.
    row("percent sign in a composition",
        QStringLiteral(R"({"objects": [{"id": 1, "designation": "Н%1", "name": "Н", "kind": 3}],)"
                       R"( "assemblies": [{"id": 1, "components": [)") +
            part(9) + QStringLiteral("]}]}"),
        "состав \"Н%1\", компонент №1: нет объекта с кодом 9");
    row("assembly names nothing", with(QStringLiteral(R"({"id": 8, "components": []})")),
        "сборка №1: нет объекта с кодом 8");
    // The second entry for assembly 1 is blamed, and the object is named by its designation.
    row("assembly twice",
        with(QStringLiteral(R"({"id": 1, "components": []}, {"id": 1, "components": []})")),
        "сборка №2: состав объекта \"А\" уже задан");
    row("component without unit",
        with(QStringLiteral(
            R"({"id": 1, "components": [{"id": 3, "position": "1", "quantity": "1"}]})")),
        "компонент №1: нет поля \"unit\"");
    row("space in quantity",
        with(QStringLiteral(
            R"({"id": 1, "components": [{"id": 3, "position": "1", "quantity": "1 2", "unit": "шт"}]})")),
        "в количестве \"1 2\" есть пробел");
    // Assembly 1 lists itself, so the path has one step back to А.
    row("self", with(QStringLiteral(R"({"id": 1, "components": [%1]})").arg(part(1))),
        "сборка входит сама в себя: \"А\" → \"А\"");
    // Assembly 1 holds 3 and 2, and assembly 2 holds 1, so the path runs А → Б → А.
    row("cycle of two",
        with(QStringLiteral(R"({"id": 1, "components": [%1, %2]}, {"id": 2, "components": [%3]})")
                 .arg(part(3), part(2), part(1))),
        "сборка входит сама в себя: \"А\" → \"Б\" → \"А\"");
    // Here 1 holds 2, 2 holds 3 and 3 holds 2. The cycle does not pass through А, and the reported
    // path starts at Б, the first assembly that repeats, not at the top.
    row("cycle below the top",
        with(
            QStringLiteral(
                R"({"id": 1, "components": [%1]}, {"id": 2, "components": [%2]}, {"id": 3, "components": [%3]})")
                .arg(part(2), part(3), part(2))),
        "сборка входит сама в себя: \"Б\" → \"В\" → \"Б\"");
}

void TestArchiveTool::badStructures()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    try {
        parseStructure(json, QStringLiteral("структура.json"));
        // Reached only if the bad JSON was accepted.
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("Файл структуры \"структура.json\": ")),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

// Full round: make the archive, load Product, select an object, add files directly through
// ArchiveDatabase, then list and extract them with the tool.
void TestArchiveTool::wholeRoundThroughTheTool()
{
    writeBytes(file(QStringLiteral("product.json")), Product);
    Run run = tool({create()});
    QCOMPARE(run.code, 0);
    run = tool({QStringLiteral("load"), file(QStringLiteral("product.json"))});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Загружено объектов: 4, составов: 2")),
             qPrintable(run.out));
    run = tool({QStringLiteral("select"), QStringLiteral("НС-100.00.000")});
    QCOMPARE(run.code, 0);
    // select stores object 10 as the current one in the archive itself, which a fresh
    // ArchiveDatabase reads back.
    QCOMPARE(ArchiveDatabase(m_location).currentObject(), std::optional<int>(10));

    {
        ArchiveDatabase db(m_location);
        QCOMPARE(db.composition(10).size(), 3);
        db.addFile(12, QStringLiteral("Болт_SP.Dat"), cp("1|Болт|\r\n"));
        db.addFile(12, QStringLiteral("вид.Jpg"), QByteArray("\xFF\xD8\x00\xFF", 4));
        // Same name a second time: this adds a second version rather than replacing the first.
        db.addFile(12, QStringLiteral("вид.Jpg"), "second");
    }
    // A name entered again is listed once, with its latest version.
    run = tool({QStringLiteral("files"), QStringLiteral("Болт М8х20")});
    QCOMPARE(run.code, 0);
    // Files are numbered in the order they were entered, 1, 2, 3. Number 2 is the first version of
    // вид.Jpg, so it is hidden, and 6 is the byte count of "second".
    QCOMPARE(run.out, QStringLiteral("1\tБолт_SP.Dat\t9\tверсия 1 из 1\n"
                                     "3\tвид.Jpg\t6\tверсия 2 из 2\n"));
    run = tool({QStringLiteral("files"), QStringLiteral("НС-100.00.000")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QStringLiteral("В объект \"НС-100.00.000\" не занесено ни одного файла.\n"));

    // Removes any earlier output so a stale file is never read. On failure it returns stderr
    // instead of file bytes, so a failed comparison shows the tool's message.
    const auto extract = [&](const QStringList &arguments) {
        QFile::remove(file(QStringLiteral("out")));
        const Run r = tool(QStringList{QStringLiteral("extract")} + arguments +
                           QStringList{file(QStringLiteral("out"))});
        return r.code == 0 ? readBytes(file(QStringLiteral("out"))) : r.err.toUtf8();
    };
    const QByteArray first("\xFF\xD8\x00\xFF", 4);
    // File number 2 reaches the hidden first version directly.
    QCOMPARE(extract({QStringLiteral("2")}), first);
    // By object and name, extract gives the latest version.
    QCOMPARE(extract({QStringLiteral("Болт М8х20"), QStringLiteral("вид.Jpg")}),
             QByteArray("second"));
    // --version may stand before the object and name or after them, and picks that version.
    QCOMPARE(extract({QStringLiteral("--version"), QStringLiteral("1"),
                      QStringLiteral("Болт М8х20"), QStringLiteral("вид.Jpg")}),
             first);
    QCOMPARE(extract({QStringLiteral("Болт М8х20"), QStringLiteral("вид.Jpg"),
                      QStringLiteral("--version"), QStringLiteral("2")}),
             QByteArray("second"));
    // Only two versions exist, so version 3 fails with exit code 1 and the count is given.
    run = tool({QStringLiteral("extract"), QStringLiteral("--version"), QStringLiteral("3"),
                QStringLiteral("Болт М8х20"), QStringLiteral("вид.Jpg"), file("out")});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("у файла \"вид.Jpg\" объекта \"Болт М8х20\" нет "
                                             "версии 3: версий у него 2")),
             qPrintable(run.err));
}

// Usage mistakes exit with 2; failures in the archive or the files exit with 1.
void TestArchiveTool::toolFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList() << 2 << QStringLiteral("не указана команда");
    QTest::newRow("unknown command")
        << QStringList{"drop"} << 2 << QStringLiteral("неизвестная команда \"drop\"");
    QTest::newRow("missing argument")
        << QStringList{"select"} << 2 << QStringLiteral("команде select нужно аргументов: 1");
    // The archive already exists from the create run in toolFailures, so a second create fails.
    QTest::newRow("create twice") << QStringList{"create"} << 1 << QStringLiteral("уже существует");
    QTest::newRow("bad structure") << QStringList{"load", "bad.json"} << 1
                                   << QStringLiteral("ошибка синтаксиса JSON в строке 1");
    QTest::newRow("missing structure")
        << QStringList{"load", "none.json"} << 1 << QStringLiteral("Не найден файл");
    QTest::newRow("cycle") << QStringList{"load", "cycle.json"} << 1
                           << QStringLiteral("сборка входит сама в себя");
    QTest::newRow("unknown designation") << QStringList{"select", "НС-999"} << 1
                                         << QStringLiteral("нет объекта с обозначением \"НС-999\"");
    QTest::newRow("read-only archive") << QStringList{"select", "НС-100.00.000"} << 1
                                       << QStringLiteral("доступен только для чтения");
    QTest::newRow("unknown file number")
        << QStringList{"extract", "99", "out"} << 1 << QStringLiteral("нет файла под номером 99");
    QTest::newRow("file number not a number")
        << QStringList{"extract", "два", "out"} << 2 << QStringLiteral("номер файла \"два\"");
    QTest::newRow("no file of that name")
        << QStringList{"extract", "НС-100.00.000", "нет.Jpg", "out"} << 1
        << QStringLiteral("у объекта \"НС-100.00.000\" нет файла \"нет.Jpg\"");
    QTest::newRow("version not a number")
        << QStringList{"extract", "--version", "последняя", "НС-100.00.000", "a.Jpg", "out"} << 2
        << QStringLiteral("после --version нужен номер версии");
    // --version cannot be used with a file number, so this is refused as wrong usage.
    QTest::newRow("version with a number") << QStringList{"extract", "--version", "1", "7", "out"}
                                           << 2 << QStringLiteral("команде extract нужны");
}

void TestArchiveTool::toolFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    writeBytes(file(QStringLiteral("product.json")), Product);
    // A JSON syntax error.
    writeBytes(file(QStringLiteral("bad.json")), "{\"objects\": [}");
    // Makes assembly 11 hold 10 instead of 12, and since 10 holds 11 the load must find a cycle.
    writeBytes(file(QStringLiteral("cycle.json")),
               QByteArray(Product).replace("{\"id\": 12, \"position\": \"2\"",
                                           "{\"id\": 10, \"position\": \"2\""));
    const QByteArray tag = QTest::currentDataTag();
    // Skipped on a server, where create() gives init, which does not fail a second time (see
    // initCreatesOnceAndRefusesWhole).
    if (testingPostgres() && tag == "create twice")
        QSKIP("create makes a SQLite file; init on a server is tested with the schema");
    // Every row starts from an archive loaded with Product, so select and extract have objects to
    // find.
    QCOMPARE(tool({create()}).code, 0);
    QCOMPARE(tool({QStringLiteral("load"), file(QStringLiteral("product.json"))}).code, 0);
    // Taken before the failing command, to prove it changed nothing.
    const QByteArray before = archiveSnapshot(m_location);
    ArchiveLocation location = m_location;
    // On a server the tool connects as a user with SELECT rights only; with SQLite the file itself
    // is made read-only for the owner.
    if (tag == "read-only archive") {
        if (testingPostgres()) {
            // A user granted reading only.
            PgServer::shared().createUser(QStringLiteral("reader"), false);
            QVERIFY(PgServer::shared().admin(
                QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO reader"),
                m_location.database));
            location.user = QStringLiteral("reader");
        } else {
            QFile::setPermissions(file(QStringLiteral("archive.sqlite")), QFileDevice::ReadOwner);
        }
    }
    // Structure file names are resolved inside the temporary folder; none.json is resolved too,
    // but it is never written.
    for (QString &argument : arguments) {
        if (argument.endsWith(QLatin1String(".json")))
            argument = file(argument);
    }
    const Run run = tool(location, arguments);
    QCOMPARE(run.code, code);
    // Every error on stderr starts with the tool's name.
    QVERIFY2(run.err.startsWith(QStringLiteral("ipcat-archive: ")) && run.err.contains(message),
             qPrintable(run.err));
    // A failed command leaves the archive as it was.
    QCOMPARE(archiveSnapshot(m_location), before);
    // Write permission comes back so the next row can remove the file in init and work on it
    // again.
    QFile::setPermissions(file(QStringLiteral("archive.sqlite")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// init makes the schema once and then finds it there; on a database that
// holds something else it fails and leaves it exactly as it was.
void TestArchiveTool::initCreatesOnceAndRefusesWhole()
{
    // On an empty location the first init creates the schema, version 2.
    Run run = tool({QStringLiteral("init")});
    QCOMPARE(run.code, 0);
    const QString schema =
        QStringLiteral("Схема архива \"%1\" версии 2 ").arg(m_location.display());
    QCOMPARE(run.out, schema + QStringLiteral("создана.\n"));
    // A second init finds the schema and says so.
    run = tool({QStringLiteral("init")});
    QCOMPARE(run.out, schema + QStringLiteral("уже была.\n"));

    // Another program's table of the same name.
    ArchiveLocation other = emptyArchive(testEngine(), m_dir.filePath(QStringLiteral("other")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("other")));
    if (testingPostgres()) {
        QVERIFY(PgServer::shared().admin(QStringLiteral("CREATE TABLE objects(x INTEGER)"),
                                         other.database));
    } else {
        // A connection named apart from any default, so it does not disturb other connections; it
        // is closed and removed before the tool runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
        db.setDatabaseName(other.path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE objects(x INTEGER)")));
        db.close();
    }
    QSqlDatabase::removeDatabase("other");
    // init must fail here, name the location in its error, and leave the foreign table untouched.
    const QByteArray before = archiveSnapshot(other);
    run = tool(other, {QStringLiteral("init")});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(other.display()), qPrintable(run.err));
    QCOMPARE(archiveSnapshot(other), before);
    // The query on meta must fail, showing init created no table there.
    if (testingPostgres())
        QVERIFY(!PgServer::shared().admin(QStringLiteral("SELECT * FROM meta"), other.database));
}

QTEST_MAIN(TestArchiveTool)
#include "tst_archivetool.moc"

/*
 * Tests how archive text is converted for the program, and how CoTS4App::Create builds search
 * servers through a replaceable factory. fromSearchText replaces each code point that is a control
 * character or falls outside the archive's character set with '?'. fromSearchField and
 * fromSearchPosition add bar-to-slash and leading-space rules, so archive values always fit in a
 * node text. The factory by default opens the local archive file beside the workspace.
 * ScriptedServerFactory installs a scripted fake for its scope, records calls, fails on demand and
 * counts live servers. cleanup resets the factory and workspace after every test, so no
 * replacement leaks into the next one.
 */
#include "catalog/linetext.h"
#include "catalog/nodetext.h"
#include "platform/workspace.h"
#include "scriptedserver.h"
#include "search/S4_TLB.h"
#include "search/archivedatabase.h"
#include "search/localarchive.h"
#include "search/searchtext.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

} // namespace

class TestSearchServer : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        setSearchServerFactory({});
        resetWorkspaceState();
    }
    void textsFromTheArchive_data();
    void textsFromTheArchive();
    void nodeFieldsFromTheArchive_data();
    void nodeFieldsFromTheArchive();
    void defaultFactoryOpensTheArchiveBesideTheExecutable();
    void replacedFactoryAndBack();
    void scriptedServerFailsOnDemand();
    void scriptedServerPlacesAndFiles();
};

void TestSearchServer::textsFromTheArchive_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("latin and digits")
        << QStringLiteral("M8x20 2 pcs") << QStringLiteral("M8x20 2 pcs");
    QTest::newRow("cyrillic and cp1251 signs")
        << QStringLiteral("Ёлка №5 «µ» ‰ — €") << QStringLiteral("Ёлка №5 «µ» ‰ — €");
    QTest::newRow("missing characters") << QStringLiteral("Ø8 ≤ 5") << QStringLiteral("?8 ? 5");
    QTest::newRow("surrogate pair is one character")
        << QStringLiteral("a\U0001D538b") << QStringLiteral("a?b");
    QTest::newRow("lone surrogate")
        << QString(QChar(0xD800)) + QStringLiteral("ш") << QStringLiteral("?ш");
    QTest::newRow("all missing") << QStringLiteral("ØØ") << QStringLiteral("??");
    QTest::newRow("line breaks") << QStringLiteral("Болт\r\nМ8\rx\n")
                                 << QStringLiteral("Болт??М8?x?");
    QTest::newRow("NUL") << QStringLiteral("А") + QChar(0) + QStringLiteral("Б")
                         << QStringLiteral("А?Б");
    QTest::newRow("TAB, other C0 and DEL")
        << QStringLiteral("\tа\x01б\x1fв\x7f") << QStringLiteral("?а?б?в?");
    QTest::newRow("control and missing together")
        << QStringLiteral("Ø\n\U0001D538") << QStringLiteral("???");
    QTest::newRow("bar and spaces stay") << QStringLiteral(" P2|x ") << QStringLiteral(" P2|x ");
}

void TestSearchServer::textsFromTheArchive()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(fromSearchText(text), expected);
}

void TestSearchServer::nodeFieldsFromTheArchive_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("position");
    QTest::newRow("plain") << QStringLiteral("12") << QStringLiteral("12") << QStringLiteral("12");
    // A bar becomes a slash so the value cannot split a node text. Only the position drops leading
    // spaces, so "  5 а" gives "5 а" and spaces only give an empty position. A leading TAB becomes
    // '?' first and so is not trimmed.
    QTest::newRow("bar") << QStringLiteral("P2|extra") << QStringLiteral("P2/extra")
                         << QStringLiteral("P2/extra");
    QTest::newRow("bars only") << QStringLiteral("||") << QStringLiteral("//")
                               << QStringLiteral("//");
    QTest::newRow("leading spaces")
        << QStringLiteral("  5 а") << QStringLiteral("  5 а") << QStringLiteral("5 а");
    QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("   ") << QString();
    QTest::newRow("leading TAB") << QStringLiteral("\t5") << QStringLiteral("?5")
                                 << QStringLiteral("?5");
    QTest::newRow("space, bar, line break")
        << QStringLiteral(" |1\r\n") << QStringLiteral(" /1??") << QStringLiteral("/1??");
    QTest::newRow("missing character")
        << QStringLiteral("Ø|8") << QStringLiteral("?/8") << QStringLiteral("?/8");
}

// Whatever the archive holds, the fields make a node text of five fields that
// a tree file line carries and reads back unchanged.
void TestSearchServer::nodeFieldsFromTheArchive()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, position);
    QCOMPARE(fromSearchField(text), field);
    QCOMPARE(fromSearchPosition(text), position);
    // One position and four fields give five bars, and nodeTextProblem finds nothing. Reading
    // field 3 back returns the converted field unchanged.
    const QString node =
        MakeNodeText(fromSearchPosition(text), fromSearchField(text), fromSearchField(text),
                     fromSearchField(text), fromSearchField(text));
    QCOMPARE(node.count(u'|'), 5);
    QCOMPARE(nodeTextProblem(node), QString());
    QCOMPARE(NodeField(node, 3), field);
}

void TestSearchServer::defaultFactoryOpensTheArchiveBesideTheExecutable()
{
    QTemporaryDir dir;
    // With the workspace at dir/ipcat, the default archive path is "archive.sqlite" in dir. Before
    // that file exists, Create fails with a message containing "не найден".
    setWorkspacePaths(dir.filePath(QStringLiteral("ipcat")));
    const QString path = dir.filePath(QStringLiteral("archive.sqlite"));
    QCOMPARE(LocalArchive::defaultPath(), path);
    QVERIFY(searchErrorOf([] { CoTS4App::Create(); }).contains(QStringLiteral("не найден")));

    ArchiveDatabase::create(path);
    // Writes one object (id 7, designation "А-1", name "Ось", kind 4) with an empty second list.
    // FindObject can then resolve "А-1" to 7 through the LocalArchive that Create returns.
    ArchiveDatabase(path).replaceStructure(
        {{{7, QStringLiteral("А-1"), QStringLiteral("Ось"), 4}}, {}});
    const std::unique_ptr<SearchServer> server = CoTS4App::Create();
    auto *local = dynamic_cast<LocalArchive *>(server.get());
    QVERIFY(local);
    QCOMPARE(local->database().path(), path);
    server->Connect();
    QCOMPARE(server->FindObject(QStringLiteral("А-1")), 7);
}

void TestSearchServer::replacedFactoryAndBack()
{
    int made = 0;
    // The factory throws a SearchError. Catching IpcatError shows it reaches callers as that type
    // with its message intact. made == 1 shows Create calls the factory only once.
    setSearchServerFactory([&made]() -> std::unique_ptr<SearchServer> {
        ++made;
        throw SearchError(QStringLiteral("Класс не зарегистрирован, ClassID: {A98E5222}"));
    });
    // A failed creation travels as the program's one error type.
    try {
        CoTS4App::Create();
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QCOMPARE(error.message(), QStringLiteral("Класс не зарегистрирован, ClassID: {A98E5222}"));
    }
    QCOMPARE(made, 1);
    // A factory that returns no server makes Create fail with a fixed message instead of returning
    // null.
    setSearchServerFactory([] { return std::unique_ptr<SearchServer>(); });
    QCOMPARE(searchErrorOf([] { CoTS4App::Create(); }), QStringLiteral("Сервер архива не создан."));

    auto archive = std::make_shared<ScriptedArchive>();
    {
        ScriptedServerFactory scripted(archive);
        const std::unique_ptr<SearchServer> server = CoTS4App::Create();
        // serversAlive follows each server's lifetime: 1 while the unique_ptr holds it, 0 once it
        // is destroyed inside the scope.
        QCOMPARE(archive->serversAlive, 1);
        QCOMPARE(server->Connect(), 1);
    }
    QCOMPARE(archive->serversAlive, 0);
    // The default is back: with no workspace, the archive is looked for
    // beside the test program, where there is none.
    QVERIFY(searchErrorOf([] { CoTS4App::Create(); }).contains(LocalArchive::defaultPath()));
    // serversCreated staying at 1 shows that the Create after the scope no longer used the
    // scripted factory.
    QCOMPARE(archive->serversCreated, 1);
}

void TestSearchServer::scriptedServerFailsOnDemand()
{
    auto archive = std::make_shared<ScriptedArchive>();
    ScriptedServerFactory scripted(archive);
    archive->add(QStringLiteral("А"), QStringLiteral("Узел"), 3);
    // failOn makes only the second GetKind fail with its message, so the first still returns 3.
    // failAtCall(6) fails the sixth call overall, which is CloseObject, with a generic message.
    // Failed calls still appear in calls.
    archive->failOn(QStringLiteral("GetKind"), 2, QStringLiteral("Сервер занят"));
    archive->failAtCall(6);
    const std::unique_ptr<SearchServer> server = CoTS4App::Create();
    server->Connect();
    server->OpenObject(1);
    QCOMPARE(server->GetKind(), 3);
    QCOMPARE(searchErrorOf([&] { server->GetKind(); }), QStringLiteral("Сервер занят"));
    QCOMPARE(server->GetName(), QStringLiteral("Узел"));
    QCOMPARE(searchErrorOf([&] { server->CloseObject(); }),
             QStringLiteral("Сбой сервера архива (проверка)."));
    QCOMPARE(archive->calls, (QStringList{"Connect", "OpenObject(1)", "GetKind", "GetKind",
                                          "GetName", "CloseObject"}));
    // Only the end of the creation error is checked.
    archive->failCreation(
        QStringLiteral("Нет сервера, ClassID: {A98E5222-FC61-11D1-A08E-0020AF67C868}"));
    QVERIFY(searchErrorOf([] {
                CoTS4App::Create();
            }).endsWith(QStringLiteral("ClassID: {A98E5222-FC61-11D1-A08E-0020AF67C868}")));
}

void TestSearchServer::scriptedServerPlacesAndFiles()
{
    auto archive = std::make_shared<ScriptedArchive>();
    ScriptedServerFactory scripted(archive);
    // add returns the new object's id. The unit's composition holds one entry: the part at
    // position "4" with quantity "2 шт".
    const int part = archive->add(QStringLiteral("Б/1"), QStringLiteral("Болт"), 6);
    const int unit = archive->add(QStringLiteral("А"), QStringLiteral("Узел"), 3,
                                  {{part, QStringLiteral("4"), QStringLiteral("2 шт")}});
    archive->selection = {unit};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Б_1_SP.Dat"));
    {
        const std::unique_ptr<SearchServer> server = CoTS4App::Create();
        // LoadSelection exposes archive->selection, so index 0 is the unit.
        server->LoadSelection();
        QCOMPARE(server->GetSelectedId(0), unit);
        server->OpenComposition(unit);
        server->FirstItem();
        // FirstItem moves to the single composition entry, whose item id is the part's.
        server->OpenObject(server->GetItemId());
        QCOMPARE(server->GetPosition() + u'|' + server->GetQuantity(), QStringLiteral("4|2 шт"));
        // mostOpenCompositions records the peak number of open compositions, here the one opened
        // on the unit.
        QCOMPARE(archive->mostOpenCompositions, 1);
        // "Б_1" finds the object designated "Б/1", the same underscore form the file name uses.
        server->SelectObject(server->FindObject(QStringLiteral("Б_1")));
        server->AddFile(file);
    }
    // Destroying the server closes the composition it left open.
    QCOMPARE(archive->openCompositions, 0);
    QCOMPARE(archive->files.size(), 1);
    QCOMPARE(archive->files[0].object, part);
    // The file was never written to dir, and the recorded entry for the part has existed set to
    // false.
    QVERIFY(!archive->files[0].existed);
}

QTEST_MAIN(TestSearchServer)
#include "tst_searchserver.moc"

/*
 * Tests renumbering and swapping part positions of an assembly across the catalog. A change
 * reaches the assembly's parts list, every place its node appears in the tree file, and the
 * picture annotations that call its positions out. A fixture builds a workspace of these files.
 * checkCatalog must report nothing before and after each change, and snapshot compares every
 * file's bytes to show that refused or failed operations change nothing. A randomized test keeps
 * its own model of each assembly's positions and compares it with the parts lists, and the last
 * test runs the command-line tool.
 */
#include "catalog/catalogcheck.h"
#include "catalog/filebatch.h"
#include "catalog/nodetext.h"
#include "catalog/renumber.h"
#include "catalogfixture.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Assembly "А" with its parts list, its node in the tree (twice: it is used
// in two places), and two pictures whose call-outs name its positions.
void writeAssembly(CatalogFixture &f)
{
    // Three children have numbers and one has an empty position; the last is position 10, so
    // swapping 1 and 10 touches the first and last lines.
    const QStringList children{
        QStringLiteral("1|А.01|Корпус|1|шт|"), QStringLiteral("2|А.02|Крышка|1|шт|"),
        QStringLiteral("|А РЭ|Руководство|1|экз|"), QStringLiteral("10|Болт М8|Болт|4|шт|")};
    // A appears twice under B, as B's positions 1 and 2, each followed by A's children one level
    // deeper.
    QStringList tree{QStringLiteral("Изделие"), QStringLiteral("\t|Б|Изделие Б|1|шт|"),
                     QStringLiteral("\t\t1|А|Узел|1|шт|")};
    for (const QString &child : children)
        tree.append(QStringLiteral("\t\t\t") + child);
    tree.append(QStringLiteral("\t\t2|А|Узел|1|шт|"));
    for (const QString &child : children)
        tree.append(QStringLiteral("\t\t\t") + child);
    f.tree(tree);
    f.partsList(QStringLiteral("Б"),
                {QStringLiteral("1|А|Узел|1|шт|"), QStringLiteral("2|А|Узел|1|шт|")});
    f.partsList(QStringLiteral("А"), children);
    f.picture(QStringLiteral("Б"), QStringLiteral("Общий вид"));
    f.annotation(QStringLiteral("Б_Общий вид"), {callout("1"), callout("2")});
    f.picture(QStringLiteral("А"), QStringLiteral("Общий вид"));
    f.picture(QStringLiteral("А"), QStringLiteral("Вид В"));
    // Besides plain call-outs, the general view has a line ending in position 2 and a line
    // pointing at the second picture. Only the first of these is renumbered, as the first test
    // shows.
    f.annotation(QStringLiteral("А_Общий вид"),
                 {callout("1"), QStringLiteral("&+5*007*30*40*2"), callout("10"),
                  QStringLiteral("!1*2*3*4*1*2@А_Вид В.Jpg")});
    f.annotation(QStringLiteral("А_Вид В"), {callout("2"), callout("1")});
}

// Every file of the workspace and its bytes.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    // Keys are full paths, so any file added under the root, such as a leftover new text, shows up
    // as a difference.
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(it.next(), readBytes(it.filePath()));
    return files;
}

QStringList fileLines(const QString &path)
{
    return readTextLines(path);
}

} // namespace

class TestRenumber : public QObject
{
    Q_OBJECT
private slots:
    void renumbersEveryPlace();
    void swapsTwoPositions();
    void stemInOtherLetterCase();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void failureAtAnyFileChangesNothing_data();
    void failureAtAnyFileChangesNothing();
    void generatedCataloguesStayConsistent();
    void toolRenumbersAndRefuses();
};

void TestRenumber::renumbersEveryPlace()
{
    CatalogFixture f;
    writeAssembly(f);
    QCOMPARE(checkCatalog(f.root()), QList<CheckFinding>());
    const QList<RenumberedFile> changed =
        renumberPosition(f.root(), QStringLiteral("А"), QStringLiteral("2"), QStringLiteral("3а"));
    // Four files change: the parts list once, the tree twice because A appears twice, and one
    // call-out on each of A's pictures. B's picture is left alone.
    QCOMPARE(changed.size(), 4);
    QCOMPARE(changed[0].path, f.partsListPath(QStringLiteral("А")));
    QCOMPARE(changed[0].changes, 1);
    QCOMPARE(changed[1].path, f.path(QStringLiteral("Tree.dat")));
    QCOMPARE(changed[1].changes, 2);
    QCOMPARE(changed[2].path, f.annotationPath(QStringLiteral("А_Вид В")));
    QCOMPARE(changed[2].changes, 1);
    QCOMPARE(changed[3].path, f.annotationPath(QStringLiteral("А_Общий вид")));
    QCOMPARE(changed[3].changes, 1);

    QCOMPARE(fileLines(f.partsListPath(QStringLiteral("А")))[1],
             QStringLiteral("3а|А.02|Крышка|1|шт|"));
    const QStringList tree = fileLines(f.path(QStringLiteral("Tree.dat")));
    QCOMPARE(tree[4], QStringLiteral("\t\t\t3а|А.02|Крышка|1|шт|"));
    QCOMPARE(tree[9], QStringLiteral("\t\t\t3а|А.02|Крышка|1|шт|"));
    // The parent's own line "2|А|..." is a position of "Б", not of "А".
    QCOMPARE(tree[7], QStringLiteral("\t\t2|А|Узел|1|шт|"));
    // The numbers stay as written; the view mark's label "2" is no call-out.
    QCOMPARE(fileLines(f.annotationPath(QStringLiteral("А_Общий вид"))),
             QStringList({callout("1"), QStringLiteral("&+5*007*30*40*3а"), callout("10"),
                          QStringLiteral("!1*2*3*4*1*2@А_Вид В.Jpg")}));
    QCOMPARE(fileLines(f.annotationPath(QStringLiteral("А_Вид В"))),
             QStringList({callout("3а"), callout("1")}));
    QCOMPARE(fileLines(f.annotationPath(QStringLiteral("Б_Общий вид"))),
             QStringList({callout("1"), callout("2")}));
    QCOMPARE(checkCatalog(f.root()), QList<CheckFinding>());
}

void TestRenumber::swapsTwoPositions()
{
    CatalogFixture f;
    writeAssembly(f);
    // A swap exchanges the two numbers in place, and the lines keep their order.
    swapPositions(f.root(), QStringLiteral("А"), QStringLiteral("1"), QStringLiteral("10"));
    QCOMPARE(
        fileLines(f.partsListPath(QStringLiteral("А"))),
        QStringList({QStringLiteral("10|А.01|Корпус|1|шт|"), QStringLiteral("2|А.02|Крышка|1|шт|"),
                     QStringLiteral("|А РЭ|Руководство|1|экз|"),
                     QStringLiteral("1|Болт М8|Болт|4|шт|")}));
    QCOMPARE(fileLines(f.annotationPath(QStringLiteral("А_Общий вид"))),
             QStringList({callout("10"), QStringLiteral("&+5*007*30*40*2"), callout("1"),
                          QStringLiteral("!1*2*3*4*1*2@А_Вид В.Jpg")}));
    QCOMPARE(checkCatalog(f.root()), QList<CheckFinding>());
}

void TestRenumber::stemInOtherLetterCase()
{
    CatalogFixture f;
    writeAssembly(f);
    // The parts list is found whatever the case; its pictures must be too.
    QCOMPARE(
        renumberPosition(f.root(), QStringLiteral("а"), QStringLiteral("2"), QStringLiteral("5"))
            .size(),
        4);
    QCOMPARE(checkCatalog(f.root()), QList<CheckFinding>());
}

void TestRenumber::refusalsChangeNothing_data()
{
    QTest::addColumn<bool>("swap");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    // Messages are matched as substrings, so several rows check only the part that identifies the
    // refusal. A taken target is reported with the parts-list line that already holds it.
    QTest::newRow("taken") << false << "1"
                           << "10"
                           << "Позиция \"10\" уже есть в сборке \"А\": строка 4 файла "
                              "\"А_SP.Dat\": 10|Болт М8|Болт|4|шт|";
    QTest::newRow("unknown") << false << "7"
                             << "8"
                             << "В сборке \"А\" нет позиции \"7\".";
    // Renumbering a position to itself is refused as already taken.
    QTest::newRow("same") << false << "1"
                          << "1"
                          << "Позиция \"1\" уже есть";
    QTest::newRow("empty") << false << "1"
                           << ""
                           << "Новая позиция не задана.";
    // A bar would split the field, and a line break or leading space would break the line.
    QTest::newRow("bar") << false << "1"
                         << "1|2"
                         << "знак \"|\"";
    QTest::newRow("line break") << false << "1"
                                << "1\n2"
                                << "Позиция \"1␊2\" не может стоять в строке";
    QTest::newRow("leading space") << false << "1"
                                   << " 3"
                                   << "не может стоять в строке";
    // A swap needs both positions to exist.
    QTest::newRow("swap unknown") << true << "1"
                                  << "7"
                                  << "В сборке \"А\" нет позиции \"7\".";
}

void TestRenumber::refusalsChangeNothing()
{
    QFETCH(bool, swap);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    CatalogFixture f;
    writeAssembly(f);
    const QMap<QString, QByteArray> before = snapshot(f.root());
    try {
        if (swap)
            swapPositions(f.root(), QStringLiteral("А"), from, to);
        else
            renumberPosition(f.root(), QStringLiteral("А"), from, to);
        QFAIL("not refused");
    } catch (const RenumberRefused &refusal) {
        QVERIFY2(refusal.message().contains(message), qPrintable(refusal.message()));
    }
    // The whole workspace must be byte for byte as it was before the call.
    QCOMPARE(snapshot(f.root()), before);
}

void TestRenumber::failureAtAnyFileChangesNothing_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<bool>("whileReplacing");
    // Each of the four files gets two rows: one failing while new texts are written and one
    // failing while the files are replaced.
    for (int file = 0; file < 4; ++file) {
        QTest::addRow("writing file %d", file) << file << false;
        QTest::addRow("replacing file %d", file) << file << true;
    }
}

// A failure while the new texts are written is real: a folder stands where
// the new text of the file would go, which stops root as well as anyone. A
// failure while the files are replaced comes from the hook, since nothing
// in a test's reach makes a rename within one folder fail for root.
void TestRenumber::failureAtAnyFileChangesNothing()
{
    QFETCH(int, file);
    QFETCH(bool, whileReplacing);
    QStringList order;
    {
        CatalogFixture dry;
        writeAssembly(dry);
        for (const RenumberedFile &changed : renumberPosition(
                 dry.root(), QStringLiteral("А"), QStringLiteral("2"), QStringLiteral("5")))
            order.append(changed.path.mid(dry.root().size()));
    }
    QCOMPARE(order.size(), 4);
    CatalogFixture f;
    writeAssembly(f);
    const QMap<QString, QByteArray> before = snapshot(f.root());
    const QString failing = f.path(order[file]);
    if (whileReplacing) {
        // The hook is shared state, so it is cleared on both ways out of the try block before any
        // check can return from the function.
        setReplaceFailureHook([&](const QString &path) {
            if (path == failing)
                throw IpcatError(QStringLiteral("сбой записи"));
        });
    } else {
        // A folder at this file's pending path makes writing its new text fail.
        QVERIFY(QDir().mkpath(pendingPath(failing)));
    }
    try {
        renumberPosition(f.root(), QStringLiteral("А"), QStringLiteral("2"), QStringLiteral("5"));
        setReplaceFailureHook({});
        QFAIL("no failure");
    } catch (const IpcatError &error) {
        setReplaceFailureHook({});
        // The error must come through either way, carrying the hook's text or naming the pending
        // path.
        QVERIFY2(error.message().contains(whileReplacing ? QStringLiteral("сбой записи")
                                                         : pendingPath(failing)),
                 qPrintable(error.message()));
    }
    // Every file as it was, and no new text left beside any of them.
    QCOMPARE(snapshot(f.root()), before);
}

void TestRenumber::generatedCataloguesStayConsistent()
{
    QRandomGenerator random(20261212);
    for (int round = 0; round < 200; ++round) {
        CatalogFixture f;
        // Assemblies "С0".."Сn" under one product; each position called out
        // once or twice on one of the assembly's pictures.
        const int assemblies = random.bounded(1, 4);
        QMap<QString, QStringList> positions;
        QStringList tree{QStringLiteral("Изделие")};
        QStringList top;
        for (int a = 0; a < assemblies; ++a) {
            const QString stem = QStringLiteral("С%1").arg(a);
            // For a = 0 this gives "1|С0|Узел 1|1|шт|".
            top.append(QStringLiteral("%1|%2|Узел %1|1|шт|").arg(QString::number(a + 1), stem));
            tree.append(QStringLiteral("\t") + top.last());
            QStringList lines;
            QStringList &own = positions[stem];
            const int rows = random.bounded(1, 7);
            // Positions are distinct numbers from 1 to 11, drawn until the assembly has 1 to 6;
            // repeats are drawn again, and own keeps them in line order.
            while (own.size() < rows) {
                const QString position = QString::number(random.bounded(1, 12));
                if (own.contains(position))
                    continue;
                own.append(position);
                lines.append(QStringLiteral("%1|%2.%1|Деталь %2.%1|1|шт|").arg(position, stem));
                tree.append(QStringLiteral("\t\t") + lines.last());
            }
            f.partsList(stem, lines);
            f.picture(stem, QStringLiteral("Общий вид"));
            f.picture(stem, QStringLiteral("А"));
            // The general view starts with a line pointing at the section picture. Each position
            // is then called out on one of the two pictures, and in one case of three gets a
            // further call-out on the section.
            QStringList general{QStringLiteral("$1*2*3*4*1*А@%1_А.Jpg").arg(stem)}, section;
            for (const QString &position : own) {
                (random.bounded(2) ? general : section).append(callout(position));
                if (random.bounded(3) == 0)
                    section.append(callout(position));
            }
            f.annotation(stem + QStringLiteral("_Общий вид"), general);
            f.annotation(stem + QStringLiteral("_А"), section);
        }
        f.tree(tree);
        QCOMPARE(checkCatalog(f.root()), QList<CheckFinding>());

        // Targets go up to 13, past the 11 in use, so both free and taken targets come up.
        const int steps = random.bounded(1, 6);
        for (int step = 0; step < steps; ++step) {
            const QString stem = QStringLiteral("С%1").arg(random.bounded(assemblies));
            QStringList &own = positions[stem];
            const QString from = own[random.bounded(int(own.size()))];
            const QString to = QString::number(random.bounded(1, 14));
            const QMap<QString, QByteArray> before = snapshot(f.root());
            // A taken target is swapped in one case of four; otherwise renumbering to it must be
            // refused and leave every file as it was. A target equal to the source counts as
            // taken. A free target is renumbered, and the model is updated to match each change.
            if (random.bounded(4) == 0 && own.contains(to) && to != from) {
                swapPositions(f.root(), stem, from, to);
                own.swapItemsAt(own.indexOf(from), own.indexOf(to));
            } else if (own.contains(to)) {
                QVERIFY_THROWS_EXCEPTION(RenumberRefused,
                                         renumberPosition(f.root(), stem, from, to));
                QCOMPARE(snapshot(f.root()), before);
            } else {
                renumberPosition(f.root(), stem, from, to);
                own[own.indexOf(from)] = to;
            }
        }
        QCOMPARE(checkCatalog(f.root()), QList<CheckFinding>());
        // Each parts list's first fields, in line order, must equal the model, so both operations
        // must keep lines where they were.
        for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
            QStringList stored;
            for (const QString &line : fileLines(f.partsListPath(it.key())))
                stored.append(NodeField(line, 1));
            QCOMPARE(stored, it.value());
        }
    }
}

void TestRenumber::toolRenumbersAndRefuses()
{
    CatalogFixture f;
    writeAssembly(f);
    // Runs the tool's renumber command and returns its exit code, with stdout and stderr decoded
    // as UTF-8.
    const auto run = [&](const QStringList &args, QString *out, QString *err) {
        QProcess process;
        process.start(QStringLiteral(IPCAT_CATALOG_TOOL), QStringList{"renumber"} + args);
        // qFatal stops the whole test binary if the tool does not finish within 60 seconds.
        if (!process.waitForFinished(60000))
            qFatal("the tool did not finish");
        *out = QString::fromUtf8(process.readAllStandardOutput());
        *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    };
    QString out, err;
    QCOMPARE(run({f.root(), "А", "10", "11"}, &out, &err), 0);
    // Position 10 appears in the parts list, twice in the tree and once on the general view. The
    // tool therefore lists three files, each as a path relative to the root followed by a tab and
    // its count.
    QCOMPARE(out, QStringLiteral("SP/А_SP.Dat\t1\nTree.dat\t2\nDATA/А_Общий вид.Dat\t1\n"));
    // After the swap, the first line, which held position 1, carries 11.
    QCOMPARE(run({"--swap", f.root(), "А", "11", "1"}, &out, &err), 0);
    QCOMPARE(fileLines(f.partsListPath(QStringLiteral("А")))[0],
             QStringLiteral("11|А.01|Корпус|1|шт|"));
    const QMap<QString, QByteArray> before = snapshot(f.root());
    QCOMPARE(run({f.root(), "А", "1", "2"}, &out, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("строка 2 файла \"А_SP.Dat\"")), qPrintable(err));
    QCOMPARE(run({f.root(), "А", "1"}, &out, &err), 2);
    QCOMPARE(snapshot(f.root()), before);
}

QTEST_GUILESS_MAIN(TestRenumber)
#include "tst_renumber.moc"

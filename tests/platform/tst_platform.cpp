/*
 * Checks the platform helpers that sit between the catalogue code and Qt. File lookups, listings
 * and copies run in a temporary folder. Widgets are filled from catalogue data and read back, and
 * line edits get input filters. Workspace paths are derived from a program path. Message boxes are
 * answered in advance with answerMessageBox(), and their texts are collected by seenMessages(), so
 * the error guard runs without a user. The workspace paths are global state that workspacePaths()
 * clears after each row.
 */
#include "catalog/error.h"
#include "modal.h"
#include "platform/filelistbox.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/textentry.h"
#include "platform/treewidget.h"
#include "platform/workspace.h"
#include "programfixture.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void findFileIgnoresCase();
    void listFilesMatchesMaskAndSorts();
    void copyNeverOverwrites();
    void fileListBox();
    void guardShowsErrorAndGoesOn();
    void treeWidgetRoundTrip();
    void failedLoadKeepsWidget();
    void entryRefusesForeignCharacters();
    void entryRefusesWhatBreaksALine_data();
    void entryRefusesWhatBreaksALine();
    void workspacePaths_data();
    void workspacePaths();
};

// Names are compared without case, Cyrillic included, and the result is the name as it is on disk.
// A missing file or folder gives an empty string.
void TestPlatform::findFileIgnoresCase()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    writeBytes(folder + QStringLiteral("Насос_Общий вид.Jpg"), "x");
    QCOMPARE(findFileNoCase(folder, QStringLiteral("НАСОС_ОБЩИЙ ВИД.JPG")),
             QStringLiteral("Насос_Общий вид.Jpg"));
    QCOMPARE(findFileNoCase(folder, QStringLiteral("насос_общий вид.jpg")),
             QStringLiteral("Насос_Общий вид.Jpg"));
    QCOMPARE(findFileNoCase(folder, QStringLiteral("Насос_Вид А.Jpg")), QString());
    QCOMPARE(findFileNoCase(folder + "нет/", QStringLiteral("x")), QString());
}

void TestPlatform::listFilesMatchesMaskAndSorts()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // Only names ending in ".dat" in any case match. "e.Datx" and the folder "sub.Dat" are left
    // out. The expected order ignores case and puts the Cyrillic name after the Latin ones.
    for (const char *name : {"b_SP.Dat", "A_SP.DAT", "c.dat", "d.txt", "Я_SP.Dat", "e.Datx"})
        writeBytes(folder + QString::fromUtf8(name), "");
    QDir().mkdir(folder + "sub.Dat");
    QCOMPARE(listFiles(folder, "*.Dat"),
             QStringList({"A_SP.DAT", "b_SP.Dat", "c.dat", QStringLiteral("Я_SP.Dat")}));
    QVERIFY(matchesMask(QStringLiteral("ВИД.JPG"), "*.Jpg"));
    QVERIFY(!matchesMask("a.jpeg", "*.Jpg"));
}

void TestPlatform::copyNeverOverwrites()
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a"), b = dir.filePath("b");
    writeBytes(a, "new");
    writeBytes(b, "old");
    // An existing target keeps its bytes and gives TargetExists; a missing source gives Failed.
    QCOMPARE(copyFileNoOverwrite(a, b), CopyResult::TargetExists);
    QCOMPARE(readBytes(b), QByteArray("old"));
    QCOMPARE(copyFileNoOverwrite(a, dir.filePath("c")), CopyResult::Copied);
    QCOMPARE(readBytes(dir.filePath("c")), QByteArray("new"));
    QCOMPARE(copyFileNoOverwrite(dir.filePath("none"), dir.filePath("d")), CopyResult::Failed);
    // makeFolder() creates all the missing levels, and fails where a file stands in the path.
    QVERIFY(makeFolder(dir.filePath("x/y/z")));
    writeBytes(dir.filePath("file"), "");
    QVERIFY(!makeFolder(dir.filePath("file/sub")));
}

void TestPlatform::fileListBox()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    writeBytes(folder + "b_SP.Dat", "");
    writeBytes(folder + "a_SP.DAT", "");
    FileListBox box;
    box.setMask("*.Dat");
    box.setDirectory(folder);
    QCOMPARE(box.count(), 2);
    // Nothing is selected until an index is set, so the name is empty.
    QCOMPARE(box.itemIndex(), -1);
    QCOMPARE(box.fileName(), QString());
    // Sorted without case, "a_SP.DAT" comes first, so index 1 is "b_SP.Dat".
    box.setItemIndex(1);
    QCOMPARE(box.fileName(), QStringLiteral("b_SP.Dat"));
    QCOMPARE(box.filePath(), folder + "b_SP.Dat");

    writeBytes(folder + "0_SP.Dat", "");
    QCOMPARE(box.count(), 2); // not read until asked
    box.update();
    // update() reads the folder again. The new "0_SP.Dat" sorts first, yet the selection still
    // names "b_SP.Dat", so it follows the name and not the index.
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.fileName(), QStringLiteral("b_SP.Dat"));

    // A missing folder throws and leaves the previous folder and its list in place.
    QVERIFY_THROWS_EXCEPTION(IpcatError, box.setDirectory(folder + "missing/"));
    QCOMPARE(box.directory(), folder);
    QCOMPARE(box.count(), 3);
}

void TestPlatform::guardShowsErrorAndGoesOn()
{
    // Clears earlier texts and queues one Ok for the box that guarded() shows.
    seenMessages().clear();
    answerMessageBox(QMessageBox::Ok);
    const bool ok =
        guarded(nullptr, [] { throw IpcatError(QStringLiteral("Файл \"x\" не найден")); });
    QVERIFY(!ok);
    QCOMPARE(seenMessages(), QStringList{QStringLiteral("Файл \"x\" не найден")});
    QVERIFY(guarded(nullptr, [] {}));
}

void TestPlatform::treeWidgetRoundTrip()
{
    // Two roots, R and S. R holds A, which holds C, and then B.
    const CatalogTree tree{{"R", {{"A", {{"C", {}}}}, {"B", {}}}}, {"S", {}}};
    QTreeWidget widget;
    setUpCatalogTreeWidget(&widget);
    fillTreeWidget(&widget, tree);
    QCOMPARE(widget.topLevelItemCount(), 2);
    QCOMPARE(widget.topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("C"));
    // Filled items start collapsed, with nothing selected.
    QVERIFY(!widget.topLevelItem(0)->isExpanded());
    QCOMPARE(widget.selectedItems().size(), 0);
    const CatalogTree back = treeFromWidget(&widget);
    QCOMPARE(back.size(), size_t(2));
    QCOMPARE(back[0].children[0].children[0].text, QStringLiteral("C"));
    QCOMPARE(back[0].children[1].text, QStringLiteral("B"));
}

void TestPlatform::failedLoadKeepsWidget()
{
    QTemporaryDir dir;
    // A root line, then a line three levels deeper; the loader rejects this file.
    writeBytes(dir.filePath("bad.dat"), "R\r\n\t\t\tX\r\n");
    QTreeWidget widget;
    fillTreeWidget(&widget, {{"keep", {{"me", {}}}}});
    QVERIFY_THROWS_EXCEPTION(IpcatError, loadTreeWidget(&widget, dir.filePath("bad.dat")));
    QVERIFY_THROWS_EXCEPTION(IpcatError, loadTreeWidget(&widget, dir.filePath("none.dat")));
    // Neither the bad file nor the missing one changes the widget's earlier content.
    QCOMPARE(widget.topLevelItemCount(), 1);
    QCOMPARE(widget.topLevelItem(0)->child(0)->text(0), QStringLiteral("me"));
}

void TestPlatform::entryRefusesForeignCharacters()
{
    QLineEdit edit;
    restrictToCp1251(&edit);
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_A);
    // A key press that carries text but no key code, as an input method sends. Its character is
    // outside the code page, so it is dropped, while Latin and Cyrillic letters pass.
    QKeyEvent foreign(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("日"));
    QApplication::sendEvent(&edit, &foreign);
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ж"));
    QApplication::sendEvent(&edit, &cyrillic);
    QCOMPARE(edit.text(), QStringLiteral("aж"));
}

void TestPlatform::entryRefusesWhatBreaksALine_data()
{
    QTest::addColumn<QString>("text");
    // `line` is the expected outcome for EntryText::Line and `node` for EntryText::Node. They
    // differ only on a leading space, which only Node refuses.
    QTest::addColumn<bool>("line");
    QTest::addColumn<bool>("node");
    const QString nul(QChar(0));
    QTest::newRow("plain") << "Болт М6 %1" << true << true;
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("leading space") << " Болт" << true << false;
    QTest::newRow("trailing space") << "Болт " << true << true;
    QTest::newRow("LF") << "Болт\nМ6" << false << false;
    QTest::newRow("CR LF") << "Болт\r\n" << false << false;
    QTest::newRow("TAB") << "\tБолт" << false << false;
    QTest::newRow("NUL") << "Болт" + nul << false << false;
    QTest::newRow("DEL") << "Болт\x7f" << false << false;
    QTest::newRow("outside the code page") << "Болт 日" << false << false;
}

void TestPlatform::entryRefusesWhatBreaksALine()
{
    QFETCH(QString, text);
    QFETCH(bool, line);
    QFETCH(bool, node);
    for (const auto &[kind, valid] : {std::pair{EntryText::Line, line}, {EntryText::Node, node}}) {
        QLineEdit edit;
        restrictToCp1251(&edit, kind);
        edit.insert(text); // as a paste does
        // A refused insert leaves the edit empty: the text is taken whole or not at all.
        QCOMPARE(edit.text(), valid ? text : QString());
    }
}

void TestPlatform::workspacePaths_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("sp");
    // The base is the program's folder with its trailing separator, and SP lies under it with the
    // same separator. A bare program name gives an empty base and a relative "SP/".
    QTest::newRow("linux") << "/opt/ipcat/ipcat"
                           << "/opt/ipcat/"
                           << "/opt/ipcat/SP/";
    QTest::newRow("root") << "/ipcat"
                          << "/"
                          << "/SP/";
    QTest::newRow("windows drive root") << "C:\\ipcat.exe"
                                        << "C:\\"
                                        << "C:\\SP\\";
    QTest::newRow("no folder") << "ipcat"
                               << ""
                               << "SP/";
}

void TestPlatform::workspacePaths()
{
    QFETCH(QString, exe);
    QFETCH(QString, base);
    QFETCH(QString, sp);
    setWorkspacePaths(exe);
    QCOMPARE(BaseDir, base);
    QCOMPARE(SpDir, sp);
    // The separator is taken from SP's last character: "C:\\SP\\" gives "C:\\DATA\\".
    QCOMPARE(DataDir, base + "DATA" + sp.right(1));
    // Clears the globals, so the next row starts from empty paths.
    resetWorkspaceState();
    QCOMPARE(BaseDir, QString());
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"

/*
 * Tests the editor document's undo history. Each edit is an entry on the document's undo stack:
 * placing a mark, removing a line, drawing a circle, placing its leader, or loading lines. The
 * tests undo and redo these edits and check the lines, the pending leader, and the pixel patches
 * sent back through pictureSwapped. The modified flag is checked against what was last saved, and
 * setLines with false is shown to restart the history. A random run of 400 commands checks that
 * undoing all of it gives back the starting file bytes, and redoing all of it gives back the
 * ending bytes. Other tests cover pictureChange, swapPatch and the lookup of annotation files by
 * name.
 */
#include "catalog/textfile.h"
#include "editor/editordocument.h"
#include "editor/names.h"
#include "platform/drawingsurface.h"
#include "programfixture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The bytes the annotation file would hold for these lines.
QByteArray fileBytes(const QStringList &lines)
{
    // The random undo test compares these bytes, so restored lines are judged by the file they
    // would write.
    return encodeLines(lines, QStringLiteral("test.Dat"));
}

// A patch of one pixel, so a test sees which one comes back.
PicturePatch onePixel(int x)
{
    // The piece sits at column x, so a patch's bounds tell which command it came from: onePixel(2)
    // gives QRect(2, 0, 1, 1).
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::black);
    PicturePatch patch;
    patch.pieces.append({QRect(x, 0, 1, 1), pixel});
    return patch;
}

QString randomLine(QRandomGenerator &random)
{
    // The alphabet mixes the marker and separator characters of annotation lines with digits,
    // Cyrillic letters, a space and file-name characters.
    static const QString letters = QStringLiteral("&!$#%*@0123456789АБВгдеЖ Вид_.jpg");
    QString line;
    // The length runs from 0 to 23, because the upper bound is exclusive, so empty lines also have
    // to survive undo and redo.
    const int length = random.bounded(0, 24);
    for (int i = 0; i < length; ++i)
        line += letters.at(random.bounded(letters.size()));
    return line;
}

} // namespace

class TestEditorDocument : public QObject
{
    Q_OBJECT
private slots:
    void opening();
    void commandsAndTheirUndo();
    void circleAndLeader();
    void modifiedOnlyAwayFromSaved();
    void linesFromOutsideReplaceHistory();
    void undoAllGivesBackTheBytes_data();
    void undoAllGivesBackTheBytes();
    void pictureChangeKeepsOnlyWhatChanged();
    void annotationFileFoundWhateverTheCase();
};

void TestEditorDocument::opening()
{
    EditorDocument document;
    document.placeMark(QStringLiteral("Позиция"), QStringLiteral("&1*1*2*2*1"), {});
    document.drawCircle({QStringLiteral("5*5*3"), QPoint(7, 8)}, {});
    document.arm(PlacementTool::Section);
    // Opening resets the lines, the undo history, the modified flag and the armed tool, even
    // though a mark was placed before it. The stem drops the directory and the extension but keeps
    // the space.
    document.open(QStringLiteral("/w/Pic/Насос/Насос_Вид А.Jpg"));
    QCOMPARE(document.picturePath(), QStringLiteral("/w/Pic/Насос/Насос_Вид А.Jpg"));
    QCOMPARE(document.stem(), QStringLiteral("Насос_Вид А"));
    QVERIFY(document.lines().isEmpty());
    QVERIFY(!document.isModified());
    QVERIFY(!document.undoStack()->canUndo());
    QCOMPARE(int(document.armedTool()), int(PlacementTool::None));
    // A circle drawn on the last picture still waits for its leader.
    QCOMPARE(document.pendingLeader()->circleText, QStringLiteral("5*5*3"));
}

void TestEditorDocument::commandsAndTheirUndo()
{
    EditorDocument document;
    document.open(QStringLiteral("/w/a.Jpg"));
    // Each emission carries the patch pointer and a bool; below, the bool is true after an undo
    // and false after a redo.
    QSignalSpy pixels(&document, &EditorDocument::pictureSwapped);
    document.placeMark(QStringLiteral("Позиция"), QStringLiteral("&1*1*2*2*1"), onePixel(0));
    document.placeMark(QStringLiteral("Плоскость"), QStringLiteral("!1*1*9*9*1*А@b.Jpg"),
                       onePixel(1));
    // The window has drawn a command's pixels before giving it.
    QCOMPARE(pixels.size(), 0);
    document.removeLine(0, onePixel(2));
    QCOMPARE(document.lines(), QStringList{"!1*1*9*9*1*А@b.Jpg"});
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Удалить"));
    // Undoing the removal emits the patch it was given, onePixel(2), once, with true.
    document.undoStack()->undo();
    QCOMPARE(document.lines(), (QStringList{"&1*1*2*2*1", "!1*1*9*9*1*А@b.Jpg"}));
    QCOMPARE(pixels.size(), 1);
    QCOMPARE(pixels.last().at(0).value<PicturePatch *>()->bounds(), QRect(2, 0, 1, 1));
    QCOMPARE(pixels.last().at(1).toBool(), true);
    document.undoStack()->undo();
    QCOMPARE(document.lines(), QStringList{"&1*1*2*2*1"});
    // After two undos only the first mark is left, and its entry is named by placeMark's first
    // argument.
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Позиция"));
    // Redo re-applies the second mark and emits its patch, onePixel(1), with false.
    document.undoStack()->redo();
    QCOMPARE(pixels.last().at(0).value<PicturePatch *>()->bounds(), QRect(1, 0, 1, 1));
    QCOMPARE(pixels.last().at(1).toBool(), false);
    // A row that is not there is no command.
    document.removeLine(5, {});
    // The two marks and the removal make three entries; removeLine(5) on a two-line list pushes
    // nothing.
    QCOMPARE(document.undoStack()->count(), 3);

    // The load replaces the undone removal above the current entry, and it leaves the document
    // unmodified. Undoing it returns to both marks, which are not what was saved.
    document.loadLines({QStringLiteral("x"), QStringLiteral("y")}, {});
    QCOMPARE(document.lines(), (QStringList{"x", "y"}));
    QVERIFY(!document.isModified());
    document.undoStack()->undo();
    QCOMPARE(document.lines(), (QStringList{"&1*1*2*2*1", "!1*1*9*9*1*А@b.Jpg"}));
    QVERIFY(document.isModified());
}

void TestEditorDocument::circleAndLeader()
{
    EditorDocument document;
    document.open(QStringLiteral("/w/a.Jpg"));
    const PendingLeader leader{QStringLiteral("10*10*5"), QPoint(15, 10)};
    document.drawCircle(leader, {});
    // The circle is an entry of its own, and its leader stays pending until placeLeader.
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Круг"));
    document.placeLeader(QStringLiteral("%10*10*5*15*10*30*30*В@b.Jpg"), {});
    QVERIFY(!document.pendingLeader());
    // Taking the leader back leaves the circle waiting for it again.
    document.undoStack()->undo();
    QVERIFY(document.lines().isEmpty());
    QVERIFY(document.pendingLeader());
    QCOMPARE(*document.pendingLeader(), leader);
    // Undoing the circle as well leaves no lines and nothing pending.
    document.undoStack()->undo();
    QVERIFY(!document.pendingLeader());
    // Two redos bring back the circle and then the leader, ending where placeLeader left off.
    document.undoStack()->redo();
    document.undoStack()->redo();
    QCOMPARE(document.lines(), QStringList{"%10*10*5*15*10*30*30*В@b.Jpg"});
    QVERIFY(!document.pendingLeader());
}

void TestEditorDocument::modifiedOnlyAwayFromSaved()
{
    EditorDocument document;
    document.open(QStringLiteral("/w/a.Jpg"));
    // With true the given lines count as saved, so the document starts unmodified.
    document.setLines({QStringLiteral("&1*1*1*1*1")}, true);
    QVERIFY(!document.isModified());
    document.placeMark(QStringLiteral("Позиция"), QStringLiteral("&2*2*2*2*2"), {});
    QVERIFY(document.isModified());
    // markSaved makes the current entry the clean one: one undo away is modified, and redoing back
    // to it is not.
    document.markSaved();
    QVERIFY(document.undoStack()->isClean());
    QVERIFY(!document.isModified());
    document.undoStack()->undo();
    QVERIFY(document.isModified());
    document.undoStack()->redo();
    QVERIFY(!document.isModified());
    // A mark placed and deleted again leaves what was saved.
    document.placeMark(QStringLiteral("Позиция"), QStringLiteral("&3*3*3*3*3"), {});
    // The new mark is row 2, after the saved line and the second mark. Although two more commands
    // were pushed, the lines again equal those saved, and the document reports itself unmodified.
    document.removeLine(2, {});
    QVERIFY(!document.isModified());
}

void TestEditorDocument::linesFromOutsideReplaceHistory()
{
    EditorDocument document;
    document.open(QStringLiteral("/w/a.Jpg"));
    document.placeMark(QStringLiteral("Позиция"), QStringLiteral("&2*2*2*2*2"), {});
    // With false the lines replace the history, which is emptied, and the document is modified
    // because these lines were never saved.
    document.setLines({QStringLiteral("a"), QStringLiteral("b")}, false);
    QVERIFY(!document.undoStack()->canUndo());
    QVERIFY(document.isModified());
    document.removeLine(1, {});
    // The history restarts from "a" and "b", so undoing the removal cannot reach back to the
    // earlier mark.
    document.undoStack()->undo();
    QCOMPARE(document.lines(), (QStringList{"a", "b"}));
}

void TestEditorDocument::undoAllGivesBackTheBytes_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds repeat exactly, while the "fresh" row draws a new seed on each run.
    for (quint32 seed : {1u, 2u, 3u, 20261212u})
        QTest::newRow(QByteArray::number(seed).constData()) << seed;
    QTest::newRow("fresh") << QRandomGenerator::global()->generate();
}

void TestEditorDocument::undoAllGivesBackTheBytes()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // The seed goes into every failure message, so a failing fresh seed can be rerun.
    const QByteArray context = "seed " + QByteArray::number(seed);
    EditorDocument document;
    document.open(QStringLiteral("/w/a.Jpg"));
    QStringList start;
    for (int i = random.bounded(0, 10); i > 0; --i)
        start.append(randomLine(random));
    // The start holds 0 to 9 random lines and is taken as saved.
    document.setLines(start, true);
    int commands = 0;
    // Only edits count towards the 400; undos and redos do not. When a choice below 12 finds
    // nothing to undo or redo, it falls through to placing a mark, for example choice 5 on an
    // empty stack.
    while (commands < 400) {
        const int choice = random.bounded(100);
        QUndoStack *history = document.undoStack();
        if (choice < 8 && history->canUndo()) {
            history->undo();
            continue;
        }
        if (choice < 12 && history->canRedo()) {
            history->redo();
            continue;
        }
        if (choice < 45)
            document.placeMark(QStringLiteral("Позиция"), randomLine(random), {});
        else if (choice < 70 && !document.lines().isEmpty())
            document.removeLine(random.bounded(int(document.lines().size())), {});
        else if (choice < 80)
            document.drawCircle({randomLine(random), QPoint(random.bounded(99), 1)}, {});
        else if (choice < 92 && document.pendingLeader())
            document.placeLeader(randomLine(random), {});
        else if (choice >= 92) {
            QStringList lines;
            for (int i = random.bounded(0, 6); i > 0; --i)
                lines.append(randomLine(random));
            document.loadLines(lines, {});
        } else
            continue;
        ++commands;
    }
    // The end state is kept before unwinding, so that redoing everything can be checked against
    // it.
    const QByteArray end = fileBytes(document.lines());
    const std::optional<PendingLeader> endLeader = document.pendingLeader();
    while (document.undoStack()->canUndo())
        document.undoStack()->undo();
    QVERIFY2(fileBytes(document.lines()) == fileBytes(start), context.constData());
    QVERIFY2(!document.pendingLeader(), context.constData());
    while (document.undoStack()->canRedo())
        document.undoStack()->redo();
    QVERIFY2(fileBytes(document.lines()) == end, context.constData());
    QVERIFY2(document.pendingLeader() == endLeader, context.constData());
}

void TestEditorDocument::pictureChangeKeepsOnlyWhatChanged()
{
    QImage before(400, 300, QImage::Format_RGB32);
    before.fill(Qt::white);
    QImage after = before;
    after.setPixel(30, 200, qRgb(0, 0, 255));
    after.setPixel(120, 40, qRgb(0, 255, 0));
    after.setPixel(399, 299, qRgb(255, 0, 0));
    // The copy keeps the drawn pixels, because swapPatch below writes into after itself.
    const QImage drawn = after.copy();
    PicturePatch patch = pictureChange(before, after);
    // Only the tiles around the three pixels are kept, the last one cut at the edge.
    QCOMPARE(patch.pieces.size(), 3);
    // The tiles are 64 pixels square and kept in row order. (120, 40) lies in the tile at (64, 0),
    // and (30, 200) in the one at (0, 192). (399, 299) lies in the tile at (384, 256), which the
    // 400 by 300 picture cuts to 16 by 44.
    QCOMPARE(patch.pieces.at(0).rect, QRect(64, 0, 64, 64));
    QCOMPARE(patch.pieces.at(1).rect, QRect(0, 192, 64, 64));
    QCOMPARE(patch.pieces.at(2).rect, QRect(384, 256, 16, 44));
    // The piece holds the old pixels: (30, 8) in the tile at (0, 192) is picture pixel (30, 200),
    // still white.
    QCOMPARE(patch.pieces.at(1).pixels.pixel(30, 8), qRgb(255, 255, 255));
    // Nothing changed, or a picture of another size: nothing to keep.
    QVERIFY(pictureChange(before, before.copy()).isEmpty());
    QVERIFY(pictureChange(before, after.copy(0, 0, 10, 10)).isEmpty());

    // Undone and done again, the pixels are exactly as they were, each time.
    DrawingSurface canvas;
    // The canvas draws into after, so swapping with true puts back before and swapping with false
    // puts back drawn. Two rounds show that the patch can be swapped again after each swap.
    canvas.setImage(&after);
    for (int round = 0; round < 2; ++round) {
        swapPatch(patch, true, canvas);
        QVERIFY(after == before);
        swapPatch(patch, false, canvas);
        QVERIFY(after == drawn);
    }
}

void TestEditorDocument::annotationFileFoundWhateverTheCase()
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/";
    // The lookup matches the picture's name with .Dat in place of its extension, ignoring the case
    // of all letters, and gives an empty string when nothing matches.
    writeBytes(data + QStringLiteral("Насос_Вид А.Dat"), "");
    writeBytes(data + QStringLiteral("насос_б.DAT"), "");
    QCOMPARE(findAnnotationFile(data, QStringLiteral("Насос_Вид А.Jpg")),
             data + QStringLiteral("Насос_Вид А.Dat"));
    QCOMPARE(findAnnotationFile(data, QStringLiteral("НАСОС_Б.jpg")),
             data + QStringLiteral("насос_б.DAT"));
    QCOMPARE(findAnnotationFile(data, QStringLiteral("Насос_В.Jpg")), QString());
    // Backslash and slash both separate directories.
    QCOMPARE(fileNamePart(QStringLiteral("C:\\Pic\\Насос\\Насос_А.Jpg")),
             QStringLiteral("Насос_А.Jpg"));
    QCOMPARE(fileNamePart(QStringLiteral("/w/Pic/Насос/Насос_А.Jpg")),
             QStringLiteral("Насос_А.Jpg"));
}

QTEST_MAIN(TestEditorDocument)
#include "tst_editordocument.moc"

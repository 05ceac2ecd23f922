/*
 * Qt Test cases for attaching pictures. They cover the stems taken from specification file names
 * and the refusal of picture folder and picture names that leave the folder. They also cover the
 * layout of the TForm8 dialog, the attach flow behind Form1's Button2, and conversion of non-JPEG
 * pictures to JPEG by copyPicture. Node pictures from the tree and deleting a specification file
 * are covered last. The tests queue answers for modal dialogs before the action that opens them,
 * and read the texts collected in seenMessages; init and cleanup reset both between tests.
 */
#include "app/Unit1.h"
#include "app/Unit8.h"
#include "app/pictures.h"
#include "catalog/error.h"
#include "keyboard.h"
#include "modal.h"
#include "platform/filelistbox.h"
#include "platform/picturebox.h"
#include "platform/pictureview.h"
#include "platform/workspace.h"
#include "programfixture.h"

#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Replaces a box's text as a user would: focus, select all, type.
void retype(QWidget *box, const QString &text)
{
    // Ctrl+A then Backspace empties the box, so the typed text replaces the previous choice
    // instead of extending it.
    typeInto(box, QString());
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_Backspace);
    typeText(text);
}

// Answers TForm8: chooses the kind and types the text, then "ОК".
void answerForm8(bool section, const QString &text)
{
    // The dialog must arrive with the view kind chosen, as FormShow resets it. With no section and
    // empty text, the view box is left at its current entry, which on first show is "Общий вид".
    answerNextModal([section, text](QWidget *widget) {
        QCOMPARE(widget, Form8);
        QVERIFY(Form8->RadioButton1->isChecked());
        if (section) {
            Form8->RadioButton2->click();
            retype(Form8->ComboBox2, text);
        } else if (!text.isEmpty()) {
            retype(Form8->ComboBox1, text);
        }
        Form8->Button1->click();
    });
}

// A 16 x 12 GIF, red on its left half and blue on its right (Qt writes no GIF).
const char gifBytes[] =
    "\x47\x49\x46\x38\x39\x61\x10\x00\x0c\x00\x81\x00\x00\xff\x00\x00\x00\x00\xff\x00\x00\x00"
    "\xff\xff\xff\x2c\x00\x00\x00\x00\x10\x00\x0c\x00\x00\x02\x6d\x04\x08\x10\x20\xc0\x84\x09"
    "\x13\x26\x04\x08\x10\x20\xc0\x84\x09\x13\x26\x04\x08\x10\x20\xc0\x84\x09\x13\x26\x04\x08"
    "\x10\x20\xc0\x84\x09\x13\x26\x04\x08\x10\x20\xc0\x84\x09\x13\x26\x04\x08\x10\x20\xc0\x84"
    "\x09\x13\x26\x04\x08\x10\x20\xc0\x84\x09\x13\x26\x04\x08\x10\x20\xc0\x84\x09\x13\x26\x04"
    "\x08\x10\x20\xc0\x84\x09\x13\x26\x04\x08\x10\x20\xc0\x84\x09\x13\x26\x04\x08\x10\x20\xc0"
    "\x84\x09\x13\x26\x04\x08\x10\x20\xc0\x84\x09\x13\x26\x05\x00\x3b";

// Left half red, right half blue; a transparent stripe at the top when asked.
QImage twoColours(bool transparentTop)
{
    // A 40 x 30 picture split at x = 20; the transparent stripe covers rows 0 to 9.
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixelColor(x, y, Qt::blue);
    if (transparentTop)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixelColor(x, y, Qt::transparent);
    // Without transparency the image is made opaque, so the written file carries no alpha channel.
    return transparentTop ? image : image.convertToFormat(QImage::Format_RGB32);
}

QByteArray contentFormat(const QString &path)
{
    // The format is judged from the bytes and not from the suffix, so a PNG named ".jpg" reports
    // "png".
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

// The first value of a JPEG's first quantisation table: 2 at quality 95
// (8 at Qt's default of 75).
int firstQuantisationValue(const QByteArray &jpeg)
{
    // A JPEG quantisation table starts with the bytes FF DB, then a two-byte length and a one-byte
    // table header, so its first value is at offset 5. The function returns -1 when there is no
    // table or the data ends before that byte.
    const qsizetype at = jpeg.indexOf(QByteArray("\xff\xdb", 2));
    return at < 0 || at + 5 >= jpeg.size() ? -1 : quint8(jpeg.at(at + 5));
}

// A tolerance of 40 per channel absorbs JPEG loss and colour bleed near the samples.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

class TestAttach : public QObject
{
    Q_OBJECT
private slots:
    // cleanup drops answers a failed test left unused, so they cannot answer the next test's
    // dialogs.
    void init() { seenMessages().clear(); }
    void cleanup() { clearModalAnswers(); }
    void stems_data();
    void stems();
    void namesThatLeaveTheFolderAreRefused();
    void form8Layout();
    void attachViewsAndSections();
    void attachNeedsASelectedFile();
    void badPictureCopiesNothing();
    void picturesBecomeJpegs_data();
    void picturesBecomeJpegs();
    void conversionRefusals();
    void attachedPictureShowsAtOnce();
    void nodePictures();
    void deleteAsks();
};

// The browser stem cuts at the last "_SP" and the editor stem at the first: "X_SPB_SP.Dat" gives
// "X_SPB" and "X". An uppercase ".DAT" is accepted, and a name without "_SP" gives an empty stem.
void TestAttach::stems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("editor");
    QTest::newRow("plain") << "НЦ50.01_SP.Dat"
                           << "НЦ50.01"
                           << "НЦ50.01";
    QTest::newRow("capital ending") << "A_SP.DAT"
                                    << "A"
                                    << "A";
    QTest::newRow("inner _SP") << "X_SPB_SP.Dat"
                               << "X_SPB"
                               << "X";
    QTest::newRow("no _SP") << "abc.Dat"
                            << ""
                            << "";
    QTest::newRow("short") << "a.Dat"
                           << ""
                           << "";
}

void TestAttach::stems()
{
    QFETCH(QString, name);
    QFETCH(QString, browser);
    QFETCH(QString, editor);
    QCOMPARE(browserStem(name), browser);
    QCOMPARE(editorStem(name), editor);
}

// Spaces and Cyrillic are kept verbatim, but "." and ".." as a folder, or a view text with path
// parts, throw IpcatError.
void TestAttach::namesThatLeaveTheFolderAreRefused()
{
    QCOMPARE(pictureFolder("/w/Pic/", "A.01"), QStringLiteral("/w/Pic/A.01/"));
    QCOMPARE(pictureName("A", "Вид Б"), QStringLiteral("A_Вид Б.Jpg"));
    QCOMPARE(pictureName("A", " x "), QStringLiteral("A_ x .Jpg"));
    QVERIFY_THROWS_EXCEPTION(IpcatError, pictureFolder("/w/Pic/", ".."));
    QVERIFY_THROWS_EXCEPTION(IpcatError, pictureFolder("/w/Pic/", "."));
    QVERIFY_THROWS_EXCEPTION(IpcatError, pictureName("A", "../../x"));
}

// The view box holds "Общий вид" and 23 "Вид" letters, 24 entries in all. The section box holds
// the same 23 letters, with neither Ё nor Й. Choosing the section kind swaps which box is enabled,
// and FormShow restores the view kind.
void TestAttach::form8Layout()
{
    ProgramFixture program;
    program.start();
    QCOMPARE(Form8->size(), QSize(552, 259));
    QCOMPARE(Form8->ComboBox1->count(), 24);
    QCOMPARE(Form8->ComboBox1->itemText(0), QStringLiteral("Общий вид"));
    QCOMPARE(Form8->ComboBox1->itemText(1), QStringLiteral("Вид А"));
    QCOMPARE(Form8->ComboBox1->itemText(23), QStringLiteral("Вид Ч"));
    QCOMPARE(Form8->ComboBox2->count(), 23);
    QCOMPARE(Form8->ComboBox2->currentText(), QStringLiteral("А"));
    QCOMPARE(Form8->ComboBox1->currentText(), QStringLiteral("Общий вид"));
    for (int i = 0; i < 23; ++i) {
        const QString letter = Form8->ComboBox2->itemText(i);
        QVERIFY(letter != QStringLiteral("Ё") && letter != QStringLiteral("Й"));
    }
    QCOMPARE(Form8->ComboBox1->pos(), QPoint(112, 34));
    QCOMPARE(Form8->ComboBox2->width(), 145);
    QCOMPARE(Form8->Image1->geometry(), QRect(288, 1, 259, 254));
    QCOMPARE(Form8->Button1->pos(), QPoint(207, 231));
    QCOMPARE(Form8->Button1->text(), QStringLiteral("ОК"));
    Form8->RadioButton2Click();
    QVERIFY(!Form8->ComboBox1->isEnabled() && Form8->ComboBox2->isEnabled());
    Form8->FormShow();
    QVERIFY(Form8->RadioButton1->isChecked() && !Form8->RadioButton2->isChecked());
    QVERIFY(Form8->ComboBox1->isEnabled() && !Form8->ComboBox2->isEnabled());
}

// The picture folder does not exist until the first picture is attached to it. A JPEG is copied
// byte for byte as "<stem>_<view>.Jpg", or "<stem>_<letter>.Jpg" for a section, and the dialog's
// image shows it.
void TestAttach::attachViewsAndSections()
{
    ProgramFixture program;
    writeBytes(program.path("SP/НЦ50_SP.Dat"), "1|A|B|1|x|\r\n");
    writeJpeg(program.path("in/general.jpg"), 64, 48, 0xff0000);
    writeJpeg(program.path("in/second.jpg"), 64, 48, 0x00ff00);
    TForm1 *form = program.start();
    selectSpecFile(form, QStringLiteral("НЦ50_SP.Dat"));
    const QString folder = program.path(QStringLiteral("Pic/НЦ50/"));
    QVERIFY(!QFileInfo::exists(folder));

    answerFileDialog(program.path("in/general.jpg"));
    answerForm8(false, QString());
    form->Button2Click();
    QVERIFY(modalAnswersDone());
    QCOMPARE(readBytes(folder + QStringLiteral("НЦ50_Общий вид.Jpg")),
             readBytes(program.path("in/general.jpg")));
    QCOMPARE(Form8->Image1->picture().pixelColor(10, 10).red() > 200, true);

    answerFileDialog(program.path("in/second.jpg"));
    answerForm8(true, QStringLiteral("Б"));
    form->Button2Click();
    QCOMPARE(readBytes(folder + QStringLiteral("НЦ50_Б.Jpg")),
             readBytes(program.path("in/second.jpg")));
    // The dialog offers the last texts again.
    QCOMPARE(Form8->ComboBox2->currentText(), QStringLiteral("Б"));

    // A second general view replaces nothing, and the user is told.
    answerFileDialog(program.path("in/second.jpg"));
    // The existing general view keeps its bytes, and the message names the file that stayed.
    answerForm8(false, QStringLiteral("Общий вид"));
    answerMessageBox(QMessageBox::Ok);
    form->Button2Click();
    QCOMPARE(readBytes(folder + QStringLiteral("НЦ50_Общий вид.Jpg")),
             readBytes(program.path("in/general.jpg")));
    QVERIFY(seenMessages().last().contains(folder + QStringLiteral("НЦ50_Общий вид.Jpg")));

    // A cancelled file dialog does nothing more.
    answerFileDialog(QString());
    form->Button2Click();
    QVERIFY(modalAnswersDone());
    // Only the general view and section Б were written.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
}

// With no specification file selected, Button2 shows one message asking to choose a file and
// creates nothing under Pic.
void TestAttach::attachNeedsASelectedFile()
{
    ProgramFixture program;
    writeBytes(program.path("SP/A_SP.Dat"), "");
    TForm1 *form = program.start();
    form->Sp1Click();
    answerMessageBox(QMessageBox::Ok);
    form->Button2Click();
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY(seenMessages().first().contains(QStringLiteral("выберите файл спецификации")));
    QCOMPARE(QDir(program.path("Pic")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             0);
}

// Broken and empty files each produce a message naming the file. Pic/A is never created, so the
// folder appears only once a picture is accepted.
void TestAttach::badPictureCopiesNothing()
{
    ProgramFixture program;
    writeBytes(program.path("SP/A_SP.Dat"), "");
    writeBytes(program.path("in/broken.jpg"), "not a picture at all");
    writeBytes(program.path("in/empty.jpg"), "");
    TForm1 *form = program.start();
    selectSpecFile(form, "A_SP.Dat");
    for (const char *name : {"in/broken.jpg", "in/empty.jpg"}) {
        answerFileDialog(program.path(name));
        answerMessageBox(QMessageBox::Ok);
        form->Button2Click();
        QVERIFY(modalAnswersDone());
        QVERIFY2(seenMessages().last().contains(program.path(name)),
                 qPrintable(seenMessages().last()));
    }
    QVERIFY(!QFileInfo::exists(program.path("Pic/A")));
}

// Rows where the suffix disagrees with the content check that the format is judged by content.
void TestAttach::picturesBecomeJpegs_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("png") << QByteArray("png") << "in.png" << false;
    QTest::newRow("png called .jpg") << QByteArray("png") << "in.jpg" << false;
    QTest::newRow("png with transparency") << QByteArray("png") << "in.png" << true;
    QTest::newRow("bmp") << QByteArray("bmp") << "in.bmp" << false;
    QTest::newRow("gif") << QByteArray("gif") << "in.gif" << false;
    QTest::newRow("tiff") << QByteArray("tiff") << "in.tif" << false;
    QTest::newRow("jpeg") << QByteArray("jpeg") << "in.jpg" << false;
    QTest::newRow("jpeg called .png") << QByteArray("jpeg") << "in.png" << false;
}

void TestAttach::picturesBecomeJpegs()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, name);
    QFETCH(bool, transparent);
    QTemporaryDir dir;
    const QString source = dir.filePath(name);
    const QString target = dir.filePath(QStringLiteral("out/A_Общий вид.Jpg"));
    QDir().mkpath(dir.filePath("out"));
    // sizeof counts the literal's closing NUL, so one byte less is written.
    if (format == "gif") {
        writeBytes(source, QByteArray(gifBytes, sizeof gifBytes - 1));
    } else {
        // TIFF and some other formats need an image plugin that a given Qt build may lack.
        if (!QImageWriter::supportedImageFormats().contains(format))
            QSKIP("no image plugin for this format here");
        QImageWriter writer(source, format);
        QVERIFY(writer.write(twoColours(transparent)));
    }
    // Confirms the source really is in the row's format before judging the conversion.
    QCOMPARE(contentFormat(source), format);

    copyPicture(source, target);
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files), QStringList{"A_Общий вид.Jpg"});
    const QByteArray bytes = readBytes(target);
    // A JPEG source, whatever its suffix, is copied unchanged and never re-encoded.
    if (format == "jpeg") {
        QCOMPARE(bytes, readBytes(source));
        return;
    }
    QCOMPARE(contentFormat(target), QByteArray("jpeg"));
    // A first table value of 2 shows the picture was re-encoded at quality 95 and not at Qt's
    // default.
    QCOMPARE(firstQuantisationValue(bytes), 2);
    const QImage picture(target);
    const QImage original(source);
    QCOMPARE(picture.size(), original.size());
    const int w = picture.width(), h = picture.height();
    // Samples sit three quarters down, below the transparent rows 0 to 9. At 40 x 30 they fall at
    // (10, 22) and (30, 22), and for the 16 x 12 GIF at (4, 9) and (12, 9).
    QVERIFY(near(picture.pixelColor(w / 4, h * 3 / 4), Qt::red));
    QVERIFY(near(picture.pixelColor(w * 3 / 4, h * 3 / 4), Qt::blue));
    // Transparent parts stand on white, as on paper.
    QVERIFY(near(picture.pixelColor(w / 4, 2), transparent ? Qt::white : Qt::red));
}

void TestAttach::conversionRefusals()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("out"));
    const QString png = dir.filePath("in.png");
    QVERIFY(twoColours(false).save(png, "PNG"));
    const QString text = dir.filePath("note.png");
    writeBytes(text, "a note, not a picture");
    const QString target = dir.filePath("out/A_Б.Jpg");

    // A file that is no picture: refused by name, nothing written.
    try {
        // The refusal must name the offending file so the user can find it.
        copyPicture(text, target);
        QFAIL("a text file was taken for a picture");
    } catch (const IpcatError &error) {
        QVERIFY2(error.message().contains(text), qPrintable(error.message()));
    }
    QVERIFY(QDir(dir.filePath("out")).isEmpty());

    // A converted picture never replaces a file, and leaves nothing behind.
    writeBytes(target, "older");
    try {
        copyPicture(png, target);
        QFAIL("an existing file was replaced");
    } catch (const IpcatError &error) {
        // The message shows the target with native separators.
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(target)),
                 qPrintable(error.message()));
    }
    QCOMPARE(readBytes(target), QByteArray("older"));
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files), QStringList{"A_Б.Jpg"});
}

// Before any attach the view shows None.jpg. After an 800 x 600 PNG is attached, the view switches
// at once to the converted general view. The picture keeps red left of x = 400 and blue right of
// it, and is fitted inside the viewport.
void TestAttach::attachedPictureShowsAtOnce()
{
    ProgramFixture program;
    program.addNoneJpg();
    writeBytes(program.path("SP/НЦ50_SP.Dat"), "1|A|B|1|x|\r\n");
    QDir().mkpath(program.path("in"));
    const QImage drawing = twoColours(false).scaled(800, 600);
    QVERIFY(drawing.save(program.path("in/drawing.png"), "PNG"));
    TForm1 *form = program.start();
    selectSpecFile(form, QStringLiteral("НЦ50_SP.Dat"));
    form->FileListBox1Click();
    PictureView *view = form->ImageEnVect1;
    QCOMPARE(view->fileName(), program.path("None.jpg"));

    answerFileDialog(program.path("in/drawing.png"));
    answerForm8(false, QString());
    form->Button2Click();
    QVERIFY(modalAnswersDone());
    const QString general = program.path(QStringLiteral("Pic/НЦ50/НЦ50_Общий вид.Jpg"));
    QCOMPARE(contentFormat(general), QByteArray("jpeg"));
    QCOMPARE(view->fileName(), general);
    QVERIFY(near(view->picture().pixelColor(100, 500), Qt::red));
    QVERIFY(near(view->picture().pixelColor(700, 500), Qt::blue));
    QVERIFY(view->isFitted());
    QVERIFY(view->mouseWidget()->width() <= view->viewport()->width());
    QVERIFY(view->mouseWidget()->height() <= view->viewport()->height());
}

// Tree.dat gives a root, the assembly А/01 one tab in, and the leaf Б two tabs in.
void TestAttach::nodePictures()
{
    ProgramFixture program;
    writeBytes(program.path("Tree.dat"),
               cp("Насос\r\n\t1|А/01|Корпус|1|шт|\r\n\t\t1|Б|Крышка|1|шт|\r\n"));
    writeJpeg(program.path("in/p.jpg"));
    TForm1 *form = program.start();
    form->N10Click();
    QTreeWidgetItem *assembly = form->TreeView1->topLevelItem(0)->child(0);

    // Nothing selected, or a leaf: nothing happens and nothing is asked.
    form->Button3Click();
    form->TreeView1->setCurrentItem(assembly->child(0));
    form->Button3Click();
    QVERIFY(seenMessages().isEmpty());

    // The picture name joins the node's fields with "_" and turns "/" into "_", so
    // 1|А/01|Корпус|1|шт| becomes "1_А_01_Корпус_1_шт_.Jpg" directly in Pic. Only the file dialog
    // appears, and no message box.
    form->TreeView1->setCurrentItem(assembly);
    answerFileDialog(program.path("in/p.jpg"));
    form->Button3Click();
    QVERIFY(QFileInfo::exists(program.path(QStringLiteral("Pic/1_А_01_Корпус_1_шт_.Jpg"))));
    QCOMPARE(seenMessages(), QStringList{"OpenDialog1"});
}

// The confirmation box is titled "УДАЛИТЬ?", has no icon and names the full path. Answering No
// keeps the file. Yes deletes it, leaves B alone in the list and keeps the file's pictures.
void TestAttach::deleteAsks()
{
    ProgramFixture program;
    writeBytes(program.path("SP/A_SP.Dat"), "1|A|\r\n");
    writeBytes(program.path("SP/B_SP.Dat"), "");
    writeJpeg(program.path("Pic/A/A_Общий вид.Jpg"));
    TForm1 *form = program.start();
    selectSpecFile(form, "A_SP.Dat");
    QString title;
    answerNextModal([&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        title = box->windowTitle();
        seenMessages().append(box->text());
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        box->button(QMessageBox::No)->click();
    });
    form->N9Click();
    QCOMPARE(title, QStringLiteral("УДАЛИТЬ?"));
    QCOMPARE(seenMessages(),
             QStringList{QStringLiteral("Удалить Файл ") + program.path("SP/A_SP.Dat")});
    QVERIFY(QFileInfo::exists(program.path("SP/A_SP.Dat")));

    answerMessageBox(QMessageBox::Yes);
    form->N9Click();
    QVERIFY(!QFileInfo::exists(program.path("SP/A_SP.Dat")));
    QCOMPARE(form->FileListBox1->count(), 1);
    QVERIFY(QFileInfo::exists(program.path(QStringLiteral("Pic/A/A_Общий вид.Jpg"))));

    // With nothing selected nothing is asked.
    form->N9Click();
    QCOMPARE(seenMessages().size(), 2);
}

QTEST_MAIN(TestAttach)
#include "tst_attach.moc"

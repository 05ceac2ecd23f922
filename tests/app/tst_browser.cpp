/*
 * Drives the main window's specification browser inside a temporary program folder. Clicking a
 * listed SP file fills the lines list and shows the matching general view, and the editor buttons
 * open a picture picker and then the editor as modal dialogs. Each modal dialog and message box is
 * answered by a handler queued with answerNextModal or answerMessageBox before the call that
 * raises it. init clears the recorded messages and cleanup drops unused answers, so every test
 * starts from its own fixture filled by fillAssembly.
 */
#include "app/Unit1.h"
#include "app/Unit11.h"
#include "editor/Unit7.h"
#include "modal.h"
#include "platform/filelistbox.h"
#include "platform/pictureview.h"
#include "platform/workspace.h"
#include "programfixture.h"

#include <QListWidget>
#include <QMessageBox>
#include <QTest>

namespace {

// Collects every row's text in order, so a whole list can be checked with one QCOMPARE.
QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Selects a listed name without re-reading the folder.
void selectListed(TForm1 *form, const QString &name)
{
    // A QVERIFY failure here returns only from this helper; the calling test keeps running after
    // the failure is recorded.
    const auto items = form->FileListBox1->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    form->FileListBox1->setItemIndex(form->FileListBox1->row(items.first()));
}

// Selection and click are separate steps, and the tests read ListBox1 and the picture only after
// FileListBox1Click has run.
void clickSpecFile(TForm1 *form, const QString &name)
{
    selectSpecFile(form, name);
    form->FileListBox1Click();
}

// Chooses `name` in the picker (or cancels when it is empty), recording the
// picker's caption; then, if the editor opens, records what it was handed.
struct EditorVisit {
    // The picker's window title at the moment it opened; the tests expect the picture folder path
    // with a trailing slash.
    QString pickerCaption;
    bool editorShown = false;
    // -1 means the editor answer never ran; once it has, the tests expect 0 or 1.
    int editModeInside = -1;
};

// Queues one answer for the next modal dialog. It must be queued before the button that opens the
// picker, and `visit` must outlive that button call.
void answerPicker(const QString &name, EditorVisit *visit)
{
    answerNextModal([name, visit](QWidget *widget) {
        QCOMPARE(widget, Form11);
        visit->pickerCaption = Form11->windowTitle();
        // An empty name cancels through Button2Click, so no editor follows.
        if (name.isEmpty()) {
            Form11->Button2Click();
            return;
        }
        const auto items = Form11->FileListBox1->findItems(name, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        // Selects the row of the exact match, then confirms with Button1Click.
        Form11->FileListBox1->setItemIndex(Form11->FileListBox1->row(items.first()));
        Form11->Button1Click();
    });
}

// Queued after answerPicker, so it answers the second dialog; it records the global EditMode as it
// is while the editor is open, then closes the editor with done(0).
void answerEditor(EditorVisit *visit)
{
    answerNextModal([visit](QWidget *widget) {
        QCOMPARE(widget, Form7);
        visit->editorShown = true;
        visit->editModeInside = EditMode;
        Form7->done(0);
    });
}

// An assembly "НЦ" with two lines, one without a bar, a general view stored
// under a name in other letter case, and a lettered view.
void fillAssembly(ProgramFixture &program)
{
    // The placeholder picture that a spec without a general view falls back to.
    program.addNoneJpg();
    // Two CRLF-terminated lines, the second without any bar separators.
    writeBytes(program.path(QStringLiteral("SP/НЦ_SP.Dat")),
               cp("1|А.01|Корпус|1|шт|\r\nРаздел\r\n"));
    // An empty spec whose stem has no picture folder.
    writeBytes(program.path(QStringLiteral("SP/Пусто_SP.Dat")), "");
    // Stored in lower case while the spec stem is upper case, so the browser must match the name
    // regardless of case; filled with one colour so the drawn box can be told from the picture.
    writeJpeg(program.path(QStringLiteral("Pic/НЦ/нц_ОБЩИЙ ВИД.jpg")), 400, 300, 0x2040a0);
    writeJpeg(program.path(QStringLiteral("Pic/НЦ/НЦ_Вид А.Jpg")), 200, 100, 0x00a000);
}

} // namespace

class TestBrowser : public QObject
{
    Q_OBJECT
private slots:
    // Messages accumulate across calls, so clearing them per test lets the tests count them and
    // index from zero.
    void init() { seenMessages().clear(); }
    // Drops answers a failed test left queued, so they cannot answer the next test's dialogs.
    void cleanup() { clearModalAnswers(); }
    void clickShowsLinesAndGeneralView();
    void clickWithoutGeneralViewShowsPlaceholder();
    void clickFailuresKeepWhatWasShown();
    void fittedViewFollowsTheWindow();
    void handOverToTheEditor();
    void editModeOnlyWhileEditing();
    void cancelAndEmptySpecification();
    void editorNeedsSelectionAndFolder();
};

void TestBrowser::clickShowsLinesAndGeneralView()
{
    ProgramFixture program;
    fillAssembly(program);
    TForm1 *form = program.start();
    // Read before the click to prove afterwards that the drawn text changed only the shown image,
    // not the file.
    const QByteArray before = readBytes(program.path(QStringLiteral("Pic/НЦ/нц_ОБЩИЙ ВИД.jpg")));
    clickSpecFile(form, QStringLiteral("НЦ_SP.Dat"));
    QCOMPARE(entries(form->ListBox1),
             QStringList({QStringLiteral("1|А.01|Корпус|1|шт|"), QStringLiteral("Раздел")}));
    PictureView *view = form->ImageEnVect1;
    QCOMPARE(view->fileName(), program.path(QStringLiteral("Pic/НЦ/нц_ОБЩИЙ ВИД.jpg")));
    // Black text on a white box from (10, 10), 40 pixels high; the picture
    // around it keeps its colour.
    const QImage picture = view->picture();
    // Counts pixels by lightness in the 140x40 band from (10, 10): below 60 counts as black text,
    // above 240 as the white box; the plain blue picture would give neither.
    int black = 0, white = 0;
    for (int y = 10; y < 50; ++y) {
        for (int x = 10; x < 150; ++x) {
            const QColor c = picture.pixelColor(x, y);
            black += c.lightness() < 60;
            white += c.lightness() > 240;
        }
    }
    // The thresholds leave room for JPEG blur and font size; on failure the message shows both
    // counts.
    QVERIFY2(black > 100 && white > 1000, qPrintable(QStringLiteral("%1 %2").arg(
                                              QString::number(black), QString::number(white))));
    // Points outside the box, including the pixel just above it at y 9 and one deep inside the
    // picture, still show the original colour.
    QVERIFY(picture.pixelColor(5, 5).blue() > 120);
    QVERIFY(picture.pixelColor(10, 9).blue() > 120);
    QVERIFY(picture.pixelColor(300, 200).blue() > 120);
    QCOMPARE(readBytes(program.path(QStringLiteral("Pic/НЦ/нц_ОБЩИЙ ВИД.jpg"))), before);
    // The whole picture fits the view.
    QVERIFY(view->zoom() < 1.0 || picture.width() <= view->viewport()->width());
}

void TestBrowser::clickWithoutGeneralViewShowsPlaceholder()
{
    ProgramFixture program;
    fillAssembly(program);
    TForm1 *form = program.start();
    // A zoom set before the click must survive loading the placeholder.
    form->ImageEnVect1->setZoom(0.5);
    clickSpecFile(form, QStringLiteral("Пусто_SP.Dat"));
    QCOMPARE(form->ListBox1->count(), 0);
    QCOMPARE(form->ImageEnVect1->fileName(), program.path("None.jpg"));
    QCOMPARE(form->ImageEnVect1->zoom(), 0.5);
    // Converted to the view's own format, so a difference in pixel format alone cannot fail the
    // comparison.
    QCOMPARE(
        form->ImageEnVect1->picture(),
        QImage(program.path("None.jpg")).convertToFormat(form->ImageEnVect1->picture().format()));
}

void TestBrowser::clickFailuresKeepWhatWasShown()
{
    ProgramFixture program;
    fillAssembly(program);
    TForm1 *form = program.start();
    clickSpecFile(form, QStringLiteral("НЦ_SP.Dat"));
    // The general view of НЦ, kept to check that the failed clicks below leave it in place.
    const QString shown = form->ImageEnVect1->fileName();

    // The file vanished after the list was read.
    form->Sp1Click();
    QFile::remove(program.path(QStringLiteral("SP/Пусто_SP.Dat")));
    selectListed(form, QStringLiteral("Пусто_SP.Dat"));
    // The answer is queued before the click that raises the box.
    answerMessageBox(QMessageBox::Ok);
    form->FileListBox1Click();
    // Exactly one box, and it names the missing file by its full path.
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY(seenMessages().last().contains(program.path(QStringLiteral("SP/Пусто_SP.Dat"))));
    // The two НЦ lines and its picture stay as they were.
    QCOMPARE(form->ListBox1->count(), 2);
    QCOMPARE(form->ImageEnVect1->fileName(), shown);

    // No placeholder beside the executable: the lines show, the error names it.
    QFile::remove(program.path("None.jpg"));
    // Written after start; clickSpecFile still finds it, and its single line shows even though the
    // picture load then fails.
    writeBytes(program.path(QStringLiteral("SP/Б_SP.Dat")), "x\r\n");
    answerMessageBox(QMessageBox::Ok);
    clickSpecFile(form, QStringLiteral("Б_SP.Dat"));
    QCOMPARE(entries(form->ListBox1), QStringList{"x"});
    // Б has no picture folder, so the placeholder is wanted and the error names its path, while
    // the earlier picture remains.
    QVERIFY(seenMessages().last().contains(program.path("None.jpg")));
    QCOMPARE(form->ImageEnVect1->fileName(), shown);
}

void TestBrowser::fittedViewFollowsTheWindow()
{
    ProgramFixture program;
    fillAssembly(program);
    TForm1 *form = program.start();
    clickSpecFile(form, QStringLiteral("НЦ_SP.Dat"));
    PictureView *view = form->ImageEnVect1;
    // The whole picture shows and fills the view in one direction.
    const auto fitsTheView = [view] {
        QCoreApplication::processEvents();
        const QSize shown = view->mouseWidget()->size();
        const QSize area = view->viewport()->size();
        return shown.width() <= area.width() && shown.height() <= area.height() &&
               (qAbs(shown.width() - area.width()) <= 1 ||
                qAbs(shown.height() - area.height()) <= 1);
    };
    QVERIFY(fitsTheView());
    // Three window shapes of different proportions, each checked after its resize.
    for (const QSize size : {QSize(1500, 1100), QSize(700, 720), QSize(1200, 760)}) {
        form->resize(size);
        QVERIFY2(fitsTheView(),
                 qPrintable(QStringLiteral("%1 x %2").arg(QString::number(size.width()),
                                                          QString::number(size.height()))));
    }
    // Maximising and restoring change the size through the window state instead of resize, and the
    // fit must follow both.
    form->showMaximized();
    QVERIFY(fitsTheView());
    form->showNormal();
    QVERIFY(fitsTheView());

    // A zoom the user set stays as it is.
    view->setZoom(0.25);
    form->resize(1500, 1100);
    QCoreApplication::processEvents();
    QCOMPARE(view->zoom(), 0.25);
    QCOMPARE(view->mouseWidget()->size(), QSize(100, 75));
}

void TestBrowser::handOverToTheEditor()
{
    ProgramFixture program;
    fillAssembly(program);
    TForm1 *form = program.start();
    clickSpecFile(form, QStringLiteral("НЦ_SP.Dat"));
    EditorVisit visit;
    // Picker answer first, editor answer second, matching the order in which the two dialogs open.
    answerPicker(QStringLiteral("НЦ_Вид А.Jpg"), &visit);
    answerEditor(&visit);
    form->Button1Click();
    // Both queued answers were used, so both dialogs did open.
    QVERIFY(modalAnswersDone());
    QCOMPARE(visit.pickerCaption, program.path(QStringLiteral("Pic/НЦ/")));
    QVERIFY(visit.editorShown);
    // Button1Click opens the editor with EditMode 0; editModeOnlyWhileEditing shows Button4Click
    // gives 1.
    QCOMPARE(visit.editModeInside, 0);
    QCOMPARE(Form7->ImageEnVect1->fileName(), program.path(QStringLiteral("Pic/НЦ/НЦ_Вид А.Jpg")));
    // Two entries for the two spec lines, the line without a bar giving the empty one.
    QCOMPARE(entries(Form7->ListBox1), QStringList({"1", ""}));
    QCOMPARE(Form7->ListBox2->count(), 0);
    // The editor's ListBox3 holds the same texts as the browser's lines.
    QCOMPARE(entries(Form7->ListBox3), entries(form->ListBox1));

    // The picker keeps its folder and the choice for the next opening.
    QCOMPARE(Form11->fileName(), QStringLiteral("НЦ_Вид А.Jpg"));
    bool keptSelection = false;
    // The second answer checks the selection as the picker opens and accepts it unchanged; the
    // editor answer is queued again because accepting opens the editor.
    answerNextModal([&](QWidget *) {
        keptSelection = Form11->fileName() == QStringLiteral("НЦ_Вид А.Jpg");
        Form11->Button1Click();
    });
    answerEditor(&visit);
    form->Button1Click();
    QVERIFY(keptSelection);
}

void TestBrowser::editModeOnlyWhileEditing()
{
    ProgramFixture program;
    fillAssembly(program);
    TForm1 *form = program.start();
    clickSpecFile(form, QStringLiteral("НЦ_SP.Dat"));
    EditorVisit visit;
    answerPicker(QStringLiteral("НЦ_Вид А.Jpg"), &visit);
    answerEditor(&visit);
    // Same picker and editor as Button1Click, but with EditMode 1 while the editor is open.
    form->Button4Click();
    QCOMPARE(visit.editModeInside, 1);
    // Back to 0 once the editor closes, so edit mode does not carry over into browsing.
    QCOMPARE(EditMode, 0);
}

void TestBrowser::cancelAndEmptySpecification()
{
    ProgramFixture program;
    fillAssembly(program);
    // A stem holding "_SP" before the final "_SP.Dat", written before the form starts.
    writeBytes(program.path(QStringLiteral("SP/НЦ_SPЕ_SP.Dat")), "");
    TForm1 *form = program.start();
    clickSpecFile(form, QStringLiteral("НЦ_SP.Dat"));
    // A marker showing that a cancelled picker leaves the editor's lists untouched.
    Form7->ListBox1->addItem("kept");

    EditorVisit visit;
    // An empty name cancels, and no editor answer is queued.
    answerPicker(QString(), &visit);
    form->Button1Click();
    QVERIFY(!visit.editorShown);
    QCOMPARE(entries(Form7->ListBox1), QStringList{"kept"});

    // An empty specification loads the picture but does not show the editor.
    // Its stem holds "_SP", so the editor commands use the text before it.
    clickSpecFile(form, QStringLiteral("НЦ_SPЕ_SP.Dat"));
    QCOMPARE(form->ListBox1->count(), 0);
    // Only the picker is answered: the editor must not open, yet its picture and lists are still
    // set.
    answerPicker(QStringLiteral("НЦ_Вид А.Jpg"), &visit);
    form->Button1Click();
    QVERIFY(modalAnswersDone());
    QVERIFY(!visit.editorShown);
    // The folder is Pic/НЦ/, not one named after the whole stem "НЦ_SPЕ".
    QCOMPARE(visit.pickerCaption, program.path(QStringLiteral("Pic/НЦ/")));
    QCOMPARE(Form7->ImageEnVect1->fileName(), program.path(QStringLiteral("Pic/НЦ/НЦ_Вид А.Jpg")));
    QCOMPARE(Form7->ListBox1->count(), 0);
    QCOMPARE(Form7->ListBox3->count(), 0);
}

void TestBrowser::editorNeedsSelectionAndFolder()
{
    ProgramFixture program;
    fillAssembly(program);
    // A one-line spec whose stem has no Pic folder.
    writeBytes(program.path(QStringLiteral("SP/Без_SP.Dat")), "1|Б|\r\n");
    TForm1 *form = program.start();
    // With nothing selected, Button1Click must refuse with a message asking for a specification
    // file.
    form->Sp1Click();
    answerMessageBox(QMessageBox::Ok);
    form->Button1Click();
    QVERIFY(seenMessages().last().contains(QStringLiteral("выберите файл спецификации")));

    // No picture folder: the folder error, and neither picker nor editor.
    clickSpecFile(form, QStringLiteral("Без_SP.Dat"));
    answerMessageBox(QMessageBox::Ok);
    // Button4Click would set EditMode, so it must stay 0 when the folder check fails first.
    form->Button4Click();
    QVERIFY(modalAnswersDone());
    // The message names the missing folder's path.
    QVERIFY(seenMessages().last().contains(program.path(QStringLiteral("Pic/Без"))));
    QCOMPARE(EditMode, 0);
}

QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"

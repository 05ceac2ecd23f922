/*
 * Drives the annotation editor window Form7 through its real dialogs. Each test starts a fresh
 * program and writes three flat white pictures into a folder. It hands one picture to the editor
 * the way the main window does, then places marks with synthetic mouse events. Queued answers
 * handle each modal dialog in turn: the direction chooser, the Form11 picker, the label box and
 * message boxes. Answers must be queued before the call that opens their dialog, in the order the
 * dialogs appear. Results are checked as annotation lines, pixel colours of the rendered picture
 * and bytes of the .Dat file under DataDir.
 */
#include "answers.h"
#include "app/Unit11.h"
#include "editor/Unit10.h"
#include "editor/Unit7.h"
#include "editor/Unit9.h"
#include "keyboard.h"
#include "platform/filelistbox.h"
#include "platform/pictureview.h"
#include "platform/workspace.h"
#include "programfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <deque>

namespace {

// Colours the tests expect on the picture. Lime marks a call-out being placed, Fuchsia a plane,
// Green an arrow and Teal a circle with its leader. Blue marks a section, and also marks redrawn
// from stored lines.
const QColor White(255, 255, 255);
const QColor Blue(0, 0, 255);
const QColor Lime(0, 255, 0);
const QColor Fuchsia(255, 0, 255);
const QColor Green(0, 128, 0);
const QColor Teal(0, 128, 128);

// The extension case differs on purpose: two names end in ".Jpg" and one in ".jpg". Each name
// appears verbatim after '@' in the stored lines.
const QString General = QStringLiteral("Насос_Общий вид.Jpg");
const QString ViewA = QStringLiteral("Насос_Вид А.Jpg");
const QString SectionB = QStringLiteral("Насос_Б.jpg");

// The labels the input box offered, in order.
QStringList &offeredLabels()
{
    // A function-local static, so every label() answer appends to the same list; init() empties it
    // before each test.
    static QStringList labels;
    return labels;
}

// The code stored in the line is the index plus one. In the rectangleTools rows, index 2 gives
// "*3*", 0 gives "*1*" and 3 gives "*4*".
void chooseCode(int index)
{
    answerNextModal([index](QWidget *widget) {
        auto *dialog = qobject_cast<CodeDialog *>(widget);
        QVERIFY(dialog);
        dialog->items.at(index)->click();
        dialog->Button1->click();
    });
}

void closeByTitleBar()
{
    // Closes the dialog without pressing any of its buttons, the way the title bar's close box
    // would.
    answerNextModal([](QWidget *widget) { widget->close(); });
}

// With an empty name, the picker's current row is left as open() set it. A name that is not listed
// exactly once fails the QCOMPARE inside the answer.
void pick(const QString &name)
{
    answerNextModal([name](QWidget *widget) {
        QCOMPARE(widget, static_cast<QWidget *>(Form11));
        if (!name.isEmpty()) {
            const auto found = Form11->FileListBox1->findItems(name, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            Form11->FileListBox1->setItemIndex(Form11->FileListBox1->row(found.first()));
        }
        Form11->Button1->click();
    });
}

void cancelPicker()
{
    // Nothing is placed after this answer; cancelledDialogsKeepLeaderAndCode checks that.
    answerNextModal([](QWidget *) { Form11->Button2->click(); });
}

// Answers the label box with `text`, or cancels it when `text` is null.
void label(const QString &text = QString())
{
    // The offered text is recorded before anything is typed. Escape keeps the offered label:
    // rectangleTools cancels and still stores "Вид А" for the picture "Насос_Вид А.Jpg". Ctrl+A
    // and Backspace clear the offered text, so the typed text replaces it instead of being
    // appended.
    answerNextModal([text](QWidget *widget) {
        auto *box = qobject_cast<QInputDialog *>(widget);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("ВВОД"));
        QCOMPARE(box->labelText(), QStringLiteral("Введите вид или разрез"));
        offeredLabels().append(box->textValue());
        QLineEdit *entry = box->findChild<QLineEdit *>();
        QVERIFY(entry);
        typeInto(entry, QString());
        if (text.isNull()) {
            pressKey(Qt::Key_Escape);
            return;
        }
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pressKey(Qt::Key_Backspace);
        typeText(text);
        pressKey(Qt::Key_Return);
    });
}

// Every pixel starts white, so any pixel that is not White was drawn by the editor.
QImage flatPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

// Each slot runs between init() and cleanup() against a freshly started program, so no editor
// state passes from one test to the next.
class TestEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formShow_data();
    void formShow();
    void callout();
    void calloutWithoutPosition();
    void specificationLineSelectsPosition();
    void rectangleTools_data();
    void rectangleTools();
    void circleThenLeader();
    void cancelledDialogsKeepLeaderAndCode();
    void directionMustBeChosen();
    void noDirectionAtFirstUsePlacesNothing();
    void storedLineWithoutDirectionLoads();
    void pendingLeaderAcrossTools();
    void labelWithAtIsRefused();
    void deleteSaveAndReload();
    void closingQuestion_data();
    void closingQuestion();
    void marksComeBackInBlue();
    void badAnnotationFile();
    void hostileAnnotationFile();
    void pictureVanished();
    void lowerCaseExtension();
    void undoAndRedoEachMark_data();
    void undoAndRedoEachMark();
    void undoDeleteAndLoad();
    void historyActions();
    void closingAfterUndoToSaved();

private:
    // Places one mark of the kind `button` arms, answering its dialogs.
    void placeMark(const QString &button, QPoint from, QPoint to);
    // Ctrl+Z or Ctrl+Y as the keyboard sends it, to the widget with the focus.
    void pressHistoryKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);
    // All points the tests use are picture coordinates on this view's picture, not widget
    // coordinates.
    PictureView *view() const { return Form7->ImageEnVect1; }
    QString folder() const { return PicDir + QStringLiteral("Насос/"); }
    // The main window's hand-over: picture, lists, picker, edit mode.
    void open(const QString &picture, bool edit = false);
    void mouse(QEvent::Type type, QPoint picturePoint);
    void drag(QPoint from, QPoint to, const QList<QPoint> &moves = {});
    QColor pixel(QPoint p) const { return view()->picture().pixelColor(p); }
    int count(const QColor &color) const;
    QStringList lines() const { return Form7->annotationLines(); }

    // Owns the running program. Resetting it in cleanup() tears down the windows, after which
    // Form7 must be null.
    std::unique_ptr<ProgramFixture> m_program;
};

void TestEditor::init()
{
    // The message log and label log are process-wide, so they are cleared before any dialog of
    // this test can add to them.
    seenMessages().clear();
    offeredLabels().clear();
    answers = new Answers;
    m_program = std::make_unique<ProgramFixture>();
    m_program->start();
    QDir().mkpath(folder());
    // Each picture is 300 by 200; formShow's title position and the mark coordinates below depend
    // on that size.
    for (const QString &name : {General, ViewA, SectionB})
        flatPicture(300, 200).save(folder() + name, "JPEG", 100);
}

void TestEditor::cleanup()
{
    // The answers are dropped before the window goes, so no queued answer can fire on a dialog
    // raised during teardown.
    delete answers;
    answers = nullptr;
    // The qualified call runs QDialog::reject itself and skips any override in Form7, so no
    // closing question can appear.
    if (Form7 && Form7->isVisible())
        Form7->QDialog::reject();
    m_program.reset();
    // The editor's state goes with its window: nothing of it outlives the run.
    QCOMPARE(Form7, nullptr);
}

// Starts from an empty mark set and rebuilds the three lists. ListBox3 gets three specification
// lines. ListBox1 gets each line's text before the first '|', which gives "1", "12" and "7". A
// picture missing from the picker's list leaves it with no selection, row -1.
void TestEditor::open(const QString &picture, bool edit)
{
    view()->removeAllObjects();
    view()->loadFile(folder() + picture);
    Form7->ListBox1->clear();
    Form7->ListBox2->clear();
    Form7->ListBox3->clear();
    for (const char *line :
         {"1|АБВГ.01|Корпус|1|шт|", "12|АБВГ.02|Вал|2|шт|", "7|АБВГ.03|Гайка|4|шт|"}) {
        const QString text = QString::fromUtf8(line);
        Form7->ListBox3->addItem(text);
        Form7->ListBox1->addItem(text.left(text.indexOf(u'|')));
    }
    Form11->setFolder(folder());
    const auto found = Form11->FileListBox1->findItems(picture, Qt::MatchExactly);
    Form11->FileListBox1->setItemIndex(found.isEmpty() ? -1
                                                       : Form11->FileListBox1->row(found.first()));
    // With edit true the stored .Dat lines are loaded on show. storedLineWithoutDirectionLoads and
    // marksComeBackInBlue rely on that.
    EditMode = edit ? 1 : 0;
    Form7->show();
    // Lets show() finish its layout before the zoom is read.
    QCoreApplication::processEvents();
    QVERIFY(view()->zoom() >= 1.0);
}

void TestEditor::mouse(QEvent::Type type, QPoint picturePoint)
{
    QWidget *target = view()->mouseWidget();
    // Mapping through pictureToWidget keeps the picture points valid at whatever zoom fitting the
    // window chose.
    const QPointF at = view()->pictureToWidget(picturePoint);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // A press reports the left button as held and a release reports none, as Qt does after the
    // button is let go. Moves carry no button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent delivers synchronously. Any modal dialog the handler opens runs inside this call
    // and is met by the queued answers.
    QApplication::sendEvent(target, &event);
}

// The circle tool takes its radius from the last move and starts its leader at the release. In
// circleThenLeader, press (100,100), moves to (110,100) and (130,100), then release (150,120) give
// "100*100*30" and a leader start of 150*120.
void TestEditor::drag(QPoint from, QPoint to, const QList<QPoint> &moves)
{
    mouse(QEvent::MouseButtonPress, from);
    for (const QPoint p : moves)
        mouse(QEvent::MouseMove, p);
    mouse(QEvent::MouseButtonRelease, to);
    // Fails when a queued answer was never used, which usually means a dialog the test expected
    // did not open.
    QVERIFY(answers->done());
}

// Compares colours exactly, so an anti-aliased pixel of a mark is not counted.
int TestEditor::count(const QColor &color) const
{
    const QImage image = view()->picture();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

void TestEditor::formShow_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("title");
    QTest::newRow("view") << ViewA << "Насос_Вид А"
                          << "Вид А";
    QTest::newRow("section") << SectionB << "Насос_Б"
                             << "Разрез Б - Б";
}

void TestEditor::formShow()
{
    QFETCH(QString, picture);
    QFETCH(QString, stem);
    QFETCH(QString, title);
    // A tool armed before the opening must be disarmed by open(); the check after it shows it is.
    Form7->document().arm(PlacementTool::Arrow);
    open(picture);
    QCOMPARE(Form7->windowTitle(), folder() + picture);
    QCOMPARE(Form7->Label1->text(), stem);
    QCOMPARE(int(Form7->document().armedTool()), int(PlacementTool::None));
    QCOMPARE(view()->texts().size(), 1);
    const PictureText text = view()->texts().first();
    QCOMPARE(text.text, title);
    QCOMPARE(text.color, QColor(255, 0, 0));
    QCOMPARE(text.height, 40);
    // The title is 250 wide and centred: 300 / 2 - 125 = 25, so it spans x 25 to 275 on the
    // 300-pixel picture.
    QCOMPARE(text.left, 300 / 2 - 125);
    QCOMPARE(text.top, 20);
    QCOMPARE(text.width, 250);
    // The picture's width fills the view.
    QVERIFY(qAbs(view()->mouseWidget()->width() - view()->viewport()->width()) <= 1);
    QVERIFY(Form7->windowState() & Qt::WindowMaximized);
}

void TestEditor::callout()
{
    open(General);
    QTest::mouseClick(Form7->ListBox1->viewport(), Qt::LeftButton, {},
                      Form7->ListBox1->visualItemRect(Form7->ListBox1->item(1)).center());
    QCOMPARE(int(Form7->document().armedTool()), int(PlacementTool::Callout));
    // Dragged up and to the left: the leader runs from the press to the disc.
    drag({200, 150}, {60, 50});
    // The line stores the press point, then the release point, then the position.
    QCOMPARE(lines(), QStringList{"&200*150*60*50*12"});
    // This point lies on the leader from (200,150) to (60,50). At x = 150 the line has come 50 of
    // 140 across, so y = 150 - 100 * 50 / 140 ≈ 114.
    QCOMPARE(pixel({150, 114}), Lime);
    // The disc is drawn nine pixels above the release point (60,50).
    // storedLineWithoutDirectionLoads and deleteSaveAndReload check the same offset at (240,51).
    QCOMPARE(pixel({60, 41}), Lime);
    QCOMPARE(int(Form7->document().armedTool()), int(PlacementTool::None));
    QCOMPARE(view()->canvas().penWidth(), 3);
    // Unarmed, a release places nothing.
    drag({10, 10}, {100, 100});
    QCOMPARE(lines().size(), 1);
}

void TestEditor::calloutWithoutPosition()
{
    open(General);
    // No current row: the click handler arms nothing, so the drag after it places nothing.
    Form7->ListBox1->setCurrentRow(-1);
    Form7->ListBox1Click();
    drag({20, 20}, {40, 40});
    QVERIFY(lines().isEmpty());
    QCOMPARE(count(Lime), 0);
    QCOMPARE(int(Form7->document().armedTool()), int(PlacementTool::None));
}

void TestEditor::specificationLineSelectsPosition()
{
    open(General);
    // A second "12" at row 3 duplicates the existing one at row 1.
    Form7->ListBox1->addItem(QStringLiteral("12"));
    Form7->ListBox3->setCurrentRow(1);
    Form7->ListBox3Click();
    // Of the two "12" items, the later one, row 3, is selected.
    QCOMPARE(Form7->ListBox1->currentRow(), 3);
    QCOMPARE(int(Form7->document().armedTool()), int(PlacementTool::Callout));
    Form7->Button3Click();
    // Position "99" has no item in ListBox1, so the selection stays at row 3 and no tool is armed.
    Form7->ListBox3->addItem(QStringLiteral("99|x|"));
    Form7->ListBox3->setCurrentRow(3);
    Form7->ListBox3Click();
    QCOMPARE(Form7->ListBox1->currentRow(), 3);
    QCOMPARE(int(Form7->document().armedTool()), int(PlacementTool::None));
}

void TestEditor::rectangleTools_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QColor>("color");
    QTest::newRow("plane") << "BitBtn1" << 2 << "!40*30*200*150*3*Вид А@Насос_Вид А.Jpg" << Fuchsia;
    QTest::newRow("section") << "BitBtn2" << 0 << "$40*30*200*150*1*Вид А@Насос_Вид А.Jpg" << Blue;
    QTest::newRow("arrow") << "BitBtn3" << 3 << "#40*30*200*150*4*Вид А@Насос_Вид А.Jpg" << Green;
}

void TestEditor::rectangleTools()
{
    QFETCH(QString, button);
    QFETCH(int, item);
    QFETCH(QString, line);
    QFETCH(QColor, color);
    open(General);
    // The dialogs come in a fixed order: direction code, picker, then label. The answers are
    // queued in that order.
    Form7->findChild<QPushButton *>(button)->click();
    chooseCode(item);
    pick(ViewA);
    label();
    // Dragged from the bottom right to the top left: stored with the corners ordered.
    drag({200, 150}, {40, 30});
    QCOMPARE(lines(), QStringList{line});
    QCOMPARE(offeredLabels(), QStringList{"Вид А"});
    QVERIFY(count(color) > 50);
    // (60,90) lies inside the rectangle 40..200 by 30..150, so only the outline is drawn.
    QCOMPARE(pixel({60, 90}), White);
}

void TestEditor::circleThenLeader()
{
    open(General);
    Form7->BitBtn4Click();
    drag({100, 100}, {150, 120}, {{110, 100}, {130, 100}});
    QVERIFY(lines().isEmpty());
    // A circle places no line on its own. It waits for its leader, and the picker and label come
    // only with the leader's drag.
    QVERIFY(Form7->document().pendingLeader());
    QCOMPARE(Form7->document().pendingLeader()->circleText, QStringLiteral("100*100*30"));
    QCOMPARE(pixel({130, 100}), Teal);
    // (70,100) is 30 left of the centre (100,100), so it lies on the circle.
    QCOMPARE(pixel({70, 100}), Teal);
    pick(SectionB);
    label(QStringLiteral("Г"));
    // The leader ends at this release, (200,60). The line holds the circle, the leader's start and
    // end, then label@picture.
    drag({150, 120}, {200, 60});
    QCOMPARE(lines(), QStringList{"%100*100*30*150*120*200*60*Г@Насос_Б.jpg"});
    // Picking "Насос_Б.jpg" offers the label "Б". It is replaced here by the typed "Г".
    QCOMPARE(offeredLabels(), QStringList{"Б"});
    QVERIFY(!Form7->document().pendingLeader());
    // (175,90) is the midpoint of the leader from (150,120) to (200,60).
    QCOMPARE(pixel({175, 90}), Teal);
    // A press and release without a move gives radius 0.
    Form7->BitBtn4Click();
    drag({50, 50}, {80, 80});
    QCOMPARE(Form7->document().pendingLeader()->circleText, QStringLiteral("50*50*0"));
    pick(ViewA);
    label();
    // Only the release counts as the leader's end: the press at (0,0) does not appear in the line.
    drag({0, 0}, {10, 190});
    QCOMPARE(lines().last(), QStringLiteral("%50*50*0*80*80*10*190*Вид А@Насос_Вид А.Jpg"));
}

void TestEditor::cancelledDialogsKeepLeaderAndCode()
{
    open(General);
    Form7->BitBtn2Click();
    chooseCode(1);
    // Cancelling the picker places nothing but keeps the chosen code 2, which the checks below
    // confirm.
    cancelPicker();
    drag({10, 10}, {50, 50});
    QVERIFY(lines().isEmpty());
    QCOMPARE(Form9->code(), 2);
    QCOMPARE(count(Blue), 0);

    Form7->BitBtn4Click();
    // Radius 20 from the move to (120,100); the leader starts at the release, (120,100).
    drag({100, 100}, {120, 100}, {{120, 100}});
    cancelPicker();
    // The leader's picker is cancelled by the answer queued above, so the leader stays pending.
    drag({0, 0}, {5, 5});
    QVERIFY(Form7->document().pendingLeader());
    // Closing and reopening the editor keeps the pending leader.
    Form7->close();
    QVERIFY(!Form7->isVisible());
    open(ViewA);
    QVERIFY(Form7->document().pendingLeader());
    // The arrow dialog closed by its title bar keeps the last code.
    Form7->BitBtn3Click();
    // The code dialog is shared: closing it without a choice keeps the section's code 2 for the
    // arrow.
    closeByTitleBar();
    // The arrow's picker and label come first, then the pending leader's. The lines are stored in
    // the same order.
    pick(ViewA);
    label(QStringLiteral("В"));
    pick(ViewA);
    label(QStringLiteral("Г"));
    drag({60, 60}, {20, 40});
    // With a leader pending, the arrow keeps its corners as dragged (60*60*20*40), and the leader
    // ends at the same release.
    QCOMPARE(lines(), (QStringList{"#60*60*20*40*2*В@Насос_Вид А.Jpg",
                                   "%100*100*20*120*100*20*40*Г@Насос_Вид А.Jpg"}));
}

void TestEditor::directionMustBeChosen()
{
    open(General);
    Form7->BitBtn2Click();
    answerNextModal([](QWidget *widget) {
        QCOMPARE(widget, static_cast<QWidget *>(Form9));
        // A failed check leaves the dialog as its close box would.
        const struct CloseAtEnd {
            ~CloseAtEnd()
            {
                if (Form9->isVisible())
                    Form9->reject();
            }
        } closeAtEnd;
        QCOMPARE(Form9->itemIndex(), -1);
        // Neither the button nor Enter closes the dialog without a direction.
        QVERIFY(!Form9->Button1->isEnabled());
        QTest::mouseClick(Form9->Button1, Qt::LeftButton);
        // Calling the handler directly must not close the dialog either; the Enter check below
        // still finds it visible.
        Form9->Button1Click();
        Form9->activateWindow();
        Form9->items.at(0)->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form9->items.at(0)));
        pressKey(Qt::Key_Return);
        QVERIFY(Form9->isVisible());
        QRadioButton *down = Form9->items.at(2);
        // x = 6 aims at the radio button's indicator. Item 2 becomes code 3 in the section line.
        QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(6, down->height() / 2));
        QVERIFY(Form9->Button1->isEnabled());
        QTest::mouseClick(Form9->Button1, Qt::LeftButton);
    });
    pick(ViewA);
    label();
    drag({40, 30}, {200, 150});
    QCOMPARE(lines(), QStringList{"$40*30*200*150*3*Вид А@Насос_Вид А.Jpg"});
    QVERIFY(count(Blue) > 50);
    // The choice stays for the next use.
    Form7->BitBtn3Click();
    answerNextModal([](QWidget *) {
        // The next use opens with the last choice, index 2, already selected and the button
        // enabled.
        QCOMPARE(Form9->itemIndex(), 2);
        QVERIFY(Form9->Button1->isEnabled());
        QTest::mouseClick(Form9->Button1, Qt::LeftButton);
    });
    pick(ViewA);
    label();
    drag({40, 160}, {200, 190});
    QCOMPARE(lines().last(), QStringLiteral("#40*160*200*190*3*Вид А@Насос_Вид А.Jpg"));
}

void TestEditor::noDirectionAtFirstUsePlacesNothing()
{
    open(General);
    Form7->BitBtn3Click();
    closeByTitleBar();
    // Were the placement to go on, these would be its picker and label.
    pick(ViewA);
    label();
    mouse(QEvent::MouseButtonPress, {40, 30});
    mouse(QEvent::MouseButtonRelease, {200, 150});
    QVERIFY(lines().isEmpty());
    QVERIFY(!answers->done());
    // Drops the unused answers so they cannot answer a dialog opened later.
    clearModalAnswers();
    QCOMPARE(Form9->code(), 0);
    QCOMPARE(int(Form7->document().armedTool()), int(PlacementTool::None));
}

void TestEditor::storedLineWithoutDirectionLoads()
{
    // Files written before a direction was required may hold code 0.
    writeBytes(DataDir + QStringLiteral("Насос_Общий вид.Dat"),
               cp("$20*20*60*60*0*А@Насос_Б.jpg\r\n&200*20*240*60*7\r\n"));
    // Stored code 0 loads without any message and draws the section in blue like any other stored
    // mark.
    open(General, true);
    QVERIFY(seenMessages().isEmpty());
    QCOMPARE(lines(), (QStringList{"$20*20*60*60*0*А@Насос_Б.jpg", "&200*20*240*60*7"}));
    QCOMPARE(pixel({240, 51}), Blue);
}

void TestEditor::pendingLeaderAcrossTools()
{
    open(General);
    Form7->BitBtn4Click();
    // Radius 10 from the move to (100,110); the leader starts at (110,110).
    drag({100, 100}, {110, 110}, {{100, 110}});
    // A circle armed while its leader is pending: the leader is placed first,
    // then the new circle waits for its own.
    Form7->BitBtn4Click();
    pick(ViewA);
    label();
    // One drag serves both tools. Its release (220,60) ends the pending leader, and the same drag
    // draws the new circle "200*50*10", whose own leader will start at (220,60).
    drag({200, 50}, {220, 60}, {{200, 60}});
    QCOMPARE(lines(), QStringList{"%100*100*10*110*110*220*60*Вид А@Насос_Вид А.Jpg"});
    QVERIFY(Form7->document().pendingLeader());
    QCOMPARE(Form7->document().pendingLeader()->circleText, QStringLiteral("200*50*10"));
    // A plane with a leader pending keeps its corners as dragged.
    Form7->BitBtn1Click();
    chooseCode(0);
    pick(ViewA);
    // The plane's picker and label come first, then the pending leader's; "Насос_Б.jpg" offers "Б"
    // for it.
    label(QStringLiteral("П"));
    pick(SectionB);
    label();
    drag({180, 150}, {30, 20});
    // The first line is the leader placed earlier, so it is skipped.
    QCOMPARE(lines().mid(1), (QStringList{"!180*150*30*20*1*П@Насос_Вид А.Jpg",
                                          "%200*50*10*220*60*30*20*Б@Насос_Б.jpg"}));
    QVERIFY(!Form7->document().pendingLeader());
}

void TestEditor::labelWithAtIsRefused()
{
    open(General);
    // '@' separates the label from the picture name in a stored line, so a label containing it is
    // refused with a message and nothing is placed.
    Form7->BitBtn1Click();
    chooseCode(0);
    pick(ViewA);
    label(QStringLiteral("Вид@А"));
    answerMessageBox(QMessageBox::Ok);
    drag({10, 10}, {50, 50});
    QVERIFY(lines().isEmpty());
    QCOMPARE(count(Fuchsia), 0);
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY(seenMessages().first().contains(QStringLiteral("Вид@А")));
}

void TestEditor::deleteSaveAndReload()
{
    open(General);
    Form7->ListBox1->setCurrentRow(0);
    Form7->ListBox1Click();
    drag({20, 20}, {60, 60});
    Form7->ListBox1->setCurrentRow(2);
    Form7->ListBox1Click();
    drag({200, 20}, {240, 60});
    QCOMPARE(pixel({240, 51}), Lime);
    // With nothing selected "Удалить" does nothing.
    Form7->ListBox2->setCurrentRow(-1);
    // N1Click deletes the current row of ListBox2. With row -1 both lines stay.
    Form7->N1Click();
    QCOMPARE(lines().size(), 2);
    Form7->ListBox2->setCurrentRow(0);
    Form7->N1Click();
    QCOMPARE(lines(), QStringList{"&200*20*240*60*7"});
    QCOMPARE(pixel({60, 51}), White);
    // After a delete, the remaining marks are redrawn in blue, so the Lime call-out at (240,51)
    // turns Blue.
    QCOMPARE(pixel({240, 51}), Blue);
    QCOMPARE(count(Lime), 0);

    answerMessageBox(QMessageBox::Ok);
    Form7->Button4Click();
    QCOMPARE(seenMessages(), QStringList{"Сохранено!!!!"});
    const QString file = DataDir + QStringLiteral("Насос_Общий вид.Dat");
    // Each line is saved with a CRLF ending.
    QCOMPARE(readBytes(file), QByteArray("&200*20*240*60*7\r\n"));
    Form7->ListBox2->clear();
    // Loading replaces ListBox2 with the file's lines, so the list cleared above comes back.
    Form7->Button1Click();
    QCOMPARE(lines(), QStringList{"&200*20*240*60*7"});
    QCOMPARE(pixel({240, 51}), Blue);

    // An empty list saves an empty file, and loading it clears the marks.
    Form7->ListBox2->clear();
    answerMessageBox(QMessageBox::Ok);
    Form7->Button4Click();
    QCOMPARE(readBytes(file), QByteArray());
    // The added line is discarded by loading the empty file, which leaves no lines and no blue.
    Form7->ListBox2->addItem(QStringLiteral("&1*1*1*1*1"));
    Form7->Button1Click();
    QVERIFY(lines().isEmpty());
    QCOMPARE(count(Blue), 0);
}

void TestEditor::closingQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QByteArray>("saved");
    // Yes saves and closes, No closes without writing, and Cancel keeps the editor open; the file
    // keeps "old" unless Yes was given.
    QTest::newRow("yes") << int(QMessageBox::Yes) << false << QByteArray("&20*20*60*60*1\r\n");
    QTest::newRow("no") << int(QMessageBox::No) << false << QByteArray("old\r\n");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << true << QByteArray("old\r\n");
}

void TestEditor::closingQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(QByteArray, saved);
    const QString file = DataDir + QStringLiteral("Насос_Общий вид.Dat");
    writeBytes(file, "old\r\n");
    // The member function must be named through this, because the bool column "open" shadows it.
    this->open(General);
    // Unchanged since the opening: no question.
    Form7->Button2Click();
    QVERIFY(!Form7->isVisible());
    this->open(General);
    Form7->ListBox1->setCurrentRow(0);
    Form7->ListBox1Click();
    drag({20, 20}, {60, 60});
    answerMessageBox(answer);
    Form7->Button2Click();
    QCOMPARE(seenMessages(), QStringList{"Сохранить изменения?"});
    QCOMPARE(Form7->isVisible(), open);
    QCOMPARE(readBytes(file), saved);
}

void TestEditor::marksComeBackInBlue()
{
    open(General);
    Form7->ListBox1->setCurrentRow(1);
    Form7->ListBox1Click();
    drag({20, 180}, {40, 160});
    Form7->BitBtn1Click();
    chooseCode(1);
    pick(ViewA);
    label();
    drag({70, 20}, {140, 80});
    Form7->BitBtn2Click();
    chooseCode(0);
    pick(SectionB);
    label();
    drag({160, 20}, {200, 60});
    Form7->BitBtn3Click();
    chooseCode(3);
    pick(ViewA);
    label();
    drag({220, 20}, {280, 60});
    Form7->BitBtn4Click();
    drag({150, 140}, {170, 140}, {{170, 140}});
    pick(ViewA);
    label();
    drag({170, 140}, {250, 180});
    QCOMPARE(lines().size(), 5);
    const QStringList placed = lines();
    answerMessageBox(QMessageBox::Ok);
    Form7->Button4Click();
    Form7->Button2Click();
    QVERIFY(!Form7->isVisible());
    QCOMPARE(seenMessages(), QStringList{"Сохранено!!!!"});

    // Reopening in edit mode loads the saved file; each mark must then be drawn in blue.
    open(General, true);
    QCOMPARE(lines(), placed);
    // The points are the call-out disc nine pixels above (40,160), the top edges of the plane and
    // section at y = 20, a point of the arrow, the circle's left point (130,140) and the midpoint
    // of the leader from (170,140) to (250,180).
    for (const QPoint p : {QPoint(40, 151), QPoint(100, 20), QPoint(180, 20), QPoint(250, 40),
                           QPoint(130, 140), QPoint(210, 160)})
        QVERIFY2(pixel(p) == Blue, qPrintable(QStringLiteral("%1,%2").arg(QString::number(p.x()),
                                                                          QString::number(p.y()))));
    for (const QColor &placing : {Lime, Fuchsia, Green, Teal})
        QCOMPARE(count(placing), 0);
}

void TestEditor::badAnnotationFile()
{
    const QString file = DataDir + QStringLiteral("Насос_Общий вид.Dat");
    // The blank line and "?note" raise no message. "&1*x*3*4*5" raises exactly one, and the valid
    // line after it is kept in the list but not drawn.
    const QByteArray bytes = "&20*20*60*60*1\r\n\r\n?note\r\n&1*x*3*4*5\r\n&200*20*240*60*7\r\n";
    writeBytes(file, bytes);
    answerMessageBox(QMessageBox::Ok);
    open(General, true);
    QCOMPARE(seenMessages(), QStringList{"'x' is not a valid integer value"});
    QCOMPARE(lines(),
             (QStringList{"&20*20*60*60*1", "", "?note", "&1*x*3*4*5", "&200*20*240*60*7"}));
    QCOMPARE(pixel({60, 51}), Blue);
    QCOMPARE(pixel({240, 51}), White);
    // A failed load neither rewrites the file nor counts as an unsaved change.
    QCOMPARE(readBytes(file), bytes);
    QVERIFY(!Form7->hasUnsavedLines());
}

void TestEditor::hostileAnnotationFile()
{
    const QString file = DataDir + QStringLiteral("Насос_Общий вид.Dat");
    // The lines hold extreme 32-bit corners, non-ASCII single bytes before '@' and a number of
    // 2^20 digits.
    const QByteArray bytes = "%150*100*0*150*100*200*150*\xC3@x.Jpg\r\n"
                             "!-2147483648*-5*2147483647*40*1*\xC0@x.Jpg\r\n&" +
                             QByteArray(1 << 20, '9') + "*1*2*3*x\r\n";
    writeBytes(file, bytes);
    answerMessageBox(QMessageBox::Ok);
    open(General, true);
    QCOMPARE(seenMessages().size(), 1);
    // The message must stay short rather than carry the whole over-long number.
    QVERIFY(seenMessages().first().size() < 120);
    QCOMPARE(lines().size(), 3);
    // (175,125) is the midpoint of the leader from (150,100) to (200,150). (100,40) lies on the
    // plane's bottom edge at y = 40, which crosses the picture.
    QCOMPARE(pixel({175, 125}), Blue);
    QCOMPARE(pixel({100, 40}), Blue);
    QCOMPARE(readBytes(file), bytes);
}

void TestEditor::pictureVanished()
{
    open(General);
    Form7->ListBox2->addItems({"&20*20*60*60*1", "&200*20*240*60*7"});
    // The file differs from the list, so a load that went ahead would be visible in lines().
    writeBytes(DataDir + QStringLiteral("Насос_Общий вид.Dat"), "&1*1*1*1*1\r\n");
    QFile::remove(folder() + General);
    answerMessageBox(QMessageBox::Ok);
    Form7->Button1Click();
    Form7->ListBox2->setCurrentRow(0);
    answerMessageBox(QMessageBox::Ok);
    Form7->N1Click();
    // One message each from the load and the delete, both naming the missing picture's path.
    // Neither changes the lines.
    QCOMPARE(seenMessages().size(), 2);
    for (const QString &message : seenMessages())
        QVERIFY2(message.contains(folder() + General), qPrintable(message));
    QCOMPARE(lines(), (QStringList{"&20*20*60*60*1", "&200*20*240*60*7"}));
}

void TestEditor::lowerCaseExtension()
{
    open(SectionB);
    Form7->ListBox1->setCurrentRow(0);
    Form7->ListBox1Click();
    drag({20, 20}, {60, 60});
    answerMessageBox(QMessageBox::Ok);
    Form7->Button4Click();
    // The .Dat name is the picture's stem; its lower-case ".jpg" does not change it.
    QVERIFY(QFile::exists(DataDir + QStringLiteral("Насос_Б.Dat")));
    Form7->Button2Click();
    open(SectionB, true);
    QCOMPARE(lines(), QStringList{"&20*20*60*60*1"});
}

void TestEditor::placeMark(const QString &button, QPoint from, QPoint to)
{
    // "ListBox1" places a call-out at position "12". "BitBtn4" draws a circle of radius 20 and its
    // leader, and the final drag's release ends that leader. Any other name is a button with
    // direction code 2.
    if (button == u"ListBox1") {
        Form7->ListBox1->setCurrentRow(1);
        Form7->ListBox1Click();
    } else if (button == u"BitBtn4") {
        Form7->BitBtn4Click();
        drag(from, from + QPoint(20, 0), {from + QPoint(20, 0)});
        pick(ViewA);
        label(QStringLiteral("Г"));
    } else {
        Form7->findChild<QPushButton *>(button)->click();
        chooseCode(1);
        pick(ViewA);
        label();
    }
    drag(from, to);
}

void TestEditor::pressHistoryKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The window must be active and a child must have the focus, so that the key reaches Form7's
    // shortcuts the way a real key press would.
    Form7->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form7));
    Form7->ListBox2->setFocus();
    pressKey(key, modifiers);
}

void TestEditor::undoAndRedoEachMark_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");
    QTest::newRow("call-out") << "ListBox1"
                              << "Позиция";
    QTest::newRow("plane") << "BitBtn1"
                           << "Плоскость";
    QTest::newRow("section") << "BitBtn2"
                             << "Разрез";
    QTest::newRow("arrow") << "BitBtn3"
                           << "Стрелка";
    QTest::newRow("circle") << "BitBtn4"
                            << "Выноска";
}

void TestEditor::undoAndRedoEachMark()
{
    QFETCH(QString, button);
    QFETCH(QString, command);
    open(General);
    // An earlier mark in its placing colour, under the new one, must come back as it was.
    Form7->ListBox1->setCurrentRow(0);
    Form7->ListBox1Click();
    drag({90, 60}, {150, 110});
    const QStringList linesBefore = lines();
    const QImage before = view()->picture();
    placeMark(button, {100, 80}, {160, 130});
    // Two lines: the call-out placed first and the new mark.
    QCOMPARE(lines().size(), 2);
    const QStringList linesAfter = lines();
    const QImage after = view()->picture();
    QVERIFY(after != before);
    // The undo text names the last command.
    QCOMPARE(Form7->Undo1->text(), QStringLiteral("Отменить: ") + command);

    pressHistoryKey(Qt::Key_Z);
    QCOMPARE(lines(), linesBefore);
    // The circle and its leader are separate commands, so the circle needs a second undo.
    if (button == u"BitBtn4") {
        // The circle stays, waiting for its leader; one more undo takes it too.
        QVERIFY(Form7->document().pendingLeader());
        QCOMPARE(Form7->Undo1->text(), QStringLiteral("Отменить: Круг"));
        Form7->Undo1->trigger();
        QVERIFY(!Form7->document().pendingLeader());
    }
    // Undo restores the earlier mark's placing colour pixel for pixel, not a blue redraw.
    QVERIFY(view()->picture() == before);
    QCOMPARE(Form7->ListBox2->count(), 1);

    Form7->Redo1->trigger();
    if (button == u"BitBtn4")
        pressHistoryKey(Qt::Key_Y);
    QCOMPARE(lines(), linesAfter);
    QVERIFY(view()->picture() == after);
    QVERIFY(!Form7->Redo1->isEnabled());
}

void TestEditor::undoDeleteAndLoad()
{
    const QString file = DataDir + QStringLiteral("Насос_Общий вид.Dat");
    writeBytes(file, "&200*20*240*60*7\r\n");
    // Opened without edit mode, so the file's line is not loaded; placed holds only the two new
    // marks.
    open(General);
    placeMark(QStringLiteral("ListBox1"), {20, 20}, {60, 60});
    placeMark(QStringLiteral("BitBtn1"), {100, 100}, {180, 150});
    const QStringList placed = lines();
    const QImage withBoth = view()->picture();

    // "Удалить" redraws what stays in blue; undo gives back the placing colours.
    Form7->ListBox2->setCurrentRow(0);
    Form7->N1Click();
    QCOMPARE(lines().size(), 1);
    QCOMPARE(count(Lime), 0);
    QCOMPARE(Form7->Undo1->text(), QStringLiteral("Отменить: Удалить"));
    pressHistoryKey(Qt::Key_Z);
    QCOMPARE(lines(), placed);
    QVERIFY(view()->picture() == withBoth);

    // Loading is itself an undoable command. As a new command it also clears the undone delete
    // from the redo history.
    Form7->Button1Click();
    QCOMPARE(lines(), QStringList{"&200*20*240*60*7"});
    QCOMPARE(Form7->Undo1->text(), QStringLiteral("Отменить: Загрузить"));
    const QImage loaded = view()->picture();
    Form7->Undo1->trigger();
    QCOMPARE(lines(), placed);
    QVERIFY(view()->picture() == withBoth);
    // Ctrl+Shift+Z is Redo's second shortcut.
    pressHistoryKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(lines(), QStringList{"&200*20*240*60*7"});
    QVERIFY(view()->picture() == loaded);
    // Two commands down and back again: each step gives its own state.
    Form7->Undo1->trigger();
    Form7->Undo1->trigger();
    // The two undos take back the load and then the plane, leaving only the call-out.
    QCOMPARE(lines(), QStringList{placed.first()});
    Form7->Redo1->trigger();
    Form7->Redo1->trigger();
    QCOMPARE(lines(), QStringList{"&200*20*240*60*7"});
    QVERIFY(view()->picture() == loaded);
}

void TestEditor::historyActions()
{
    open(General);
    for (QAction *action : {Form7->Undo1, Form7->Redo1}) {
        // Each action is a named child of Form7, belongs to the window so its shortcut works
        // there, and sits in the popup menu.
        QCOMPARE(Form7->findChild<QAction *>(action->objectName()), action);
        QVERIFY(Form7->actions().contains(action));
        QVERIFY(Form7->PopupMenu1->actions().contains(action));
        QVERIFY(!action->isEnabled());
    }
    QCOMPARE(Form7->Undo1->objectName(), QStringLiteral("Undo1"));
    QCOMPARE(Form7->Redo1->objectName(), QStringLiteral("Redo1"));
    QCOMPARE(Form7->Undo1->text(), QStringLiteral("Отменить"));
    QCOMPARE(Form7->Redo1->text(), QStringLiteral("Повторить"));
    QCOMPARE(Form7->Undo1->shortcuts(),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    QCOMPARE(Form7->Redo1->shortcuts(),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                  QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    // Nothing to undo: the key does nothing.
    pressHistoryKey(Qt::Key_Z);
    QVERIFY(lines().isEmpty());
    placeMark(QStringLiteral("ListBox1"), {20, 20}, {60, 60});
    QVERIFY(Form7->Undo1->isEnabled());
    QVERIFY(!Form7->Redo1->isEnabled());
    pressHistoryKey(Qt::Key_Z);
    QCOMPARE(Form7->Redo1->text(), QStringLiteral("Повторить: Позиция"));
    QVERIFY(!Form7->Undo1->isEnabled());
    // A new opening starts a new history.
    Form7->Button2Click();
    open(General);
    QVERIFY(!Form7->Redo1->isEnabled());
}

void TestEditor::closingAfterUndoToSaved()
{
    open(General);
    placeMark(QStringLiteral("ListBox1"), {20, 20}, {60, 60});
    answerMessageBox(QMessageBox::Ok);
    Form7->Button4Click();
    placeMark(QStringLiteral("ListBox1"), {100, 20}, {140, 60});
    // The undo brings the marks back to what was saved, so the close below asks no question.
    pressHistoryKey(Qt::Key_Z);
    // Back at what was saved: closing asks nothing.
    Form7->Button2Click();
    QVERIFY(!Form7->isVisible());
    QCOMPARE(seenMessages(), QStringList{"Сохранено!!!!"});

    // Undone below what was saved: closing asks.
    open(General, true);
    // Edit mode loads the one saved mark. That load is not an undoable step here: after two undos
    // Undo is disabled.
    QCOMPARE(lines().size(), 1);
    placeMark(QStringLiteral("ListBox1"), {100, 20}, {140, 60});
    answerMessageBox(QMessageBox::Ok);
    Form7->Button4Click();
    Form7->Undo1->trigger();
    // The first undo takes back the new mark; the second finds nothing left. The lines now hold
    // one mark while the file holds two, so closing asks.
    Form7->Undo1->trigger();
    QVERIFY(!Form7->Undo1->isEnabled());
    answerMessageBox(QMessageBox::No);
    Form7->Button2Click();
    QCOMPARE(seenMessages().last(), QStringLiteral("Сохранить изменения?"));
    QVERIFY(!Form7->isVisible());
}

// Creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"

// One assembly's road through the whole program, headless, against the local
// archive: import, catalogue tree, specifications, pictures, a call-out, export.
#include "app/Unit1.h"
#include "app/Unit11.h"
#include "app/Unit8.h"
#include "builder/Unit4.h"
#include "builder/buildertreeview.h"
#include "editor/Unit7.h"
#include "keyboard.h"
#include "modal.h"
#include "pgserver.h"
#include "platform/filelistbox.h"
#include "platform/pictureview.h"
#include "programfixture.h"
#include "search/Unit3.h"
#include "search/archivedatabase.h"
#include "search/structurefile.h"
#include "testarchive.h"

#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Adding a slash to the compile-time demo-data directory lets later paths simply append a relative
// name such as "pump.json" or "samples/...".
const QString demo = QStringLiteral(IPCAT_DEMO_DATA "/");
// This is the pump body's node text exactly as the builder trees show it. findNode only matches
// whole texts, so any change in field order or in the trailing bar makes lookups return nullptr.
const QString body = QStringLiteral("1|НЦ-50.01.000|Корпус насоса в сборе|1|шт|");

// Searches every level of the tree and returns the first item whose text matches exactly, or
// nullptr when none does.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Replaces a box's text as a user would: focus, select all, type.
void retype(QWidget *box, const QString &text)
{
    // Typing nothing only moves focus to the box, so the select-all and backspace that follow
    // clear that box and no other widget.
    typeInto(box, QString());
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_Backspace);
    typeText(text);
}

// Queues the answer before the action that opens the dialog, because the dialog blocks the test
// until answered. The handler requires a QInputDialog, types the text into its line edit and
// accepts with Return.
void answerInput(const QString &text)
{
    answerNextModal([text](QWidget *widget) {
        auto *box = qobject_cast<QInputDialog *>(widget);
        QVERIFY(box);
        retype(box->findChild<QLineEdit *>(), text);
        pressKey(Qt::Key_Return);
    });
}

void attachPicture(TForm1 *form, const QString &sample, bool section, const QString &suffix)
{
    answerFileDialog(demo + QStringLiteral("samples/") + sample);
    answerNextModal([=](QWidget *) {
        if (section)
            Form8->RadioButton2->click();
        retype(section ? Form8->ComboBox2 : Form8->ComboBox1, suffix);
        Form8->Button1->click();
    });
    form->Button2Click();
    QVERIFY(modalAnswersDone());
}

// Maps picture coordinates to the view's mouse widget, so points stay on the same spot of the
// picture whatever the zoom or scroll. A move carries no button, a press holds the left button,
// and a release reports the left button with none held.
void sendMouse(QEvent::Type type, QPoint picturePoint)
{
    PictureView *view = Form7->ImageEnVect1;
    QWidget *target = view->mouseWidget();
    const QPointF at = view->pictureToWidget(picturePoint);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestRoad : public QObject
{
    Q_OBJECT
private slots:
    void oneAssembly();
};

void TestRoad::oneAssembly()
{
    REQUIRE_TEST_SERVER(testingPostgres());
    ProgramFixture program;
    // The program finds the team's server through "archive.ini" beside it.
    const ArchiveLocation archive = emptyArchive(testEngine(), program.baseDir());
    // With PostgreSQL, the server database is initialised and its connection fields go into
    // "archive.ini". Otherwise a new archive file is created at archive.path.
    if (testingPostgres()) {
        ArchiveDatabase::initialize(archive);
        writeBytes(
            program.path("archive.ini"),
            QStringLiteral("[archive]\ndriver=postgresql\nhost=%1\nport=%2\ndatabase=%3\n"
                           "user=%4\n")
                .arg(archive.host, QString::number(archive.port), archive.database, archive.user)
                .toUtf8());
    } else {
        ArchiveDatabase::create(archive.path);
    }
    // The database is opened in its own scope, so it is closed before the program starts. bodyId
    // is kept for the final check of the files entered for the body.
    int bodyId = 0;
    {
        ArchiveDatabase db(archive);
        // Loads the demo structure, marks the pump assembly as the current object and notes the
        // body's id.
        db.replaceStructure(readStructureFile(demo + QStringLiteral("pump.json")));
        db.setCurrentObject(db.objectByDesignation(QStringLiteral("НЦ-50.00.000")).id);
        bodyId = db.objectByDesignation(QStringLiteral("НЦ-50.01.000")).id;
    }
    QDir().mkpath(program.path("SearchWork"));
    program.addNoneJpg();
    TForm1 *form = program.start();

    // The builder: import, main assembly, copies, "Tree.dat", specifications.
    answerNextModal([&](QWidget *widget) {
        QCOMPARE(widget, Form4);
        // Search2Click imports the archive's current object into the source tree, which should
        // give the pump assembly as its only top-level node.
        Form4->Search2Click();
        QTreeWidget *source = Form4->TreeView2;
        QCOMPARE(source->topLevelItemCount(), 1);
        QCOMPARE(source->topLevelItem(0)->text(0),
                 QStringLiteral("0|НЦ-50.00.000|Насос центробежный НЦ-50|||"));

        // The name prompt raised by N9Click is answered in advance. The catalogue then gets one
        // top-level node with that name.
        answerInput(QStringLiteral("Насос НЦ-50"));
        Form4->N9Click();
        QTreeWidget *catalog = Form4->TreeView1;
        QCOMPARE(catalog->topLevelItemCount(), 1);
        catalog->setCurrentItem(catalog->topLevelItem(0));
        source->setCurrentItem(findNode(source, body));
        // Button1Click copies the selected source node under the catalogue's current item.
        // Button2Click on the copied body then gives it 9 children, the same count as the
        // specification rows checked later.
        Form4->Button1Click();
        catalog->setCurrentItem(findNode(catalog, body));
        Form4->Button2Click();
        QCOMPARE(findNode(catalog, body)->childCount(), 9);

        // The file dialog raised while N2Click and N16Click run is answered with "Tree.dat".
        // hide() ends the builder's modal run, so N5Click can return.
        answerFileDialog(program.path("Tree.dat"));
        Form4->N2Click();
        Form4->N16Click();
        QVERIFY(modalAnswersDone());
        Form4->hide();
    });
    form->N5Click();
    QVERIFY(QFileInfo::exists(program.path("Tree.dat")));
    // N10Click loads the catalogue, whose top node must carry the name typed in the builder.
    form->N10Click();
    QCOMPARE(form->TreeView1->topLevelItem(0)->text(0), QStringLiteral("Насос НЦ-50"));

    // The main window: the specification file, two pictures attached.
    const QString specName = QStringLiteral("НЦ-50.01.000_SP.Dat");
    selectSpecFile(form, specName);
    // Clicking the specification file fills ListBox1 with its 9 rows.
    form->FileListBox1Click();
    QCOMPARE(form->ListBox1->count(), 9);
    attachPicture(form, QStringLiteral("Корпус насоса - общий вид.jpg"), false,
                  QStringLiteral("Общий вид"));
    attachPicture(form, QStringLiteral("Насос НЦ-50 - вид А.jpg"), false, QStringLiteral("Вид А"));
    // Clicking again shows the first attached picture. Its stored path is
    // Pic/<designation>/<designation>_<suffix>.Jpg, with the capital J, even though the sample was
    // ".jpg".
    form->FileListBox1Click();
    QCOMPARE(form->ImageEnVect1->fileName(),
             program.path(QStringLiteral("Pic/НЦ-50.01.000/НЦ-50.01.000_Общий вид.Jpg")));

    // The editor: a call-out for position 3 on view A, saved.
    answerNextModal([](QWidget *widget) {
        QCOMPARE(widget, Form11);
        const auto items = Form11->FileListBox1->findItems(QStringLiteral("НЦ-50.01.000_Вид А.Jpg"),
                                                           Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        Form11->FileListBox1->setItemIndex(Form11->FileListBox1->row(items.first()));
        Form11->Button1Click();
    });
    answerNextModal([](QWidget *widget) {
        QCOMPARE(widget, Form7);
        // Row 2 is position 3, because rows are counted from zero. Dragging from (300,300) to
        // (200,200) on the picture draws exactly one call-out line.
        Form7->ListBox1->setCurrentRow(2);
        Form7->ListBox1Click();
        sendMouse(QEvent::MouseButtonPress, {300, 300});
        sendMouse(QEvent::MouseButtonRelease, {200, 200});
        QCOMPARE(Form7->annotationLines().size(), 1);
        // The OK answer is queued before Button4Click, whose save shows "Сохранено!!!!". The
        // call-out is written to DATA under the picture's base name with ".Dat".
        answerMessageBox(QMessageBox::Ok);
        Form7->Button4Click();
        Form7->Button2Click();
    });
    form->Button1Click();
    QVERIFY(modalAnswersDone());
    QCOMPARE(seenMessages().last(), QStringLiteral("Сохранено!!!!"));
    const QString annotation = program.path(QStringLiteral("DATA/НЦ-50.01.000_Вид А.Dat"));
    QVERIFY(QFileInfo::exists(annotation));

    // The export into the local archive.
    answerNextModal([](QWidget *widget) {
        // The export dialog is titled with the body's designation. Its confirmation is answered OK
        // and reports "Занесено в архив".
        QCOMPARE(widget, Form3);
        QCOMPARE(Form3->windowTitle(), QStringLiteral("НЦ-50.01.000"));
        answerMessageBox(QMessageBox::Ok);
        Form3->Button2Click();
        Form3->Button1Click();
    });
    form->Search2Click();
    QVERIFY(modalAnswersDone());
    QCOMPARE(seenMessages().last(), QStringLiteral("Занесено в архив"));

    ArchiveDatabase db(archive);
    QStringList entered;
    // Each file entered for the body must read back exactly as many bytes as its entry records.
    for (const ArchiveFileEntry &file : db.files(bodyId)) {
        entered.append(file.name);
        QCOMPARE(db.fileContent(file.number).size(), file.size);
    }
    entered.sort();
    QCOMPARE(entered, QStringList({QStringLiteral("НЦ-50.01.000_SP.Dat"),
                                   QStringLiteral("НЦ-50.01.000_Вид А.Dat"),
                                   QStringLiteral("НЦ-50.01.000_Вид А.Jpg"),
                                   QStringLiteral("НЦ-50.01.000_Общий вид.Jpg")}));
    // This check relies on the specification being the first file db.files returns for the body,
    // and requires its bytes to equal the file in "SP".
    QCOMPARE(db.fileContent(db.files(bodyId).first().number),
             readBytes(program.path("SP/" + specName)));
}

QTEST_MAIN(TestRoad)
#include "tst_road.moc"

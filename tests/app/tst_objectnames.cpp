// Every window and every named component and menu item under the name that
// tests and scripts reach it by, with the type they rely on.
#include "app/Unit1.h"
#include "programfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

namespace {

// The program's window an object belongs to: menus, popups and file dialogs
// belong to the window that owns them.
QWidget *formOf(QObject *object)
{
    // Walks from the object itself up its parents and returns the first window whose name starts
    // with "Form". Form1 owns the other forms, so its findChildren also reaches their controls;
    // this tells which form a found object really belongs to.
    for (QObject *up = object; up; up = up->parent()) {
        auto *widget = qobject_cast<QWidget *>(up);
        if (widget && widget->isWindow() && widget->objectName().startsWith(u"Form"))
            return widget;
    }
    return nullptr;
}

// The type a name promises, or nullptr where the name promises none.
const QMetaObject *promisedType(const QString &name)
{
    // Built once for the whole run. The patterns are anchored, so "N10" matches the action rule
    // while "Panel1", "ToolBar1", "Image1" or "Undo1" match none and only have to exist.
    static const QList<std::pair<QRegularExpression, const QMetaObject *>> rules{
        {QRegularExpression(QStringLiteral("^TreeView\\d+$")), &QTreeWidget::staticMetaObject},
        {QRegularExpression(QStringLiteral("^ListBox\\d+$")), &QListWidget::staticMetaObject},
        {QRegularExpression(QStringLiteral("^ComboBox\\d+$")), &QComboBox::staticMetaObject},
        {QRegularExpression(QStringLiteral("^Edit\\d+$")), &QLineEdit::staticMetaObject},
        {QRegularExpression(QStringLiteral("^Label\\d+$")), &QLabel::staticMetaObject},
        {QRegularExpression(QStringLiteral("^RadioButton\\d+$")), &QRadioButton::staticMetaObject},
        {QRegularExpression(QStringLiteral("^(Button|BitBtn|ToolButton)\\d+$")),
         &QAbstractButton::staticMetaObject},
        {QRegularExpression(QStringLiteral("^(N\\d+|Sp1|reeDat1|Search\\d+)$")),
         &QAction::staticMetaObject},
        {QRegularExpression(QStringLiteral("^PopupMenu\\d+$")), &QMenu::staticMetaObject},
        {QRegularExpression(QStringLiteral("^MainMenu\\d+$")), &QMenuBar::staticMetaObject},
        {QRegularExpression(QStringLiteral("^(Open|Save)Dialog\\d+$")),
         &QFileDialog::staticMetaObject},
    };
    for (const auto &[pattern, type] : rules)
        if (pattern.match(name).hasMatch())
            return type;
    // nullptr means only the name's presence is checked, not its type.
    return nullptr;
}

} // namespace

class TestObjectNames : public QObject
{
    Q_OBJECT
private slots:
    void everyNameIsThere_data();
    void everyNameIsThere();
};

// Each row's tag is a form's object name, used by the test body as the form to search, so tags
// must match object names exactly; Form9 and Form10 share one list.
void TestObjectNames::everyNameIsThere_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Form1") << QStringList{
        "MainMenu1",    "N1",          "N2",          "N3",          "reeDat1",      "N4",
        "N5",           "N6",          "N7",          "N8",          "N11",          "N10",
        "Sp1",          "Search1",     "Search2",     "CatalogPdf1", "PopupMenu1",   "N9",
        "ToolBar1",     "ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4",  "Panel1",
        "Panel2",       "Panel3",      "Panel4",      "Panel5",      "FileListBox1", "TreeView1",
        "ImageEnVect1", "ListBox1",    "Button1",     "Button2",     "Button3",      "Button4",
        "OpenDialog1"};
    QTest::newRow("Form3") << QStringList{"ListBox1", "ListBox2", "ListBox3", "Panel1",
                                          "Label1",   "Button1",  "Button2"};
    QTest::newRow("Form4") << QStringList{
        "MainMenu1", "N5",         "Search2", "N2",          "N3",          "N4",      "N1",
        "N7",        "N6",         "N9",      "N8",          "N12",         "N13",     "N16",
        "N14",       "PopupMenu1", "N17",     "N15",         "N10",         "N11",     "N18",
        "Panel1",    "Panel2",     "Panel3",  "TreeView1",   "TreeView2",   "Button1", "Button2",
        "Button3",   "Button4",    "Button5", "OpenDialog1", "SaveDialog1", "Undo1",   "Redo1"};
    QTest::newRow("Form5") << QStringList{"ComboBox1", "Button1", "Button2"};
    QTest::newRow("Form6") << QStringList{"Label1", "Label2",    "Label3", "Label4",
                                          "Label5", "Edit1",     "Edit2",  "Edit3",
                                          "Edit4",  "ComboBox1", "Button1"};
    QTest::newRow("Form7") << QStringList{
        "ImageEnVect1", "Panel1",  "Panel2",     "Panel3",  "ListBox1", "ListBox2", "ListBox3",
        "Label1",       "BitBtn1", "BitBtn2",    "BitBtn3", "BitBtn4",  "Button1",  "Button2",
        "Button3",      "Button4", "PopupMenu1", "N1",      "Undo1",    "Redo1"};
    QTest::newRow("Form8") << QStringList{"RadioButton1", "RadioButton2", "ComboBox1",
                                          "ComboBox2",    "Image1",       "Button1"};
    for (const char *form : {"Form9", "Form10"})
        QTest::newRow(form) << QStringList{"RadioGroup1",  "RadioButton1", "RadioButton2",
                                           "RadioButton3", "RadioButton4", "Button1"};
    QTest::newRow("Form11") << QStringList{"FileListBox1", "Image1", "Button1", "Button2"};
}

void TestObjectNames::everyNameIsThere()
{
    QFETCH(QStringList, names);
    const QString formName = QString::fromLatin1(QTest::currentDataTag());
    ProgramFixture program;
    TForm1 *main = program.start();
    // Form1 is the started main form itself; the others are looked up among its children.
    QWidget *form = formName == u"Form1" ? main : main->findChild<QWidget *>(formName);
    QVERIFY2(form && form->objectName() == formName && form->isWindow(), qPrintable(formName));
    QStringList problems;
    for (const QString &name : names) {
        QList<QObject *> found;
        // One name can occur several times, ListBox1 in both Form1 and Form3, so only objects
        // whose own form is this one are kept.
        for (QObject *object : form->findChildren<QObject *>(name))
            if (formOf(object) == form)
                found.append(object);
        if (found.isEmpty()) {
            problems.append(name + QStringLiteral(" is missing"));
            continue;
        }
        const QMetaObject *type = promisedType(name);
        // It is enough that one of the kept objects has the promised type; QMetaObject::inherits
        // also accepts the type itself.
        if (type && std::none_of(found.begin(), found.end(), [type](QObject *object) {
                return object->metaObject()->inherits(type);
            }))
            problems.append(name + QStringLiteral(" is not a ") +
                            QString::fromLatin1(type->className()));
    }
    // All missing or mistyped names of the form are reported together, one per line.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

QTEST_MAIN(TestObjectNames)
#include "tst_objectnames.moc"

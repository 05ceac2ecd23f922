// Every window of the browser and the editor, at its design size and larger:
// no control covers another, each lies inside its window, each caption fits.
#include "app/Unit1.h"
#include "app/Unit11.h"
#include "app/Unit8.h"
#include "editor/Unit10.h"
#include "editor/Unit7.h"
#include "editor/Unit9.h"
#include "programfixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

namespace {

// Looks a window up by object name among the six global form pointers and returns nullptr when
// none matches, which the caller's QVERIFY turns into a failure. Each pointer is dereferenced, so
// this may only run while the program is started.
QWidget *windowNamed(const QString &name)
{
    for (QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form7),
                            static_cast<QWidget *>(Form8), static_cast<QWidget *>(Form9),
                            static_cast<QWidget *>(Form10), static_cast<QWidget *>(Form11)})
        if (window->objectName() == name)
            return window;
    return nullptr;
}

// The controls a user sees and works with; what lies inside one of them
// (a list's scroll bars, a combo box's line edit) belongs to it.
bool isControl(const QWidget *widget)
{
    // Scroll areas cover list, tree and text views alike; "PictureBox" is matched by its
    // meta-object class name through inherits(), so its header is not needed here.
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLabel *>(widget) ||
           qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractScrollArea *>(widget) || widget->inherits("PictureBox");
}

QList<QWidget *> visibleControls(QWidget *window)
{
    QList<QWidget *> controls;
    // findChildren searches the whole subtree, so controls inside nested panels are found too.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // isVisibleTo judges visibility relative to the window, whether or not the window is on
        // screen yet; widgets whose window() differs belong to another top-level window parented
        // here and are left to that window's own check.
        if (!widget->isVisibleTo(window) || !isControl(widget) || widget->window() != window)
            continue;
        bool inner = false;
        // If any ancestor below the window is itself a control, this widget is part of it (a
        // scroll area's viewport, a combo box's editor) and is dropped; otherwise it would be
        // reported as overlapping its owner.
        for (QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget())
            inner = inner || isControl(up);
        if (!inner)
            controls.append(widget);
    }
    return controls;
}

QRect inWindow(const QWidget *widget)
{
    // Puts every control into the window's coordinates, so controls in different panels can be
    // compared: a button at (17, 10) in a panel placed at (0, 600) becomes (17, 610).
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QString describe(const QWidget *widget)
{
    const QRect r = inWindow(widget);
    // Falls back to the class name when the widget has no object name, giving lines such as
    // "QLabel (10, 20, 80 x 13)".
    return QStringLiteral("%1 (%2, %3, %4 x %5)")
        .arg(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                            : widget->objectName(),
             QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
             QString::number(r.height()));
}

// The width a control's caption needs to be read whole.
int captionWidth(const QWidget *widget)
{
    // Wrapping labels, picture labels and empty labels need no single-line width, so they report 0
    // and always pass.
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()
                   ? 0
                   : label->fontMetrics().horizontalAdvance(label->text());
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return 0;
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        // A push button draws its caption inside a frame; a radio button
        // after its indicator.
        return qobject_cast<const QPushButton *>(button) ? text + 6 : button->sizeHint().width();
    }
    // Combo boxes, scroll areas and picture boxes have no caption this checks.
    return 0;
}

// Collects every problem instead of stopping at the first, so a failing row lists all of them at
// once.
QStringList layoutProblems(QWidget *window)
{
    QStringList problems;
    const QList<QWidget *> controls = visibleControls(window);
    // rect() starts at (0, 0), the same origin inWindow uses.
    const QRect client = window->rect();
    for (const QWidget *control : controls) {
        const QRect r = inWindow(control);
        if (!client.contains(r))
            problems.append(describe(control) + QStringLiteral(" leaves the window"));
        // A control placed partly outside its panel is cut off by it.
        for (const QWidget *up = control->parentWidget(); up != window; up = up->parentWidget())
            if (!inWindow(up).contains(r))
                problems.append(describe(control) + QStringLiteral(" is cut off by ") +
                                describe(up));
        // Compares against the control's actual width, after any resize the layout made.
        if (captionWidth(control) > control->width())
            problems.append(describe(control) + QStringLiteral(" is too narrow for its caption"));
        // A radio button lower than its indicator draws it over its neighbours.
        if (qobject_cast<const QRadioButton *>(control)) {
            // The indicator height comes from the control's own style, so the limit follows the
            // platform style in use.
            const int indicator = control->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight,
                                                                nullptr, control);
            if (control->height() < indicator)
                problems.append(describe(control) +
                                QStringLiteral(" is lower than its indicator, %1 pixels")
                                    .arg(QString::number(indicator)));
        }
    }
    // Each pair is tested once. QRect::intersects needs a shared pixel, so controls placed edge to
    // edge, one's right edge where the next begins, do not count as overlapping.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (inWindow(controls[i]).intersects(inWindow(controls[j])))
                problems.append(describe(controls[i]) + QStringLiteral(" and ") +
                                describe(controls[j]) + QStringLiteral(" overlap"));
    return problems;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void noControlCoversAnother_data();
    void noControlCoversAnother();
    void editorBottomPanel_data();
    void editorBottomPanel();
};

// Form8 to Form11 are checked at their design size only; Form7 and Form1 at four sizes each, Form1
// once per view, giving rows such as "Form1 tree 1600x1000".
void TestLayout::noControlCoversAnother_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("treeView");
    // An empty size stands for the window's design size.
    for (const char *name : {"Form8", "Form9", "Form10", "Form11"})
        QTest::newRow(name) << name << QSize() << false;
    // QSize() is invalid (-1 x -1), so isEmpty() is true and it marks the design size.
    for (const QSize size : {QSize(), QSize(1000, 700), QSize(1600, 1000), QSize(1920, 1080)}) {
        const QByteArray at = size.isEmpty() ? QByteArray("design")
                                             : QByteArray::number(size.width()) + "x" +
                                                   QByteArray::number(size.height());
        QTest::newRow("Form7 " + at) << "Form7" << size << false;
        QTest::newRow("Form1 files " + at) << "Form1" << size << false;
        QTest::newRow("Form1 tree " + at) << "Form1" << size << true;
    }
}

void TestLayout::noControlCoversAnother()
{
    QFETCH(QString, window);
    QFETCH(QSize, size);
    QFETCH(bool, treeView);
    ProgramFixture program;
    TForm1 *form = program.start();
    // Form1 is switched to the tree or the file-list view in every row, since the controls it
    // shows differ between the two.
    if (treeView)
        form->N10Click();
    else
        form->Sp1Click();
    QWidget *shown = windowNamed(window);
    QVERIFY(shown);
    // Clearing a maximized or minimized state lets resize() take effect.
    shown->setWindowState(Qt::WindowNoState);
    // Form7 is always given an explicit size, 795 x 618 for its design row.
    if (window == u"Form7")
        shown->resize(size.isEmpty() ? QSize(795, 618) : size);
    else if (!size.isEmpty())
        shown->resize(size);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Lets pending resize and layout events run before geometry is measured.
    QCoreApplication::processEvents();
    // Confirms the window really got the asked size; otherwise the check below would measure some
    // other layout.
    if (!size.isEmpty() || window == u"Form7")
        QCOMPARE(shown->size(), size.isEmpty() ? QSize(795, 618) : size);
    const QStringList problems = layoutProblems(shown);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    shown->hide();
}

// At 1918 and 1059 the lists keep 447 and 340, leaving 1131 and 272 for the buttons. At 793 the
// buttons still get 272 (793 - 295 - 226) and the lists share the remaining 521 in about their 447
// : 340 ratio. At 100 each list keeps 100 though both together exceed the width.
void TestLayout::editorBottomPanel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // Wide enough: the lists keep their design widths.
    QTest::newRow("wide") << 1918 << 447 << 340;
    QTest::newRow("just wide enough") << 1059 << 447 << 340;
    // Narrower: the lists give up width in proportion, the buttons keep theirs.
    QTest::newRow("design") << 793 << 295 << 226;
    QTest::newRow("narrowest") << 100 << 100 << 100;
}

void TestLayout::editorBottomPanel()
{
    QFETCH(int, width);
    QFETCH(int, left);
    QFETCH(int, right);
    const BottomPanelLayout layout = bottomPanelLayout(width);
    QCOMPARE(layout.leftList, left);
    QCOMPARE(layout.rightList, right);
    // The button share is what the lists leave, clamped at zero: for 100, 100 - 100 - 100 = -100
    // becomes 0.
    QCOMPARE(layout.buttons, std::max(0, width - left - right));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"

// TForm7: the illustration editor.
#include "Unit7.h"

#include "Unit10.h"
#include "Unit9.h"
#include "app/Unit11.h"
#include "catalog/annotation.h"
#include "catalog/error.h"
#include "catalog/nodetext.h"
#include "catalog/textfile.h"
#include "names.h"
#include "platform/guard.h"
#include "platform/historyactions.h"
#include "platform/marks.h"
#include "platform/panels.h"
#include "platform/picturepatch.h"
#include "platform/pictureview.h"
#include "platform/textentry.h"
#include "platform/workspace.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QUndoStack>
#include <cmath>

TForm7 *Form7 = nullptr;

namespace {

QListWidget *makeList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    // Single selection: selectedText() and N1Click() both act on one current row.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The selected item's text; empty, and false, when nothing is selected.
bool selectedText(const QListWidget *list, QString *text)
{
    const QListWidgetItem *item = list->currentItem();
    // An item can be current without being selected, so both checks are made. When the function
    // returns false, *text is not written.
    if (!item || !item->isSelected())
        return false;
    *text = item->text();
    return true;
}

QString pointText(QPoint point)
{
    // For example, (12, 40) gives "12*40". The circle's stored text is built from this.
    return QString::number(point.x()) + u'*' + QString::number(point.y());
}

// The buttons sit at fixed places of the bottom panel, which begins left of
// the small panel they belong to by the width of ListBox1.
constexpr int ButtonPanelLeft = 447;
// The small panel's width that holds every button with a margin.
constexpr int ButtonPanelWidth = 272;
constexpr int LeftListWidth = 447;
constexpr int RightListWidth = 340;
// The least width either bottom list keeps, however narrow the window.
constexpr int NarrowestList = 100;

} // namespace

// The bottom lists keep their widths while the buttons between them have
// room; in a narrower window they give up width in proportion, so that no
// list ever covers a button.
BottomPanelLayout bottomPanelLayout(int width)
{
    BottomPanelLayout layout;
    // For example, width 1059 leaves 787 for the lists, exactly 447 + 340, so both lists keep
    // their full widths. Width 300 would leave 28, which is raised to 200.
    const int forLists = std::max(2 * NarrowestList, width - ButtonPanelWidth);
    if (forLists >= LeftListWidth + RightListWidth) {
        layout.leftList = LeftListWidth;
        layout.rightList = RightListWidth;
    } else {
        // At width 700, 428 is left for the lists: 428 * 447 / 787 = 243, so the right list gets
        // 185. At width 300, 200 * 447 / 787 = 113 is clamped to 100 and 100, since each list
        // keeps NarrowestList.
        layout.leftList = std::clamp(forLists * LeftListWidth / (LeftListWidth + RightListWidth),
                                     NarrowestList, forLists - NarrowestList);
        layout.rightList = forLists - layout.leftList;
    }
    // The buttons get the rest. In the full-width and proportional cases this is at least
    // ButtonPanelWidth. At width 300 it is 100.
    layout.buttons = std::max(0, width - layout.leftList - layout.rightList);
    return layout;
}

namespace {

// Keeps what a mark's drawing changes, for its command: only the areas drawn
// on, so that placing a mark on a large picture copies no more than the mark.
class MarkDrawing
{
public:
    explicit MarkDrawing(PictureView *view) : m_canvas(view->canvas())
    {
        // Recording starts at construction, so the patch holds only drawing done while this object
        // lives, not the earlier picture.
        m_canvas.startRecording();
    }
    // The destructor takes the recording again and drops it, so an exception from painting still
    // ends the recording.
    ~MarkDrawing() { m_canvas.takeRecording(); }
    PicturePatch patch() { return m_canvas.takeRecording(); }

private:
    DrawingSurface &m_canvas;
};

// Remembers the picture before an edit that loads it anew, to give the
// command what the edit changed. The old picture is kept only until then.
class PictureEdit
{
public:
    // The picture is copied at construction. The object must therefore be made before the edit
    // reloads the view.
    explicit PictureEdit(PictureView *view) : m_view(view), m_before(view->picture()) {}
    // The patch compares the kept picture with the view's current one, so it is taken after the
    // reload and redraw.
    PicturePatch patch() const { return pictureChange(m_before, m_view->picture()); }

private:
    PictureView *m_view;
    QImage m_before;
};

} // namespace

TForm7::TForm7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Form7"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(795, 618);
    buildLayout();
    // The window is maximized only after the layout exists, so the first resize already places the
    // bottom panel.
    setWindowState(Qt::WindowMaximized);
}

TForm7::~TForm7()
{
    // The list goes after the window's members; its last signals must not reach them.
    ListBox2->model()->disconnect(this);
}

void TForm7::buildLayout()
{
    QBoxLayout *rows = fillLayout(QBoxLayout::TopToBottom, this);
    auto *upper = new QWidget(this);
    QBoxLayout *upperRow = fillLayout(QBoxLayout::LeftToRight, upper);
    ImageEnVect1 = new PictureView(upper);
    ImageEnVect1->setObjectName(QStringLiteral("ImageEnVect1"));
    Panel3 = makePanel(QStringLiteral("Panel3"), upper);
    Panel3->setFixedWidth(341);
    ListBox2 = makeList(QStringLiteral("ListBox2"), Panel3);
    // Files of thousands of lines, or one very long line, stay quick to list.
    ListBox2->setUniformItemSizes(true);
    // A right click opens PopupMenu1 at the click point, through the connection made below.
    ListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    fillLayout(QBoxLayout::TopToBottom, Panel3)->addWidget(ListBox2);
    upperRow->addWidget(ImageEnVect1, 1);
    upperRow->addWidget(Panel3);

    Panel1 = makePanel(QStringLiteral("Panel1"), this);
    Panel1->setFixedHeight(138);
    // 272 + 2 * 100 = 472, the width at which bottomPanelLayout() stops shrinking the lists.
    Panel1->setMinimumWidth(ButtonPanelWidth + 2 * NarrowestList);
    // The three parts are placed by placeBottomPanel() on every resize.
    Panel1->installEventFilter(this);
    ListBox1 = makeList(QStringLiteral("ListBox1"), Panel1);
    ListBox3 = makeList(QStringLiteral("ListBox3"), Panel1);
    Panel2 = makePanel(QStringLiteral("Panel2"), Panel1);
    Label1 = new QLabel(Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(6, 67);
    // The label spans the button panel less a 6 px margin on each side. placeBottomPanel() keeps
    // this as the panel changes width.
    Label1->resize(ButtonPanelWidth - 12, 16);
    const auto button = [&](const char *name, const QString &caption, int x, int y, int width) {
        auto *b = new QPushButton(caption, Panel2);
        b->setObjectName(QLatin1String(name));
        // Positions are given in dialog coordinates. Subtracting ButtonPanelLeft places them
        // inside Panel2, so BitBtn1 at 454 lands at x = 7.
        b->setGeometry(x - ButtonPanelLeft, y, width, 25);
        // With auto-default off, no button becomes the dialog's default, so Enter in a list
        // presses none of them.
        b->setAutoDefault(false);
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("Плоскость"), 454, 6, 75);
    BitBtn2 = button("BitBtn2", QStringLiteral("Разрез"), 535, 6, 75);
    BitBtn3 = button("BitBtn3", QStringLiteral("Стрелка"), 616, 6, 75);
    BitBtn4 = button("BitBtn4", QStringLiteral("Круг"), 454, 37, 75);
    Button3 = button("Button3", QStringLiteral("Курсор"), 535, 37, 75);
    Button4 = button("Button4", QStringLiteral("Сохранить файл"), 464, 104, 90);
    Button1 = button("Button1", QStringLiteral("Загрузить"), 560, 104, 75);
    Button2 = button("Button2", QStringLiteral("Закрыть"), 641, 104, 72);
    rows->addWidget(upper, 1);
    rows->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("Удалить"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(ImageEnVect1, &PictureView::mouseDown, this, &TForm7::ImageEnVect1MouseDown);
    connect(ImageEnVect1, &PictureView::mouseMove, this, &TForm7::ImageEnVect1MouseMove);
    connect(ImageEnVect1, &PictureView::mouseUp, this, &TForm7::ImageEnVect1MouseUp);
    connect(ListBox1, &QListWidget::itemClicked, this, &TForm7::ListBox1Click);
    connect(ListBox3, &QListWidget::itemClicked, this, &TForm7::ListBox3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm7::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm7::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm7::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm7::BitBtn4Click);
    connect(Button3, &QPushButton::clicked, this, &TForm7::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm7::Button4Click);
    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);
    connect(N1, &QAction::triggered, this, &TForm7::N1Click);
    connect(ListBox2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(ListBox2->viewport()->mapToGlobal(at)); });
    // This comes last because the undo actions are appended to PopupMenu1, which must already
    // exist.
    buildUndoActions();
}

void TForm7::buildUndoActions()
{
    QUndoStack *history = m_document.undoStack();
    Undo1 = makeHistoryAction(history, HistoryStep::Undo, this);
    Redo1 = makeHistoryAction(history, HistoryStep::Redo, this);
    // The list filled by hand is the document the next command works on.
    connect(Undo1, &QAction::triggered, this, [this, history] {
        adoptListedLines();
        history->undo();
    });
    connect(Redo1, &QAction::triggered, this, [this, history] {
        adoptListedLines();
        history->redo();
    });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(Undo1);
    PopupMenu1->addAction(Redo1);

    connect(&m_document, &EditorDocument::linesReset, this, &TForm7::showLines);
    connect(&m_document, &EditorDocument::lineInserted, this, [this](int row) {
        // m_showing brackets the list changes that only mirror the document, so the model signals
        // do not count them as hand edits.
        m_showing = true;
        ListBox2->insertItem(row, m_document.lines().at(row));
        m_showing = false;
    });
    connect(&m_document, &EditorDocument::lineRemoved, this, [this](int row) {
        m_showing = true;
        delete ListBox2->takeItem(row);
        m_showing = false;
    });
    connect(&m_document, &EditorDocument::pictureSwapped, this,
            [this](PicturePatch *patch, bool undo) {
                swapPatch(*patch, undo, ImageEnVect1->canvas());
                ImageEnVect1->showDrawing();
            });
    // A model change made while the document is not being mirrored means the list was edited by
    // hand. adoptListedLines() then hands the list to the document before the next command.
    const auto edited = [this] {
        if (!m_showing)
            m_listEdited = true;
    };
    QAbstractItemModel *model = ListBox2->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, edited);
    connect(model, &QAbstractItemModel::rowsRemoved, this, edited);
    connect(model, &QAbstractItemModel::modelReset, this, edited);
    connect(model, &QAbstractItemModel::dataChanged, this, edited);
}

void TForm7::showLines()
{
    m_showing = true;
    // The list is refilled from the document. After that it matches the document, so the hand-edit
    // flag is cleared.
    ListBox2->clear();
    ListBox2->addItems(m_document.lines());
    m_showing = false;
    m_listEdited = false;
}

void TForm7::adoptListedLines()
{
    // The document already matches the list unless it was edited by hand.
    if (!m_listEdited)
        return;
    m_listEdited = false;
    // The listed lines become the document's lines, so the following command or save starts from
    // what the list shows.
    m_document.setLines(annotationLines(), false);
}

int TForm7::openPicture(const QString &picturePath, const QStringList &specLines, EditorMode mode)
{
    ImageEnVect1->removeAllObjects();
    ImageEnVect1->loadFile(picturePath);
    ListBox1->clear();
    ListBox2->clear();
    ListBox3->clear();
    // Without spec lines, the picture is loaded but the dialog is not shown, and the caller gets
    // Rejected.
    if (specLines.isEmpty())
        return QDialog::Rejected;
    for (const QString &line : specLines) {
        ListBox3->addItem(line);
        // ListBox3 keeps whole spec lines and ListBox1 keeps field 1 of each. ListBox3Click()
        // matches the two.
        ListBox1->addItem(NodeField(line, 1));
    }
    // EditMode is 1 only while the editor is open, whatever ends it.
    struct EditModeScope {
        explicit EditModeScope(bool on) { EditMode = on ? 1 : 0; }
        ~EditModeScope() { EditMode = 0; }
    } scope(mode == EditorMode::StoredMarks);
    // EditModeScope resets EditMode to 0 when exec() returns or throws.
    return exec();
}

void TForm7::DrawAnnotation(const QString &line)
{
    ::DrawAnnotation(line, ImageEnVect1->canvas());
}

QStringList TForm7::annotationLines() const
{
    QStringList lines;
    lines.reserve(ListBox2->count());
    for (int i = 0; i < ListBox2->count(); ++i)
        lines.append(ListBox2->item(i)->text());
    return lines;
}

void TForm7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show sent by the program runs FormShow(). A spontaneous one, sent by the window
    // system when it shows the window again, does not reopen the document or add the title a
    // second time.
    if (!event->spontaneous())
        FormShow();
}

void TForm7::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TForm7::FormShow()
{
    const QString path = ImageEnVect1->fileName();
    m_document.open(path);
    setWindowTitle(path);
    Label1->setText(m_document.stem());
    ImageEnVect1->fitWidth();
    PictureText title;
    title.text = pictureTitle(fileNamePart(path));
    title.color = QColor(255, 0, 0);
    title.height = 40;
    title.width = 250;
    title.top = 20;
    // The 250 px title is centred on the picture. A picture 1000 px wide puts its left edge at 500
    // - 125 = 375.
    title.left = ImageEnVect1->pictureWidth() / 2 - 125;
    ImageEnVect1->addText(title);
    if (EditMode == 1)
        guarded(this, [&] { loadAnnotations(); });
}

void TForm7::FormResize()
{
    ImageEnVect1->fitWidth();
}

bool TForm7::eventFilter(QObject *watched, QEvent *event)
{
    // This filter is installed on Panel1 in buildLayout(), so every panel resize re-places the
    // lists and buttons.
    if (watched == Panel1 && event->type() == QEvent::Resize)
        placeBottomPanel();
    return QDialog::eventFilter(watched, event);
}

void TForm7::placeBottomPanel()
{
    const QRect area = Panel1->contentsRect();
    const BottomPanelLayout widths = bottomPanelLayout(area.width());
    ListBox1->setGeometry(area.left(), area.top(), widths.leftList, area.height());
    Panel2->setGeometry(area.left() + widths.leftList, area.top(), widths.buttons, area.height());
    // right() + 1 is the panel's right edge, so ListBox3 ends flush with it.
    ListBox3->setGeometry(area.right() + 1 - widths.rightList, area.top(), widths.rightList,
                          area.height());
    // The label is 12 px narrower than the button part, and never negative.
    Label1->resize(std::max(0, widths.buttons - 12), Label1->height());
}

void TForm7::ImageEnVect1MouseDown(Qt::MouseButton, int x, int y)
{
    // The press is stored in picture coordinates, because the mouse-up handler pairs it with the
    // release point.
    m_press = QPoint(ImageEnVect1->mouseToPictureX(x), ImageEnVect1->mouseToPictureY(y));
    ImageEnVect1->canvas().setPenWidth(3);
    if (m_document.armedTool() == PlacementTool::Circle)
        m_circleRadius = 0;
}

void TForm7::ImageEnVect1MouseMove(int x, int y)
{
    m_current = QPoint(ImageEnVect1->mouseToPictureX(x), ImageEnVect1->mouseToPictureY(y));
    if (m_document.armedTool() == PlacementTool::Circle) {
        const QPoint d = m_current - m_press;
        // The radius is the distance from the press. Press (10,10) and move (13,14) give 5.
        m_circleRadius = std::hypot(double(d.x()), double(d.y()));
    }
}

void TForm7::ImageEnVect1MouseUp(Qt::MouseButton, int x, int y)
{
    m_current = QPoint(ImageEnVect1->mouseToPictureX(x), ImageEnVect1->mouseToPictureY(y));
    // guarded() keeps an error from place() in the handler, so the tool is disarmed below even
    // then.
    guarded(this, [&] { place(); });
    // Each armed tool serves one placement, whether or not it went through.
    m_document.arm(PlacementTool::None);
}

void TForm7::place()
{
    // The list is adopted first, so the mark's command applies to the lines as they are shown.
    adoptListedLines();
    const PlacementTool tool = m_document.armedTool();
    // For rectangle marks the corners are ordered so that m_press becomes top-left and m_current
    // bottom-right. A drag from (50,80) to (10,20) becomes (10,20) to (50,80). Callouts, circles
    // and a pending leader keep the drag's direction.
    if (tool != PlacementTool::Callout && tool != PlacementTool::Circle &&
        !m_document.pendingLeader()) {
        QPoint &a = m_press, &b = m_current;
        if (a.x() > b.x()) {
            const int x = a.x();
            a.setX(b.x());
            b.setX(x);
        }
        if (a.y() > b.y()) {
            const int y = a.y();
            a.setY(b.y());
            b.setY(y);
        }
    }
    QString label;
    // A callout is placed only when a ListBox1 row is selected. Otherwise this release places
    // nothing.
    if (tool == PlacementTool::Callout && selectedText(ListBox1, &label)) {
        Annotation mark;
        mark.fields = {m_press.x(), m_press.y(), m_current.x(), m_current.y()};
        mark.label = label;
        const QString line = writeAnnotationLine(mark);
        // The recording starts after the line is written and right before painting, so the patch
        // holds only the callout.
        MarkDrawing edit(ImageEnVect1);
        PaintPos(markcolors::Callout, m_press.x(), m_press.y(), m_current.x(), m_current.y(), 10,
                 label, ImageEnVect1->canvas());
        ImageEnVect1->showDrawing();
        m_document.placeMark(QStringLiteral("Позиция"), line, edit.patch());
    }
    if (tool == PlacementTool::Plane)
        placeRectangleMark(MarkKind::Plane);
    if (tool == PlacementTool::Section)
        placeRectangleMark(MarkKind::Section);
    if (tool == PlacementTool::Arrow)
        placeRectangleMark(MarkKind::Arrow);
    // This check is independent of the armed tool. The leader runs from its stored start to this
    // release point.
    if (m_document.pendingLeader())
        placeLeader();
    if (tool == PlacementTool::Circle) {
        MarkDrawing edit(ImageEnVect1);
        PaintEllipse(markcolors::Circle, m_press.x(), m_press.y(), m_circleRadius,
                     ImageEnVect1->canvas());
        ImageEnVect1->showDrawing();
        PendingLeader leader;
        // The circle's text is its centre and truncated radius. Centre (10,10) with radius 5.7
        // gives "10*10*5".
        leader.circleText =
            pointText(m_press) + u'*' + QString::number(qint64(std::trunc(m_circleRadius)));
        // The release point is where the leader to this circle starts.
        leader.start = m_current;
        m_document.drawCircle(leader, edit.patch());
    }
}

void TForm7::placeRectangleMark(MarkKind kind)
{
    // A plane takes its code from Form10. A section or an arrow takes it from Form9.
    const int code = kind == MarkKind::Plane ? Form10->askCode() : Form9->askCode();
    // The direction dialog closed by its title bar before any direction was
    // ever chosen: a section or arrow without one would be stored but never drawn.
    if (kind != MarkKind::Plane && code == 0)
        return;
    const QString picture = pickPicture();
    // An empty pick cancels the mark before any line is written or anything is drawn.
    if (picture.isEmpty())
        return;
    Annotation mark;
    mark.kind = kind;
    // A rectangle mark stores both ordered corners and the chosen code.
    mark.fields = {m_press.x(), m_press.y(), m_current.x(), m_current.y(), code};
    mark.label = askLabel(picture);
    mark.picture = picture;
    const QString line = writeAnnotationLine(mark);
    MarkDrawing edit(ImageEnVect1);
    DrawingSurface &canvas = ImageEnVect1->canvas();
    const int x1 = m_press.x(), y1 = m_press.y();
    const int x2 = m_current.x(), y2 = m_current.y();
    QString name;
    if (kind == MarkKind::Plane) {
        PaintPloscost(markcolors::Plane, x1, y1, x2, y2, code, mark.label, canvas);
        name = BitBtn1->text();
    } else if (kind == MarkKind::Section) {
        PaintRazrez(markcolors::Section, x1, y1, x2, y2, code, mark.label, canvas);
        name = BitBtn2->text();
    } else {
        PaintStrelka(markcolors::Arrow, x1, y1, x2, y2, code, mark.label, canvas);
        name = BitBtn3->text();
    }
    ImageEnVect1->showDrawing();
    m_document.placeMark(name, line, edit.patch());
}

void TForm7::placeLeader()
{
    const PendingLeader leader = *m_document.pendingLeader();
    const QString picture = pickPicture();
    if (picture.isEmpty())
        return;
    const QString label = askLabel(picture);
    const QString line = circleAnnotationLine(leader.circleText, leader.start.x(), leader.start.y(),
                                              m_current.x(), m_current.y(), label, picture);
    MarkDrawing edit(ImageEnVect1);
    PaintLine(markcolors::Circle, leader.start.x(), leader.start.y(), m_current.x(), m_current.y(),
              label, ImageEnVect1->canvas());
    ImageEnVect1->showDrawing();
    m_document.placeLeader(line, edit.patch());
}

QString TForm7::pickPicture()
{
    Form11->exec();
    // A negative itemIndex means nothing was picked. Otherwise the result is the file-name part of
    // the picked path.
    return Form11->itemIndex() < 0 ? QString() : fileNamePart(Form11->filePath());
}

QString TForm7::askLabel(const QString &pictureName)
{
    return askText(this, QStringLiteral("ВВОД"), QStringLiteral("Введите вид или разрез"),
                   defaultMarkLabel(pictureName));
}

void TForm7::ListBox1Click()
{
    m_document.arm(PlacementTool::Callout);
}

void TForm7::ListBox3Click()
{
    QString line;
    if (!selectedText(ListBox3, &line))
        return;
    // The position is the text before the first '|', or the whole line if there is none. "12|Bolt"
    // gives "12".
    const QString position = line.left(line.indexOf(u'|') < 0 ? line.size() : line.indexOf(u'|'));
    // Every matching row selects and arms. If there are duplicates, the last match stays current.
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->text() == position) {
            ListBox1->setCurrentRow(i);
            m_document.arm(PlacementTool::Callout);
        }
    }
}

void TForm7::BitBtn1Click()
{
    m_document.arm(PlacementTool::Plane);
}

void TForm7::BitBtn2Click()
{
    m_document.arm(PlacementTool::Section);
}

void TForm7::BitBtn3Click()
{
    m_document.arm(PlacementTool::Arrow);
}

void TForm7::BitBtn4Click()
{
    m_document.arm(PlacementTool::Circle);
}

void TForm7::Button3Click()
{
    // Arming None leaves the next mouse-up placing nothing unless a leader is pending.
    m_document.arm(PlacementTool::None);
}

void TForm7::Button1Click()
{
    guarded(this, [&] {
        adoptListedLines();
        const QString found = findAnnotationFile(DataDir, fileNamePart(m_document.picturePath()));
        // With no annotation file, nothing changes and no message is shown.
        if (found.isEmpty())
            return;
        // Both files are read before anything changes, so a failure leaves the
        // list and the picture as they were.
        const QStringList lines = readTextLines(found);
        // The picture is captured before reloadPicture() replaces it, so the patch can hold the
        // change.
        const PictureEdit edit(ImageEnVect1);
        reloadPicture(lines);
        // Lines that cannot be drawn are loaded all the same, as the file holds them.
        try {
            redrawAll(lines);
        } catch (...) {
            // Even when a line cannot be drawn, the document takes the lines and the picture
            // change, so the list, the picture and the undo history agree. The error is then
            // passed on to guarded().
            m_document.loadLines(lines, edit.patch());
            throw;
        }
        m_document.loadLines(lines, edit.patch());
    });
}

void TForm7::Button4Click()
{
    guarded(this, [&] {
        saveAnnotations();
        // The message is reached only when the save returned. A failed save goes to guarded()
        // instead.
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                        QStringLiteral("Сохранено!!!!"), QMessageBox::Ok, this);
        box.exec();
    });
}

void TForm7::Button2Click()
{
    close();
}

void TForm7::N1Click()
{
    guarded(this, [&] {
        adoptListedLines();
        const int row = ListBox2->currentRow();
        // Nothing is removed unless the current row exists and is selected.
        if (ListBox2->count() == 0 || row < 0 || !ListBox2->item(row)->isSelected())
            return;
        // The picture is read before the line goes, so a picture that can no
        // longer be read leaves the list as it was.
        const PictureEdit edit(ImageEnVect1);
        // The line is dropped from a copy. The document changes only through removeLine(), after
        // the picture is rebuilt.
        QStringList rest = m_document.lines();
        rest.removeAt(row);
        reloadPicture(rest);
        try {
            redrawAll(rest);
        } catch (...) {
            m_document.removeLine(row, edit.patch());
            throw;
        }
        m_document.removeLine(row, edit.patch());
    });
}

void TForm7::reject()
{
    adoptListedLines();
    // The question is asked only for a visible, modified document. Yes saves, and a failed save
    // keeps the dialog open. Cancel, or closing the box, also keeps it open.
    if (isVisible() && m_document.isModified()) {
        QMessageBox box(QMessageBox::Question, windowTitle(),
                        QStringLiteral("Сохранить изменения?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        switch (box.exec()) {
        case QMessageBox::Yes:
            if (!guarded(this, [&] { saveAnnotations(); }))
                return;
            break;
        case QMessageBox::No:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

void TForm7::loadAnnotations()
{
    const QString found = findAnnotationFile(DataDir, fileNamePart(m_document.picturePath()));
    if (found.isEmpty())
        return;
    // Both files are read before anything changes, so a failure leaves the
    // list and the picture as they were.
    const QStringList lines = readTextLines(found);
    reloadPicture(lines);
    // The document takes the lines before the redraw, so the list shows every line even if drawing
    // stops at a bad one.
    m_document.setLines(lines, true);
    redrawAll(lines);
}

void TForm7::saveAnnotations()
{
    adoptListedLines();
    const QString stem = m_document.stem();
    // Without a stem, the annotation file cannot be named, so the save is refused.
    if (stem.isEmpty())
        throw IpcatError(QStringLiteral("Изображение не загружено: файл разметки не назван."));
    writeTextLines(annotationSavePath(DataDir, stem), m_document.lines());
    // The document is marked saved only after the write returns. An unwritable line throws first
    // and leaves the old file whole.
    m_document.markSaved();
}

void TForm7::reloadPicture(const QStringList &toDraw)
{
    // The marks do not depend on the pixels: measuring their labels and
    // shaping their stamps takes the other core while this one decodes.
    ImageEnVect1->loadFile(m_document.picturePath(), [&] {
        for (const QString &line : toDraw)
            DrawAnnotation(line);
    });
}

void TForm7::redrawAll(const QStringList &lines)
{
    // What was drawn before a bad line stops the redraw is shown all the same.
    struct ShowAtEnd {
        PictureView *view;
        ~ShowAtEnd() { view->showDrawing(); }
    } show{ImageEnVect1};
    for (const QString &line : lines)
        DrawAnnotation(line);
}

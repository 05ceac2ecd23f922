// TForm4: the catalogue tree builder.
#include "Unit4.h"

#include "Unit5.h"
#include "Unit6.h"
#include "builderdialogs.h"
#include "builderdocument.h"
#include "buildertreeview.h"
#include "catalog/childsort.h"
#include "catalog/droprules.h"
#include "catalog/nodetext.h"
#include "catalog/pairnames.h"
#include "catalog/specfile.h"
#include "catalog/specgen.h"
#include "catalog/treefile.h"
#include "platform/guard.h"
#include "platform/historyactions.h"
#include "platform/panels.h"
#include "platform/treewidget.h"
#include "platform/workspace.h"
#include "treeitems.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QUndoStack>

// Set by startProgram and deleted and nulled by stopProgram; it is null outside that span.
TForm4 *Form4 = nullptr;

namespace {

// This is the parent step given to isProperAncestor; QTreeWidgetItem::parent gives null for a
// top-level item.
const QTreeWidgetItem *parentOf(const QTreeWidgetItem *item)
{
    return item->parent();
}

} // namespace

TForm4::TForm4(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Создание дерева для каталога"));
    // The order matters. buildPanels puts MainMenu1 into the layout, so the menus come first. The
    // document needs both trees, so it comes after buildPanels. The undo and redo items need the
    // document's history and are appended to N13, which buildMenus made.
    buildMenus();
    buildPanels();
    buildDialogs();
    m_document = std::make_unique<BuilderDocument>(TreeView1, TreeView2);
    buildHistoryActions();
    // The menu bar's height is added, so the area below it stays 814 pixels tall.
    resize(634, 814 + MainMenu1->sizeHint().height());
}

TForm4::~TForm4() = default;

void TForm4::buildHistoryActions()
{
    QUndoStack *history = m_document->history();
    // Undo and redo go after a separator in "Правка", below its two commands, and drive the
    // document's QUndoStack directly.
    N13->addSeparator();
    Undo1 = makeHistoryAction(history, HistoryStep::Undo, this);
    Redo1 = makeHistoryAction(history, HistoryStep::Redo, this);
    connect(Undo1, &QAction::triggered, history, &QUndoStack::undo);
    connect(Redo1, &QAction::triggered, history, &QUndoStack::redo);
    N13->addAction(Undo1);
    N13->addAction(Redo1);
    // editText builds, for each tree, the callback that tree calls after an in-place text edit.
    // The new text goes through the document's setText as a step named "Изменить текст" instead of
    // staying only in the widget.
    const auto editText = [this](QTreeWidget *tree) {
        return [this, tree](QTreeWidgetItem *item, const QString &text) {
            guarded(this, [&] {
                m_document->setText(tree, item, text, QStringLiteral("Изменить текст"));
            });
        };
    };
    TreeView1->textEdited = editText(TreeView1);
    TreeView2->textEdited = editText(TreeView2);
}

void TForm4::buildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // addMenu either names a menu it is given, which is how the popup is handled, or creates a
    // top-level one on MainMenu1 with the caption. The menu and its action get the same object
    // name.
    const auto addMenu = [&](QMenu *owner, const QString &name, const QString &caption) {
        QMenu *menu = owner ? owner : MainMenu1->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return menu;
    };
    // Each item's triggered signal is connected straight to a TForm4 member, so every command
    // below is reached through its Click method.
    const auto addItem = [&](QMenu *menu, const QString &name, const QString &caption,
                             void (TForm4::*handler)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    N5 = addMenu(nullptr, QStringLiteral("N5"), QStringLiteral("Файл"));
    Search2 = addItem(N5, QStringLiteral("Search2"), QStringLiteral("Загрузить из Search"),
                      &TForm4::Search2Click);
    N2 = addItem(N5, QStringLiteral("N2"), QStringLiteral("Сохранить в файл дерево каталога "),
                 &TForm4::N2Click);
    N3 = addItem(N5, QStringLiteral("N3"), QStringLiteral("Сохранить все"), &TForm4::N3Click);
    N4 = addItem(N5, QStringLiteral("N4"), QStringLiteral("Загрузить из файла дерево каталога"),
                 &TForm4::N4Click);
    N1 = addItem(N5, QStringLiteral("N1"), QStringLiteral("Загрузить из файла все"),
                 &TForm4::N1Click);
    N5->addSeparator();
    N7 = N5->addAction(QStringLiteral("Выход"));
    N7->setObjectName(QStringLiteral("N7"));
    connect(N7, &QAction::triggered, this, &QWidget::close);

    N6 = addMenu(nullptr, QStringLiteral("N6"), QStringLiteral("Дерево"));
    N9 = addItem(N6, QStringLiteral("N9"), QStringLiteral("Главная Сборка"), &TForm4::N9Click);
    N8 = addItem(N6, QStringLiteral("N8"), QStringLiteral("Добавить Раздел"), &TForm4::N8Click);
    N12 = addItem(N6, QStringLiteral("N12"), QStringLiteral("Добавить вручную"), &TForm4::N12Click);

    N13 = addMenu(nullptr, QStringLiteral("N13"), QStringLiteral("Правка"));
    N16 = addItem(N13, QStringLiteral("N16"), QStringLiteral("Создать Спецификации"),
                  &TForm4::N16Click);
    N14 =
        addItem(N13, QStringLiteral("N14"), QStringLiteral("Переименовать все"), &TForm4::N14Click);

    // The popup has no caption and belongs to this window; it opens from TreeView1's context-menu
    // request set up in buildPanels.
    PopupMenu1 = addMenu(new QMenu(this), QStringLiteral("PopupMenu1"), QString());
    N17 = addItem(PopupMenu1, QStringLiteral("N17"), QStringLiteral("Спецификация"),
                  &TForm4::N17Click);
    N15 = addItem(PopupMenu1, QStringLiteral("N15"), QStringLiteral("Изменить запись"),
                  &TForm4::N15Click);
    N10 = addItem(PopupMenu1, QStringLiteral("N10"), QStringLiteral("Удалить"), &TForm4::N10Click);
    N11 = addItem(PopupMenu1, QStringLiteral("N11"), QStringLiteral("Удалить  дочерние"),
                  &TForm4::N11Click);
    N18 = addItem(PopupMenu1, QStringLiteral("N18"), QStringLiteral("Сортировать дочерние"),
                  &TForm4::N18Click);
}

void TForm4::buildPanels()
{
    // The catalogue tree TreeView1 is on the left, the fixed-width button column is in the middle,
    // and the source tree TreeView2 takes the rest. FormResize fixes Panel1's width afterwards.
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->setMenuBar(MainMenu1);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(0);
    window->addLayout(columns);

    Panel1 = makePanel(QStringLiteral("Panel1"), this);
    TreeView1 = new BuilderTreeView(Panel1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setDragDropMode(QAbstractItemView::DragDrop);
    // TreeView1 asks acceptDrop whether a drag may land and calls drop when it does; both go to
    // the TreeView1Drag methods below.
    TreeView1->acceptDrop = [this](QObject *source, const QPoint &at) {
        return TreeView1DragOver(source, at);
    };
    TreeView1->drop = [this](QObject *source, const QPoint &at) { TreeView1DragDrop(source, at); };
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click first selects the item under the cursor, so the popup's commands act on that
    // item; on empty space the earlier selection stays.
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QTreeWidgetItem *item = TreeView1->itemAt(at))
            TreeView1->setCurrentItem(item);
        PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at));
    });
    fillWith(Panel1, TreeView1);

    Panel2 = makePanel(QStringLiteral("Panel2"), this);
    // 89 pixels fits the 75-pixel buttons placed at x 7, leaving 7 pixels on the right (7 + 75 +
    // 7).
    Panel2->setFixedWidth(89);
    const auto addButton = [&](const QString &name, const QString &caption, int top,
                               void (TForm4::*handler)()) {
        auto *button = new QPushButton(caption, Panel2);
        button->setObjectName(name);
        button->setGeometry(7, top, 75, 25);
        // Enter in a tree must not press the button clicked last.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    Button1 = addButton(QStringLiteral("Button1"), QStringLiteral("<"), 80, &TForm4::Button1Click);
    Button2 =
        addButton(QStringLiteral("Button2"), QStringLiteral("<< +"), 111, &TForm4::Button2Click);
    Button5 =
        addButton(QStringLiteral("Button5"), QStringLiteral("<+"), 143, &TForm4::Button5Click);
    Button3 = addButton(QStringLiteral("Button3"), QStringLiteral("+ Раздел"), 174,
                        &TForm4::Button3Click);
    Button4 = addButton(QStringLiteral("Button4"), QStringLiteral("+ Вручную"), 205,
                        &TForm4::Button4Click);

    Panel3 = makePanel(QStringLiteral("Panel3"), this);
    TreeView2 = new BuilderTreeView(Panel3);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    // TreeView2 only gives: its items are dragged into TreeView1, and nothing is dropped on it.
    TreeView2->setDragDropMode(QAbstractItemView::DragOnly);
    fillWith(Panel3, TreeView2);

    columns->addWidget(Panel1);
    columns->addWidget(Panel2);
    columns->addWidget(Panel3, 1);
}

void TForm4::buildDialogs()
{
    const auto makeDialog = [&](const QString &name, QFileDialog::AcceptMode mode,
                                const QString &filter) {
        auto *dialog = new QFileDialog(this);
        dialog->setObjectName(name);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // The save dialog asks nothing when the chosen file already exists.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setAcceptMode(mode);
        // The open dialog lets any name through; the load names what is missing.
        dialog->setFileMode(QFileDialog::AnyFile);
        setCaseBlindFilter(dialog, filter);
        return dialog;
    };
    SaveDialog1 =
        makeDialog(QStringLiteral("SaveDialog1"), QFileDialog::AcceptSave, QStringLiteral("*.Dat"));
    OpenDialog1 =
        makeDialog(QStringLiteral("OpenDialog1"), QFileDialog::AcceptOpen, QStringLiteral("*.dat"));
}

// The catalogue counts as empty while TreeView1 has no top-level item. Several commands below do
// nothing then, and N9 adds the head assembly only then.
bool TForm4::catalogEmpty() const
{
    return TreeView1->topLevelItemCount() == 0;
}

void TForm4::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TForm4::FormResize()
{
    // Panel1 takes half the window less half the button column. For example, a frame 634 wide
    // gives 317 - 44 = 273, since 89 / 2 truncates to 44. Panel3 gets what is left through its
    // stretch.
    Panel1->setFixedWidth(frameGeometry().width() / 2 - Panel2->width() / 2);
}

// --- Building the tree ---

void TForm4::Search2Click()
{
    guarded(this, [&] { m_document->importIntoSource(this); });
}

void TForm4::N9Click()
{
    // The head assembly can only be added to an empty catalogue, where it becomes the single
    // top-level item that N8 later hangs sections under. An empty answer adds nothing.
    guarded(this, [&] {
        if (!catalogEmpty())
            return;
        const QString text = askText(this, QStringLiteral("Головная сборка"),
                                     QStringLiteral("Введите"), QString(), EntryText::Node);
        if (text.isEmpty())
            return;
        // The null parent makes the node top-level, and the menu item's caption names the undo
        // step.
        m_document->addNode(TreeView1, nullptr, text, N9->text(), true);
    });
}

void TForm4::N10Click()
{
    guarded(this, [&] {
        // Nothing happens without a selected node.
        if (QTreeWidgetItem *node = selectedNode(TreeView1))
            m_document->remove(TreeView1, node, N10->text());
    });
}

void TForm4::N11Click()
{
    guarded(this, [&] {
        QTreeWidgetItem *node = selectedNode(TreeView1);
        // A node without children is not passed to the document at all.
        if (node && node->childCount() > 0)
            m_document->removeChildren(TreeView1, node, N11->text());
    });
}

void TForm4::N18Click()
{
    guarded(this, [&] {
        QTreeWidgetItem *parent = selectedNode(TreeView1);
        if (!parent)
            return;
        // The children's texts go to sortedChildOrder, and the document applies the order it
        // returns as one step named after the menu item.
        m_document->reorderChildren(TreeView1, parent, sortedChildOrder(childTexts(parent)),
                                    N18->text());
    });
}

void TForm4::copyFromSource(CopyWhat what)
{
    guarded(this, [&] {
        // Copying needs both trees non-empty and a selected source node. The target is TreeView1's
        // selection, passed as it is even when nothing there is selected.
        if (catalogEmpty() || TreeView2->topLevelItemCount() == 0)
            return;
        const QTreeWidgetItem *source = selectedNode(TreeView2);
        if (!source)
            return;
        QTreeWidgetItem *target = selectedNode(TreeView1);
        // A Node copy takes only the source node's own text, none of its children.
        if (what == CopyWhat::Node) {
            m_document->addNodes(TreeView1, target, {source->text(0)},
                                 QStringLiteral("Копировать узел"));
            return;
        }
        // A copied child comes without its own children.
        QStringList texts;
        // Children takes every child's text, while LeafChildren takes only children that have none
        // of their own. For example, a source with child A (having 2 children) and child B (none)
        // gives [A, B] for Children and [B] for LeafChildren.
        for (int i = 0; i < source->childCount(); ++i) {
            const QTreeWidgetItem *child = source->child(i);
            if (what == CopyWhat::Children || child->childCount() == 0)
                texts.append(child->text(0));
        }
        m_document->addNodes(TreeView1, target, texts,
                             what == CopyWhat::Children
                                 ? QStringLiteral("Копировать дочерние")
                                 : QStringLiteral("Копировать дочерние без состава"));
    });
}

void TForm4::Button1Click()
{
    // The three arrow buttons differ only in what copyFromSource takes from the selected source
    // node.
    copyFromSource(CopyWhat::Node);
}
void TForm4::Button2Click()
{
    copyFromSource(CopyWhat::Children);
}
void TForm4::Button5Click()
{
    copyFromSource(CopyWhat::LeafChildren);
}
void TForm4::Button3Click()
{
    // The "+ Раздел" and "+ Вручную" buttons run the same commands as the "Дерево" menu's items.
    N8Click();
}
void TForm4::Button4Click()
{
    N12Click();
}

// --- Dragging ---

bool TForm4::TreeView1DragOver(QObject *source, const QPoint &at)
{
    // A drag is refused over empty space and from any widget other than the two trees. Which tree
    // it came from is kept in m_dragSource for the drop.
    QTreeWidgetItem *target = TreeView1->itemAt(at);
    if (!target)
        return false;
    if (source == TreeView1) {
        m_dragSource = DragSource::Catalog;
        // Within the catalogue, a target inside the selected (dragged) node's own subtree is
        // refused.
        return !isProperAncestor<QTreeWidgetItem>(selectedNode(TreeView1), target, parentOf);
    }
    if (source == TreeView2) {
        m_dragSource = DragSource::Source;
        return true;
    }
    return false;
}

void TForm4::TreeView1DragDrop(QObject *, const QPoint &at)
{
    // The drop acts on the source recorded by the last DragOver, not on the source passed in,
    // which is ignored. Both trees are repainted afterwards.
    guarded(this, [&] {
        QTreeWidgetItem *target = TreeView1->itemAt(at);
        if (!target)
            return;
        if (m_dragSource == DragSource::Catalog) {
            moveNode(selectedNode(TreeView1), target);
        } else if (m_dragSource == DragSource::Source) {
            // A drop from the source tree hands its selected node to addCopies onto the target, as
            // one step named "Копировать".
            if (const QTreeWidgetItem *copied = selectedNode(TreeView2))
                m_document->addCopies(TreeView1, target, {copied}, QStringLiteral("Копировать"));
        }
        TreeView1->viewport()->update();
        TreeView2->viewport()->update();
    });
}

void TForm4::moveNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    // With no selected node, there is nothing to move.
    if (!dragged)
        return;
    // The drop itself looks again: a move into the node's own subtree would
    // cut that subtree off the tree.
    const MovePlace place =
        movePlace(dragged == target, isProperAncestor<QTreeWidgetItem>(dragged, target, parentOf),
                  dragged->parent() == target->parent(), target->childCount() > 0);
    // movePlace decides from four facts: dropped on itself, dropped into its own subtree, same
    // parent as the target, and whether the target has children. Nowhere does nothing,
    // LastChildOfTarget appends under the target, and any other place passes the target's parent
    // and the target itself to move.
    if (place == MovePlace::Nowhere)
        return;
    if (place == MovePlace::LastChildOfTarget)
        m_document->move(TreeView1, dragged, target, nullptr, QStringLiteral("Переместить"));
    else
        m_document->move(TreeView1, dragged, target->parent(), target,
                         QStringLiteral("Переместить"));
}

// --- Files ---

void TForm4::N2Click()
{
    guarded(this, [&] {
        // Only the catalogue tree is written, to the catalogue name PairNames derives from the
        // chosen file. A cancelled dialog writes nothing.
        const QString chosen = chooseFile(SaveDialog1, BaseDir);
        if (!chosen.isEmpty())
            saveTreeView(TreeView1, PairNames(chosen).catalogSave);
    });
}

bool TForm4::saveAll()
{
    // Both trees go to the pair of names derived from one chosen file. A false result means the
    // dialog was cancelled, which FormClose treats as not saved.
    const QString chosen = chooseFile(SaveDialog1, BaseDir);
    if (chosen.isEmpty())
        return false;
    const PairPaths pair = PairNames(chosen);
    saveTreeView(TreeView1, pair.catalogSave);
    saveTreeView(TreeView2, pair.sourceSave);
    return true;
}

void TForm4::N3Click()
{
    guarded(this, [&] { saveAll(); });
}

// Both loads read every file before touching a tree, so a cancelled dialog
// or a bad file leaves the user's trees as they were.
void TForm4::N4Click()
{
    guarded(this, [&] {
        const QString chosen = chooseFile(OpenDialog1, BaseDir);
        if (chosen.isEmpty())
            return;
        // replace swaps TreeView1's content as one step named after the menu item; TreeView2 is
        // left as it is.
        m_document->replace(TreeView1, LoadTreeFile(PairNames(chosen).catalogLoad), N4->text());
    });
}

void TForm4::N1Click()
{
    guarded(this, [&] {
        const QString chosen = chooseFile(OpenDialog1, BaseDir);
        if (chosen.isEmpty())
            return;
        const PairPaths pair = PairNames(chosen);
        // The catalogue file is loaded first, so a failure there stops before the source file is
        // even looked at.
        const CatalogTree catalog = LoadTreeFile(pair.catalogLoad);
        // A missing source file does not stop the load: replacePair gets no source tree, and the
        // missing name is shown after the trees have changed.
        if (QFileInfo::exists(pair.sourceLoad)) {
            m_document->replacePair(catalog, LoadTreeFile(pair.sourceLoad), N1->text());
            return;
        }
        m_document->replacePair(catalog, std::nullopt, N1->text());
        showMessage(this,
                    QStringLiteral("Не найден файл: ") + QDir::toNativeSeparators(pair.sourceLoad));
    });
}

void TForm4::N14Click()
{
    // renameAll rewrites TreeView1's texts through displayText as one step named after the menu
    // item.
    guarded(this, [&] { m_document->renameAll(TreeView1, displayText, N14->text()); });
}

void TForm4::N16Click()
{
    // writeAllSpecFiles gets the tree as read from TreeView1 and the specification folder SpDir.
    guarded(this, [&] { writeAllSpecFiles(treeFromWidget(TreeView1), SpDir); });
}

void TForm4::N17Click()
{
    guarded(this, [&] {
        // A specification is written for the selected node alone: its children's texts, with field
        // 2 of the node's own text as the second argument, into SpDir.
        if (const QTreeWidgetItem *node = selectedNode(TreeView1))
            WriteSpecFile(childTexts(node), NodeField(node->text(0), 2), SpDir);
    });
}

// --- Closing ---

bool TForm4::FormClose()
{
    // With both trees empty there is nothing to lose, so the window closes without asking.
    if (catalogEmpty() && TreeView2->topLevelItemCount() == 0)
        return true;
    // Yes closes only once saveAll has gone through, No closes without saving, and Cancel keeps
    // the window open. A true return is what lets reject close the dialog.
    switch (askYesNoCancel(this, QStringLiteral("Сохранить все?"), QStringLiteral("Сохранить"))) {
    case Answer::Yes: {
        bool saved = false;
        guarded(this, [&] { saved = saveAll(); });
        // Unsaved work the user asked to keep is not thrown away.
        if (!saved)
            return false;
        break;
    }
    case Answer::No:
        break;
    case Answer::Cancel:
        return false;
    }
    // What is closed is gone: no undo brings it back into a fresh window.
    m_document->history()->clear();
    // Both trees are emptied, so the next opening of this window starts with nothing in them.
    TreeView1->clear();
    TreeView2->clear();
    return true;
}

void TForm4::reject()
{
    // Every way of closing (the close box, Escape, "Выход") passes here.
    if (FormClose())
        QDialog::reject();
}

// --- Sections and entries ---

void TForm4::N8Click()
{
    guarded(this, [&] {
        // A section always goes under the first top-level item, the head assembly, whatever is
        // selected. Its name comes from Form5, and no answer adds nothing.
        if (catalogEmpty())
            return;
        if (const std::optional<QString> section = Form5->askSection())
            m_document->addNode(TreeView1, TreeView1->topLevelItem(0), *section, N8->text(), true);
    });
}

void TForm4::N12Click()
{
    guarded(this, [&] {
        if (catalogEmpty())
            return;
        // An entry from Form6 goes under TreeView1's selection, which may be none; no answer adds
        // nothing.
        if (const std::optional<QString> entry = Form6->askEntry())
            m_document->addNode(TreeView1, selectedNode(TreeView1), *entry, N12->text());
    });
}

void TForm4::N15Click()
{
    guarded(this, [&] {
        // Editing needs a selected node in a non-empty catalogue.
        QTreeWidgetItem *node = catalogEmpty() ? nullptr : selectedNode(TreeView1);
        if (!node)
            return;
        const QString text = node->text(0);
        // A node at sibling index 0 is edited as a head assembly with one free text, and its old
        // text is the default.
        if (siblingIndex(TreeView1, node) == 0) {
            m_document->setText(TreeView1, node,
                                askText(this, QStringLiteral("Ввод"),
                                        QStringLiteral("Головная сборка"), text, EntryText::Node),
                                N15->text());
            return;
        }
        // Any other node opens Form6 with fields 1 to 4 of its current text filled in; a cancel
        // leaves the node as it is.
        const std::optional<QString> entry = Form6->askEntry(
            {NodeField(text, 1), NodeField(text, 2), NodeField(text, 3), NodeField(text, 4)});
        if (entry)
            m_document->setText(TreeView1, node, *entry, N15->text());
    });
}

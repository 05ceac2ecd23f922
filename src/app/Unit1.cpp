// TForm1: the main window, with the catalogue tree and the specification files.
#include "Unit1.h"

#include "Unit11.h"
#include "Unit8.h"
#include "builder/Unit4.h"
#include "catalog/catalogcheck.h"
#include "catalog/error.h"
#include "catalog/nodetext.h"
#include "catalog/renumber.h"
#include "catalog/textfile.h"
#include "catalog/treefile.h"
#include "cataloghtml.h"
#include "catalogpdf.h"
#include "checkwindow.h"
#include "editor/Unit7.h"
#include "pictures.h"
#include "platform/drawingsurface.h"
#include "platform/filelistbox.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/lazytreefill.h"
#include "platform/panels.h"
#include "platform/picturebox.h"
#include "platform/pictureview.h"
#include "platform/textentry.h"
#include "platform/treewidget.h"
#include "platform/workspace.h"
#include "platform/workspacechoice.h"
#include "program.h"
#include "search/Unit3.h"
#include "workspacemenu.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Global pointer to the main window; it starts null.
TForm1 *Form1 = nullptr;

namespace {

// Places a button at a fixed top of 10 and height 25 inside the 41-high Panel4; it stays hidden
// until a view switch shows it (N10Click shows Button3, Sp1Click shows the other three).
QPushButton *makeButton(const QString &name, const QString &caption, int left, int width,
                        QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, 10, width, 25);
    button->hide();
    return button;
}

// The object name lets the action be found by name; the disabled items are given no handler.
QAction *addItem(QMenu *menu, const QString &name, const QString &caption, bool enabled)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setEnabled(enabled);
    return action;
}

} // namespace

// FormCreate comes last because it needs FileListBox1 and m_treeFill from buildPanels; the height
// adds the menu bar's height, so the area below the menu is 686 high.
TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    buildMenu();
    buildPanels();
    buildToolBar();
    resize(696, 686 + menuBar()->sizeHint().height());
    move(0, 0);
    FormCreate();
}

// Forwards to the free function of the same name, reached through the global scope.
QString TForm1::Renfile(const QString &text)
{
    return ::Renfile(text);
}

void TForm1::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Sets the name on both the menu and its action, so either one can be found by name.
    const auto addMenu = [&](const QString &name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return menu;
    };
    QMenu *file = addMenu(QStringLiteral("N1"), QStringLiteral("Файл"));
    addItem(file, QStringLiteral("N2"), QStringLiteral("Создать SP"), false);
    connect(addItem(file, QStringLiteral("N3"), QStringLiteral("Выход"), true), &QAction::triggered,
            this, &TForm1::N3Click);
    connect(addItem(file, QStringLiteral("reeDat1"), QStringLiteral("Загрузить Tree.Dat"), true),
            &QAction::triggered, this, &TForm1::reeDat1Click);
    file->addSeparator();
    connect(addItem(file, QStringLiteral("OpenWorkspace1"),
                    QStringLiteral("Открыть рабочую папку…"), true),
            &QAction::triggered, this, &TForm1::OpenWorkspace1Click);
    // Filled by fillRecentMenu just before each opening, never at build time.
    Recent1 = file->addMenu(QStringLiteral("Недавние"));
    Recent1->setObjectName(QStringLiteral("Recent1"));
    Recent1->menuAction()->setObjectName(QStringLiteral("Recent1"));
    // A folder may vanish while the program runs: the list is made anew
    // each time it opens.
    connect(Recent1, &QMenu::aboutToShow, this, &TForm1::fillRecentMenu);
    // In "Файл" rather than a menu of its own: the menu bar keeps its four menus.
    file->addSeparator();
    connect(addItem(file, QStringLiteral("About1"), QStringLiteral("О программе"), true),
            &QAction::triggered, this, &TForm1::About1Click);

    QMenu *edit = addMenu(QStringLiteral("N4"), QStringLiteral("Редактирование"));
    connect(
        addItem(edit, QStringLiteral("N5"), QStringLiteral("Создать дерево для каталога"), true),
        &QAction::triggered, this, &TForm1::N5Click);
    addItem(edit, QStringLiteral("N6"), QStringLiteral("Создать общий файл спецификации"), false);
    addItem(edit, QStringLiteral("N7"), QStringLiteral("Добавить изображение"), false);
    addItem(edit, QStringLiteral("N8"), QStringLiteral("Добавить позиции"), false);

    QMenu *view = addMenu(QStringLiteral("N11"), QStringLiteral("Вид"));
    connect(addItem(view, QStringLiteral("N10"), QStringLiteral("Дерево"), true),
            &QAction::triggered, this, &TForm1::N10Click);
    connect(addItem(view, QStringLiteral("Sp1"), QStringLiteral("Файлы SP"), true),
            &QAction::triggered, this, &TForm1::Sp1Click);

    QMenu *upload = addMenu(QStringLiteral("Search1"), QStringLiteral("Выгрузить"));
    connect(addItem(upload, QStringLiteral("Search2"),
                    QStringLiteral("Занести в Search в дополнительные файлы спецификаций"), true),
            &QAction::triggered, this, &TForm1::Search2Click);
    connect(addItem(upload, QStringLiteral("CatalogPdf1"), QStringLiteral("Каталог в PDF"), true),
            &QAction::triggered, this, &TForm1::CatalogPdf1Click);
    connect(addItem(upload, QStringLiteral("CatalogHtml1"), QStringLiteral("Каталог в HTML"), true),
            &QAction::triggered, this, &TForm1::CatalogHtml1Click);
    connect(
        addItem(upload, QStringLiteral("CheckCatalog1"), QStringLiteral("Проверить каталог"), true),
        &QAction::triggered, this, &TForm1::CheckCatalog1Click);
}

// The toolbar is fixed at 25 high with no margins or spacing, so the four 25×25 buttons fill it
// exactly.
void TForm1::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(25);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setSpacing(0);
    // The toolbar's buttons never had a function; they stay greyed.
    for (const char *name : {"ToolButton3", "ToolButton2", "ToolButton4", "ToolButton1"}) {
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(25, 25);
        button->setEnabled(false);
        ToolBar1->addWidget(button);
    }
    addToolBar(Qt::TopToolBarArea, ToolBar1);
}

void TForm1::buildPanels()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // Two columns: Panel1 at a fixed 241 wide holds the file list and the tree, and Panel3 takes
    // the rest with stretch 1.
    QBoxLayout *columns = fillLayout(QBoxLayout::LeftToRight, client);

    Panel1 = makePanel(QStringLiteral("Panel1"), client);
    Panel1->setFixedWidth(241);
    QBoxLayout *left = fillLayout(QBoxLayout::TopToBottom, Panel1);
    FileListBox1 = new FileListBox(Panel1);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setMask(QStringLiteral("*.Dat"));
    FileListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FileListBox1, &QListWidget::itemClicked, this, &TForm1::FileListBox1Click);
    // currentRowChanged also fires when code changes the row, as goToFinding does; the focus test
    // keeps those changes from reloading the file a second time.
    connect(FileListBox1, &QListWidget::currentRowChanged, this, [this] {
        // Keyboard selection shows the file as a click does.
        if (FileListBox1->hasFocus())
            FileListBox1Click();
    });
    TreeView1 = new QTreeWidget(Panel1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    setUpCatalogTreeWidget(TreeView1);
    // m_treeFill owns the filling of TreeView1; every load goes through it, never straight to the
    // widget.
    m_treeFill = new LazyTreeFill(TreeView1);
    left->addWidget(FileListBox1);
    left->addWidget(TreeView1);

    Panel3 = makePanel(QStringLiteral("Panel3"), client);
    QBoxLayout *right = fillLayout(QBoxLayout::TopToBottom, Panel3);
    Panel5 = makePanel(QStringLiteral("Panel5"), Panel3);
    ImageEnVect1 = new PictureView(Panel5);
    ImageEnVect1->setObjectName(QStringLiteral("ImageEnVect1"));
    fillLayout(QBoxLayout::TopToBottom, Panel5)->addWidget(ImageEnVect1);

    Panel4 = makePanel(QStringLiteral("Panel4"), Panel3);
    Panel4->setFixedHeight(41);
    Button2 =
        makeButton(QStringLiteral("Button2"), QStringLiteral("+ Изображение"), 17, 96, Panel4);
    Button1 = makeButton(QStringLiteral("Button1"), QStringLiteral("Проставить позиции"), 119, 122,
                         Panel4);
    Button4 =
        makeButton(QStringLiteral("Button4"), QStringLiteral("Редактировать"), 247, 105, Panel4);
    // Button3 shares its left edge with Button2; the two never show at once, because one view
    // shows Button2 and the other Button3.
    Button3 = makeButton(QStringLiteral("Button3"), QStringLiteral("+ Изображение для разделов"),
                         17, 224, Panel4);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);

    Panel2 = makePanel(QStringLiteral("Panel2"), Panel3);
    Panel2->setFixedHeight(179);
    ListBox1 = new QListWidget(Panel2);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    fillLayout(QBoxLayout::TopToBottom, Panel2)->addWidget(ListBox1);

    // Only Panel5, the picture, stretches; Panel4 (41) and Panel2 (179) keep fixed heights beneath
    // it.
    right->addWidget(Panel5, 1);
    right->addWidget(Panel4);
    right->addWidget(Panel2);
    columns->addWidget(Panel1);
    columns->addWidget(Panel3, 1);
    setCentralWidget(client);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N9 = PopupMenu1->addAction(QStringLiteral("Удалить Файл"));
    N9->setObjectName(QStringLiteral("N9"));
    connect(N9, &QAction::triggered, this, &TForm1::N9Click);
    // The requested point is in the list's viewport coordinates, so it is mapped from the
    // viewport, not from the list, to place the menu under the cursor.
    connect(FileListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu1->popup(FileListBox1->viewport()->mapToGlobal(at));
    });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Renumber1 = PopupMenu2->addAction(QStringLiteral("Перенумеровать позицию…"));
    Renumber1->setObjectName(QStringLiteral("Renumber1"));
    connect(Renumber1, &QAction::triggered, this, &TForm1::Renumber1Click);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(ListBox1->viewport()->mapToGlobal(at)); });

    // One dialog object is kept and reused by chooseFile; ExistingFile allows only a single file
    // that exists.
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
}

void TForm1::FormCreate()
{
    // The paths must be set before the folders are made from them; folders that could not be made
    // are named together in one message.
    setWorkspacePaths(workspaceAnchor());
    const QStringList failed = createWorkspaceFolders();
    if (!failed.isEmpty()) {
        QStringList shown;
        for (const QString &folder : failed)
            shown.append(QDir::toNativeSeparators(folder));
        showError(this, QStringLiteral("Не удалось создать папки рабочего пространства:\n%1")
                            .arg(shown.join(u'\n')));
    }
    FileListBox1->hide();
    // A failure to make SpDir stops here, before the list is pointed at it; failures for other
    // folders still let the tree load.
    if (failed.contains(SpDir))
        return; // already reported; the tree is not loaded without a workspace
    guarded(this, [&] {
        FileListBox1->setDirectory(SpDir);
        // The tree is loaded only when the file exists, so a new workspace starts with an empty
        // tree and no error.
        if (QFileInfo::exists(BaseDir + QStringLiteral("Tree.dat")))
            loadCatalogTree();
    });
}

// LoadTreeFile reads the whole file first; fill then makes items only for what shows.
void TForm1::loadCatalogTree()
{
    // Only what shows is made now: the window comes up after the file's load,
    // not after an item for every node of a large tree.
    m_treeFill->fill(LoadTreeFile(BaseDir + QStringLiteral("Tree.dat")));
}

// Makes every item of the tree at once, not only what shows.
void TForm1::fillWholeTree()
{
    m_treeFill->fillAll();
}

// Switches to the tree view; only Button3, the picture for a section, belongs to it, and the other
// three buttons are hidden.
void TForm1::N10Click()
{
    TreeView1->show();
    // The view switch completes even when the file fails to load, so that
    // exactly one of the two views is ever shown.
    guarded(this, [&] {
        if (QFileInfo::exists(BaseDir + QStringLiteral("Tree.dat")))
            loadCatalogTree();
        else
            TreeView1->clear();
    });
    FileListBox1->hide();
    Button1->hide();
    Button2->hide();
    Button4->hide();
    Button3->show();
}

// Switches to the parts-list view with its three buttons; Button3 is hidden.
void TForm1::Sp1Click()
{
    TreeView1->hide();
    FileListBox1->show();
    // Pointing the list at the folder again re-reads it and names the folder
    // when it has gone missing.
    guarded(this, [&] { FileListBox1->setDirectory(SpDir); });
    Button1->show();
    Button2->show();
    Button4->show();
    Button3->hide();
}

void TForm1::reeDat1Click()
{
    guarded(this, [&] { loadCatalogTree(); });
}

void TForm1::N3Click()
{
    close();
}

void TForm1::N5Click()
{
    guarded(this, [&] { Form4->exec(); });
}

// An empty file name means no file is selected, and nothing happens. The list is refreshed whether
// or not the removal worked; an error is raised only when the file is still there, so a file
// already gone raises none.
void TForm1::N9Click()
{
    guarded(this, [&] {
        const QString name = FileListBox1->fileName();
        if (name.isEmpty())
            return;
        const QString path = SpDir + name;
        QMessageBox question(QMessageBox::NoIcon, QStringLiteral("УДАЛИТЬ?"),
                             QStringLiteral("Удалить Файл ") + path,
                             QMessageBox::Yes | QMessageBox::No);
        if (question.exec() != QMessageBox::Yes)
            return;
        const bool removed = QFile::remove(path);
        FileListBox1->update();
        if (!removed && QFileInfo::exists(path))
            throw IpcatError(QStringLiteral("Не удалось удалить файл \"%1\".").arg(path));
    });
}

QString TForm1::chooseFile()
{
    // Clears the last selection so the dialog does not offer the previous file again; cancelling,
    // or accepting with nothing selected, gives an empty string.
    OpenDialog1->selectFile(QString());
    if (OpenDialog1->exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = OpenDialog1->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void TForm1::Button3Click()
{
    guarded(this, [&] {
        const QTreeWidgetItem *node = TreeView1->currentItem();
        // Only a selected node that has children, a section, takes a picture. The target name is
        // the node's text with ".Jpg", passed through Renfile, in PicDir; for a node "X" that is
        // PicDir + Renfile("X.Jpg").
        if (!node || !node->isSelected() || !LazyTreeFill::hasChildNodes(node))
            return;
        const QString source = chooseFile();
        if (source.isEmpty())
            return;
        copyPicture(source, PicDir + Renfile(node->text(0) + QStringLiteral(".Jpg")));
    });
}

// Throws instead of returning empty, so every caller inside guarded stops at once when no file is
// selected.
QString TForm1::selectedSpecFile() const
{
    const QString name = FileListBox1->fileName();
    if (name.isEmpty())
        throw IpcatError(
            QStringLiteral("Сначала выберите файл спецификации в списке \"Файлы SP\"."));
    return name;
}

void TForm1::Button2Click()
{
    guarded(this, [&] {
        // The selected file is checked before the file dialog opens, so a missing selection is
        // reported without asking for a picture.
        const QString stem = editorStem(selectedSpecFile());
        const QString source = chooseFile();
        if (source.isEmpty())
            return;
        // Form8 shows the picture and settles the suffix that pictureName uses for the target
        // file's name.
        Form8->Image1->loadFile(source);
        Form8->exec();
        const QString folder = pictureFolder(PicDir, stem);
        const QString target = folder + pictureName(stem, Form8->suffix());
        // The picture's folder is made before the copy, since copyPicture writes into it.
        if (!makeFolder(folder))
            throw IpcatError(QStringLiteral("Не удалось создать папку \"%1\".")
                                 .arg(QDir::toNativeSeparators(folder)));
        copyPicture(source, target);
        // A new general view shows at once, as a click on the file would show it.
        showSelectedFile();
    });
}

void TForm1::Search2Click()
{
    guarded(this, [&] {
        // The lists are cleared first, so if collecting the files throws, the dialog keeps none of
        // the last export's lists.
        Form3->setLists({});
        Form3->setLists(collectExportFiles(selectedSpecFile(), SpDir, PicDir, DataDir));
        Form3->exec();
    });
}

void TForm1::OpenWorkspace1Click()
{
    const QString folder = askWorkspaceFolder(this, BaseDir);
    if (!folder.isEmpty())
        openWorkspace(folder);
}

void TForm1::openWorkspace(const QString &folder)
{
    guarded(this, [&] {
        // The folder is checked before the builder is asked to close, so a bad folder leaves the
        // builder's unsaved work alone.
        checkWorkspaceFolder(folder);
        // The builder keeps its trees between openings; what is not saved is
        // settled (saved, dropped or the switch called off) before they go.
        if (!Form4->FormClose())
            return;
        switchWorkspace(folder);
    });
}

void TForm1::fillRecentMenu()
{
    fillRecentWorkspaces(Recent1, BaseDir, this,
                         [this](const QString &folder) { openWorkspace(folder); });
}

void TForm1::About1Click()
{
    showAbout(this, BaseDir);
}

void TForm1::CatalogPdf1Click()
{
    guarded(this, [&] { exportCatalogPdf(this, BaseDir, GenDir); });
}

void TForm1::CatalogHtml1Click()
{
    guarded(this, [&] { exportCatalogHtml(this, BaseDir, GenDir); });
}

void TForm1::CheckCatalog1Click()
{
    guarded(this, [&] {
        const QList<CheckFinding> findings = checkCatalog(BaseDir);
        // The check window is made once and kept; the goTo connection is made only then, so a
        // finding is never acted on twice.
        if (!FormCheck) {
            FormCheck = new CheckWindow(this);
            connect(FormCheck, &CheckWindow::goTo, this, &TForm1::goToFinding);
        }
        // Each run shows fresh findings in the same window and brings it to the front.
        FormCheck->showFindings(findings);
        FormCheck->show();
        FormCheck->raise();
        FormCheck->activateWindow();
    });
}

void TForm1::goToFinding(const CheckFinding &finding)
{
    guarded(this, [&] {
        // A missing parts list has no file to show, so the search runs over the tree nodes: field
        // 2 of each node's text goes through Renfile and is compared case-folded with the
        // finding's stem, and the first match is selected. No match changes nothing.
        if (finding.kind == FindingKind::NoPartsList) {
            // Its place is the assembly's node in the tree.
            N10Click();
            const QString stem = finding.stem.toCaseFolded();
            for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
                if (Renfile(NodeField((*it)->text(0), 2)).toCaseFolded() == stem) {
                    TreeView1->setCurrentItem(*it);
                    TreeView1->scrollToItem(*it);
                    return;
                }
            }
            return;
        }
        if (finding.partsList.isEmpty())
            return;
        // Switches to the parts-list view, which re-reads SpDir, before the file is looked up.
        Sp1Click();
        const auto items = FileListBox1->findItems(finding.partsList, Qt::MatchExactly);
        if (items.isEmpty())
            throw IpcatError(QStringLiteral("Файла \"%1\" больше нет в папке \"%2\".")
                                 .arg(finding.partsList, QDir::toNativeSeparators(SpDir)));
        // Setting the row from code does not show the file, because the row-change handler needs
        // focus, so showSelectedFile is called here.
        FileListBox1->setItemIndex(FileListBox1->row(items.first()));
        showSelectedFile();
        if (finding.picture.isEmpty())
            return;
        // The editor receives the lines of the file shown in ListBox1, which showSelectedFile has
        // just filled.
        QStringList specLines;
        for (int i = 0; i < ListBox1->count(); ++i)
            specLines.append(ListBox1->item(i)->text());
        Form7->openPicture(finding.picture, specLines, EditorMode::StoredMarks);
    });
}

void TForm1::Renumber1Click()
{
    guarded(this, [&] {
        // The file is checked before the line; the old position is field 1 of the selected line,
        // and its row is kept so it can be selected again after the reload.
        const QString file = selectedSpecFile();
        const QListWidgetItem *line = ListBox1->currentItem();
        if (!line || !line->isSelected())
            throw IpcatError(QStringLiteral("Сначала выберите строку с позицией."));
        const QString from = NodeField(line->text(), 1);
        const int row = ListBox1->row(line);
        // Cancelling the box gives the old number back: nothing to do.
        const QString to = askText(this, QStringLiteral("Перенумеровать позицию"),
                                   QStringLiteral("Новая позиция вместо \"%1\":").arg(from), from,
                                   EntryText::Node);
        // Covers both a cancelled box and an unchanged answer.
        if (to == from)
            return;
        const QList<RenumberedFile> changed =
            renumberPosition(BaseDir, browserStem(file), from, to);
        // The shown file is read again after renumberPosition; the old row is selected again only
        // if the reloaded list still has that many lines.
        showSelectedFile();
        if (row < ListBox1->count())
            ListBox1->setCurrentRow(row);
        // The tree is reloaded only when it was already showing items and its file still exists.
        if (TreeView1->topLevelItemCount() > 0 &&
            QFileInfo::exists(BaseDir + QStringLiteral("Tree.dat")))
            loadCatalogTree();
        // Each changed file is listed by its path relative to BaseDir and its count of changed
        // lines, for example "SP\A.Dat: 3".
        QStringList lines;
        const QDir base(BaseDir);
        for (const RenumberedFile &changedFile : changed)
            lines.append(QStringLiteral("%1: %2").arg(
                QDir::toNativeSeparators(base.relativeFilePath(changedFile.path)),
                QString::number(changedFile.changes)));
        QMessageBox done(QMessageBox::Information, QStringLiteral("Перенумеровать позицию"),
                         QStringLiteral("Позиция \"%1\" теперь \"%2\". Изменено (файл: строк):\n%3")
                             .arg(from, to, lines.join(u'\n')),
                         QMessageBox::Ok, this);
        done.exec();
        // An open check window is refreshed, since renumbering can add or clear findings.
        if (FormCheck && FormCheck->isVisible())
            FormCheck->showFindings(checkCatalog(BaseDir));
    });
}

void TForm1::FileListBox1Click()
{
    guarded(this, [&] { showSelectedFile(); });
}

void TForm1::showSelectedFile()
{
    // Nothing is selected, so the lines and picture stay as they are.
    if (FileListBox1->itemIndex() < 0)
        return;
    const QString stem = browserStem(FileListBox1->fileName());
    const QStringList lines = readTextLines(FileListBox1->filePath());
    ListBox1->clear();
    ListBox1->addItems(lines);
    const QString folder = PicDir + stem + QLatin1Char('/');
    // Only a stem that names a folder has a general view, found by name whatever its letter case,
    // as stem + "_Общий вид.Jpg"; any other stem, or no such file, shows None.jpg.
    const QString general = isFolderStem(stem)
                                ? findFileNoCase(folder, stem + QStringLiteral("_Общий вид.Jpg"))
                                : QString();
    if (general.isEmpty()) {
        // Beside the executable, or where the package installs it.
        const QString none =
            programDataFile(QFileInfo(executablePath()).absolutePath(), QStringLiteral("None.jpg"));
        ImageEnVect1->loadFile(none.isEmpty() ? BaseDir + QStringLiteral("None.jpg") : none);
        return;
    }
    ImageEnVect1->loadFile(folder + general);
    // Written into the picture held in memory only; no file changes.
    DrawingSurface &canvas = ImageEnVect1->canvas();
    // The label is set in 40-high black type on white at (10, 10); showDrawing makes it visible,
    // then fit scales the picture to the view.
    canvas.setFontHeight(40);
    canvas.setFontColor(Qt::black);
    canvas.setBrushColor(Qt::white);
    canvas.text(10, 10, QStringLiteral("Общий вид"));
    ImageEnVect1->showDrawing();
    ImageEnVect1->fit();
}

void TForm1::Button1Click()
{
    openEditor(false);
}

void TForm1::Button4Click()
{
    openEditor(true);
}

// Form11 chooses a picture from the folder of the selected file; an index below 0 after it closes
// means no picture was chosen, and the editor does not open.
void TForm1::openEditor(bool editMode)
{
    guarded(this, [&] {
        const QString folder = pictureFolder(PicDir, editorStem(selectedSpecFile()));
        Form11->setFolder(folder);
        Form11->setWindowTitle(QDir::toNativeSeparators(folder));
        Form11->exec();
        if (Form11->itemIndex() < 0)
            return;
        QStringList specLines;
        for (int i = 0; i < ListBox1->count(); ++i)
            specLines.append(ListBox1->item(i)->text());
        // editMode opens the picture with its stored marks (Button4); otherwise it opens for new
        // marks (Button1).
        Form7->openPicture(Form11->filePath(), specLines,
                           editMode ? EditorMode::StoredMarks : EditorMode::NewMarks);
    });
}

#pragma once
// TForm1: the main window, with the catalogue tree and the specification files.

#include <QMainWindow>

class QAction;
class QFileDialog;
class QListWidget;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;
class FileListBox;
class LazyTreeFill;
class PictureView;
class CheckWindow;
struct CheckFinding;

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    static QString Renfile(const QString &text);
    // TreeView1 makes the items of a large tree as they come into view; this
    // makes every item now, for code that walks the whole widget.
    void fillWholeTree();

    QToolBar *ToolBar1;
    QWidget *Panel1;
    FileListBox *FileListBox1;
    QTreeWidget *TreeView1;
    QWidget *Panel3;
    QWidget *Panel5;
    PictureView *ImageEnVect1;
    QWidget *Panel4;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
    QWidget *Panel2;
    QListWidget *ListBox1;
    QMenu *PopupMenu1;
    QAction *N9;
    QMenu *PopupMenu2;
    QAction *Renumber1;
    QFileDialog *OpenDialog1;
    QMenu *Recent1;
    // The check's findings; made on the first check.
    CheckWindow *FormCheck = nullptr;

public slots:
    void FormCreate();
    void N10Click();
    void Sp1Click();
    void reeDat1Click();
    void N3Click();
    void N5Click();
    void N9Click();
    void FileListBox1Click();
    void Button1Click();
    void Button4Click();
    void Button2Click();
    void Button3Click();
    void Search2Click();
    void CatalogPdf1Click();
    void CatalogHtml1Click();
    void OpenWorkspace1Click();
    void About1Click();

    // Switches the program to `folder` after the builder's unsaved work is
    // settled; a folder that cannot be worked in is refused with a message.
    void openWorkspace(const QString &folder);
    void CheckCatalog1Click();
    void Renumber1Click();
    // Shows where a finding of the check is: its parts list selected in
    // "Файлы SP" and, for a fault on a picture, that picture in the editor.
    void goToFinding(const CheckFinding &finding);

private:
    void buildMenu();
    void fillRecentMenu();
    void buildToolBar();
    void buildPanels();
    // Replaces TreeView1's nodes with "Tree.dat"; a failed load keeps them.
    void loadCatalogTree();
    // Runs OpenDialog1 with a cleared file name; the chosen path, empty when cancelled.
    QString chooseFile();
    // The selected specification file's name; an error when none is selected.
    QString selectedSpecFile() const;
    // Shows the selected specification file's lines and general view.
    void showSelectedFile();
    // Hands the selected assembly's picture and lines over to the editor.
    void openEditor(bool editMode);

    LazyTreeFill *m_treeFill = nullptr;
};

extern TForm1 *Form1;

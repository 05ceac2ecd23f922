#pragma once
// TForm7: the illustration editor.

#include "editordocument.h"

#include <QDialog>
#include <QPoint>
#include <QStringList>

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class PictureView;
enum class MarkKind;

// How the editor opens a picture: for new marks, or with the marks stored
// for it loaded.
enum class EditorMode { NewMarks, StoredMarks };

// The widths of the bottom panel's left list, buttons and right list for a
// panel `width` pixels wide.
struct BottomPanelLayout {
    int leftList = 0;
    int buttons = 0;
    int rightList = 0;
};
BottomPanelLayout bottomPanelLayout(int width);

class TForm7 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);
    ~TForm7() override;

    // Opens the editor on a picture with the specification's lines to place
    // positions from, and returns how the editor was closed. With no lines
    // the picture is loaded but the editor is not shown (QDialog::Rejected).
    int openPicture(const QString &picturePath, const QStringList &specLines, EditorMode mode);

    EditorDocument &document() { return m_document; }

    // Draws one annotation line in blue on the editor's picture.
    void DrawAnnotation(const QString &line);

    // The annotation lines as listed.
    QStringList annotationLines() const;
    // True when the list differs from what was last saved or loaded.
    bool hasUnsavedLines() const { return annotationLines() != m_document.savedLines(); }

    PictureView *ImageEnVect1;
    QFrame *Panel3;
    QListWidget *ListBox2;
    QFrame *Panel1;
    QListWidget *ListBox1;
    QFrame *Panel2;
    QLabel *Label1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn4;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button1;
    QPushButton *Button2;
    QListWidget *ListBox3;
    QMenu *PopupMenu1;
    QAction *N1;
    QAction *Undo1;
    QAction *Redo1;

public slots:
    void FormShow();
    void FormResize();
    void ImageEnVect1MouseDown(Qt::MouseButton button, int x, int y);
    void ImageEnVect1MouseMove(int x, int y);
    void ImageEnVect1MouseUp(Qt::MouseButton button, int x, int y);
    void ListBox1Click();
    void ListBox3Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void Button3Click();
    void Button1Click();
    void Button4Click();
    void Button2Click();
    void N1Click();

    // Closing with lines not saved asks whether to save them first.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildUndoActions();
    void showLines();
    // The list filled or cleared by hand becomes the document's lines.
    void adoptListedLines();
    void placeBottomPanel();
    void place();
    void placeRectangleMark(MarkKind kind);
    void placeLeader();
    // The picture the user names in the picker, empty when the picker was cancelled.
    QString pickPicture();
    QString askLabel(const QString &pictureName);
    void loadAnnotations();
    void saveAnnotations();
    // Reads the picture anew; the marks of `toDraw` are laid out while it
    // decodes, so that redrawAll() of them afterwards only lays down pixels.
    void reloadPicture(const QStringList &toDraw);
    void redrawAll(const QStringList &lines);

    EditorDocument m_document;
    // The gesture in picture pixels: where the button went down, where the
    // mouse is, and the radius a circle is being drawn with.
    QPoint m_press;
    QPoint m_current;
    double m_circleRadius = 0;
    // Set while the window itself changes ListBox2.
    bool m_showing = false;
    bool m_listEdited = false;
};

extern TForm7 *Form7;

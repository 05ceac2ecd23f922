// Opens the illustration editor, one of its dialogs or the picture picker over
// a sample workspace in a fresh folder, the way the main window will hand an
// assembly over to the editor. For looking at the windows and taking
// screenshots: editordemo form7|form7-menu|form9|form10|form11 [folder]
#include "app/Unit1.h"
#include "app/Unit11.h"
#include "app/program.h"
#include "catalog/textfile.h"
#include "editor/Unit10.h"
#include "editor/Unit7.h"
#include "editor/Unit9.h"
#include "platform/filelistbox.h"
#include "platform/pictureview.h"
#include "platform/workspace.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// A plain drawing of a pump: housing, shaft, flanges and bolts.
void drawPump(const QString &path, const QString &caption)
{
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    // The housing is a circle of radius 230 around (600, 430), and the shaft is the inner circle
    // of radius 90.
    p.drawEllipse(QPoint(600, 430), 230, 230);
    p.drawEllipse(QPoint(600, 430), 90, 90);
    // The left flange, the right flange and the top part are drawn as rectangles around the
    // housing.
    p.drawRect(150, 400, 220, 60);
    p.drawRect(830, 380, 240, 100);
    p.drawRect(520, 130, 160, 80);
    // There are eight bolts at 45-degree steps on a circle of radius 160. For example, i = 2 gives
    // an angle of about pi/2 and a bolt near (600, 590).
    for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159 / 4;
        p.drawEllipse(QPointF(600 + 160 * std::cos(a), 430 + 160 * std::sin(a)), 14, 14);
    }
    // The dash-dot lines are the horizontal and vertical centre lines through the housing centre.
    p.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
    p.drawLine(100, 430, 1120, 430);
    p.drawLine(600, 100, 600, 740);
    p.setFont(QFont(QString(), 18));
    p.drawText(40, 770, caption);
    p.end();
    // The picture is saved as JPEG with quality 92.
    image.save(path, "JPEG", 92);
}

// The picker shows the assembly's folder with the picture chosen, as the
// main window leaves it before it opens the editor.
void pointPicker(const QString &folder, const QString &picture)
{
    Form11->setFolder(folder);
    const auto found = Form11->FileListBox1->findItems(picture, Qt::MatchExactly);
    // A picture not in the list leaves the picker's selection as it was.
    if (!found.isEmpty())
        Form11->FileListBox1->setItemIndex(Form11->FileListBox1->row(found.first()));
}

void report(QWidget *window)
{
    const QRect frame = window->frameGeometry();
    // The window's frame is printed as x, y, width and height on one line and flushed at once, so
    // a process reading the output gets it while the window is still up.
    std::printf("%d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // With no argument the demo opens the editor itself, as "form7".
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("form7");
    QTemporaryDir temporary;
    // A folder given on the command line is made absolute. Otherwise the temporary folder is used,
    // which is removed when main returns.
    const QString base = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + "/"
                                  : temporary.path() + "/";
    // PicDir and DataDir are only read after the program has started in this folder.
    startProgram(base + "ipcat");

    const QString folder = PicDir + QStringLiteral("Насос/");
    QDir().mkpath(folder);
    drawPump(folder + QStringLiteral("Насос_Общий вид.Jpg"), QStringLiteral("Насос: общий вид"));
    drawPump(folder + QStringLiteral("Насос_Вид А.Jpg"), QStringLiteral("Насос: вид А"));
    drawPump(folder + QStringLiteral("Насос_Б.Jpg"), QStringLiteral("Насос: разрез Б-Б"));
    // These are pipe-separated specification rows, one per part, which the editor receives with
    // the picture.
    const QStringList specification = {QStringLiteral("1|АБВГ.301111.001|Корпус|1|шт|"),
                                       QStringLiteral("2|АБВГ.302222.002|Крышка|1|шт|"),
                                       QStringLiteral("3|АБВГ.303333.003|Вал|1|шт|"),
                                       QStringLiteral("12|ГОСТ 7798-70|Болт М12х40|8|шт|")};
    // These are the stored marks of the general view. Several of them name another of the pump
    // pictures after "@".
    writeTextLines(DataDir + QStringLiteral("Насос_Общий вид.Dat"),
                   {QStringLiteral("&420*250*600*130*2"),
                    QStringLiteral("!120*360*400*500*2*Вид А@Насос_Вид А.Jpg"),
                    QStringLiteral("$800*300*1100*560*1*Б@Насос_Б.Jpg"),
                    QStringLiteral("#880*140*1080*220*4*Вид А@Насос_Вид А.Jpg"),
                    QStringLiteral("%600*430*90*663*366*760*250*Вид Б@Насос_Б.Jpg")});
    const QString general = QStringLiteral("Насос_Общий вид.Jpg");
    pointPicker(folder, general);

    // A zero-delay timer runs this after app.exec() has started the event loop, so the modal
    // windows open inside it. quit() ends the loop once the chosen window has closed.
    QTimer::singleShot(0, [&] {
        if (which == "form9" || which == "form10") {
            QDialog *dialog = which == "form9" ? static_cast<QDialog *>(Form9) : Form10;
            // The report runs 300 ms later, while the dialog's exec() is still going.
            QTimer::singleShot(300, [dialog] { report(dialog); });
            dialog->exec();
        } else if (which == "form11") {
            Form11->setWindowTitle(folder);
            QTimer::singleShot(300, [] { report(Form11); });
            // The list's click handler runs for the picture chosen by pointPicker before the
            // picker is shown.
            Form11->FileListBox1Click();
            Form11->exec();
        } else {
            Form7->setWindowState(Qt::WindowNoState);
            // The editor fills the primary screen's available area. Its state is reset first so
            // the geometry takes effect.
            Form7->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
            // This timer fires 500 ms after it is set, while openPicture below has the editor
            // open.
            QTimer::singleShot(500, [which] {
                // One call-out placed by the mouse over the stored marks, in its placing colour.
                Form7->ListBox1->setCurrentRow(3);
                Form7->ListBox1Click();
                // Picture points are mapped to widget points, so the drag lands on the same part
                // of the drawing at any zoom.
                const QPoint from = Form7->ImageEnVect1->pictureToWidget({700, 600});
                const QPoint to = Form7->ImageEnVect1->pictureToWidget({820, 690});
                // Pressing at one point and releasing at the other stands for a drag from (700,
                // 600) to (820, 690) in picture coordinates.
                Form7->ImageEnVect1MouseDown(Qt::LeftButton, from.x(), from.y());
                Form7->ImageEnVect1MouseUp(Qt::LeftButton, to.x(), to.y());
                report(Form7);
                // The list's menu, naming the command that undo would take back.
                if (which == "form7-menu") {
                    QListWidget *list = Form7->ListBox2;
                    // The last row of the second list is made current, and the menu opens at that
                    // row's centre in screen coordinates.
                    list->setCurrentRow(list->count() - 1);
                    const QRect row = list->visualItemRect(list->currentItem());
                    Form7->PopupMenu1->popup(list->viewport()->mapToGlobal(row.center()));
                }
            });
            Form7->openPicture(folder + general, specification, EditorMode::StoredMarks);
        }
        // This is reached only after the chosen window's modal run has returned. stopProgram()
        // follows once the loop has ended.
        QApplication::quit();
    });
    const int result = app.exec();
    stopProgram();
    return result;
}

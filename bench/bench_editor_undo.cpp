// The editor's undo and redo on a large picture with many marks: how long a
// command and its undo take, and what a long history holds, beside the
// commands themselves measured in the same run.
#include "benchutil.h"
#include "catalog/textfile.h"
#include "editor/Unit7.h"
#include "editorwindow.h"
#include "platform/pictureview.h"
#include "platform/workspace.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUndoStack>
#include <algorithm>
#include <vector>

namespace {

// Runs the work once between a start and a read of one QElapsedTimer; dividing nanoseconds by 1e6
// keeps fractions, so an undo of well under a millisecond is not rounded to zero.
double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is used unless the caller set one, so the widgets need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A picture of 6000 x 4000 pixels, 2000 marks stored beside it and 1000 call-outs placed by
    // the mouse.
    const int width = 6000, height = 4000, marks = 2000, history = 1000;
    QTemporaryDir dir;
    // The marks file written below has the same stem with ".Dat" in place of ".Jpg".
    const QString picture = dir.filePath(QStringLiteral("Насос_Общий вид.Jpg"));
    {
        // Parts drawn as outlines on paper, a JPEG as the scanner gives it.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 3));
        // Four hundred parts on a grid of 20 columns: part 25 is column 5, row 1, so its box is at
        // (1520, 220), and the 20 x 20 cells of 300 x 200 cover the whole 6000 x 4000.
        for (int part = 0; part < 400; ++part) {
            const QRect box((part % 20) * 300 + 20, (part / 20) * 200 + 20, 240, 150);
            painter.drawRect(box);
            // The ellipse sits inside its box, shrunk to 120 x 110.
            painter.drawEllipse(box.adjusted(60, 20, -60, -20));
        }
        painter.end();
        image.save(picture, "JPEG", 90);
    }
    // DataDir ends in a slash because the marks file's path is formed by appending a name to it.
    DataDir = dir.path() + "/";
    QStringList stored;
    // A fixed seed gives the same marks and the same call-out positions in every run.
    QRandomGenerator random(1251);
    for (int i = 0; i < marks; ++i) {
        // Bounding by width - 400 and height - 400 keeps the far corner, x + 300 and y + 200,
        // inside the picture.
        const int x = int(random.bounded(width - 400)), y = int(random.bounded(height - 400));
        // Each line has both corners of a 300 x 200 box: x = 100, y = 50 gives
        // "!100*50*400*250*1*…".
        stored.append(QStringLiteral("!%1*%2*%3*%4*1*Вид@Насос_Вид.Jpg")
                          .arg(QString::number(x), QString::number(y), QString::number(x + 300),
                               QString::number(y + 200)));
    }
    writeTextLines(DataDir + QStringLiteral("Насос_Общий вид.Dat"), stored);

    PictureView *view = openBenchEditor(picture);
    QUndoStack *stack = Form7->document().undoStack();

    // "Загрузить" and its undo and redo.
    const int runs = 5;
    std::vector<double> loads, loadUndos, loadRedos;
    for (int run = 0; run < runs; ++run) {
        // The load, its undo and its redo are timed one after another in each run.
        loads.push_back(milliseconds([&] { Form7->Button1Click(); }));
        loadUndos.push_back(milliseconds([&] { Form7->Undo1->trigger(); }));
        loadRedos.push_back(milliseconds([&] { Form7->Redo1->trigger(); }));
        // Each run loads onto the picture without marks, as the first did.
        Form7->Undo1->trigger();
        // Clearing the stack makes every run start with an empty history.
        stack->clear();
    }
    // The samples are already in milliseconds, which is why they are printed below with a scale of
    // 1.
    const Spread load = spreadOf(loads), loadUndo = spreadOf(loadUndos),
                 loadRedo = spreadOf(loadRedos);
    // The call-out phase starts with the marks loaded and no history, so the heap difference
    // counts the call-outs and their undo commands alone.
    Form7->Button1Click();
    stack->clear();

    // Call-outs placed by the mouse, each taken back and done again.
    Form7->ListBox1->addItem(QStringLiteral("12"));
    Form7->ListBox1->setCurrentRow(0);
    std::vector<double> places, undos, redos;
    // heapInUseMegabytes() gives -1 without glibc; the difference is then 0.
    const double heapBefore = heapInUseMegabytes();
    for (int i = 0; i < history; ++i) {
        // A random point of the picture, turned into widget coordinates, which the mouse handlers
        // are given.
        const QPoint from =
            view->pictureToWidget({int(random.bounded(width)), int(random.bounded(height))});
        const QPoint to = from + QPoint(30, 20);
        // The list click and the press are not timed; only the release, which places the call-out,
        // is.
        Form7->ListBox1Click();
        Form7->ImageEnVect1MouseDown(Qt::LeftButton, from.x(), from.y());
        places.push_back(
            milliseconds([&] { Form7->ImageEnVect1MouseUp(Qt::LeftButton, to.x(), to.y()); }));
        // Every tenth call-out (i = 0, 10, …, 990) gives 100 undo and redo samples; the redo puts
        // the call-out back, so all 1000 stay in the history.
        if (i % 10 == 0) {
            undos.push_back(milliseconds([&] { Form7->Undo1->trigger(); }));
            redos.push_back(milliseconds([&] { Form7->Redo1->trigger(); }));
        }
    }
    const double heldMegabytes = heapInUseMegabytes() - heapBefore;

    // "Удалить" of one line among them and its undo.
    std::vector<double> removes, removeUndos;
    for (int run = 0; run < runs; ++run) {
        // Row 10 is selected again before each removal.
        Form7->ListBox2->setCurrentRow(10);
        removes.push_back(milliseconds([&] { Form7->N1Click(); }));
        // The undo brings the removed line back, so each of the five runs removes from the same
        // lines.
        removeUndos.push_back(milliseconds([&] { Form7->Undo1->trigger(); }));
    }
    const Spread remove = spreadOf(removes), removeUndo = spreadOf(removeUndos);
    const Spread place = spreadOf(places), undo = spreadOf(undos), redo = spreadOf(redos);

    std::printf("picture %dx%d, %d stored marks; min / median / max of %d runs (call-outs: %d)\n",
                width, height, marks, runs, history);
    // The ratios here are of medians, not run by run as timePaired() takes them.
    std::printf("load:      %s ms, undo %s ms (ratio of medians %.2f), redo %s ms (%.2f)\n",
                spreadText(load, 1).constData(), spreadText(loadUndo, 1, 1).constData(),
                loadUndo.median / load.median, spreadText(loadRedo, 1, 1).constData(),
                loadRedo.median / load.median);
    std::printf("call-out:  placed %s ms, undo %s ms (ratio of medians %.2f), redo %s ms  "
                "(target <= 50 ms)\n",
                spreadText(place, 1, 2).constData(), spreadText(undo, 1, 2).constData(),
                undo.median / place.median, spreadText(redo, 1, 2).constData());
    std::printf("delete:    %s ms, undo %s ms (ratio of medians %.2f)\n",
                spreadText(remove, 1).constData(), spreadText(removeUndo, 1, 1).constData(),
                removeUndo.median / remove.median);
    std::printf("history:   %d call-outs hold %.1f MB of heap (target <= 50 MB)\n", history,
                heldMegabytes);
    closeBenchEditor();
    return 0;
}

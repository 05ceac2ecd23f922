// The illustration editor on a 24-megapixel picture: "Загрузить" of 10,000
// marks beside the bare decode of the same JPEG, one placement beside a
// rescale of the whole picture, and the memory the picture takes.
#include "benchutil.h"
#include "catalog/textfile.h"
#include "editor/Unit7.h"
#include "editorwindow.h"
#include "platform/pictureview.h"
#include "platform/workspace.h"

#include <QApplication>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

// Draws 3,000 random black lines, 4 pixels wide, on a white RGB32 image and saves it as JPEG at
// quality 90. The fixed seed gives the same picture in every run.
void makePicture(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QRandomGenerator random(7);
    painter.setPen(QPen(Qt::black, 4));
    for (int i = 0; i < 3000; ++i)
        painter.drawLine(int(random.bounded(width)), int(random.bounded(height)),
                         int(random.bounded(width)), int(random.bounded(height)));
    painter.end();
    image.save(path, "JPEG", 90);
}

// Marks as a drawing gets them: each near its own spot, a rectangle up to a
// few hundred pixels across, a leader of up to 300 pixels.
QStringList makeMarks(int count, int width, int height)
{
    QRandomGenerator random(1251);
    const auto n = [](qint64 v) { return QString::number(v); };
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // Corners run from (x, y) to x and y plus 20 to 399, since bounded(380) gives 0 to 379.
        const int x = int(random.bounded(width)), y = int(random.bounded(height));
        const QString corners = n(x) + "*" + n(y) + "*" + n(x + 20 + random.bounded(380)) + "*" +
                                n(y + 20 + random.bounded(380)) + "*";
        const QString code = n(i % 5) + "*";
        // The kind cycles with i, so 10,000 marks give 2,000 each of "&", "!", "$", "#" and "%".
        switch (i % 5) {
        case 0:
            lines.append("&" + corners + n(i % 97));
            break;
        case 1:
            lines.append("!" + corners + code + QStringLiteral("Вид Б@Насос_Вид Б.Jpg"));
            break;
        case 2:
            lines.append("$" + corners + code + QStringLiteral("А@Насос_А.Jpg"));
            break;
        case 3:
            lines.append("#" + corners + code + QStringLiteral("Вид В@Насос_Вид В.Jpg"));
            break;
        default: {
            // The radius is 5 to 149. The fields are the centre, the radius, the point (x + r, y),
            // and then a leader end 30 to 299 pixels further right and up to 300 above or below.
            const int r = 5 + int(random.bounded(145));
            lines.append("%" + n(x) + "*" + n(y) + "*" + n(r) + "*" + n(x + r) + "*" + n(y) + "*" +
                         n(x + r + 30 + random.bounded(270)) + "*" +
                         n(y - 300 + random.bounded(600)) +
                         QStringLiteral("*Вид Г@Насос_Вид Г.Jpg"));
        }
        }
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int width = 6000, height = 4000, marks = 10000;
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("Насос_Общий вид.Jpg"));
    makePicture(picture, width, height);
    // The marks file is written under DataDir with the picture's stem and the extension ".Dat".
    DataDir = dir.path() + "/";
    writeTextLines(DataDir + QStringLiteral("Насос_Общий вид.Dat"),
                   makeMarks(marks, width, height));

    // Taken before the editor opens, so the held figure includes the picture and the marks.
    const double heapBefore = heapInUseMegabytes();
    PictureView *view = openBenchEditor(picture);
    // Every press in the view sets the pen 3 pixels wide, and the redraw uses it.
    view->canvas().setPenWidth(3);
    // "Загрузить" is done when the marks are on screen.
    const int runs = 5;
    const Paired load = timePaired(
        runs,
        [&] {
            QImageReader reader(picture);
            // The limit is in megabytes. 1,024 MB is well above the decoded 6000 × 4000 picture of
            // about 91.6 MB.
            reader.setAllocationLimit(1024);
            if (reader.read().isNull())
                std::exit(1);
        },
        [&] {
            // Each load is followed by a synchronous repaint, so the time ends with the marks on
            // screen.
            Form7->Button1Click();
            view->mouseWidget()->repaint();
        });
    // After the loads, ListBox2 must hold one line per mark, exactly 10,000; otherwise the bench
    // exits with 1.
    if (Form7->ListBox2->count() != marks)
        return 1;
    if (qEnvironmentVariableIsSet("BENCH_PARTS")) {
        std::printf("loadFile %s ms\n",
                    spreadText(timeRuns(runs, [&] { view->loadFile(picture); })).constData());
        std::printf("redraw %s ms\n",
                    spreadText(timeRuns(runs, [&] {
                        for (int i = 0; i < Form7->ListBox2->count(); ++i)
                            Form7->DrawAnnotation(Form7->ListBox2->item(i)->text());
                        view->showDrawing();
                    })).constData());
        // Redraws only the lines whose first character is this kind, so each kind's share of the
        // redraw shows on its own line.
        for (const QChar kind : QStringLiteral("&!$#%"))
            std::printf("%c %s ms\n", char(kind.unicode()),
                        spreadText(timeRuns(runs, [&] {
                            for (int i = 0; i < Form7->ListBox2->count(); ++i)
                                if (Form7->ListBox2->item(i)->text().at(0) == kind)
                                    Form7->DrawAnnotation(Form7->ListBox2->item(i)->text());
                            view->showDrawing();
                        })).constData());
        std::printf("repaint %s ms\n", spreadText(timeRuns(runs, [&] {
                                           view->pictureChanged();
                                           view->mouseWidget()->repaint();
                                       })).constData());
    }
    // Measured after the load runs and any BENCH_PARTS runs, with the editor still open.
    const double heldMegabytes = heapInUseMegabytes() - heapBefore;
    // 6000 × 4000 × 4 bytes is 96,000,000 bytes, about 91.6 MB.
    const double pictureMegabytes = width * double(height) * 4 / (1024 * 1024);

    // One call-out placed by the mouse, from the release to the repainted view.
    Form7->ListBox1->addItem(QStringLiteral("12"));
    Form7->ListBox1->setCurrentRow(0);
    std::vector<double> placements;
    QRandomGenerator random(3);
    for (int i = 0; i < 50; ++i) {
        // A random point of the picture is mapped into widget coordinates. The drag then ends 30
        // pixels right and 20 down on the screen.
        const QPoint from =
            view->pictureToWidget({int(random.bounded(width)), int(random.bounded(height))});
        const QPoint to = from + QPoint(30, 20);
        Form7->ListBox1Click();
        Form7->ImageEnVect1MouseDown(Qt::LeftButton, from.x(), from.y());
        QElapsedTimer timer;
        // The clock starts after the press, so only the release and the repaint are timed.
        timer.start();
        Form7->ImageEnVect1MouseUp(Qt::LeftButton, to.x(), to.y());
        view->mouseWidget()->repaint();
        // Nanoseconds divided by 1e6 give milliseconds.
        placements.push_back(timer.nsecsElapsed() / 1e6);
    }
    const QSize shown = view->mouseWidget()->size();
    const QImage full = view->picture();
    // Scaling the whole picture to the view's size is the baseline, the work of one full redraw.
    // The result is discarded.
    const double rescale =
        timeRuns(runs, [&] {
            (void)full.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }).median;

    std::printf("picture %dx%d, %d marks, view %dx%d\n", width, height, marks, shown.width(),
                shown.height());
    std::printf("min / median / max of %d runs\n", runs);
    printPaired("load", load, "bare decode", "<= 1.3, then 1.1");
    const Spread placement = spreadOf(placements);
    // Placements are already in milliseconds; the rescale is in seconds, hence the factor of 1e3.
    std::printf("placement: %.2f / %.2f / %.2f ms of %d  (baseline full rescale %.1f ms)  "
                "(target <= 16 ms)\n",
                placement.min, placement.median, placement.max, int(placements.size()),
                rescale * 1e3);
    std::printf("memory:    %7.0f MB held = %.2f pictures of %.0f MB  (target <= 2)\n",
                heldMegabytes, heldMegabytes / pictureMegabytes, pictureMegabytes);
    closeBenchEditor();
    return 0;
}

/*
 * Shows a picture in a scroll area through an inner canvas widget, which paints a reduced copy at
 * zooms below 1 or just the exposed part of the full picture at larger zooms, then lays the text
 * objects on top and passes mouse events on as the view's signals. Drawing goes through m_surface
 * straight into m_picture; showDrawing() takes the changed rectangle, re-averages only the display
 * pixels over it and repaints the matching widget area. Loads and zoom changes go through
 * pictureChanged(), which drops the reduced copy and resizes the canvas, and ensureDisplay()
 * rebuilds that copy lazily while painting. Fitting modes work out the zoom again on every resize.
 */
#include "pictureview.h"

#include "catalog/error.h"
#include "picturebox.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

namespace {

// Averages every block of picture pixels into the display pixel over it, for
// the display pixels in `target`. Each display pixel depends only on its own
// block, so a part can be refreshed alone and matches a full reduction.
void reduceInto(const QImage &picture, QImage &display, const QRect &target)
{
    const qint64 w = picture.width(), h = picture.height();
    const qint64 dw = display.width(), dh = display.height();
    const int left = target.left(), right = target.right();
    // x0 holds the first picture column of each display column's block and one more entry for the
    // end, so block i spans x0[i] up to x0[i+1]; with a picture 10 wide shown 4 wide, x0 is 0, 2,
    // 5, 7, 10.
    std::vector<int> x0(size_t(right - left + 2));
    for (int dx = left; dx <= right + 1; ++dx)
        x0[size_t(dx - left)] = int(dx * w / dw);
    // Three running sums (red, green, blue) per display column of the target; alpha is not summed,
    // and the output pixels are opaque.
    std::vector<quint32> sums(size_t(right - left + 1) * 3);
    for (int dy = target.top(); dy <= target.bottom(); ++dy) {
        const int y0 = int(dy * h / dh);
        // The max() keeps every block at least one row tall, so the divisor below is never zero.
        const int y1 = std::max(y0 + 1, int((dy + 1) * h / dh));
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = y0; y < y1; ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            quint32 *sum = sums.data();
            for (int dx = left; dx <= right; ++dx, sum += 3) {
                const int from = x0[size_t(dx - left)];
                const int to = std::max(from + 1, x0[size_t(dx - left + 1)]);
                for (int x = from; x < to; ++x) {
                    sum[0] += qRed(row[x]);
                    sum[1] += qGreen(row[x]);
                    sum[2] += qBlue(row[x]);
                }
            }
        }
        QRgb *out = reinterpret_cast<QRgb *>(display.scanLine(dy));
        const quint32 *sum = sums.data();
        for (int dx = left; dx <= right; ++dx, sum += 3) {
            const int from = x0[size_t(dx - left)];
            // The pixel count repeats the max() rule used while summing, so the average divides by
            // exactly the pixels that were added.
            const quint32 n =
                quint32(std::max(from + 1, x0[size_t(dx - left + 1)]) - from) * quint32(y1 - y0);
            out[dx] = qRgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
        }
    }
}

} // namespace

// The widget inside the scroll area, sized to the picture at the zoom; it reads the view's private
// state through friendship.
class PictureCanvas : public QWidget
{
public:
    explicit PictureCanvas(PictureView *view) : QWidget(nullptr), m_view(view)
    {
        // Without tracking, mouseMove would be emitted only while a button is held.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().window());
        if (m_view->m_picture.isNull())
            return;
        const QRect exposed = event->rect();
        // The reduced copy has the canvas's size, so exposed widget pixels map to it one to one.
        if (m_view->m_zoom < 1.0) {
            m_view->ensureDisplay();
            painter.drawImage(exposed.topLeft(), m_view->m_display, exposed);
        } else {
            // Only the exposed part is scaled, so a large zoom stays cheap.
            const double z = m_view->m_zoom;
            // Picture pixels under the exposed area, clamped to the picture; at zoom 4 an exposed
            // x range of 10..21 gives source columns 2..5, drawn at 8..24, and the painter clips
            // the overhang.
            const QRect source = QRect(QPoint(int(exposed.left() / z), int(exposed.top() / z)),
                                       QPoint(int(exposed.right() / z), int(exposed.bottom() / z)))
                                     .intersected(m_view->m_picture.rect());
            const QRectF target(source.left() * z, source.top() * z, source.width() * z,
                                source.height() * z);
            painter.drawImage(target, m_view->m_picture, source);
        }
        // Texts are painted after the pixels, so they always lie above them.
        paintTexts(painter);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Positions are in canvas coordinates, which scroll with the picture.
        const QPoint at = event->position().toPoint();
        emit m_view->mouseDown(event->button(), at.x(), at.y());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        emit m_view->mouseMove(at.x(), at.y());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        emit m_view->mouseUp(event->button(), at.x(), at.y());
    }

private:
    void paintTexts(QPainter &painter)
    {
        // The canvas's real scale, not m_zoom, so texts stay on the pixels that the rounded canvas
        // size shows.
        const double sx = m_view->scaleX(), sy = m_view->scaleY();
        for (const PictureText &text : std::as_const(m_view->m_texts)) {
            QFont font = this->font();
            // The height is scaled and held at 1 pixel or more, so a small zoom never gives a zero
            // font size.
            font.setPixelSize(std::max(1, int(std::lround(text.height * sy))));
            painter.setFont(font);
            painter.setPen(text.color);
            const QFontMetrics metrics(font);
            const double centre = (text.left + text.width / 2.0) * sx;
            const int width = metrics.horizontalAdvance(text.text);
            // Centred horizontally on the box; adding the ascent puts the top of the text at the
            // box's top.
            painter.drawText(QPointF(centre - width / 2.0, text.top * sy + metrics.ascent()),
                             text.text);
        }
    }

    PictureView *m_view;
};

// The canvas is created without a parent; setWidget() below gives it to the scroll area.
PictureView::PictureView(QWidget *parent) : QScrollArea(parent), m_canvas(new PictureCanvas(this))
{
    setWidget(m_canvas);
    // The canvas keeps the zoomed size instead of the viewport's, so scroll bars appear when it is
    // larger.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_canvas->resize(0, 0);
    m_surface.setImage(&m_picture);
}

namespace {

QImage readShownPicture(const QString &path)
{
    QImage image = readPicture(path);
    // Every shown picture is 4 bytes per pixel, as reduceInto() reads it.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

} // namespace

void PictureView::loadFile(const QString &path)
{
    loadFile(path, {});
}

void PictureView::loadFile(const QString &path, const std::function<void()> &meanwhile)
{
    // The reduced copy is rebuilt from whichever picture is shown afterwards;
    // dropping it first keeps no more than two pictures in memory while decoding.
    m_display = QImage();
    QImage image;
    std::exception_ptr failure;
    // The lambda keeps any exception instead of letting it leave the decoding thread; it is thrown
    // again on this thread afterwards.
    const auto decode = [&] {
        try {
            image = readShownPicture(path);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    if (meanwhile) {
        std::thread decoder(decode);
        m_surface.startPreparing();
        try {
            meanwhile();
        } catch (...) {
            // Whatever failed here fails again when drawn for real.
        }
        m_surface.endPreparing();
        // The picture is touched only after the decoder has ended.
        decoder.join();
    } else {
        decode();
    }
    // On failure the old picture, file name and zoom stay, and the repaint rebuilds the reduced
    // copy dropped above.
    if (failure) {
        m_canvas->update();
        std::rethrow_exception(failure);
    }
    m_surface.finish();
    m_picture = std::move(image);
    m_surface.setImage(&m_picture);
    m_fileName = path;
    // A new picture comes at the zoom the view has; its owner fits it if it wants.
    m_fitting = Fitting::None;
    pictureChanged();
}

QImage PictureView::picture() const
{
    // The surface is finished first so that pending drawing is in the pixels that are copied out.
    const_cast<DrawingSurface &>(m_surface).finish();
    return m_picture;
}

void PictureView::pictureChanged()
{
    // The pending changed area is dropped because the whole reduced copy is rebuilt anyway.
    m_surface.takeChangedRect();
    m_display = QImage();
    // A 6000-pixel width at zoom 0.1234 gives 740.4, so the canvas becomes 740 wide; 1 is the
    // least.
    if (m_picture.isNull())
        m_canvas->resize(0, 0);
    else
        m_canvas->resize(std::max(1, int(std::lround(m_picture.width() * m_zoom))),
                         std::max(1, int(std::lround(m_picture.height() * m_zoom))));
    m_canvas->update();
}

void PictureView::showDrawing()
{
    const QRect changed = m_surface.takeChangedRect();
    if (changed.isEmpty())
        return;
    refreshDisplay(changed);
    const double sx = scaleX(), sy = scaleY();
    // Widened outward by flooring, ceiling and one more pixel; changed columns 10..19 at scale 0.5
    // repaint widget columns 4..11.
    m_canvas->update(QRect(
        QPoint(int(std::floor(changed.left() * sx)) - 1, int(std::floor(changed.top() * sy)) - 1),
        QPoint(int(std::ceil((changed.right() + 1) * sx)) + 1,
               int(std::ceil((changed.bottom() + 1) * sy)) + 1)));
}

void PictureView::refreshDisplay(const QRect &area)
{
    // With no reduced copy it is rebuilt whole on the next paint; at zoom 1 or more the picture is
    // painted directly.
    if (m_display.isNull() || m_zoom >= 1.0)
        return;
    const qint64 w = m_picture.width(), h = m_picture.height();
    const qint64 dw = m_display.width(), dh = m_display.height();
    // The display pixels whose blocks meet the area.
    const QRect target(QPoint(int(area.left() * dw / w), int(area.top() * dh / h)),
                       QPoint(int(std::min(dw - 1, ((area.right() + 1) * dw + w - 1) / w)),
                              int(std::min(dh - 1, ((area.bottom() + 1) * dh + h - 1) / h))));
    reduceInto(m_picture, m_display, target.intersected(m_display.rect()));
}

void PictureView::ensureDisplay()
{
    const QSize size = m_canvas->size();
    // The copy is reused only while it matches the canvas's current size.
    if (!m_display.isNull() && m_display.size() == size)
        return;
    // Pending drawing is finished first so that the reduction sees it.
    m_surface.finish();
    m_display = QImage();
    if (size.isEmpty())
        return;
    // Qt's own reduction averages areas as reduceInto() does and is several
    // times faster; the small parts redrawn later differ from it by rounding only.
    m_display = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

double PictureView::scaleX() const
{
    // This differs from m_zoom by the rounding of the canvas size in pictureChanged().
    return m_picture.isNull() ? m_zoom : double(m_canvas->width()) / m_picture.width();
}

double PictureView::scaleY() const
{
    return m_picture.isNull() ? m_zoom : double(m_canvas->height()) / m_picture.height();
}

void PictureView::setZoom(double zoom)
{
    // With fitting off, resizing keeps this zoom.
    m_fitting = Fitting::None;
    applyZoom(zoom);
}

void PictureView::applyZoom(double zoom)
{
    // A zero, negative or NaN zoom becomes 1.
    m_zoom = zoom > 0 ? zoom : 1.0;
    pictureChanged();
}

void PictureView::fit()
{
    m_fitting = Fitting::Whole;
    applyFitting();
}

void PictureView::fitWidth()
{
    m_fitting = Fitting::Width;
    applyFitting();
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (isFitted())
        applyFitting();
}

void PictureView::applyFitting()
{
    if (m_picture.isNull())
        return;
    // The viewport's size when no scroll bar is shown.
    const QSize area = maximumViewportSize();
    if (m_fitting == Fitting::Whole) {
        const double zx = double(area.width()) / m_picture.width();
        const double zy = double(area.height()) / m_picture.height();
        // For an 800 x 600 area and a 4000 x 2000 picture, zx is 0.2 and zy is 0.3, so the zoom is
        // 0.2.
        applyZoom(std::min(zx, zy));
        return;
    }
    double zoom = double(area.width()) / m_picture.width();
    // When the height no longer fits, the vertical scroll bar takes its share
    // of the width.
    if (m_picture.height() * zoom > area.height()) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // For an 800 x 600 area, a picture 1000 pixels square gives 0.8, making it 800 high; with
        // a 17-pixel bar the zoom becomes 783 / 1000.
        zoom = double(std::max(1, area.width() - bar)) / m_picture.width();
    }
    applyZoom(zoom);
}

void PictureView::addText(const PictureText &text)
{
    m_texts.append(text);
    m_canvas->update();
}

void PictureView::removeAllObjects()
{
    // Only the texts are removed; the picture's pixels stay.
    m_texts.clear();
    m_canvas->update();
}

QWidget *PictureView::mouseWidget() const
{
    return m_canvas;
}

QPoint PictureView::pictureToWidget(QPoint picturePoint) const
{
    // Maps to the widget pixel under the picture pixel's centre; at scale 2 picture x 3 gives
    // floor(3.5 * 2) = 7, and mouseToPictureX(7) gives 3 back.
    return QPoint(int(std::floor((picturePoint.x() + 0.5) * scaleX())),
                  int(std::floor((picturePoint.y() + 0.5) * scaleY())));
}

QPoint PictureView::widgetToPicture(QPoint widgetPoint) const
{
    return QPoint(mouseToPictureX(widgetPoint.x()), mouseToPictureY(widgetPoint.y()));
}

// A mouse pixel stands for the picture pixel under its centre, so that the
// mouse pixel over a picture pixel's centre always converts back to it.
int PictureView::mouseToPictureX(int x) const
{
    // At scale 0.5, mouse x 2 gives floor(2.5 / 0.5) = 5.
    return int(std::floor((x + 0.5) / scaleX()));
}

int PictureView::mouseToPictureY(int y) const
{
    return int(std::floor((y + 0.5) / scaleY()));
}

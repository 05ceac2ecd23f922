/*
 * Draws the marks' lines, rectangles, ellipses and text, either onto a raster image or through a
 * painter handed in, using the pen, brush and font settings held by the surface. On a raster image
 * the colours stay exact: straight strokes are filled into the pixels, ellipses and short labels
 * are stamped from cached masks, and the rest goes through a non-antialiased painter made on first
 * use. While recording, each drawing step first copies the pixels it will cover into a picture
 * patch, which swapPixels can later exchange back. Every touched area joins a changed rectangle.
 * During preparation nothing is drawn; only the needed stamps are rendered into the cache.
 */
#include "drawingsurface.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Beyond this the raster engine's fixed-point arithmetic is no longer safe;
// shapes reaching further are cut to the picture before they are drawn.
constexpr double SafeCoordinate = 1 << 20;

// The largest font of the default face whose character cell is at most
// `cellHeight` pixels high. Marks are drawn without antialiasing so that their
// colours stay exact.
QFont fontForCell(int cellHeight)
{
    // Fonts are cached per cell height for the life of the process.
    static QHash<int, QFont> fonts;
    const auto found = fonts.constFind(cellHeight);
    if (found != fonts.constEnd())
        return *found;
    QFont font;
    font.setStyleStrategy(QFont::NoAntialias);
    int pixels = std::max(cellHeight, 1);
    font.setPixelSize(pixels);
    // Steps the pixel size down one at a time until the line height fits. For example, if size 12
    // gave height 14, sizes 11, 10 and so on are tried until the height is at most 12, or the size
    // reaches 1.
    while (pixels > 1 && QFontMetrics(font).height() > cellHeight)
        font.setPixelSize(--pixels);
    fonts.insert(cellHeight, font);
    return font;
}

// Cuts the segment to the box; false when nothing of it lies inside.
bool clipSegment(double box, double &x1, double &y1, double &x2, double &y2)
{
    // Liang-Barsky clipping against the square from -box to box on both axes. t0 and t1 bound the
    // visible part of the segment x1 + t*dx. For example, with box 10, the segment (-20,0) to
    // (0,0) gets t0 = 0.5 from the left edge, so x1 becomes -10.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 + box, box - x1, y1 + box, box - y1};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is wholly outside if it lies beyond the edge;
        // otherwise the edge sets no bound.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // The start is saved because x1 and y1 are overwritten before x2 and y2 are computed from it.
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

bool safe(qint64 a, qint64 b, qint64 c, qint64 d)
{
    return std::max({std::abs(a), std::abs(b), std::abs(c), std::abs(d)}) < qint64(SafeCoordinate);
}

QRect boundsOf(qint64 x1, qint64 y1, qint64 x2, qint64 y2, int margin)
{
    // Corners are computed in 64 bits and clamped to plus or minus 2^30 before they become int.
    const auto clamp = [](qint64 v) { return int(std::clamp<qint64>(v, -(1 << 30), 1 << 30)); };
    return QRect(QPoint(clamp(std::min(x1, x2) - margin), clamp(std::min(y1, y2) - margin)),
                 QPoint(clamp(std::max(x1, x2) + margin), clamp(std::max(y1, y2) + margin)));
}

// The box whose outline passes through both corners.
QRect boxBetween(int x1, int y1, int x2, int y2)
{
    // For example, corners (10,5) and (4,9) give x 4, y 5, width 6 and height 4.
    return QRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
}

} // namespace

DrawingSurface::DrawingSurface() = default;

DrawingSurface::~DrawingSurface()
{
    finish();
}

void DrawingSurface::setImage(QImage *image)
{
    // Any painter on the previous image is ended first, and the changed area starts empty again.
    finish();
    m_image = image;
    m_vector = nullptr;
    m_size = QSize();
    m_changed = QRect();
}

void DrawingSurface::setPainter(QPainter *painter, QSize size)
{
    finish();
    m_image = nullptr;
    m_vector = painter;
    m_size = size;
    m_changed = QRect();
}

void DrawingSurface::setBrushColor(const QColor &color)
{
    m_brushColor = color;
    m_brushClear = false;
}

void DrawingSurface::setFontHeight(int pixels)
{
    m_fontHeight = pixels;
}

const QFont &DrawingSurface::font()
{
    // Font and metrics are rebuilt only when the height has changed since the last call. The
    // metrics are emplaced anew because a QFontMetrics is bound to one font.
    if (m_fontFor != m_fontHeight) {
        m_font = fontForCell(m_fontHeight);
        m_metrics.emplace(m_font);
        m_fontFor = m_fontHeight;
    }
    return m_font;
}

const QFontMetrics &DrawingSurface::metrics()
{
    font();
    return *m_metrics;
}

QPainter *DrawingSurface::painter()
{
    // Returns null while preparing, so any drawing call that needs a painter draws nothing then.
    if (m_preparing)
        return nullptr;
    QPainter *target = m_vector;
    if (!target && (!m_image || m_image->isNull()))
        return nullptr;
    // The raster painter is kept until finish(), so successive strokes reuse it.
    if (!target && !m_painter) {
        m_painter = std::make_unique<QPainter>(m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
    }
    if (!target)
        target = m_painter.get();
    // Pen and brush are reset on every call, so a brush set for one ellipse does not carry into
    // the next shape.
    QPen pen(m_penColor);
    pen.setWidth(m_penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    target->setPen(pen);
    target->setBrush(Qt::NoBrush);
    return target;
}

void DrawingSurface::finish()
{
    m_painter.reset();
}

void DrawingSurface::startPreparing()
{
    finish();
    // The current settings are saved, so a preparation pass may change colours and sizes;
    // endPreparing puts them back.
    m_preparing =
        Settings{m_penColor, m_penWidth, m_brushColor, m_brushClear, m_fontHeight, m_fontColor};
}

void DrawingSurface::endPreparing()
{
    if (!m_preparing)
        return;
    const Settings was = *m_preparing;
    m_preparing.reset();
    m_penColor = was.penColor;
    m_penWidth = was.penWidth;
    m_brushColor = was.brushColor;
    m_brushClear = was.brushClear;
    m_fontHeight = was.fontHeight;
    m_fontColor = was.fontColor;
}

void DrawingSurface::touch(const QRect &rect)
{
    if (!m_image)
        return;
    // Only the part inside the image counts. With a painter target m_image is null, so nothing is
    // tracked.
    const QRect inside = rect.intersected(m_image->rect());
    if (!inside.isEmpty())
        m_changed = m_changed.united(inside);
}

void DrawingSurface::swapPixels(QPoint at, QImage &pixels)
{
    if (!m_image || pixels.isNull() || m_preparing)
        return;
    finish();
    const QRect target = QRect(at, pixels.size()).intersected(m_image->rect());
    if (target.isEmpty())
        return;
    // When recording, the area's current pixels are kept before the exchange.
    keepBefore(target);
    if (pixels.format() != m_image->format())
        pixels = pixels.convertToFormat(m_image->format());
    // Bytes per pixel: a depth of 32 gives 4.
    const int depth = m_image->depth() / 8;
    const int bytes = target.width() * depth;
    // Offsets into the patch when the target was cut at the top or left. For example, a patch
    // placed at (-3,-2) is read from column 3, row 2.
    const int sourceX = target.x() - at.x(), sourceY = target.y() - at.y();
    // After the swap, pixels holds what the image showed, so the same patch swapped again restores
    // it, as undo followed by redo does.
    for (int y = 0; y < target.height(); ++y)
        std::swap_ranges(m_image->scanLine(target.y() + y) + target.x() * depth,
                         m_image->scanLine(target.y() + y) + target.x() * depth + bytes,
                         pixels.scanLine(sourceY + y) + sourceX * depth);
    touch(target);
}

void DrawingSurface::startRecording()
{
    // Starts an empty patch and discards any recording not yet taken.
    m_recording.emplace();
}

void DrawingSurface::keepBefore(const QRect &rect)
{
    if (!m_recording || !m_image)
        return;
    const QRect inside = rect.intersected(m_image->rect());
    // Each piece is the image as it was just before this step, so later pieces may already contain
    // strokes from earlier steps.
    if (!inside.isEmpty())
        m_recording->pieces.append({inside, m_image->copy(inside)});
}

PicturePatch DrawingSurface::takeRecording()
{
    finish();
    PicturePatch patch;
    // Without an image the recording is dropped and an empty patch is returned. Either way,
    // recording stops.
    if (m_recording && m_image) {
        patch = std::move(*m_recording);
    }
    m_recording.reset();
    return patch;
}

QRect DrawingSurface::takeChangedRect()
{
    finish();
    const QRect changed = m_changed;
    m_changed = QRect();
    return changed;
}

// The stretch of a slanting line whose box a recording keeps.
constexpr int KeptStep = 16;

void DrawingSurface::line(int x1, int y1, int x2, int y2)
{
    QPainter *p = painter();
    if (!p)
        return;
    double ax = x1, ay = y1, bx = x2, by = y2;
    // The box reaches past the picture by the pen width plus 16 pixels, so any cut end lies
    // outside the picture.
    const double box = std::max(size().width(), size().height()) + m_penWidth + 16.0;
    if (!clipSegment(box, ax, ay, bx, by))
        return;
    // A painter target keeps no recording and no changed area.
    if (m_vector) {
        p->drawLine(QPointF(ax, ay), QPointF(bx, by));
        return;
    }
    const QRect area = boundsOf(
        qint64(std::floor(std::min(ax, bx))), qint64(std::floor(std::min(ay, by))),
        qint64(std::ceil(std::max(ax, bx))), qint64(std::ceil(std::max(ay, by))), m_penWidth + 1);
    // Only a line whose box exceeds 32 pixels both ways is split. For example, (0,0) to (100,60)
    // spans 100 pixels, giving ceil(100/16) = 7 small boxes of about 14 by 9, plus margins,
    // instead of one 100 by 60 box.
    if (m_recording && area.width() > 2 * KeptStep && area.height() > 2 * KeptStep) {
        // A slanting line's box is mostly untouched picture: keep the boxes of
        // short stretches of it instead.
        const int steps = int(std::min<double>(
            4096, std::ceil(std::max(std::abs(bx - ax), std::abs(by - ay)) / KeptStep)));
        for (int i = 0; i < steps; ++i) {
            const double t0 = double(i) / steps, t1 = double(i + 1) / steps;
            const double x0 = ax + (bx - ax) * t0, xn = ax + (bx - ax) * t1;
            const double y0 = ay + (by - ay) * t0, yn = ay + (by - ay) * t1;
            keepBefore(boundsOf(qint64(std::floor(std::min(x0, xn))),
                                qint64(std::floor(std::min(y0, yn))),
                                qint64(std::ceil(std::max(x0, xn))),
                                qint64(std::ceil(std::max(y0, yn))), m_penWidth + 1));
        }
    } else {
        keepBefore(area);
    }
    // The original ends are drawn while within the safe range; the clipped ends are used only
    // beyond it. An axis-aligned stroke goes to fillStraight, which clips to the image itself.
    if (x1 == x2 || y1 == y2)
        fillStraight(x1, y1, x2, y2);
    else if (safe(x1, y1, x2, y2))
        p->drawLine(x1, y1, x2, y2);
    else
        p->drawLine(QPointF(ax, ay), QPointF(bx, by));
    touch(area);
}

// Most strokes of the marks run straight across or down. They are filled
// into the pixels directly, as the pen would cover them with square ends:
// going through the painter costs more than the pixels, and a redraw of
// thousands of marks feels it.
void DrawingSurface::fillStraight(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    // A pen of width w covers w pixels across the stroke: before = (w-1)/2 on one side, the
    // centre, and half = w/2 on the other. Width 4 gives 1 and 2; width 3 gives 1 and 1. Along the
    // stroke both ends extend by half, like square caps.
    const qint64 half = m_penWidth / 2, before = (m_penWidth - 1) / 2;
    const bool across = y1 == y2;
    const qint64 left = across ? std::min(x1, x2) - half : x1 - before;
    const qint64 right = across ? std::max(x1, x2) + half : x1 + half;
    const qint64 top = across ? y1 - before : std::min(y1, y2) - half;
    const qint64 bottom = across ? y1 + half : std::max(y1, y2) + half;
    const qint64 x0 = std::max<qint64>(left, 0), xn = std::min<qint64>(right, m_image->width() - 1);
    const qint64 y0 = std::max<qint64>(top, 0),
                 yn = std::min<qint64>(bottom, m_image->height() - 1);
    // The stroke lies wholly outside the picture, so there is nothing to fill.
    if (x0 > xn || y0 > yn)
        return;
    const QRgb rgb = m_penColor.rgb();
    uchar *const bits = m_image->bits();
    const qsizetype bytesPerLine = m_image->bytesPerLine();
    for (qint64 y = y0; y <= yn; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
        std::fill(row + x0, row + xn + 1, rgb);
    }
}

void DrawingSurface::rectangle(int x1, int y1, int x2, int y2)
{
    // Each side has one coordinate shared, so every side takes the fillStraight path on a raster
    // image, and the caps overlap at the corners.
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
}

const DrawingStamp &DrawingSurface::ellipseStamp(QSize box, bool outline)
{
    const QString size = QString::number(box.width()) + u'x' + QString::number(box.height());
    // Outline stamps depend on the pen width and fills do not. For example, a 40 by 20 outline
    // with pen 2 is keyed o40x20w2, and its fill f40x20.
    const QString key = outline ? u'o' + size + u'w' + QString::number(m_penWidth) : u'f' + size;
    return m_stamps.get(key, [&] {
        // The padding on each side holds the part of the pen that falls outside the box. With the
        // origin at (pad,pad), the runs are relative to the box's top-left corner.
        const int pad = m_penWidth + 2;
        QImage mask(box.width() + 2 * pad + 1, box.height() + 2 * pad + 1,
                    QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter painter(&mask);
        QPen pen(Qt::white);
        pen.setWidth(m_penWidth);
        painter.setPen(outline ? pen : QPen(Qt::NoPen));
        painter.setBrush(outline ? QBrush(Qt::NoBrush) : QBrush(Qt::white));
        painter.drawEllipse(QRect(pad, pad, box.width(), box.height()));
        painter.end();
        return DrawingStamp::fromMask(mask, QPoint(pad, pad));
    });
}

void DrawingSurface::ellipse(int x1, int y1, int x2, int y2)
{
    constexpr int LargestStamp = 2048;
    // An ellipse too large for the raster engine cannot be seen as more than
    // a few near-straight arcs; it is left out rather than risk a wrong fill.
    if (!safe(x1, y1, x2, y2))
        return;
    const QRect box = boxBetween(x1, y1, x2, y2);
    const bool stamped = box.width() <= LargestStamp && box.height() <= LargestStamp;
    // Preparation renders the stamps the later draw will need (the fill only when the brush is
    // set), so the pixel pass finds them cached.
    if (m_preparing) {
        if (stamped) {
            if (!m_brushClear)
                ellipseStamp(box.size(), false);
            ellipseStamp(box.size(), true);
        }
        return;
    }
    QPainter *p = painter();
    if (!p)
        return;
    const QRect area = boundsOf(x1, y1, x2, y2, m_penWidth + 1);
    keepBefore(area);
    // A painter target, or a box larger than 2048 pixels either way, is drawn as an ordinary
    // ellipse with brush and pen.
    if (m_vector || !stamped) {
        if (!m_brushClear)
            p->setBrush(m_brushColor);
        p->drawEllipse(box);
    } else {
        // The fill goes down first, then the outline, so the pen colour lies over the fill's edge.
        if (!m_brushClear)
            ellipseStamp(box.size(), false).apply(*m_image, box.x(), box.y(), m_brushColor.rgb());
        ellipseStamp(box.size(), true).apply(*m_image, box.x(), box.y(), m_penColor.rgb());
    }
    touch(area);
}

int DrawingSurface::advance(const QString &text)
{
    // Widths are cached by font height and text. As with the stamp cache, the whole cache is
    // emptied when it reaches 4096 entries.
    constexpr qsizetype Kept = 4096;
    const std::pair<int, QString> key{m_fontHeight, text};
    const auto found = m_advances.constFind(key);
    if (found != m_advances.constEnd())
        return *found;
    if (m_advances.size() >= Kept)
        m_advances.clear();
    const int width = metrics().horizontalAdvance(text);
    m_advances.insert(key, width);
    return width;
}

const DrawingStamp &DrawingSurface::textStamp(const QString &shown, int width)
{
    // The key holds the font height and the shown text, which together fix the width passed in.
    return m_stamps.get(u't' + QString::number(m_fontHeight) + u'|' + shown, [&] {
        const QFontMetrics &metrics = this->metrics();
        const int height = metrics.height();
        const int pad = 4;
        QImage mask(width + 2 * pad + height, height + 2 * pad,
                    QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter painter(&mask);
        painter.setFont(font());
        painter.setPen(Qt::white);
        // The text is drawn on the baseline below the padding, so the run origin (pad,pad) is the
        // top-left of the cell that text() fills.
        painter.drawText(QPoint(pad, pad + metrics.ascent()), shown);
        painter.end();
        return DrawingStamp::fromMask(mask, QPoint(pad, pad));
    });
}

int DrawingSurface::textWidth(const QString &text)
{
    return advance(text);
}

int DrawingSurface::textHeight(const QString &)
{
    return metrics().height();
}

void DrawingSurface::text(int x, int y, const QString &text)
{
    constexpr qsizetype LongestStamp = 256;
    if (m_preparing) {
        // Where the label goes, and so how much of it shows, waits for the
        // picture; a label that shows whole is the usual one.
        if (!text.isEmpty() && text.size() <= LongestStamp)
            textStamp(text, advance(text));
        return;
    }
    QPainter *p = painter();
    if (!p || text.isEmpty())
        return;
    const QFontMetrics &metrics = this->metrics();
    const qint64 height = metrics.height();
    const QSize size = this->size();
    // A label that starts right of or below the picture, or ends above it, is skipped before any
    // width is measured.
    if (x >= size.width() || y >= size.height() || qint64(y) + height <= 0)
        return;
    // Every glyph of the default face is at least a pixel wide, so no more
    // characters than the picture is wide can show; a huge label is cut.
    QString shown = text;
    // Room is the picture width plus how far the label starts left of it. For example, width 800
    // and x = -50 allow 851 characters.
    const qint64 room = qint64(size.width()) - std::min(x, 0) + 1;
    if (shown.size() > room)
        shown.truncate(room);
    const int width = advance(shown);
    // Skipped when the measured label ends at or before the left edge.
    if (qint64(x) + width <= 0)
        return;
    const QRect cell(x, y, width, int(height));
    // The cell, grown by a pixel each way, is both kept before drawing and reported as changed.
    keepBefore(cell.adjusted(-1, -1, 1, 1));
    if (!m_brushClear)
        p->fillRect(cell, m_brushColor);
    // Long labels and painter targets go through drawText. Other labels are stamped from the cache
    // in the font colour.
    if (m_vector || shown.size() > LongestStamp) {
        p->setFont(font());
        p->setPen(m_fontColor);
        p->drawText(QPoint(x, y + metrics.ascent()), shown);
    } else {
        textStamp(shown, width).apply(*m_image, x, y, m_fontColor.rgb());
    }
    touch(cell.adjusted(-1, -1, 1, 1));
}

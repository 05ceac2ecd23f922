/*
 * Turns a mask image into a list of horizontal runs of covered pixels, each stored relative to an
 * origin. The same shape can then be filled into any picture, at any position, by plain row fills.
 * The cache keeps stamps by key and renders a missing one only once.
 */
#include "drawingstamp.h"

DrawingStamp DrawingStamp::fromMask(const QImage &mask, QPoint origin)
{
    DrawingStamp stamp;
    const QImage argb = mask.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        int x = 0;
        while (x < argb.width()) {
            // Alpha above 127 counts as covered, so an edge pixel more than half covered belongs
            // to the shape.
            while (x < argb.width() && qAlpha(row[x]) <= 127)
                ++x;
            const int start = x;
            while (x < argb.width() && qAlpha(row[x]) > 127)
                ++x;
            if (x > start)
                stamp.m_runs.append({y - origin.y(), start - origin.x(), x - 1 - origin.x()});
        }
    }
    return stamp;
}

void DrawingStamp::apply(QImage &image, int x, int y, QRgb color) const
{
    const qint64 width = image.width(), height = image.height();
    // Rows by address: asking the image for each row costs more than filling it.
    uchar *const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    for (const Run &run : m_runs) {
        const qint64 row = qint64(y) + run.dy;
        if (row < 0 || row >= height)
            continue;
        // Each run is clipped to the image on both sides. A run wholly outside gives from greater
        // than to and is skipped.
        const qint64 from = std::max<qint64>(qint64(x) + run.dx0, 0);
        const qint64 to = std::min<qint64>(qint64(x) + run.dx1, width - 1);
        if (from > to)
            continue;
        // The image is addressed as 32-bit pixels, one QRgb per column.
        QRgb *line = reinterpret_cast<QRgb *>(bits + row * bytesPerLine);
        std::fill(line + from, line + to + 1, color);
    }
}

const DrawingStamp &DrawingStampCache::get(const QString &key,
                                           const std::function<DrawingStamp()> &render)
{
    constexpr qsizetype Kept = 4096;
    auto found = m_stamps.find(key);
    if (found != m_stamps.end())
        return *found;
    // When full, the whole cache is dropped rather than the old entries, so the limit check is a
    // single size test.
    if (m_stamps.size() >= Kept)
        m_stamps.clear();
    return *m_stamps.insert(key, render());
}

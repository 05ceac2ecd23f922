#pragma once
// Drawing on a picture's pixels with a pen, a brush and a font that stay as
// they were set from one operation to the next, the way the marks expect.

#include "drawingstamp.h"
#include "picturepatch.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

class DrawingSurface
{
public:
    // The surface starts with a black pen 1 pixel wide, a solid white brush and
    // black text 13 pixels high, and draws on nothing until setImage().
    DrawingSurface();
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface &) = delete;
    DrawingSurface &operator=(const DrawingSurface &) = delete;

    // Draws on `image` from now on; the pen, brush and font stay as they are.
    // The image must outlive the surface's use of it.
    void setImage(QImage *image);
    QImage *image() const { return m_image; }

    // Draws through `painter` from now on, in the pixel coordinates of a
    // picture of `size`, as shapes and text rather than pixels: a document
    // scales the marks with the picture, and a reader can search the
    // call-outs' numbers. The painter must outlive the surface's use of it;
    // nothing is recorded or stamped in this mode.
    void setPainter(QPainter *painter, QSize size);

    QColor penColor() const { return m_penColor; }
    void setPenColor(const QColor &color) { m_penColor = color; }
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width) { m_penWidth = std::max(width, 1); }

    // Setting a brush colour makes the brush solid.
    QColor brushColor() const { return m_brushColor; }
    void setBrushColor(const QColor &color);
    bool brushClear() const { return m_brushClear; }
    void setBrushClear() { m_brushClear = true; }

    // The height of the character cell in pixels.
    int fontHeight() const { return m_fontHeight; }
    void setFontHeight(int pixels);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color) { m_fontColor = color; }

    void line(int x1, int y1, int x2, int y2);
    // Outline only, whatever the brush.
    void rectangle(int x1, int y1, int x2, int y2);
    // Outlined with the pen; filled with the brush unless it is clear.
    void ellipse(int x1, int y1, int x2, int y2);
    // The text's cell has its top-left corner at (x, y); its background is
    // the brush colour, or transparent with a clear brush.
    void text(int x, int y, const QString &text);
    int textWidth(const QString &text);
    int textHeight(const QString &text);

    // Exchanges `pixels` with the picture's pixels under them, their top-left
    // corner at `at`, exactly as they are: no blending, no pen or brush.
    void swapPixels(QPoint at, QImage &pixels);

    // From now until takeRecording(), keeps the pixels each drawing operation
    // is about to change, so that what was drawn can be taken back.
    void startRecording();
    // What was drawn since startRecording(); empty when nothing was.
    PicturePatch takeRecording();

    // The part of the picture drawn on since the last call; empty when nothing was.
    QRect takeChangedRect();
    // Ends the painting in progress so the image can be copied or shown.
    void finish();

    // From now until endPreparing(), drawing changes no pixels: each
    // operation only makes ready what it will need when drawn for real (text
    // measures, the stamps of labels and discs), so that marks can be laid
    // out while their picture is still being decoded and then drawn on it in
    // one quick pass. The pen, brush and font come back as they were at
    // endPreparing(), for that pass to start from.
    void startPreparing();
    void endPreparing();

private:
    struct Settings {
        QColor penColor;
        int penWidth;
        QColor brushColor;
        bool brushClear;
        int fontHeight;
        QColor fontColor;
    };

    QPainter *painter();
    // The width of the text in the current font; labels repeat from mark to
    // mark, and measuring one means shaping it.
    int advance(const QString &text);
    const DrawingStamp &textStamp(const QString &shown, int width);
    const DrawingStamp &ellipseStamp(QSize box, bool outline);
    QSize size() const { return m_image ? m_image->size() : m_size; }
    void fillStraight(qint64 x1, qint64 y1, qint64 x2, qint64 y2);
    const QFont &font();
    const QFontMetrics &metrics();
    void touch(const QRect &rect);
    // Called with the area an operation will draw on, before it draws.
    void keepBefore(const QRect &rect);

    QImage *m_image = nullptr;
    std::unique_ptr<QPainter> m_painter;
    // Set by setPainter(); m_image is then null.
    QPainter *m_vector = nullptr;
    QSize m_size;
    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
    QColor m_brushColor = Qt::white;
    bool m_brushClear = false;
    int m_fontHeight = 13;
    QColor m_fontColor = Qt::black;
    QFont m_font;
    std::optional<QFontMetrics> m_metrics;
    int m_fontFor = 0;
    // Labels and discs repeat from mark to mark.
    DrawingStampCache m_stamps;
    QHash<std::pair<int, QString>, int> m_advances;
    std::optional<Settings> m_preparing;
    QRect m_changed;
    std::optional<PicturePatch> m_recording;
};

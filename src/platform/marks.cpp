/*
 * Draws annotation marks on a DrawingSurface from stored corner coordinates. DrawAnnotation reads
 * one line and passes its fields to the Paint function for its kind, always in the stored colour.
 * The surface keeps the pen, brush and font from one call to the next, so each Paint function sets
 * what it relies on. PaintLine sets only the pen colour; in the circle case, PaintEllipse has just
 * set the font. Offsets are summed in 64 bits and clamped by at() before they reach the surface.
 */
#include "marks.h"

#include "catalog/annotation.h"
#include "platform/drawingsurface.h"

#include <cmath>
#include <limits>

namespace {

// Offsets from stored coordinates may leave the 32-bit range; such points
// lie far outside any picture, so holding them at the range's edge changes
// nothing that shows.
int at(qint64 value)
{
    // For example, INT_MAX plus 10 stays at INT_MAX.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

int roundHalfEven(double value)
{
    // In the default rounding mode, nearbyint sends halves to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    return int(std::nearbyint(value));
}

// The middle of a span; in 64 bits so that a span wider than the int range
// still gives a point between its ends.
int middle(int from, int to)
{
    // Division truncates toward zero: middle(10, 21) is 10 + 5 = 15, and middle(21, 10) is 21 - 5
    // = 16.
    return at(qint64(from) + (qint64(to) - from) / 2);
}

void segment(DrawingSurface &canvas, qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    canvas.line(at(x1), at(y1), at(x2), at(y2));
}

void label(DrawingSurface &canvas, qint64 x, qint64 y, const QString &text)
{
    canvas.text(at(x), at(y), text);
}

// A stroke with its two head strokes, drawn from the stored corners as they are.
void horizontalArrow(DrawingSurface &canvas, qint64 x1, qint64 x2, qint64 y, qint64 tip,
                     qint64 back)
{
    // Each head stroke runs from 5 pixels above or below the shaft at `back` to the tip.
    segment(canvas, x1, y, x2, y);
    segment(canvas, back, y - 5, tip, y);
    segment(canvas, back, y + 5, tip, y);
}

void verticalArrow(DrawingSurface &canvas, qint64 x, qint64 y1, qint64 y2, qint64 tip, qint64 back)
{
    segment(canvas, x, y1, x, y2);
    segment(canvas, x - 5, back, x, tip);
    segment(canvas, x + 5, back, x, tip);
}

void setUpLabels(DrawingSurface &canvas, const QColor &color)
{
    canvas.setPenColor(color);
    // A clear brush leaves the labels' text cells transparent.
    canvas.setBrushClear();
    canvas.setFontHeight(20);
    canvas.setFontColor(color);
}

} // namespace

void PaintPos(const QColor &color, int x1, int y1, int x2, int y2, int radius, const QString &text,
              DrawingSurface &canvas)
{
    canvas.setPenColor(color);
    // A brush in the mark's colour fills the disc, and the number's cell background takes that
    // colour too.
    canvas.setBrushColor(color);
    canvas.line(x1, y1, x2, y2);
    canvas.ellipse(at(qint64(x2) - radius), at(qint64(y2) - radius), at(qint64(x2) + radius),
                   at(qint64(y2) + radius));
    canvas.setFontColor(markcolors::CalloutNumber);
    canvas.setFontHeight(14);
    // The number is centred on (x2, y2): for text 17 by 14 pixels, a = round(8.5) = 8 and b = 7,
    // so its cell starts at (x2 - 8, y2 - 7).
    const int a = roundHalfEven(canvas.textWidth(text) / 2.0);
    const int b = roundHalfEven(canvas.textHeight(text) / 2.0);
    label(canvas, qint64(x2) - a, qint64(y2) - b, text);
}

void PaintEllipse(const QColor &color, int x, int y, double radius, DrawingSurface &canvas)
{
    canvas.setPenColor(color);
    canvas.setBrushClear();
    canvas.setFontHeight(20);
    canvas.setFontColor(color);
    // A non-finite radius gives 0. A finite one is truncated toward zero (12.7 gives 12) and held
    // within ±4e9, so the sums below fit in 64 bits.
    const qint64 r = std::isfinite(radius) ? qint64(std::clamp(std::trunc(radius), -4e9, 4e9)) : 0;
    canvas.ellipse(at(x - r), at(y - r), at(x + r), at(y + r));
}

void PaintLine(const QColor &color, int x1, int y1, int x2, int y2, const QString &text,
               DrawingSurface &canvas)
{
    canvas.setPenColor(color);
    canvas.line(x1, y1, x2, y2);
    // When the end lies up and to the left of the start, the label moves 15 pixels further up and
    // left; otherwise its cell starts at the end point.
    if (x2 < x1 && y2 < y1)
        label(canvas, qint64(x2) - 15, qint64(y2) - 15, text);
    else
        canvas.text(x2, y2, text);
}

void PaintPloscost(const QColor &color, int x1, int y1, int x2, int y2, int placementCode,
                   const QString &text, DrawingSurface &canvas)
{
    canvas.setPenColor(color);
    canvas.setBrushClear();
    canvas.rectangle(x1, y1, x2, y2);
    canvas.setFontHeight(20);
    canvas.setFontColor(color);
    // Codes 1 to 4 put the label near the (x2,y1), (x1,y1), (x1,y2) and (x2,y2) corners; any other
    // code draws no label.
    switch (placementCode) {
    case 1:
        label(canvas, qint64(x2) - 15, qint64(y1) + 2, text);
        break;
    case 2:
        label(canvas, qint64(x1) + 5, qint64(y1) + 2, text);
        break;
    case 3:
        label(canvas, qint64(x1) + 5, qint64(y2) - 22, text);
        break;
    case 4:
        label(canvas, qint64(x2) - 15, qint64(y2) - 22, text);
        break;
    default:
        break;
    }
}

void PaintStrelka(const QColor &color, int x1, int y1, int x2, int y2, int directionCode,
                  const QString &text, DrawingSurface &canvas)
{
    setUpLabels(canvas, color);
    const qint64 mx = middle(x1, x2), my = middle(y1, y2);
    switch (directionCode) {
    case 1:
    case 2: {
        // Code 1 points at x2, so the head strokes start 10 pixels back toward lower x; code 2
        // points at x1, so they start 10 pixels toward higher x. The label sits above the middle.
        const qint64 tip = directionCode == 1 ? x2 : x1;
        horizontalArrow(canvas, x1, x2, my, tip, directionCode == 1 ? tip - 10 : tip + 10);
        label(canvas, mx - 4, my - 22, text);
        break;
    }
    case 3:
    case 4: {
        // Code 3 points at y1 and code 4 at y2. The label sits left of the shaft, centred on it
        // vertically by half the text height.
        const qint64 tip = directionCode == 3 ? y1 : y2;
        verticalArrow(canvas, mx, y1, y2, tip, directionCode == 3 ? tip + 10 : tip - 10);
        label(canvas, mx - 15, my - canvas.textHeight(text) / 2, text);
        break;
    }
    default:
        break;
    }
}

void PaintRazrez(const QColor &color, int x1, int y1, int x2, int y2, int directionCode,
                 const QString &text, DrawingSurface &canvas)
{
    setUpLabels(canvas, color);
    const qint64 X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
    // Each code draws two parallel arrows pointing the same way and a stroke across their tips,
    // reaching 15 pixels past each. The text appears twice, once beside each arrow; codes 1 and 2
    // are horizontal, 3 and 4 vertical.
    switch (directionCode) {
    case 1:
        horizontalArrow(canvas, X1, X2, Y1, X2, X2 - 10);
        horizontalArrow(canvas, X1, X2, Y2, X2, X2 - 10);
        segment(canvas, X2, Y1 - 15, X2, Y2 + 15);
        label(canvas, X1, Y1 - 25, text);
        label(canvas, X1, Y2 + 5, text);
        break;
    case 2:
        horizontalArrow(canvas, X1, X2, Y1, X1, X1 + 10);
        horizontalArrow(canvas, X1, X2, Y2, X1, X1 + 10);
        segment(canvas, X1, Y1 - 15, X1, Y2 + 15);
        label(canvas, X2 - 8, Y1 - 25, text);
        label(canvas, X2 - 8, Y2 + 5, text);
        break;
    case 3:
        verticalArrow(canvas, X1, Y1, Y2, Y1, Y1 + 10);
        verticalArrow(canvas, X2, Y1, Y2, Y1, Y1 + 10);
        segment(canvas, X1 - 15, Y1, X2 + 15, Y1);
        label(canvas, X1 - 18, Y2 - 20, text);
        label(canvas, X2 + 5, Y2 - 20, text);
        break;
    case 4:
        verticalArrow(canvas, X1, Y1, Y2, Y2, Y2 - 10);
        verticalArrow(canvas, X2, Y1, Y2, Y2, Y2 - 10);
        segment(canvas, X1 - 15, Y2, X2 + 15, Y2);
        label(canvas, X1 - 20, Y1 + 10, text);
        label(canvas, X2 + 5, Y1 + 10, text);
        break;
    default:
        break;
    }
}

void DrawAnnotation(const QString &line, DrawingSurface &canvas)
{
    const std::optional<Annotation> mark = readAnnotationLine(line);
    // A line that cannot be read draws nothing.
    if (!mark)
        return;
    const auto &f = mark->fields;
    const QColor &blue = markcolors::Stored;
    switch (mark->kind) {
    case MarkKind::Callout:
        // Callout discs always have a radius of 10 pixels.
        PaintPos(blue, f[0], f[1], f[2], f[3], 10, mark->label, canvas);
        break;
    case MarkKind::Plane:
        PaintPloscost(blue, f[0], f[1], f[2], f[3], f[4], mark->label, canvas);
        break;
    case MarkKind::Section:
        PaintRazrez(blue, f[0], f[1], f[2], f[3], f[4], mark->label, canvas);
        break;
    case MarkKind::Arrow:
        PaintStrelka(blue, f[0], f[1], f[2], f[3], f[4], mark->label, canvas);
        break;
    case MarkKind::Circle:
        // Fields 0 to 2 are the circle's centre and radius; fields 3 to 6 are the ends of its
        // leader line.
        PaintEllipse(blue, f[0], f[1], f[2], canvas);
        PaintLine(blue, f[3], f[4], f[5], f[6], mark->label, canvas);
        break;
    }
}

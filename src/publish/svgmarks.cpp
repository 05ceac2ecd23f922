/*
 * Turns the lines of an annotation file into SVG markup in picture pixels. svgMarks reads each
 * line with readAnnotationLine and collects read errors as problems rather than stopping. It hands
 * each mark to shape, which picks a drawing function by kind; these read the mark's numeric fields
 * by position and build strings from line, label and the arrow helpers. Call-outs come back
 * complete. Every other shape is wrapped in a group or a link whose class comes from className.
 * All arithmetic is done in 64-bit Coord.
 */
#include "svgmarks.h"

#include "catalog/annotation.h"
#include "catalog/error.h"

namespace {

using Coord = qint64;

// Whole numbers only; no decimals ever appear in the markup.
QString num(Coord value)
{
    return QString::number(value);
}

void line(QString &out, Coord x1, Coord y1, Coord x2, Coord y2)
{
    out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"/>")
               .arg(num(x1), num(y1), num(x2), num(y2));
}

// The editor puts a label's top-left corner at the point.
void label(QString &out, Coord x, Coord y, const QString &text)
{
    // An empty label adds nothing, not even an empty text element.
    if (text.isEmpty())
        return;
    out += QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>")
               .arg(num(x), num(y), text.toHtmlEscaped());
}

// Draws a shaft from x1 to x2 at y and two head strokes from (back, y±5) to (tip, y). With tip 100
// and back 90, they run from (90,y-5) and (90,y+5) to (100,y).
void horizontalArrow(QString &out, Coord x1, Coord x2, Coord y, Coord tip, Coord back)
{
    line(out, x1, y, x2, y);
    line(out, back, y - 5, tip, y);
    line(out, back, y + 5, tip, y);
}

// The vertical twin of horizontalArrow: the head strokes start at (x±5, back).
void verticalArrow(QString &out, Coord x, Coord y1, Coord y2, Coord tip, Coord back)
{
    line(out, x, y1, x, y2);
    line(out, x - 5, back, x, tip);
    line(out, x + 5, back, x, tip);
}

// The leader runs from (f0,f1) to (f2,f3), and the disc and number sit at its end. data-pos holds
// the trimmed label, while the shown number keeps it as written.
QString callout(const Annotation &mark)
{
    const auto &f = mark.fields;
    const QString pos = mark.label.trimmed().toHtmlEscaped();
    QString out = QStringLiteral("<g class=\"callout\" data-pos=\"%1\">").arg(pos);
    line(out, f[0], f[1], f[2], f[3]);
    // The disc is as small as the editor draws it; the wider ring around it
    // is what a finger on a phone hits.
    out += QStringLiteral("<circle class=\"hit\" cx=\"%1\" cy=\"%2\" r=\"22\"/>"
                          "<circle cx=\"%1\" cy=\"%2\" r=\"10\"/>"
                          "<text x=\"%1\" y=\"%2\">%3</text></g>")
               .arg(num(f[2]), num(f[3]), mark.label.toHtmlEscaped());
    return out;
}

// The rectangle is normalised, so either corner order works: (50,80)-(10,20) gives x 10, y 20,
// width 40, height 60.
QString plane(const Annotation &mark)
{
    const auto &f = mark.fields;
    const Coord x1 = f[0], y1 = f[1], x2 = f[2], y2 = f[3];
    QString out = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>")
                      .arg(num(std::min(x1, x2)), num(std::min(y1, y2)), num(std::abs(x2 - x1)),
                           num(std::abs(y2 - y1)));
    // f[4] picks the label corner from the points as given, not as normalised: 1 top right, 2 top
    // left, 3 bottom left, 4 bottom right. Any other value gives no label.
    switch (f[4]) {
    case 1:
        label(out, x2 - 15, y1 + 2, mark.label);
        break;
    case 2:
        label(out, x1 + 5, y1 + 2, mark.label);
        break;
    case 3:
        label(out, x1 + 5, y2 - 22, mark.label);
        break;
    case 4:
        label(out, x2 - 15, y2 - 22, mark.label);
        break;
    default:
        break;
    }
    return out;
}

QString arrow(const Annotation &mark)
{
    const auto &f = mark.fields;
    const Coord x1 = f[0], y1 = f[1], x2 = f[2], y2 = f[3];
    // Integer midpoint, truncated: x1 10 and x2 15 give mx 12.
    const Coord mx = x1 + (x2 - x1) / 2, my = y1 + (y2 - y1) / 2;
    QString out;
    // Values 1 and 2 draw a horizontal arrow headed at x2 or x1, and 3 and 4 a vertical one headed
    // at y1 or y2. Anything else draws nothing.
    switch (f[4]) {
    case 1:
    case 2: {
        const Coord tip = f[4] == 1 ? x2 : x1;
        horizontalArrow(out, x1, x2, my, tip, f[4] == 1 ? tip - 10 : tip + 10);
        label(out, mx - 4, my - 22, mark.label);
        break;
    }
    case 3:
    case 4: {
        const Coord tip = f[4] == 3 ? y1 : y2;
        verticalArrow(out, mx, y1, y2, tip, f[4] == 3 ? tip + 10 : tip - 10);
        label(out, mx - 15, my - 11, mark.label);
        break;
    }
    default:
        break;
    }
    return out;
}

// A section is two parallel arrows, a cut line through their heads reaching 15 past both, and the
// label at each end. f[4] chooses the direction the same way as for arrows.
QString section(const Annotation &mark)
{
    const auto &f = mark.fields;
    const Coord X1 = f[0], Y1 = f[1], X2 = f[2], Y2 = f[3];
    const QString &text = mark.label;
    QString out;
    switch (f[4]) {
    case 1:
        horizontalArrow(out, X1, X2, Y1, X2, X2 - 10);
        horizontalArrow(out, X1, X2, Y2, X2, X2 - 10);
        line(out, X2, Y1 - 15, X2, Y2 + 15);
        label(out, X1, Y1 - 25, text);
        label(out, X1, Y2 + 5, text);
        break;
    case 2:
        horizontalArrow(out, X1, X2, Y1, X1, X1 + 10);
        horizontalArrow(out, X1, X2, Y2, X1, X1 + 10);
        line(out, X1, Y1 - 15, X1, Y2 + 15);
        label(out, X2 - 8, Y1 - 25, text);
        label(out, X2 - 8, Y2 + 5, text);
        break;
    case 3:
        verticalArrow(out, X1, Y1, Y2, Y1, Y1 + 10);
        verticalArrow(out, X2, Y1, Y2, Y1, Y1 + 10);
        line(out, X1 - 15, Y1, X2 + 15, Y1);
        label(out, X1 - 18, Y2 - 20, text);
        label(out, X2 + 5, Y2 - 20, text);
        break;
    case 4:
        verticalArrow(out, X1, Y1, Y2, Y2, Y2 - 10);
        verticalArrow(out, X2, Y1, Y2, Y2, Y2 - 10);
        line(out, X1 - 15, Y2, X2 + 15, Y2);
        label(out, X1 - 20, Y1 + 10, text);
        label(out, X2 + 5, Y1 + 10, text);
        break;
    default:
        break;
    }
    return out;
}

// Centre (f0,f1) with radius |f2|, and a leader from (f3,f4) to (f5,f6). The label moves 15 up and
// left when the leader ends above and left of its start.
QString circle(const Annotation &mark)
{
    const auto &f = mark.fields;
    QString out = QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\"/>")
                      .arg(num(f[0]), num(f[1]), num(std::abs(Coord(f[2]))));
    line(out, f[3], f[4], f[5], f[6]);
    if (f[5] < f[3] && f[6] < f[4])
        label(out, Coord(f[5]) - 15, Coord(f[6]) - 15, mark.label);
    else
        label(out, f[5], f[6], mark.label);
    return out;
}

QString shape(const Annotation &mark)
{
    switch (mark.kind) {
    case MarkKind::Callout:
        return callout(mark);
    case MarkKind::Plane:
        return plane(mark);
    case MarkKind::Section:
        return section(mark);
    case MarkKind::Arrow:
        return arrow(mark);
    case MarkKind::Circle:
        return circle(mark);
    }
    // A kind not listed gives an empty body, which still gets an empty wrapper.
    return QString();
}

// Call-outs never reach this, since svgMarks draws them itself; every kind not named falls to
// "circle".
QString className(MarkKind kind)
{
    switch (kind) {
    case MarkKind::Plane:
        return QStringLiteral("plane");
    case MarkKind::Section:
        return QStringLiteral("section");
    case MarkKind::Arrow:
        return QStringLiteral("arrow");
    default:
        return QStringLiteral("circle");
    }
}

} // namespace

SvgMarks svgMarks(const QStringList &lines, const SvgViewLink &viewLink)
{
    SvgMarks result;
    for (const QString &text : lines) {
        std::optional<Annotation> mark;
        try {
            // A line that fails to read becomes a problem and is skipped; the lines after it are
            // still drawn.
            mark = readAnnotationLine(text);
        } catch (const IpcatError &error) {
            result.problems.append(error.message());
            continue;
        }
        // An empty result is passed over silently, with no problem recorded.
        if (!mark)
            continue;
        // A call-out carries its own group and is never a link.
        if (mark->kind == MarkKind::Callout) {
            result.elements += callout(*mark);
            continue;
        }
        const QString body = shape(*mark);
        // Circles never link. The others link only when a viewLink is given, the mark names a
        // picture, and the address found is not empty.
        const QString link = mark->kind != MarkKind::Circle && viewLink && !mark->picture.isEmpty()
                                 ? viewLink(mark->picture)
                                 : QString();
        if (link.isEmpty())
            result.elements +=
                QStringLiteral("<g class=\"%1\">%2</g>").arg(className(mark->kind), body);
        else
            result.elements += QStringLiteral("<a class=\"%1\" href=\"%2\">%3</a>")
                                   .arg(className(mark->kind), link.toHtmlEscaped(), body);
    }
    return result;
}

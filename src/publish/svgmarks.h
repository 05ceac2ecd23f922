#pragma once
// The marks of an annotation file as SVG elements in picture pixels, drawn
// over the picture in the HTML catalogue so that they stay sharp at any zoom
// and a script can find each call-out by its position.
#include <QString>
#include <QStringList>
#include <functional>

struct SvgMarks {
    QString elements;
    // One line per annotation line that could not be read; the others are drawn.
    QStringList problems;
};

// The address of the figure that shows the named picture, empty when the
// catalogue has none.
using SvgViewLink = std::function<QString(const QString &picture)>;

// Each call-out becomes a <g data-pos="…"> holding its leader, disc and
// number; a plane, section or arrow whose picture is in the catalogue becomes
// a link to that figure. The shapes are those the editor draws.
SvgMarks svgMarks(const QStringList &lines, const SvgViewLink &viewLink = {});

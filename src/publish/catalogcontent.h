#pragma once
// What a catalogue shows, read from a workspace as it is on disk: the tree's
// sections and assemblies in order, each assembly's pictures and parts list,
// and what is missing. The PDF and the HTML catalogue lay out the same content.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct CatalogFigure {
    // Numbered through the catalogue, from 1.
    int number = 0;
    QString path;
    // The view the picture shows: "Общий вид", "Вид А", ...
    QString caption;
    // Empty when the picture has no annotation file.
    QString annotationPath;
};

struct CatalogRow {
    QString position, designation, name, quantity, unit;
};

struct CatalogEntry {
    // 1 for the main assembly's children, deeper below.
    int depth = 0;
    bool section = false;
    // A section's name, or an assembly's designation and name.
    QString title;
    QString designation;
    // Empty when the assembly has no parts-list file.
    QString specPath;
    QList<CatalogFigure> figures;
    QList<CatalogRow> rows;
    // What the page notes say is missing.
    QStringList notes;
    // How many of this entry one product holds; empty when a quantity on the
    // way down the tree is not a number.
    std::optional<double> multiplier;
};

struct CatalogContent {
    // The main assembly's text, for the title page.
    QString title;
    QList<CatalogEntry> entries;
};

// Reads the workspace folder (with or without a trailing slash). No
// "Tree.dat" in it is an error naming the folder; anything else missing
// becomes a note of its entry.
CatalogContent collectCatalog(const QString &workspace);

struct DesignationPlace {
    // Index into the entries.
    int entry = 0;
    // The assembly's first figure, 0 when it has none.
    int figure = 0;
    QString position;
    QString quantity;
};

struct DesignationItem {
    QString designation;
    QList<DesignationPlace> places;
    // Quantities multiplied down the tree and summed; empty when none counted.
    std::optional<double> total;
    // The quantities that are not numbers, left out of the total.
    QStringList uncounted;
};

// Every designation of every parts list, in natural order.
QList<DesignationItem> designationIndex(const QList<CatalogEntry> &entries);

// A quantity as a number: "2", "0,5" and "0.5" are numbers, "по месту" is not.
std::optional<double> quantityValue(const QString &text);
// A number as a Russian document writes it: a decimal comma, no trailing zeros.
QString formatQuantity(double value);

// Natural order of designations: digit runs compare as numbers ("А.2" before "А.10").
bool naturalLess(const QString &a, const QString &b);

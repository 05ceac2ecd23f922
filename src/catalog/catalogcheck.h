#pragma once
// The catalogue check: where the parts lists, the call-outs on the pictures
// and the catalogue tree disagree, one finding per place.

#include <QList>
#include <QString>

enum class FindingKind {
    NoCallout,         // a position no picture of its assembly calls out
    NoRow,             // a call-out whose position is in no line of the parts list
    DuplicatePosition, // one position on two lines of one parts list
    NameDiffers,       // one designation under different names
    MissingView,       // a view, section, arrow or circle mark naming a missing picture
    OrphanAnnotation,  // an annotation file without its picture
    NoPartsList,       // an assembly of the tree without its parts list
    StalePartsList,    // a parts list whose lines are not its assembly's children
    OrphanPartsList,   // a parts list whose stem is no designation of the tree
    NoGeneralView,     // a parts list without the general view of its assembly
    Unreadable,        // a file the check could not read
};

// The kind's code as the tool prints it ("no-callout", ...).
QString findingCode(FindingKind kind);
// The kind as the check window names it.
QString findingTitle(FindingKind kind);

struct CheckFinding {
    FindingKind kind = FindingKind::NoCallout;
    // The assembly's stem: the parts list's name without "_SP.Dat".
    QString stem;
    // The position, the file name or the designation, as the kind says.
    QString detail;
    // Where the user mends it: the parts list's name in "SP" and, for a fault
    // on a picture, the picture's full path; either may be empty.
    QString partsList;
    QString picture;

    bool operator==(const CheckFinding &) const = default;
};

// Checks the workspace folder (holding "Tree.dat", "SP", "Pic", "DATA").
// Findings come ordered by stem, then kind. A workspace without a readable
// tree file is an error naming it; a damaged parts list or annotation file is
// a finding of its own and the check goes on.
QList<CheckFinding> checkCatalog(const QString &workspace);

// The finding as one line of the tool's output: code, stem and detail
// separated by TABs.
QString findingLine(const CheckFinding &finding);

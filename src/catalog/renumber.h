#pragma once
// Renumbering a position of an assembly everywhere at once: its line of the
// parts list, its child node in "Tree.dat" and its call-outs on every picture
// of the assembly.

#include "error.h"

#include <QList>
#include <QString>

// A renumbering that was refused before any file was touched; the message
// says why (the line that already holds the new position, ...).
class RenumberRefused : public IpcatError
{
public:
    using IpcatError::IpcatError;
};

struct RenumberedFile {
    QString path;
    // The lines and call-outs changed in it.
    int changes = 0;
};

// Gives position `from` of the assembly `stem` (its parts list's name without
// "_SP.Dat") the number `to` in the workspace. Refused when `from` is no
// position of the assembly, when `to` already is one, or when `to` is empty,
// holds "|" or cannot stand in a line. Every file is changed or none
// (see replaceFiles); returns the files changed, in the order written.
QList<RenumberedFile> renumberPosition(const QString &workspace, const QString &stem,
                                       const QString &from, const QString &to);

// Exchanges positions `a` and `b` of the assembly everywhere; both must be
// positions of it.
QList<RenumberedFile> swapPositions(const QString &workspace, const QString &stem, const QString &a,
                                    const QString &b);

#include "pairnames.h"

#include <algorithm>

PairPaths PairNames(const QString &chosen)
{
    const QString dat = QStringLiteral(".dat");
    const QString datx = QStringLiteral(".datx");
    // Only the file name is searched: a folder such as "old.dat.bak" is part
    // of where both files go, never of their names.
    const qsizetype nameStart = std::max(chosen.lastIndexOf(u'/'), chosen.lastIndexOf(u'\\')) + 1;
    const qsizetype at = chosen.indexOf(dat, nameStart, Qt::CaseSensitive);
    if (at < 0)
        return {chosen + dat, chosen + datx, chosen, datx};
    const QString partner = chosen.left(at) + datx;
    return {chosen, partner, chosen, partner};
}

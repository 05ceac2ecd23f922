/*
 * Builds node text, prints field 2, and exits with 0 only if that field is "A-1".
 */
#include "catalog/nodetext.h"

#include <cstdio>

int main()
{
    const QString text = MakeNodeText(QStringLiteral("1"), QStringLiteral("A-1"),
                                      QStringLiteral("Name"), QStringLiteral("2"), {});
    std::puts(qPrintable(NodeField(text, 2)));
    return NodeField(text, 2) == QStringLiteral("A-1") ? 0 : 1;
}

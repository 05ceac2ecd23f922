// Compiles against the catalogue layer alone: it needs nothing but Qt Core.
#include "catalog/nodetext.h"

QString probe()
{
    return MakeNodeText(QStringLiteral("1"), QStringLiteral("А"), QStringLiteral("Б"), {}, {});
}

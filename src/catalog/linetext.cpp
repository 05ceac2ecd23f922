#include "linetext.h"

bool isLineBreaking(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

QString lineTextProblem(QStringView text)
{
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n')
            return QStringLiteral("содержит перевод строки");
        if (c.unicode() == 0)
            return QStringLiteral("содержит нулевой символ");
        if (c == u'\t')
            return QStringLiteral("содержит табуляцию");
        if (isLineBreaking(c))
            return QStringLiteral("содержит управляющий символ (код %1)").arg(c.unicode());
    }
    return {};
}

QString nodeTextProblem(QStringView text)
{
    if (!text.isEmpty() && text.front() == u' ')
        return QStringLiteral("начинается с пробела");
    return lineTextProblem(text);
}

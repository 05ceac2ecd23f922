#include "linetext.h"

#include "error.h"

#include <algorithm>

bool isLineBreaking(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

QString lineTextProblem(QStringView text)
{
    // Every text of a save passes here, so a clean one costs a single scan.
    if (std::none_of(text.begin(), text.end(), isLineBreaking))
        return {};
    // The worst fault is named when a text has several.
    if (text.contains(u'\r') || text.contains(u'\n'))
        return QStringLiteral("содержит перевод строки");
    if (text.contains(QChar(0)))
        return QStringLiteral("содержит нулевой символ");
    if (text.contains(u'\t'))
        return QStringLiteral("содержит табуляцию");
    for (const QChar c : text) {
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

QString visibleText(QStringView text)
{
    // Enough to recognise the text; a whole paragraph would swamp the message.
    constexpr qsizetype shownLength = 80;
    QString shown;
    for (const QChar c : text.left(shownLength)) {
        if (c.unicode() < 0x20)
            shown += QChar(0x2400 + c.unicode()); // the Control Pictures block
        else if (c.unicode() == 0x7f)
            shown += QChar(0x2421);
        else
            shown += c;
    }
    if (text.size() > shownLength)
        shown += u'…';
    return shown;
}

void throwUnwritableText(const QString &path, const QString &subject, QStringView text,
                         const QString &problem)
{
    throw IpcatError(QStringLiteral("Файл \"%1\" не записан: %2 \"%3\" %4.")
                         .arg(path, subject, visibleText(text), problem));
}

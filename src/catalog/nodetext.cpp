#include "nodetext.h"

QString MakeNodeText(const QString &position, const QString &designation, const QString &name,
                     const QString &quantity, const QString &unitName)
{
    const QChar bar = u'|';
    return position + bar + designation + bar + name + bar + quantity + bar + unitName + bar;
}

QString NodeField(const QString &nodeText, int field)
{
    qsizetype start = 0;
    for (int i = 1; i < field; ++i) {
        const qsizetype bar = nodeText.indexOf(u'|', start);
        if (bar < 0)
            break;
        start = bar + 1;
    }
    const qsizetype end = nodeText.indexOf(u'|', start);
    return end < 0 ? QString() : nodeText.mid(start, end - start);
}

namespace {

// Characters that would take the stem out of its folder, end it early or that
// Windows refuses in a file name, on every system alike so that a catalogue
// moved between them finds its files.
bool isOutsideFileName(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
        return true;
    switch (u) {
    case u'/':
    case u'\\':
    case u'|':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
        return true;
    default:
        return false;
    }
}

} // namespace

QString Renfile(const QString &text)
{
    QString stem = text;
    for (QChar &c : stem) {
        if (isOutsideFileName(c))
            c = u'_';
    }
    return stem;
}

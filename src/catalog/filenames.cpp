/*
 * Derives workspace names from a parts-list file name or an assembly stem: stems, the picture
 * folder, picture and annotation names, and the titles and default labels read from picture names,
 * which have the form stem, underscore, suffix, ".Jpg".
 */
#include "filenames.h"

#include "error.h"

#include <QDir>
#include <algorithm>

// Names shorter than seven characters give an empty stem.
QString browserStem(const QString &specFileName)
{
    return specFileName.chopped(std::min<qsizetype>(7, specFileName.size()));
}

// Cuts at the first case-sensitive "_SP" and gives an empty result when there is none.
QString editorStem(const QString &specFileName)
{
    const qsizetype at = specFileName.indexOf(QStringLiteral("_SP"), 0, Qt::CaseSensitive);
    return at < 0 ? QString() : specFileName.left(at);
}

bool isFolderStem(const QString &stem)
{
    return !stem.isEmpty() && stem != u"." && stem != u"..";
}

QString pictureFolder(const QString &picDir, const QString &stem)
{
    if (!isFolderStem(stem))
        throw IpcatError(
            QStringLiteral("Обозначение \"%1\" не годится для имени папки изображений: "
                           "папка оказалась бы вне папки \"%2\".")
                .arg(stem, QDir::toNativeSeparators(picDir)));
    return picDir + stem + QLatin1Char('/');
}

QString pictureName(const QString &stem, const QString &suffix)
{
    if (suffix.contains(u'/') || suffix.contains(u'\\'))
        throw IpcatError(QStringLiteral("Название \"%1\" не годится для имени файла: в нём есть "
                                        "косая черта.")
                             .arg(suffix));
    return stem + QLatin1Char('_') + suffix + QStringLiteral(".Jpg");
}

namespace {

const QString Jpg = QStringLiteral(".jpg");

// The characters strictly between `after` and the first ".Jpg" (both -1 when
// missing, as if before the first character); empty when there are none.
QString between(const QString &name, qsizetype after)
{
    // For "A1_B.jpg" with `after` = 2, the ".jpg" sits at 4, so `count` is 1 and the result is
    // "B".
    const qsizetype jpg = name.indexOf(Jpg, 0, Qt::CaseInsensitive);
    const qsizetype count = jpg - after - 1;
    return jpg < 0 || count <= 0 ? QString() : name.mid(after + 1, count);
}

} // namespace

QString CutToLastPart(const QString &text)
{
    QString rest = text;
    // Strips at most 20 leading parts, so "a_b_c" gives "c".
    for (int i = 0; i < 20; ++i) {
        const qsizetype underscore = rest.indexOf(u'_');
        if (underscore < 0)
            break;
        rest.remove(0, underscore + 1);
    }
    return rest;
}

QString annotationStem(const QString &pictureName)
{
    QString stem = pictureName;
    // Only the first ".jpg", in any case, is removed, even in mid-name.
    const qsizetype jpg = stem.indexOf(Jpg, 0, Qt::CaseInsensitive);
    if (jpg >= 0)
        stem.remove(jpg, Jpg.size());
    return stem;
}

QString annotationSavePath(const QString &dataDir, const QString &stem)
{
    return dataDir + stem + QStringLiteral(".Dat");
}

QString pictureTitle(const QString &pictureName)
{
    const QString title = between(pictureName, pictureName.lastIndexOf(u'_'));
    // A one-character title is built into a section title; longer ones are returned as they are.
    return title.size() == 1 ? QStringLiteral("Разрез %1 - %1").arg(title) : title;
}

QString defaultMarkLabel(const QString &pictureName)
{
    // "A1_X_5.Jpg" gives "X_5" between the first underscore and ".Jpg", and then "5".
    return CutToLastPart(between(pictureName, pictureName.indexOf(u'_')));
}

/*
 * Finds a picture's .dat annotation file regardless of letter case and joins it to the folder.
 */
#include "names.h"

#include "platform/files.h"

QString findAnnotationFile(const QString &dataDir, const QString &pictureName)
{
    const QString found =
        findFileNoCase(dataDir, annotationStem(pictureName) + QStringLiteral(".dat"));
    return found.isEmpty() ? QString() : dataDir + found;
}

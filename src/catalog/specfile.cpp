/*
 * Names and writes the files kept beside the tree: an assembly's specification file, named by the
 * file-name stem of its designation plus "_SP.Dat", and the section list "Razdel" in a base
 * folder. Both are written line by line through writeTextLines.
 */
#include "specfile.h"

#include "linetext.h"
#include "nodetext.h"
#include "textfile.h"

QString specFilePath(const QString &spDir, const QString &designation)
{
    return spDir + Renfile(designation) + QStringLiteral("_SP.Dat");
}

bool WriteSpecFile(const QStringList &childTexts, const QString &designation, const QString &spDir)
{
    // With no children, no file is written, and the caller learns this from the false result.
    if (childTexts.isEmpty())
        return false;
    const QString path = specFilePath(spDir, designation);
    // A leading space is harmless here: the lines are read back whole, not
    // as indentation.
    for (const QString &text : childTexts) {
        const QString problem = lineTextProblem(text);
        if (!problem.isEmpty())
            throwUnwritableText(path, QStringLiteral("текст узла"), text, problem);
    }
    writeTextLines(path, childTexts);
    return true;
}

QString sectionListPath(const QString &baseDir)
{
    return baseDir + QStringLiteral("Razdel");
}

QStringList readSectionList(const QString &baseDir)
{
    return readTextLines(sectionListPath(baseDir));
}

void writeSectionList(const QString &baseDir, const QStringList &sections)
{
    writeTextLines(sectionListPath(baseDir), sections);
}

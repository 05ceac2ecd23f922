#pragma once
// A small workspace written file by file, for the catalogue check and the
// renumbering: a tree, parts lists, pictures and their annotation files.

#include "catalog/textfile.h"
#include "programfixture.h"

#include <QDir>
#include <QTemporaryDir>

class CatalogFixture
{
public:
    CatalogFixture()
    {
        for (const char *folder : {"SP", "Pic", "DATA"})
            QDir(root()).mkpath(QLatin1String(folder));
    }

    QString root() const { return m_dir.path() + u'/'; }
    QString path(const QString &relative) const { return root() + relative; }

    void tree(const QStringList &lines) { writeTextLines(path(QStringLiteral("Tree.dat")), lines); }
    void partsList(const QString &stem, const QStringList &lines)
    {
        writeTextLines(partsListPath(stem), lines);
    }
    QString partsListPath(const QString &stem) const
    {
        return path(QStringLiteral("SP/%1_SP.Dat").arg(stem));
    }
    // An empty picture file is enough for the check, which never opens one.
    void picture(const QString &stem, const QString &suffix)
    {
        QDir(root()).mkpath(QStringLiteral("Pic/") + stem);
        writeBytes(picturePath(stem, suffix), QByteArray("jpeg"));
    }
    QString picturePath(const QString &stem, const QString &suffix) const
    {
        return path(QStringLiteral("Pic/%1/%1_%2.Jpg").arg(stem, suffix));
    }
    void annotation(const QString &stem, const QStringList &lines)
    {
        writeTextLines(annotationPath(stem), lines);
    }
    QString annotationPath(const QString &stem) const
    {
        return path(QStringLiteral("DATA/%1.Dat").arg(stem));
    }

private:
    QTemporaryDir m_dir;
};

// A call-out line with the label.
inline QString callout(const QString &label)
{
    return QStringLiteral("&10*20*30*40*") + label;
}

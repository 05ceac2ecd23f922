#pragma once
// An assembly's parts list, pictures and annotation files as the workspace's
// naming rules place them, each folder read once: a whole-catalogue pass
// would otherwise list the annotation folder once per assembly.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class WorkspaceFiles
{
public:
    // `workspace` holds "Tree.dat", "SP", "Pic" and "DATA".
    explicit WorkspaceFiles(const QString &workspace);

    QString workspace() const { return m_workspace; }
    QString spDir() const { return m_workspace + QStringLiteral("SP/"); }
    QString picDir() const { return m_workspace + QStringLiteral("Pic/"); }
    QString dataDir() const { return m_workspace + QStringLiteral("DATA/"); }
    QString treePath() const { return m_workspace + QStringLiteral("Tree.dat"); }

    // The names in "SP" that end with "_SP.Dat" (letter case ignored), in name order.
    QStringList partsLists();
    // The stored name of the parts list of the stem (stem + "_SP.Dat", letter
    // case ignored); empty when there is none.
    QString partsListOf(const QString &stem);

    // The pictures of the stem: the names in "Pic/<stem>/" that start with
    // stem + "_" and end with ".Jpg" (letter case ignored), in name order;
    // none for a stem that names no folder of its own.
    QStringList pictures(const QString &stem);
    // The names of the folders in "Pic", in no particular order.
    QStringList pictureFolders() const;
    // The stored name of the picture's annotation file in "DATA" (its
    // annotation stem + ".Dat", letter case ignored); empty when there is none.
    QString annotationOf(const QString &pictureName);
    // The names in "DATA" that end with ".Dat" (letter case ignored), in name order.
    QStringList annotationFiles();
    // The annotation stems of every picture in any folder of "Pic", case-folded:
    // an annotation file is claimed by the picture it is named after, in
    // whichever folder, so stems such as "А" and "А_Б" both starting
    // "А_Б_Вид.Dat" do not make it an orphan of "А".
    QSet<QString> claimedAnnotationStems();

private:
    const QHash<QString, QString> &spFolder();
    const QHash<QString, QString> &dataFolder();

    QString m_workspace;
    bool m_spRead = false;
    bool m_dataRead = false;
    // Case-folded name -> stored name.
    QHash<QString, QString> m_sp;
    QHash<QString, QString> m_data;
    QHash<QString, QStringList> m_pictures;
};

// The names of the plain files of `folder` in no particular order; a missing
// folder has none.
QStringList plainFileNames(const QString &folder);
// Name order of the program's lists: letter case ignored, then as stored.
void sortNames(QStringList &names);

/*
 * Checks a catalogue workspace and reports where the tree file, the parts lists in "SP", and the
 * pictures' annotation files disagree. `checkCatalog` runs one `Checker`, which first reads the
 * tree into a `TreeAssemblies`. It then checks each parts list along with that assembly's pictures
 * and call-outs. Those passes record which stems have lists and which names each designation goes
 * by, and the later cross-checks of names, tree assemblies and annotation files read that record.
 * The findings are sorted by stem and kind, and `findingLine` writes each one as a TAB-separated
 * line using `findingCode`.
 */
#include "catalogcheck.h"

#include "annotation.h"
#include "error.h"
#include "filenames.h"
#include "nodetext.h"
#include "textfile.h"
#include "treefile.h"
#include "workspacefiles.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace {

// The suffix that `pictureName` joins to a stem to name an assembly's general-view picture, which
// `checkPictures` looks for case-insensitively.
const QString GeneralView = QStringLiteral("Общий вид");

// The children of every tree node that gets a parts list, by case-folded
// stem; a designation used at several places has one list per place.
struct TreeAssemblies {
    QHash<QString, QList<QStringList>> children;
    QHash<QString, QString> stems; // case-folded -> as the tree spells it
    QList<QString> order;          // case-folded, in pre-order
    QSet<QString> designations;    // case-folded stems of every designation
};

// Takes field 2 of each node as its designation and `Renfile` of it as the stem. Nodes with an
// empty designation are skipped entirely, and leaves only add to `designations`. A designation met
// again under another parent appends a second children list.
TreeAssemblies treeAssemblies(const CatalogTree &tree)
{
    TreeAssemblies result;
    forEachPreOrder(tree, [&](const TreeNode &node, int) {
        const QString designation = NodeField(node.text, 2);
        if (designation.isEmpty())
            return;
        const QString stem = Renfile(designation);
        const QString key = stem.toCaseFolded();
        result.designations.insert(key);
        if (node.children.empty())
            return;
        QStringList texts;
        texts.reserve(qsizetype(node.children.size()));
        for (const TreeNode &child : node.children)
            texts.append(child.text);
        // `order` and `stems` keep the first occurrence only, so `checkTree` reports each assembly
        // once.
        if (!result.children.contains(key)) {
            result.order.append(key);
            result.stems.insert(key, stem);
        }
        result.children[key].append(texts);
    });
    return result;
}

// One parts-list line naming a designation: field 3 of that line, plus the stem and file name of
// its list, which `checkNames` uses to place its finding.
struct NameUse {
    QString name;
    QString stem;
    QString partsList;
};

class Checker
{
public:
    explicit Checker(const QString &workspace) : m_files(workspace) {}

    // The order matters: `checkPartsList` fills `m_partsListStems` and `m_names`, which
    // `checkNames`, `checkTree` and `checkAnnotationFiles` read afterwards. A missing workspace
    // folder or tree file throws instead of producing findings.
    QList<CheckFinding> run()
    {
        const QString treePath = m_files.treePath();
        if (!QFileInfo(m_files.workspace()).isDir())
            throw IpcatError(QStringLiteral("Нет рабочей папки \"%1\".").arg(m_files.workspace()));
        if (!QFileInfo(treePath).isFile())
            throw IpcatError(QStringLiteral("Нет файла \"%1\": проверять нечего.").arg(treePath));
        m_tree = treeAssemblies(LoadTreeFile(treePath));
        for (const QString &name : m_files.partsLists())
            checkPartsList(name);
        checkNames();
        checkTree();
        checkAnnotationFiles();
        // The stable sort keeps findings of the same stem and kind in the order they were added.
        // Stems compare case-insensitively, so "a1" and "A1" sort together, and kinds follow the
        // enum's order.
        std::stable_sort(m_findings.begin(), m_findings.end(),
                         [](const CheckFinding &a, const CheckFinding &b) {
                             const int stem = a.stem.compare(b.stem, Qt::CaseInsensitive);
                             return stem != 0 ? stem < 0 : a.kind < b.kind;
                         });
        return m_findings;
    }

private:
    void add(FindingKind kind, const QString &stem, const QString &detail,
             const QString &partsList = {}, const QString &picture = {})
    {
        m_findings.append(CheckFinding{kind, stem, detail, partsList, picture});
    }

    void checkPartsList(const QString &name)
    {
        // `browserStem` drops the last seven characters, so "A1_SP.Dat" gives "A1"; the folded key
        // then matches the tree's keys.
        const QString stem = browserStem(name);
        const QString key = stem.toCaseFolded();
        m_partsListStems.insert(key, stem);
        // Any designation in the tree counts here, leaves included, and the check goes on for an
        // orphan list.
        if (!m_tree.designations.contains(key))
            add(FindingKind::OrphanPartsList, stem, name, name);
        QStringList lines;
        try {
            // An unreadable list gives one finding, and none of its lines, positions or pictures
            // are checked.
            lines = readTextLines(m_files.spDir() + name);
        } catch (const IpcatError &error) {
            add(FindingKind::Unreadable, stem, error.message(), name);
            return;
        }
        // Only assemblies with children have an entry. Lines are compared whole and in order, and
        // if the designation sits at several places, one differing place gives a single
        // `StalePartsList` finding.
        const auto tree = m_tree.children.constFind(key);
        if (tree != m_tree.children.cend() &&
            std::any_of(tree->begin(), tree->end(),
                        [&](const QStringList &children) { return children != lines; }))
            add(FindingKind::StalePartsList, stem, name, name);

        QStringList positions; // in file order, each once
        QSet<QString> seen, reported;
        for (const QString &line : lines) {
            const QString position = NodeField(line, 1);
            const QString designation = NodeField(line, 2);
            // Names are gathered before the position test, so lines without a position still take
            // part in `checkNames`; the designation is used as written, case-sensitively.
            if (!designation.isEmpty())
                m_names[designation].append(NameUse{NodeField(line, 3), stem, name});
            // A line without a position (a manual, a kit) has nothing to call out.
            if (position.isEmpty())
                continue;
            // A position on three lines gives one `DuplicatePosition` finding, because `reported`
            // silences the later repeats.
            if (seen.contains(position)) {
                if (!reported.contains(position))
                    add(FindingKind::DuplicatePosition, stem, position, name);
                reported.insert(position);
                continue;
            }
            seen.insert(position);
            positions.append(position);
        }
        // `seen` holds every position of the list, so it serves as the set of rows a call-out must
        // match.
        checkPictures(stem, name, positions, seen);
    }

    // Reads each picture's annotation file from the data folder and collects its call-out labels.
    // Call-outs are checked against `rows` and other marks against the assembly's own pictures,
    // then every position no picture called out is reported.
    void checkPictures(const QString &stem, const QString &partsList, const QStringList &positions,
                       const QSet<QString> &rows)
    {
        const QStringList pictures = m_files.pictures(stem);
        const QString general = pictureName(stem, GeneralView);
        const bool hasGeneral =
            std::any_of(pictures.begin(), pictures.end(), [&](const QString &picture) {
                return picture.compare(general, Qt::CaseInsensitive) == 0;
            });
        if (!hasGeneral)
            add(FindingKind::NoGeneralView, stem, general, partsList);
        // An assembly with no picture at all is one finding above, not one
        // per position.
        if (pictures.isEmpty())
            return;
        QSet<QString> pictureKeys;
        for (const QString &picture : pictures)
            pictureKeys.insert(picture.toCaseFolded());
        const QString folder = pictureFolder(m_files.picDir(), stem);
        QSet<QString> calledOut;
        for (const QString &picture : pictures) {
            const QString annotation = m_files.annotationOf(picture);
            // A picture without an annotation file contributes no call-outs.
            if (annotation.isEmpty())
                continue;
            const QString picturePath = folder + picture;
            QStringList lines;
            try {
                lines = readTextLines(m_files.dataDir() + annotation);
            } catch (const IpcatError &error) {
                add(FindingKind::Unreadable, stem, error.message(), partsList, picturePath);
                continue;
            }
            for (qsizetype i = 0; i < lines.size(); ++i) {
                std::optional<Annotation> mark;
                // One damaged line costs that line: the call-outs after it
                // still count, or each would show as a position without one.
                try {
                    mark = readAnnotationLine(lines[i]);
                } catch (const IpcatError &error) {
                    // The detail counts lines from 1, so the first line of a file reads as 1.
                    add(FindingKind::Unreadable, stem,
                        QStringLiteral("%1, строка %2: %3")
                            .arg(annotation, QString::number(i + 1), error.message()),
                        partsList, picturePath);
                    continue;
                }
                if (!mark)
                    continue;
                if (mark->kind == MarkKind::Callout) {
                    // Labels are compared to positions exactly, whereas picture names below are
                    // compared case-folded.
                    calledOut.insert(mark->label);
                    if (!rows.contains(mark->label))
                        add(FindingKind::NoRow, stem,
                            QStringLiteral("%1: %2").arg(picture, mark->label), partsList,
                            picturePath);
                } else if (!pictureKeys.contains(mark->picture.toCaseFolded())) {
                    add(FindingKind::MissingView, stem,
                        QStringLiteral("%1: %2").arg(picture, mark->picture), partsList,
                        picturePath);
                }
            }
        }
        for (const QString &position : positions) {
            if (!calledOut.contains(position))
                add(FindingKind::NoCallout, stem, position, partsList);
        }
    }

    // Gives one finding per designation whose lines carry two or more distinct names, placed at
    // the first list that used it, with the names in first-seen order, e.g. "X: n1 | n2".
    void checkNames()
    {
        // std::map, so that the findings come in the order of the designations.
        for (auto it = m_names.cbegin(); it != m_names.cend(); ++it) {
            QStringList names;
            for (const NameUse &use : it->second) {
                if (!names.contains(use.name))
                    names.append(use.name);
            }
            if (names.size() < 2)
                continue;
            const NameUse &first = it->second.front();
            add(FindingKind::NameDiffers, first.stem,
                QStringLiteral("%1: %2").arg(it->first, names.join(QStringLiteral(" | "))),
                first.partsList);
        }
    }

    // Reports, in tree pre-order, each assembly with children that has no parts list; the detail
    // is the file name that list would have.
    void checkTree()
    {
        for (const QString &key : m_tree.order) {
            if (m_partsListStems.contains(key))
                continue;
            const QString stem = m_tree.stems.value(key);
            add(FindingKind::NoPartsList, stem, stem + QStringLiteral("_SP.Dat"));
        }
    }

    // Reports annotation files whose stem (the name less its last four characters) no picture
    // claims. The owner starts as the text before the first underscore, or empty if there is none.
    // Each longer prefix ending before an underscore then replaces it if it names a parts list or,
    // failing that, a tree assembly. For "A_B_C" with a list "A_B", the owner is "A_B".
    void checkAnnotationFiles()
    {
        const QSet<QString> claimed = m_files.claimedAnnotationStems();
        for (const QString &name : m_files.annotationFiles()) {
            const QString stem = name.chopped(4);
            if (claimed.contains(stem.toCaseFolded()))
                continue;
            // Reported under the longest assembly stem it starts with.
            QString owner = stem.left(std::max<qsizetype>(stem.indexOf(u'_'), 0));
            for (qsizetype at = stem.indexOf(u'_'); at > 0; at = stem.indexOf(u'_', at + 1)) {
                const QString key = stem.left(at).toCaseFolded();
                if (m_partsListStems.contains(key))
                    owner = m_partsListStems.value(key);
                else if (m_tree.stems.contains(key))
                    owner = m_tree.stems.value(key);
            }
            add(FindingKind::OrphanAnnotation, owner, name, m_files.partsListOf(owner));
        }
    }

    WorkspaceFiles m_files;
    TreeAssemblies m_tree;
    // Filled by `checkPartsList`, so `checkTree` and `checkAnnotationFiles` must run after every
    // list has been checked.
    QHash<QString, QString> m_partsListStems; // case-folded -> as stored
    // A `std::map` keyed by the designation as written, which orders the `NameDiffers` findings.
    std::map<QString, QList<NameUse>> m_names;
    QList<CheckFinding> m_findings;
};

} // namespace

// Parts-list kinds use "spec" in their codes; a value outside the enum gives an empty string.
QString findingCode(FindingKind kind)
{
    switch (kind) {
    case FindingKind::NoCallout:
        return QStringLiteral("no-callout");
    case FindingKind::NoRow:
        return QStringLiteral("no-row");
    case FindingKind::DuplicatePosition:
        return QStringLiteral("duplicate-position");
    case FindingKind::NameDiffers:
        return QStringLiteral("name-differs");
    case FindingKind::MissingView:
        return QStringLiteral("missing-view");
    case FindingKind::OrphanAnnotation:
        return QStringLiteral("orphan-annotation");
    case FindingKind::NoPartsList:
        return QStringLiteral("no-spec");
    case FindingKind::StalePartsList:
        return QStringLiteral("stale-spec");
    case FindingKind::OrphanPartsList:
        return QStringLiteral("orphan-spec");
    case FindingKind::NoGeneralView:
        return QStringLiteral("no-general-view");
    case FindingKind::Unreadable:
        return QStringLiteral("unreadable");
    }
    return QString();
}

QString findingTitle(FindingKind kind)
{
    switch (kind) {
    case FindingKind::NoCallout:
        return QStringLiteral("Позиция без выноски");
    case FindingKind::NoRow:
        return QStringLiteral("Выноска без строки");
    case FindingKind::DuplicatePosition:
        return QStringLiteral("Позиция повторяется");
    case FindingKind::NameDiffers:
        return QStringLiteral("Разные наименования");
    case FindingKind::MissingView:
        return QStringLiteral("Нет изображения вида");
    case FindingKind::OrphanAnnotation:
        return QStringLiteral("Файл позиций без изображения");
    case FindingKind::NoPartsList:
        return QStringLiteral("Нет файла SP");
    case FindingKind::StalePartsList:
        return QStringLiteral("Файл SP не совпадает с деревом");
    case FindingKind::OrphanPartsList:
        return QStringLiteral("Файл SP не из дерева");
    case FindingKind::NoGeneralView:
        return QStringLiteral("Нет общего вида");
    case FindingKind::Unreadable:
        return QStringLiteral("Файл не читается");
    }
    return QString();
}

QList<CheckFinding> checkCatalog(const QString &workspace)
{
    return Checker(workspace).run();
}

// For example, a detail of "x\ty" prints as "x y"; `partsList` and `picture` are not part of the
// line.
QString findingLine(const CheckFinding &finding)
{
    // A TAB or line break inside a field (an error message has them) would
    // split the finding for whoever reads the output line by line.
    const auto field = [](QString text) {
        for (QChar &c : text) {
            if (c == u'\t' || c == u'\r' || c == u'\n')
                c = u' ';
        }
        return text;
    };
    return findingCode(finding.kind) + u'\t' + field(finding.stem) + u'\t' + field(finding.detail);
}

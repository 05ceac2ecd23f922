/*
 * Plans a renumbering of one assembly's positions across its parts list, the child lines of its
 * nodes in "Tree.dat" and the call-outs of its annotation files, then hands every changed file to
 * replaceFiles in one call. Renumbering reads first: the parts list and the tree record which rows
 * carry positions and where each position first stands. run checks the requested positions against
 * that record, and the plan steps build each file's new lines. Every refusal and encoding error is
 * thrown before replaceFiles is reached, so a refused request leaves the files as they were.
 */
#include "renumber.h"

#include "annotation.h"
#include "codec.h"
#include "filebatch.h"
#include "filenames.h"
#include "linetext.h"
#include "nodetext.h"
#include "textfile.h"
#include "workspacefiles.h"

#include <QFileInfo>
#include <QHash>

namespace {

using Mapping = QHash<QString, QString>;

// A line of "Tree.dat" or a parts list with its position replaced; the rest
// of the line stays as it was, byte for byte.
QString withPosition(const QString &text, const QString &position)
{
    // Called only for texts whose position is non-empty, so a "|" is present:
    // "3|AB.01|Bolt|2|pcs|" with "5" gives "5|AB.01|Bolt|2|pcs|".
    return position + text.mid(text.indexOf(u'|'));
}

// The position of a line that has one: text before the first "|".
QString positionOf(const QString &text)
{
    // A line without "|" has no position even if it holds text, so it is never renumbered.
    return text.contains(u'|') ? NodeField(text, 1) : QString();
}

// One file's planned replacement: its bytes as read, its lines with new positions, and how many
// lines changed; a file with no changes is not written.
struct PlannedFile {
    FileReplacement replacement;
    QStringList lines;
    int changes = 0;
};

class Renumbering
{
public:
    Renumbering(const QString &workspace, const QString &stem, const Mapping &mapping)
        : m_files(workspace), m_stem(stem), m_mapping(mapping)
    {
    }

    QList<RenumberedFile> run(const QStringList &mustExist, const QString &mustBeFree)
    {
        readPartsList();
        readTree();
        // m_treeLines stays empty when the tree has no child line under the assembly, so a tree
        // node without children counts as no assembly here.
        if (m_partsListPath.isEmpty() && m_treeLines.isEmpty())
            throw RenumberRefused(
                QStringLiteral("Нет сборки \"%1\": ни файла SP, ни узла в \"Tree.dat\".")
                    .arg(m_stem));
        for (const QString &position : mustExist) {
            if (!m_positions.contains(position))
                throw RenumberRefused(
                    QStringLiteral("В сборке \"%1\" нет позиции \"%2\".").arg(m_stem, position));
        }
        // A null mustBeFree skips this check; swapPositions passes one because both of its
        // positions must already exist.
        if (!mustBeFree.isNull() && m_positions.contains(mustBeFree))
            throw RenumberRefused(QStringLiteral("Позиция \"%1\" уже есть в сборке \"%2\": %3")
                                      .arg(mustBeFree, m_stem, m_positions.value(mustBeFree)));
        QList<PlannedFile> planned;
        if (!m_partsListPath.isEmpty())
            planLines(planned, m_partsListPath, readTextLines(m_partsListPath), m_partsListRows,
                      false);
        if (!m_treeRows.isEmpty())
            planLines(planned, m_files.treePath(), m_treeLines, m_treeRows, true);
        planAnnotations(planned);

        QList<FileReplacement> replacements;
        QList<RenumberedFile> changed;
        for (PlannedFile &file : planned) {
            if (file.changes == 0)
                continue;
            // Every file is encoded before replaceFiles is called, so a line cp1251 cannot hold
            // stops the whole renumbering before anything is replaced.
            file.replacement.newBytes = encodeLines(file.lines, file.replacement.path);
            replacements.append(file.replacement);
            changed.append(RenumberedFile{file.replacement.path, file.changes});
        }
        replaceFiles(replacements);
        return changed;
    }

private:
    void readPartsList()
    {
        const QString name = m_files.partsListOf(m_stem);
        if (name.isEmpty())
            return;
        // The pictures are found under the stem as the parts list spells it,
        // as the browser finds them, whatever letter case was asked for.
        m_stem = browserStem(name);
        m_partsListPath = m_files.spDir() + name;
        const QStringList lines = readTextLines(m_partsListPath);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString position = positionOf(lines[i]);
            // Every row is listed, so planLines examines the whole parts list. Only the first row
            // of a repeated position is recorded for messages, but every row holding it is
            // renumbered.
            m_partsListRows.append(i);
            if (!position.isEmpty() && !m_positions.contains(position))
                m_positions.insert(position, QStringLiteral("строка %1 файла \"%2\": %3")
                                                 .arg(QString::number(i + 1), name, lines[i]));
        }
    }

    // The children of every node of the tree whose designation gives the stem;
    // lines are kept whole, indentation included, and only those children change.
    void readTree()
    {
        if (!QFileInfo(m_files.treePath()).isFile())
            return;
        const QStringList lines = decodeLines(readFileBytes(m_files.treePath()));
        const QString key = m_stem.toCaseFolded();
        qsizetype assemblyLevel = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString &line = lines[i];
            qsizetype level = 0;
            // Each leading TAB or space counts as one level, in any mix.
            while (level < line.size() && (line[level] == u'\t' || line[level] == u' '))
                ++level;
            const QString text = line.mid(level);
            // A line at or above the assembly's level ends its subtree. This test comes before the
            // designation test, so a later sibling with the same designation can start a new
            // subtree.
            if (assemblyLevel >= 0 && level <= assemblyLevel)
                assemblyLevel = -1;
            // Only direct children are collected. With the assembly at level 0, "\tB|..." is a
            // child and "\t\tC|..." is not.
            if (assemblyLevel >= 0 && level == assemblyLevel + 1) {
                m_treeRows.append(i);
                const QString position = positionOf(text);
                if (!position.isEmpty() && !m_positions.contains(position))
                    m_positions.insert(position, QStringLiteral("строка %1 файла \"Tree.dat\": %2")
                                                     .arg(QString::number(i + 1), text));
            }
            const QString designation = NodeField(text, 2);
            // Matching happens only outside an assembly, on the designation's file-name stem
            // compared case-insensitively, so the same designation nested inside the subtree does
            // not restart it.
            if (assemblyLevel < 0 && !designation.isEmpty() &&
                Renfile(designation).toCaseFolded() == key)
                assemblyLevel = level;
        }
        if (!m_treeRows.isEmpty())
            m_treeLines = lines;
    }

    void planLines(QList<PlannedFile> &planned, const QString &path, const QStringList &lines,
                   const QList<qsizetype> &rows, bool indented)
    {
        PlannedFile file;
        file.replacement.path = path;
        file.replacement.oldBytes = readFileBytes(path);
        file.lines = lines;
        // Each row is mapped once from its original position, so a swap {a→b, b→a} turns a into b
        // and b into a without the second rule undoing the first.
        for (const qsizetype row : rows) {
            QString &line = file.lines[row];
            qsizetype indent = 0;
            while (indented && indent < line.size() &&
                   (line[indent] == u'\t' || line[indent] == u' '))
                ++indent;
            const QString text = line.mid(indent);
            const QString position = positionOf(text);
            const auto to = m_mapping.constFind(position);
            if (position.isEmpty() || to == m_mapping.cend())
                continue;
            const QString renumbered = withPosition(text, *to);
            // The tree rule also refuses a leading space, which the tree would read back as
            // indentation. The whole renumbered text is checked, not only the new position.
            const QString problem =
                indented ? nodeTextProblem(renumbered) : lineTextProblem(renumbered);
            if (!problem.isEmpty())
                throw RenumberRefused(QStringLiteral("Позиция \"%1\" не может стоять в строке: %2.")
                                          .arg(*to, problem));
            // The original indentation is put back, so the node keeps its level.
            line = line.left(indent) + renumbered;
            ++file.changes;
        }
        // Appended even when unchanged; run drops files with no changes.
        planned.append(file);
    }

    void planAnnotations(QList<PlannedFile> &planned)
    {
        // Pictures are looked up under m_stem, which readPartsList may have replaced with the
        // parts list's own spelling.
        for (const QString &picture : m_files.pictures(m_stem)) {
            const QString name = m_files.annotationOf(picture);
            if (name.isEmpty())
                continue;
            PlannedFile file;
            file.replacement.path = m_files.dataDir() + name;
            file.replacement.oldBytes = readFileBytes(file.replacement.path);
            file.lines = readTextLines(file.replacement.path);
            for (qsizetype row = 0; row < file.lines.size(); ++row) {
                QString &line = file.lines[row];
                std::optional<Annotation> mark;
                try {
                    mark = readAnnotationLine(line);
                } catch (const IpcatError &error) {
                    // Rethrown with the annotation file and its 1-based line number, so the
                    // message points to the broken mark.
                    throw IpcatError(
                        QStringLiteral("%1\nФайл: %2, строка %3")
                            .arg(error.message(), file.replacement.path, QString::number(row + 1)));
                }
                // Only call-outs carry positions; other marks, and lines read as no mark, pass
                // through unchanged.
                if (!mark || mark->kind != MarkKind::Callout)
                    continue;
                const auto to = m_mapping.constFind(mark->label);
                if (to == m_mapping.cend())
                    continue;
                // The label follows the fourth "*"; the numbers before it
                // stay as they were written.
                qsizetype star = -1;
                // After n searches, star is the index of the n-th "*", where n is the field count
                // of a call-out; everything after it is replaced by the new label.
                for (int i = 0; i < fieldCount(MarkKind::Callout); ++i)
                    star = line.indexOf(u'*', star + 1);
                line = line.left(star + 1) + *to;
                ++file.changes;
            }
            planned.append(file);
        }
    }

    WorkspaceFiles m_files;
    QString m_stem;
    Mapping m_mapping;
    QString m_partsListPath;
    // Indices of every parts-list line.
    QList<qsizetype> m_partsListRows;
    // The whole tree file, kept only when the assembly has at least one child line.
    QStringList m_treeLines;
    // Indices into m_treeLines of the assembly's direct children.
    QList<qsizetype> m_treeRows;
    // Each position of the assembly -> where it stands first, for messages.
    QHash<QString, QString> m_positions;
};

// Checked by the node-text rule, so a position starting with a space is refused even though the
// parts-list rule alone would take it.
void checkNewPosition(const QString &position)
{
    if (position.isEmpty())
        throw RenumberRefused(QStringLiteral("Новая позиция не задана."));
    // A "|" would split the position into two fields and shift every later field of the line.
    if (position.contains(u'|'))
        throw RenumberRefused(
            QStringLiteral(
                "Позиция \"%1\" не может содержать знак \"|\": он разделяет поля строки.")
                .arg(position));
    const QString problem = nodeTextProblem(position);
    if (!problem.isEmpty())
        throw RenumberRefused(QStringLiteral("Позиция \"%1\" не может стоять в строке: %2.")
                                  .arg(visibleText(position), problem));
}

} // namespace

QList<RenumberedFile> renumberPosition(const QString &workspace, const QString &stem,
                                       const QString &from, const QString &to)
{
    // from is not checked for "|": a position is the text before the first "|", so such a from is
    // never found and run refuses it.
    checkNewPosition(to);
    if (from.isEmpty())
        throw RenumberRefused(QStringLiteral("Прежняя позиция не задана."));
    if (from == to)
        throw RenumberRefused(
            QStringLiteral("Позиция \"%1\" уже есть в сборке \"%2\".").arg(to, stem));
    // to must not already be a position, so the mapping cannot give two lines the same number.
    return Renumbering(workspace, stem, {{from, to}}).run({from}, to);
}

QList<RenumberedFile> swapPositions(const QString &workspace, const QString &stem, const QString &a,
                                    const QString &b)
{
    // Each of a and b becomes the other's new position, so both must pass the new-position checks.
    checkNewPosition(a);
    checkNewPosition(b);
    if (a == b)
        throw RenumberRefused(QStringLiteral("Позиции для обмена совпадают: \"%1\".").arg(a));
    return Renumbering(workspace, stem, {{a, b}, {b, a}}).run({a, b}, QString());
}

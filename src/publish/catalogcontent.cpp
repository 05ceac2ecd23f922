/*
 * Reads a workspace's Tree.dat and walks it in pre-order, turning nodes with children into
 * catalogue entries. Plain-text nodes become sections; fielded nodes become assemblies with their
 * parts list, pictures and notes of what is missing. Quantities are multiplied down the tree, so
 * each entry knows how many of it one product holds. designationIndex then sums parts-list
 * quantities by those multipliers into an index sorted by naturalLess. Figure numbers run through
 * the whole catalogue in visiting order.
 */
#include "catalogcontent.h"

#include "catalog/error.h"
#include "catalog/filenames.h"
#include "catalog/nodetext.h"
#include "catalog/specfile.h"
#include "catalog/textfile.h"
#include "catalog/treefile.h"
#include "catalog/workspacefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <map>

std::optional<double> quantityValue(const QString &text)
{
    bool ok = false;
    const double value = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString formatQuantity(double value)
{
    // Twelve significant digits in 'g' form drop trailing zeros, so 2.50 prints "2,5" and 3.0
    // prints "3"; then the dot becomes a comma.
    return QString::number(value, 'g', 12).replace(u'.', u',');
}

namespace {

// The assembly's pictures, the general view first, and what is missing about
// them. An annotation file of the stem's that no picture anywhere claims is
// one whose picture is gone.
void collectFigures(CatalogEntry &entry, const QString &stem, WorkspaceFiles &files,
                    const QSet<QString> &claimed, int &nextFigure)
{
    QStringList pictures = files.pictures(stem);
    const QString general = pictureName(stem, QStringLiteral("Общий вид"));
    // The general view is found ignoring case, and rotate moves only that one name to the front,
    // keeping the others' order.
    const auto it = std::find_if(pictures.begin(), pictures.end(), [&](const QString &name) {
        return name.compare(general, Qt::CaseInsensitive) == 0;
    });
    if (it != pictures.end())
        std::rotate(pictures.begin(), it, it + 1);
    for (const QString &name : pictures) {
        const QString annotation = files.annotationOf(name);
        // Each picture takes the next catalogue-wide figure number. Its annotation path is set
        // only when an annotation file exists.
        entry.figures.append(CatalogFigure{
            nextFigure++, pictureFolder(files.picDir(), stem) + name, pictureTitle(name),
            annotation.isEmpty() ? QString() : files.dataDir() + annotation});
    }
    if (pictures.isEmpty())
        entry.notes.append(QStringLiteral("Нет изображений сборки."));
    // A file whose name starts with the stem and '_' is an orphan when no picture claims it.
    // chopped(4) drops its last four characters before the case-folded lookup.
    for (const QString &name : files.annotationFiles()) {
        if (name.startsWith(stem + u'_', Qt::CaseInsensitive) &&
            !claimed.contains(name.chopped(4).toCaseFolded()))
            entry.notes.append(
                QStringLiteral("Файл позиций \"%1\" есть, а его изображения нет.").arg(name));
    }
}

QList<CatalogEntry> collectEntries(const CatalogTree &tree, const QString &workspace,
                                   QString &title)
{
    WorkspaceFiles files(workspace);
    const QSet<QString> claimed = files.claimedAnnotationStems();
    QList<CatalogEntry> entries;
    // multipliers[d] holds the multiplier of the node last visited at depth d. In pre-order, the
    // slot at depth-1 is always the current node's parent.
    std::vector<std::optional<double>> multipliers; // by depth
    int nextFigure = 1;
    forEachPreOrder(tree, [&](const TreeNode &node, int depth) {
        // Resizing to depth+1 drops slots left behind by deeper branches, while the parent's slot
        // is kept.
        multipliers.resize(size_t(depth) + 1);
        const std::optional<double> above =
            depth == 0 ? std::optional<double>(1) : multipliers[size_t(depth) - 1];
        const bool fielded = node.text.contains(u'|');
        std::optional<double> own = above;
        // Only fielded nodes change the multiplier, by field 4: a parent's 2 and a quantity of "3"
        // give 6. A non-numeric quantity empties it for the whole subtree, and plain-text nodes
        // pass the parent's value through.
        if (fielded && above) {
            const std::optional<double> quantity = quantityValue(NodeField(node.text, 4));
            own = quantity ? std::optional<double>(*above * *quantity) : std::nullopt;
        }
        multipliers[size_t(depth)] = own;
        // Only the first depth-0 node sets the title; a null title means none has been set yet.
        if (depth == 0 && title.isNull())
            title = fielded ? NodeField(node.text, 2) + u' ' + NodeField(node.text, 3) : node.text;
        // Leaves produce no entry; they are only rows of their assembly's parts list.
        if (node.children.empty())
            return;
        CatalogEntry entry;
        entry.depth = depth;
        entry.multiplier = own;
        if (!fielded) {
            // A plain-text root is neither section nor assembly and yields no entry.
            if (depth == 0)
                return;
            entry.section = true;
            entry.title = node.text;
            entries.append(entry);
            return;
        }
        entry.designation = NodeField(node.text, 2);
        entry.title = entry.designation + u' ' + NodeField(node.text, 3);
        // A fielded node with an empty designation is dropped, with no note.
        if (entry.designation.isEmpty())
            return;
        // The designation maps to a spec file name. The stem of that name is then looked up among
        // the stored parts lists, so the path comes from what is on disk.
        const QString specName =
            QFileInfo(specFilePath(files.spDir(), entry.designation)).fileName();
        const QString stem = browserStem(specName);
        const QString stored = files.partsListOf(stem);
        if (!stored.isEmpty())
            entry.specPath = files.spDir() + stored;
        if (entry.specPath.isEmpty()) {
            entry.notes.append(QStringLiteral("Нет файла спецификации \"%1\".").arg(specName));
        } else {
            // A damaged file costs its own parts list, not the whole catalogue.
            try {
                for (const QString &line : readTextLines(entry.specPath))
                    entry.rows.append(CatalogRow{NodeField(line, 1), NodeField(line, 2),
                                                 NodeField(line, 3), NodeField(line, 4),
                                                 NodeField(line, 5)});
            } catch (const IpcatError &error) {
                entry.notes.append(error.message());
            }
            // Pictures are collected even when the parts list failed to read, but not when its
            // file is absent.
            collectFigures(entry, stem, files, claimed, nextFigure);
        }
        entries.append(entry);
    });
    return entries;
}

} // namespace

CatalogContent collectCatalog(const QString &workspace)
{
    // Separators become '/' and one trailing '/' is ensured, so the file paths below are built by
    // appending.
    QString root = QDir::fromNativeSeparators(workspace);
    if (!root.endsWith(u'/'))
        root += u'/';
    const QString treePath = root + QStringLiteral("Tree.dat");
    if (!QFileInfo(treePath).isFile())
        throw IpcatError(QStringLiteral("В папке \"%1\" нет файла \"Tree.dat\".").arg(workspace));
    CatalogContent content;
    content.entries = collectEntries(LoadTreeFile(treePath), root, content.title);
    return content;
}

QList<DesignationItem> designationIndex(const QList<CatalogEntry> &entries)
{
    // A map ordered by naturalLess keeps designations in natural order and gathers the rows of one
    // designation from every entry.
    std::map<QString, DesignationItem, bool (*)(const QString &, const QString &)> items(
        naturalLess);
    for (int i = 0; i < entries.size(); ++i) {
        const CatalogEntry &e = entries[i];
        // Each place points to the assembly's first figure, not to the figure that shows the
        // position.
        const int figure = e.figures.isEmpty() ? 0 : e.figures.first().number;
        for (const CatalogRow &r : e.rows) {
            if (r.designation.isEmpty())
                continue;
            // The item is created the first time its designation is seen. Designations that
            // naturalLess holds equal, such as "А.07" and "А.7", share one item, which keeps the
            // last spelling seen.
            DesignationItem &item = items[r.designation];
            item.designation = r.designation;
            item.places.append({i, figure, r.position, r.quantity});
            const std::optional<double> q = quantityValue(r.quantity);
            // A row counts only when both its quantity and the entry's multiplier are numbers. Two
            // rows of "4" at multiplier 3 plus one "1" at multiplier 2 give a total of 26. Any
            // other row adds its raw text to uncounted.
            if (q && e.multiplier)
                item.total = item.total.value_or(0) + *q * *e.multiplier;
            else
                item.uncounted.append(r.quantity);
        }
    }
    QList<DesignationItem> list;
    list.reserve(qsizetype(items.size()));
    // Items are moved out, since the map is discarded afterwards.
    for (auto &[designation, item] : items)
        list.append(std::move(item));
    return list;
}

bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Two digit runs compare as numbers. Leading zeros are stripped down to a single digit,
        // and a shorter run is smaller; runs of equal length compare digit by digit. So "10"
        // follows "9", and "007" equals "7".
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            const QString na = a.mid(i, ei - i), nb = b.mid(j, ej - j);
            QStringView va(na), vb(nb);
            while (va.size() > 1 && va.front() == u'0')
                va = va.mid(1);
            while (vb.size() > 1 && vb.front() == u'0')
                vb = vb.mid(1);
            if (va.size() != vb.size())
                return va.size() < vb.size();
            if (const int c = va.compare(vb); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        // Any other characters compare by UTF-16 code unit, case-sensitively.
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one string runs out, the one with less left over is smaller, so "А.2" comes before
    // "А.2а". Equal strings give false.
    return a.size() - i < b.size() - j;
}

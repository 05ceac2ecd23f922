#include "pdfcatalog.h"

#include "catalog/error.h"
#include "catalog/filenames.h"
#include "catalog/nodetext.h"
#include "catalog/specfile.h"
#include "catalog/textfile.h"
#include "catalog/treefile.h"
#include "platform/drawingsurface.h"
#include "platform/files.h"
#include "platform/marks.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextOption>
#include <algorithm>
#include <map>
#include <optional>

namespace {

// Page geometry in points (the writer runs at 72 dots per inch): A4 with a
// binding margin on the left and a frame like a drawing sheet's.
constexpr int Dpi = 72;
const QRectF Frame(57, 14, 524, 800);
const QRectF Body = Frame.adjusted(14, 14, -14, -30);

struct Figure {
    int number = 0;
    QString path;
    QString caption;
    QString annotationPath;
};

struct Row {
    QString position, designation, name, quantity, unit;
};

struct Entry {
    int depth = 0;
    bool section = false;
    QString title;
    QString designation;
    QString specPath;
    QList<Figure> figures;
    QList<Row> rows;
    // What the page notes say is missing.
    QStringList notes;
    // Product of the quantities above it; empty when one of them is not a number.
    std::optional<double> multiplier;
};

std::optional<double> quantityValue(const QString &text)
{
    bool ok = false;
    const double value = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString formatQuantity(double value)
{
    return QString::number(value, 'g', 12);
}

// The file of `folder` named `name` without regard to letter case, as a
// path; empty when there is none.
QString existingFile(const QString &folder, const QString &name)
{
    const QString found = findFileNoCase(folder, name);
    return found.isEmpty() || !QFileInfo(folder + found).isFile() ? QString() : folder + found;
}

// The assembly's pictures, the general view first, and what is missing about them.
void collectFigures(Entry &entry, const QString &stem, const QString &picDir,
                    const QString &dataDir, int &nextFigure)
{
    QStringList pictures;
    if (isFolderStem(stem)) {
        const QString folder = pictureFolder(picDir, stem);
        pictures = filesWithPrefix(folder, stem + u'_', QStringLiteral(".Jpg"));
        const QString general = pictureName(stem, QStringLiteral("Общий вид"));
        const auto it = std::find_if(pictures.begin(), pictures.end(), [&](const QString &name) {
            return name.compare(general, Qt::CaseInsensitive) == 0;
        });
        if (it != pictures.end())
            std::rotate(pictures.begin(), it, it + 1);
        for (QString &name : pictures)
            name = folder + name;
    }
    QStringList annotations = filesWithPrefix(dataDir, stem + u'_', QStringLiteral(".Dat"));
    for (const QString &path : pictures) {
        const QString name = QFileInfo(path).fileName();
        const QString annotation = annotationStem(name) + QStringLiteral(".Dat");
        annotations.removeIf(
            [&](const QString &a) { return a.compare(annotation, Qt::CaseInsensitive) == 0; });
        entry.figures.append(
            Figure{nextFigure++, path, pictureTitle(name), existingFile(dataDir, annotation)});
    }
    if (pictures.isEmpty())
        entry.notes.append(QStringLiteral("Нет изображений сборки."));
    for (const QString &orphan : annotations)
        entry.notes.append(
            QStringLiteral("Файл позиций \"%1\" есть, а его изображения нет.").arg(orphan));
}

QList<Entry> collectEntries(const CatalogTree &tree, const QString &workspace, QString &title)
{
    const QString spDir = workspace + QStringLiteral("SP/");
    const QString picDir = workspace + QStringLiteral("Pic/");
    const QString dataDir = workspace + QStringLiteral("DATA/");
    QList<Entry> entries;
    std::vector<std::optional<double>> multipliers; // by depth
    int nextFigure = 1;
    forEachPreOrder(tree, [&](const TreeNode &node, int depth) {
        multipliers.resize(size_t(depth) + 1);
        const std::optional<double> above =
            depth == 0 ? std::optional<double>(1) : multipliers[size_t(depth) - 1];
        const bool fielded = node.text.contains(u'|');
        std::optional<double> own = above;
        if (fielded && above) {
            const std::optional<double> quantity = quantityValue(NodeField(node.text, 4));
            own = quantity ? std::optional<double>(*above * *quantity) : std::nullopt;
        }
        multipliers[size_t(depth)] = own;
        if (depth == 0 && title.isNull())
            title = fielded ? NodeField(node.text, 2) + u' ' + NodeField(node.text, 3) : node.text;
        if (node.children.empty())
            return;
        Entry entry;
        entry.depth = depth;
        entry.multiplier = own;
        if (!fielded) {
            if (depth == 0)
                return;
            entry.section = true;
            entry.title = node.text;
            entries.append(entry);
            return;
        }
        entry.designation = NodeField(node.text, 2);
        entry.title = entry.designation + u' ' + NodeField(node.text, 3);
        if (entry.designation.isEmpty())
            return;
        const QString specName = QFileInfo(specFilePath(spDir, entry.designation)).fileName();
        entry.specPath = existingFile(spDir, specName);
        if (entry.specPath.isEmpty()) {
            entry.notes.append(QStringLiteral("Нет файла спецификации \"%1\".").arg(specName));
        } else {
            // A damaged file costs its own parts list, not the whole catalogue.
            try {
                for (const QString &line : readTextLines(entry.specPath))
                    entry.rows.append(Row{NodeField(line, 1), NodeField(line, 2),
                                          NodeField(line, 3), NodeField(line, 4),
                                          NodeField(line, 5)});
            } catch (const IpcatError &error) {
                entry.notes.append(error.message());
            }
            collectFigures(entry, browserStem(specName), picDir, dataDir, nextFigure);
        }
        entries.append(entry);
    });
    return entries;
}

struct IndexPlace {
    QString reference;
    QString quantity;
};

struct IndexEntry {
    QList<IndexPlace> places;
    double total = 0;
    bool incomplete = false;
    bool counted = false;
};

class Renderer
{
public:
    Renderer(QPdfWriter &writer, const QMap<int, int> &entryPages, int contentsPages)
        : m_writer(writer), m_entryPages(entryPages), m_contentsPages(contentsPages)
    {
    }

    QMap<int, int> pages; // entry index -> page where it starts
    QStringList problems;

    bool run(const QString &title, const QList<Entry> &entries, const PdfCatalogProgress &progress,
             int done, int total)
    {
        if (!m_painter.begin(&m_writer))
            throw IpcatError(QStringLiteral("Не удалось начать запись PDF."));
        titlePage(title);
        contents(entries);
        for (int i = 0; i < entries.size(); ++i) {
            if (progress && !progress(done + i, total)) {
                m_painter.end();
                return false;
            }
            pages[i] = m_page + 1;
            entry(entries[i]);
        }
        index(entries);
        m_painter.end();
        return true;
    }

    static int contentsPerPage() { return int(Body.height() - 40) / 16; }

private:
    QFont font(double points, bool bold = false)
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }

    void startPage()
    {
        if (m_started)
            m_writer.newPage();
        m_started = true;
        ++m_page;
        m_painter.setPen(QPen(Qt::black, 1));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(Frame);
        m_painter.setFont(font(9));
        const QRectF foot(Frame.left(), Frame.bottom() - 22, Frame.width() - 10, 18);
        m_painter.drawLine(QPointF(Frame.left(), foot.top()), QPointF(Frame.right(), foot.top()));
        m_painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("Лист %1").arg(m_page));
        m_y = Body.top();
    }

    void room(double height)
    {
        if (m_y + height > Body.bottom())
            startPage();
    }

    // Wrapped text at the cursor, across the body's width.
    void paragraph(const QString &text, const QFont &f, int flags = Qt::AlignLeft)
    {
        m_painter.setFont(f);
        const QRectF r = m_painter.boundingRect(QRectF(Body.left(), 0, Body.width(), 1e6),
                                                flags | Qt::TextWordWrap, text);
        room(r.height());
        m_painter.drawText(QRectF(Body.left(), m_y, Body.width(), r.height()),
                           flags | Qt::TextWordWrap, text);
        m_y += r.height() + 4;
    }

    void note(const QString &text)
    {
        m_painter.setPen(QColor(160, 0, 0));
        paragraph(QStringLiteral("Примечание: %1").arg(text), font(10, false));
        m_painter.setPen(Qt::black);
    }

    void titlePage(const QString &title)
    {
        startPage();
        m_y = Body.top() + 250;
        paragraph(title, font(20, true), Qt::AlignHCenter);
        m_y += 20;
        paragraph(QStringLiteral("Каталог деталей и сборочных единиц"), font(16), Qt::AlignHCenter);
        m_y = Body.bottom() - 40;
        paragraph(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), font(12),
                  Qt::AlignHCenter);
    }

    void contents(const QList<Entry> &entries)
    {
        const int pages = std::max(m_contentsPages, 1);
        const int perPage = contentsPerPage();
        for (int p = 0; p < pages; ++p) {
            startPage();
            if (p == 0)
                paragraph(QStringLiteral("Содержание"), font(14, true), Qt::AlignHCenter);
            m_painter.setFont(font(10));
            for (int i = p * perPage; i < std::min<int>(entries.size(), (p + 1) * perPage); ++i) {
                const Entry &e = entries[i];
                const double indent = 14.0 * std::max(e.depth - 1, 0);
                const QRectF line(Body.left() + indent, m_y, Body.width() - indent - 40, 16);
                m_painter.setFont(font(10, e.section));
                const QString text =
                    m_painter.fontMetrics().elidedText(e.title, Qt::ElideRight, int(line.width()));
                m_painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
                m_painter.drawText(QRectF(Body.right() - 40, m_y, 40, 16),
                                   Qt::AlignRight | Qt::AlignVCenter,
                                   QString::number(m_entryPages.value(i)));
                m_y += 16;
            }
        }
    }

    void entry(const Entry &e)
    {
        startPage();
        paragraph(e.title, font(e.section ? 16 : 14, true));
        if (e.section)
            return;
        for (const QString &text : e.notes) {
            note(text);
            problems.append(QStringLiteral("%1: %2").arg(e.title, text));
        }
        for (const Figure &f : e.figures)
            figure(f, e.title);
        if (!e.rows.isEmpty())
            table(e.rows);
    }

    void figure(const Figure &f, const QString &owner)
    {
        const QString caption =
            QStringLiteral("Рисунок %1 — %2").arg(QString::number(f.number), f.caption);
        QImageReader reader(f.path);
        QImage image = reader.read();
        const double captionHeight = 20;
        if (image.isNull()) {
            room(120 + captionHeight);
            const QRectF box(Body.left(), m_y, Body.width(), 120);
            m_painter.drawRect(box);
            m_painter.setFont(font(10));
            m_painter.drawText(box.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                               QStringLiteral("Изображение не читается:\n%1").arg(f.path));
            m_y += 124;
            problems.append(
                QStringLiteral("%1: изображение \"%2\" не читается.").arg(owner, f.path));
        } else {
            image = image.convertToFormat(QImage::Format_RGB32);
            if (!f.annotationPath.isEmpty())
                drawMarks(image, f.annotationPath, owner);
            const double maxHeight = Body.height() * 0.7;
            QSizeF size = QSizeF(image.size()).scaled(Body.width(), maxHeight, Qt::KeepAspectRatio);
            room(size.height() + captionHeight);
            m_painter.drawImage(QRectF(Body.left() + (Body.width() - size.width()) / 2, m_y,
                                       size.width(), size.height()),
                                image);
            m_y += size.height() + 4;
        }
        paragraph(caption, font(10), Qt::AlignHCenter);
        m_y += 6;
    }

    void drawMarks(QImage &image, const QString &path, const QString &owner)
    {
        QStringList lines;
        try {
            lines = readTextLines(path);
        } catch (const IpcatError &error) {
            problems.append(QStringLiteral("%1: %2").arg(owner, error.message()));
            return;
        }
        DrawingSurface surface;
        surface.setImage(&image);
        for (const QString &line : lines) {
            try {
                DrawAnnotation(line, surface);
            } catch (const IpcatError &error) {
                problems.append(QStringLiteral("%1: %2: %3").arg(owner, path, error.message()));
            }
        }
        surface.finish();
    }

    // Column edges of the parts list, in points from the body's left edge.
    static QList<double> columns()
    {
        const double w = Body.width();
        return {0, 34, 184, w - 106, w - 56, w};
    }

    void tableHead()
    {
        static const QStringList heads{QStringLiteral("Поз."), QStringLiteral("Обозначение"),
                                       QStringLiteral("Наименование"), QStringLiteral("Кол."),
                                       QStringLiteral("Ед. изм.")};
        tableRow(heads, true);
    }

    // Words wrap at their boundaries; a word wider than its column breaks
    // inside, so nothing is ever cut off.
    static QTextOption cellOption(Qt::Alignment alignment)
    {
        QTextOption option(alignment | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return option;
    }

    double rowHeight(const QStringList &cells)
    {
        const QList<double> x = columns();
        double height = 14;
        for (int c = 0; c < cells.size(); ++c) {
            const QRectF r = m_painter.boundingRect(QRectF(0, 0, x[c + 1] - x[c] - 6, 1e6),
                                                    cells[c], cellOption(Qt::AlignLeft));
            height = std::max(height, r.height() + 4);
        }
        return height;
    }

    void tableRow(const QStringList &cells, bool head)
    {
        const QList<double> x = columns();
        m_painter.setFont(font(9, head));
        const double height = rowHeight(cells);
        if (!head && m_y + height > Body.bottom()) {
            startPage();
            tableHead();
            m_painter.setFont(font(9, false));
        } else if (head) {
            room(height + 16);
        }
        for (int c = 0; c < cells.size(); ++c) {
            const QRectF cell(Body.left() + x[c], m_y, x[c + 1] - x[c], height);
            m_painter.drawRect(cell);
            m_painter.drawText(cell.adjusted(3, 2, -3, -2), cells[c],
                               cellOption(head ? Qt::AlignHCenter : Qt::AlignLeft));
        }
        m_y += height;
    }

    void table(const QList<Row> &rows)
    {
        m_y += 6;
        tableHead();
        for (const Row &r : rows)
            tableRow({r.position, r.designation, r.name, r.quantity, r.unit}, false);
        m_y += 10;
    }

    void index(const QList<Entry> &entries)
    {
        std::map<QString, IndexEntry, bool (*)(const QString &, const QString &)> items(
            naturalLess);
        for (const Entry &e : entries) {
            QString where = e.designation;
            if (!e.figures.isEmpty())
                where = QStringLiteral("Рис. %1").arg(e.figures.first().number);
            for (const Row &r : e.rows) {
                if (r.designation.isEmpty())
                    continue;
                IndexEntry &item = items[r.designation];
                item.places.append(
                    {QStringLiteral("%1, поз. %2").arg(where, r.position), r.quantity});
                const std::optional<double> q = quantityValue(r.quantity);
                if (q && e.multiplier) {
                    item.total += *q * *e.multiplier;
                    item.counted = true;
                } else
                    item.incomplete = true;
            }
        }
        startPage();
        paragraph(QStringLiteral("Указатель обозначений"), font(14, true), Qt::AlignHCenter);
        for (const auto &[designation, item] : items) {
            QStringList places;
            for (const IndexPlace &p : item.places)
                places.append(p.reference);
            QString total = item.counted
                                ? QStringLiteral("всего %1").arg(formatQuantity(item.total))
                                : QStringLiteral("всего не подсчитать");
            if (item.incomplete) {
                QStringList odd;
                for (const IndexPlace &p : item.places) {
                    if (!quantityValue(p.quantity))
                        odd.append(p.quantity);
                }
                total += QStringLiteral(" (не в счёте: %1)").arg(odd.join(QStringLiteral(", ")));
            }
            paragraph(QStringLiteral("%1 — %2; %3")
                          .arg(designation, places.join(QStringLiteral("; ")), total),
                      font(10));
        }
    }

    QPdfWriter &m_writer;
    QPainter m_painter;
    QMap<int, int> m_entryPages;
    int m_contentsPages = 1;
    bool m_started = false;
    int m_page = 0;
    double m_y = 0;
};

void setUp(QPdfWriter &writer, const QString &title)
{
    writer.setResolution(Dpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("ipcat"));
}

} // namespace

bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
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
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

PdfCatalogResult writePdfCatalog(const QString &workspace, const QString &outputPath,
                                 const PdfCatalogProgress &progress)
{
    QString root = QDir::fromNativeSeparators(workspace);
    if (!root.endsWith(u'/'))
        root += u'/';
    const QString treePath = root + QStringLiteral("Tree.dat");
    if (!QFileInfo(treePath).isFile())
        throw IpcatError(QStringLiteral("В папке \"%1\" нет файла \"Tree.dat\".").arg(workspace));
    QString title;
    const QList<Entry> entries = collectEntries(LoadTreeFile(treePath), root, title);
    const int perPage = Renderer::contentsPerPage();
    const int contentsPages = std::max<int>(1, int((entries.size() + perPage - 1) / perPage));
    const int total = int(entries.size()) * 2;

    // The first pass finds where each entry starts, for the contents.
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    QMap<int, int> pages;
    {
        QPdfWriter writer(&scratch);
        setUp(writer, title);
        Renderer layout(writer, {}, contentsPages);
        if (!layout.run(title, entries, progress, 0, total))
            return {};
        pages = layout.pages;
    }
    scratch.close();

    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly))
        throw IpcatError(QStringLiteral("Не удалось записать файл \"%1\": %2")
                             .arg(outputPath, file.errorString()));
    PdfCatalogResult result;
    {
        QPdfWriter writer(&file);
        setUp(writer, title);
        Renderer renderer(writer, pages, contentsPages);
        if (!renderer.run(title, entries, progress, int(entries.size()), total)) {
            file.cancelWriting();
            return {};
        }
        result.problems = renderer.problems;
    }
    if (!file.commit())
        throw IpcatError(QStringLiteral("Не удалось записать файл \"%1\": %2")
                             .arg(outputPath, file.errorString()));
    result.written = true;
    return result;
}

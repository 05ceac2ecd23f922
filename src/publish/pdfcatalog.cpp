/*
 * Builds the catalogue as an A4 PDF: a title page, the contents, a page run for each entry with
 * its figures and parts list, the designation index, and bookmarks. writePdfCatalog renders twice
 * with Renderer. A layout pass into a scratch file records the page on which each entry starts.
 * The real pass then draws into a draft beside the output and prints those pages in the contents.
 * Picture headers are probed once and shared by both passes through a map keyed by path, so both
 * lay out the same sizes. finishPdf turns the draft, the JPEGs to embed and the outline into the
 * output through a QSaveFile.
 */
#include "pdfcatalog.h"

#include "catalogcontent.h"

#include "jpegheader.h"
#include "pdffinish.h"

#include "catalog/error.h"
#include "catalog/textfile.h"
#include "platform/drawingsurface.h"
#include "platform/marks.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextOption>
#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

namespace {

// Page geometry in points (the writer runs at 72 dots per inch): A4 with a
// binding margin on the left and a frame like a drawing sheet's.
constexpr int Dpi = 72;
const QRectF Frame(57, 14, 524, 800);
// On a page of about 595×842 points, Frame runs from x 57 to 581 and from y 14 to 814. Body sits
// 14 inside it on three sides and 30 at the bottom for the footer: 496 wide and 756 tall, from y
// 28 to 784.
const QRectF Body = Frame.adjusted(14, 14, -14, -30);

// What a picture's header says, read once for both passes.
struct PictureProbe {
    // Invalid when the file gives no size: it cannot be shown.
    QSize size;
    // Set when the file's own bytes go into the PDF.
    std::optional<JpegHeader> asIs;
};

// Markers are read only when embedding is asked for. A JPEG that passes embedsAsIs and ends in the
// end-of-image marker keeps its own bytes. Any other file gets its size from QImageReader, which
// is invalid when the file cannot be read.
PictureProbe probePicture(const QString &path, bool embedJpegAsIs)
{
    PictureProbe probe;
    if (embedJpegAsIs) {
        QFile file(path);
        // The frame follows the metadata, which rarely passes 64 KB.
        if (file.open(QIODevice::ReadOnly)) {
            // If the frame header lies beyond these 256 KB, readJpegHeader returns nothing and the
            // picture falls back to being decoded.
            const std::optional<JpegHeader> header = readJpegHeader(file.read(256 * 1024));
            // A file cut short would show a reader a broken picture; decoded,
            // it shows what the editor shows.
            const bool whole = file.seek(file.size() - 2) && file.read(2) == "\xff\xd9";
            if (header && embedsAsIs(*header) && whole) {
                probe.size = QSize(header->width, header->height);
                probe.asIs = header;
                return probe;
            }
        }
    }
    probe.size = QImageReader(path).size();
    return probe;
}

// Draws the whole document with one QPainter, keeping a cursor m_y and a page count. Every
// vertical step goes through room or startPage, so pages break at the same places in the layout
// and drawing passes as long as both get the same contentsPages and probes.
class Renderer
{
public:
    // A renderer without `entryPages` only lays out: it finds where each
    // entry starts and draws no picture.
    Renderer(QPdfWriter &writer, std::map<QString, PictureProbe> &probes, bool embedJpegAsIs,
             const QMap<int, int> *entryPages, int contentsPages)
        : m_writer(writer), m_probes(probes), m_embedJpegAsIs(embedJpegAsIs),
          m_entryPages(entryPages), m_contentsPages(contentsPages)
    {
    }

    QMap<int, int> pages; // entry index -> page where it starts, from 1
    int indexPage = 0;
    QStringList problems;
    QList<PdfEmbeddedJpeg> embedded;

    bool run(const QString &title, const QList<CatalogEntry> &entries,
             const std::function<bool(int)> &progress)
    {
        if (!m_painter.begin(&m_writer))
            throw IpcatError(QStringLiteral("Не удалось начать запись PDF."));
        titlePage(title);
        contents(entries);
        for (int i = 0; i < entries.size(); ++i) {
            // A cancel still ends the painter before run returns false, and the caller then drops
            // the file.
            if (progress && !progress(i)) {
                m_painter.end();
                return false;
            }
            // entry() always opens a fresh page, so the entry lands on the page after the current
            // one.
            pages[i] = m_page + 1;
            entry(entries[i]);
        }
        indexPage = m_page + 1;
        index(entries);
        m_painter.end();
        return true;
    }

    // Each contents line is 16 points tall, with 40 points kept for the heading: (756−40)/16 gives
    // 44 entries a page.
    static int contentsPerPage() { return int(Body.height() - 40) / 16; }

private:
    QFont font(double points, bool bold = false)
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }

    // Each page after the first needs newPage, since the painter begins on the writer's first
    // page. Every page gets the frame, a footer with its sheet number, and the cursor put back at
    // the body's top.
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
        // Breaks the page before a block that would pass the body's bottom at 784.
        if (m_y + height > Body.bottom())
            startPage();
    }

    // Wrapped text at the cursor, across the body's width.
    void paragraph(const QString &text, const QFont &f, int flags = Qt::AlignLeft)
    {
        m_painter.setFont(f);
        // The text is measured at a practically unlimited height first, so its wrapped height is
        // known before choosing whether to break the page.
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
        // The title sits 250 points down. The date is fixed 40 points above the body's bottom
        // whatever the title's height.
        m_y = Body.top() + 250;
        paragraph(title, font(20, true), Qt::AlignHCenter);
        m_y += 20;
        paragraph(QStringLiteral("Каталог деталей и сборочных единиц"), font(16), Qt::AlignHCenter);
        m_y = Body.bottom() - 40;
        paragraph(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), font(12),
                  Qt::AlignHCenter);
    }

    void contents(const QList<CatalogEntry> &entries)
    {
        // The page count comes from the caller, so both passes give the contents the same pages.
        // Page numbers print as 0 in the layout pass, where m_entryPages is null. Page p holds
        // entries p*44 up to (p+1)*44.
        const int pages = std::max(m_contentsPages, 1);
        const int perPage = contentsPerPage();
        for (int p = 0; p < pages; ++p) {
            startPage();
            if (p == 0)
                paragraph(QStringLiteral("Содержание"), font(14, true), Qt::AlignHCenter);
            m_painter.setFont(font(10));
            for (int i = p * perPage; i < std::min<int>(entries.size(), (p + 1) * perPage); ++i) {
                const CatalogEntry &e = entries[i];
                // Indent is 14 points for each level below depth 1; a depth-3 entry is indented
                // 28. 40 points on the right are kept for the page number.
                const double indent = 14.0 * std::max(e.depth - 1, 0);
                const QRectF line(Body.left() + indent, m_y, Body.width() - indent - 40, 16);
                m_painter.setFont(font(10, e.section));
                const QString text =
                    m_painter.fontMetrics().elidedText(e.title, Qt::ElideRight, int(line.width()));
                m_painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
                m_painter.drawText(QRectF(Body.right() - 40, m_y, 40, 16),
                                   Qt::AlignRight | Qt::AlignVCenter,
                                   QString::number(m_entryPages ? m_entryPages->value(i) : 0));
                m_y += 16;
            }
        }
    }

    // Sections get only a title. An assembly's notes are both printed and collected in problems
    // under its title.
    void entry(const CatalogEntry &e)
    {
        startPage();
        paragraph(e.title, font(e.section ? 16 : 14, true));
        if (e.section)
            return;
        for (const QString &text : e.notes) {
            note(text);
            problems.append(QStringLiteral("%1: %2").arg(e.title, text));
        }
        for (const CatalogFigure &f : e.figures)
            figure(f, e.title);
        if (!e.rows.isEmpty())
            table(e.rows);
    }

    // Cached by path, so a picture used by several figures, or by both passes, is read once. The
    // reference stays valid because std::map does not move elements when others are inserted.
    const PictureProbe &probe(const QString &path)
    {
        auto found = m_probes.find(path);
        if (found == m_probes.end())
            found = m_probes.emplace(path, probePicture(path, m_embedJpegAsIs)).first;
        return found->second;
    }

    bool drawing() const { return m_entryPages != nullptr; }

    // The layout pass reserves exactly the space the drawing pass fills. An unreadable picture
    // takes a 120-point box plus 4. A readable one is scaled to fit the body's width and 70% of
    // its height (529.2), so 2000×1000 pixels become 496×248 points.
    void figure(const CatalogFigure &f, const QString &owner)
    {
        const QString caption =
            QStringLiteral("Рисунок %1 — %2").arg(QString::number(f.number), f.caption);
        const PictureProbe &picture = probe(f.path);
        const double captionHeight = 20;
        if (!picture.size.isValid()) {
            room(120 + captionHeight);
            unreadable(QRectF(Body.left(), m_y, Body.width(), 120), f.path, owner);
            m_y += 124;
        } else {
            const double maxHeight = Body.height() * 0.7;
            const QSizeF size =
                QSizeF(picture.size).scaled(Body.width(), maxHeight, Qt::KeepAspectRatio);
            room(size.height() + captionHeight);
            const QRectF target(Body.left() + (Body.width() - size.width()) / 2, m_y, size.width(),
                                size.height());
            // Marks are drawn only over a picture that was actually drawn and has an annotation
            // file.
            if (drawing() && drawPicture(target, f.path, picture, owner) &&
                !f.annotationPath.isEmpty())
                drawMarks(target, picture.size, f.annotationPath, owner);
            m_y += size.height() + 4;
        }
        paragraph(caption, font(10), Qt::AlignHCenter);
        m_y += 6;
    }

    void unreadable(const QRectF &box, const QString &path, const QString &owner)
    {
        // The layout pass draws nothing and records no problem here.
        if (!drawing())
            return;
        m_painter.drawRect(box);
        m_painter.setFont(font(10));
        m_painter.drawText(box.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                           QStringLiteral("Изображение не читается:\n%1").arg(path));
        problems.append(QStringLiteral("%1: изображение \"%2\" не читается.").arg(owner, path));
    }

    // A JPEG that goes in as it is gets a stand-in that the finishing step
    // replaces; anything else is decoded and drawn. False when it cannot be.
    bool drawPicture(const QRectF &target, const QString &path, const PictureProbe &picture,
                     const QString &owner)
    {
        if (picture.asIs) {
            // The key is the picture's index in `embedded`. The grey image is sized by standInSize
            // for that key and drawn scaled into target. Key, path and header go to the finishing
            // step.
            const int key = int(embedded.size());
            QImage standIn(standInSize(key), QImage::Format_Grayscale8);
            standIn.fill(200);
            m_painter.drawImage(target, standIn);
            embedded.append({key, path, *picture.asIs});
            return true;
        }
        QImageReader reader(path);
        // The same guard against an absurd header as the editor's.
        reader.setAllocationLimit(1024);
        const QImage image = reader.read();
        if (image.isNull()) {
            unreadable(target, path, owner);
            return false;
        }
        m_painter.drawImage(target, image.convertToFormat(QImage::Format_RGB32));
        return true;
    }

    // The marks as shapes and text over the picture, in its pixels, by the
    // editor's own drawing code.
    void drawMarks(const QRectF &target, const QSize &size, const QString &path,
                   const QString &owner)
    {
        // An unreadable marks file is reported and skipped. A bad line is reported and the
        // remaining lines are still drawn.
        QStringList lines;
        try {
            lines = readTextLines(path);
        } catch (const IpcatError &error) {
            problems.append(QStringLiteral("%1: %2").arg(owner, error.message()));
            return;
        }
        m_painter.save();
        // After these transforms, picture pixels map onto target: 2000 pixels drawn into 496
        // points scale by 0.248. The clip keeps marks inside the picture.
        m_painter.translate(target.topLeft());
        m_painter.scale(target.width() / size.width(), target.height() / size.height());
        m_painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(size)));
        {
            // The surface is scoped so that finish runs before the painter state is restored.
            DrawingSurface surface;
            surface.setPainter(&m_painter, size);
            for (const QString &line : lines) {
                try {
                    DrawAnnotation(line, surface);
                } catch (const IpcatError &error) {
                    problems.append(QStringLiteral("%1: %2: %3").arg(owner, path, error.message()));
                }
            }
            surface.finish();
        }
        m_painter.restore();
    }

    // Column edges of the parts list, in points from the body's left edge.
    static QList<double> columns()
    {
        // For a width of 496 the edges are 0, 34, 184, 390, 440 and 496. That gives position 34,
        // designation 150, name 206, quantity 50 and unit 56 points.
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

    // Uses the painter's current font, so tableRow sets the row's font first. The result is the
    // tallest wrapped cell plus 4, at least 14. Width less 6 matches the 3-point padding on each
    // side of drawn cells.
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
        // A body row that would pass the bottom starts a page that repeats the header. The regular
        // font is then restored because the header set bold.
        if (!head && m_y + height > Body.bottom()) {
            startPage();
            tableHead();
            m_painter.setFont(font(9, false));
        } else if (head) {
            // A header asks for its own height plus 16, so it is not left alone at a page's foot.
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

    void table(const QList<CatalogRow> &rows)
    {
        m_y += 6;
        tableHead();
        for (const CatalogRow &r : rows)
            tableRow({r.position, r.designation, r.name, r.quantity, r.unit}, false);
        m_y += 10;
    }

    void index(const QList<CatalogEntry> &entries)
    {
        startPage();
        paragraph(QStringLiteral("Указатель обозначений"), font(14, true), Qt::AlignHCenter);
        // Each place is its figure or the designation of the entry whose parts list holds the
        // item, with the position when there is one.
        for (const DesignationItem &item : designationIndex(entries)) {
            QStringList places;
            for (const DesignationPlace &p : item.places) {
                const QString where = p.figure ? QStringLiteral("Рис. %1").arg(p.figure)
                                               : entries[p.entry].designation;
                // Documents in a parts list have no position.
                places.append(p.position.isEmpty()
                                  ? where
                                  : QStringLiteral("%1, поз. %2").arg(where, p.position));
            }
            // An item without a total says it cannot be counted, and the places left out of the
            // count follow in parentheses.
            QString total = item.total ? QStringLiteral("всего %1").arg(formatQuantity(*item.total))
                                       : QStringLiteral("всего не подсчитать");
            if (!item.uncounted.isEmpty())
                total += QStringLiteral(" (не в счёте: %1)")
                             .arg(item.uncounted.join(QStringLiteral(", ")));
            paragraph(QStringLiteral("%1 — %2; %3")
                          .arg(item.designation, places.join(QStringLiteral("; ")), total),
                      font(10));
        }
    }

    QPdfWriter &m_writer;
    std::map<QString, PictureProbe> &m_probes;
    bool m_embedJpegAsIs = true;
    QPainter m_painter;
    const QMap<int, int> *m_entryPages = nullptr;
    int m_contentsPages = 1;
    bool m_started = false;
    int m_page = 0;
    double m_y = 0;
};

void setUp(QPdfWriter &writer, const QString &title)
{
    // At 72 dots per inch painter units are points, so Frame lands on the A4 page with no margins
    // added by the writer.
    writer.setResolution(Dpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("ipcat"));
}

} // namespace

// The bookmarks: the contents, the sections and assemblies as the tree nests
// them, and the index.
QList<PdfOutlineItem> outlineOf(const QList<CatalogEntry> &entries, const QMap<int, int> &pages,
                                int indexPage)
{
    // Outline pages are 0-based while `pages` counts from 1, hence the −1 below. The contents is
    // index 1, the page after the title.
    QList<PdfOutlineItem> top{{QStringLiteral("Содержание"), 1, {}}};
    // The chain of open items, each with its depth.
    std::vector<std::pair<int, QList<PdfOutlineItem> *>> open{{-1, &top}};
    for (int i = 0; i < entries.size(); ++i) {
        // For depths 1, 2, 2, 1 the stack pops nothing, then nothing, then one, then two levels.
        // The first three entries nest as one item with two children, and the fourth sits beside
        // it. Pops clear every pointer into `siblings`' own elements before it grows.
        while (open.size() > 1 && open.back().first >= entries[i].depth)
            open.pop_back();
        QList<PdfOutlineItem> &siblings = *open.back().second;
        siblings.append({entries[i].title, pages.value(i) - 1, {}});
        open.emplace_back(entries[i].depth, &siblings.back().children);
    }
    top.append({QStringLiteral("Указатель обозначений"), indexPage - 1, {}});
    return top;
}

PdfCatalogResult writePdfCatalog(const QString &workspace, const QString &outputPath,
                                 const PdfCatalogProgress &progress,
                                 const PdfCatalogOptions &options)
{
    const CatalogContent content = collectCatalog(workspace);
    const QString &title = content.title;
    const QList<CatalogEntry> &entries = content.entries;
    const int perPage = Renderer::contentsPerPage();
    // 100 entries give (100+43)/44 = 3 contents pages; no entries still give 1.
    const int contentsPages = std::max<int>(1, int((entries.size() + perPage - 1) / perPage));
    std::map<QString, PictureProbe> probes;
    // One step per entry plus one; one more for each embedded JPEG is added once they are known.
    int total = int(entries.size()) + 1;
    const auto step = [&](int done) { return !progress || progress(done, total); };

    // The first pass lays out without pictures to learn where each entry
    // starts, for the contents; its pages are thrown away.
    QMap<int, int> pages;
    {
        QTemporaryFile scratch;
        if (!scratch.open())
            throw IpcatError(
                QStringLiteral("Не удалось создать временный файл: %1").arg(scratch.errorString()));
        QPdfWriter layoutWriter(&scratch);
        setUp(layoutWriter, title);
        Renderer layout(layoutWriter, probes, options.embedJpegAsIs, nullptr, contentsPages);
        // The layout pass reports 0 done throughout but still honours a cancel, which returns a
        // result with written false.
        if (!layout.run(title, entries, [&](int) { return step(0); }))
            return {};
        pages = layout.pages;
    }

    // The draft sits beside the output: the pictures it may hold can be large
    // for a temporary folder in memory.
    const auto failed = [&](const QFileDevice &file) {
        // errno is read when the failure is built, right after the failing call.
        return IpcatError(writeFailureMessage(outputPath, file.error(), errno, file.errorString()));
    };
    const QFileInfo output(outputPath);
    QTemporaryFile draft(output.absolutePath() + QStringLiteral("/.ipcat-draft-XXXXXX.pdf"));
    if (!draft.open())
        throw failed(draft);
    PdfCatalogResult result;
    QList<PdfEmbeddedJpeg> embedded;
    int indexPage = 0;
    {
        QPdfWriter writer(&draft);
        setUp(writer, title);
        Renderer renderer(writer, probes, options.embedJpegAsIs, &pages, contentsPages);
        // Same probes and contentsPages as the layout pass, so entries fall on the pages the
        // contents prints.
        if (!renderer.run(title, entries, step))
            return {};
        result.problems = renderer.problems;
        embedded = renderer.embedded;
        indexPage = renderer.indexPage;
    }
    // Qt's writer does not report a failed write; the file does.
    if (!draft.flush() || draft.error() != QFileDevice::NoError)
        throw failed(draft);
    total += int(embedded.size());
    // Finishing steps carry the count on from the entries already reported.
    int done = int(entries.size());

    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file);
    try {
        // The callback runs once per finishing step. A cancel or an exception abandons the
        // QSaveFile, so an existing output file stays as it was.
        if (!finishPdf(draft.fileName(), embedded, outlineOf(entries, pages, indexPage), file,
                       [&] { return step(done++); })) {
            file.cancelWriting();
            return {};
        }
    } catch (const IpcatError &) {
        file.cancelWriting();
        throw;
    }
    // Only a successful commit replaces the output file.
    if (!file.commit())
        throw failed(file);
    result.written = true;
    return result;
}

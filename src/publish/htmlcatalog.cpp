/*
 * Writes the HTML catalogue: one page per assembly, an index page with the contents and the
 * designation index, and the shared stylesheet and script. Everything is built in a hidden
 * temporary folder beside the target and then swapped in. A Writer is made over the collected
 * entries. Its entry() runs for each non-section entry, then index() and assets() follow, and it
 * gathers problems for the caller. Pictures are copied into pictures/ once each, and call-out
 * marks come from each figure's annotation file.
 */
#include "htmlcatalog.h"

#include "catalogcontent.h"
#include "htmlassets.h"
#include "picturecopy.h"
#include "svgmarks.h"

#include "catalog/error.h"
#include "catalog/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUrl>

namespace {

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString pageName(int entry)
{
    // Pages are numbered by entry index from 1, so entry 0 is a1.html. Sections get no page, so
    // their numbers are skipped.
    return QStringLiteral("a%1.html").arg(entry + 1);
}

QString positionLink(int entry, const QString &position)
{
    // The position is trimmed and percent-encoded, matching the trimmed data-pos that table()
    // writes and that the script decodes.
    return pageName(entry) + QStringLiteral("#pos=") +
           QString::fromLatin1(QUrl::toPercentEncoding(position.trimmed()));
}

// The pages are output for browsers, not workspace files, so they are UTF-8
// like any web page, not Windows-1251.
QByteArray page(const QString &title, const QString &body)
{
    // Only the title is escaped here; the body goes in as given, so callers escape their own text.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>%1</title>\n<link rel=\"stylesheet\" href=\"catalog.css\">\n"
               "<script src=\"catalog.js\" defer></script>\n</head>\n<body>\n"
               "<header class=\"bar\"><a href=\"index.html\">Содержание</a>"
               "<a href=\"index.html#index\">Указатель обозначений</a>"
               "<input type=\"search\" placeholder=\"Обозначение или наименование\" "
               "aria-label=\"Поиск по обозначению или наименованию\"></header>\n"
               "<main>\n%2</main>\n</body>\n</html>\n")
        .arg(esc(title), body)
        .toUtf8();
}

// Builds the files of one catalogue into m_folder. It holds the entries by reference, so they must
// outlive it. problems collects a readable message for every note, unreadable picture and
// annotation error.
class Writer
{
public:
    // `previous` is the catalogue being replaced, whose unchanged pictures
    // are taken over.
    Writer(const QString &folder, const QString &previous, const QList<CatalogEntry> &entries)
        : m_folder(folder + u'/'), m_previous(previous + u'/'), m_entries(entries)
    {
        // View marks name a picture by its file name; the link goes to the
        // figure that shows it, wherever in the catalogue it is.
        for (int i = 0; i < entries.size(); ++i)
            for (const CatalogFigure &f : entries[i].figures)
                m_figureLinks.insert(QFileInfo(f.path).fileName().toLower(),
                                     pageName(i) + QStringLiteral("#fig-%1").arg(f.number));
    }

    // Each message starts with the owning entry's title.
    QStringList problems;

    void entry(int index)
    {
        const CatalogEntry &e = m_entries[index];
        QString body = QStringLiteral("<h1>%1</h1>\n").arg(esc(e.title));
        // Every note is both shown on the page and reported among the problems.
        for (const QString &text : e.notes) {
            body += QStringLiteral("<p class=\"note\">Примечание: %1</p>\n").arg(esc(text));
            problems.append(QStringLiteral("%1: %2").arg(e.title, text));
        }
        QString figures;
        for (const CatalogFigure &f : e.figures)
            figures += figure(f, e.title);
        // An entry with neither figures nor rows still gets a page, holding its title and notes.
        const QString rows = e.rows.isEmpty() ? QString() : table(e.rows);
        // On a wide screen the parts list stands beside the pictures, so that
        // a call-out and its row are seen together.
        if (!figures.isEmpty() && !rows.isEmpty())
            body += QStringLiteral("<div class=\"sheet\">\n<div class=\"figures\">\n%1</div>\n%2"
                                   "</div>\n")
                        .arg(figures, rows);
        else
            body += figures + rows;
        write(pageName(index), page(e.title, body));
    }

    void index(const QString &title)
    {
        QString body = QStringLiteral("<h1>%1</h1>\n<p>Каталог деталей и сборочных единиц</p>\n"
                                      "<h2>Содержание</h2>\n<ul class=\"contents\">\n")
                           .arg(esc(title));
        for (int i = 0; i < m_entries.size(); ++i) {
            const CatalogEntry &e = m_entries[i];
            // Depth is clamped to at least 1 so that the CSS indent, (depth − 1) × 1.4em, is never
            // negative. Sections are listed but not linked, since they have no page.
            const QString depth = QString::number(std::max(e.depth, 1));
            if (e.section)
                body += QStringLiteral("<li class=\"section\" style=\"--depth:%1\">%2</li>\n")
                            .arg(depth, esc(e.title));
            else
                body += QStringLiteral("<li style=\"--depth:%1\"><a href=\"%2\">%3</a></li>\n")
                            .arg(depth, pageName(i), esc(e.title));
        }
        body += QStringLiteral("</ul>\n<h2 id=\"index\">Указатель обозначений</h2>\n"
                               "<div class=\"table\"><table class=\"index\">\n<thead><tr>"
                               "<th>Обозначение</th><th>Наименование</th><th>Где</th>"
                               "<th>Всего</th></tr></thead>\n<tbody>\n");
        // The index is built from the same entries as the pages, so its page numbers and figure
        // numbers match them.
        for (const DesignationItem &item : designationIndex(m_entries))
            body += indexRow(item);
        body += QStringLiteral("</tbody>\n</table></div>\n");
        write(QStringLiteral("index.html"), page(title, body));
    }

    void assets()
    {
        write(QStringLiteral("catalog.css"), htmlCatalogStyle());
        write(QStringLiteral("catalog.js"), htmlCatalogScript());
    }

private:
    void write(const QString &name, const QByteArray &bytes)
    {
        // Every name is relative to the build folder, which ends with '/'.
        writeFileAtomically(m_folder + name, bytes);
    }

    QString figure(const CatalogFigure &f, const QString &owner)
    {
        const QString caption =
            QStringLiteral("Рисунок %1 — %2").arg(QString::number(f.number), f.caption);
        // The header gives the size; decoding 3000 × 2000 pixels only to copy
        // the file would cost most of the time the whole catalogue takes.
        const QSize size = QImageReader(f.path).size();
        QString picture;
        // A missing or unreadable picture gets a visible placeholder and a problem, instead of
        // stopping the catalogue.
        if (!size.isValid()) {
            picture = QStringLiteral("<div class=\"missing\">Изображение не читается:<br>%1</div>")
                          .arg(esc(f.path));
            problems.append(
                QStringLiteral("%1: изображение \"%2\" не читается.").arg(owner, f.path));
        } else {
            // The image and the SVG share the picture's pixel size as width, height and viewBox.
            // Marks given in the picture's pixels therefore land on it at any displayed size.
            const QString name = pictureCopy(f);
            const QString w = QString::number(size.width()), h = QString::number(size.height());
            picture = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\">"
                                     "<svg viewBox=\"0 0 %2 %3\" aria-label=\"%4\">"
                                     "%5</svg>")
                          .arg(esc(name), w, h, esc(caption), marks(f.annotationPath, owner));
        }
        return QStringLiteral("<figure id=\"fig-%1\"><div class=\"picture\">%2</div>"
                              "<figcaption>%3</figcaption></figure>\n")
            .arg(QString::number(f.number), picture, esc(caption));
    }

    // The address of the figure's picture in the folder, copied there once
    // however many figures show it. Copies keep their source's name, so that
    // the next catalogue finds the old copy of the same picture to take over.
    QString pictureCopy(const CatalogFigure &f)
    {
        QString name = QFileInfo(f.path).fileName();
        const auto address = [](const QString &copy) {
            return QStringLiteral("pictures/") + QString::fromLatin1(QUrl::toPercentEncoding(copy));
        };
        // The same lower-cased name from the same source was already copied, so that copy is
        // reused.
        if (m_copies.value(name.toLower()) == f.path)
            return address(name);
        // The same name from another source gets the figure number as a prefix: figure 7's
        // "view.png" becomes "7-view.png".
        if (m_copies.contains(name.toLower()))
            name = QStringLiteral("%1-%2").arg(QString::number(f.number), name);
        const QString relative = QStringLiteral("pictures/") + name;
        // The same relative path under m_previous is where the replaced catalogue kept its copy of
        // this picture.
        placePicture(f.path, m_folder + relative, m_previous + relative);
        m_copies.insert(name.toLower(), f.path);
        return address(name);
    }

    QString marks(const QString &path, const QString &owner)
    {
        // A figure with no annotation file gets no marks.
        if (path.isEmpty())
            return QString();
        QStringList lines;
        // An unreadable annotation file costs only its own marks, and it is reported as a problem.
        try {
            lines = readTextLines(path);
        } catch (const IpcatError &error) {
            problems.append(QStringLiteral("%1: %2").arg(owner, error.message()));
            return QString();
        }
        // Picture names in view marks resolve through m_figureLinks, ignoring case; an unknown
        // name gives an empty link.
        const SvgMarks svg = svgMarks(
            lines, [&](const QString &picture) { return m_figureLinks.value(picture.toLower()); });
        for (const QString &problem : svg.problems)
            problems.append(QStringLiteral("%1: %2: %3").arg(owner, path, problem));
        return svg.elements;
    }

    static QString table(const QList<CatalogRow> &rows)
    {
        QString out = QStringLiteral(
            "<div class=\"table\"><table class=\"parts\">\n<thead><tr><th>Поз.</th>"
            "<th>Обозначение</th><th>Наименование</th><th>Кол.</th><th>Ед. изм.</th></tr>"
            "</thead>\n<tbody>\n");
        // data-pos holds the trimmed position so that it matches links and the script, while the
        // visible cell keeps the position as written. tabindex makes each row focusable for the
        // Enter key.
        for (const CatalogRow &r : rows)
            out += QStringLiteral("<tr data-pos=\"%1\" tabindex=\"0\"><td>%2</td>"
                                  "<td class=\"d\">%3</td><td class=\"n\">%4</td><td>%5</td>"
                                  "<td>%6</td></tr>\n")
                       .arg(esc(r.position.trimmed()), esc(r.position), esc(r.designation),
                            esc(r.name), esc(r.quantity), esc(r.unit));
        return out + QStringLiteral("</tbody>\n</table></div>\n");
    }

    QString indexRow(const DesignationItem &item) const
    {
        QString name;
        QStringList places;
        // The name comes from the first place whose row matches both the designation and the
        // position; once one is found, no later place is searched.
        for (const DesignationPlace &p : item.places) {
            const CatalogEntry &e = m_entries[p.entry];
            if (name.isEmpty())
                for (const CatalogRow &r : e.rows)
                    if (r.designation == item.designation && r.position == p.position) {
                        name = r.name;
                        break;
                    }
            // The place is shown by its figure number, or by the assembly's designation when the
            // assembly has no figures.
            const QString where =
                p.figure ? QStringLiteral("Рис. %1").arg(p.figure) : e.designation;
            // Documents in a parts list have no position: the link goes to the
            // assembly's first figure.
            if (p.position.trimmed().isEmpty())
                places.append(
                    QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(pageName(p.entry) +
                                 (p.figure ? QStringLiteral("#fig-%1").arg(p.figure) : QString()),
                             esc(where)));
            else
                places.append(
                    QStringLiteral("<a href=\"%1\">%2, поз. %3</a>")
                        .arg(esc(positionLink(p.entry, p.position)), esc(where), esc(p.position)));
        }
        // With no counted quantity, the total reads "не подсчитать"; any non-numeric quantities
        // are listed after it.
        QString total = item.total ? formatQuantity(*item.total) : QStringLiteral("не подсчитать");
        if (!item.uncounted.isEmpty())
            total +=
                QStringLiteral(" (не в счёте: %1)").arg(item.uncounted.join(QStringLiteral(", ")));
        // The data-index attribute puts the row among those the search filter hides and shows.
        return QStringLiteral("<tr data-index=\"\"><td class=\"d\">%1</td><td class=\"n\">%2</td>"
                              "<td>%3</td><td>%4</td></tr>\n")
            .arg(esc(item.designation), esc(name), places.join(QStringLiteral("; ")), esc(total));
    }

    // Both folders end with '/'; m_previous is the target folder that is being replaced.
    QString m_folder;
    QString m_previous;
    // Copies in the folder by lower-case name: file systems that ignore case
    // would take two names differing in case for one file.
    QHash<QString, QString> m_copies;
    // A reference to the caller's entries, which are not copied.
    const QList<CatalogEntry> &m_entries;
    // Maps a lower-cased picture file name to the page and anchor of the last figure in entry
    // order that shows it.
    QHash<QString, QString> m_figureLinks;
};

// Replacing a folder deletes what was in it: only an empty folder or one that
// holds a catalogue of ours is replaced, never a workspace or a folder of
// documents named by mistake.
void checkReplaceable(const QString &folder)
{
    const QFileInfo info(folder);
    // A folder that does not exist yet can always be created in its place.
    if (!info.exists())
        return;
    if (!info.isDir())
        throw IpcatError(QStringLiteral("\"%1\" — не папка.").arg(folder));
    const QDir dir(folder);
    // Hidden and system entries count, so a folder holding only dot-files is not treated as empty.
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return;
    // A catalogue is recognised by index.html and catalog.js both being present.
    if (!dir.exists(QStringLiteral("index.html")) || !dir.exists(QStringLiteral("catalog.js")))
        throw IpcatError(QStringLiteral("В папке \"%1\" уже есть файлы, и это не каталог в HTML: "
                                        "она не будет заменена. Укажите пустую или новую папку.")
                             .arg(folder));
}

QString uniqueSibling(const QString &folder, const QString &suffix)
{
    // Tries folder.old, then folder.old1, folder.old2 and so on, until a name is free.
    for (int i = 0;; ++i) {
        const QString candidate = folder + suffix + (i ? QString::number(i) : QString());
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// The old folder goes aside before the new one takes its name, so that at
// every moment one whole catalogue is there or can be put back.
void replaceFolder(const QString &built, const QString &folder)
{
    const QString failed = QStringLiteral("Не удалось заменить папку \"%1\".").arg(folder);
    QDir dir;
    // With no existing folder, a single rename puts the new one in place.
    if (!QFileInfo::exists(folder)) {
        if (!dir.rename(built, folder))
            throw IpcatError(failed);
        return;
    }
    // The folder is checked again immediately before it is moved aside and deleted.
    checkReplaceable(folder);
    const QString old = uniqueSibling(folder, QStringLiteral(".old"));
    if (!dir.rename(folder, old))
        throw IpcatError(failed);
    if (!dir.rename(built, folder)) {
        // When the new folder cannot take the name, the old one is renamed back before the error
        // is thrown.
        dir.rename(old, folder);
        throw IpcatError(failed);
    }
    // The old catalogue is deleted only after both renames have succeeded.
    QDir(old).removeRecursively();
}

} // namespace

HtmlCatalogResult writeHtmlCatalog(const QString &workspace, const QString &folder,
                                   const HtmlCatalogProgress &progress)
{
    // Collecting can throw before anything has been created on disk.
    const CatalogContent content = collectCatalog(workspace);
    QString target = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    const QFileInfo info(target);
    target = info.absoluteFilePath();
    // The target is made absolute and checked before any work starts, so a folder that cannot be
    // replaced fails early.
    checkReplaceable(target);
    // Built beside the target, on the same file system, so that it can be
    // renamed into place.
    QTemporaryDir built(info.absolutePath() + u'/' + u'.' + info.fileName() +
                        QStringLiteral("-XXXXXX"));
    // The build folder's name starts with a dot and ends with a random suffix; pictures/ is made
    // at once because every copy goes into it.
    if (!built.isValid() || !QDir(built.path()).mkdir(QStringLiteral("pictures")))
        throw IpcatError(QStringLiteral("Не удалось создать папку рядом с \"%1\": %2")
                             .arg(target, built.errorString()));
    // QTemporaryDir makes the folder owner-only, so it takes its parent's permissions plus full
    // owner access before it becomes the catalogue.
    QFile::setPermissions(built.path(), QFile::permissions(info.absolutePath()) |
                                            QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);

    const QList<CatalogEntry> &entries = content.entries;
    // Progress counts one step per entry plus one for the index. With 5 entries, total is 6: the
    // loop reports 0 to 4, and the index step reports 5.
    const int total = int(entries.size()) + 1;
    Writer writer(built.path(), target, entries);
    for (int i = 0; i < entries.size(); ++i) {
        // A false from progress cancels the build. An empty result is returned, the temporary
        // folder removes itself, and the target is left untouched.
        if (progress && !progress(i, total))
            return {};
        if (!entries[i].section)
            writer.entry(i);
    }
    if (progress && !progress(total - 1, total))
        return {};
    writer.index(content.title);
    writer.assets();
    replaceFolder(built.path(), target);
    // Once renamed into place, the folder is the catalogue and must not be removed when `built` is
    // destroyed.
    built.setAutoRemove(false);
    HtmlCatalogResult result;
    result.written = true;
    result.problems = writer.problems;
    return result;
}

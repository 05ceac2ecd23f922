#include "pdffinish.h"

// The library's smart pointers are the standard ones from here on.
#define POINTERHOLDER_TRANSITION 4

#include "catalog/error.h"
#include "catalog/textfile.h"

#include <QFile>
#include <QFileDevice>
#include <QHash>
#include <QIODevice>
#include <cerrno>
#include <map>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace {

// Keys beyond one row of stand-ins go to taller ones.
constexpr int StandInRow = 2048;

// Adapts qpdf's output to a QIODevice: a short write throws IpcatError, which finishPdf passes on
// unchanged.
class DevicePipeline : public Pipeline
{
public:
    explicit DevicePipeline(QIODevice &device) : Pipeline("ipcat output", nullptr), m_device(device)
    {
    }
    void write(unsigned char const *data, size_t length) override
    {
        if (m_device.write(reinterpret_cast<const char *>(data), qint64(length)) !=
            qint64(length)) {
            // errno is taken at once, before the calls below can overwrite it.
            const int systemError = errno;
            const auto *file = qobject_cast<QFileDevice *>(&m_device);
            // A file device gets a message with its name and the system error; any other device
            // has only its own error text.
            throw IpcatError(file ? writeFailureMessage(file->fileName(), file->error(),
                                                        systemError, file->errorString())
                                  : m_device.errorString());
        }
    }
    // Nothing is flushed or closed here: the caller owns the device and its lifetime.
    void finish() override {}

private:
    QIODevice &m_device;
};

// Streams each JPEG from its file while the PDF is written, so no more than
// one buffer of picture is in memory however many there are.
class JpegFiles : public QPDFObjectHandle::StreamDataProvider
{
public:
    explicit JpegFiles(const std::function<bool()> &keepGoing) : m_keepGoing(keepGoing) {}

    // Keyed by the image stream's object id. embedJpegs fills it and also reads it to skip an
    // image already replaced, such as the same picture on a second page.
    std::map<QPDFObjGen, QString> paths;
    // The first read error. Once it is set, later pictures are not read, only finished empty, and
    // finishPdf throws it after the write.
    QString failure;
    // Set when keepGoing first returns false, and never cleared.
    bool cancelled = false;

    void provideStreamData(QPDFObjGen const &og, Pipeline *pipeline) override
    {
        // The reason is kept as well as thrown: the library may report the
        // stop in words of its own, or not at all.
        if (!cancelled && m_keepGoing && !m_keepGoing())
            cancelled = true;
        if (cancelled)
            throw std::runtime_error("cancelled");
        // An id without a path gives an empty stream.
        const auto found = paths.find(og);
        if (!cancelled && failure.isEmpty() && found != paths.end()) {
            QFile file(found->second);
            if (!file.open(QIODevice::ReadOnly)) {
                failure = QStringLiteral("Не удалось прочитать изображение \"%1\": %2")
                              .arg(found->second, file.errorString());
            } else {
                // One 64 KiB stack buffer is all of a picture held at a time.
                char buffer[1 << 16];
                qint64 got = 0;
                // read returns 0 at the end and -1 on error, which the check below separates.
                while ((got = file.read(buffer, sizeof buffer)) > 0)
                    pipeline->write(reinterpret_cast<unsigned char *>(buffer), size_t(got));
                if (got < 0)
                    failure = QStringLiteral("Не удалось прочитать изображение \"%1\": %2")
                                  .arg(found->second, file.errorString());
            }
        }
        // Finished even after a read failure, so the writer's pipeline completes and the failure
        // surfaces through the field.
        pipeline->finish();
    }

private:
    std::function<bool()> m_keepGoing;
};

// Links `items` as First/Next/Prev/Last children of `parent` and returns how many entries it
// added, nested ones included. For example, two items where the first has three children: the
// first gets /Count 3, and 5 is returned.
int addOutline(QPDF &pdf, QPDFObjectHandle parent, const QList<PdfOutlineItem> &items,
               const std::vector<QPDFPageObjectHelper> &pages)
{
    int visible = 0;
    QPDFObjectHandle previous;
    for (const PdfOutlineItem &item : items) {
        // Clamps the page into range: -2 becomes 0, and 10 with 4 pages becomes 3. pages must not
        // be empty, which finishPdf checks.
        const size_t page = std::min(size_t(std::max(item.page, 0)), pages.size() - 1);
        QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        node.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(item.title.toStdString()));
        node.replaceKey("/Parent", parent);
        // The destination [page /XYZ null null null] jumps to the page and keeps the reader's
        // position and zoom.
        QPDFObjectHandle destination = QPDFObjectHandle::newArray();
        destination.appendItem(pages[page].getObjectHandle());
        destination.appendItem(QPDFObjectHandle::newName("/XYZ"));
        for (int i = 0; i < 3; ++i)
            destination.appendItem(QPDFObjectHandle::newNull());
        node.replaceKey("/Dest", destination);
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", node);
            node.replaceKey("/Prev", previous);
        } else {
            parent.replaceKey("/First", node);
        }
        // /Last is rewritten for each item, so it ends on the final one.
        parent.replaceKey("/Last", node);
        previous = node;
        ++visible;
        if (!item.children.isEmpty()) {
            const int below = addOutline(pdf, node, item.children, pages);
            // A positive count shows the children unfolded.
            node.replaceKey("/Count", QPDFObjectHandle::newInteger(below));
            visible += below;
        }
    }
    return visible;
}

void embedJpegs(const std::vector<QPDFPageObjectHelper> &pages, const QList<PdfEmbeddedJpeg> &jpegs,
                const std::shared_ptr<JpegFiles> &provider)
{
    QHash<quint64, const PdfEmbeddedJpeg *> bySize;
    for (const PdfEmbeddedJpeg &jpeg : jpegs) {
        const QSize size = standInSize(jpeg.key);
        bySize.insert(quint64(size.width()) << 32 | quint64(size.height()), &jpeg);
    }
    for (QPDFPageObjectHelper page : pages) {
        for (auto &[name, image] : page.getImages()) {
            if (provider->paths.count(image.getObjGen()))
                continue;
            QPDFObjectHandle dictionary = image.getDict();
            QPDFObjectHandle width = dictionary.getKey("/Width");
            QPDFObjectHandle height = dictionary.getKey("/Height");
            if (!width.isInteger() || !height.isInteger())
                continue;
            // take removes the match, so each JPEG replaces one image; another image of the same
            // size stays as drawn.
            const PdfEmbeddedJpeg *jpeg =
                bySize.take(quint64(width.getIntValue()) << 32 | quint64(height.getIntValue()));
            if (!jpeg)
                continue;
            provider->paths[image.getObjGen()] = jpeg->path;
            // Every replaced stream shares the one provider; /DCTDecode makes the file's bytes the
            // stream as they are.
            image.replaceStreamData(std::shared_ptr<QPDFObjectHandle::StreamDataProvider>(provider),
                                    QPDFObjectHandle::newName("/DCTDecode"),
                                    QPDFObjectHandle::newNull());
            dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(jpeg->header.width));
            dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(jpeg->header.height));
            // One component is treated as gray, any other count as RGB.
            dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            dictionary.replaceKey("/ColorSpace",
                                  QPDFObjectHandle::newName(
                                      jpeg->header.components == 1 ? "/DeviceGray" : "/DeviceRGB"));
            for (const char *key : {"/SMask", "/Mask", "/Decode", "/Interpolate"})
                dictionary.removeKey(key);
        }
    }
    if (!bySize.isEmpty())
        throw IpcatError(QStringLiteral("Изображение \"%1\" не удалось поместить в PDF.")
                             .arg(bySize.begin().value()->path));
}

} // namespace

// Width runs from 1 to 2048 and height grows by one for each 2048 keys. Key 5000 gives 905 by 3,
// and key 0 gives 1 by 1.
QSize standInSize(int key)
{
    return QSize(1 + key % StandInRow, 1 + key / StandInRow);
}

bool finishPdf(const QString &draftPath, const QList<PdfEmbeddedJpeg> &jpegs,
               const QList<PdfOutlineItem> &outline, QIODevice &output,
               const std::function<bool()> &keepGoing)
{
    // Created outside the try so that the catch can read why it stopped.
    auto provider = std::make_shared<JpegFiles>(keepGoing);
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(draftPath).constData());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        // Also required by addOutline, which clamps pages against the last index.
        if (pages.empty())
            throw IpcatError(QStringLiteral("В черновике PDF \"%1\" нет страниц.").arg(draftPath));
        // Must come before write(): the provider is only pulled while the writer runs.
        embedJpegs(pages, jpegs, provider);
        // Without an outline the catalogue root is left as the draft had it.
        if (!outline.isEmpty()) {
            QPDFObjectHandle root = pdf.getRoot();
            QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
            outlines.replaceKey(
                "/Count", QPDFObjectHandle::newInteger(addOutline(pdf, outlines, outline, pages)));
            root.replaceKey("/Outlines", outlines);
            // Opens the outline pane when a reader opens the file.
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        }
        DevicePipeline pipeline(output);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&pipeline);
        // Packs objects into object streams, which shrinks the cross-reference data.
        writer.setObjectStreamMode(qpdf_o_generate);
        // Qt has compressed what it wrote and the pictures are JPEG: each
        // stream is copied as it is, and each picture file read once.
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.write();
    } catch (const IpcatError &) {
        throw;
    } catch (const std::exception &error) {
        // The provider's own account of why it stopped says more than the
        // library's complaint about the bytes it did not get.
        if (provider->cancelled)
            return false;
        if (!provider->failure.isEmpty())
            throw IpcatError(provider->failure);
        // With neither cause known, the library's own message is shown with the draft's path.
        throw IpcatError(QStringLiteral("Не удалось собрать PDF из черновика \"%1\": %2")
                             .arg(draftPath, QString::fromUtf8(error.what())));
    }
    // A read failure does not stop the writer, so it is reported here, after a complete but
    // empty-pictured write.
    if (!provider->failure.isEmpty())
        throw IpcatError(provider->failure);
    return !provider->cancelled;
}

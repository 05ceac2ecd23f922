#include "pictures.h"

#include "catalog/error.h"
#include "platform/files.h"
#include "platform/picturebox.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

namespace {

[[noreturn]] void targetTaken(const QString &target)
{
    throw IpcatError(QStringLiteral("Изображение не добавлено: файл \"%1\" уже существует.")
                         .arg(QDir::toNativeSeparators(target)));
}

[[noreturn]] void copyFailed(const QString &source, const QString &target, const QString &why)
{
    throw IpcatError(QStringLiteral("Не удалось скопировать файл \"%1\" в \"%2\"%3")
                         .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target),
                              why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
}

// Workspace pictures are JPEG files whatever their source: the catalogue
// writers and the archive take a ".Jpg" name at its word.
QByteArray encodeJpeg(const QString &source, const QString &target)
{
    QImage image = readPicture(source);
    if (image.hasAlphaChannel()) {
        // A JPEG has no transparency; drawings are meant to stand on white paper.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        image = std::move(flat);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    if (!writer.write(image))
        copyFailed(source, target, writer.errorString());
    return bytes;
}

// Writes a file that must not exist yet: all of it appears under its name at
// once, and a file of that name made meanwhile by anyone is never replaced.
void writeNewFile(const QString &source, const QString &target, const QByteArray &bytes)
{
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        copyFailed(source, target, file.errorString());
    // Unlike QSaveFile's commit, a rename refuses a name that is taken.
    if (!file.rename(target)) {
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            targetTaken(target);
        copyFailed(source, target, file.errorString());
    }
    // Renamed, the file is no longer a temporary one to clean up.
    file.setAutoRemove(false);
}

} // namespace

void copyPicture(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        targetTaken(target);
    // The content decides, not the name: a PNG called ".jpg" is converted,
    // a JPEG called ".png" is kept as it is.
    QImageReader probe(source);
    probe.setDecideFormatFromContent(true);
    if (probe.format() != "jpeg") {
        writeNewFile(source, target, encodeJpeg(source, target));
        return;
    }
    // A JPEG that does not decode is refused as any other unreadable file.
    readPicture(source);
    switch (copyFileNoOverwrite(source, target)) {
    case CopyResult::Copied:
        return;
    case CopyResult::TargetExists:
        targetTaken(target);
    case CopyResult::Failed:
        copyFailed(source, target, QString());
    }
}

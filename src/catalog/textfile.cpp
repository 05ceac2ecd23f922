#include "textfile.h"

#include "codec.h"
#include "error.h"
#include "linetext.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

QString readFailure(const QString &path, const QFile &file)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Не найден файл \"%1\".").arg(path);
    if (info.isDir())
        return QStringLiteral("Не удаётся открыть файл \"%1\": это папка, а не файл.").arg(path);
    return QStringLiteral("Не удаётся открыть файл \"%1\": %2").arg(path, file.errorString());
}

} // namespace

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw IpcatError(readFailure(path, file));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IpcatError(
            QStringLiteral("Ошибка чтения файла \"%1\": %2").arg(path, file.errorString()));
    return bytes;
}

QString writeFailureMessage(const QString &path, QFileDevice::FileError error, int systemError,
                            const QString &systemText)
{
    // Qt reports ENOSPC as a resource error while writing, and its text for a
    // failure seen only at close or rename is often just "Unknown error".
    if (systemError == ENOSPC || error == QFileDevice::ResourceError)
        return QStringLiteral("Недостаточно места на диске: файл \"%1\" не записан.").arg(path);
#ifdef EDQUOT
    if (systemError == EDQUOT)
        return QStringLiteral("Превышена квота диска: файл \"%1\" не записан.").arg(path);
#endif
    QString why = systemText;
    if (why.isEmpty() || why == QLatin1String("Unknown error")) {
        switch (error) {
        case QFileDevice::PermissionsError:
            why = QStringLiteral("нет прав на запись");
            break;
        case QFileDevice::RenameError:
            why = QStringLiteral("не удаётся заменить прежний файл");
            break;
        case QFileDevice::OpenError:
            why = QStringLiteral("не удаётся создать файл");
            break;
        default:
            why = QStringLiteral("ошибка записи на диск");
            break;
        }
    }
    return QStringLiteral("Не удаётся записать файл \"%1\": %2").arg(path, why);
}

struct AtomicFileWriter::Impl {
    explicit Impl(const QString &path) : file(path) {}
    ~Impl() { stopWriter(); }

    // A large file is written by a second thread while the caller fills the
    // next blocks, so that encoding and the system's copying overlap; a file
    // of one block never starts it. A few blocks may wait, so that a moment
    // in which the busy machine gives the writer no core holds nobody up.
    // False, handing nothing over, when an earlier block failed.
    bool handOver(QByteArray &buffer, qsizetype used, int &systemError);
    // Waits until every block handed over is written; false with the
    // system's error when one failed.
    bool drain(int &systemError);
    void stopWriter();
    void writeBlocks();

    static constexpr size_t MostWaiting = 8;

    QSaveFile file;
    std::thread writer;
    std::mutex mutex;
    std::condition_variable changed;
    // Blocks with the number of their bytes to write, in order.
    std::deque<std::pair<QByteArray, qsizetype>> waiting;
    std::vector<QByteArray> spare;
    bool writing = false;
    bool stopping = false;
    bool failed = false;
    int failedError = 0;
};

void AtomicFileWriter::Impl::writeBlocks()
{
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return !waiting.empty() || stopping; });
        if (waiting.empty())
            return;
        auto [block, size] = std::move(waiting.front());
        waiting.pop_front();
        writing = true;
        const bool skip = failed;
        lock.unlock();
        bool written = true;
        int error = 0;
        if (!skip) {
            errno = 0;
            written = file.write(block.constData(), size) == size;
            error = errno;
        }
        lock.lock();
        writing = false;
        if (!written && !failed) {
            failed = true;
            failedError = error;
        }
        spare.push_back(std::move(block));
        changed.notify_all();
    }
}

bool AtomicFileWriter::Impl::drain(int &systemError)
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return waiting.empty() && !writing; });
    systemError = failedError;
    return !failed;
}

bool AtomicFileWriter::Impl::handOver(QByteArray &buffer, qsizetype used, int &systemError)
{
    if (!writer.joinable())
        writer = std::thread([this] { writeBlocks(); });
    const qsizetype capacity = buffer.size();
    QByteArray next;
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting.size() < MostWaiting || failed; });
        if (failed) {
            systemError = failedError;
            return false;
        }
        waiting.emplace_back(std::move(buffer), used);
        if (!spare.empty()) {
            next = std::move(spare.back());
            spare.pop_back();
        }
    }
    changed.notify_all();
    // Once a file has more than one block, larger ones mean fewer handovers.
    const qsizetype wanted = std::max<qsizetype>(capacity, 1 << 20);
    buffer = next.size() >= wanted ? std::move(next) : QByteArray(wanted, Qt::Uninitialized);
    return true;
}

void AtomicFileWriter::Impl::stopWriter()
{
    if (!writer.joinable())
        return;
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    writer.join();
}

AtomicFileWriter::AtomicFileWriter(const QString &path)
    : m_path(path), m_impl(new Impl(path)), m_buffer(256 << 10, Qt::Uninitialized)
{
    if (QFileInfo(path).isDir()) {
        delete m_impl;
        throw IpcatError(QStringLiteral("Не удаётся записать файл \"%1\": это папка.").arg(path));
    }
    errno = 0;
    // Unbuffered, so that every write fails where it happens and says why;
    // the writer buffers for itself. Qt's own buffer would defer a full disk
    // to commit(), which can then miss it and replace the old file anyway.
    if (!m_impl->file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int systemError = errno;
        // Only a full disk is worth telling apart here: Qt's open errors say
        // the rest (a missing folder, no permission) in the system's words.
        const QString message =
            systemError == ENOSPC
                ? writeFailureMessage(path, QFileDevice::ResourceError, systemError, QString())
                : QStringLiteral("Не удаётся записать файл \"%1\": %2")
                      .arg(path, m_impl->file.errorString());
        delete m_impl;
        throw IpcatError(message);
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    m_impl->stopWriter();
    if (m_impl->file.isOpen())
        m_impl->file.cancelWriting();
    delete m_impl;
}

void AtomicFileWriter::fail(int systemError)
{
    m_impl->stopWriter();
    const QString message =
        writeFailureMessage(m_path, m_impl->file.error(), systemError, m_impl->file.errorString());
    m_impl->file.cancelWriting();
    throw IpcatError(message);
}

void AtomicFileWriter::flush()
{
    if (m_used == 0)
        return;
    int systemError = 0;
    if (!m_impl->handOver(m_buffer, m_used, systemError))
        fail(systemError);
    m_used = 0;
}

char *AtomicFileWriter::reserve(qsizetype size)
{
    if (m_used + size > m_buffer.size()) {
        flush();
        if (size > m_buffer.size())
            m_buffer.resize(size);
    }
    return m_buffer.data() + m_used;
}

void AtomicFileWriter::commit()
{
    int systemError = 0;
    if (!m_impl->drain(systemError))
        fail(systemError);
    m_impl->stopWriter();
    // The last block is written here, so that its error is seen at once.
    errno = 0;
    if (m_used > 0 && m_impl->file.write(m_buffer.constData(), m_used) != m_used)
        fail(errno);
    m_used = 0;
    errno = 0;
    if (!m_impl->file.commit())
        fail(errno);
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    AtomicFileWriter writer(path);
    std::memcpy(writer.reserve(bytes.size()), bytes.constData(), size_t(bytes.size()));
    writer.advance(bytes.size());
    writer.commit();
}

void throwNulByte(const QByteArray &bytes, qsizetype offset)
{
    // Counted as forEachLine breaks lines: CR LF, CR and LF each end one.
    qsizetype line = 1;
    const char *p = bytes.constData();
    for (qsizetype i = 0; i < offset; ++i) {
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 >= offset || p[i + 1] != '\n')))
            ++line;
    }
    throw IpcatError(
        QStringLiteral("Строка %1 содержит нулевой байт: файл повреждён или не текстовый.")
            .arg(line));
}

QStringList decodeLines(const QByteArray &bytes)
{
    QStringList lines;
    forEachLine(bytes, [&](const char *begin, qsizetype length) {
        lines.append(cp1251::decode(begin, length));
    });
    return lines;
}

QStringList readTextLines(const QString &path)
{
    const QByteArray bytes = readFileBytes(path);
    try {
        return decodeLines(bytes);
    } catch (const IpcatError &error) {
        throw IpcatError(QStringLiteral("%1\nФайл: %2").arg(error.message(), path));
    }
}

QByteArray encodeLines(const QStringList &lines, const QString &path)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        // Other control characters read back as they were; these split the
        // line or stop the file from loading.
        for (const QChar c : line) {
            if (c == u'\r' || c == u'\n' || c.unicode() == 0)
                throwUnwritableText(path, QStringLiteral("строка"), line, lineTextProblem(line));
        }
        if (!cp1251::appendEncoded(bytes, line))
            cp1251::throwUnencodable(line, path);
        bytes.append("\r\n", 2);
    }
    return bytes;
}

void writeTextLines(const QString &path, const QStringList &lines)
{
    writeFileAtomically(path, encodeLines(lines, path));
}

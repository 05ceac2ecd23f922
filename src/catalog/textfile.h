#pragma once
// Whole-file reading and atomic writing of the program's Windows-1251 text
// files, with the line rules every file shares.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <cstring>

// The file's bytes; a file that cannot be opened is an error naming it.
QByteArray readFileBytes(const QString &path);

// Replaces the file at `path` atomically: a failed write leaves the old file whole.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// Writes a file through a reused buffer and replaces the old file only on
// commit(); destroyed without commit(), it leaves the old file whole.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const QString &path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Room for `size` bytes at the returned pointer; advance() says how many
    // of them were written.
    char *reserve(qsizetype size);
    void advance(qsizetype size) { m_used += size; }
    void commit();

private:
    void flush();
    [[noreturn]] void fail(int systemError);

    QString m_path;
    struct Impl;
    Impl *m_impl;
    QByteArray m_buffer;
    qsizetype m_used = 0;
};

// The error for a NUL byte at `offset`: no line of a text file holds one, and
// reading on past it or stopping there would both lose what the file says.
[[noreturn]] void throwNulByte(const QByteArray &bytes, qsizetype offset);

// Calls `line(begin, length)` for each line of the text: breaks at CR LF, CR
// and LF, a final break adds no empty line. A NUL byte is an error naming its
// line, raised before any line is passed on.
template <typename LineFn> void forEachLine(const QByteArray &bytes, LineFn line)
{
    const char *p = bytes.constData();
    const qsizetype end = bytes.size();
    if (const void *nul = memchr(p, 0, size_t(end)))
        throwNulByte(bytes, static_cast<const char *>(nul) - p);
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n')
            continue;
        line(p + start, i - start);
        if (c == '\r' && i + 1 < end && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < end)
        line(p + start, end - start);
}

QStringList decodeLines(const QByteArray &bytes);
// The lines of the file; a NUL byte in it is an error naming the file and the line.
QStringList readTextLines(const QString &path);

// Each line followed by CR LF. A line that would not read back as itself (a
// line break or NUL in it) or a character outside the code page is an error
// naming the file, and the file stays as it was.
QByteArray encodeLines(const QStringList &lines, const QString &path);
void writeTextLines(const QString &path, const QStringList &lines);

// The message for a failed write of the file at `path`, from Qt's error, the
// system's error number (0 when unknown) and Qt's text for it: a full disk is
// named as such, whatever the system's own text says.
QString writeFailureMessage(const QString &path, QFileDevice::FileError error, int systemError,
                            const QString &systemText);

// Parts-list files (the "SP" folder): any bytes are read as lines or refused with an
// error; the lines, written again, read back as themselves or the write
// refuses them.
#include "catalog/error.h"
#include "catalog/nodetext.h"
#include "catalog/textfile.h"
#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QStringList> read = fuzzLines(data, size);
    if (!read)
        return 0;
    const QStringList &lines = *read;
    // What the browser and the editor take from each line.
    for (const QString &line : lines)
        for (int field = 1; field <= 5; ++field)
            NodeField(line, field);
    QByteArray written;
    try {
        written = encodeLines(lines, QStringLiteral("SP.Dat"));
    } catch (const IpcatError &) {
        return 0;
    }
    try {
        fuzzRequire(decodeLines(written) == lines, "written lines read back as themselves");
    } catch (const IpcatError &) {
        fuzzRequire(false, "written lines read back");
    }
    return 0;
}

// Annotation files: every line is a mark, no mark, or the error for a bad
// number; a mark that was read, written again, reads back as the same mark
// or the write refuses it.
#if __has_include("catalog/annotation.h")
#include "catalog/annotation.h"
#else
#include "editor/annotation.h"
#endif
#include "catalog/error.h"
#include "catalog/textfile.h"
#include "fuzzcheck.h"

namespace {

bool sameMark(const Annotation &a, const Annotation &b)
{
    if (a.kind != b.kind || a.label != b.label || a.picture != b.picture)
        return false;
    for (int i = 0; i < fieldCount(a.kind); ++i)
        if (a.fields[size_t(i)] != b.fields[size_t(i)])
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QStringList> read = fuzzLines(data, size);
    if (!read)
        return 0;
    const QStringList &lines = *read;
    for (const QString &line : lines) {
        std::optional<Annotation> mark;
        try {
            mark = readAnnotationLine(line);
        } catch (const IpcatError &) {
            continue;
        }
        if (!mark)
            continue;
        fuzzRequire(fieldCount(mark->kind) <= int(mark->fields.size()), "a kind's fields fit");
        QString written;
        try {
            written = writeAnnotationLine(*mark);
        } catch (const IpcatError &) {
            continue;
        }
        std::optional<Annotation> again;
        try {
            again = readAnnotationLine(written);
        } catch (const IpcatError &) {
            fuzzRequire(false, "a written mark reads back");
        }
        fuzzRequire(again && sameMark(*again, *mark), "a written mark reads back as itself");
    }
    return 0;
}

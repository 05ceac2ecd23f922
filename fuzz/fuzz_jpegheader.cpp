// The markers at the start of a picture file: any bytes give a header or
// nothing, never a read past the end; a header said to embed as it is has
// the size and depth a PDF reader can show.
#include "fuzzcheck.h"
#include "publish/jpegheader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<JpegHeader> header = readJpegHeader(fuzzBytes(data, size));
    if (header && embedsAsIs(*header))
        fuzzRequire(header->width > 0 && header->height > 0 && header->precision == 8 &&
                        (header->components == 1 || header->components == 3),
                    "an embeddable header has a size and a known depth");
    return 0;
}

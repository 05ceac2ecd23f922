#pragma once
// What a JPEG file's markers say about it, read without decoding a pixel.
#include <QByteArray>
#include <optional>

struct JpegHeader {
    int width = 0;
    int height = 0;
    // 1 grey, 3 colour, 4 CMYK or YCCK.
    int components = 0;
    int precision = 0;
    // Baseline, extended or progressive Huffman coding.
    bool huffmanDct = false;
    // The EXIF orientation tag, 1 when the file has none.
    int orientation = 1;
};

// The header from the start of a JPEG file (its markers up to the frame);
// nothing when the bytes are not a JPEG or stop before the frame.
std::optional<JpegHeader> readJpegHeader(const QByteArray &head);

// True when a PDF reader shows the file's bytes as they are exactly as the
// program's own decoder shows them: 8-bit grey or colour, Huffman coded,
// with a known size and no rotation asked for.
bool embedsAsIs(const JpegHeader &header);

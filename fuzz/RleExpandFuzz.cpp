// The run-length expander over arbitrary streams: the first eight bytes give
// the picture geometry (kept small so one input stays fast), the rest is the
// encoded stream. The measuring pass sizes the buffer the writing pass fills,
// as callers do.
#include "base/codec/RLECompressor.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    const quint64 rowCount = data[0] | (data[1] & 0x0F) << 8;
    const quint64 unitsPerRow = data[2] | (data[3] & 0x0F) << 8;
    const quint64 rowStride = data[4] | (data[5] & 0x3F) << 8;
    const quint64 unitSize = data[6] & 0x0F;
    RLECompressor compressor(rowCount, unitsPerRow, rowStride, unitSize);
    const unsigned char* stream = data + 8;
    const unsigned long streamSize = static_cast<unsigned long>(size - 8);
    const unsigned long measured = compressor.ExpandData(streamSize, stream, nullptr);
    if (measured > rowCount * rowStride)
        std::abort(); // more than the geometry holds
    std::vector<unsigned char> expanded(measured + 1, 0xA5);
    const unsigned long written = compressor.ExpandData(streamSize, stream, expanded.data());
    if (written != measured || expanded[measured] != 0xA5)
        std::abort(); // the two passes disagree, or the write ran past the measured size
    return 0;
}

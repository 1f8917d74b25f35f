#include "base/codec/RLECompressor.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace RunLengthCompressorTestNs {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char kGuardByte = 0xA5;
constexpr size_t kGuard = 32;

Bytes FromHex(const char* hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    return Bytes(bytes.begin(), bytes.end());
}

// Letters as one-byte units: "AAAB" -> 41 41 41 42.
Bytes FromLetters(const std::string& letters)
{
    return Bytes(letters.begin(), letters.end());
}

// Expected hex texts carry blanks between runs for reading; they are removed.
std::string Compact(const std::string& hex)
{
    std::string compact;
    for (char c : hex) {
        if (c != ' ')
            compact.push_back(c);
    }
    return compact;
}

std::string ToHex(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toHex().toStdString();
}

Bytes Compress(RLECompressor& compressor, const Bytes& source)
{
    const unsigned long measured = compressor.CompressData(source.data(), nullptr);
    Bytes out(measured + kGuard, kGuardByte);
    const unsigned long written = compressor.CompressData(source.data(), out.data());
    EXPECT_EQ(written, measured);
    for (size_t i = measured; i < out.size(); ++i)
        EXPECT_EQ(out[i], kGuardByte) << "written past the measured size at " << i;
    out.resize(measured);
    return out;
}

// The importer's two passes, into a destination of exactly the measured size
// followed by guard bytes.
Bytes Expand(RLECompressor& compressor, const Bytes& stream, unsigned long sourceSize)
{
    const unsigned long measured = compressor.ExpandData(sourceSize, stream.data(), nullptr);
    Bytes out(measured + kGuard, kGuardByte);
    const unsigned long written = compressor.ExpandData(sourceSize, stream.data(), out.data());
    EXPECT_EQ(written, measured);
    for (size_t i = measured; i < out.size(); ++i) {
        if (out[i] != kGuardByte) {
            ADD_FAILURE() << "written past the measured size at " << i;
            break;
        }
    }
    out.resize(measured);
    return out;
}

Bytes Expand(RLECompressor& compressor, const Bytes& stream)
{
    return Expand(compressor, stream, stream.size());
}

TEST(RunLengthCompressorTest, OneRowOfByteUnitsCompressesToTheShortRuns)
{
    const std::string equal300(300, 'A');
    std::string different300; // ABAB...: every pair of neighbours differs
    for (int i = 0; i < 300; ++i)
        different300.push_back(i % 2 ? 'B' : 'A');

    struct Case
    {
        std::string units;
        std::string expected; // hex
    };
    const Case cases[] = {
        { "AAAB", "0341 0142" }, { "ABCDEF", "0005 4142434445 0146" }, { "ABCC", "0141 0142 0243" },
        { "ABC", "0141 0142 0143" }, // too short for a literal: none lost
        { "AB", "0141 0142" }, { "A", "0141" }, { "ABCDDDDEFGH", "0003414243 0444 0003454647 0148" },
        { equal300, "ff41 2d41" }, // 255 + 45
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units.substr(0, 12));
        RLECompressor compressor(1, c.units.size(), c.units.size(), 1);
        const Bytes source = FromLetters(c.units);
        const Bytes compressed = Compress(compressor, source);
        EXPECT_EQ(ToHex(compressed), Compact(c.expected));
        EXPECT_EQ(Expand(compressor, compressed), source);
    }

    // 300 units all different: literal 255, literal 44, repeat 1.
    RLECompressor compressor(1, 300, 300, 1);
    const Bytes source = FromLetters(different300);
    const Bytes compressed = Compress(compressor, source);
    ASSERT_EQ(compressed.size(), size_t(2 + 255 + 2 + 44 + 2));
    EXPECT_EQ(compressed[0], RLECompressor::ESCAPE_TAG);
    EXPECT_EQ(compressed[1], 255);
    EXPECT_EQ(compressed[257], RLECompressor::ESCAPE_TAG);
    EXPECT_EQ(compressed[258], 44);
    EXPECT_EQ(compressed[303], 1);
    EXPECT_EQ(compressed[304], source.back());
    EXPECT_EQ(Expand(compressor, compressed), source);
}

TEST(RunLengthCompressorTest, RunDecisionsAndTheirEncodedSizes)
{
    // Three-byte units: X X Y Z W W.
    const Bytes row = FromHex("010203 010203 0a0b0c 0d0e0f 111213 111213");
    RLECompressor compressor(1, 6, 18, 3);
    RLECompressor::DataUnitInputIterator input;
    input.mRowStart = row.data();
    input.mUnitCount = 6;
    input.mUnitSize = 3;

    unsigned char count = 0;
    EXPECT_EQ(compressor.DetermineNextRun(input, count), RLECompressor::RepeatRun);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(input.mPosition, 0u); // examining does not move

    RLECompressor::DataOutputBuffer measuring;
    EXPECT_EQ(compressor.RecordRun(RLECompressor::RepeatRun, count, input, measuring), 4ul);
    EXPECT_EQ(measuring.mBytesWritten, 0ul);
    EXPECT_EQ(input.mPosition, 2u);

    // Y Z then W W: two differing units are not worth a literal.
    EXPECT_EQ(compressor.DetermineNextRun(input, count), RLECompressor::RepeatRun);
    EXPECT_EQ(count, 1);

    Bytes out(16, 0xCC);
    RLECompressor::DataOutputBuffer writing;
    writing.mWritePointer = out.data();
    input.mPosition = 1; // X Y Z literal of three, written
    EXPECT_EQ(compressor.DetermineNextRun(input, count), RLECompressor::LiteralRun);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(compressor.RecordRun(RLECompressor::LiteralRun, count, input, writing), 11ul);
    EXPECT_EQ(writing.mBytesWritten, 11ul);
    EXPECT_EQ(input.mPosition, 4u);
    EXPECT_EQ(ToHex(out), Compact("0003 010203 0a0b0c 0d0e0f cccccccccc"));
}

TEST(RunLengthCompressorTest, RowsAreReadAtTheirStrideAndPaddedWithZeros)
{
    // Two rows of four 2-byte units with a stride of 10: 2 padding bytes
    // each, which the compressor ignores and expansion writes as zeros.
    const Bytes picture = FromHex("aaaa aaaa aaaa bbbb eeee 0102 0304 0506 0708 ffff");
    RLECompressor compressor(2, 4, 10, 2);
    const Bytes compressed = Compress(compressor, picture);
    // The row's last unit gets a run of its own after a literal.
    EXPECT_EQ(ToHex(compressed), Compact("03aaaa 01bbbb 0003010203040506 010708"));

    Bytes expected = picture;
    expected[8] = expected[9] = expected[18] = expected[19] = 0;
    EXPECT_EQ(Expand(compressor, compressed), expected);
}

TEST(RunLengthCompressorTest, ExpansionOfHandWrittenStreams)
{
    struct Case
    {
        const char* name;
        quint64 rows, unitsPerRow, stride, unitSize;
        const char* stream;
        const char* expanded;
    };
    const Case cases[] = {
        { "padding after a full row", 1, 3, 4, 1, "0307", "07070700" },
        { "an empty literal is skipped", 1, 2, 2, 1, "0000 0209", "0909" },
        { "three-byte unit repeated", 1, 2, 6, 3, "02102030", "102030102030" },
        { "literal of byte units", 2, 3, 3, 1, "0003616263 0003646566", "616263646566" },
        { "a lone byte at the end is ignored", 1, 4, 4, 1, "0409 07", "09090909" },
        { "a run across the row's end: no padding from there on", 3, 2, 3, 1, "0301 0202 0103",
            "010101 0202 03" },
        { "a single byte is nothing", 1, 1, 1, 1, "05", "" },
        { "nothing is nothing", 1, 1, 1, 1, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RLECompressor compressor(c.rows, c.unitsPerRow, c.stride, c.unitSize);
        EXPECT_EQ(ToHex(Expand(compressor, FromHex(c.stream))), Compact(c.expanded));
    }
}

TEST(RunLengthCompressorTest, UnusableGeometryExpandsAndCompressesToNothing)
{
    struct Case
    {
        const char* name;
        quint64 rows, unitsPerRow, stride, unitSize;
    };
    const Case cases[] = {
        { "stride shorter than a row's units", 2, 4, 7, 2 },
        { "no units per row", 2, 0, 8, 1 },
        { "units of no size", 2, 4, 8, 0 },
        { "units per row x unit size wraps around", 2, quint64(1) << 62, 8, 8 },
        { "stride beyond the limit", 1, 1, quint64(RLECompressor::MaxExpandedSize) + 1, 1 },
    };
    const Bytes stream = FromHex("ff01 00020102 ff03");
    const Bytes picture(64, 0x11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RLECompressor compressor(c.rows, c.unitsPerRow, c.stride, c.unitSize);
        Bytes out(64, 0xCC);
        EXPECT_EQ(compressor.ExpandData(stream.size(), stream.data(), out.data()), 0ul);
        EXPECT_EQ(compressor.CompressData(picture.data(), out.data()), 0ul);
        EXPECT_EQ(out, Bytes(64, 0xCC));
    }
}

TEST(RunLengthCompressorTest, ExpansionStopsAtTheEndOfItsInput)
{
    // Each stream is followed in memory by bytes that must never be read: a
    // run that reaches past sourceSize is dropped whole.
    struct Case
    {
        const char* name;
        const char* stream;
        const char* expanded;
    };
    const Case cases[] = {
        { "repeat with half a unit", "020101 0509", "01010101" },
        { "literal count without units", "020101 0001", "01010101" },
        { "literal longer than the input", "020101 00c8 0102030405", "01010101" },
        { "literal cut in its last unit", "020101 0002 010203", "01010101" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RLECompressor compressor(1, 1000, 2000, 2);
        const Bytes stream = FromHex(c.stream);
        Bytes withTrailer = stream;
        withTrailer.insert(withTrailer.end(), 600, 0x77);
        EXPECT_EQ(ToHex(Expand(compressor, withTrailer, stream.size())), Compact(c.expanded));
    }
}

TEST(RunLengthCompressorTest, ExpansionNeverExceedsTheRowsTimesTheStride)
{
    // Two rows of 4 one-byte units with a stride of 6: at most 12 bytes, the
    // rest of a hostile stream is dropped.
    RLECompressor compressor(2, 4, 6, 1);
    Bytes hostile;
    for (int i = 0; i < 1000; ++i) {
        hostile.push_back(0xFF);
        hostile.push_back(0x5A);
    }
    const Bytes out = Expand(compressor, hostile);
    EXPECT_TRUE(out.empty()) << "a 255-unit run does not fit in 12 bytes";

    const Bytes wellFormedThenMore = FromHex("0401 0402 0403 0404");
    EXPECT_EQ(ToHex(Expand(compressor, wellFormedThenMore)), Compact("010101010000 020202020000"));

    // With many rows the absolute limit applies.
    RLECompressor large(quint64(1) << 40, 255, 255, 1);
    EXPECT_EQ(large.ExpandData(hostile.size(), hostile.data(), nullptr), 255ul * 1000);
    RLECompressor huge(quint64(1) << 40, 255, 1024 * 1024, 1);
    Bytes flood;
    for (int i = 0; i < 4200; ++i) {
        flood.push_back(0);
        flood.push_back(255);
        flood.insert(flood.end(), 255, 0x33);
    }
    EXPECT_EQ(huge.ExpandData(flood.size(), flood.data(), nullptr), RLECompressor::MaxExpandedSize);
}

// Random pictures with runs, random geometry: compressing then expanding gives
// the picture back with zeroed padding, and both passes agree on sizes.
TEST(RunLengthCompressorTest, RandomPicturesRoundTrip)
{
    std::mt19937 random(7117u);
    const auto pick
        = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 300; ++round) {
        const int unitSize = pick(1, 4);
        const int unitsPerRow = pick(1, 600);
        const int stride = unitsPerRow * unitSize + pick(0, 5);
        const int rows = pick(1, 4);
        Bytes picture(size_t(rows * stride));
        // A few distinct units in runs of random length.
        for (int row = 0; row < rows; ++row) {
            unsigned char* rowStart = picture.data() + row * stride;
            int unit = 0;
            while (unit < unitsPerRow) {
                const int runLength = pick(0, 2) == 0 ? pick(1, 400) : 1;
                const int value = pick(0, 3);
                for (int i = 0; i < runLength && unit < unitsPerRow; ++i, ++unit) {
                    for (int b = 0; b < unitSize; ++b)
                        rowStart[unit * unitSize + b] = static_cast<unsigned char>(value * 17 + b);
                }
            }
            for (int b = unitsPerRow * unitSize; b < stride; ++b)
                rowStart[b] = static_cast<unsigned char>(pick(1, 255)); // padding: not stored
        }
        RLECompressor compressor(rows, unitsPerRow, stride, unitSize);
        const Bytes compressed = Compress(compressor, picture);
        Bytes expected = picture;
        for (int row = 0; row < rows; ++row) {
            for (int b = unitsPerRow * unitSize; b < stride; ++b)
                expected[size_t(row * stride + b)] = 0;
        }
        ASSERT_EQ(Expand(compressor, compressed), expected) << "round " << round;
    }
}

// Truncated and random streams over random geometry: both passes agree, the
// destination of the measured size is never overrun, the size stays within
// rows x stride, and nothing past sourceSize matters.
TEST(RunLengthCompressorTest, HostileStreamsStayInsideTheirBuffers)
{
    std::mt19937 random(424242u);
    const auto pick
        = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 1500; ++round) {
        const quint64 unitSize = quint64(pick(1, 4));
        const quint64 unitsPerRow = quint64(pick(1, 40));
        const quint64 stride = unitsPerRow * unitSize + quint64(pick(0, 3));
        const quint64 rows = quint64(pick(1, 5));
        RLECompressor compressor(rows, unitsPerRow, stride, unitSize);

        Bytes stream(size_t(pick(0, 300)));
        for (unsigned char& byte : stream)
            byte = static_cast<unsigned char>(pick(0, 4) == 0 ? 0 : pick(0, 255));
        const unsigned long sourceSize = stream.size();

        // Two different trailers after sourceSize must give the same result.
        Bytes first = stream;
        first.insert(first.end(), 1200, 0x00);
        Bytes second = stream;
        second.insert(second.end(), 1200, 0xFF);
        const Bytes a = Expand(compressor, first, sourceSize);
        const Bytes b = Expand(compressor, second, sourceSize);
        ASSERT_EQ(a, b) << "round " << round;
        ASSERT_LE(a.size(), rows * stride) << "round " << round;
    }
}

} // namespace RunLengthCompressorTestNs

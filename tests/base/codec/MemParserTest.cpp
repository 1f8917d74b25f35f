#include "base/codec/CMemParser.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace MemParserTestNs {

// A buffer of `size` bytes with guard bytes on both sides, so that a write
// outside the parser's range shows.
class GuardedBuffer
{
public:
    static constexpr int kGuard = 16;
    static constexpr unsigned char kGuardByte = 0xA5;

    explicit GuardedBuffer(int size, unsigned char fill = 0)
        : mStorage(size_t(qMax(size, 0) + 2 * kGuard), kGuardByte)
        , mSize(qMax(size, 0))
    {
        std::fill(Data(), Data() + mSize, fill);
    }
    explicit GuardedBuffer(const QByteArray& content)
        : GuardedBuffer(content.size())
    {
        std::memcpy(Data(), content.constData(), size_t(content.size()));
    }

    unsigned char* Data() { return mStorage.data() + kGuard; }
    int Size() const { return mSize; }
    QByteArray Bytes() { return QByteArray(reinterpret_cast<const char*>(Data()), mSize); }
    bool GuardsIntact() const
    {
        for (int i = 0; i < kGuard; ++i) {
            if (mStorage[size_t(i)] != kGuardByte || mStorage[size_t(kGuard + mSize + i)] != kGuardByte)
                return false;
        }
        return true;
    }

private:
    std::vector<unsigned char> mStorage;
    int mSize;
};

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

long Position(const CMemParser& parser)
{
    return long(parser.mCursor - parser.mStart);
}

TEST(MemParserTest, IntegersAreLittleEndianAndReadBackAsWritten)
{
    GuardedBuffer buffer(16);
    CMemParser writer(buffer.Data(), buffer.Size());
    writer.WriteUINT1(0x1C8); // only the low byte
    writer.WriteUINT2(0x1A2B);
    writer.WriteUINT2(0x12345); // only the low 16 bits
    writer.WriteUINT4(0x11223344);
    writer.WriteUINT1(0x7F);
    writer.WriteUINT2(0xFFFF);
    EXPECT_EQ(writer.mOverflow, 0);
    EXPECT_EQ(Position(writer), 12);
    EXPECT_EQ(buffer.Bytes().left(12), Hex("c82b1a4523443322117fffff"));

    CMemParser reader(buffer.Data(), buffer.Size());
    EXPECT_EQ(reader.ReadUINT1(), 0xFFFFFFC8u); // sign-extended
    EXPECT_EQ(reader.ReadUINT2(), 0x1A2Bu);
    EXPECT_EQ(reader.ReadUINT2(), 0x2345u);
    EXPECT_EQ(reader.ReadUINT4(), 0x11223344u);
    EXPECT_EQ(reader.ReadUINT1(), 0x7Fu);
    EXPECT_EQ(reader.ReadUINT2(), 0xFFFFu); // zero-extended
    EXPECT_EQ(reader.mOverflow, 0);
    EXPECT_EQ(Position(reader), 12);
}

TEST(MemParserTest, PatchingAtAnOffsetLeavesTheCursor)
{
    GuardedBuffer buffer(10);
    CMemParser parser(buffer.Data(), buffer.Size());
    parser.WriteUINT4(0xAAAAAAAA);
    parser.WriteUINT4(0xBBBBBBBB);
    parser.WriteUINT4(7, 4);
    EXPECT_EQ(Position(parser), 8);
    parser.WriteUINT2(0x0102, 8); // the last two bytes: fits
    EXPECT_EQ(parser.mOverflow, 0);
    EXPECT_EQ(buffer.Bytes(), Hex("aaaaaaaa070000000201"));

    // Offsets whose value would cross the end write nothing.
    for (unsigned int offset : { 9u, 10u, 0x7FFFFFFFu, 0xFFFFFFFEu }) {
        SCOPED_TRACE(offset);
        CMemParser patcher(buffer.Data(), buffer.Size());
        patcher.WriteUINT2(0xEEEE, offset);
        patcher.WriteUINT4(0xEEEEEEEE, offset);
        EXPECT_EQ(patcher.mOverflow, 1);
        EXPECT_EQ(Position(patcher), 0);
    }
    EXPECT_EQ(buffer.Bytes(), Hex("aaaaaaaa070000000201"));
    EXPECT_TRUE(buffer.GuardsIntact());
}

TEST(MemParserTest, FixedPointIsSixteenSixteenTruncatedTowardZero)
{
    struct Case
    {
        double value;
        const char* bytes;
        double readBack;
    };
    const Case cases[] = {
        { 1.5, "00800100", 1.5 }, // 98,304
        { -1.25, "00c0feff", -1.25 }, // -81,920
        { 1.0 / 131072.0, "00000000", 0.0 }, // half a step: truncated
        { -1.0 / 131072.0, "00000000", 0.0 }, // toward zero, not down
        { 32767.99999, "ffffff7f", 32767.0 + 65535.0 / 65536.0 },
        { 1e12, "ffffff7f", 32767.0 + 65535.0 / 65536.0 }, // beyond the range: its end
        { -1e12, "00000080", -32768.0 },
        { std::nan(""), "00000000", 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        GuardedBuffer buffer(4);
        CMemParser writer(buffer.Data(), buffer.Size());
        writer.WriteFixed(c.value);
        EXPECT_EQ(buffer.Bytes(), Hex(c.bytes));
        CMemParser reader(buffer.Data(), buffer.Size());
        EXPECT_EQ(reader.ReadFixed(), c.readBack);
        EXPECT_EQ(reader.mOverflow, 0);
    }
}

TEST(MemParserTest, FloatsAreIeeeLittleEndian)
{
    GuardedBuffer buffer(12);
    CMemParser writer(buffer.Data(), buffer.Size());
    writer.WriteFloat(1.0);
    writer.WriteDouble(-2.5);
    EXPECT_EQ(buffer.Bytes(), Hex("0000803f00000000000004c0"));

    CMemParser reader(buffer.Data(), buffer.Size());
    EXPECT_EQ(reader.ReadFloat(), 1.0);
    EXPECT_EQ(reader.ReadDouble(), -2.5);

    // Single precision loses what a float cannot hold.
    CMemParser again(buffer.Data(), buffer.Size());
    again.WriteFloat(0.1);
    CMemParser rereader(buffer.Data(), buffer.Size());
    EXPECT_EQ(rereader.ReadFloat(), double(0.1F));
}

TEST(MemParserTest, ReadsThatDoNotFitGiveZeroAndKeepTheCursor)
{
    struct Case
    {
        const char* name;
        int available;
        std::function<double(CMemParser&)> read;
    };
    const Case cases[] = {
        { "UINT1", 0, [](CMemParser& p) { return double(p.ReadUINT1()); } },
        { "UINT2", 1, [](CMemParser& p) { return double(p.ReadUINT2()); } },
        { "UINT4", 3, [](CMemParser& p) { return double(p.ReadUINT4()); } },
        { "Fixed", 3, [](CMemParser& p) { return p.ReadFixed(); } },
        { "Float", 3, [](CMemParser& p) { return p.ReadFloat(); } },
        { "Double", 7, [](CMemParser& p) { return p.ReadDouble(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte read first, then `available` bytes of 0xFF remain.
        GuardedBuffer buffer(1 + c.available, 0xFF);
        CMemParser parser(buffer.Data(), buffer.Size());
        parser.ReadUINT1();
        EXPECT_EQ(c.read(parser), 0.0);
        EXPECT_EQ(parser.mOverflow, 1);
        EXPECT_EQ(Position(parser), 1);
        // The flag stays, and smaller reads that fit still give values.
        if (c.available > 0) {
            EXPECT_EQ(parser.ReadUINT1(), 0xFFFFFFFFu);
            EXPECT_EQ(parser.mOverflow, 1);
        }
    }
}

TEST(MemParserTest, WritesThatDoNotFitWriteNothing)
{
    struct Case
    {
        const char* name;
        int room;
        std::function<void(CMemParser&)> write;
    };
    const char bytes[] = "xyz";
    const Case cases[] = {
        { "UINT1", 0, [](CMemParser& p) { p.WriteUINT1(1); } },
        { "UINT2", 1, [](CMemParser& p) { p.WriteUINT2(1); } },
        { "UINT4", 3, [](CMemParser& p) { p.WriteUINT4(1); } },
        { "Fixed", 3, [](CMemParser& p) { p.WriteFixed(1); } },
        { "Float", 3, [](CMemParser& p) { p.WriteFloat(1); } },
        { "Double", 7, [](CMemParser& p) { p.WriteDouble(1); } },
        { "Buffer", 2, [&bytes](CMemParser& p) { p.WriteBuffer(bytes, 3); } },
        { "Negative length", 8, [&bytes](CMemParser& p) { p.WriteBuffer(bytes, -1); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBuffer buffer(c.room, 0xCC);
        CMemParser parser(buffer.Data(), buffer.Size());
        c.write(parser);
        EXPECT_EQ(parser.mOverflow, 1);
        EXPECT_EQ(Position(parser), 0);
        EXPECT_EQ(buffer.Bytes(), QByteArray(c.room, char(0xCC)));
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

TEST(MemParserTest, RawBuffersCopyAsTheyAre)
{
    GuardedBuffer buffer(6);
    CMemParser writer(buffer.Data(), buffer.Size());
    writer.WriteBuffer("ab\0cd", 5);
    writer.WriteBuffer(nullptr, 0); // length 0: nothing, not an overflow
    EXPECT_EQ(writer.mOverflow, 0);
    EXPECT_EQ(Position(writer), 5);

    CMemParser reader(buffer.Data(), buffer.Size());
    char out[8] = "-------";
    reader.ReadBuffer(out, 0);
    reader.ReadBuffer(out, 5);
    EXPECT_EQ(QByteArray(out, 7), QByteArray("ab\0cd--", 7));
    reader.ReadBuffer(out, 2); // one byte left
    reader.ReadBuffer(out, -4);
    EXPECT_EQ(reader.mOverflow, 1);
    EXPECT_EQ(Position(reader), 5);
    EXPECT_EQ(QByteArray(out, 7), QByteArray("ab\0cd--", 7));
}

TEST(MemParserTest, ByteStringsNeedRoomForTheirTerminator)
{
    struct Case
    {
        int bufferSize;
        const char* text;
        int maximum;
        const char* written; // hex of the buffer afterwards (0xCC: untouched)
        int cursor;
        int overflow;
    };
    const Case cases[] = {
        { 3, "abc", 0, "6162cc", 2, 1 }, // no room for "c" and a terminator
        { 3, "ab", 0, "616200", 3, 0 }, // fits exactly
        { 8, "abcdef", 4, "616263cccccccccc", 3, 1 }, // the fourth byte exceeds the maximum
        { 8, "abc", 4, "61626300cccccccc", 4, 0 },
        { 8, "abcdefg", 0, "6162636465666700", 8, 0 },
        { 2, "", 0, "00cc", 1, 0 },
        { 0, "", 0, "", 0, 1 },
        { 4, "a", 1, "cccccccc", 0, 1 }, // a maximum of 1 leaves room for no byte
        { 4, "a", -3, "cccccccc", 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " max " + std::to_string(c.maximum));
        GuardedBuffer buffer(c.bufferSize, 0xCC);
        CMemParser parser(buffer.Data(), buffer.Size());
        parser.WriteString(c.text, c.maximum);
        EXPECT_EQ(buffer.Bytes(), Hex(c.written));
        EXPECT_EQ(Position(parser), c.cursor);
        EXPECT_EQ(parser.mOverflow, c.overflow);
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

TEST(MemParserTest, WideStringsAreSixteenBitUnits)
{
    struct Case
    {
        int bufferSize;
        const wchar_t* text;
        int maximum;
        const char* written;
        int overflow;
    };
    const Case cases[] = {
        { 8, L"abc", 0, "6100620063000000", 0 },
        { 6, L"abc", 0, "61006200cccc", 1 }, // each unit needs room for the 0 unit too
        { 8, L"abc", 3, "61006200cccccccc", 1 },
        { 4, L"\x1F600", 0, "00f60000", 0 }, // low 16 bits only
        { 1, L"", 0, "cc", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        GuardedBuffer buffer(c.bufferSize, 0xCC);
        CMemParser parser(buffer.Data(), buffer.Size());
        parser.WriteString(c.text, c.maximum);
        EXPECT_EQ(buffer.Bytes(), Hex(c.written));
        EXPECT_EQ(parser.mOverflow, c.overflow);
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

TEST(MemParserTest, ReadStringStopsAtCapacityAndSkipsOneByte)
{
    QByteArray data("abcdef\0xy\0\0z", 12);
    CMemParser parser(data);
    char out[8];

    parser.ReadString(out, 4);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(Position(parser), 4); // "d" is skipped; the rest stays unread
    parser.ReadString(out, 8);
    EXPECT_STREQ(out, "ef");
    parser.ReadString(out, 1); // capacity 1: empty text, one byte skipped
    EXPECT_STREQ(out, "");
    EXPECT_EQ(Position(parser), 8);
    parser.ReadString(out, 8);
    EXPECT_STREQ(out, "y");
    parser.ReadString(out, 8); // an empty string
    EXPECT_STREQ(out, "");
    EXPECT_EQ(Position(parser), 11);

    std::memcpy(out, "-------", 8);
    parser.ReadString(out, 0); // capacity 0: nothing at all
    EXPECT_STREQ(out, "-------");
    EXPECT_EQ(Position(parser), 11);
    EXPECT_EQ(parser.mOverflow, 0);
}

TEST(MemParserTest, ReadStringTerminatesItsOutputWhenTheBufferEnds)
{
    struct Case
    {
        QByteArray data;
        int capacity;
        const char* text;
    };
    const Case cases[] = {
        { QByteArray("abc"), 8, "ab" }, // each byte needs one more after it
        { QByteArray("abc"), 4, "ab" }, // the byte after the capacity lies past the end
        { QByteArray("a"), 8, "" },
        { QByteArray(), 8, "" },
        { QByteArray(), 1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.constData());
        GuardedBuffer buffer(c.data);
        CMemParser parser(buffer.Data(), buffer.Size());
        char out[16];
        std::memset(out, 'X', sizeof out);
        parser.ReadString(out, c.capacity);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(parser.mOverflow, 1);
        EXPECT_EQ(Position(parser), 0);
        EXPECT_EQ(out[c.capacity], 'X'); // nothing written past the capacity
    }
}

TEST(MemParserTest, WideReadStringMirrorsTheByteForm)
{
    QByteArray data = Hex("610062006300640000007a00"); // "abcd", 0, "z" without terminator
    CMemParser parser(data);
    wchar_t out[8];
    parser.ReadString(out, 3);
    EXPECT_EQ(std::wstring(out), L"ab");
    EXPECT_EQ(Position(parser), 6); // "c" skipped
    parser.ReadString(out, 8);
    EXPECT_EQ(std::wstring(out), L"d");
    EXPECT_EQ(Position(parser), 10);
    EXPECT_EQ(parser.mOverflow, 0);

    std::wmemset(out, L'X', 8);
    parser.ReadString(out, 8); // "z" runs into the end
    EXPECT_EQ(std::wstring(out), L"z");
    EXPECT_EQ(parser.mOverflow, 1);
    EXPECT_EQ(Position(parser), 10);

    // Capacity 3 over exactly two units: the unit to skip lies past the end.
    QByteArray exact = Hex("61006200");
    CMemParser exactParser(exact);
    exactParser.ReadString(out, 3);
    EXPECT_EQ(std::wstring(out), L"ab");
    EXPECT_EQ(exactParser.mOverflow, 1);
    EXPECT_EQ(Position(exactParser), 0);

    // An odd byte at the end is no unit.
    QByteArray odd = Hex("61");
    CMemParser oddParser(odd);
    oddParser.ReadString(out, 1);
    EXPECT_EQ(std::wstring(out), L"");
    EXPECT_EQ(oddParser.mOverflow, 1);
}

TEST(MemParserTest, StringLengthsLookAheadWithoutMoving)
{
    QByteArray data = Hex("6162630061000000");
    CMemParser parser(data);
    EXPECT_EQ(parser.GetStringLength(), 3);
    EXPECT_EQ(parser.GetStringLengthW(), 3); // units 6261, 0063, 0061, then 0000
    EXPECT_EQ(Position(parser), 0);
    EXPECT_EQ(parser.mOverflow, 0);

    QByteArray unterminated = Hex("616263");
    CMemParser open(unterminated);
    EXPECT_EQ(open.GetStringLength(), 0);
    EXPECT_EQ(open.mOverflow, 1);
    CMemParser openWide(unterminated);
    EXPECT_EQ(openWide.GetStringLengthW(), 0); // "c" and no second byte
    EXPECT_EQ(openWide.mOverflow, 1);
}

TEST(MemParserTest, AsciiStringsAreWrittenAsLatin1AndReadAsUtf8)
{
    // The degree sign: one Latin-1 byte (octal 260), two in UTF-8 (302 260).
    const QString degreesCelsius = QString::fromUtf8("\302\260C");
    QByteArray data(32, '\xCC');
    CMemParser writer(data);
    writer.WriteAsciiString(QStringLiteral("Temp"));
    writer.WriteAsciiString(degreesCelsius);
    writer.WriteBuffer("\302\260C", 4); // the same text in UTF-8, terminated
    EXPECT_EQ(data.left(12), QByteArray("Temp\0\260C\0\302\260C\0", 12));

    CMemParser reader(data);
    QString text;
    reader.ReadAsciiString(text);
    EXPECT_EQ(text, QStringLiteral("Temp"));
    // The pairing stored datasheets rely on: Latin-1 out, UTF-8 in, so a
    // non-ASCII Latin-1 byte does not come back as itself.
    reader.ReadAsciiString(text);
    EXPECT_EQ(text, QString(QChar::ReplacementCharacter) + QLatin1Char('C'));
    reader.ReadAsciiString(text);
    EXPECT_EQ(text, degreesCelsius);
    EXPECT_EQ(reader.mOverflow, 0);
}

TEST(MemParserTest, AsciiReadTakesAtMost1023Bytes)
{
    QByteArray data(2000, 'a');
    data[1023] = 'b'; // the byte skipped when the work buffer is full
    data[1024] = 'c';
    data.append('\0');
    CMemParser parser(data);
    QString text;
    parser.ReadAsciiString(text);
    EXPECT_EQ(text, QString(1023, QLatin1Char('a')));
    EXPECT_EQ(Position(parser), 1024);
    parser.ReadAsciiString(text);
    EXPECT_EQ(text, QLatin1Char('c') + QString(975, QLatin1Char('a')));
    EXPECT_EQ(parser.mOverflow, 0);

    // Unterminated at the end: the text read so far, the flag, cursor kept.
    QByteArray open("open");
    CMemParser openParser(open);
    openParser.ReadAsciiString(text);
    EXPECT_EQ(text, QStringLiteral("ope"));
    EXPECT_EQ(openParser.mOverflow, 1);
    EXPECT_EQ(Position(openParser), 0);
}

TEST(MemParserTest, UnicodeStringsRoundTripAsSixteenBitUnits)
{
    QByteArray data(32, '\xCC');
    CMemParser writer(data);
    const QString text = QString::fromUtf8("A\xC3\xA9\xE2\x82\xAC"); // A, e acute, euro sign
    writer.WriteUnicodeString(text);
    writer.WriteUnicodeString(QString::fromUtf8("\xF0\x9F\x98\x80")); // U+1F600: low 16 bits
    writer.WriteUnicodeString(QString());
    EXPECT_EQ(writer.mOverflow, 0);
    EXPECT_EQ(data.left(14), Hex("4100e900ac20000000f600000000"));

    CMemParser reader(data);
    QString read;
    reader.ReadUnicodeString(read);
    EXPECT_EQ(read, text);
    reader.ReadUnicodeString(read);
    EXPECT_EQ(read, QString(QChar(0xF600)));
    reader.ReadUnicodeString(read);
    EXPECT_EQ(read, QString());
    EXPECT_EQ(Position(reader), 14);
    EXPECT_EQ(reader.mOverflow, 0);

    // No room: the units written so far stay, no terminator, the flag.
    QByteArray small(6, '\xCC');
    CMemParser smallWriter(small);
    smallWriter.WriteUnicodeString(QStringLiteral("abc"));
    EXPECT_EQ(small, Hex("61006200cccc"));
    EXPECT_EQ(smallWriter.mOverflow, 1);
}

TEST(MemParserTest, UnicodeReadTakesAtMost1023Units)
{
    QByteArray data;
    for (int i = 0; i < 1100; ++i)
        data.append(i == 1023 ? "b\0" : "a\0", 2);
    data.append("\0\0", 2);
    CMemParser parser(data);
    QString text;
    parser.ReadUnicodeString(text);
    EXPECT_EQ(text, QString(1023, QLatin1Char('a')));
    EXPECT_EQ(Position(parser), 2048); // past the 1,024th unit
    parser.ReadUnicodeString(text);
    EXPECT_EQ(text, QString(76, QLatin1Char('a')));
    EXPECT_EQ(parser.mOverflow, 0);

    QByteArray open = Hex("6f0070006e"); // "op" and a lone byte
    CMemParser openParser(open);
    openParser.ReadUnicodeString(text);
    EXPECT_EQ(text, QStringLiteral("op"));
    EXPECT_EQ(openParser.mOverflow, 1);
    EXPECT_EQ(Position(openParser), 0);
}

TEST(MemParserTest, ConstructionOverNothingIsAnEmptyRange)
{
    CMemParser nullBuffer(nullptr, 16);
    CMemParser negative(reinterpret_cast<void*>(0x1000), -5);
    for (CMemParser* parser : { &nullBuffer, &negative }) {
        EXPECT_EQ(parser->mEnd, parser->mStart);
        EXPECT_EQ(parser->ReadUINT1(), 0u);
        parser->WriteUINT4(1);
        char out[4] = "xyz";
        parser->ReadString(out, 4);
        EXPECT_STREQ(out, "");
        EXPECT_EQ(parser->mOverflow, 1);
    }

    // Over a byte array: writes land in the array.
    QByteArray array(2, '\0');
    CMemParser overArray(array);
    overArray.WriteUINT2(0xBEEF);
    EXPECT_EQ(array, Hex("efbe"));
}

// Every prefix of a well-formed record: the fields wholly inside the prefix
// read back as written, the first field that crosses its end sets the flag,
// and the full record reads without it.
TEST(MemParserTest, TruncatedRecordsReadWhatFitsAndFlagTheRest)
{
    QByteArray record(128, '\0');
    CMemParser writer(record);
    writer.WriteUINT2(0x0102);
    writer.WriteString("name", 0);
    writer.WriteUINT1(0x85);
    writer.WriteFixed(-3.75);
    writer.WriteUnicodeString(QStringLiteral("unit"));
    writer.WriteFloat(2.5);
    writer.WriteUINT4(0xDEADBEEF);
    writer.WriteDouble(1e-3);
    ASSERT_EQ(writer.mOverflow, 0);
    record.truncate(int(Position(writer)));

    // Field ends in order, and a reader that checks each value.
    std::vector<int> ends;
    const auto readAll = [&ends](CMemParser& p, bool collectEnds, std::vector<bool>& good) {
        QString text;
        const auto note = [&](bool ok) {
            good.push_back(ok);
            if (collectEnds)
                ends.push_back(int(p.mCursor - p.mStart));
        };
        note(p.ReadUINT2() == 0x0102);
        p.ReadAsciiString(text);
        note(text == QLatin1String("name"));
        note(p.ReadUINT1() == 0xFFFFFF85u);
        note(p.ReadFixed() == -3.75);
        p.ReadUnicodeString(text);
        note(text == QLatin1String("unit"));
        note(p.ReadFloat() == 2.5);
        note(p.ReadUINT4() == 0xDEADBEEFu);
        note(p.ReadDouble() == 1e-3);
    };
    {
        std::vector<bool> good;
        CMemParser full(record);
        readAll(full, true, good);
        EXPECT_EQ(full.mOverflow, 0);
        EXPECT_EQ(std::count(good.begin(), good.end(), true), int(good.size()));
        EXPECT_EQ(ends.back(), record.size());
    }

    for (int length = 0; length < record.size(); ++length) {
        SCOPED_TRACE(length);
        GuardedBuffer prefix(record.left(length));
        CMemParser parser(prefix.Data(), prefix.Size());
        std::vector<bool> good;
        readAll(parser, false, good);
        EXPECT_EQ(parser.mOverflow, 1);
        for (size_t field = 0; field < ends.size(); ++field) {
            if (ends[field] > length)
                break;
            EXPECT_TRUE(good[field]) << "field " << field;
        }
        EXPECT_TRUE(prefix.GuardsIntact());
        EXPECT_LE(parser.mCursor, parser.mEnd);
    }
}

// Random operations with random arguments over random small buffers: nothing
// outside the buffer or an output's capacity is touched, the cursor stays in
// range, string outputs are always terminated, and the flag is sticky.
TEST(MemParserTest, RandomOperationsStayInsideTheirBuffers)
{
    std::mt19937 random(20240611u);
    const auto pick
        = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr int kOutGuard = 8;

    for (int round = 0; round < 1500; ++round) {
        GuardedBuffer buffer(pick(0, 40));
        for (int i = 0; i < buffer.Size(); ++i)
            buffer.Data()[i] = static_cast<unsigned char>(pick(0, 3) == 0 ? 0 : pick(0, 255));
        CMemParser parser(buffer.Data(), buffer.Size());
        bool overflowSeen = false;

        for (int step = 0; step < 30; ++step) {
            const int operation = pick(0, 21);
            const int capacity = pick(-2, 12);
            char outBytes[12 + kOutGuard];
            wchar_t outWide[12 + kOutGuard];
            std::memset(outBytes, 'G', sizeof outBytes);
            std::wmemset(outWide, L'G', 12 + kOutGuard);
            std::string text(size_t(pick(0, 10)), 'a');
            for (char& c : text)
                c = static_cast<char>(pick(1, 255));
            std::wstring wide(text.begin(), text.end());
            const unsigned int offset
                = pick(0, 3) == 0 ? 0xFFFFFFFFu - unsigned(pick(0, 4)) : unsigned(pick(0, 48));
            QString qtext;

            switch (operation) {
            case 0:
                parser.ReadUINT1();
                break;
            case 1:
                parser.ReadUINT2();
                break;
            case 2:
                parser.ReadUINT4();
                break;
            case 3:
                parser.ReadFixed();
                break;
            case 4:
                parser.ReadFloat();
                break;
            case 5:
                parser.ReadDouble();
                break;
            case 6:
                parser.GetStringLength();
                break;
            case 7:
                parser.GetStringLengthW();
                break;
            case 8:
                parser.ReadString(outBytes, capacity);
                break;
            case 9:
                parser.ReadString(outWide, capacity);
                break;
            case 10:
                parser.ReadAsciiString(qtext);
                break;
            case 11:
                parser.ReadUnicodeString(qtext);
                break;
            case 12:
                parser.ReadBuffer(outBytes, qMin(capacity, 12));
                break;
            case 13:
                parser.WriteUINT1(unsigned(pick(0, 1000)));
                break;
            case 14:
                parser.WriteUINT2(0xABCD, offset);
                break;
            case 15:
                parser.WriteUINT4(0xABCDEF01, offset);
                break;
            case 16:
                parser.WriteFixed(pick(-100000, 100000) * 1000.5);
                break;
            case 17:
                parser.WriteDouble(pick(-5, 5) / 3.0);
                break;
            case 18:
                parser.WriteString(text.c_str(), pick(-2, 12));
                break;
            case 19:
                parser.WriteString(wide.c_str(), pick(-2, 12));
                break;
            case 20:
                parser.WriteUnicodeString(QString::fromStdString(text));
                break;
            default:
                parser.WriteBuffer(text.data(), pick(-3, int(text.size())));
                break;
            }

            ASSERT_TRUE(buffer.GuardsIntact()) << "round " << round << " operation " << operation;
            ASSERT_GE(parser.mCursor, parser.mStart);
            ASSERT_LE(parser.mCursor, parser.mEnd);
            ASSERT_TRUE(parser.mOverflow == 0 || parser.mOverflow == 1);
            if (overflowSeen) {
                ASSERT_EQ(parser.mOverflow, 1);
            }
            overflowSeen = parser.mOverflow != 0;

            // Only the string and buffer reads may touch an output, and only
            // within its capacity.
            const int byteLimit = operation == 8 || operation == 12 ? qMax(capacity, 0) : 0;
            const int wideLimit = operation == 9 ? qMax(capacity, 0) : 0;
            for (int i = byteLimit; i < 12 + kOutGuard; ++i)
                ASSERT_EQ(outBytes[i], 'G') << "round " << round << " operation " << operation;
            for (int i = wideLimit; i < 12 + kOutGuard; ++i)
                ASSERT_EQ(outWide[i], L'G') << "round " << round << " operation " << operation;
            if (operation == 8 && capacity > 0) {
                ASSERT_LT(strnlen(outBytes, size_t(capacity)), size_t(capacity));
            }
            if (operation == 9 && capacity > 0) {
                ASSERT_LT(wcsnlen(outWide, size_t(capacity)), size_t(capacity));
            }
        }
    }
}

} // namespace MemParserTestNs

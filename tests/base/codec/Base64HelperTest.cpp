#include "base/codec/ZBase64Helper.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Base64HelperTestNs {

QByteArray Encode(const QByteArray& data)
{
    std::vector<char> out(ZBase64Helper::GetBase64EncodedSize(data.size()) + 1, '\x7f');
    ZBase64Helper::Base64Encode(
        reinterpret_cast<const unsigned char*>(data.constData()), data.size(), out.data());
    EXPECT_EQ(out.back(), '\0');
    return QByteArray(out.data());
}

// Decodes into a buffer guarded on both sides so that any write outside the
// size the helper promises shows up.
QByteArray Decode(const QByteArray& text, unsigned int* returned = nullptr)
{
    const unsigned int bound = ZBase64Helper::GetBase64DecodedSize(text.size()) + 1;
    constexpr unsigned int kGuard = 16;
    std::vector<unsigned char> buffer(bound + 2 * kGuard, 0xEE);
    const unsigned int written
        = ZBase64Helper::Base64Decode(text.constData(), text.size(), buffer.data() + kGuard);
    for (unsigned int i = 0; i < kGuard; ++i) {
        EXPECT_EQ(buffer[i], 0xEE) << "written before the buffer";
        EXPECT_EQ(buffer[kGuard + bound + i], 0xEE) << "written past the promised size";
    }
    EXPECT_LT(written, bound);
    EXPECT_EQ(buffer[kGuard + written], 0) << "no terminating NUL";
    if (returned)
        *returned = written;
    return QByteArray(reinterpret_cast<const char*>(buffer.data() + kGuard), static_cast<int>(written));
}

} // namespace Base64HelperTestNs

TEST(Base64HelperTest, EncodesRfc4648Examples)
{
    struct Case
    {
        const char* data;
        const char* text;
    };
    const Case cases[] = {
        { "", "" },
        { "a", "YQ==" },
        { "ab", "YWI=" },
        { "abc", "YWJj" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(Base64HelperTestNs::Encode(QByteArray(c.data)), QByteArray(c.text));
        EXPECT_EQ(Base64HelperTestNs::Decode(QByteArray(c.text)), QByteArray(c.data));
    }
}

TEST(Base64HelperTest, EveryByteValueRoundTripsAndUsesTheWholeAlphabet)
{
    QByteArray data;
    for (int i = 0; i < 256; ++i)
        data.append(static_cast<char>(i));
    for (int length = 0; length <= data.size(); length += 37) {
        SCOPED_TRACE(length);
        const QByteArray part = data.left(length);
        const QByteArray text = Base64HelperTestNs::Encode(part);
        EXPECT_EQ(text, part.toBase64());
        EXPECT_EQ(Base64HelperTestNs::Decode(text), part);
    }
    EXPECT_EQ(Base64HelperTestNs::Encode(QByteArray("\xfb\xff", 2)), QByteArray("+/8="));
    EXPECT_EQ(std::strlen(ZBase64Helper::mBase64EncodingCharacters), 65u);
    EXPECT_EQ(ZBase64Helper::mBase64EncodingCharacters[64], '=');
}

TEST(Base64HelperTest, DecodingYWIWritesTwoBytesAndANul)
{
    unsigned char out[4] = { 0xEE, 0xEE, 0xEE, 0xEE };
    EXPECT_EQ(ZBase64Helper::Base64Decode("YWI=", 4, out), 2u);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 'b');
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0xEE);
}

TEST(Base64HelperTest, TwoRunsEncodeAsOneStream)
{
    struct Case
    {
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        { "a", "bc" },
        { "ab", "c" },
        { "", "abc" },
        { "abc", "" },
        { "", "" },
        { "fo", "obar" },
        { "foobar", "xy" },
        { "f", "oobar!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "|" + c.second);
        const unsigned int firstLength = static_cast<unsigned int>(std::strlen(c.first));
        const unsigned int secondLength = static_cast<unsigned int>(std::strlen(c.second));
        std::vector<char> out(ZBase64Helper::GetBase64EncodedSize(firstLength + secondLength) + 1, '\x7f');
        ZBase64Helper::Base64Encode(reinterpret_cast<const unsigned char*>(c.first), firstLength,
            reinterpret_cast<const unsigned char*>(c.second), secondLength, out.data());
        EXPECT_EQ(QByteArray(out.data()), Base64HelperTestNs::Encode(QByteArray(c.first) + c.second));
    }
}

TEST(Base64HelperTest, SizesFollowTheGroupArithmetic)
{
    struct Case
    {
        unsigned int n;
        unsigned int encoded;
        unsigned int decoded;
    };
    const Case cases[] = {
        { 0, 0, 0 },
        { 1, 4, 1 },
        { 2, 4, 2 },
        { 3, 4, 3 },
        { 4, 8, 3 },
        { 8, 12, 6 },
        { 16, 24, 12 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ZBase64Helper::GetBase64EncodedSize(c.n), c.encoded);
        EXPECT_EQ(ZBase64Helper::GetBase64DecodedSize(c.n), c.decoded);
    }
    // 3n overflows 32 bits here; the bound itself does not.
    EXPECT_EQ(ZBase64Helper::GetBase64DecodedSize(4000000000u), 3000000000u);
}

TEST(Base64HelperTest, AllocatedBufferHoldsTheTextAndItsNul)
{
    EXPECT_EQ(ZBase64Helper::AllocateEncodedBuffer(0), nullptr);
    std::unique_ptr<char[]> buffer(ZBase64Helper::AllocateEncodedBuffer(5));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[8], '\0');
    const unsigned char data[] = { 'h', 'e', 'l', 'l', 'o' };
    ZBase64Helper::Base64Encode(data, 5, buffer.get());
    EXPECT_STREQ(buffer.get(), "aGVsbG8=");
    // An input whose text length would not fit in an unsigned int.
    EXPECT_EQ(ZBase64Helper::AllocateEncodedBuffer(0xFFFFFFFFu), nullptr);
}

TEST(Base64HelperTest, DecodeCharacterMapsDigitsPaddingAndElseZero)
{
    struct Case
    {
        char c;
        unsigned char value;
    };
    const Case cases[] = {
        { 'A', 0 },
        { 'Z', 25 },
        { 'a', 26 },
        { 'z', 51 },
        { '0', 52 },
        { '9', 61 },
        { '+', 62 },
        { '/', 63 },
        { '=', 64 },
        { '-', 0 },
        { '_', 0 },
        { ' ', 0 },
        { '\0', 0 },
        { '\xff', 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(ZBase64Helper::DecodeBase64Character(c.c), c.value);
    }
}

TEST(Base64HelperTest, DecodeOfTextFromAFileStaysInsideItsBuffers)
{
    struct Case
    {
        const char* text;
        const char* bytes;
        int byteCount;
    };
    const Case cases[] = {
        // A trailing part shorter than a group is ignored.
        { "YWJjZA", "abc", 3 },
        { "YWJjZ", "abc", 3 },
        { "YWJjZA=", "abc", 3 },
        { "Y", "", 0 },
        { "YQ", "", 0 },
        { "YQ=", "", 0 },
        // Characters outside the alphabet count as zero bits and are not skipped.
        { "Y!Jj", "`\x02\x63", 3 },
        { "\n\n\n\n", "\0\0\0", 3 },
        // Padding where it does not belong ends the group early but never the text.
        { "YQ==YWJj", "aabc", 4 },
        { "====", "\x04", 1 }, // (64 << 2) | (64 >> 4), low byte
        { "=YWJ", "\x01\x85\x89", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned int written = 0;
        const QByteArray decoded = Base64HelperTestNs::Decode(QByteArray(c.text), &written);
        EXPECT_EQ(written, static_cast<unsigned int>(c.byteCount));
        EXPECT_EQ(decoded, QByteArray(c.bytes, c.byteCount));
    }
}

TEST(Base64HelperTest, DecodeReadsNoFurtherThanTheGivenLength)
{
    // The text is not NUL-terminated where the length ends; nothing past it
    // may count.
    const char text[] = { 'Y', 'W', 'J', 'j', 'Z', 'A', '=', '=' };
    unsigned char out[8];
    EXPECT_EQ(ZBase64Helper::Base64Decode(text, 6, out), 3u);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 3), QByteArray("abc"));
    EXPECT_EQ(ZBase64Helper::Base64Decode(text, 8, out), 4u);
    EXPECT_EQ(ZBase64Helper::Base64Decode(text, 0, out), 0u);
    EXPECT_EQ(out[0], 0);
}

TEST(Base64HelperTest, NullBuffersDoNothing)
{
    unsigned char out[4] = { 0xEE, 0xEE, 0xEE, 0xEE };
    EXPECT_EQ(ZBase64Helper::Base64Decode(nullptr, 4, out), 0u);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(ZBase64Helper::Base64Decode("YWJj", 4, nullptr), 0u);

    const unsigned char data[] = { 'a', 'b', 'c' };
    ZBase64Helper::Base64Encode(data, 3, nullptr); // must not crash
    char text[8] = "xxxxxxx";
    ZBase64Helper::Base64Encode(nullptr, 3, text); // a null run counts as empty
    EXPECT_STREQ(text, "");
    ZBase64Helper::Base64Encode(nullptr, 7, data, 3, text);
    EXPECT_STREQ(text, "YWJj");
}

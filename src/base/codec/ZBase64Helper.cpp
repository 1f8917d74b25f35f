#include "base/codec/ZBase64Helper.h"

#include <limits>

const char ZBase64Helper::mBase64EncodingCharacters[66]
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

namespace ZBase64HelperNs {

constexpr unsigned char kPaddingValue = 64;

// Feeds bytes from two runs as one stream.
class TwoRunReader
{
public:
    // A null run counts as empty.
    TwoRunReader(const unsigned char* first, unsigned int firstLength, const unsigned char* second,
        unsigned int secondLength)
        : mFirst(first)
        , mFirstLength(first ? firstLength : 0)
        , mSecond(second)
        , mSecondLength(second ? secondLength : 0)
    { }

    unsigned long long Remaining() const
    {
        return static_cast<unsigned long long>(mFirstLength) + mSecondLength - mPosition;
    }

    unsigned char Next()
    {
        const unsigned long long at = mPosition++;
        return at < mFirstLength ? mFirst[at] : mSecond[at - mFirstLength];
    }

private:
    const unsigned char* mFirst;
    unsigned int mFirstLength;
    const unsigned char* mSecond;
    unsigned int mSecondLength;
    unsigned long long mPosition = 0;
};

void EncodeStream(TwoRunReader& reader, char* out)
{
    const char* digits = ZBase64Helper::mBase64EncodingCharacters;
    char* write = out;
    while (reader.Remaining() >= 3) {
        const unsigned char b0 = reader.Next(), b1 = reader.Next(), b2 = reader.Next();
        *write++ = digits[b0 >> 2];
        *write++ = digits[((b0 & 3) << 4) | (b1 >> 4)];
        *write++ = digits[((b1 & 15) << 2) | (b2 >> 6)];
        *write++ = digits[b2 & 63];
    }
    if (reader.Remaining() == 2) {
        const unsigned char b0 = reader.Next(), b1 = reader.Next();
        *write++ = digits[b0 >> 2];
        *write++ = digits[((b0 & 3) << 4) | (b1 >> 4)];
        *write++ = digits[(b1 & 15) << 2];
        *write++ = '=';
    } else if (reader.Remaining() == 1) {
        const unsigned char b0 = reader.Next();
        *write++ = digits[b0 >> 2];
        *write++ = digits[(b0 & 3) << 4];
        *write++ = '=';
        *write++ = '=';
    }
    *write = '\0';
}

} // namespace ZBase64HelperNs

unsigned int ZBase64Helper::GetBase64EncodedSize(unsigned int n)
{
    return (n + 2) / 3 * 4;
}

unsigned int ZBase64Helper::GetBase64DecodedSize(unsigned int n)
{
    // Wide arithmetic: 3n overflows 32 bits long before the result does.
    return static_cast<unsigned int>((3ull * n + 3) / 4);
}

char* ZBase64Helper::AllocateEncodedBuffer(unsigned int n)
{
    if (n == 0)
        return nullptr;
    const unsigned long long size = (static_cast<unsigned long long>(n) + 2) / 3 * 4;
    if (size >= std::numeric_limits<unsigned int>::max())
        return nullptr; // the encoded size itself would not be representable
    char* buffer = new char[size + 1];
    buffer[size] = '\0';
    return buffer;
}

void ZBase64Helper::Base64Encode(const unsigned char* data, unsigned int length, char* out)
{
    Base64Encode(data, length, nullptr, 0, out);
}

void ZBase64Helper::Base64Encode(const unsigned char* first, unsigned int firstLength,
    const unsigned char* second, unsigned int secondLength, char* out)
{
    if (!out)
        return;
    ZBase64HelperNs::TwoRunReader reader(first, firstLength, second, secondLength);
    ZBase64HelperNs::EncodeStream(reader, out);
}

unsigned int ZBase64Helper::Base64Decode(const char* text, unsigned int length, unsigned char* out)
{
    if (!text || !out)
        return 0;
    unsigned int written = 0;
    const unsigned int wholeGroups = length / 4;
    for (unsigned int group = 0; group < wholeGroups; ++group) {
        const char* at = text + group * 4;
        const unsigned int d0 = DecodeBase64Character(at[0]);
        const unsigned int d1 = DecodeBase64Character(at[1]);
        const unsigned int d2 = DecodeBase64Character(at[2]);
        const unsigned int d3 = DecodeBase64Character(at[3]);
        out[written++] = static_cast<unsigned char>((d0 << 2) | (d1 >> 4));
        if (d2 != ZBase64HelperNs::kPaddingValue) {
            out[written++] = static_cast<unsigned char>(((d1 & 15) << 4) | (d2 >> 2));
            if (d3 != ZBase64HelperNs::kPaddingValue)
                out[written++] = static_cast<unsigned char>(((d2 & 3) << 6) | d3);
        }
    }
    out[written] = 0;
    return written;
}

unsigned char ZBase64Helper::DecodeBase64Character(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0' + 52);
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    if (c == '=')
        return ZBase64HelperNs::kPaddingValue;
    return 0;
}

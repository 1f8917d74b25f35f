#include "base/codec/CMemParser.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

CMemParser::CMemParser(void* buffer, long size)
    : mStart(static_cast<unsigned char*>(buffer))
    , mCursor(mStart)
    , mEnd(mStart)
    , mOverflow(0)
{
    if (buffer && size > 0)
        mEnd = mStart + size;
}

CMemParser::CMemParser(QByteArray& bytes)
    : CMemParser(bytes.data(), bytes.size())
{ }

bool CMemParser::FitsAt(unsigned int offset, qint64 count) const
{
    const qint64 size = mEnd - mStart;
    return qint64(offset) <= size && size - qint64(offset) >= count;
}

void CMemParser::WriteLittleEndian(quint64 value, int byteCount, unsigned int offset)
{
    unsigned char* target = nullptr;
    if (offset == AtCursor) {
        if (Remaining() < byteCount) {
            SetOverflow();
            return;
        }
        target = mCursor;
        mCursor += byteCount;
    } else {
        if (!FitsAt(offset, byteCount)) {
            SetOverflow();
            return;
        }
        target = mStart + offset;
    }
    for (int i = 0; i < byteCount; ++i)
        target[i] = static_cast<unsigned char>(value >> (8 * i));
}

quint64 CMemParser::ReadLittleEndian(int byteCount)
{
    if (Remaining() < byteCount) {
        SetOverflow();
        return 0;
    }
    quint64 value = 0;
    for (int i = 0; i < byteCount; ++i)
        value |= quint64(mCursor[i]) << (8 * i);
    mCursor += byteCount;
    return value;
}

// ---- writing ------------------------------------------------------------------

void CMemParser::WriteUINT1(unsigned int value)
{
    WriteLittleEndian(value, 1, AtCursor);
}

void CMemParser::WriteUINT2(unsigned int value, unsigned int offset)
{
    WriteLittleEndian(value, 2, offset);
}

void CMemParser::WriteUINT4(unsigned int value, unsigned int offset)
{
    WriteLittleEndian(value, 4, offset);
}

void CMemParser::WriteFixed(double value)
{
    // The conversion of an out-of-range double to an integer is undefined, so
    // the range ends are written for values beyond them.
    const double scaled = value * 65536.0;
    qint32 fixed = 0;
    if (std::isnan(scaled))
        fixed = 0;
    else if (scaled >= 2147483648.0)
        fixed = std::numeric_limits<qint32>::max();
    else if (scaled <= -2147483649.0)
        fixed = std::numeric_limits<qint32>::min();
    else
        fixed = static_cast<qint32>(scaled);
    WriteLittleEndian(static_cast<quint32>(fixed), 4, AtCursor);
}

void CMemParser::WriteFloat(double value)
{
    const float single = static_cast<float>(value);
    quint32 bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    WriteLittleEndian(bits, 4, AtCursor);
}

void CMemParser::WriteDouble(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittleEndian(bits, 8, AtCursor);
}

void CMemParser::WriteString(const char* text, int maximum)
{
    // qint64 so that a maximum of INT_MIN does not wrap.
    const qint64 limit = qint64(maximum) - 1;
    qint64 written = 0;
    if (text) {
        for (const char* c = text; *c; ++c) {
            if ((maximum != 0 && written >= limit) || Remaining() < 2) {
                SetOverflow();
                return;
            }
            *mCursor++ = static_cast<unsigned char>(*c);
            ++written;
        }
    }
    WriteUINT1(0);
}

void CMemParser::WriteString(const wchar_t* text, int maximum)
{
    const qint64 limit = qint64(maximum) - 1;
    qint64 written = 0;
    if (text) {
        for (const wchar_t* c = text; *c; ++c) {
            if ((maximum != 0 && written >= limit) || Remaining() < 4) {
                SetOverflow();
                return;
            }
            WriteLittleEndian(static_cast<quint32>(*c) & 0xFFFF, 2, AtCursor);
            ++written;
        }
    }
    WriteUINT2(0);
}

void CMemParser::WriteAsciiString(const QString& text)
{
    const QByteArray latin1 = text.toLatin1();
    WriteString(latin1.constData(), 0);
}

void CMemParser::WriteUnicodeString(const QString& text)
{
    const QVector<uint> codePoints = text.toUcs4();
    std::wstring wide;
    wide.reserve(size_t(codePoints.size()));
    for (uint codePoint : codePoints)
        wide.push_back(static_cast<wchar_t>(codePoint));
    WriteString(wide.c_str(), text.length() + 1);
}

void CMemParser::WriteBuffer(const char* data, int length)
{
    if (length == 0)
        return;
    if (length < 0 || !data || Remaining() < length) {
        SetOverflow();
        return;
    }
    std::memcpy(mCursor, data, size_t(length));
    mCursor += length;
}

// ---- reading ------------------------------------------------------------------

unsigned int CMemParser::ReadUINT1()
{
    const auto byte = static_cast<quint8>(ReadLittleEndian(1));
    // Sign-extended: the datasheet records read signed one-byte fields with it.
    return static_cast<unsigned int>(static_cast<int>(static_cast<qint8>(byte)));
}

unsigned int CMemParser::ReadUINT2()
{
    return static_cast<unsigned int>(ReadLittleEndian(2));
}

unsigned int CMemParser::ReadUINT4()
{
    return static_cast<unsigned int>(ReadLittleEndian(4));
}

double CMemParser::ReadFixed()
{
    const auto fixed = static_cast<qint32>(static_cast<quint32>(ReadLittleEndian(4)));
    return fixed / 65536.0;
}

double CMemParser::ReadFloat()
{
    const auto bits = static_cast<quint32>(ReadLittleEndian(4));
    float single = 0.0F;
    std::memcpy(&single, &bits, sizeof single);
    return single;
}

double CMemParser::ReadDouble()
{
    const quint64 bits = ReadLittleEndian(8);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int CMemParser::GetStringLength()
{
    const qint64 remaining = Remaining();
    for (qint64 i = 0; i < remaining; ++i) {
        if (mCursor[i] == 0)
            return int(qMin<qint64>(i, std::numeric_limits<int>::max()));
    }
    SetOverflow();
    return 0;
}

int CMemParser::GetStringLengthW()
{
    const qint64 units = Remaining() / 2;
    for (qint64 i = 0; i < units; ++i) {
        if (mCursor[2 * i] == 0 && mCursor[2 * i + 1] == 0)
            return int(qMin<qint64>(i, std::numeric_limits<int>::max()));
    }
    SetOverflow();
    return 0;
}

void CMemParser::ReadString(char* out, int capacity)
{
    if (capacity <= 0 || !out)
        return;
    unsigned char* const begin = mCursor;
    bool fits = Remaining() >= 1;
    if (fits && (*mCursor == 0 || capacity == 1)) {
        out[0] = '\0';
        ++mCursor;
        return;
    }
    int copied = 0;
    while (fits && copied < capacity - 1 && *mCursor != 0) {
        // Each byte needs the next one inside the buffer too, so the byte
        // skipped at the end always exists.
        if (Remaining() < 2) {
            fits = false;
            break;
        }
        out[copied++] = static_cast<char>(*mCursor++);
    }
    out[copied] = '\0';
    if (fits) {
        ++mCursor;
    } else {
        mCursor = begin;
        SetOverflow();
    }
}

void CMemParser::ReadString(wchar_t* out, int capacity)
{
    if (capacity <= 0 || !out)
        return;
    unsigned char* const begin = mCursor;
    const auto unitAtCursor = [this] { return static_cast<quint16>(mCursor[0] | (mCursor[1] << 8)); };
    bool fits = Remaining() >= 2;
    if (fits && (unitAtCursor() == 0 || capacity == 1)) {
        out[0] = L'\0';
        mCursor += 2;
        return;
    }
    int copied = 0;
    while (fits && copied < capacity - 1) {
        if (Remaining() < 2) {
            fits = false;
            break;
        }
        const quint16 unit = unitAtCursor();
        if (unit == 0)
            break;
        out[copied++] = static_cast<wchar_t>(unit);
        mCursor += 2;
    }
    // The cursor moves past the 0 unit, or past the first unit that did not
    // fit; either must lie inside the buffer.
    if (Remaining() < 2)
        fits = false;
    out[copied] = L'\0';
    if (fits) {
        mCursor += 2;
    } else {
        mCursor = begin;
        SetOverflow();
    }
}

void CMemParser::ReadAsciiString(QString& text)
{
    char work[1024];
    work[0] = '\0';
    ReadString(work, int(sizeof work));
    text = QString::fromUtf8(work);
}

void CMemParser::ReadUnicodeString(QString& text)
{
    constexpr int kMaxUnits = 1023;
    unsigned char* const begin = mCursor;
    QString result;
    for (int count = 0; count < kMaxUnits; ++count) {
        if (Remaining() < 2)
            break;
        const auto unit = static_cast<quint16>(mCursor[0] | (mCursor[1] << 8));
        if (unit == 0)
            break;
        result.append(QChar(unit));
        mCursor += 2;
    }
    // Past the 0 unit, or past the 1,024th unit of a longer string.
    if (Remaining() < 2) {
        mCursor = begin;
        SetOverflow();
    } else {
        mCursor += 2;
    }
    text = result;
}

void CMemParser::ReadBuffer(char* out, int length)
{
    if (length == 0)
        return;
    if (length < 0 || !out || Remaining() < length) {
        SetOverflow();
        return;
    }
    std::memcpy(out, mCursor, size_t(length));
    mCursor += length;
}

#pragma once

#include <QtGlobal>

class QByteArray;
class QString;

// A cursor that reads and writes little-endian binary records in a buffer its
// caller owns: 8-, 16- and 32-bit integers, 16.16 fixed-point numbers, single
// and double floats, zero-terminated byte and 16-bit strings and raw bytes.
// Sensor datasheets and the data logger's transfers are built on it.
//
// Nothing ever touches a byte outside [mStart, mEnd). An operation that does
// not fit does nothing (a read gives 0 and leaves the cursor) and sets
// mOverflow, which stays set; callers test it after a group of operations.
// Later operations still run, so reads that fit still give values. The string
// readers always terminate their output within the given capacity.
// One thread uses a parser; it owns nothing.
class CMemParser
{
public:
    // Offset value meaning "at the cursor, then advance" for WriteUINT2/4.
    static constexpr unsigned int AtCursor = 0xFFFFFFFF;

    // A size below 0, or a null buffer, gives an empty range.
    CMemParser(void* buffer, long size);
    // Over the array's bytes (detached first); the array must outlive the
    // parser and keep its size.
    explicit CMemParser(QByteArray& bytes);

    // Writing: without room nothing is written and mOverflow is set.
    void WriteUINT1(unsigned int value);
    // The low 16 or 32 bits. With offset AtCursor at the cursor, which then
    // advances; otherwise at mStart + offset and the cursor stays (patching a
    // value written earlier, such as a length).
    void WriteUINT2(unsigned int value, unsigned int offset = AtCursor);
    void WriteUINT4(unsigned int value, unsigned int offset = AtCursor);
    // value x 65,536 truncated toward zero, as a signed 32-bit integer (values
    // beyond that range are written as its nearest end, NaN as 0).
    void WriteFixed(double value);
    void WriteFloat(double value);
    void WriteDouble(double value);
    // The bytes and a 0 byte. Each byte needs room for itself and the
    // terminator. maximum 0: no limit; otherwise at most maximum - 1 bytes,
    // and a longer text sets mOverflow at the byte that would exceed it. When
    // mOverflow is set midway, the bytes written so far stay and no
    // terminator follows. A null text is written as an empty one.
    void WriteString(const char* text, int maximum);
    // The same with 16-bit units: each character's low 16 bits.
    void WriteString(const wchar_t* text, int maximum);
    // Latin-1 bytes (other characters become "?"), no limit.
    void WriteAsciiString(const QString& text);
    // Code points as 16-bit units (low 16 bits of those beyond U+FFFF), then a
    // 0 unit.
    void WriteUnicodeString(const QString& text);
    // The bytes as they are; length 0 does nothing, a negative length is an
    // overflow.
    void WriteBuffer(const char* data, int length);

    // Reading: when the value does not lie wholly before the end the result
    // is 0, the cursor stays and mOverflow is set.
    // The byte sign-extended: 0x80 and up read as 0xFFFFFF80 and up.
    unsigned int ReadUINT1();
    unsigned int ReadUINT2();
    unsigned int ReadUINT4();
    // The signed 32-bit integer / 65,536.
    double ReadFixed();
    double ReadFloat();
    double ReadDouble();
    // Bytes (16-bit units) from the cursor to the next 0; 0 and mOverflow when
    // the end comes first. The cursor stays.
    int GetStringLength();
    int GetStringLengthW();
    // Capacity 0 (or less) does nothing. Otherwise copies up to capacity - 1
    // bytes while they are not 0 and terminates out; the cursor then moves
    // past the string's 0 byte, or past the first byte that did not fit (the
    // rest of that string stays unread). When the buffer ends first, out holds
    // the bytes read so far, terminated, the cursor stays and mOverflow is set.
    void ReadString(char* out, int capacity);
    // The same with 16-bit units, each widened to a wchar_t.
    void ReadString(wchar_t* out, int capacity);
    // A byte string of up to 1,023 bytes, decoded as UTF-8.
    void ReadAsciiString(QString& text);
    // A 16-bit string of up to 1,023 units, one character each; the cursor
    // moves past the 0 unit or the 1,024th unit of a longer string. When the
    // buffer ends first, the text read so far, the cursor stays and mOverflow.
    void ReadUnicodeString(QString& text);
    // Copies the bytes; length 0 does nothing, a negative length is an
    // overflow.
    void ReadBuffer(char* out, int length);

    // Public state: callers compute positions (mCursor - mStart) and test
    // mOverflow (0, or 1 once any operation hit the end).
    unsigned char* mStart;
    unsigned char* mCursor;
    unsigned char* mEnd;
    qint64 mOverflow;

private:
    // Bytes from the cursor to the end.
    qint64 Remaining() const { return mEnd - mCursor; }
    // Whether count bytes fit at offset from the start of the buffer.
    bool FitsAt(unsigned int offset, qint64 count) const;
    void WriteLittleEndian(quint64 value, int byteCount, unsigned int offset);
    quint64 ReadLittleEndian(int byteCount);
    void SetOverflow() { mOverflow = 1; }
};

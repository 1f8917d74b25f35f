// The binary record reader over arbitrary bytes: the first byte picks how many
// of the rest are a program of reads (one read kind a byte), the remainder is
// the record buffer they walk, as datasheet and logger records are walked.
#include "base/codec/CMemParser.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t programLength = std::min<std::size_t>(data[0], size - 1);
    const std::uint8_t* program = data + 1;
    QByteArray record(
        reinterpret_cast<const char*>(data + 1 + programLength), static_cast<int>(size - 1 - programLength));
    CMemParser parser(record);
    char bytes[64];
    wchar_t units[32];
    QString text;
    for (std::size_t i = 0; i < programLength; ++i) {
        switch (program[i] % 12) {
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
            parser.ReadString(bytes, 1 + program[i] % sizeof(bytes));
            break;
        case 7:
            parser.ReadString(units, 1 + program[i] % 32);
            break;
        case 8:
            parser.ReadAsciiString(text);
            break;
        case 9:
            parser.ReadUnicodeString(text);
            break;
        case 10:
            parser.ReadBuffer(bytes, program[i] % sizeof(bytes));
            break;
        default:
            parser.WriteUINT2(program[i], program[i] % 16);
            break;
        }
        if (parser.mCursor < parser.mStart || parser.mCursor > parser.mEnd)
            std::abort(); // the cursor left the buffer
    }
    return 0;
}

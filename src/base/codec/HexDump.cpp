#include "base/codec/HexDump.h"

#include "base/log/ZBaseLog.h"

#include <QByteArray>
#include <QtGlobal>

void qHexDump(const void* data, int size)
{
    if (!data || size <= 0)
        return;
    constexpr int kBytesPerLine = 16;
    static const char kHexDigits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const unsigned char*>(data);

    QByteArray line;
    line.reserve(kBytesPerLine * 4);
    for (int offset = 0; offset < size; offset += kBytesPerLine) {
        line.clear();
        const int count = qMin(kBytesPerLine, size - offset);
        for (int i = 0; i < kBytesPerLine; ++i) {
            if (i < count) {
                const unsigned char byte = bytes[offset + i];
                line.append(kHexDigits[byte >> 4]).append(kHexDigits[byte & 0xF]).append(' ');
            } else {
                line.append("   ");
            }
        }
        for (int i = 0; i < kBytesPerLine; ++i) {
            if (i < count) {
                const unsigned char byte = bytes[offset + i];
                line.append(byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.');
            } else {
                line.append(' ');
            }
        }
        qCDebug(lcBase, "%04x: %s", static_cast<unsigned int>(offset), line.constData());
    }
}

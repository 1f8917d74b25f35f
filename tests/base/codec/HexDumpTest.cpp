#include "base/codec/HexDump.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace HexDumpTestNs {

QStringList sDebugLines;

void CaptureDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        sDebugLines.append(message);
}

QStringList Dump(const void* data, int size)
{
    sDebugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&CaptureDebug);
    qHexDump(data, size);
    qInstallMessageHandler(previous);
    return sDebugLines;
}

} // namespace HexDumpTestNs

TEST(HexDumpTest, TwentyBytesGiveAFullLineAndAPaddedLine)
{
    const char data[] = "Hello, hex dump!\x01\x7f\x80Z";
    const QStringList lines = HexDumpTestNs::Dump(data, 20);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(
        lines[0], QStringLiteral("0000: 48 65 6c 6c 6f 2c 20 68 65 78 20 64 75 6d 70 21 Hello, hex dump!"));
    EXPECT_EQ(lines[1],
        QStringLiteral("0010: 01 7f 80 5a ") + QString(12 * 3, QLatin1Char(' ')) + QStringLiteral("...Z")
            + QString(12, QLatin1Char(' ')));
    EXPECT_EQ(lines[1].size(), 6 + 16 * 3 + 16);
}

TEST(HexDumpTest, OffsetsCountInSixteensAndWidenPastFourDigits)
{
    QByteArray data(0x10010, 'x');
    const QStringList lines = HexDumpTestNs::Dump(data.constData(), data.size());
    ASSERT_EQ(lines.size(), 0x1001);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("0010: 78 ")));
    EXPECT_TRUE(lines[0xFFF].startsWith(QStringLiteral("fff0: ")));
    EXPECT_TRUE(lines[0x1000].startsWith(QStringLiteral("10000: 78 ")));
}

TEST(HexDumpTest, NothingForNullDataOrNoBytes)
{
    const char data[] = "abc";
    EXPECT_TRUE(HexDumpTestNs::Dump(nullptr, 3).isEmpty());
    EXPECT_TRUE(HexDumpTestNs::Dump(data, 0).isEmpty());
    EXPECT_TRUE(HexDumpTestNs::Dump(data, -1).isEmpty());
}

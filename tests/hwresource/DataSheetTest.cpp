#include "hwresource/DataSheet.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

namespace DataSheetTestNs {

TEST(DataSheetTest, VersionReadsTheFirstFourCharacters)
{
    struct Case
    {
        const char* text;
        int version;
    };
    const Case cases[]
        = { { "1.04", 0x10004 }, { "2.10", 0x2000A }, { "2.00", 0x20000 }, { "10.25", 0xA0002 },
              { "12.34", 0xC0003 }, { "1.5", 0x10005 }, { "abcd", 0 }, { "", 0 }, { "v1.2", 0x10002 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DataSheet::GetVersion(c.text), c.version);
    }
    EXPECT_EQ(DataSheet::GetVersion(nullptr), 0);
}

TEST(DataSheetTest, FindMeasurementTakesTheFirstChildWhoseIdReadsAsTheNumber)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(
        QStringLiteral("<Sensor><Measurement ID=\"7x\" Tag=\"a\"/><Other ID=\"7\"/>"
                       "<Measurement ID=\"7\" Tag=\"b\"/><Measurement ID=\"7\" Tag=\"c\"/>"
                       "</Sensor>")));
    QDomElement sensor = document.documentElement();
    EXPECT_EQ(DataSheet::FindMeasurement(sensor, 7).attribute(QStringLiteral("Tag")), QStringLiteral("b"));
    EXPECT_TRUE(DataSheet::FindMeasurement(sensor, 8).isNull());
    QDomElement none;
    EXPECT_TRUE(DataSheet::FindMeasurement(none, 7).isNull());
}

} // namespace DataSheetTestNs

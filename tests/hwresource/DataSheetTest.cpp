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

TEST(DataSheetTest, XmlFormReadsRatesVersionIconAndMeasurements)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<Sensor ID=\"20000\" Class=\"3\" Model=\" TP-1 \" Version=\"2.05\" MinRate=\"10s\" MaxRate=\"20Hz\""
        " DefaultRate=\"5\" Icon=\"%1\">"
        "<Measurement ID=\"1\" Type=\"Smooth\" Params=\"0.5\" VisibleSds=\"TRUE\" Display=\"Meter\"/>"
        "<Measurement ID=\"2\" Type=\"UserCal\" CalFlags=\"1,0,1\" Inputs=\"1,2,,3\"/>"
        "<Measurement ID=\"3\" Type=\"FactoryCal\" Inputs=\"2\" Params=\"0,0,1,2\"/>"
        "</Sensor>")
                                        .arg(QString(63, QLatin1Char('f')))));
    DataSheet sheet;
    ASSERT_TRUE(sheet.Load(document.documentElement()));
    EXPECT_FALSE(sheet.mFixedPoint); // 20000 stores floats
    EXPECT_EQ(sheet.mModel, QStringLiteral("TP-1"));
    EXPECT_EQ(sheet.GetVersion(), 0x20005);
    EXPECT_EQ(sheet.mMinRate, 0x8000000Au);
    EXPECT_EQ(sheet.mMaxRate, 20u);
    EXPECT_EQ(sheet.mDefaultRate, 0u);
    EXPECT_TRUE(sheet.mIcon.isEmpty()); // 63 characters leave the icon alone
    ASSERT_EQ(sheet.mMeasurements.size(), 3);
    const DataSheetMeasurement* smooth = sheet.GetMeasurement(0);
    EXPECT_EQ(smooth->mType.mKind, 4u);
    EXPECT_EQ(smooth->mType.mSubkind, 1u);
    EXPECT_EQ(smooth->mType.mParams, QVector<double>({ 0.5 }));
    EXPECT_FALSE(smooth->mVisibleSds);
    EXPECT_EQ(smooth->mDisplay, 4);
    const DataSheetMeasurement* user = sheet.GetMeasurement(1);
    EXPECT_EQ(user->mType.mInputs, QVector<int>({ 1, 2, 3 }));
    EXPECT_FALSE(user->mType.mCalFlags[0]); // three flags set none
    EXPECT_EQ(sheet.GetMeasurement(-1), nullptr);
    EXPECT_EQ(sheet.GetMeasurement(3), nullptr);
    // Kind 3 is linear here (not sensor 207); its root is reached through the inputs.
    EXPECT_TRUE(sheet.IsLinearMeasurement(3));
    EXPECT_EQ(sheet.FindLinearRootMeasurement(3), sheet.GetMeasurement(0));
    EXPECT_EQ(sheet.FindSimpleCal(), &sheet.GetMeasurement(2)->mType);
    sheet.ResolveMacroInputs();
    EXPECT_EQ(sheet.GetMeasurement(2)->mType.mResolvedInput, sheet.GetMeasurement(1));

    // Written back: rate texts, the version as major.minor, a full icon of zeros.
    QDomElement written = document.createElement(QStringLiteral("Sensor"));
    ASSERT_TRUE(sheet.Save(written));
    EXPECT_EQ(written.attribute(QStringLiteral("MinRate")), QStringLiteral("10s"));
    EXPECT_EQ(written.attribute(QStringLiteral("MaxRate")), QStringLiteral("20Hz"));
    EXPECT_EQ(written.attribute(QStringLiteral("Version")), QStringLiteral("2.5"));
    EXPECT_EQ(written.attribute(QStringLiteral("FloatParams")), QStringLiteral("1"));
    EXPECT_EQ(written.attribute(QStringLiteral("Icon")), QString(64, QLatin1Char('0')));
    QDomElement firstChild = written.firstChildElement(QStringLiteral("Measurement"));
    EXPECT_EQ(firstChild.attribute(QStringLiteral("Type")), QStringLiteral("Smooth"));
    EXPECT_EQ(firstChild.attribute(QStringLiteral("Display")), QStringLiteral("Meter"));
    DataSheet again;
    ASSERT_TRUE(again.Load(written));
    EXPECT_EQ(again.mMeasurements.size(), 3);
}

TEST(DataSheetTest, UnknownTypeEndsTheLoadKeepingEarlierMeasurements)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<Sensor ID=\"207\"><Measurement ID=\"1\" Type=\"Direct\"/><Measurement ID=\"2\" Type=\"Bogus\"/>"
        "<Measurement ID=\"3\" Type=\"Direct\"/></Sensor>")));
    DataSheet sheet;
    EXPECT_FALSE(sheet.Load(document.documentElement()));
    ASSERT_EQ(sheet.mMeasurements.size(), 1);
    EXPECT_EQ(sheet.GetMeasurement(0)->mType.mDataSize, 4);
    EXPECT_TRUE(sheet.mFixedPoint);
}

} // namespace DataSheetTestNs

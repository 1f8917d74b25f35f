#include "BundleEditTestSupport.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/bundles/IDataBundle1D.h"
#include "datarepository/bundles/ZDataBundle1D.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <memory>

namespace DataBundle1DTestNs {

using Error = ZData::DataError;

class DataBundle1DTest : public LvTest::BundleEditFixture
{
protected:
    void TearDown() override
    {
        mOne.reset();
        LvTest::BundleEditFixture::TearDown();
    }
    ZDataBundle1D& One()
    {
        if (!mOne)
            mOne = std::make_unique<ZDataBundle1D>(nullptr);
        return *mOne;
    }
    void Connect(const QVector<double>& numbers)
    {
        LvTest::CachedBundleMeasurement* sensor = AddSensor(numbers);
        One().ConnectInputToData(0, sensor->Token());
    }
    int OffsetAdapters()
    {
        int count = 0;
        for (ZDataAdapter* link = One().GetInput(0)->GetUpstreamAdapter(); link;
             link = link->GetUpstreamAdapter())
            if (link->GetAdapterType() == ZData::DataAdapterType::Offset)
                ++count;
        return count;
    }

    std::unique_ptr<ZDataBundle1D> mOne;
};

TEST_F(DataBundle1DTest, ANewBundleHasOneUnconnectedInput)
{
    ZData::IDataBundle1D& face = One();
    EXPECT_EQ(face.GetBundleType(), unsigned(ZData::BundleType::OneInput));
    EXPECT_EQ(face.GetNumberOfInputs(), 1u);
    EXPECT_EQ(face.GetDataSize(), 0u);
    EXPECT_EQ(face.AddDataInput(ZDataToken::EMPTY_TOKEN), -1);
    EXPECT_EQ(face.GetNumberOfInputs(), 1u);
    ZDataValue value;
    EXPECT_EQ(face.GetCurrentDataValue(value), Error::NoDataConnection);
    // Stopping a search that never ran raises nothing.
    LvTest::ZEventSpy found(face.FindNearestPointComplete1DEvent);
    face.StopFindNearestDataPoint();
    face.StartFindNearestDataPoint(1.0);
    EXPECT_EQ(found.Count(), 0);
}

TEST_F(DataBundle1DTest, RangeReadsStopAtTheEndOfTheData)
{
    Connect({ 10, 11, 12, 13, 14 });
    ZData::IDataBundle1D& face = One();
    EXPECT_EQ(face.GetDataSize(), 5u);
    QVector<ZDataValue> values;
    unsigned int count = 10;
    EXPECT_EQ(face.GetDataPointRangeAtIndex(5, count, values), Error::InvalidIndex);
    EXPECT_EQ(count, 10u);
    ASSERT_EQ(face.GetDataPointRangeAtIndex(3, count, values), Error::NoError);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(values.size(), 2);
    EXPECT_DOUBLE_EQ(values.at(1).GetNumber(), 14.0);
    ZDataValue current;
    ASSERT_EQ(face.GetCurrentDataValue(current), Error::NoError);
    EXPECT_DOUBLE_EQ(current.GetNumber(), 14.0);
}

TEST_F(DataBundle1DTest, AnOffsetAdapterIsAddedOnceAndOnlyToTheConnectedInput)
{
    ZData::IDataBundle1D& face = One();
    face.ConfigureAdapterOffset(0, 2.5);
    EXPECT_EQ(OffsetAdapters(), 0);
    Connect({ 1, 2 });
    face.ConfigureAdapterOffset(0, 1.0);
    face.ConfigureAdapterOffset(0, 2.5);
    face.ConfigureAdapterOffset(1, 7.0);
    EXPECT_EQ(OffsetAdapters(), 1);
    auto* offset = dynamic_cast<ZAdapterOffset*>(
        One().GetInput(0)->FindDataAdapter(ZData::DataAdapterType::Offset, true));
    ASSERT_NE(offset, nullptr);
    EXPECT_DOUBLE_EQ(offset->GetOffset(), 2.5);
}

} // namespace DataBundle1DTestNs

#include "BundleEditTestSupport.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/bundles/IDataBundlenD.h"
#include "datarepository/bundles/ZDataBundlenD.h"

#include <gtest/gtest.h>

#include <memory>

namespace DataBundlenDTestNs {

using Error = ZData::DataError;
using Info = ZData::ZInputBatchInfo;

class DataBundlenDTest : public LvTest::BundleEditFixture
{
protected:
    void TearDown() override
    {
        mN.reset();
        LvTest::BundleEditFixture::TearDown();
    }
    ZDataBundlenD& N()
    {
        if (!mN)
            mN = std::make_unique<ZDataBundlenD>(nullptr);
        return *mN;
    }
    // A new sensor of those values on a new input of the bundle.
    void AddInput(const QVector<double>& numbers)
    {
        LvTest::CachedBundleMeasurement* sensor = AddSensor(numbers);
        EXPECT_GE(N().AddDataInput(sensor->Token()), 0);
    }
    QVector<unsigned int> Excluded(unsigned int input)
    {
        QVector<unsigned int> rows;
        for (unsigned int row = 0; row < N().GetDataSizeForInput(input); ++row) {
            ZDataValue value;
            N().ZDataBundle::GetDataFromInput(input, row, value);
            if (value.GetFlags() & ZDataValue::Excluded)
                rows.append(row);
        }
        return rows;
    }

    std::unique_ptr<ZDataBundlenD> mN;
};

TEST_F(DataBundlenDTest, ANewBundleHasNoInputsAndAnswersEveryIndexAsOutOfRange)
{
    ZData::IDataBundlenD& face = N();
    EXPECT_EQ(face.GetBundleType(), unsigned(ZData::BundleType::NInput));
    EXPECT_EQ(face.GetNumberOfInputs(), 0u);
    EXPECT_TRUE(face.GetForceSelectionAdapters());
    ZDataValue value;
    ZStringValue text;
    EXPECT_EQ(face.GetCurrentDataValueForInput(0, value), Error::InputIndexInvalid);
    EXPECT_EQ(face.GetCurrentDataValueForInput(0, text), Error::InputIndexInvalid);
    EXPECT_EQ(face.GetNonPreviewDataSizeForInput(0), 0u);
    EXPECT_FALSE(face.IsInputActivelyCollectingData(0));
    EXPECT_FALSE(face.InputHasPreviewData(3));
    // Outside the preview recording modes the mode answers first.
    EXPECT_EQ(face.GetCurrentPreviewValue(7, value), Error::ValueNotFound);
    EXPECT_EQ(face.GetCurrentPreviewValue(7, text), Error::ValueNotFound);
}

TEST_F(DataBundlenDTest, InputsComeAndGoAndLaterOnesMoveDown)
{
    AddInput({ 1, 2 });
    AddInput({ 3, 4, 5 });
    AddInput({ 6 });
    EXPECT_EQ(N().GetNumberOfInputs(), 3u);
    N().RemoveDataInput(0);
    EXPECT_EQ(N().GetNumberOfInputs(), 2u);
    EXPECT_EQ(N().GetNonPreviewDataSizeForInput(0), 3u);
    ZDataValue value;
    ASSERT_EQ(N().GetCurrentDataValueForInput(1, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 6.0);
}

TEST_F(DataBundlenDTest, ABatchExclusionIsOneStepEvenWhenAnEntryFails)
{
    AddInput({ 0, 1, 2, 3, 4 });
    AddInput({ 5, 6, 7, 8, 9 });
    EXPECT_EQ(N().ExcludeDataForInputs({ Info(0, 1, 2, false), Info(1, 0, 0, false) }), Error::NoError);
    EXPECT_EQ(Excluded(0), QVector<unsigned int>({ 1, 2 }));
    EXPECT_EQ(Excluded(1), QVector<unsigned int>({ 0 }));
    // Either reversal takes the whole call back.
    EXPECT_EQ(N().ReverseLastInclude(), Error::NoError);
    EXPECT_TRUE(Excluded(0).isEmpty());
    EXPECT_TRUE(Excluded(1).isEmpty());

    // A bad entry is reported although the good one was excluded and can be reversed.
    EXPECT_EQ(
        N().ExcludeDataForInputs({ Info(0, 3, 3, false), Info(5, 0, 0, false) }), Error::InputIndexInvalid);
    EXPECT_EQ(Excluded(0), QVector<unsigned int>({ 3 }));
    EXPECT_EQ(N().ReverseLastExclude(), Error::NoError);
    EXPECT_TRUE(Excluded(0).isEmpty());
    EXPECT_EQ(N().ExcludeSelectedDataForInputs({ 9 }), Error::InputIndexInvalid);
}

TEST_F(DataBundlenDTest, ABatchDeletionWithNothingToDeleteChangesNothing)
{
    AddInput({ 0, 1, 2 });
    EXPECT_EQ(N().DeleteExcludedDataForInputs({ 0, 4 }), Error::NoError);
    EXPECT_FALSE(N().HasDeleteDataToReverse());
    ASSERT_EQ(N().ExcludeDataForInputs({ Info(0, 1, 1, false) }), Error::NoError);
    EXPECT_EQ(N().DeleteExcludedDataForInputs({ 0 }), Error::NoError);
    EXPECT_TRUE(N().HasDeleteDataToReverse());
    EXPECT_EQ(N().GetDataSizeForInput(0), 2u);
    EXPECT_EQ(N().ReverseLastDeleteData(), Error::NoError);
    EXPECT_EQ(N().GetDataSizeForInput(0), 3u);
}

} // namespace DataBundlenDTestNs

#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "doubles/RecordingInputOwner.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"

#include <QDomDocument>
#include <QDomElement>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>

namespace ZDataBundleErrorInputTestNs {

using Side = ZData::ErrorUncertaintyValue;

// A measurement whose runs are its own data group, so that it has a latest run.
class RunMeasurement : public BundleMeasurement
{
public:
    RunMeasurement() { mDataGroup = ZData::DataParameter::DataGroup::Run; }
};

class ZDataBundleErrorInputTest : public LvTest::StorageStagingFixture
{
protected:
    BundleMeasurement* AddMeasurement()
    {
        auto* measurement = new RunMeasurement();
        mScope.Repository().Install(measurement);
        return measurement;
    }
    // The set the error input shows, or waits for when its measurement does not hold it.
    static ExperimentUID RequestedSet(ZDataInput* input)
    {
        if (!input)
            return ZData::NullSetID;
        return input->GetDataInfo() ? input->GetDataInfo()->GetDataSetID() : input->GetPendingDataSetID();
    }
    static QVector<ZDataValue> Values(std::initializer_list<double> numbers)
    {
        QVector<ZDataValue> values;
        for (double number : numbers)
            values.append(ZDataValue(number));
        return values;
    }
    // A run of three rows of that measurement holding the values.
    static ZDataSet* AddRun(BundleMeasurement* measurement, std::initializer_list<double> numbers)
    {
        return measurement->AddTimedRunSet(1, Values({ 0.0, 0.5, 1.0 }), Values(numbers));
    }
    // Each row's upper error of the input, as the error bars read it.
    static void ExpectUpperErrorsFromTheErrorRun(ZDataInput* input)
    {
        ASSERT_NE(input, nullptr);
        ASSERT_NE(input->GetErrorInput(Side::Maximum), nullptr);
        EXPECT_TRUE(input->GetErrorInput(Side::Maximum)->IsConnectedToData());
        EXPECT_DOUBLE_EQ(input->GetErrorValueAtIndex(0, Side::Maximum), 0.5);
        EXPECT_DOUBLE_EQ(input->GetErrorValueAtIndex(1, Side::Maximum), 0.25);
        EXPECT_DOUBLE_EQ(input->GetErrorValueAtIndex(2, Side::Maximum), 2.0);
        // The lower side has no data of its own.
        EXPECT_TRUE(std::isnan(input->GetErrorValueAtIndex(1, Side::Minimum)));
    }

    RepositoryTestScope mScope;
    TestDataBundle mBundle;
};

// An input given an error token without a data set asks the bundle, which
// chooses by its generic token mode as for any of its inputs: moving the
// error input to another source takes that source's latest set; with no
// mode bits nothing is chosen.
TEST_F(ZDataBundleErrorInputTest, AnErrorTokenWithoutSetIsCompletedByTheBundle)
{
    BundleMeasurement* sensor = AddMeasurement();
    sensor->AddRunSet(1);
    ASSERT_EQ(mBundle.AddDataInput(sensor->Token()), 0);
    ZDataInput* input = mBundle.GetInput(0);
    ASSERT_NE(input, nullptr);
    mBundle.SetGenericTokenMode(ZDataBundle::LatestDataSetBit);
    input->SetErrorUncertaintyType(ZData::ErrorUncertaintyType::DataSources);

    BundleMeasurement* first = AddMeasurement();
    ZDataSet* firstRun = first->AddRunSet(1);
    input->SetErrorUncertaintyDataToken(first->Token(firstRun->GetDataSetID()), Side::Minimum);
    ASSERT_EQ(RequestedSet(input->GetErrorInput(Side::Minimum)), firstRun->GetDataSetID());

    BundleMeasurement* second = AddMeasurement();
    second->AddRunSet(1);
    ZDataSet* latest = second->AddRunSet(2);
    input->SetErrorUncertaintyDataToken(second->Token(), Side::Minimum);
    EXPECT_EQ(RequestedSet(input->GetErrorInput(Side::Minimum)), latest->GetDataSetID());
    EXPECT_EQ(input->GetErrorInput(Side::Minimum)->GetDataSource(), static_cast<ZData::IDataSource*>(second));

    BundleMeasurement* third = AddMeasurement();
    third->AddRunSet(1);
    mBundle.SetGenericTokenMode(0);
    input->SetErrorUncertaintyDataToken(third->Token(), Side::Minimum);
    EXPECT_EQ(RequestedSet(input->GetErrorInput(Side::Minimum)), ZData::NullSetID);
}

// Error data taken from another measurement's run is read through a root
// adapter over that run: an input asks its owner for the run of a token
// without one, a bundle is given the run.
TEST_F(ZDataBundleErrorInputTest, AnInputReadsItsErrorsFromTheRunItsOwnerChooses)
{
    BundleMeasurement* values = AddMeasurement();
    ZDataSet* run = AddRun(values, { 10.0, 20.0, 30.0 });
    BundleMeasurement* errors = AddMeasurement();
    ZDataSet* errorRun = AddRun(errors, { 0.5, -0.25, 2.0 });

    RecordingInputOwner owner;
    owner.errorInputDataSet = errorRun->GetDataSetID();
    ZDataInput input(&owner);
    input.ConnectToData(values, run->GetDataSetID(), false);
    EXPECT_TRUE(input.IsConnectedToData());
    ZDataValue value;
    EXPECT_EQ(input.GetDataAtIndex(1, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 20.0);
    input.SetErrorUncertaintyType(ZData::ErrorUncertaintyType::DataSources);
    input.SetErrorUncertaintyDataToken(errors->Token(), Side::Maximum);
    EXPECT_EQ(owner.askedSide, Side::Maximum);
    ExpectUpperErrorsFromTheErrorRun(&input);
}

TEST_F(ZDataBundleErrorInputTest, ABundleInputReadsItsErrorsFromTheGivenRun)
{
    BundleMeasurement* values = AddMeasurement();
    ZDataSet* run = AddRun(values, { 10.0, 20.0, 30.0 });
    BundleMeasurement* errors = AddMeasurement();
    ZDataSet* errorRun = AddRun(errors, { 0.5, -0.25, 2.0 });

    ASSERT_EQ(mBundle.AddDataInput(values->Token(run->GetDataSetID())), 0);
    mBundle.GetInput(0)->SetErrorUncertaintyType(ZData::ErrorUncertaintyType::DataSources);
    mBundle.SetErrorUncertaintyDataToken(0, Side::Maximum, errors->Token(errorRun->GetDataSetID()));
    ExpectUpperErrorsFromTheErrorRun(mBundle.GetInput(0));
}

// A bundle opened from a file whose input takes its errors from data
// connects the error input to the saved run.
TEST_F(ZDataBundleErrorInputTest, AReopenedBundleReadsItsErrorsFromTheSavedRun)
{
    BundleMeasurement* values = AddMeasurement();
    ZDataSet* run = AddRun(values, { 10.0, 20.0, 30.0 });
    BundleMeasurement* errors = AddMeasurement();
    ZDataSet* errorRun = AddRun(errors, { 0.5, -0.25, 2.0 });
    ASSERT_EQ(mBundle.AddDataInput(values->Token(run->GetDataSetID())), 0);
    mBundle.GetInput(0)->SetErrorUncertaintyType(ZData::ErrorUncertaintyType::DataSources);
    mBundle.SetErrorUncertaintyDataToken(0, Side::Maximum, errors->Token(errorRun->GetDataSetID()));

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Display"));
    document.appendChild(element);
    mBundle.Save(element);
    ASSERT_TRUE(document.toString().contains(QStringLiteral("AccuracyType=\"3\"")));

    TestDataBundle opened;
    ASSERT_EQ(opened.AddDataInput(ZDataToken()), 0);
    opened.Open(element);
    ASSERT_EQ(opened.GetInput(0)->GetErrorUncertaintyType(), ZData::ErrorUncertaintyType::DataSources);
    ExpectUpperErrorsFromTheErrorRun(opened.GetInput(0));
}

TEST_F(ZDataBundleErrorInputTest, AnIndexThatNamesNoInputGetsTheNullSet)
{
    BundleMeasurement* errors = AddMeasurement();
    errors->AddRunSet(1);
    for (int index : { -1, 0, 3 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(mBundle.GetErrorInputDataSet(index, Side::Maximum, errors->Token()), ZData::NullSetID);
    }
}

} // namespace ZDataBundleErrorInputTestNs

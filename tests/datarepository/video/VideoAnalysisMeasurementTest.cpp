#include "StorageTestSupport.h"
#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/doubles/FakeAnalysisObjectInfo.h"
#include "datarepository/doubles/FakeDataParameterControl.h"
#include "datarepository/doubles/FakeDataReplayControl.h"
#include "datarepository/interfaces/IDataEdit.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IFullReplayDataReadAccess.h"
#include "datarepository/video/ZVideoAnalysisMeasurement.h"
#include "interface/doubles/FakeHub.h"
#include "interface/doubles/FakeVideoSensor.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include <cmath>
#include <memory>

namespace VideoAnalysisMeasurementTestNs {

using Group = ZData::DataParameter::DataGroup;
using Naming = ZData::NamingConventionID;
using Mask = ZData::NamingQualifierMask;

// A measurement of a tracked ball's x position, with runs 3 and 4 in the
// parameter manager and a known object-name format.
class VideoAnalysisMeasurementTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        StorageStagingFixture::SetUp();
        mFormat = QStringHelper::mVideoAnalysisObjectNameFormat;
        QStringHelper::mVideoAnalysisObjectNameFormat = QStringLiteral("%1 of %2");
        mParameters.AddRun(3, mRun3);
        mParameters.AddRun(4, mRun4);
        mMeasurement = std::make_unique<ZVideoAnalysisMeasurement>(ExperimentUID(QUuid::createUuid()),
            ZData::GenericMeasurementType::Enum(0), ZData::IndependentVariableType::Time);
        mMeasurement->SetLongName(QStringLiteral("X"));
        mMeasurement->SetSymbolName(QStringLiteral("x"));
    }
    void TearDown() override
    {
        mMeasurement.reset();
        QStringHelper::mVideoAnalysisObjectNameFormat = mFormat;
        StorageStagingFixture::TearDown();
    }

    ExperimentUID Create(unsigned int run, double interval = 0.0)
    {
        ExperimentUID id(QUuid::createUuid());
        mMeasurement->CreateDataSet(id, run, interval);
        return id;
    }

    QString mFormat;
    FakeDataParameterControl mParameters;
    ExperimentUID mRun3 { QUuid::createUuid() };
    ExperimentUID mRun4 { QUuid::createUuid() };
    std::unique_ptr<ZVideoAnalysisMeasurement> mMeasurement;
};

TEST_F(VideoAnalysisMeasurementTest, NamesCarryTheObjectsName)
{
    EXPECT_EQ(mMeasurement->GetDataSourceType(), ZData::DataSourceType::VideoAnalysis);
    LvTest::ZEventSpy qualifier(mMeasurement->QualifierNameChangedEvent);
    mMeasurement->SetDataSourceNameQualifier(QStringLiteral("Ball"));
    mMeasurement->SetDataSourceNameQualifier(QStringLiteral("Ball"));
    EXPECT_EQ(qualifier.Count(), 1);

    EXPECT_EQ(mMeasurement->GetQualifiedName(Naming::LongName, Mask::Enum(0)), QStringLiteral("X"));
    EXPECT_EQ(mMeasurement->GetQualifiedName(Naming::LongName, Mask::Enum(1)), QStringLiteral("X of Ball"));
    EXPECT_EQ(mMeasurement->GetQualifiedName(Naming::LongName, Mask::Enum(9)),
        QStringHelper::BuildDataNameWithSymbol(QStringLiteral("X of Ball"), QStringLiteral("x"), false));
    EXPECT_EQ(mMeasurement->GetQualifiedLongName(), QStringLiteral("X of Ball"));
    EXPECT_EQ(mMeasurement->GetQualifiedSymbolName(), QStringLiteral("x of Ball"));
    EXPECT_EQ(mMeasurement->GetMeasurementName(), QStringLiteral("X"));
    EXPECT_TRUE(mMeasurement->GetShowDataSourceNameQualifier());
}

TEST_F(VideoAnalysisMeasurementTest, DataSetsAreMadePerExistingRun)
{
    const ExperimentUID plain = Create(3);
    EXPECT_EQ(plain, mRun3);
    ZData::IDataInfo* info = mMeasurement->GetDataInfo(plain);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetDataGroup(), Group::Run);
    EXPECT_EQ(info->GetDataGroupNumber(), 3u);
    EXPECT_FALSE(mMeasurement->IsStartValueOnInterval(plain));

    const ExperimentUID regular = Create(4, 0.04);
    EXPECT_EQ(regular, mRun4);
    EXPECT_TRUE(mMeasurement->IsStartValueOnInterval(regular));

    // A step that is no number gives plain times, not a grid of NaN times.
    mMeasurement->DeleteDataSet(regular, false);
    EXPECT_EQ(Create(4, std::nan("")), mRun4);
    EXPECT_FALSE(mMeasurement->IsStartValueOnInterval(mRun4));

    // Run 7 has no parameter row.
    const ExperimentUID none = Create(7);
    EXPECT_EQ(none, ZData::NullSetID);
    EXPECT_EQ(mMeasurement->GetNumberOfDataSets(ZData::DataSetFilter::All), 2u);
    EXPECT_FALSE(mMeasurement->IsStartValueOnInterval(ExperimentUID(QUuid::createUuid())));

    // The engine writes through the edit face and reads everything back.
    ZData::IDataEdit* edit = mMeasurement->GetDataEdit(plain);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->AppendDataValue(ZDataValue(0.5), ZDataValue(12.0)), ZData::DataError::NoError);
    ZData::IFullReplayDataReadAccess* full = mMeasurement->GetFullReplayDataReadAccess(plain);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetDataSizeFullAccess(), 1u);
    EXPECT_EQ(mMeasurement->GetFullReplayDataReadAccess(ExperimentUID(QUuid::createUuid())), nullptr);
    EXPECT_EQ(mMeasurement->GetDataEdit(ExperimentUID(QUuid::createUuid())), nullptr);
}

TEST_F(VideoAnalysisMeasurementTest, SetsOfTheReplayedRunJoinAndLeaveTheReplay)
{
    FakeDataReplayControl control;
    // The replay starts before the engine made the run's set.
    mMeasurement->StartDataReplay(mRun3, &control);
    EXPECT_FALSE(mMeasurement->IsReplaying());
    Create(3);
    EXPECT_TRUE(mMeasurement->IsReplaying());
    EXPECT_TRUE(mMeasurement->GetDataInfo(mRun3)->IsReplaying());

    // Deleting the replayed set stops its replay first; recovering rejoins.
    mMeasurement->DeleteDataSet(mRun3, true);
    EXPECT_FALSE(mMeasurement->IsReplaying());
    EXPECT_FALSE(mMeasurement->GetDeletedDataInfo(mRun3)->IsReplaying());
    mMeasurement->RecoverDataSet(mRun3);
    EXPECT_TRUE(mMeasurement->IsReplaying());

    // Once stopped, a new set of that run stays out of replay.
    mMeasurement->StopDataReplay();
    mMeasurement->DeleteDataSet(mRun3, false);
    Create(3);
    EXPECT_FALSE(mMeasurement->IsReplaying());
}

TEST_F(VideoAnalysisMeasurementTest, SavesAndOpensItsObjectAndCamera)
{
    LvTest::FakeVideoSensor camera;
    camera.mEUID = ExperimentUID(QUuid::createUuid());
    LvTest::FakeAnalysisObjectInfo ball(1, QStringLiteral("Ball"));
    mMeasurement->SetDataSourceNameQualifier(QStringLiteral("Ball"));
    mMeasurement->SetAnalysisObjectInfo(&ball);
    Create(3);

    // Without a camera no camera identifier is written.
    QDomElement bare = NewElement();
    mMeasurement->Save(bare);
    EXPECT_FALSE(bare.hasAttribute(QStringLiteral("VideoAnalysisSensorEUID")));
    EXPECT_EQ(bare.attribute(QStringLiteral("UserBuffStorageType")), QStringLiteral("1"));

    mMeasurement->SetVideoSensor(&camera);
    QDomElement element = NewElement();
    mMeasurement->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("VideoAnalysisSensorEUID")), camera.mEUID.toString());
    element.setAttribute(QStringLiteral("UserBuffStorageType"), QStringLiteral("-1"));

    FakeHub hub;
    hub.Install();
    hub.mVideoSensors.append(&camera);
    ZVideoAnalysisMeasurement opened;
    opened.Open(element);
    EXPECT_EQ(opened.GetDataSourceEUID(), mMeasurement->GetDataSourceEUID());
    EXPECT_EQ(opened.GetDataSourceNameQualifier(), QStringLiteral("Ball"));
    EXPECT_EQ(opened.GetIndependentVariableType(), ZData::IndependentVariableType::Time);
    EXPECT_EQ(opened.GetVideoSensor(), &camera);
    EXPECT_EQ(opened.GetAnalysisObjectInfo(), nullptr);
    EXPECT_EQ(opened.GetBufferStorageType(), ZData::BufferStorageType::Numeric);
    EXPECT_NE(opened.GetDataInfo(mRun3), nullptr);

    // A camera the hub no longer has leaves the opened measurement without one.
    hub.mVideoSensors.clear();
    ZVideoAnalysisMeasurement orphan;
    orphan.Open(bare);
    EXPECT_EQ(orphan.GetVideoSensor(), nullptr);
}

} // namespace VideoAnalysisMeasurementTestNs

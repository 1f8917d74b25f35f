#include "StorageTestSupport.h"
#include "datacommon/doubles/FakeHWResourceInfo.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/doubles/RepositoryEventLog.h"
#include "datarepository/doubles/TestDataBundle.h"
#include "datarepository/doubles/TestIndependentMeasurement.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/sources/ZDataAssociation.h"
#include "datarepository/sources/ZTimeMeasurement.h"
#include "datarepository/sources/ZWavelengthMeasurement.h"
#include "datarepository/storage/IDataStorage.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace TimeMeasurementTestNs {

using Group = ZData::DataParameter::DataGroup;
using IndependentTestSets::AddBufferedSet;
using IndependentTestSets::AddRegularSet;
using IndependentTestSets::IndependentsOf;

ExperimentUID NewID()
{
    return ExperimentUID(QUuid::createUuid());
}

void ExpectTimes(const QVector<double>& actual, const QVector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << "actual size " << actual.size();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual.at(i), expected.at(i), 1e-9) << "at " << i;
}

// A followed set whose independent variable is of the given type:
// regular (interval > 0) or the listed values.
ZDataSet* AddTypedSet(TestDataMeasurement& measurement, const ExperimentUID& run, unsigned int number,
    ZData::IndependentVariableType::Enum type, double start, double interval, const QVector<double>& values)
{
    IDataStorage* independent = interval > 0 ? ZDataRepository::CreateIntervalDataStorage(interval)
                                             : IndependentTestSets::NewNumbers();
    IDataStorage* dependent = IndependentTestSets::NewNumbers();
    for (int i = 0; i < values.size(); ++i) {
        independent->AddData(ZDataValue(interval > 0 ? start + i * interval : values.at(i)));
        dependent->AddData(ZDataValue(double(i)));
    }
    auto* set = new ZDataSet(
        run, number, ZData::DataParameter::DataGroup::Run, false, type, independent, dependent, &measurement);
    measurement.AddDataSetToList(set);
    return set;
}

// Names by tag, so that the masters' names show which tag they asked for.
class TaggedResourceInfo : public FakeHWResourceInfo
{
public:
    QString GetLocalizedSensorMeasurementName(const QString& tag) const override
    {
        return QStringLiteral("name:") + tag;
    }
    QString GetLocalizedMeasurementSymbolName(const QString& tag) const override
    {
        return QStringLiteral("symbol:") + tag;
    }
};

// A started repository with its masters, the tagged names registered first.
class TimeMeasurementTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        UseFakeFiles();
        mNames = std::make_unique<TaggedResourceInfo>();
        mScope = std::make_unique<RepositoryTestScope>();
        Repository().Startup();
    }
    void TearDown() override
    {
        mScope.reset();
        mNames.reset();
        LvTest::StorageStagingFixture::TearDown();
    }

    TestRepository& Repository() { return mScope->Repository(); }
    ZTimeMeasurement* Master(TestRepository::Master which)
    {
        return dynamic_cast<ZTimeMeasurement*>(Repository().GetMaster(which));
    }
    // A sensor-like source with its sets built, registered the way the
    // repository registers sources (the masters associate with it).
    FollowedTestMeasurement* AddSource(const std::function<void(FollowedTestMeasurement&)>& build,
        ZData::IndependentVariableType::Enum variable = ZData::IndependentVariableType::Time)
    {
        auto* source = new FollowedTestMeasurement(NewID(), ZData::DataSourceType::SensorMeasurement);
        source->mIndependentType = variable;
        build(*source);
        EXPECT_TRUE(Repository()._AddDataSource(source));
        return source;
    }
    static ZDataToken TokenOf(ZDataSource& source)
    {
        return ZDataToken(source.GetDataSourceEUID(), ZData::NullSetID, source.GetDataSourceType(),
            ZData::UnitType::NoUnit);
    }
    ZTimeMeasurement* NewTimeProxy(bool dateTime = false)
    {
        ZData::IIndependentMeasurement* face = Repository().AddProxyIndependentMeasurement(dateTime
                ? ZData::IndependentMeasurementType::DateTime
                : ZData::IndependentMeasurementType::ElapsedTime,
            nullptr);
        return dynamic_cast<ZTimeMeasurement*>(face);
    }

    std::unique_ptr<TaggedResourceInfo> mNames;
    std::unique_ptr<RepositoryTestScope> mScope;
};

TEST_F(TimeMeasurementTest, StartUpMakesTheMastersInOrderWithTheirNamesAndAutomaticRun)
{
    const QList<ZDataSource*>& sources = Repository().GetDataSourceList();
    ASSERT_EQ(sources.size(), 5);
    EXPECT_EQ(sources.at(0)->GetDataSourceEUID(), ZData::MasterWavelengthMeasurementID);
    EXPECT_EQ(sources.at(0), Repository().GetMaster(TestRepository::Master::Wavelength));
    EXPECT_EQ(sources.at(1), Repository().GetMaster(TestRepository::Master::Index));
    EXPECT_EQ(sources.at(2), Repository().GetMaster(TestRepository::Master::Time));
    EXPECT_EQ(sources.at(3), Repository().GetMaster(TestRepository::Master::DateTime));
    EXPECT_EQ(sources.at(4), Repository().GetMaster(TestRepository::Master::DataTimer));
    for (ZDataSource* source : sources)
        EXPECT_EQ(source->GetMeasurementReferenceCount(), 1);
    EXPECT_TRUE(sources.at(0)->GetInternal());

    struct Case
    {
        TestRepository::Master which;
        const char* longName;
        const char* shortName;
        const char* symbol;
        int unit;
        NumericOutputFormatMode mode;
        ZData::IndependentMeasurementType::Enum type;
    };
    const Case cases[] = {
        { TestRepository::Master::Time, "name:Time", "name:time", "symbol:t", 256, FixedDecimalsOutput,
            ZData::IndependentMeasurementType::ElapsedTime },
        { TestRepository::Master::DateTime, "name:DateTimeMeas", "name:DateTimeMeasSN",
            "symbol:DateTimeSymbol", 0, DateTimeOutput, ZData::IndependentMeasurementType::DateTime },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longName);
        ZTimeMeasurement* master = Master(c.which);
        ASSERT_NE(master, nullptr);
        EXPECT_TRUE(master->IsMasterMeasurement());
        EXPECT_EQ(master->GetIndependentMeasurementType(), c.type);
        EXPECT_EQ(master->GetLongName(), c.longName);
        EXPECT_EQ(master->GetMeasurementName(), c.longName);
        EXPECT_EQ(master->GetShortName(), c.shortName);
        EXPECT_EQ(master->GetSymbolName(), c.symbol);
        EXPECT_EQ(int(master->GetBaseUnit()), c.unit);
        EXPECT_EQ(int(master->GetDefaultUnit()), c.unit);
        EXPECT_EQ(master->GetNumberFormatter().GetNumericOutputFormatMode(), c.mode);
        EXPECT_TRUE(master->GetPersistent());
        EXPECT_FALSE(master->GetInternal());
        EXPECT_EQ(master->GetDataSourceType(), ZData::DataSourceType::Time);
        EXPECT_EQ(master->GetIndependentVariableType(), ZData::IndependentVariableType::Time);
        // The automatic run is the master's own, read-only set.
        ZDataSet* own = master->GetDataSet(ZData::AutoSetID);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->GetDataGroupNumber(), ZTimeMeasurement::AutoRunNumber);
        EXPECT_TRUE(own->IsReadOnly());
        EXPECT_FALSE(own->IsSaved());
    }

    // One run-parameter row for the automatic run, found by its number.
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    ASSERT_NE(parameters, nullptr);
    EXPECT_TRUE(parameters->RunParameterSetExists(ZTimeMeasurement::AutoRunNumber));
    EXPECT_EQ(parameters->GetCorrespondingRunNumber(ZData::AutoSetID), ZTimeMeasurement::AutoRunNumber);
    QVariant name;
    ASSERT_EQ(parameters->_GetRunParameterValue(name, ZData::AutoSetID, ZData::DataParameter::RunName), 0u);
    EXPECT_EQ(name.toString(), ZTimeMeasurement::sAutoSetName);
    QVariant mode;
    ASSERT_EQ(
        parameters->_GetRunParameterValue(mode, ZData::AutoSetID, ZData::DataParameter::RecordingMode), 0u);
    EXPECT_EQ(mode.toInt(), 1);
}

TEST_F(TimeMeasurementTest, TheAutomaticRunIsNeverAnnouncedButOtherRunsAre)
{
    auto* master = new ZTimeMeasurement(NewID(), false);
    ZData::IDataMeasurement* face = master;
    LvTest::ZEventSpy added(face->DataSetAddedEvent,
        [](ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs& args) { return args.mDataSetID; });
    ASSERT_TRUE(Repository().Install(master));

    const ExperimentUID run = NewID();
    FollowedTestMeasurement* sensor
        = AddSource([&](FollowedTestMeasurement& s) { AddRegularSet(s, run, 1, 0, 0.1, 3); });
    master->AddAssociation(TokenOf(*sensor));
    ASSERT_NE(master->GetDataSet(run), nullptr);
    EXPECT_EQ(added.Records(), QList<ExperimentUID>({ run }));

    ZData::ZDataSetAddedEventArgs automatic(
        ZData::AutoSetID, Group::Run, ZTimeMeasurement::AutoRunNumber, nullptr);
    master->RaiseDataSetAddedEvent(automatic);
    EXPECT_EQ(added.Count(), 1);
}

// Each run's time column follows the run's own sets, whatever the masters
// were told before: regular, compatible rates give interval storage, other
// combinations the merged union, and each run decides for itself.
TEST_F(TimeMeasurementTest, EveryRunHasATimeColumnThatFollowsItsSets)
{
    struct Spec
    {
        double interval; // 0: irregular, the times below
        int count;
        QVector<double> times;
    };
    struct Case
    {
        const char* name;
        QVector<Spec> sensors;
        bool regular;
        QVector<double> expected;
    };
    const Case cases[] = {
        { "one sensor at 10 Hz", { { 0.1, 4, {} } }, true, { 0.0, 0.1, 0.2, 0.3 } },
        { "10 Hz and 2 Hz", { { 0.1, 4, {} }, { 0.5, 2, {} } }, true, { 0.0, 0.1, 0.2, 0.3, 0.4, 0.5 } },
        { "10 Hz and every 0.15 s", { { 0.1, 3, {} }, { 0.15, 3, {} } }, false,
            { 0.0, 0.1, 0.15, 0.2, 0.3 } },
        { "3 Hz and 2 Hz", { { 1.0 / 3.0, 3, {} }, { 0.5, 2, {} } }, false,
            { 0.0, 1.0 / 3.0, 0.5, 2.0 / 3.0 } },
        { "manual sampling", { { 0.0, 0, { 0.0, 1.7, 4.2 } } }, false, { 0.0, 1.7, 4.2 } },
    };
    // All cases are runs of one experiment: sensors of earlier cases stay.
    unsigned int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExperimentUID run = NewID();
        for (const Spec& spec : c.sensors) {
            AddSource([&](FollowedTestMeasurement& s) {
                if (spec.interval > 0)
                    AddRegularSet(s, run, number, 0.0, spec.interval, spec.count);
                else
                    AddBufferedSet(s, run, number, spec.times);
            });
        }
        for (TestRepository::Master which :
            { TestRepository::Master::Time, TestRepository::Master::DateTime }) {
            ZDataSet* set = Master(which)->GetDataSet(run);
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->GetDataGroupNumber(), number);
            EXPECT_EQ(set->DependentDataHasRegularInterval(), c.regular);
            ExpectTimes(IndependentsOf(set), c.expected);
        }
        ++number;
    }
}

TEST_F(TimeMeasurementTest, ARateChangeBetweenRunsChangesOnlyTheLaterRunsColumn)
{
    const ExperimentUID run1 = NewID();
    const ExperimentUID run2 = NewID();
    AddSource([&](FollowedTestMeasurement& s) {
        AddRegularSet(s, run1, 1, 0.0, 0.1, 5);
        AddRegularSet(s, run2, 2, 0.0, 0.1, 4);
    });
    AddSource([&](FollowedTestMeasurement& s) {
        AddRegularSet(s, run1, 1, 0.0, 0.2, 3);
        AddRegularSet(s, run2, 2, 0.0, 0.15, 3);
    });
    ZTimeMeasurement* master = Master(TestRepository::Master::Time);
    ASSERT_NE(master->GetDataSet(run1), nullptr);
    ASSERT_NE(master->GetDataSet(run2), nullptr);
    EXPECT_TRUE(master->GetDataSet(run1)->DependentDataHasRegularInterval());
    ExpectTimes(IndependentsOf(master->GetDataSet(run1)), { 0.0, 0.1, 0.2, 0.3, 0.4 });
    EXPECT_FALSE(master->GetDataSet(run2)->DependentDataHasRegularInterval());
    ExpectTimes(IndependentsOf(master->GetDataSet(run2)), { 0.0, 0.1, 0.15, 0.2, 0.3 });
}

TEST_F(TimeMeasurementTest, TheMasterWritesTheRecordingModeOfTheAutomaticRun)
{
    const ExperimentUID run = NewID();
    AddSource([&](FollowedTestMeasurement& s) { AddRegularSet(s, run, 1, 0.0, 0.1, 3); });
    ZTimeMeasurement* master = Master(TestRepository::Master::Time);
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    ASSERT_EQ(parameters->GetCorrespondingRunNumber(ZData::AutoSetID), ZTimeMeasurement::AutoRunNumber);
    EXPECT_EQ(parameters->GetUniqueRunGroupID(ZTimeMeasurement::AutoRunNumber), ZData::AutoSetID);
    // The column refuses ordinary writers: the master must not be one of them.
    QVariant refused(static_cast<int>(ZData::RecordingMode::Manual));
    EXPECT_EQ(parameters->SetRunParameterValue(
                  ZTimeMeasurement::AutoRunNumber, ZData::DataParameter::RecordingMode, refused),
        4u);

    master->StartCollectingData(run, Group::Run, 1, ZData::RecordingMode::Manual, 0, false, 0, true);
    QVariant mode;
    ASSERT_EQ(
        parameters->_GetRunParameterValue(mode, ZData::AutoSetID, ZData::DataParameter::RecordingMode), 0u);
    EXPECT_EQ(mode.toInt(), int(ZData::RecordingMode::Manual));
    master->StopCollectingData(1.0);

    // Without its row the write has nowhere to go: run number 0 names no row
    // and the automatic run's row is not created behind the master's back.
    parameters->Reset();
    ASSERT_FALSE(parameters->RunParameterSetExists(ZTimeMeasurement::AutoRunNumber));
    master->StartCollectingData(run, Group::Run, 1, ZData::RecordingMode::Continuous, 0, false, 0, true);
    EXPECT_FALSE(parameters->RunParameterSetExists(ZTimeMeasurement::AutoRunNumber));
    EXPECT_NE(
        parameters->_GetRunParameterValue(mode, ZData::AutoSetID, ZData::DataParameter::RecordingMode), 0u);
    master->StopCollectingData(1.0);
}

TEST_F(TimeMeasurementTest, ResumingARunTurnsItsIntervalColumnIntoABufferedOne)
{
    const ExperimentUID run = NewID();
    AddSource([&](FollowedTestMeasurement& s) { AddRegularSet(s, run, 1, 0.0, 0.1, 4); });
    ZTimeMeasurement* master = Master(TestRepository::Master::Time);
    master->StartCollectingData(run, Group::Run, 1, ZData::RecordingMode::Continuous, 0, false, 0, true);
    ZDataSet* set = master->GetDataSet(run);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->DependentDataHasRegularInterval());

    master->ResumeCollectingData(run, ZData::RecordingMode::Continuous);
    EXPECT_FALSE(set->DependentDataHasRegularInterval());
    ExpectTimes(IndependentsOf(set), { 0.0, 0.1, 0.2, 0.3 });
    master->StopCollectingData(1.0);
}

TEST_F(TimeMeasurementTest, AProxyFollowsItsMasterUntilItHasRealAssociations)
{
    const ExperimentUID run = NewID();
    FollowedTestMeasurement* sensor
        = AddSource([&](FollowedTestMeasurement& s) { AddRegularSet(s, run, 1, 0.0, 0.5, 3); });
    ZTimeMeasurement* master = Master(TestRepository::Master::Time);
    RepositoryEventLog recorder(Repository());

    ZTimeMeasurement* proxy = NewTimeProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(recorder.Lines().isEmpty()) << "a proxy is listed without an added event";
    EXPECT_TRUE(Repository().GetDataSourceList().contains(proxy));
    EXPECT_FALSE(proxy->IsMasterMeasurement());
    EXPECT_EQ(proxy->GetMaster(), master);
    EXPECT_TRUE(proxy->GetInternal());
    EXPECT_FALSE(proxy->GetPersistent());
    EXPECT_EQ(proxy->GetNumberOfAssociations(), 0) << "no association is made by the repository";
    EXPECT_EQ(proxy->GetLongName(), master->GetLongName());

    proxy->CheckAddMasterTimeAssociation();
    ASSERT_EQ(proxy->GetNumberOfAssociations(), 1);
    EXPECT_EQ(proxy->GetAssociation(0)->GetActualMeasurement(), master);
    ASSERT_NE(proxy->GetDataSet(run), nullptr);
    ExpectTimes(IndependentsOf(proxy->GetDataSet(run)), { 0.0, 0.5, 1.0 });
    proxy->CheckAddMasterTimeAssociation();
    EXPECT_EQ(proxy->GetNumberOfAssociations(), 1);

    // A real association replaces the master's; losing it brings the master back.
    proxy->AddAssociation(TokenOf(*sensor));
    ASSERT_EQ(proxy->GetNumberOfAssociations(), 1);
    EXPECT_EQ(proxy->GetAssociation(0)->GetActualMeasurement(), sensor);
    proxy->RemoveAssociation(TokenOf(*sensor));
    ASSERT_EQ(proxy->GetNumberOfAssociations(), 1);
    EXPECT_EQ(proxy->GetAssociation(0)->GetActualMeasurement(), master);
    // A quiet removal (tear-down) does not.
    proxy->RemoveAssociation(0, true);
    EXPECT_EQ(proxy->GetNumberOfAssociations(), 0);
}

TEST_F(TimeMeasurementTest, AProxyReRaisesItsMastersChangesAndKeepsItsCopiesWhenTheMasterGoes)
{
    auto* master = new ZTimeMeasurement(NewID(), false);
    ASSERT_TRUE(Repository().Install(master));
    master->SetLongName(QStringLiteral("Clock"));
    auto proxy = std::make_unique<ZTimeMeasurement>(NewID(), false, master, nullptr);
    ZData::IDataSource* proxyFace = proxy.get();
    LvTest::ZEventSpy names(proxyFace->NameChangedEvent);

    master->SetLongName(QStringLiteral("Elapsed"));
    EXPECT_EQ(proxy->GetLongName(), QStringLiteral("Elapsed"));
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names.First().sender, proxyFace);

    // A proxy's formatter goes to its master, announced by both.
    ZNumberFormatter formatter;
    formatter.SetFixedPrecision(5);
    proxy->SetNumberFormatter(formatter);
    EXPECT_EQ(master->GetNumberFormatter(), formatter);

    Repository().TakeSource(master);
    delete master;
    EXPECT_EQ(proxy->GetMaster(), nullptr);
    EXPECT_EQ(proxy->GetLongName(), QStringLiteral("Clock")) << "the copy made at construction";
    proxy->CheckAddMasterTimeAssociation();
    EXPECT_EQ(proxy->GetNumberOfAssociations(), 0);
}

TEST_F(TimeMeasurementTest, ProxiesAreMadeByTypeAndReleasedOnce)
{
    struct Case
    {
        ZData::IndependentMeasurementType::Enum type;
        ZData::DataSourceType::Enum sourceType;
        TestRepository::Master master;
    };
    const Case cases[] = {
        { ZData::IndependentMeasurementType::ElapsedTime, ZData::DataSourceType::Time,
            TestRepository::Master::Time },
        { ZData::IndependentMeasurementType::DateTime, ZData::DataSourceType::Time,
            TestRepository::Master::DateTime },
        { ZData::IndependentMeasurementType::Wavelength, ZData::DataSourceType::Wavelength,
            TestRepository::Master::Wavelength },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        ZData::IIndependentMeasurement* proxy = Repository().AddProxyIndependentMeasurement(c.type, nullptr);
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->GetIndependentMeasurementType(), c.type);
        EXPECT_EQ(proxy->GetDataSourceType(), c.sourceType);
        EXPECT_FALSE(proxy->IsMasterMeasurement());
        auto* object = dynamic_cast<ZIndependentMeasurement*>(proxy);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(
            object->GetMaster(), dynamic_cast<ZIndependentMeasurement*>(Repository().GetMaster(c.master)));

        Repository().ReleaseIndependentMeasurementType(proxy);
        Repository().ReleaseIndependentMeasurementType(proxy);
        EXPECT_EQ(Repository().GetReleasedIndependentMeasurements().size(), 1);
        EXPECT_FALSE(Repository().GetDataSourceList().contains(dynamic_cast<ZDataSource*>(proxy)));
        Repository().DoGarbageCollection();
        EXPECT_TRUE(Repository().GetReleasedIndependentMeasurements().isEmpty());
    }
    EXPECT_FALSE(Repository().GetDataSourceList().isEmpty());
    // The index axis has a proxy kind of its own.
    ZData::IIndependentMeasurement* index
        = Repository().AddProxyIndependentMeasurement(ZData::IndependentMeasurementType::Index, nullptr);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetDataSourceType(), ZData::DataSourceType::Index);
    EXPECT_FALSE(index->IsMasterMeasurement());
    Repository().ReleaseIndependentMeasurementType(index);
    Repository().DoGarbageCollection();
    EXPECT_EQ(Repository().AddProxyIndependentMeasurement(ZData::IndependentMeasurementType::None, nullptr),
        nullptr);
    EXPECT_EQ(
        Repository().AddProxyIndependentMeasurement(ZData::IndependentMeasurementType::Enum(9), nullptr),
        nullptr);
    EXPECT_EQ(Repository().GetDataSourceList().size(), 5);
}

TEST_F(TimeMeasurementTest, ABundleInputConnectedToTimeGetsTheBundlesOwnProxy)
{
    const ExperimentUID run = NewID();
    FollowedTestMeasurement* sensor
        = AddSource([&](FollowedTestMeasurement& s) { AddRegularSet(s, run, 1, 0.0, 0.25, 4); });
    ZTimeMeasurement* master = Master(TestRepository::Master::Time);
    const int listed = Repository().GetDataSourceList().size();
    {
        TestDataBundle bundle;
        ASSERT_EQ(bundle.AddDataInput(TokenOf(*sensor)), 0);
        ASSERT_EQ(bundle.AddDataInput(Repository().GetTimeDataToken()), 1);
        ZData::IDataSource* source = bundle.GetDataSourceAccess(1);
        ASSERT_NE(source, nullptr);
        EXPECT_NE(source, static_cast<ZData::IDataSource*>(master));
        auto* proxy = dynamic_cast<ZTimeMeasurement*>(source);
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->GetMaster(), master);
        EXPECT_EQ(proxy->GetBundle(), &bundle);
        EXPECT_EQ(Repository().GetDataSourceList().size(), listed + 1);
        // The proxy follows the bundle's inputs and its time input reads it.
        ASSERT_GE(proxy->GetNumberOfAssociations(), 1);
        EXPECT_EQ(proxy->GetAssociation(0)->GetActualMeasurement(), sensor);
        ASSERT_NE(bundle.GetTimeInput(), nullptr);
        EXPECT_EQ(bundle.GetTimeInput()->GetDataSource(), source);
        ASSERT_NE(proxy->GetDataSet(run), nullptr);
        ExpectTimes(IndependentsOf(proxy->GetDataSet(run)), { 0.0, 0.25, 0.5, 0.75 });

        // A second time input shares it.
        ASSERT_EQ(bundle.AddDataInput(Repository().GetTimeDataToken()), 2);
        EXPECT_EQ(bundle.GetDataSourceAccess(2), source);
        EXPECT_EQ(bundle.GetIndependentMeasurements().size(), 1);
    }
    // The bundle released it; the next collection destroys it.
    EXPECT_EQ(Repository().GetReleasedIndependentMeasurements().size(), 1);
    EXPECT_EQ(Repository().GetDataSourceList().size(), listed);
    Repository().DoGarbageCollection();
    EXPECT_TRUE(Repository().GetReleasedIndependentMeasurements().isEmpty());
}

TEST_F(TimeMeasurementTest, SavedRunSymbolsReachTheRecreatedRunSetsOnce)
{
    const ExperimentUID run = NewID();
    FollowedTestMeasurement* sensor
        = AddSource([&](FollowedTestMeasurement& s) { AddRegularSet(s, run, 3, 0.0, 0.1, 2); });
    ZTimeMeasurement* master = Master(TestRepository::Master::Time);
    ZDataSet* set = master->GetDataSet(run);
    ASSERT_NE(set, nullptr);
    const ZDataSymbol symbol(ZDataSymbol::SymbolShape(2));
    set->SetDataSetSymbol(symbol);

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    master->Save(element);
    const QDomNodeList children = element.elementsByTagName(QStringLiteral("DataSetAttributes"));
    ASSERT_EQ(children.size(), 1) << "the automatic run is not saved";
    EXPECT_EQ(children.at(0).toElement().attribute(QStringLiteral("DataGroupNumber")), QStringLiteral("3"));

    // A proxy writes nothing.
    ZTimeMeasurement* proxy = NewTimeProxy();
    QDomElement proxyElement = document.createElement(QStringLiteral("DataSource"));
    proxy->Save(proxyElement);
    EXPECT_FALSE(proxyElement.hasAttributes());
    EXPECT_FALSE(proxyElement.hasChildNodes());

    // A fresh master reads the symbols and hands each to its run once.
    auto reopened = std::make_unique<ZTimeMeasurement>(NewID(), false);
    reopened->Open(element);
    EXPECT_EQ(reopened->GetNumberOfSavedSymbols(), 1);
    reopened->AddAssociation(TokenOf(*sensor));
    ASSERT_NE(reopened->GetDataSet(run), nullptr);
    EXPECT_EQ(reopened->GetDataSet(run)->GetDataSetSymbol(), symbol);
    EXPECT_EQ(reopened->GetNumberOfSavedSymbols(), 0);
}

TEST_F(TimeMeasurementTest, TheWavelengthMasterFollowsOnlySpectraAndSavesNothing)
{
    auto* wavelength
        = dynamic_cast<ZWavelengthMeasurement*>(Repository().GetMaster(TestRepository::Master::Wavelength));
    ASSERT_NE(wavelength, nullptr);
    EXPECT_EQ(wavelength->GetLongName(), QStringLiteral("name:Wavelength"));
    EXPECT_EQ(wavelength->GetShortName(), QStringLiteral("name:Wavelength"));
    EXPECT_EQ(wavelength->GetSymbolName(), QStringLiteral("symbol:wavelen"));
    EXPECT_EQ(int(wavelength->GetBaseUnit()), 1288);
    EXPECT_EQ(int(wavelength->GetGenericMeasurementType()), 91);
    EXPECT_EQ(wavelength->GetIndependentVariableType(), ZData::IndependentVariableType::Enum(6));
    EXPECT_DOUBLE_EQ(wavelength->GetResolution(), ZData::MaxMeasurementResolution);
    EXPECT_EQ(wavelength->GetOwnDataSetID(), ZData::NullSetID);
    EXPECT_EQ(wavelength->GetNumberOfDataSets(ZData::DataSetFilter::All), 0u);

    // A time sensor is refused.
    const ExperimentUID timeRun = NewID();
    AddSource([&](FollowedTestMeasurement& s) { AddRegularSet(s, timeRun, 1, 0.0, 0.1, 3); });
    EXPECT_EQ(wavelength->GetNumberOfAssociations(), 0);

    // Two spectrometers with one wavelength table share one column per run.
    const ExperimentUID regularRun = NewID();
    const ExperimentUID irregularRun = NewID();
    const QVector<double> table { 400.0, 401.5, 405.0, 410.25 };
    for (int i = 0; i < 2; ++i) {
        AddSource(
            [&](FollowedTestMeasurement& s) {
                AddTypedSet(s, regularRun, 1, ZData::IndependentVariableType::Enum(6), 400.0, 2.0, table);
                AddTypedSet(s, irregularRun, 2, ZData::IndependentVariableType::Enum(6), 0.0, 0.0, table);
            },
            ZData::IndependentVariableType::Enum(6));
    }
    EXPECT_EQ(wavelength->GetNumberOfAssociations(), 2);
    ASSERT_NE(wavelength->GetDataSet(regularRun), nullptr);
    EXPECT_TRUE(wavelength->GetDataSet(regularRun)->DependentDataHasRegularInterval());
    ExpectTimes(IndependentsOf(wavelength->GetDataSet(regularRun)), { 400.0, 402.0, 404.0, 406.0 });
    ASSERT_NE(wavelength->GetDataSet(irregularRun), nullptr);
    EXPECT_FALSE(wavelength->GetDataSet(irregularRun)->DependentDataHasRegularInterval());
    ExpectTimes(IndependentsOf(wavelength->GetDataSet(irregularRun)), table);

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    wavelength->Save(element);
    EXPECT_FALSE(element.hasAttributes());
    EXPECT_FALSE(element.hasChildNodes());
    element.setAttribute(QStringLiteral("LongName"), QStringLiteral("Other"));
    wavelength->Open(element);
    EXPECT_EQ(wavelength->GetLongName(), QStringLiteral("name:Wavelength"));
}

} // namespace TimeMeasurementTestNs

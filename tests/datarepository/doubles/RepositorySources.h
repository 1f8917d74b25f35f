#pragma once

#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/doubles/FakeDataInfo.h"
#include "datarepository/doubles/TestDataSource.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IExperimentalConstant.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/interfaces/ISensorMeasurement.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <vector>

// Data sources of the kinds the repository tells apart, each a real
// ZDataSource with its kind's face. Their kind-specific answers are public
// fields a test sets directly.

// The read side of a data measurement answered from a list of data sets.
// Sets come as ZData::IDataInfo objects: either the test's own
// (AddDataSetInfo) or FakeDataInfo objects the source makes and owns
// (AddDataSet). Lists and lookups run in identifier order, as a real
// measurement's do; insertion order decides which set is the latest.
template<class Face> class TestMeasurementSourceOf : public TestDataSourceOf<Face>
{
public:
    explicit TestMeasurementSourceOf(const ExperimentUID& id, ZData::DataSourceType::Enum type)
        : TestDataSourceOf<Face>(id, type)
    {
        this->mDefaultDataGroup = ZData::DataParameter::DataGroup::Run;
    }

    // The data sets, in the order added (the test keeps the ones it added itself).
    QList<ZData::IDataInfo*> mDataSets;
    // Sets selected only by the Auto filter bit; every other set by AllButAuto.
    QSet<ExperimentUID> mAutoSetIDs;
    bool mHasData = false;
    // Read faces answered by GetData in place of the set's own GetDataRead.
    QHash<ExperimentUID, ZData::IDataRead*> mReads;
    // When not null, what GetLatestDataSetID() answers.
    ExperimentUID mLatestDataSetID;

    // A new data set this source owns: its token names this source and the
    // set identifier (a fresh one by default).
    FakeDataInfo* AddDataSet(ZData::DataParameter::DataGroup::Enum group, unsigned int number,
        const QString& name = QString(), const ExperimentUID& setID = ExperimentUID(QUuid::createUuid()))
    {
        auto info = std::make_unique<FakeDataInfo>();
        info->token = ZDataToken(this->mIdentifier, setID, this->mType, this->mDefaultUnit);
        info->name = name;
        info->group = group;
        info->groupNumber = number;
        info->isRun = group == ZData::DataParameter::DataGroup::Run;
        info->measurement = this;
        mDataSets.append(info.get());
        mOwnedSets.push_back(std::move(info));
        return mOwnedSets.back().get();
    }
    // A run (group Run) with that number.
    FakeDataInfo* AddRun(unsigned int number, const QString& name = QString())
    {
        return AddDataSet(ZData::DataParameter::DataGroup::Run, number, name);
    }
    // A data set the test owns; it must outlive its place in the list.
    void AddDataSetInfo(ZData::IDataInfo* info) { mDataSets.append(info); }
    void RemoveDataSetInfo(ZData::IDataInfo* info) { mDataSets.removeAll(info); }

    // The sets the filter selects, in identifier order.
    QList<ZData::IDataInfo*> OrderedDataSets(ZData::DataSetFilter::Enum filter)
    {
        QList<ZData::IDataInfo*> sets;
        for (ZData::IDataInfo* info : mDataSets)
            if (Selects(info, filter))
                sets.append(info);
        std::stable_sort(sets.begin(), sets.end(),
            [](ZData::IDataInfo* a, ZData::IDataInfo* b) { return a->GetDataSetID() < b->GetDataSetID(); });
        return sets;
    }

    bool HasData() override { return mHasData; }
    ZData::IDataRead* GetData(const ExperimentUID& setID) override
    {
        if (mReads.contains(setID))
            return mReads.value(setID);
        ZData::IDataInfo* info = GetDataInfo(setID);
        return info ? info->GetDataRead() : nullptr;
    }
    ZData::IDataRead* GetLatestData(ZData::DataParameter::DataGroup::Enum group) override
    {
        const ExperimentUID setID = GetLatestDataSetID(group);
        return setID.isNull() ? nullptr : GetData(setID);
    }
    ExperimentUID GetLatestDataSetID() override
    {
        if (!mLatestDataSetID.isNull())
            return mLatestDataSetID;
        return GetLatestDataSetID(this->GetDefaultDataGroup());
    }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum group) override
    {
        for (auto it = mDataSets.crbegin(); it != mDataSets.crend(); ++it)
            if ((*it)->GetDataGroup() == group)
                return (*it)->GetDataSetID();
        return ZData::NullSetID;
    }
    ZData::IDataEdit* GetDataEdit(const ExperimentUID&) override { return nullptr; }
    ZData::IDataInfo* GetDataInfo(ZData::DataParameter::DataGroup::Enum group, unsigned int number) override
    {
        for (ZData::IDataInfo* info : OrderedDataSets(ZData::DataSetFilter::All))
            if (info->GetDataGroup() == group && info->GetDataGroupNumber() == number)
                return info;
        return nullptr;
    }
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& setID) override
    {
        if (setID.isNull())
            return nullptr;
        for (ZData::IDataInfo* info : mDataSets)
            if (info->GetDataSetID() == setID)
                return info;
        return nullptr;
    }
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter) override
    {
        sets = OrderedDataSets(filter);
    }
    void GetDataSetIDList(QList<ExperimentUID>& setIDs, ZData::DataSetFilter::Enum filter) override
    {
        setIDs.clear();
        for (ZData::IDataInfo* info : OrderedDataSets(filter))
            setIDs.append(info->GetDataSetID());
    }
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum filter) override
    {
        unsigned int count = 0;
        for (ZData::IDataInfo* info : mDataSets)
            if (Selects(info, filter))
                ++count;
        return count;
    }
    // Its sets are descriptions only: no root adapter reads them, and the
    // other measurement operations answer as for a measurement of no kind.
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID&) override { return nullptr; }
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Enum(0);
    }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return ZData::IndependentVariableType::Enum(0);
    }
    bool HasRegularInterval() override { return false; }
    double GetRegularInterval() override { return 0.0; }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return false; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(0);
    }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID&, ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(0);
    }
    double GetIndependentVariableDefaultAccuracy() override { return 0.0; }
    bool GetSensorTimingFlag() override { return false; }
    SamplingRate GetSampleRate(const ExperimentUID&) override { return SamplingRate(); }
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue&, ZDataValue&) override
    {
        return ZData::DataError::UndefinedResult;
    }
    void SetNeverPreviews(bool) override { }
    void SetExpectsFramedData(bool) override { }
    ZDataSet* CreatePredictionDataSet(
        ExperimentUID&, const QString&, unsigned int, ZData::IndependentVariableType::Enum) override
    {
        return nullptr;
    }
    bool GetMeasurementStateFlag() override { return false; }
    void RestorePreferredColorUse(const ZColor&) override { }
    void RestorePreferredColorUse(const QMap<ExperimentUID, ZDataSymbol>&) override { }
    ZData::IAggregateDataSetOwner* GetAggregateDataSetOwner() override { return nullptr; }
    bool GetCurrentDataSetState() override { return false; }
    void UpdateCurrentDataSet() override { }
    void AddCrossRunDataSetToList(ZDataSet*) override { }
    void CreateCrossRunDataSet() override { }

private:
    bool Selects(ZData::IDataInfo* info, ZData::DataSetFilter::Enum filter) const
    {
        const int bit = mAutoSetIDs.contains(info->GetDataSetID()) ? ZData::DataSetFilter::Auto
                                                                   : ZData::DataSetFilter::AllButAuto;
        return (filter & bit) != 0;
    }

    std::vector<std::unique_ptr<FakeDataInfo>> mOwnedSets;
};

// A data measurement (user-entered data, type 1001, by default).
class TestMeasurementSource : public TestMeasurementSourceOf<ZData::IDataMeasurement>
{
public:
    explicit TestMeasurementSource(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()),
        ZData::DataSourceType::Enum type = ZData::DataSourceType::UserEnteredData)
        : TestMeasurementSourceOf<ZData::IDataMeasurement>(id, type)
    { }
};

// A sensor measurement (type 1000): settable sensor and hardware
// measurement, and the channel-identifier qualifier a sensor measurement
// keeps. The qualified long and short names carry the qualifier while it is
// shown, the qualified symbol while the symbol qualifier is shown; the
// Matches… tests also accept the qualified name while the qualifier is shown.
class TestSensorMeasurementSource : public TestMeasurementSourceOf<ZData::ISensorMeasurement>
{
public:
    explicit TestSensorMeasurementSource(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
        : TestMeasurementSourceOf<ZData::ISensorMeasurement>(id, ZData::DataSourceType::SensorMeasurement)
    { }

    Drovek::ISensor* mSensor = nullptr;
    Drovek::IMeasurement* mHardwareMeasurement = nullptr;
    bool mCanCollectData = true;
    bool mIsISEMeasurement = false;
    QString mQualifier;
    bool mShowQualifier = false;
    bool mShowSymbolQualifier = false;
    // Every SetShowDataSourceNameQualifier call, counted and in order.
    int mShowQualifierCalls = 0;
    QList<bool> mShowQualifierValues;

    Drovek::ISensor* GetSensor() override { return mSensor; }
    Drovek::IMeasurement* GetHardwareMeasurement() override { return mHardwareMeasurement; }
    bool CanCollectData() override { return mCanCollectData; }
    bool IsISEMeasurement() override { return mIsISEMeasurement; }

    void SetDataSourceNameQualifier(const QString& qualifier) override { mQualifier = qualifier; }
    QString GetDataSourceNameQualifier() override { return mQualifier; }
    // Stores the flag and always raises the qualifier event.
    void SetShowDataSourceNameQualifier(bool show) override
    {
        ++mShowQualifierCalls;
        mShowQualifierValues.append(show);
        mShowQualifier = show;
        RaiseQualifierNameChangedEvent();
    }
    bool GetShowDataSourceNameQualifier() override { return mShowQualifier; }
    // Nothing when unchanged; else the name event with the old and new qualified symbol.
    void SetShowSymbolQualifierName(bool show) override
    {
        if (show == mShowSymbolQualifier)
            return;
        const QString previous = GetQualifiedSymbolName();
        mShowSymbolQualifier = show;
        ZData::ZNameChangedEventArgs args(
            previous, GetQualifiedSymbolName(), ZData::ZNameChangedEventArgs::SymbolName);
        RaiseNameChangedEvent(args);
    }
    bool GetShowSymbolQualifierName() override { return mShowSymbolQualifier; }

    QString GetQualifiedLongName() override { return Qualified(mLongName, mShowQualifier, false); }
    QString GetQualifiedShortName() override { return Qualified(mShortName, mShowQualifier, false); }
    QString GetQualifiedSymbolName() override { return Qualified(mSymbolName, mShowSymbolQualifier, true); }
    bool MatchesLongName(const QString& name) override
    {
        return (mShowQualifier && name == GetQualifiedLongName()) || name == mLongName;
    }
    bool MatchesShortName(const QString& name) override
    {
        return (mShowQualifier && name == GetQualifiedShortName()) || name == mShortName;
    }
    bool MatchesSymbolName(const QString& name) override
    {
        return (mShowQualifier && name == GetQualifiedSymbolName()) || name == mSymbolName;
    }

private:
    QString Qualified(const QString& name, bool shown, bool symbol) const
    {
        return shown ? QStringHelper::BuildDataName(name, mQualifier, symbol, false) : name;
    }
};

// An independent variable: elapsed time (1002) by default; index 1006,
// wavelength 1012 or a data timer 1004 by type code. It records every
// association change and batch bracket in mLog, in order:
// "add:<token>", "remove:<token>", "update:<token>:<set>", "begin", "end"
// (a token written as TokenText writes it).
class TestIndependentSource : public TestMeasurementSourceOf<ZData::IIndependentMeasurement>
{
public:
    explicit TestIndependentSource(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()),
        ZData::DataSourceType::Enum type = ZData::DataSourceType::Time,
        ZData::IndependentMeasurementType::Enum independentType
        = ZData::IndependentMeasurementType::ElapsedTime,
        bool master = true)
        : TestMeasurementSourceOf<ZData::IIndependentMeasurement>(id, type)
        , mIndependentType(independentType)
        , mMaster(master)
    {
        if (type == ZData::DataSourceType::Index)
            mCategory = 3;
    }

    ZData::IndependentMeasurementType::Enum mIndependentType;
    bool mMaster;
    bool mInformationOnly = false;
    QStringList mLog;
    QList<ZDataToken> mAddedTokens;
    QList<ZDataToken> mRemovedTokens;

    // The source identifier, and "/<set identifier>" when the token names a set.
    static QString TokenText(const ZDataToken& token)
    {
        QString text = token.GetDataSourceID().toString();
        if (!token.GetDataSetID().isNull())
            text += QLatin1Char('/') + token.GetDataSetID().toString();
        return text;
    }

    ZData::IndependentMeasurementType::Enum GetIndependentMeasurementType() override
    {
        return mIndependentType;
    }
    void AddAssociation(const ZDataToken& token) override
    {
        mAddedTokens.append(token);
        mLog.append(QStringLiteral("add:") + TokenText(token));
    }
    void RemoveAssociation(const ZDataToken& token) override
    {
        mRemovedTokens.append(token);
        mLog.append(QStringLiteral("remove:") + TokenText(token));
    }
    void UpdateAssociationDataSet(const ZDataToken& token, const ExperimentUID& setID) override
    {
        mLog.append(QStringLiteral("update:%1:%2").arg(TokenText(token), setID.toString()));
    }
    void BeginBatchAddRemove() override { mLog.append(QStringLiteral("begin")); }
    void EndBatchAddRemove() override { mLog.append(QStringLiteral("end")); }
    void SetInformationOnly(bool informationOnly) override { mInformationOnly = informationOnly; }
    bool IsInformationOnly() override { return mInformationOnly; }
    bool IsMasterMeasurement() override { return mMaster; }
};

// An experimental constant (type 100, category 0, data group 5): a user's
// own constant by default, a system constant with mUserDefined false and a
// constant type. The value is stored as given, with no unit conversion; a
// value that differs from the one held raises DataValueChangedEvent.
class TestConstantSource : public TestDataSourceOf<ZData::IExperimentalConstant>
{
public:
    explicit TestConstantSource(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
        : TestDataSourceOf<ZData::IExperimentalConstant>(id, ZData::DataSourceType::ExperimentalConstant)
    {
        mCategory = 0;
        mDefaultDataGroup = ZData::DataParameter::DataGroup::ExperimentalConstants;
        mDataSetsTrackRuns = false;
        mSupportsDataSets = false;
        mSupportsRuns = false;
    }

    bool mUserDefined = true;
    ZData::ConfiguredSystemConstantType::Enum mConstantType = ZData::ConfiguredSystemConstantType::None;
    ZDataValue mValue;
    ZDataSymbol mSymbol;
    bool mDataEditable = true;

    bool IsUserDefined() override { return mUserDefined; }
    ZData::ConfiguredSystemConstantType::Enum GetConstantType() override { return mConstantType; }

    ZData::DataError::Enum SetDataValue(const ZDataValue& value) override { return Store(value); }
    ZData::DataError::Enum SetDataValueInDefaultUnit(const ZDataValue& value) override
    {
        return Store(value);
    }
    ZData::DataError::Enum SetDataValueInSpecifiedUnit(
        const ZDataValue& value, ZData::UnitType::Enum) override
    {
        return Store(value);
    }
    ZData::DataError::Enum GetDataValue(ZDataValue& value) override { return Load(value); }
    ZData::DataError::Enum GetDataValueInDefaultUnit(ZDataValue& value) override { return Load(value); }
    ZData::DataError::Enum GetDataValueInSpecifiedUnit(ZDataValue& value, ZData::UnitType::Enum) override
    {
        return Load(value);
    }
    void SetDataSymbol(const ZDataSymbol& symbol) override { mSymbol = symbol; }
    ZDataSymbol GetDataSymbol() override { return mSymbol; }
    bool IsDataEditable() override { return mDataEditable; }

private:
    ZData::DataError::Enum Store(const ZDataValue& value)
    {
        if (value == mValue)
            return ZData::DataError::NoError;
        ZData::ZSingleValueChangedEventArgs args(mValue, value);
        mValue = value;
        if (DataValueChangedEvent.HasDelegates())
            DataValueChangedEvent.Fire(*this, args);
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum Load(ZDataValue& value)
    {
        value = mValue;
        return ZData::DataError::NoError;
    }
};

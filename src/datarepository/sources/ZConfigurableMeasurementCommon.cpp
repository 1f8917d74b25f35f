#include "datarepository/sources/ZConfigurableMeasurementCommon.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"

ZConfigurableMeasurementCommon::ZConfigurableMeasurementCommon()
    : ZDataMeasurement(ZData::NullDataSourceID)
{
    mGenericType = ZData::GenericMeasurementType::Enum(0);
    mDataGroup = ZData::DataParameter::DataGroup::NoGroup;
    mPersistent = false;
}

ZConfigurableMeasurementCommon::ZConfigurableMeasurementCommon(const ExperimentUID& id,
    ZData::GenericMeasurementType::Enum generic, DataGroup group, ZData::BufferStorageType::Enum storage,
    ZData::DataType::Enum dataType, ZData::IndependentVariableType::Enum independent,
    ZData::IndependentVariableType::Enum natural, bool singleDataSet, bool tracksRuns, int runTrackingMode,
    bool persist)
    : ZDataMeasurement(id)
    , mBufferStorageType(storage)
    , mDataType(dataType)
    , mIndependentVariableType(independent)
    , mNaturalIndependentVariableType(natural)
    , mSingleDataSet(singleDataSet)
    , mDataSetsTrackRuns(tracksRuns)
    , mRunTrackingMode(runTrackingMode)
{
    mGenericType = generic;
    mDataGroup = group;
    mPersistent = persist;
}

ZConfigurableMeasurementCommon::~ZConfigurableMeasurementCommon() = default;

void ZConfigurableMeasurementCommon::_CreateDataSet(
    const ExperimentUID& setID, const QString& name, unsigned int number)
{
    if (mSingleDataSet && !mDataSets.isEmpty())
        return;
    const double epsilon = ZData::MaxMeasurementResolution / 10.0;
    IDataStorage* dependent
        = ZDataStorageFactory::CreateBufferDataStorage(mBufferStorageType, 0, epsilon, false, false);
    IDataStorage* independent = ZDataStorageFactory::CreateBufferDataStorage(
        ZData::BufferStorageType::Numeric, 0, epsilon, false, false);
    if (!dependent || !independent) {
        // No storage kind for the setting: nothing is made.
        delete dependent;
        delete independent;
        return;
    }
    auto* set = new ZDataSet(
        setID, number, mDataGroup, false, mIndependentVariableType, independent, dependent, this);
    if (!name.isEmpty())
        set->SetName(name);
    AddDataSetToList(set); // the list owns it
}

void ZConfigurableMeasurementCommon::CreateDataSet(ExperimentUID& setID)
{
    if (setID == ZData::NullSetID)
        setID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    _CreateDataSet(setID, QString(), 0);
}

void ZConfigurableMeasurementCommon::CreateDataSet(ExperimentUID& setID, unsigned int runNumber)
{
    setID = ZData::NullSetID;
    const ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (mDataGroup != ZData::DataParameter::DataGroup::Run || mDataSetsTrackRuns || !parameters
        || !parameters->RunParameterSetExists(runNumber))
        return;
    setID = parameters->GetUniqueRunGroupID(runNumber);
    _CreateDataSet(setID, QString(), runNumber);
    // A set of the run being replayed joins the replay at once.
    if (mReplaying && setID == mReplayDataSetID)
        ZDataMeasurement::StartDataReplay(mReplayDataSetID, mReplayControl);
}

void ZConfigurableMeasurementCommon::CreateDataSet(
    ExperimentUID& setID, const QString& name, unsigned int number)
{
    if (mSingleDataSet && !mDataSets.isEmpty())
        return;
    if (setID == ZData::NullSetID)
        setID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    QString text = name;
    if (text.contains(QStringLiteral("%1")))
        text.replace(QStringLiteral("%1"), QString::number(number));
    _CreateDataSet(setID, text, number);
}

void ZConfigurableMeasurementCommon::DeleteDataSet(const ExperimentUID& setID, bool keepRecoverable)
{
    DeleteDataSetFromList(setID, keepRecoverable);
}

ZData::IDataEdit* ZConfigurableMeasurementCommon::GetDataEdit(const ExperimentUID& setID)
{
    ZDataSet* set = GetDataSet(setID);
    return set ? static_cast<ZData::IDataEdit*>(set) : nullptr;
}

void ZConfigurableMeasurementCommon::RecoverDataSet(const ExperimentUID& setID)
{
    RecoverDeletedDataSet(setID);
}

void ZConfigurableMeasurementCommon::_DetermineConfigurableTypeFromDataSets()
{
    const unsigned int count = GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto);
    if (count == 0)
        return;
    if (ZDataSet* first = mDataSets.isEmpty() ? nullptr : mDataSets.first()) {
        const unsigned int storage = first->GetDependentStorageType();
        mBufferStorageType = ZData::BufferStorageType::Enum(int(storage));
        mDataType = storage == 1 ? ZData::DataType::Numbers : ZData::DataType::Text;
        mIndependentVariableType = first->GetIndependentVariableType();
        mNaturalIndependentVariableType = mIndependentVariableType;
    }
    mSingleDataSet = count == 1;
}

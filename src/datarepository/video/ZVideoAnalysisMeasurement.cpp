#include "datarepository/video/ZVideoAnalysisMeasurement.h"

#include "base/text/QStringHelper.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IVideoSensor.h"

#include <QDomElement>
#include <QUuid>

#include <cmath>

namespace ZVideoAnalysisMeasurementNs {

const QString kBufferStorageType = QStringLiteral("UserBuffStorageType");
const QString kIndependentType = QStringLiteral("MeasurementIndVarType");
const QString kObjectName = QStringLiteral("VideoAnalysisObjectName");
const QString kSensorID = QStringLiteral("VideoAnalysisSensorEUID");

constexpr double kEpsilon = ZData::MaxMeasurementResolution / 10.0;

} // namespace ZVideoAnalysisMeasurementNs

ZVideoAnalysisMeasurement::ZVideoAnalysisMeasurement()
    : ZDataMeasurementFace(ZData::NullDataSourceID)
{ }

ZVideoAnalysisMeasurement::ZVideoAnalysisMeasurement(
    const ExperimentUID& id, ZData::GenericMeasurementType::Enum type, IndependentType independentType)
    : ZDataMeasurementFace(id)
    , mIndependentType(independentType)
    , mBufferStorageType(ZData::BufferStorageType::Numeric)
{
    mGenericType = type;
}

ZVideoAnalysisMeasurement::~ZVideoAnalysisMeasurement()
{
    // Every set goes with its event at once, while the whole object answers.
    mEventsSuspended = false;
    ClearDataSetList();
    RaiseFinalDeletedEvent();
}

// ---- Data sets ----

void ZVideoAnalysisMeasurement::CreateDataSet(ExperimentUID& id, unsigned int runNumber, double interval)
{
    id = ZData::NullSetID;
    ZData::IDataParameterControl* parameters = ZData::RunParameterControl();
    if (parameters == nullptr || !parameters->RunParameterSetExists(runNumber))
        return;
    id = parameters->GetUniqueRunGroupID(runNumber);
    // Opened files may name the text storage; anything else is numeric.
    const ZData::BufferStorageType::Enum type = mBufferStorageType == ZData::BufferStorageType::Text
        ? ZData::BufferStorageType::Text
        : ZData::BufferStorageType::Numeric;
    IDataStorage* dependent = ZDataStorageFactory::CreateBufferDataStorage(
        type, 0, ZVideoAnalysisMeasurementNs::kEpsilon, false, false);
    // A grid needs a finite step; a NaN one would give every point a NaN time.
    IDataStorage* independent = interval != 0.0 && std::isfinite(interval)
        ? ZDataStorageFactory::CreateIntervalDataStorage(interval)
        : ZDataStorageFactory::CreateBufferDataStorage(
            ZData::BufferStorageType::Numeric, 0, ZVideoAnalysisMeasurementNs::kEpsilon, false, false);
    if (dependent == nullptr || independent == nullptr) {
        delete dependent;
        delete independent;
        id = ZData::NullSetID;
        return;
    }
    AddDataSetToList(new ZDataSet(id, runNumber, ZData::DataParameter::DataGroup::Run, false,
        mIndependentType, independent, dependent, this));
    // A set of the run being replayed joins the replay.
    if (mReplayControl != nullptr && id == mReplayDataSetID)
        ZDataMeasurement::StartDataReplay(id, mReplayControl);
}

void ZVideoAnalysisMeasurement::DeleteDataSet(const ExperimentUID& id, bool keepForUndo)
{
    if (mReplaying && id == mReplayDataSetID) {
        // The replay request stays, so that a recovered set joins it again.
        ZData::IDataReplayControl* control = mReplayControl;
        ZDataMeasurement::StopDataReplay();
        mReplayDataSetID = id;
        mReplayControl = control;
    }
    DeleteDataSetFromList(id, keepForUndo);
}

void ZVideoAnalysisMeasurement::RecoverDataSet(const ExperimentUID& id)
{
    RecoverDeletedDataSet(id);
    if (mReplayControl != nullptr && id == mReplayDataSetID && !mReplaying)
        ZDataMeasurement::StartDataReplay(id, mReplayControl);
}

void ZVideoAnalysisMeasurement::StopDataReplay()
{
    ZDataMeasurement::StopDataReplay();
    mReplayDataSetID = ZData::NullSetID;
    mReplayControl = nullptr;
}

ZData::IDataEdit* ZVideoAnalysisMeasurement::GetDataEdit(const ExperimentUID& setID)
{
    ZDataSet* set = GetDataSet(setID);
    return set ? static_cast<ZData::IDataEdit*>(set) : nullptr;
}

ZData::IFullReplayDataReadAccess* ZVideoAnalysisMeasurement::GetFullReplayDataReadAccess(
    const ExperimentUID& id) const
{
    ZDataSet* set = id.isNull() ? nullptr : mDataSets.value(id, nullptr);
    return set ? static_cast<ZData::IFullReplayDataReadAccess*>(set) : nullptr;
}

bool ZVideoAnalysisMeasurement::IsStartValueOnInterval(const ExperimentUID& setID)
{
    ZDataSet* set = GetDataSet(setID);
    return set != nullptr && set->IndependentDataHasRegularInterval();
}

// ---- Names ----

void ZVideoAnalysisMeasurement::SetDataSourceNameQualifier(const QString& name)
{
    if (name == mObjectName)
        return;
    mObjectName = name;
    RaiseQualifierNameChangedEvent();
}

QString ZVideoAnalysisMeasurement::GetQualifiedName(
    ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask)
{
    QString name = GetDataSourceName(convention);
    if (mask & 1)
        name = QStringHelper::BuildVideoAnalysisObjectName(name, mObjectName);
    if (mask & ZData::NamingQualifierMask::Symbol)
        name = QStringHelper::BuildDataNameWithSymbol(
            name, GetSymbolName(), convention == ZData::NamingConventionID::SymbolName);
    return name;
}

QString ZVideoAnalysisMeasurement::GetQualifiedLongName()
{
    return QStringHelper::BuildVideoAnalysisObjectName(GetLongName(), mObjectName);
}

QString ZVideoAnalysisMeasurement::GetQualifiedShortName()
{
    return QStringHelper::BuildVideoAnalysisObjectName(GetShortName(), mObjectName);
}

QString ZVideoAnalysisMeasurement::GetQualifiedSymbolName()
{
    return QStringHelper::BuildVideoAnalysisObjectName(GetSymbolName(), mObjectName);
}

// ---- Persistence ----

void ZVideoAnalysisMeasurement::Save(QDomElement& element)
{
    using namespace ZVideoAnalysisMeasurementNs;
    ZDataMeasurement::Save(element);
    element.setAttribute(kBufferStorageType, qulonglong(quint32(mBufferStorageType)));
    element.setAttribute(kIndependentType, qlonglong(mIndependentType));
    element.setAttribute(kObjectName, mObjectName);
    if (mSensor != nullptr)
        element.setAttribute(kSensorID, mSensor->GetEUID().toString());
}

void ZVideoAnalysisMeasurement::Open(QDomElement& element)
{
    using namespace ZVideoAnalysisMeasurementNs;
    ZDataMeasurement::Open(element);
    bool ok = false;
    const int storage = element.attribute(kBufferStorageType).toInt(&ok);
    mBufferStorageType = ok && storage == ZData::BufferStorageType::Text ? ZData::BufferStorageType::Text
                                                                         : ZData::BufferStorageType::Numeric;
    const int independent = element.attribute(kIndependentType).toInt(&ok);
    mIndependentType = IndependentType(ok ? independent : 0);
    mObjectName = element.attribute(kObjectName);
    if (!element.hasAttribute(kSensorID))
        return;
    const ExperimentUID sensorID(QUuid(element.attribute(kSensorID)));
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr || sensorID.isNull())
        return;
    for (Drovek::IVideoSensor* sensor : hub->GetAllVideoSensors()) {
        if (sensor != nullptr && sensor->GetEUID() == sensorID) {
            mSensor = sensor;
            return;
        }
    }
}

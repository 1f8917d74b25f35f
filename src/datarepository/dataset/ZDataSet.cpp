// TEMPORARY SCAFFOLD: replaced wholesale by the real implementation before landing.
#include "datarepository/dataset/ZDataSet.h"

#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataSegment.h"
#include "interface/api/IDataStreamProvider.h"
#include "datarepository/parameters/IDataParameterControl.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include <QDomElement>

ZDataSet::ZDataSet(const ExperimentUID& id, const unsigned int& groupNumber, ZData::DataParameter::DataGroup::Enum group, bool readOnly, ZData::IndependentVariableType::Enum type, IDataStorage* independent, IDataStorage* dependent, IDataSetContainer* container)
    : mPreviewDeletionTimer(TimerRepeat::Repeating)
{
    Q_UNUSED(id);
    Q_UNUSED(groupNumber);
    Q_UNUSED(group);
    Q_UNUSED(readOnly);
    Q_UNUSED(type);
    Q_UNUSED(independent);
    Q_UNUSED(dependent);
    Q_UNUSED(container);
}

ZDataSet::ZDataSet(IDataSetContainer* container)
    : mPreviewDeletionTimer(TimerRepeat::Repeating)
{
    Q_UNUSED(container);
}


ZDataSet::~ZDataSet() { }

ExperimentUID ZDataSet::GetDataSetID()
{
    return {};
}

QString ZDataSet::GetName()
{
    return {};
}

void ZDataSet::SetName(const QString& name)
{
    Q_UNUSED(name);
}

void ZDataSet::SetStartTimeToUse(const ZDateTime& start)
{
    Q_UNUSED(start);
}

ZDateTime ZDataSet::GetStartTime()
{
    return {};
}

ZDateTime ZDataSet::GetStopTime()
{
    return {};
}

bool ZDataSet::IsReadOnly()
{
    return {};
}

bool ZDataSet::IsDataSetARun()
{
    return {};
}

bool ZDataSet::IsDataSetVisible()
{
    return {};
}

ZData::IDataMeasurement* ZDataSet::GetDataMeasurement()
{
    return nullptr;
}

ZData::IDataRead* ZDataSet::GetDataRead()
{
    return nullptr;
}

ZData::IDataReadFilter* ZDataSet::GetDataFilter()
{
    return nullptr;
}

ZDataToken ZDataSet::GetDataToken()
{
    return {};
}

bool ZDataSet::IsSameSet(const ZDataToken& token)
{
    Q_UNUSED(token);
    return {};
}

ZColor ZDataSet::GetDataSetColor()
{
    return {};
}

void ZDataSet::SetDataSetSymbol(const ZDataSymbol& symbol)
{
    Q_UNUSED(symbol);
}

ZDataSymbol ZDataSet::GetDataSetSymbol()
{
    return {};
}

ZData::IndependentVariableType::Enum ZDataSet::GetIndependentVariableType()
{
    return {};
}

bool ZDataSet::IsSampled()
{
    return {};
}

SamplingRate ZDataSet::GetSampleRate()
{
    return {};
}

bool ZDataSet::IsCollectingData()
{
    return {};
}

bool ZDataSet::IsUpdatingData()
{
    return {};
}

bool ZDataSet::IsReplaying()
{
    return {};
}

bool ZDataSet::IsCollectingPreviewData()
{
    return {};
}

ZData::DataParameter::DataGroup::Enum ZDataSet::GetDataGroup()
{
    return {};
}

unsigned int ZDataSet::GetDataGroupNumber()
{
    return {};
}

quint64 ZDataSet::GetFrameCount()
{
    return {};
}

bool ZDataSet::HasData()
{
    return {};
}

ZData::RecordingMode::Enum ZDataSet::GetRecordingMode()
{
    return {};
}

bool ZDataSet::IsSaved()
{
    return {};
}

ZDataSet* ZDataSet::GetDataSet()
{
    return nullptr;
}

unsigned int ZDataSet::GetDataFilter(QList<unsigned int>& numbers)
{
    Q_UNUSED(numbers);
    return {};
}

ZData::DataError::Enum ZDataSet::ClearAllData()
{
    return ZData::DataError::InvalidOperation;
}

ZDataSet* ZDataSet::GetAggregateDataSet()
{
    return nullptr;
}

void ZDataSet::NotifyLinkedSegmentDeleted(ZDataSegment& segment)
{
    Q_UNUSED(segment);
}

void ZDataSet::ConnectToProvider(Drovek::IDataStreamProvider* provider)
{
    Q_UNUSED(provider);
}

void ZDataSet::DisconnectFromProvider()
{
}

void ZDataSet::CopyDataSet(const ZDataSet& source, ExperimentUID id, bool copySymbol, bool copyGroupNumber, bool copyName)
{
    Q_UNUSED(source);
    Q_UNUSED(id);
    Q_UNUSED(copySymbol);
    Q_UNUSED(copyGroupNumber);
    Q_UNUSED(copyName);
}

bool ZDataSet::IsStartValueOnInterval()
{
    return {};
}

unsigned int ZDataSet::GetIndexOfAnyIndependentData(const ZDataValue& value)
{
    Q_UNUSED(value);
    return {};
}

void ZDataSet::SetTimeZeroOffset(double x)
{
    Q_UNUSED(x);
}

unsigned int ZDataSet::GetDependentStorageType()
{
    return {};
}

void ZDataSet::AddNewSegment(IDataStorage* dependent, IDataStorage* independent)
{
    Q_UNUSED(dependent);
    Q_UNUSED(independent);
}

ZDataSegment* ZDataSet::FindSegment(unsigned int index) const
{
    Q_UNUSED(index);
    return nullptr;
}

void ZDataSet::GetSegmentRange(unsigned int first, unsigned int last, QList<ZDataSegment*>& list) const
{
    Q_UNUSED(first);
    Q_UNUSED(last);
    Q_UNUSED(list);
}

ZDataSegment* ZDataSet::CreateSegment(IDataStorage* dependent, IDataStorage* independent)
{
    Q_UNUSED(dependent);
    Q_UNUSED(independent);
    return nullptr;
}

void ZDataSet::AdjustSegmentIndexes()
{
}

void ZDataSet::_ClearAllData()
{
}

void ZDataSet::RaiseDataChanged(ZData::ZDataChangedEventArgs& args)
{
    Q_UNUSED(args);
}

bool ZDataSet::IsSwitchingFromPreStart()
{
    return {};
}

void ZDataSet::_SetName(const QString& name)
{
    Q_UNUSED(name);
}

void ZDataSet::RaiseMeasurementNameChanged()
{
}

void ZDataSet::SubscribeToRunNameChanges()
{
}

void ZDataSet::UnsubscribeFromRunNameChanges()
{
}

void ZDataSet::CommonConstruction()
{
}

void ZDataSet::OnNewData(Drovek::IDataStreamProvider& provider, Drovek::ZNewDataEventArgs& args)
{
    Q_UNUSED(provider);
    Q_UNUSED(args);
}

void ZDataSet::OnBurstStarted(Drovek::IDrovek& hub, Drovek::MeasurementEventArgs& args)
{
    Q_UNUSED(hub);
    Q_UNUSED(args);
}

void ZDataSet::OnBurstDone(Drovek::IDrovek& hub, Drovek::MeasurementEventArgs& args)
{
    Q_UNUSED(hub);
    Q_UNUSED(args);
}

void ZDataSet::OnSetDefaultDataValue(Drovek::IDataStreamProvider& provider, Drovek::ZNewDataEventArgs& args)
{
    Q_UNUSED(provider);
    Q_UNUSED(args);
}

void ZDataSet::OnRunNameChanged(ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
{
    Q_UNUSED(control);
    Q_UNUSED(args);
}

void ZDataSet::OnStatsCalculationComplete(ZData::IDataRead& read, ZData::ZDataStatsEventArgs& args)
{
    Q_UNUSED(read);
    Q_UNUSED(args);
}

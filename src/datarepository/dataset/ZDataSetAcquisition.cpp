// TEMPORARY SCAFFOLD: replaced wholesale by the real implementation before landing.
#include "datarepository/dataset/ZDataSet.h"

#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataSegment.h"
#include "interface/api/IDataStreamProvider.h"
#include "datarepository/parameters/IDataParameterControl.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include <QDomElement>

ZData::DataError::Enum ZDataSet::GetCurrentPreviewDataValue(ZDataValue& value)
{
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetCurrentPreviewDataValue(ZStringValue& value)
{
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

void ZDataSet::StartDataFrame()
{
}

void ZDataSet::EndDataFrame()
{
}

void ZDataSet::StopDoubleBuffering()
{
}

unsigned int ZDataSet::GetDataSizeCompletedBuffer()
{
    return {};
}

ZData::DataError::Enum ZDataSet::GetDataAtIndexCompletedBuffer(unsigned int index, ZDataValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetIndependentValueAtIndexCompletedBuffer(unsigned int index, ZDataValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndexCompletedBuffer(unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetIndependentDataRangeAtIndexCompletedBuffer(unsigned int first, unsigned int count, QVector<ZDataValue>& values)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetDataByIndependentVarCompletedBuffer(const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    Q_UNUSED(independent);
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::GetCurrentDataValueCompletedBuffer(ZDataValue& value)
{
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

void ZDataSet::StartKeepingAllData(double start, double lead)
{
    Q_UNUSED(start);
    Q_UNUSED(lead);
}

ZData::DataError::Enum ZDataSet::KeepCurrentPreviewValue(unsigned int index, ZDataValue& independent)
{
    Q_UNUSED(index);
    Q_UNUSED(independent);
    return ZData::DataError::InvalidOperation;
}

void ZDataSet::DeleteAllPreviewData()
{
}

void ZDataSet::ClearAllPreviewAttributes()
{
}

void ZDataSet::SetStopTime(double time)
{
    Q_UNUSED(time);
}

ZData::DataError::Enum ZDataSet::_SetReceiverIntervalStorageEndValue(const ZDataValue& end, bool preview, bool internal)
{
    Q_UNUSED(end);
    Q_UNUSED(preview);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZDataSet::_SetReceiverIntervalStorageEndValue(const ZDataValue& start, const ZDataValue& end, bool preview, bool internal)
{
    Q_UNUSED(start);
    Q_UNUSED(end);
    Q_UNUSED(preview);
    Q_UNUSED(internal);
    return ZData::DataError::InvalidOperation;
}

void ZDataSet::StartDataReplay(ZData::IDataReplayControl* control)
{
    Q_UNUSED(control);
}

void ZDataSet::StopDataReplay()
{
}

void ZDataSet::UpdateReplayTime()
{
}

void ZDataSet::ReevaluateReplayDataSize()
{
}

ZDataSegment* ZDataSet::CreateLikeSegment(ZDataSegment& model)
{
    Q_UNUSED(model);
    return nullptr;
}

void ZDataSet::OnDeletePreviewDataTimer(ZTimer& timer, ZTimerElapsedEventArgs& args)
{
    Q_UNUSED(timer);
    Q_UNUSED(args);
}

void ZDataSet::OnReplayTimeUpdated(ZData::IDataReplayControl& control, ZData::ZDataReplayTimeUpdatedEventArgs& args)
{
    Q_UNUSED(control);
    Q_UNUSED(args);
}

void ZDataSet::DoDeletePreviewDataTask()
{
}

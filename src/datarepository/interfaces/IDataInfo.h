#pragma once

#include "base/application/ExperimentUID.h"
#include "base/datetime/ZDateTime.h"
#include "base/events/ZEvent.h"
#include "base/types/ZColor.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/SamplingRate.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QString>
#include <QtGlobal>

namespace ZData {

class IDataMeasurement;
class IDataRead;
class IDataReadFilter;

// What a data set is: its identity, name, symbol, group, sampling facts and
// the state of its data and undo records.
class IDataInfo
{
public:
    virtual ~IDataInfo() = default;

    virtual ExperimentUID GetDataSetID() = 0;
    virtual QString GetName() = 0;
    virtual void SetName(const QString& name) = 0;
    virtual void SetStartTimeToUse(const ZDateTime& start) = 0;
    virtual ZDateTime GetStartTime() = 0;
    virtual ZDateTime GetStopTime() = 0;
    virtual bool IsReadOnly() = 0;
    virtual bool IsDataSetARun() = 0;
    virtual bool IsDataSetVisible() = 0;
    virtual IDataMeasurement* GetDataMeasurement() = 0;
    virtual IDataRead* GetDataRead() = 0;
    virtual IDataReadFilter* GetDataFilter() = 0;
    virtual ZDataToken GetDataToken() = 0;
    virtual bool IsSameSet(const ZDataToken& token) = 0;
    virtual ZColor GetDataSetColor() = 0;
    virtual void SetDataSetSymbol(const ZDataSymbol& symbol) = 0;
    virtual ZDataSymbol GetDataSetSymbol() = 0;
    virtual IndependentVariableType::Enum GetIndependentVariableType() = 0;
    virtual bool IndependentDataHasRegularInterval() = 0;
    virtual bool IndependentDataIsEverIncreasing() = 0;
    virtual double GetIndependentDataInterval() = 0;
    virtual bool IsDependentDataSortedAscending() = 0;
    virtual bool DependentDataHasRegularInterval() = 0;
    virtual double GetDependentDataInterval() = 0;
    virtual bool IsSampled() = 0;
    virtual SamplingRate GetSampleRate() = 0;
    virtual bool IsCollectingData() = 0;
    virtual bool IsUpdatingData() = 0;
    virtual bool IsReplaying() = 0;
    virtual bool IsCollectingPreviewData() = 0;
    virtual DataParameter::DataGroup::Enum GetDataGroup() = 0;
    virtual unsigned int GetDataGroupNumber() = 0;
    virtual quint64 GetFrameCount() = 0;
    virtual bool HasData() = 0;
    virtual bool HasDeletedData() = 0;
    virtual bool HasExcludedData() = 0;
    virtual bool HasExcludedDataInRange(unsigned int first, unsigned int last) = 0;
    virtual bool HasNonExcludedDataInRange(unsigned int first, unsigned int last) = 0;
    virtual bool HasTransaction() = 0;
    virtual bool HasOffsetTransaction() = 0;
    virtual RecordingMode::Enum GetRecordingMode() = 0;
    virtual bool CanOffsetIndependentValues() = 0;
    virtual bool CanOffsetDependentValues() = 0;
    virtual double GetCurrentIndependentValueOffset() = 0;
    virtual double GetCurrentDependentValueOffset() = 0;

    ZEvent<IDataInfo&, ZDataSetNameChangedEventArgs&> NameChanged;
    ZEvent<IDataInfo&, ZDataSymbolChangedEventArgs&> SymbolChanged;
};

} // namespace ZData

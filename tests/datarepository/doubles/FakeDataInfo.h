#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/interfaces/IDataInfo.h"

// A data set's information with a settable token (whose data-set identifier
// is the set's identifier), name, group and number, run flag, read face and
// measurement, collecting and updating flags; every other answer is a plain
// default.
class FakeDataInfo : public ZData::IDataInfo
{
public:
    ZDataToken token;
    QString name;
    ZData::DataParameter::DataGroup::Enum group = ZData::DataParameter::DataGroup::Run;
    unsigned int groupNumber = 1;
    bool isRun = true;
    bool hasData = false;
    ZData::IDataRead* read = nullptr;
    ZData::IDataMeasurement* measurement = nullptr;
    bool collecting = false;
    bool updating = false;

    ExperimentUID GetDataSetID() override { return token.GetDataSetID(); }
    QString GetName() override { return name; }
    void SetName(const QString& text) override { name = text; }
    void SetStartTimeToUse(const ZDateTime&) override { }
    ZDateTime GetStartTime() override { return ZDateTime(); }
    ZDateTime GetStopTime() override { return ZDateTime(); }
    bool IsReadOnly() override { return false; }
    bool IsDataSetARun() override { return isRun; }
    bool IsDataSetVisible() override { return true; }
    ZData::IDataMeasurement* GetDataMeasurement() override { return measurement; }
    ZData::IDataRead* GetDataRead() override { return read; }
    ZData::IDataReadFilter* GetDataFilter() override { return nullptr; }
    ZDataToken GetDataToken() override { return token; }
    bool IsSameSet(const ZDataToken& other) override { return other.GetDataSetID() == token.GetDataSetID(); }
    ZColor GetDataSetColor() override { return ZColor(); }
    void SetDataSetSymbol(const ZDataSymbol&) override { }
    ZDataSymbol GetDataSetSymbol() override { return ZDataSymbol(); }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return ZData::IndependentVariableType::None;
    }
    bool IndependentDataHasRegularInterval() override { return false; }
    bool IndependentDataIsEverIncreasing() override { return false; }
    double GetIndependentDataInterval() override { return 0.0; }
    bool IsDependentDataSortedAscending() override { return false; }
    bool DependentDataHasRegularInterval() override { return false; }
    double GetDependentDataInterval() override { return 0.0; }
    bool IsSampled() override { return false; }
    SamplingRate GetSampleRate() override { return SamplingRate(); }
    bool IsCollectingData() override { return collecting; }
    bool IsUpdatingData() override { return updating; }
    bool IsReplaying() override { return false; }
    bool IsCollectingPreviewData() override { return false; }
    ZData::DataParameter::DataGroup::Enum GetDataGroup() override { return group; }
    unsigned int GetDataGroupNumber() override { return groupNumber; }
    quint64 GetFrameCount() override { return 0; }
    bool HasData() override { return hasData; }
    bool HasDeletedData() override { return false; }
    bool HasExcludedData() override { return false; }
    bool HasExcludedDataInRange(unsigned int, unsigned int) override { return false; }
    bool HasNonExcludedDataInRange(unsigned int, unsigned int) override { return false; }
    bool HasTransaction() override { return false; }
    bool HasOffsetTransaction() override { return false; }
    ZData::RecordingMode::Enum GetRecordingMode() override { return ZData::RecordingMode::Continuous; }
    bool CanOffsetIndependentValues() override { return false; }
    bool CanOffsetDependentValues() override { return false; }
    double GetCurrentIndependentValueOffset() override { return 0.0; }
    double GetCurrentDependentValueOffset() override { return 0.0; }
};

#pragma once

#include "base/application/ExperimentUID.h"
#include "base/format/ZNumberFormatter.h"
#include "base/types/ZColor.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/SamplingRate.h"

namespace ZData {
class IDataMeasurement;
}

// What a data set asks of the measurement that created and owns it: sampling
// facts, naming, colours, and the notices that flow back to the owner. The
// data measurement implements it; a data set may have no container at all.
// The owner is never deleted through this interface, hence the protected,
// non-virtual destructor.
class IDataSetContainer
{
public:
    // The owner's token; a set answers this with its own set ID in place.
    virtual ZDataToken _GetDataToken() = 0;
    virtual ExperimentUID _GetDataSourceEUID() = 0;
    // Regular sampling interval in seconds; 0 when the owner has none.
    virtual double _GetRegularInterval() = 0;
    // Whether the first independent value of that set lies on the interval grid.
    virtual bool _IsStartValueOnInterval(const ExperimentUID& dataSetID) = 0;
    virtual bool _GetSensorTimingFlag() = 0;
    virtual SamplingRate _GetSampleRate(const ExperimentUID& dataSetID) = 0;
    // The formatter with which a set turns its numeric values into text.
    virtual ZNumberFormatter _GetNumberFormatter() = 0;
    virtual ZData::DataParameter::DataGroup::Enum _GetDefaultDataGroup() = 0;
    // The owner's public measurement interface, whose data-set events a set raises.
    virtual ZData::IDataMeasurement* _GetDataMeasurement() = 0;
    // A storage of the set answered a file-system error or a buffer overflow.
    virtual void _NotifyStorageOverflow() = 0;
    // The set's run or trial filter changed.
    virtual void _NotifyDataReadFilterChanged(const ExperimentUID& dataSetID) = 0;
    // True while the owner's current set collects in Manual or PreStart mode.
    virtual bool _IsCollectingManually() = 0;
    // True while a pre-start collection turns into a recording.
    virtual bool _IsSwitchingFromPreStartMode() = 0;
    // The set's data reached or passed its stop time (called once).
    virtual void _NotifyReceivedStopTime() = 0;
    // Whether new sets take the owner's preferred colour, and that colour.
    virtual bool _GetUsePreferredColor() = 0;
    virtual ZColor _GetNewDataSetColor() = 0;

protected:
    IDataSetContainer() = default;
    IDataSetContainer(const IDataSetContainer&) = default;
    IDataSetContainer& operator=(const IDataSetContainer&) = default;
    ~IDataSetContainer() = default;
};

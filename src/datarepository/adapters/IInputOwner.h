#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/adapters/ZDataInputEventArgs.h"

#include <QList>

class ZDataInput;

namespace ZData {
class IIndependentMeasurement;
class ZDataChangedEventArgs;
class ZDataSetAddedEventArgs;
class ZDataSetDeletedEventArgs;
class ZDataSetSingletonValueChangedEventArgs;
class ZDataSourceDeletedEventArgs;
class ZDataSourceTypeChangingArgs;
class ZDataStatsEventArgs;
class ZDataTypeChangedEventArgs;
class ZIndependentVariableTypeChangedEventArgs;
class ZUnitChangedEventArgs;
} // namespace ZData

// What a data input asks of the bundle that owns it: every event the input
// hears from its source, measurement and chain reaches the owner through one
// of these, on the main thread, with the input as the first argument. The
// owner is never deleted through this interface.
class IInputOwner
{
public:
    virtual void NotifyDataSetAdded(ZDataInput& input, ZData::ZDataSetAddedEventArgs& args) = 0;
    virtual void NotifyDataSetDeleted(ZDataInput& input, ZData::ZDataSetDeletedEventArgs& args) = 0;
    virtual void NotifyBaseUnitChanged(ZDataInput& input, ZData::ZUnitChangedEventArgs& args) = 0;
    virtual void NotifyDataSourceDeleted(ZDataInput& input, ZData::ZDataSourceDeletedEventArgs& args) = 0;
    virtual void NotifyDataSourceTypeChanging(ZDataInput& input, ZData::ZDataSourceTypeChangingArgs& args)
        = 0;
    virtual void NotifyDataValuesChanged(ZDataInput& input, ZData::ZDataChangedEventArgs& args) = 0;
    virtual void NotifyDataAttributeChanged(ZDataInput& input, ZData::ZDataChangedEventArgs& args) = 0;
    virtual void NotifyFrameStarted(ZDataInput& input) = 0;
    virtual void NotifyFrameDone(ZDataInput& input) = 0;
    virtual void NotifyUsageDataTypeChanged(ZDataInput& input, ZData::ZDataTypeChangedEventArgs& args) = 0;
    virtual void NotifyStatisticsChanged(ZDataInput& input, ZData::ZDataStatsEventArgs& args) = 0;
    virtual void NotifyNumberFormatterChanged(
        ZDataInput& input, ZData::ZInputNumberFormatterChangedEventArgs& args)
        = 0;
    virtual void NotifyMeasurementDataSetSingletonValueChanged(
        ZDataInput& input, ZData::ZDataSetSingletonValueChangedEventArgs& args)
        = 0;
    virtual void NotifyMeasurementIndependentVariableTypeChanged(
        ZDataInput& input, ZData::ZIndependentVariableTypeChangedEventArgs& args)
        = 0;
    virtual void NotifyErrorOptionsChanged(ZDataInput& input, ZData::ZErrorOptionsChangedEventArgs& args) = 0;
    // The owner's private independent measurements, whose associations
    // follow the data sets the inputs show.
    virtual void GetListOfIndependentTypeMeasurements(QList<ZData::IIndependentMeasurement*>& list) = 0;
    virtual int GetOwnerGenericTokenMode() = 0;
    virtual bool IsAlignmentComplete() = 0;
    virtual bool AnyInputHasSelections() = 0;
    // The data set an error input of that input and side should read when
    // the token names a source but no set.
    virtual ExperimentUID GetErrorInputDataSet(
        int inputIndex, ZData::ErrorUncertaintyValue::Enum side, const ZDataToken& token)
        = 0;
    // The input's buffered rows could not all be stored: it kept the rows up
    // to lastGoodRow (-1 for none), dropped the rest and takes no more
    // buffered values until the owner aligns it again from that row
    // (ResetBufferedDataTo or a fresh buffered storage).
    virtual void NotifyBufferedDataRolledBack(ZDataInput& input, int lastGoodRow) = 0;

protected:
    IInputOwner() = default;
    IInputOwner(const IInputOwner&) = default;
    IInputOwner& operator=(const IInputOwner&) = default;
    ~IInputOwner() = default;
};

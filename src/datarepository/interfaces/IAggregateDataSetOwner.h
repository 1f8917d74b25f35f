#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/tokens/ZDataToken.h"

#include <QList>

namespace ZData {

class IDataMeasurement;

// A source that can own aggregate data sets (data sets gathered from other
// data sets). Every operation after the first names the aggregate by its
// EUID; the unsigned results are DataError codes, with 15 for a data group
// without data sets, 16 for an unknown aggregate (or, from the containment
// question, a data set it does not hold) and 17 for an empty removal list.
class IAggregateDataSetOwner
{
public:
    virtual IDataMeasurement* GetAggregateDataSetMeasurement() const = 0;
    // The new aggregate's token, or an empty token.
    virtual ZDataToken CreateAggregateDataSet(const ExperimentUID& aggregate, bool hidden) = 0;
    virtual unsigned int DeleteAggregateDataSet(const ExperimentUID& aggregate) = 0;
    virtual unsigned int SetAggregateDataSetUsesRunMappingForTrialData(
        const ExperimentUID& aggregate, bool use)
        = 0;
    virtual unsigned int AddDataSetToAggregateDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set)
        = 0;
    virtual unsigned int AddDataSetsToAggregateDataSet(
        const ExperimentUID& aggregate, const QList<ExperimentUID>& sets)
        = 0;
    virtual unsigned int AddGroupDataSetsToAggregateDataSet(
        const ExperimentUID& aggregate, DataParameter::DataGroup::Enum group)
        = 0;
    virtual unsigned int RemoveDataSetFromAggregateDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set, bool keepForRecovery)
        = 0;
    virtual unsigned int RemoveDataSetsFromAggregateDataSet(
        const ExperimentUID& aggregate, const QList<ExperimentUID>& sets, bool keepForRecovery)
        = 0;
    virtual unsigned int RemoveAllDataSetsFromAggregateDataSet(const ExperimentUID& aggregate) = 0;
    virtual unsigned int RecoverDataSetFromAggregateDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set)
        = 0;
    virtual unsigned int UpdateDataSetOfAggregateDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set)
        = 0;
    virtual unsigned int SetAggregateDataSetRemoved(const ExperimentUID& aggregate, bool removed) = 0;
    // 0 when the aggregate holds the data set.
    virtual unsigned int AggregateDataSetContainsDataSet(
        const ExperimentUID& aggregate, const ExperimentUID& set) const = 0;
    virtual unsigned int GetAggregateDataSetList(
        const ExperimentUID& aggregate, QList<ExperimentUID>& sets) const = 0;

protected:
    // Not deleted through this interface.
    ~IAggregateDataSetOwner() = default;
};

} // namespace ZData

#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataSourceEnums.h"

namespace ZCalculationSupport {

class IUserCurveFitExpressionService;

// What the calculator offers the data model. The calculation manager
// registers it with the data repository, which hands it to calculated
// measurements and the curve-fit engine; null until registered.
class ICalculationServices
{
public:
    ICalculationServices() = default;
    virtual ~ICalculationServices() = default;
    ICalculationServices(const ICalculationServices&) = delete;
    ICalculationServices& operator=(const ICalculationServices&) = delete;

    virtual IUserCurveFitExpressionService* GetUserCurveFitExpressionService() = 0;
    // What an import in progress will create for a data source that does not
    // exist yet: its type, number of data sets and whether they follow the
    // runs. False when nothing is known about it.
    virtual bool GetImportRepositoryDataSourceInfo(
        const ExperimentUID& sourceId, ZData::DataSourceType::Enum& type, int& dataSetCount, bool& tracksRuns)
        = 0;
    // True while the computation of that calculation is to wait (an import is
    // still creating its inputs).
    virtual bool GetDelayComputation(const ExperimentUID& sourceId) const = 0;
};

} // namespace ZCalculationSupport

#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/parameters/ZDataSummary.h"

#include <QList>

// Where the measurement chooser gets the measurements the experiment holds:
// the data-summary tree of the stock measurement groups. The repository
// answers by default; a test registers its own tree.
class IDataSummarySource
{
public:
    virtual ~IDataSummarySource() = default;

    // Empties the definition and fills it with the stock measurement groups.
    virtual void GetStockMeasurementGroupDefinition(ZDataSummaryDefinition& definition) = 0;
    // Builds the summary of the definition under root (emptied first).
    virtual void GetDataSummaryList(ZDataSummary& root, const ZDataSummaryDefinition& definition,
        DataSummaryFilter::Enum filter, ZData::DataSetFilter::Enum setFilter,
        ZData::GenericMeasurementType::Enum generic, ZData::UnitType::Enum unit,
        const QList<ZData::GenericMeasurementType::Enum>& excluded)
        = 0;

    // The registered source; without one, the running repository's; null
    // when neither exists.
    static IDataSummarySource* Instance();
    // Registers a source (null to drop it); the caller keeps it.
    static void SetInstance(IDataSummarySource* source);
};

#include "propertybrowser/editors/IDataSummarySource.h"

#include "datarepository/repository/ZDataRepository.h"

namespace IDataSummarySourceNs {

// The running repository as a summary source; asks it anew on each call.
class RepositorySummarySource : public IDataSummarySource
{
public:
    void GetStockMeasurementGroupDefinition(ZDataSummaryDefinition& definition) override
    {
        if (ZDataRepository* repository = ZDataRepository::Instance())
            repository->GetStockMeasurementGroupDefinition(definition);
    }
    void GetDataSummaryList(ZDataSummary& root, const ZDataSummaryDefinition& definition,
        DataSummaryFilter::Enum filter, ZData::DataSetFilter::Enum setFilter,
        ZData::GenericMeasurementType::Enum generic, ZData::UnitType::Enum unit,
        const QList<ZData::GenericMeasurementType::Enum>& excluded) override
    {
        if (ZDataRepository* repository = ZDataRepository::Instance())
            repository->GetDataSummaryList(root, definition, filter, setFilter, generic, unit, excluded);
    }
};

RepositorySummarySource sRepositorySource;
IDataSummarySource* sRegistered = nullptr;

} // namespace IDataSummarySourceNs

IDataSummarySource* IDataSummarySource::Instance()
{
    if (IDataSummarySourceNs::sRegistered)
        return IDataSummarySourceNs::sRegistered;
    return ZDataRepository::Instance() ? &IDataSummarySourceNs::sRepositorySource : nullptr;
}

void IDataSummarySource::SetInstance(IDataSummarySource* source)
{
    IDataSummarySourceNs::sRegistered = source;
}

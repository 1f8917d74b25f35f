#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/interfaces/IDataSource.h"

void ZDataBundle::ReplaceDataSource(const ExperimentUID& oldID, const ExperimentUID& replacementID, bool flag)
{
    if (!mOwner || !mOwner->CanDoDataSourceReplacement())
        return;
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* replacement = repository ? repository->GetDataSource(replacementID) : nullptr;
    if (!replacement)
        return;
    // The connection may change the list's contents but not its length.
    for (int i = 0; i < mInputs.size(); ++i) {
        ZDataInput* input = mInputs.at(i);
        ZData::IDataSource* source = input->GetDataSource();
        if (!source || source == replacement || source->GetDataSourceEUID() != oldID)
            continue;
        if (source->GetGenericMeasurementType() != replacement->GetGenericMeasurementType())
            continue;
        ConnectInputToData(input, replacement, ZData::NullSetID, false, false, true, flag);
    }
}

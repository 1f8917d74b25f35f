#include "datarepository/parameters/ZDataParameterRowAccessor.h"

ZDataParameterRowAccessor::ZDataParameterRowAccessor(QMap<ExperimentUID, QVariant>* row)
    : mRow(row)
{ }

ZDataParameterRowAccessor::~ZDataParameterRowAccessor()
{
    if (mDeleteRowOnDestroy)
        delete mRow;
}

unsigned int ZDataParameterRowAccessor::GetDataParameterRowValue(
    const ExperimentUID& parameter, QVariant& value) const
{
    if (!mRow)
        return 5;
    auto it = mRow->constFind(parameter);
    if (it == mRow->constEnd())
        return 6;
    value = it.value();
    return 0;
}

void ZDataParameterRowAccessor::SetDeleteRowOnDestroy(bool deleteRow)
{
    mDeleteRowOnDestroy = deleteRow;
}

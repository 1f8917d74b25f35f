#pragma once

#include "datarepository/interfaces/IDataParameterControl.h"

#include <QMap>

// Read access to one run or trial row for the handlers of a row event. The
// row normally stays owned by its group; a row handed over by a deletion is
// owned by the accessor once SetDeleteRowOnDestroy(true) is called.
class ZDataParameterRowAccessor : public ZData::IDataParameterRowAccessor
{
public:
    explicit ZDataParameterRowAccessor(QMap<ExperimentUID, QVariant>* row);
    ~ZDataParameterRowAccessor() override;
    ZDataParameterRowAccessor(const ZDataParameterRowAccessor&) = delete;
    ZDataParameterRowAccessor& operator=(const ZDataParameterRowAccessor&) = delete;

    // 5 without a row, 6 when the row holds no entry for the parameter, else 0.
    unsigned int GetDataParameterRowValue(const ExperimentUID& parameter, QVariant& value) const override;
    void SetDeleteRowOnDestroy(bool deleteRow);

private:
    bool mDeleteRowOnDestroy = false;
    QMap<ExperimentUID, QVariant>* mRow = nullptr;
};

#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/interfaces/IDataMeasurement.h"

namespace ZData {

// The face of an independent variable (elapsed time, date-time, index,
// frequency, wavelength): a measurement that offers its own data sets to
// the measurements associated with it. A master serves the whole
// experiment; a proxy follows its master for one bundle.
class IIndependentMeasurement : public IDataMeasurement
{
public:
    ~IIndependentMeasurement() override = default;

    virtual IndependentMeasurementType::Enum GetIndependentMeasurementType() = 0;
    // Associates the measurement (or one of its data sets) named by the token.
    virtual void AddAssociation(const ZDataToken& token) = 0;
    virtual void RemoveAssociation(const ZDataToken& token) = 0;
    virtual void UpdateAssociationDataSet(const ZDataToken& token, const ExperimentUID& setID) = 0;
    // Between these two calls association changes are re-evaluated once, at the end.
    virtual void BeginBatchAddRemove() = 0;
    virtual void EndBatchAddRemove() = 0;
    virtual void SetInformationOnly(bool informationOnly) = 0;
    virtual bool IsInformationOnly() = 0;
    // True for the repository's own instance, which follows no master.
    virtual bool IsMasterMeasurement() = 0;
};

} // namespace ZData

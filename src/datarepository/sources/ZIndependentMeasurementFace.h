#pragma once

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/sources/ZDataMeasurementFace.h"
#include "datarepository/sources/ZIndependentMeasurement.h"

#include <type_traits>

// Joins an independent-measurement implementation (ZIndependentMeasurement
// or a class derived from it) to its face (ZData::IIndependentMeasurement
// or an interface derived from it): everything ZDataMeasurementFace
// forwards, plus the independent-measurement operations and the resolution.
// A concrete kind still answers its type code and the other answers
// ZDataSourceFace leaves to it, and calls _InitialDestructorCleanup first in
// its destructor.
template<class Base, class Face = ZData::IIndependentMeasurement>
class ZIndependentMeasurementFace : public ZDataMeasurementFace<Base, Face>
{
    static_assert(std::is_base_of<ZIndependentMeasurement, Base>::value,
        "the implementation must be a ZIndependentMeasurement");
    static_assert(std::is_base_of<ZData::IIndependentMeasurement, Face>::value,
        "the face must be an independent-measurement interface");

public:
    using ZDataMeasurementFace<Base, Face>::ZDataMeasurementFace;
    ~ZIndependentMeasurementFace() override = default;

    ZData::IIndependentMeasurement* GetIndependentMeasurementInterface() override { return this; }

    ZData::IndependentMeasurementType::Enum GetIndependentMeasurementType() override
    {
        return Base::GetIndependentMeasurementType();
    }
    void AddAssociation(const ZDataToken& token) override { Base::AddAssociation(token); }
    void RemoveAssociation(const ZDataToken& token) override { Base::RemoveAssociation(token); }
    using Base::RemoveAssociation;
    void UpdateAssociationDataSet(const ZDataToken& token, const ExperimentUID& setID) override
    {
        Base::UpdateAssociationDataSet(token, setID);
    }
    void BeginBatchAddRemove() override { Base::BeginBatchAddRemove(); }
    void EndBatchAddRemove() override { Base::EndBatchAddRemove(); }
    void SetInformationOnly(bool informationOnly) override { Base::SetInformationOnly(informationOnly); }
    bool IsInformationOnly() override { return Base::IsInformationOnly(); }
    bool IsMasterMeasurement() override { return Base::IsMasterMeasurement(); }
    double GetResolution() override { return Base::GetResolution(); }
};

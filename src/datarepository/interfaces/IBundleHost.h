#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/tokens/ZDataToken.h"

class ZDataBundle;

namespace ZData {

class IIndependentMeasurement;

// What the data bundles ask of the repository that holds them, beyond the
// repository's public interface. The repository implements it and registers
// itself in sInstance while it exists, so bundles reach it without
// depending on the repository's class.
class IBundleHost
{
public:
    virtual ~IBundleHost() = default;

    // The token of the repository's shared measurement of that independent
    // type; the empty token when there is none.
    virtual ZDataToken GetIndependentMeasurementTypeDataToken(
        IndependentMeasurementType::Enum type) const = 0;
    // A bundle's own measurement of the type, following the master of that
    // type; null for an unknown type.
    virtual IIndependentMeasurement* AddProxyIndependentMeasurement(
        IndependentMeasurementType::Enum type, ZDataBundle* bundle)
        = 0;
    // Offsets the dependent values of the source's data set; a data error code.
    virtual int OffsetDependentData(const ExperimentUID& sourceID, const ExperimentUID& setID, double offset)
        = 0;

    // The repository while it exists; null otherwise.
    static inline IBundleHost* sInstance = nullptr;
};

inline IBundleHost* BundleHost()
{
    return IBundleHost::sInstance;
}

} // namespace ZData

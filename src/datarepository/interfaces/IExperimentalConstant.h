#pragma once

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"

namespace ZData {

// The face of an experimental constant: one that the user typed in, or one
// of the physical constants the repository puts into every experiment.
class IExperimentalConstant : public ISingleValueDataSource
{
public:
    ~IExperimentalConstant() override = default;

    // False for the system constants the repository adds itself.
    virtual bool IsUserDefined() = 0;
    // Which physical constant this is; None for the user's own constants.
    virtual ConfiguredSystemConstantType::Enum GetConstantType() = 0;
};

} // namespace ZData

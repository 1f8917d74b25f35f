#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventArgs.h"

#include <cstdint>

// A calculation was removed from its scope. The data-source identity is taken
// before the removal, which clears it on the expression.
class ZExpressionRemovedEventArgs : public ZEventArgs
{
public:
    ZExpressionRemovedEventArgs(const ExperimentUID& dataSourceId, int32_t scope, bool dataSourceKept)
        : mDataSourceId(dataSourceId)
        , mScope(scope)
        , mDataSourceKept(dataSourceKept)
    { }
    ~ZExpressionRemovedEventArgs() override = default;

    // The data source the removed calculation fed.
    ExperimentUID mDataSourceId;
    // ZCalcParserLib::ScopeType of the container the calculation was in.
    int32_t mScope;
    // The data source is left in the repository.
    bool mDataSourceKept;
};

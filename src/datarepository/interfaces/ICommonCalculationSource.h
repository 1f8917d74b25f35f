#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZNullTypelist.h"

namespace ZCalculationSupport {
class ICalculationExpression;
}

namespace ZData {

// The calculation side of a data source whose values come from a calculator
// expression. The calculator attaches the expression (it keeps ownership)
// and tells the source when the text changes or the calculation turns into
// another kind of source.
class ICommonCalculationSource
{
public:
    virtual ~ICommonCalculationSource() = default;

    // Attaches the expression (null detaches); what the two flags mean is up to the kind.
    virtual void SetCalculationExpression(
        ZCalculationSupport::ICalculationExpression* expression, bool first, bool second)
        = 0;
    virtual ZCalculationSupport::ICalculationExpression* GetCalculationExpression() const = 0;
    // The calculation now feeds the source with that identifier.
    virtual void NotifyCalculationMorphing(const ExperimentUID& sourceID, bool restore) = 0;
    virtual void NotifyExpressionTextChanged() = 0;
    // Marks a source being restored, so that no other tool creates an
    // expression for it meanwhile; only stored.
    virtual void SetRestoringCalculation(bool restoring) = 0;
    virtual bool GetRestoringCalculation() const = 0;

    ZEvent<ICommonCalculationSource&, ZNullTypelist> CalculationExpressionChangedEvent;
    ZEvent<ICommonCalculationSource&, ZNullTypelist> ExpressionTextChangedEvent;
};

} // namespace ZData

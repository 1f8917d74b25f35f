#pragma once

#include "base/events/ZEvent.h"
#include "calculator/api/ZExpressionChangedEventArgs.h"

class ZDataValue;
class ZNumberFormatter;

namespace ZCalculationSupport {

// One calculation of the calculator, as the calculated data sources see it:
// how it classifies itself and the event it raises when it changes. The
// calculator owns its expressions; a data source keeps a pointer it does not
// own and must be detached before the expression goes.
class ICalculationExpression
{
public:
    ICalculationExpression() = default;
    virtual ~ICalculationExpression() = default;
    ICalculationExpression(const ICalculationExpression&) = delete;
    ICalculationExpression& operator=(const ICalculationExpression&) = delete;

    // True when the expression defines a model range. boundsOnly: the range
    // gives only its two bounds (every real value between them); unbounded:
    // a bound is infinite. Both false otherwise.
    virtual bool IsModelRange(bool& boundsOnly, bool& unbounded) = 0;
    // False when the expression is not a model range. Otherwise begin and
    // end, and either the increment (usesIncrement true, steps 0) or the
    // number of steps (usesIncrement false, increment 0).
    virtual bool GetExpressionModelRangeInfo(
        bool& usesIncrement, double& begin, double& end, double& increment, int& steps) = 0;
    // Writes the number format the expression's literals suggest into the
    // formatter; false when it has none.
    virtual bool GetNumberFormatterHint(ZNumberFormatter& formatter) = 0;
    // Evaluates the expression at one value of its independent variable and
    // writes the result into dependent; 0 when a value was written.
    virtual int OnEvaluate(ZDataValue independent, ZDataValue& dependent) = 0;

    ZEvent<ICalculationExpression&, ZExpressionChangedEventArgs&> ExpressionChangedEvent;
};

} // namespace ZCalculationSupport

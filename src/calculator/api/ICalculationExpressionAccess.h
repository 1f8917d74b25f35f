#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "calculator/api/CalcExpressionEnumerations.h"
#include "calculator/api/ZExpressionMorphedEventArgs.h"
#include "calculator/api/ZExpressionRemovedEventArgs.h"

#include <QChar>
#include <QString>
#include <QStringList>

struct symbol;

namespace ZCalculationSupport {
class ICalculationExpression;
} // namespace ZCalculationSupport

namespace ZCalcParserLib {

struct ExpressionConfigurationInfo;

// The side of a calculation that the calculator tool, the calculation manager
// and the scope containers use: identity and place in a scope, text and
// MathML, validity and value, reference counting, origin index and two
// repairs of the expression text. An implementing class derives from
// ICalculationExpression first and from this second; each event is raised
// with this interface as sender, and only when it has subscribers.
class ICalculationExpressionAccess
{
public:
    ICalculationExpressionAccess() = default;
    virtual ~ICalculationExpressionAccess() = default;
    ICalculationExpressionAccess(const ICalculationExpressionAccess&) = delete;
    ICalculationExpressionAccess& operator=(const ICalculationExpressionAccess&) = delete;

    // The index in its scope container, -1 when in none; the scope is
    // written to the argument.
    virtual int32_t GetExpressionIndex(ScopeType& scope) = 0;
    // The assigned name (delimited: between double quotes when the name needs
    // them), or else the expression's text.
    virtual QString GetExpressionName(bool delimited) = 0;
    // Infix text; the switches are bits 0 to 3 of the option form.
    virtual QString GetExpressionString(
        bool markup, bool omitAssignmentTarget, bool showAllRuns, bool directionMarkers)
        = 0;
    // MathML; the switches are bits 12 to 14 of the option form.
    virtual QString GetExpressionMMLString(bool asTableRow, bool showValue, bool plain) = 0;
    virtual QString GetExpressionString(unsigned int options) = 0;
    virtual QString GetExpressionMMLString(unsigned int options) = 0;
    // The assigned symbol (also of a bad assignment), or null.
    virtual symbol* GetExpressionAssignmentSymbol() = 0;
    // The expression's configuration, or null.
    virtual ExpressionConfigurationInfo* GetExpressionConfigInfo() = 0;
    virtual ExperimentUID GetExpressionDataSourceID() = 0;
    virtual int32_t GetExpressionDataGroup() = 0;
    virtual ResultType GetExpressionResultType() = 0;
    virtual ExpressionValidity GetExpressionValidity() = 0;
    // The current value of a constant-valued expression.
    virtual double GetExpressionValue() = 0;
    // The character the scanner could not read (with kValidityLexicalError),
    // else 0.
    virtual QChar GetUnrecognizedCharacter() = 0;
    // The function text of the validation result.
    virtual QString GetUnrecognizedString() = 0;
    // For a function-argument error, the function concerned.
    virtual bool GetFunctionTypeHint(FuncType& function) = 0;
    virtual void IncrementExpressionReferenceCount() = 0;
    virtual void DecrementExpressionReferenceCount() = 0;
    virtual int32_t GetExpressionReferenceCount() = 0;
    // True when span arguments of smoothing calls were corrected.
    virtual bool FixSmoothingSpanArgument() = 0;
    // True when missing last arguments of derivative and integral calls were
    // added; the names concerned are reported.
    virtual bool FixDerivativeOrIntegralMissingArgs(QStringList& baseNames, QStringList& newNames) = 0;
    // The index of the expression this one was copied from.
    virtual void SetOriginIndex(int index) = 0;
    virtual int32_t GetOriginIndex() const = 0;
    // The same object's ICalculationExpression part.
    virtual ZCalculationSupport::ICalculationExpression* GetCalculationExpression() = 0;

    // Raised when the calculation moved to a new data source because its
    // result type changed.
    ZEvent<ICalculationExpressionAccess&, ZExpressionMorphedEventArgs&> ExpressionMorphedEvent;
    // Raised when the calculation is removed from its scope.
    ZEvent<ICalculationExpressionAccess&, ZExpressionRemovedEventArgs&> ExpressionRemovedEvent;
};

} // namespace ZCalcParserLib

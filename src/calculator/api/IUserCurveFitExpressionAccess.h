#pragma once

#include "calculator/api/CalcExpressionEnumerations.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace ZCalcParserLib {

// The editing side of a user curve-fit model, as the curve-fit editor uses
// it: the model's text, why it does not read, and which of its names is the
// independent variable (every other name is a fit parameter). Main thread,
// never while a fit evaluates the model.
class IUserCurveFitExpressionAccess
{
public:
    IUserCurveFitExpressionAccess() = default;
    virtual ~IUserCurveFitExpressionAccess() = default;
    IUserCurveFitExpressionAccess(const IUserCurveFitExpressionAccess&) = delete;
    IUserCurveFitExpressionAccess& operator=(const IUserCurveFitExpressionAccess&) = delete;

    // Reads the model text; the independent variable is to be identified
    // again afterwards. False only when the model has nowhere to live.
    virtual bool ParseExpression(const QString& text) = 0;
    // The model as text (with markup when asked); empty without a model.
    virtual QString GetExpression(bool markup) = 0;
    // The model's text with "%1" in place of the independent variable;
    // empty without a model or an independent variable.
    virtual QString GetExpressionFormatString() = 0;
    // Why the model does or does not read; bad receives the first character
    // that could not be read.
    virtual ExpressionValidity GetExpressionValidity(QChar& bad) = 0;
    virtual int GetVariableCount(bool includeIndependent) const = 0;
    // Appends the variables' names in parameter order; whether the model has
    // any variable.
    virtual bool GetVariableNames(bool includeIndependent, QStringList& names) const = 0;
    // The variable's position after making it the independent variable; -1
    // when the model has no such variable.
    virtual int IdentifyIndependentVariable(const QString& name) = 0;
    // Renames the independent variable in the model; its position, -1 when
    // oldName is not the model's variable.
    virtual int ReplaceIndependentVariable(const QString& oldName, const QString& newName) = 0;
};

} // namespace ZCalcParserLib

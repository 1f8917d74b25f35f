#pragma once

#include "datacommon/enums/ZBundleEnums.h"

#include <QVector>

namespace ZData {
namespace CurveFit {
struct Params;
} // namespace CurveFit
} // namespace ZData

namespace ZCalculationSupport {

// A fit model the user wrote in the calculator language, as the curve-fit
// engine uses it: how many variables it has and its value at an x for a set
// of parameter values. Made and destroyed by the user curve-fit expression
// service; the engine may call it on its worker thread.
class IUserCurveFitExpression
{
public:
    IUserCurveFitExpression() = default;
    virtual ~IUserCurveFitExpression() = default;
    IUserCurveFitExpression(const IUserCurveFitExpression&) = delete;
    IUserCurveFitExpression& operator=(const IUserCurveFitExpression&) = delete;

    // The number of the model's variables; includeIndependent counts the
    // independent variable too.
    virtual int QueryVariableCount(bool includeIndependent) const = 0;
    // y = model(x, params), params indexed by fit-parameter position; false
    // when the model gives no value.
    virtual bool EvaluateExpression(double x, const QVector<ZData::CurveFit::Params>& params, double& y) = 0;
};

} // namespace ZCalculationSupport

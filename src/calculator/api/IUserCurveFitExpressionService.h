#pragma once

namespace ZCalculationSupport {

class IUserCurveFitExpression;

// Makes and takes back user curve-fit expressions; the service owns every
// expression it handed out until it is released.
class IUserCurveFitExpressionService
{
public:
    IUserCurveFitExpressionService() = default;
    virtual ~IUserCurveFitExpressionService() = default;
    IUserCurveFitExpressionService(const IUserCurveFitExpressionService&) = delete;
    IUserCurveFitExpressionService& operator=(const IUserCurveFitExpressionService&) = delete;

    // A new, empty expression.
    virtual IUserCurveFitExpression* CreateUserCurveFitExpression() = 0;
    // Destroys an expression made here; null or an unknown expression is
    // ignored.
    virtual void ReleaseUserCurveFitExpression(IUserCurveFitExpression* expression) = 0;
};

} // namespace ZCalculationSupport

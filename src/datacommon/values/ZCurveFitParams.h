#pragma once

#include <limits>

namespace ZData {
namespace CurveFit {

// One curve-fit parameter; a model's parameters travel as an ordered
// QVector<Params> indexed by the parameter's position.
struct Params
{
    // The initial value when handed in, the fitted value after a fit.
    double value = 0.0;
    // The fitted value's standard uncertainty; NaN when the fit gives none.
    double uncertainty = std::numeric_limits<double>::quiet_NaN();
    // Held at its value, not varied by the fit.
    bool isLocked = false;
    // Replaced by the engine's own initial guess before each fit.
    bool estimateInitialGuess = false;
};

} // namespace CurveFit
} // namespace ZData

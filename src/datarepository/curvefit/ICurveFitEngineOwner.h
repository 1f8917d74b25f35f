#pragma once

namespace ZData {

// What the curve-fit engine tells its owner (the curve-fit bundle), on the
// thread that constructed the engine.
class ICurveFitEngineOwner
{
public:
    virtual ~ICurveFitEngineOwner() = default;

    // The number of function evaluations of the fit just ended (0 for a
    // closed-form line).
    virtual void UpdateProgress(unsigned int value) = 0;
    // A fit ended; the results are ready to read.
    virtual void CurveFitFinished() = 0;
};

} // namespace ZData

#pragma once

// The user's derivative choice as sensor measurements read it: an algorithm
// number of the settings (not the calculator's), a span and whether the span
// follows the sample rate.
class IDerivativeSettings
{
public:
    virtual ~IDerivativeSettings() = default;

    virtual int GetAlgorithm() const = 0;
    virtual void SetAlgorithm(int algorithm) = 0;
    virtual int GetSpan() const = 0;
    virtual void SetSpan(int span) = 0;
    virtual bool GetIsAdaptive() const = 0;
    virtual void SetIsAdaptive(bool adaptive) = 0;
};

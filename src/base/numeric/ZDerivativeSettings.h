#pragma once

#include "base/numeric/IDerivativeSettings.h"
#include "base/xml/ISavable.h"

// The derivative settings kept in saved experiments, as a "Derivative" child
// element of their owner's element.
class ZDerivativeSettings : public IDerivativeSettings, public ISavable
{
public:
    ZDerivativeSettings() = default;

    int GetAlgorithm() const override { return mAlgorithm; }
    void SetAlgorithm(int algorithm) override { mAlgorithm = algorithm; }
    int GetSpan() const override { return mSpan; }
    void SetSpan(int span) override { mSpan = span; }
    bool GetIsAdaptive() const override { return mIsAdaptive; }
    void SetIsAdaptive(bool adaptive) override { mIsAdaptive = adaptive; }

    // Reads the "Derivative" child, or "Derivatives" of older files; leaves
    // the settings unchanged when there is neither. Within the child a
    // missing or damaged "Algorithm" reads as 0 and "Span" as 5; a missing
    // "IsAdaptive" keeps the current flag.
    void Open(QDomElement& element) override;
    // Appends a "Derivative" child with "Algorithm", "Span" and "IsAdaptive".
    void Save(QDomElement& element) override;

private:
    int mAlgorithm = 0;
    int mSpan = 5;
    bool mIsAdaptive = false;
};

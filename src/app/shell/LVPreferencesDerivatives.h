#pragma once

#include "base/numeric/IDerivativeSettings.h"

// The user's default derivative options, read and written straight through
// the settings group "Derivatives": no copy is held, so instances always
// agree and never go stale. Created on the stack where the options are
// handed on (to the hub at start-up and after a new experiment).
class LVPreferencesDerivatives : public IDerivativeSettings
{
public:
    int GetAlgorithm() const override;
    void SetAlgorithm(int algorithm) override;
    int GetSpan() const override;
    void SetSpan(int span) override;
    bool GetIsAdaptive() const override;
    void SetIsAdaptive(bool adaptive) override;

    // Removes the three keys; the getters then answer 0, 5 and false.
    static void RestoreDefaults();
};

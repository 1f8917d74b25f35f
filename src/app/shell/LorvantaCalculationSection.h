#pragma once

#include "app/api/IExperimentFileSection.h"

// The calculation manager's part of the experiment: its "CalculationManager"
// section and its reset for a new experiment. Starting it starts the
// calculation manager (after the repository, whose calculation services it
// becomes) and registers the section; stopping it unregisters the section
// and stops the manager (before the repository stops).
class LorvantaCalculationSection : public IExperimentFileSection
{
public:
    LorvantaCalculationSection();
    ~LorvantaCalculationSection() override;
    LorvantaCalculationSection(const LorvantaCalculationSection&) = delete;
    LorvantaCalculationSection& operator=(const LorvantaCalculationSection&) = delete;

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    void ResetForNewExperiment() override;
};

#pragma once

#include "app/shell/IExperimentFileCommands.h"

class LorvantaApp;

// The main window's file commands on the application object and its
// experiment document.
class LorvantaFileCommands : public IExperimentFileCommands
{
public:
    explicit LorvantaFileCommands(LorvantaApp& app)
        : mApp(app)
    { }

    void NewExperiment() override;
    bool OpenExperiment(const QString& path, bool quickStart, int entryButton) override;
    bool SaveExperiment() override;
    bool SavePageTemplate() override;
    QString GetPathName() const override;
    bool HasPathName() const override;
    void SetPathName(const QString& path) override;
    bool IsImported() const override;
    bool IsQuickStart() const override;

private:
    LorvantaApp& mApp;
};

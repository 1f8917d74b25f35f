#include "app/shell/LorvantaFileCommands.h"

#include "app/shell/LorvantaApp.h"
#include "app/shell/document/LorvantaDocument.h"

void LorvantaFileCommands::NewExperiment()
{
    mApp.NewExperiment(true);
    LorvantaApp::ApplyDerivativePreferences();
}

bool LorvantaFileCommands::OpenExperiment(const QString& path, bool quickStart, int entryButton)
{
    return mApp.OpenExperiment(path, quickStart, entryButton);
}

bool LorvantaFileCommands::SaveExperiment()
{
    return mApp.GetDocument() && mApp.SaveExperiment();
}

bool LorvantaFileCommands::SavePageTemplate()
{
    if (!LorvantaApp::CanSavePageTemplate())
        return false;
    mApp.SavePageTemplate();
    return true;
}

QString LorvantaFileCommands::GetPathName() const
{
    const LorvantaDocument* document = mApp.GetDocument();
    return document ? document->GetPathName() : QString();
}

bool LorvantaFileCommands::HasPathName() const
{
    const LorvantaDocument* document = mApp.GetDocument();
    return document && !document->IsUntitled();
}

void LorvantaFileCommands::SetPathName(const QString& path)
{
    if (LorvantaDocument* document = mApp.GetDocument())
        document->SetPathName(path);
}

bool LorvantaFileCommands::IsImported() const
{
    const LorvantaDocument* document = mApp.GetDocument();
    return document && document->IsImported();
}

bool LorvantaFileCommands::IsQuickStart() const
{
    const LorvantaDocument* document = mApp.GetDocument();
    return document && document->IsQuickStart();
}

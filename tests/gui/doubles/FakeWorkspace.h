#pragma once

#include "app/api/IWorkspace.h"

#include <QMenu>

// A workspace that fills text-control menus with one marker entry and can
// claim to be opening an experiment; registers itself for its lifetime.
class FakeWorkspace final : public IWorkspace
{
public:
    FakeWorkspace() { IWorkspace::SetInstance(this); }
    ~FakeWorkspace() override { IWorkspace::SetInstance(nullptr); }

    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    void RemoveProgressDialog() override { }
    void TaskStarted(ZProgressTask*) override { }
    void TaskCompleted(ZProgressTask*) override { }
    void TaskUpdated(ZProgressTask*) override { }

    void PopulateTextEditMenu(ZTextEdit*, QMenu* menu, QSignalMapper*) override { Fill(menu); }
    void PopulateTextItemMenu(ZTextItemWidget*, QMenu* menu, QSignalMapper*) override { Fill(menu); }
    void PopulateLineEditMenu(ZLineEdit*, QMenu* menu, QSignalMapper*) override { Fill(menu); }
    bool IsDocumentOpening() override { return mOpening; }

    bool mOpening = false;
    int mMenusFilled = 0;

private:
    void Fill(QMenu* menu)
    {
        ++mMenusFilled;
        menu->clear();
        menu->addAction(QStringLiteral("Workspace entry"));
    }
};

#pragma once

#include "app/shell/IExperimentFileCommands.h"
#include "gui/undo/ZUndoStack.h"

#include <QStringList>

// Stands in for the application's document: records every command and
// answers with the results a test chooses. A successful save or open marks
// the undo stack clean, as the application does.
class RecordingFileCommands : public IExperimentFileCommands
{
public:
    QString mPath;
    bool mImported = false;
    bool mQuickStart = false;
    bool mOpenResult = true;
    bool mSaveResult = true;
    int mNewExperiments = 0;
    int mPageTemplates = 0;
    QStringList mOpened;
    QList<bool> mOpenedAsQuickStart;
    QStringList mSaves; // the path of every save

    void NewExperiment() override
    {
        ++mNewExperiments;
        mPath.clear();
        mImported = mQuickStart = false;
    }
    bool OpenExperiment(const QString& path, bool quickStart, int /*entryButton*/) override
    {
        mOpened << path;
        mOpenedAsQuickStart << quickStart;
        if (!mOpenResult)
            return false;
        mPath = path;
        mQuickStart = quickStart;
        MarkClean();
        return true;
    }
    bool SaveExperiment() override
    {
        mSaves << mPath;
        if (mSaveResult)
            MarkClean();
        return mSaveResult;
    }
    bool SavePageTemplate() override
    {
        ++mPageTemplates;
        return true;
    }
    QString GetPathName() const override { return mPath.isEmpty() ? QStringLiteral("Untitled") : mPath; }
    bool HasPathName() const override { return !mPath.isEmpty(); }
    void SetPathName(const QString& path) override { mPath = path; }
    bool IsImported() const override { return mImported; }
    bool IsQuickStart() const override { return mQuickStart; }

private:
    static void MarkClean()
    {
        if (ZUndoStack* undo = ZUndoStack::Instance())
            undo->SetClean();
    }
};

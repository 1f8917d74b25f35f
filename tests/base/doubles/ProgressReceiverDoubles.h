#pragma once

#include "app/api/IWorkspace.h"
#include "base/timers/IProgressTaskHost.h"
#include "base/timers/IProgressTaskListener.h"
#include "base/timers/ZProgressTask.h"
#include "gui/api/ProgressCancelException.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace LvTest {

// Records the progress reports it receives as "<who> started|updated|completed
// <steps done>/<total>" and, when told, cancels at a given step the way the
// progress dialog does: by throwing from the step report.
class ProgressReportLog
{
public:
    explicit ProgressReportLog(QString who)
        : mWho(std::move(who))
    { }

    void Record(const char* what, ZProgressTask* task)
    {
        mReports.append(QStringLiteral("%1 %2 %3/%4")
                            .arg(mWho, QString::fromLatin1(what), QString::number(task->GetStepsDone()),
                                QString::number(task->GetTotalSteps())));
    }
    void RecordUpdate(ZProgressTask* task)
    {
        Record("updated", task);
        if (mCancelAtStep > 0 && task->GetStepsDone() == mCancelAtStep)
            throw ProgressCancelException();
    }

    QStringList mReports;
    int mCancelAtStep = 0;

private:
    QString mWho;
};

class ProgressHostDouble : public IProgressTaskHost
{
public:
    void TaskStarted(ZProgressTask* task) override { mLog.Record("started", task); }
    void TaskCompleted(ZProgressTask* task) override { mLog.Record("completed", task); }
    void TaskUpdated(ZProgressTask* task) override { mLog.RecordUpdate(task); }

    ProgressReportLog mLog { QStringLiteral("host") };
};

// The workspace as the progress tasks see it once it registers.
class ProgressWorkspaceDouble : public IWorkspace
{
public:
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    void TaskStarted(ZProgressTask* task) override { mLog.Record("started", task); }
    void TaskCompleted(ZProgressTask* task) override { mLog.Record("completed", task); }
    void TaskUpdated(ZProgressTask* task) override { mLog.RecordUpdate(task); }
    void RemoveProgressDialog() override { }

    ProgressReportLog mLog { QStringLiteral("workspace") };
};

class ProgressListenerDouble : public IProgressTaskListener
{
public:
    void TaskStarted(ZProgressTask* task) override { mLog.Record("started", task); }
    void TaskCompleted(ZProgressTask* task) override { mLog.Record("completed", task); }
    void TaskUpdated(ZProgressTask* task) override { mLog.RecordUpdate(task); }

    ProgressReportLog mLog { QStringLiteral("listener") };
};

} // namespace LvTest

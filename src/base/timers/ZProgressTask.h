#pragma once

// Lets a long operation (open, save, import, alignment) report its start, its
// steps and its end to whatever shows progress: the registered progress-task
// host (the workspace) when there is one, else the progress-task listener,
// else nobody. The receiver may abandon
// the operation by throwing ProgressCancelException from the step report.
class ZProgressTask
{
public:
    explicit ZProgressTask(int totalSteps);

    void StartTask();
    // Counts one step done, then reports it; may throw
    // ProgressCancelException. Without a receiver nothing is counted.
    void UpdateTask();
    void CompleteTask();

    int GetTotalSteps() const { return mTotalSteps; }
    int GetStepsDone() const { return mStepsDone; }

private:
    int mTotalSteps;
    int mStepsDone = 0;
};

#pragma once

#include "base/threads/ZThreadCompletionArgs.h"
#include "datarepository/selections/ZSelection.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <memory>

template<class Args> class ZThreadCompletionCallback;
class ZDataInput;
class ZSelectionManager;
class ZSelectionSet;
namespace ZData {
class IDataRead;
} // namespace ZData

// The worker of one selection set: turns a value-range selection on one
// input (for a graph, the horizontal range) and a value range on a second
// input into index-range selections over the points whose two values both
// lie inside, and hands the outcome back to the thread that created it.
// Owned by its set; asks and updates the manager that owns the set (never
// another one that happens to be the process's instance). Each request
// restarts the pass; a pass that is stopped,
// restarted or fails to read reports nothing. The destructor stops the pass
// and waits for the thread to end before anything is freed.
class ZSelectionThread : public QThread
{
public:
    // Points read from each input at once.
    static constexpr unsigned int sBlockSize = 10000;

    // What a pass hands back: copies of the two selections it worked for
    // and what it found.
    class ZUpdateSelectionArgs : public ZThreadCompletionArgs
    {
    public:
        ZSelection mSource;
        ZSelection mTarget;
        ZSelectionResult mResult;
    };

    // The completion callback posts to the creating thread's message queue.
    // The manager owns the set that owns the thread, so it outlives it.
    explicit ZSelectionThread(ZSelectionManager& manager);
    ~ZSelectionThread() override;

    ZSelectionThread(const ZSelectionThread&) = delete;
    ZSelectionThread& operator=(const ZSelectionThread&) = delete;

    // Stores the two selections and reads, clears the derived selections
    // and (re)starts a pass. The two numbers are not used.
    void UpdateSelections(const ZSelection& source, const ZSelection& target, ZData::IDataRead* sourceRead,
        ZData::IDataRead* targetRead, unsigned int, unsigned int);
    // Stops the thread and waits for it to end; clears the derived
    // selections. Always true: the wait has no time limit, since a pass
    // checks the stop flag before every point.
    bool StopWorkerThread();

    // The derived selections of the last pass (a copy).
    ZSelectionList GetDerivedSelections() const;

    // Runs on the owner's thread: applies a pass's outcome unless the
    // selections changed meanwhile.
    void OnUpdateSelection(ZUpdateSelectionArgs args);
    void DoUpdateSelection(ZSelection source, ZSelection target, ZSelectionResult result);
    void NotifySelectionUpdated() { }

protected:
    void run() override;

private:
    // One pass over both reads; true when it reported.
    bool CheckForSelections();
    bool Interrupted() const;
    void FindSelectionMidpoint(unsigned int count, unsigned int& lastIndex, ZDataValue& lastX,
        ZDataValue& lastY, ZData::IDataRead* sourceRead, ZData::IDataRead* targetRead);
    // The input's internal selections for the derived ranges, and the
    // selection itself, stored in its set (under the thread's lock).
    void StoreDerivedSelections(ZSelection& selection, ZSelectionSet& set, ZDataInput& input);

    ZSelectionManager& mManager;
    ZSelection mSource;
    ZSelection mTarget;
    ZData::IDataRead* mSourceRead = nullptr;
    ZData::IDataRead* mTargetRead = nullptr;
    mutable QMutex mMutex;
    QWaitCondition mWake;
    bool mStop = false;
    bool mRestart = false;
    ZSelectionList mDerived;

    QMutex mCallbackMutex;
    std::unique_ptr<ZThreadCompletionCallback<ZUpdateSelectionArgs>> mCompletionCallback;
};

#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/xml/ISavable.h"
#include "datacommon/enums/StatisticType.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/ZPhysicalQuantity.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

class QDomElement;
class ZDataStatsCalculation;
class ZDataStatsCompleteArgs;
class ZNumberFormatter;
struct ZStatisticsInfo;
namespace ZData {
class IDataBundle;
class IDataRead;
class ZBundleDataChangedEventArgs;
class ZDataBundleDeletedEventArgs;
class ZDataChangedEventArgs;
class ZInputAdapterChangedEventArgs;
class ZInputDataSetDeletedEventArgs;
class ZInputUnitChangedEventArgs;
class ZSelectionEventArgs;
class ZSelectionUpdatedEventArgs;
} // namespace ZData

// The statistics of one bundle input: minimum, maximum, mean, standard
// deviation, count and area, limited to the selected points when the input
// uses selections. Owned by the input (ZDataInput), which tells it its data
// read, the read of the independent values and its bundle. It follows the
// data and the bundle, decides whether a change needs a full recalculation
// or only continues over appended points, runs the computation on its
// statistics thread and raises the data read's statistics event with the
// results. Everything here runs on the main thread; results come back from
// the thread by posting.
class ZDataStats : public ISavable, public ZEventHandlerHost
{
public:
    // Kinds of CalculateStatistics.
    enum Kind { Full = 1, Nothing = 2, Continue = 3 };

    ZDataStats();
    // Unsubscribes, then stops and deletes the thread.
    ~ZDataStats() override;

    ZDataStats(const ZDataStats&) = delete;
    ZDataStats& operator=(const ZDataStats&) = delete;

    void SetInputs(ZData::IDataRead* read, unsigned int inputIndex, ZData::IDataRead* independentRead);
    void SetBundle(ZData::IDataBundle* bundle);
    void SetUsePreviewDataForStats(bool use);

    // 0 and 1: full calculation; 3: continue over appended points; 2: nothing.
    void CalculateStatistics(int kind, const QString& name);
    void StartStatisticsThread(const QString& name);
    void StopCalculatingStatistics();
    void StopStatisticsThread();
    void DeleteStatisticsThread();
    void DoNotCalculateStats(bool doNot);
    // Keeps the last completed list, then starts over with nothing computed.
    void BuildStats();
    // While a pass runs on growing data, the last completed statistics;
    // otherwise the current ones.
    void ReportStatistics(ZStatisticsInfo& info) const;
    void SetStatistic(ZData::StatisticType::Enum slot, const ZPhysicalQuantity& quantity);
    // Minimum and maximum at once, then the current list.
    void CalculateStatsInline(QList<ZPhysicalQuantity>& statistics);
    void CalculateMinAndMaxInline();
    // Whether any statistic has been computed or the statistics are final.
    bool HasResults() const;

    const QList<ZPhysicalQuantity>& GetCurrentStatistics() const { return mCurrent; }
    bool IsComplete() const { return mComplete; }
    int GetPercentComplete() const { return mPercent; }
    bool IsPending() const { return mPending; }
    bool IsDisabled() const { return mDisabled; }
    ZDataStatsCalculation* GetStatisticsThread() const { return mThread.get(); }
    ZData::IDataRead* GetDataRead() const { return mDataRead; }
    ZData::IDataRead* GetIndependentRead() const { return mIndependentRead; }
    ZData::IDataBundle* GetBundle() const { return mBundle; }
    bool UsesPreviewData() const { return mUsePreviewData; }

    static ZNumberFormatter GetDefaultNumberFormatterForCount();
    // Whether the token names the repository's time data.
    static bool CheckForProxyTimeMatch(const ZDataToken& token);

    // Writes nothing.
    void Save(QDomElement&) override { }
    // Reads nothing: statistics of an opened file count as complete.
    void Open(QDomElement&) override;

    // ---- Handlers --------------------------------------------------------------
    void OnDataValuesHaveChanged(ZData::IDataRead& read, ZData::ZDataChangedEventArgs& args);
    void OnBeginFrame(ZData::IDataRead& read);
    void OnEndFrame(ZData::IDataRead& read);
    void OnBundleDeleted(ZData::IDataBundle& bundle, ZData::ZDataBundleDeletedEventArgs& args);
    void OnSelectionActivated(ZData::IDataBundle& bundle, ZData::ZSelectionEventArgs& args);
    void OnSelectionDeactivated(ZData::IDataBundle& bundle, ZData::ZSelectionEventArgs& args);
    void OnSelectionUpdated(ZData::IDataBundle& bundle, ZData::ZSelectionUpdatedEventArgs& args);
    void OnSelectionAdded(ZData::IDataBundle& bundle, ZData::ZSelectionEventArgs& args);
    void OnSelectionDeleted(ZData::IDataBundle& bundle, ZData::ZSelectionEventArgs& args);
    void OnBundleDataChanged(ZData::IDataBundle& bundle, ZData::ZBundleDataChangedEventArgs& args);
    void OnInputDefaultUnitChanged(ZData::IDataBundle& bundle, ZData::ZInputUnitChangedEventArgs& args);
    void OnInputBaseUnitChanged(ZData::IDataBundle& bundle, ZData::ZInputUnitChangedEventArgs& args);
    void OnInputAdapterChanged(ZData::IDataBundle& bundle, ZData::ZInputAdapterChangedEventArgs& args);
    void OnInputDataSetDeleted(ZData::IDataBundle& bundle, ZData::ZInputDataSetDeletedEventArgs& args);
    // Posted by the statistics thread.
    void OnStatsComplete(ZDataStatsCompleteArgs args);
    void DoStatsComplete(const QList<ZPhysicalQuantity>& statistics, bool complete, int percent);

private:
    void Recalculate(int kind) { CalculateStatistics(kind, QString()); }
    // The selection's token names this input's data, and not the time data.
    bool SelectionConcernsInput(const ZDataToken& token) const;
    void Unsubscribe();

    QList<ZPhysicalQuantity> mCurrent;
    QList<ZPhysicalQuantity> mPrevious;
    std::unique_ptr<ZDataStatsCalculation> mThread;
    int mPercent = 0;
    bool mFollowAppends = true;
    bool mComplete = false;
    ZData::IDataRead* mDataRead = nullptr;
    ZData::IDataRead* mIndependentRead = nullptr;
    unsigned int mInputIndex = 0xFFFFFFFFu;
    ZData::IDataBundle* mBundle = nullptr;
    bool mStopped = false;
    bool mPending = false;
    bool mDisabled = false;
    bool mUserEnteredData = false;
    bool mForcedReport = false;
    bool mUsePreviewData = false;
    QString mThreadName;
    ExperimentUID mSelectionID;
    std::unique_ptr<QMutex> mMutex;
};

#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/interfaces/IModelRangeMeasurement.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurementFace.h"

#include <QString>

class IDataStorage;
class ZExpressionChangedEventArgs;

// The data source behind a calculator expression that defines a model range
// (type 1005), such as x from 0 to 10 in increments of 0.5. It holds at most
// one data set, the range data set, whose values are computed: a model-range
// storage for the values over an index storage. Setting a range again keeps
// the set (identifier and name) and swaps its storages, so readers holding
// the set see the new values at once. Begin, end and increment are not
// saved: an opened range shows a placeholder until its expression is
// attached again. The expression belongs to the calculator, which detaches
// it before destroying it. Main thread only.
class ZModelRangeMeasurement : public ZDataMeasurementFace<ZDataMeasurement, ZData::IModelRangeMeasurement>
{
public:
    using DataGroup = ZData::DataParameter::DataGroup::Enum;
    using IndependentType = ZData::IndependentVariableType::Enum;
    // Range sets are indexed by point number.
    static constexpr IndependentType RangeIndependentType = IndependentType(2);

    // The name every new range data set gets.
    static void SetRangeDataSetDefaultName(const QString& name);
    static QString GetRangeDataSetDefaultName();

    // No range until one is set or opened.
    explicit ZModelRangeMeasurement(const ExperimentUID& id);
    // Announces the removal of the range set and the deletion of the source
    // at once (never queued), after leaving the expression.
    ~ZModelRangeMeasurement() override;

    // ---- The model-range face ----
    void SetModelRange(double begin, double end, double increment) override;
    void SetModelRange(double begin, double end, int steps) override;
    // Every real value between begin and end: the set holds the zero-step range.
    void SetModelRangeBounds(double begin, double end) override;
    void UseAllRealValues() override;
    void UpdateModelRange() override;

    // ---- The calculation face ----
    void SetCalculationExpression(
        ZCalculationSupport::ICalculationExpression* expression, bool first, bool second) override;
    ZCalculationSupport::ICalculationExpression* GetCalculationExpression() const override;
    void NotifyCalculationMorphing(const ExperimentUID& sourceID, bool restore) override;
    void NotifyExpressionTextChanged() override;
    void SetRestoringCalculation(bool restoring) override;
    bool GetRestoringCalculation() const override;

    // Gives the range set the two storages (owned by the set from here on),
    // creating the set when there is none.
    void SetModelRangeStorage(IDataStorage* indexStorage, IDataStorage* rangeStorage);
    // Follows a change of the expression's configuration that switches the
    // range between the increment and the step-count form.
    void OnExpressionChanged(
        ZCalculationSupport::ICalculationExpression& expression, ZExpressionChangedEventArgs& args);

    // ---- Inspection ----
    ExperimentUID GetRangeDataSetID() const { return mRangeDataSetID; }
    unsigned int GetRangeDataSetNumber() const { return mRangeDataSetNumber; }
    // True when the current range was set from an increment.
    bool IsIncrementRange() const { return mUsesIncrement; }

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override;
    int GetDataSourceCategory() override;
    ZData::DataType::Enum GetDataType() override;
    bool IsCalculated() override;
    bool IsUserCreated() override;
    bool SupportsDataSets() override;
    bool SupportsRuns() override;
    // False only for an expression that gives nothing but its two bounds.
    bool IsDiscreteData() override;
    double GetResolution() override;
    bool IsTimerBased(bool& timerBased) override;
    bool ExpectsOneValuePerDataSet() override;
    bool DataSetsTrackRuns() override;
    IndependentType GetIndependentVariableType() override;
    IndependentType GetNaturalIndependentVariableType(ExperimentUID& sourceID) override;
    IndependentType GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) override;
    bool HasRegularInterval() override;
    bool IsStartValueOnInterval(const ExperimentUID& setID) override;
    double GetRegularInterval() override;
    double GetIndependentVariableDefaultAccuracy() override;
    SamplingRate GetSampleRate(const ExperimentUID& setID) override;
    bool CanSetCustomUnit() override;
    bool CanChangeGenericType() override;
    bool CanChangeBaseUnit() override;
    QString GetDataSourceNameQualifier() override;
    bool GetShowDataSourceNameQualifier() override;
    void SetShowDataSourceNameQualifier(bool show) override;
    void ResetDefaults() override;
    ZData::BufferStorageType::Enum GetBufferStorageType() override;

    // ---- Requests a range accepts and ignores: it does not record ----
    void StartCollectingData(const ExperimentUID& runID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    void ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode) override;
    void StopCollectingData(double stopTime) override;
    void StartDataReplay(const ExperimentUID& setID, ZData::IDataReplayControl* control) override;
    void StopDataReplay() override;
    // Null: no prediction set is made.
    ZDataSet* CreatePredictionDataSet(
        ExperimentUID& setID, const QString& pattern, unsigned int number, IndependentType type) override;
    // Takes nothing: the caller keeps the set.
    void AddCrossRunDataSetToList(ZDataSet* set) override;
    void CreateCrossRunDataSet() override;

    // The range set is deleted for good, whatever keep and the reason say.
    void DeleteDataSet(const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason) override;

    // The data-source attributes, "DataGroup" and, while the range set
    // exists, its attributes in "DataSetAttributes"; none of the
    // measurement base's other attributes or data-set elements.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

private:
    // A new index storage covering every point of the range storage.
    static IDataStorage* NewIndexStorageFor(IDataStorage* rangeStorage);
    void SubscribeToExpression();
    void UnsubscribeFromExpression();

    static QString sRangeDataSetDefaultName;

    bool mUsesIncrement = false;
    bool mRestoringCalculation = false;
    ZCalculationSupport::ICalculationExpression* mExpression = nullptr;
    ExperimentUID mRangeDataSetID;
    unsigned int mRangeDataSetNumber = 1;
};

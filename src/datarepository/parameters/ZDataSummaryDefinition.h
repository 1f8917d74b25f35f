#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// The group types of a data summary: 1 the root, 2 to 30 the groups a
// definition can ask for, 0 anything else.
struct ZDataSummaryType
{
    enum Enum : qint32 {
        Invalid = 0,
        Root = 1,
        Sensor = 2,
        SensorsButExpansionPort = 3,
        ExpansionPort = 4,
        VideoSensor = 5,
        AnalysisObject = 6,
        CalcEquations = 7,
        CalcConstants = 8,
        ExperimentConstants = 9,
        ImmediateCalculations = 10,
        DataSource = 11,
        DataSet = 12,
        DataParameterReference = 13,
        IndexCategory = 14,
        ClockCategory = 15,
        FrequencyCategory = 16,
        UserEnteredCategory = 17,
        CalculationsCategory = 18,
        CalculationOnlyCategory = 19,
        ExperimentConstantsCategory = 20,
        VideoCategory = 21,
        VideoSnapshotCategory = 22,
        VideoAnalysisCategory = 23,
        HistogramCategory = 24,
        TrialParameterSourcesCategory = 25,
        SystemTrialParametersCategory = 26,
        RunParameterSourcesCategory = 27,
        SystemRunParametersCategory = 28,
        SenseAndControlCategory = 29,
        HiddenSourcesCategory = 30
    };

    static constexpr bool IsGroupType(Enum t) { return t >= Sensor && t <= HiddenSourcesCategory; }
    static constexpr bool IsSensorType(Enum t) { return t >= Sensor && t <= VideoSensor; }
    static constexpr bool IsCategoryType(Enum t) { return t >= IndexCategory && t <= HiddenSourcesCategory; }
    static constexpr bool IsDataParamRefType(Enum t) { return t == DataParameterReference; }
};

// One node of the shape a caller wants a data summary to have: a group type
// and the ordered groups below it, which it owns. A default node is a root.
class ZDataSummaryDefinition
{
public:
    ZDataSummaryDefinition();
    // Types outside 2 to 30 are stored as 0.
    explicit ZDataSummaryDefinition(ZDataSummaryType::Enum type);
    virtual ~ZDataSummaryDefinition();
    ZDataSummaryDefinition(const ZDataSummaryDefinition&) = delete;
    ZDataSummaryDefinition& operator=(const ZDataSummaryDefinition&) = delete;

    // Clears and deletes every child.
    virtual void Clear();
    // Appends a child of that type; null (nothing added) outside 2 to 30.
    virtual ZDataSummaryDefinition* AddChildGroup(ZDataSummaryType::Enum type);
    // Inserts before the child at index; null for an index outside the
    // children or a type outside 2 to 30.
    virtual ZDataSummaryDefinition* InsertChildGroup(int index, ZDataSummaryType::Enum type);
    // Null for an index outside the children.
    virtual ZDataSummaryDefinition* GetChildAtIndex(int index) const;
    // The last child of that type; -1 when there is none.
    int GetChildIndexOfSummaryType(ZDataSummaryType::Enum type) const;

    ZDataSummaryType::Enum GetSummaryType() const { return mType; }
    int GetChildCount() const { return static_cast<int>(mChildren.size()); }

protected:
    // Appends a child; the node owns it from here on.
    void AppendChild(std::unique_ptr<ZDataSummaryDefinition> child) { mChildren.push_back(std::move(child)); }

private:
    ZDataSummaryType::Enum mType = ZDataSummaryType::Root;
    std::vector<std::unique_ptr<ZDataSummaryDefinition>> mChildren;
};

#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/sources/ZPointAxisMeasurement.h"

// The independent variable "Frequency" of frequency-domain data: position i
// of the associated data sets stands at i / 10. Like the index it keeps no
// storage and is its own single data set (ID ZData::FrequencySetID, a run of
// the natural-independent group), with as many values as the longest
// associated data set holds; constants count for nothing. It has no master:
// every name is its own, the long name taken at construction from the
// class-wide default name. Nothing is saved. Its owner creates and deletes it.
class ZFrequencyMeasurement : public ZPointAxisMeasurement
{
public:
    explicit ZFrequencyMeasurement(const ExperimentUID& id);
    // Removes every association, then raises the final deleted event.
    ~ZFrequencyMeasurement() override;

    // The long name new frequency measurements take ("!Frequency!" until the
    // application sets the text of its language).
    static void SetDefaultName(const QString& name);
    static QString GetDefaultName();

    // ---- Independent-measurement face ----
    // There is no frequency kind among the repository's independent measurements.
    ZData::IndependentMeasurementType::Enum GetIndependentMeasurementType() override
    {
        return ZData::IndependentMeasurementType::None;
    }
    bool IsMasterMeasurement() override { return false; }

    // A new ZFrequencyDataSetAdapter over this object for the frequency set,
    // owned by the caller; else null.
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID& setID) override;

    // ---- What a frequency source is ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::Frequency; }
    int GetDataSourceCategory() override { return 4; }

    // ---- Data-set information ----
    // The fixed placeholder text, whatever the measurement is called.
    QString GetName() override;
    bool IsDataSetARun() override { return true; }
    bool IsDependentDataSortedAscending() override { return false; }
    bool DependentDataHasRegularInterval() override { return false; }
    double GetDependentDataInterval() override { return 0.0; }

    // ---- Data reads: value i (0-based) is i / 10 ----
    // Ranges, the current value and searches by value are not offered.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    // Always 0xFFFFFFFF (no index).
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override;

protected:
    double ValueAt(unsigned int index) const override { return double(index) / 10.0; }

private:
    static inline QString sDefaultName = QStringLiteral("!Frequency!");
};

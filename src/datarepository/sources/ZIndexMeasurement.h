#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/sources/ZPointAxisMeasurement.h"

#include <QList>

// The independent variable "Index": numbers the points of the associated
// data sets 1, 2, 3 ... so that data can be shown against point numbers. It
// keeps no storage: the object is its own single data set (ID
// ZData::IndexSetID) with as many values as the longest associated data set
// holds, or one when only constants are associated. The repository owns
// every instance: one master, created at start-up, and hidden proxies made
// for bundles, which take all their names from the master. Nothing is saved.
class ZIndexMeasurement : public ZPointAxisMeasurement
{
public:
    explicit ZIndexMeasurement(const ExperimentUID& id);
    // Removes every association, then raises the final deleted event.
    ~ZIndexMeasurement() override;

    // The repository marks its master once, right after creating it.
    void SetMasterMeasurement(bool master) { mIsMaster = master; }
    // The repository's master when this is a proxy; null on the master and
    // when the repository has no index master.
    ZIndexMeasurement* GetMasterIndexMeasurement() const;

    // ---- Independent-measurement face ----
    ZData::IndependentMeasurementType::Enum GetIndependentMeasurementType() override;
    bool IsMasterMeasurement() override { return mIsMaster; }
    using ZPointAxisMeasurement::RemoveAssociation;
    const QList<ExperimentUID>& GetConstantSources() const { return mConstantSources; }

    // A new root over this object for the index set, owned by the caller; else null.
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID& setID) override;

    // ---- What an index source is ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::Index; }
    int GetDataSourceCategory() override { return 3; }

    // ---- Names: a proxy reads its master's ----
    QString GetQualifiedName(
        ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask) override;
    QString GetGenericName() override;
    QString GetMeasurementName() override;
    QString GetLongName() override;
    QString GetQualifiedLongName() override;
    QString GetShortName() override;
    QString GetQualifiedShortName() override;
    QString GetSymbolName() override;
    QString GetQualifiedSymbolName() override;
    bool GetShowMeasurementSymbol() override;
    QString GetDataSourceNameQualifier() override;
    bool GetShowDataSourceNameQualifier() override;

    // ---- Data-set information ----
    // This instance's own measurement name.
    QString GetName() override;
    bool IsDataSetARun() override { return false; }
    bool IsDependentDataSortedAscending() override { return true; }
    bool DependentDataHasRegularInterval() override { return true; }
    double GetDependentDataInterval() override { return 1.0; }

    // ---- Data reads: value i (0-based) is i + 1 ----
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    // The count, also when it is 0.
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue& value) override;
    // The value truncated toward zero, minus 1 unless next; 0xFFFFFFFF when
    // mustExist and that is not below the count.
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override;

protected:
    double ValueAt(unsigned int index) const override { return double(index) + 1.0; }
    // One point when a constant is associated.
    unsigned int CountWithoutData() const override { return mConstantSources.isEmpty() ? 0u : 1u; }
    // A constant is remembered once.
    void AddTokenWithoutMeasurement(const ZDataToken& token) override;
    void RemoveConstantToken(const ZDataToken& token) override;

private:
    QList<ExperimentUID> mConstantSources;
    bool mIsMaster = false;
};

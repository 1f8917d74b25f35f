#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/IAggregateDataSetOwner.h"
#include "datarepository/interfaces/IDataParameterReferenceMeasurementAccess.h"
#include "datarepository/interfaces/ITrialMeasurement.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ParameterMeasurementInterfacesTestNs {

// The smallest parameter source: no trial entries, no runs, and a value type
// that it decides once.
class BareParameterSource : public ZData::ITrialMeasurement,
                            public ZData::IDataParameterReferenceMeasurementAccess
{
public:
    ZData::IDataMeasurement* GetCorrespondingDataMeasurement() const override { return nullptr; }
    ZData::ITrialInfo* GetTrialInfo(const ExperimentUID&) const override { return nullptr; }
    void GetTrialList(QList<ZData::ITrialInfo*>&) const override { }

    ExperimentUID GetDataSourceID() const override { return mParameter; }
    ZDataToken GetMeasurementToken() const override { return ZDataToken(); }
    ZData::IDataMeasurement* GetDataMeasurement() const override { return nullptr; }
    ZData::IDataInfo* GetRunDataInfo(unsigned int) const override { return nullptr; }
    ZData::IDataInfo* GetTrialDataInfo(unsigned int) const override { return nullptr; }
    ZData::DataError::Enum GetValueForRun(unsigned int, ZDataValue&) const override
    {
        return ZData::DataError::ValueNotFound;
    }
    ZData::DataError::Enum GetValueForRun(unsigned int, ZStringValue&) const override
    {
        return ZData::DataError::ValueNotFound;
    }
    ZData::DataError::Enum GetValueForTrial(unsigned int, ZDataValue&) const override
    {
        return ZData::DataError::ValueNotFound;
    }
    ZData::DataError::Enum GetValueForTrial(unsigned int, ZStringValue&) const override
    {
        return ZData::DataError::ValueNotFound;
    }

    void DecideType(int type)
    {
        ZData::ZDataTypeChangedEventArgs args(mType, type);
        mType = type;
        DataTypeChangedEvent.Fire(*this, args);
    }

    ExperimentUID mParameter;
    int mType = 0;
};

TEST(ParameterMeasurementInterfacesTest, SourceWithoutTrialsAndItsTypeEvents)
{
    BareParameterSource source;
    QList<ZData::ITrialInfo*> trials;
    source.GetTrialList(trials);
    EXPECT_TRUE(trials.isEmpty());
    EXPECT_EQ(source.GetTrialInfo(QUuid::createUuid()), nullptr);

    LvTest::ZEventSpy listener(source.DataTypeChangedEvent);
    source.DecideType(ZData::DataType::Numbers);
    source.DecideType(ZData::DataType::Text);
    std::vector<std::pair<int, int>> changes;
    for (const auto& change : listener) {
        EXPECT_EQ(change.sender, &source);
        changes.push_back({ change.args.mOldDataType, change.args.mNewDataType });
    }
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>> { { 0, 1 }, { 1, 2 } }));
}

} // namespace ParameterMeasurementInterfacesTestNs

#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/sources/ZDataSourceFace.h"

#include <QUuid>

#include <type_traits>

// A concrete data source built the way every real kind is: ZDataSource for
// the behaviour, joined to the kind's face (ZData::IDataSource or an
// interface derived from it) by ZDataSourceFace, which forwards the face's
// operations and fires its events. The kind-specific answers are settable
// fields; saving and opening write and read nothing. A double of a richer
// face derives from TestDataSourceOf<Face> and adds that face's own
// operations. Base is ZDataSource or a class derived from it; derived bases
// take the identifier in their constructor. Join is the production template
// that joins Base to Face (ZDataMeasurementFace for measurements).
template<class Face, class Base = ZDataSource, template<class, class> class Join = ZDataSourceFace>
class TestDataSourceOf : public Join<Base, Face>
{
    static_assert(
        std::is_base_of<ZData::IDataSource, Face>::value, "the face must be a data-source interface");
    static_assert(std::is_base_of<ZDataSource, Base>::value, "the base must be a data-source implementation");

public:
    template<class B = Base, std::enable_if_t<std::is_same<B, ZDataSource>::value, int> = 0>
    explicit TestDataSourceOf(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()),
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
        : mType(type)
    {
        this->mIdentifier = id;
    }
    template<class B = Base, std::enable_if_t<!std::is_same<B, ZDataSource>::value, int> = 0>
    explicit TestDataSourceOf(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()),
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
        : Join<Base, Face>(id)
        , mType(type)
    { }
    ~TestDataSourceOf() override { this->RaiseFinalDeletedEvent(); }

    ZData::DataSourceType::Enum mType;
    int mCategory = 1;
    ZData::DataParameter::DataGroup::Enum mDefaultDataGroup = ZData::DataParameter::DataGroup::NoGroup;
    bool mUserCreated = false;
    bool mCanSetCustomUnit = true;
    bool mCanChangeGenericType = true;
    bool mCanChangeBaseUnit = true;
    bool mDataSetsTrackRuns = true;
    bool mSupportsDataSets = true;
    bool mSupportsRuns = true;

    // Sets the generic type alone, without an event (a sensor measurement
    // takes it from its hardware).
    void SetGenericType(ZData::GenericMeasurementType::Enum type) { this->mGenericType = type; }

    // Kind-specific answers.
    ZData::DataSourceType::Enum GetDataSourceType() override { return mType; }
    int GetDataSourceCategory() override { return mCategory; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override { return mDefaultDataGroup; }
    bool IsUserCreated() override { return mUserCreated; }
    bool CanSetCustomUnit() override { return mCanSetCustomUnit; }
    bool CanChangeGenericType() override { return mCanChangeGenericType; }
    bool CanChangeBaseUnit() override { return mCanChangeBaseUnit; }
    bool DataSetsTrackRuns() override { return mDataSetsTrackRuns; }
    bool IsCalculated() override { return false; }
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool&) override { return false; }
    bool SupportsDataSets() override { return mSupportsDataSets; }
    bool SupportsRuns() override { return mSupportsRuns; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    double GetResolution() override { return 1e-8; }
};

// The plain data source: the face is ZData::IDataSource itself.
using TestDataSource = TestDataSourceOf<ZData::IDataSource>;

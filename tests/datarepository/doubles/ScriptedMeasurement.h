#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/doubles/TrivialDataMeasurement.h"
#include "datarepository/interfaces/IDataMeasurement.h"

#include <QHash>
#include <QUuid>

// A measurement face whose answers a test sets: type, value type, units,
// name, number format, accuracy, typical range, uncertainty defaults. It
// counts the references that inputs take, hands out the root adapters a
// test offers for its sets, and fires its events on request.
class ScriptedMeasurement : public TrivialDataMeasurement<ZData::IDataMeasurement>
{
public:
    explicit ScriptedMeasurement(ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement,
        const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
        : TrivialDataMeasurement(id, type)
    {
        mLongName = QStringLiteral("Temperature");
        mDataSetsTrackRuns = true;
    }
    ~ScriptedMeasurement() override { qDeleteAll(mRoots); }

    // ---- Root adapters ----
    // The root GetDataSetAdapter hands out, once, for that set; the
    // measurement owns it until then.
    void OfferRoot(const ExperimentUID& setID, ZDataAdapter* root)
    {
        delete mRoots.take(setID);
        mRoots.insert(setID, root);
    }
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID& setID) override { return mRoots.take(setID); }

    // ---- Events on request ----
    void FireFormatterChanged()
    {
        ZData::ZNumberFormatterChangedEventArgs args(mFormatter, mFormatter);
        NumberFormatterChangedEvent.Fire(*this, args);
    }
    void FireDefaultErrorChanged()
    {
        ZData::ZErrorChangedEventArgs args;
        DefaultErrorChangedEvent.Fire(*this, args);
    }
    void FireDeleted()
    {
        ZData::ZDataSourceDeletedEventArgs args(this, true);
        DataSourceDeletedEvent.Fire(*this, args);
    }
    void FireBaseUnitChanged()
    {
        ZData::ZUnitChangedEventArgs args(mBaseUnit, mBaseUnit, false);
        BaseUnitChangedEvent.Fire(*this, args);
    }
    void FireTypeChanging()
    {
        ZData::ZDataSourceTypeChangingArgs args(mType, ZDataToken(), false);
        DataSourceTypeChangingEvent.Fire(*this, args);
    }
    void FireSetAdded(const ExperimentUID& set)
    {
        ZData::ZDataSetAddedEventArgs args(set, ZData::DataParameter::DataGroup::Run, 1, nullptr);
        DataSetAddedEvent.Fire(*this, args);
    }
    void FireSetDeleted(const ExperimentUID& set)
    {
        ZData::ZDataSetDeletedEventArgs args(set, nullptr, true);
        DataSetDeletedEvent.Fire(*this, args);
    }

private:
    QHash<ExperimentUID, ZDataAdapter*> mRoots;
};

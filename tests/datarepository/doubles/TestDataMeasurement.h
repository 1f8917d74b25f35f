#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/doubles/TestDataSource.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurementFace.h"

#include <QList>
#include <QUuid>

// A concrete measurement built the way every real kind is: ZDataMeasurement
// for the behaviour, a ZData::IDataMeasurement face as second base. The face's
// data-set reads forward to the measurement base and the data-set events fire
// on the face. The kind-specific answers are settable fields; the hooks a
// subclass may override are recorded.
template<class Face = ZData::IDataMeasurement>
class TestDataMeasurementOf : public TestDataSourceOf<Face, ZDataMeasurement, ZDataMeasurementFace>
{
    using Source = TestDataSourceOf<Face, ZDataMeasurement, ZDataMeasurementFace>;

public:
    explicit TestDataMeasurementOf(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()),
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
        : Source(id, type)
    {
        this->mDefaultDataGroup = ZData::DataParameter::DataGroup::Run;
    }
    // As a real kind: every set goes with its event before the face does.
    ~TestDataMeasurementOf() override
    {
        this->mEventsSuspended = false;
        this->ClearDataSetList();
    }

    ZData::IndependentVariableType::Enum mIndependentType = ZData::IndependentVariableType::Time;
    // Kinds handed to NotifyPendingActionExecuted, in order.
    QList<int> mExecutedKinds;
    // Subclass kinds handed to NotifyPendingAction, in order.
    QList<int> mSubclassKinds;

    ZData::IndependentVariableType::Enum GetIndependentVariableType() override { return mIndependentType; }
    void NotifyPendingActionExecuted(int kind) override
    {
        mExecutedKinds.append(kind);
        ZDataMeasurement::NotifyPendingActionExecuted(kind);
    }
    void NotifyPendingAction(ZPendingActionItem* item) override { mSubclassKinds.append(item->mKind); }
};

using TestDataMeasurement = TestDataMeasurementOf<ZData::IDataMeasurement>;

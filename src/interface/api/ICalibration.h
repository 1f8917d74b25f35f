#pragma once

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "interface/api/ICalibrationInfo.h"

namespace Drovek {

// Calibrating a measurement: setting its two points, storing or dropping a
// calibration in the sensor, and managing its polynomial calibrations. Each
// change of a polynomial calibration raises the hub's
// PolynomialCalibrationChanged event. Never deleted through this interface.
class ICalibration : public ICalibrationInfo
{
public:
    virtual bool SetCalibrationPoint1(double raw, double calibrated) = 0;
    virtual bool SetCalibrationPoint2(double raw, double calibrated) = 0;
    virtual bool RestoreFactoryDefault() = 0;
    // Writes the calibration into the sensor.
    virtual bool StoreCalibration() = 0;
    virtual bool DeleteCalibration() = 0;
    virtual bool DisableCalibrationCoefficients() = 0;
    virtual bool RestoreCalibrationCoefficients() = 0;
    // requestedID -1 asks for a free ID; answers the ID used.
    virtual int AddExperimentCalibration(const QString& name, const QList<double>& coefficients,
        ZData::UnitType::Enum independentUnit, ZData::UnitType::Enum dependentUnit, const QDateTime& created,
        bool makeActive, int requestedID)
        = 0;
    virtual bool ChooseInstrumentCalibration(int id) = 0;
    virtual bool RenameInstrumentCalibration(int id, const QString& name) = 0;
    // 0 for an instrument slot (not deleted this way), else 1.
    virtual int DeleteInstrumentCalibration(int id) = 0;
    virtual bool StoreInstrumentCalibration(int sourceID, int slot) = 0;
    virtual void SetGenericMeasurementType(
        ZData::GenericMeasurementType::Enum type, const QString& customTypeName)
        = 0;
    virtual void SetCalibrationUnitType(ZData::UnitType::Enum unit) = 0;
    virtual void SetCustomCalibrationUnit(const QString& unitName) = 0;
    virtual bool HasSelectedInputCalibration() = 0;
    virtual QString GetSelectedInputRangeString() = 0;
    virtual ICalibration* GetSelectedInputCalibration() = 0;

protected:
    ICalibration() = default;
    ~ICalibration() = default;
};

} // namespace Drovek

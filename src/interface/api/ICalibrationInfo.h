#pragma once

#include "datacommon/enums/ZUnitEnums.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Drovek {

class IMeasurement;

// What the calibration tools read of a calibratable measurement: its
// calibration kinds, its two-point calibration and its stored polynomial
// calibrations (IDs 0 to 3 are the instrument slots kept in the sensor,
// higher IDs experiment calibrations). Results are false, 0 or empty when
// the measurement cannot answer. Never deleted through this interface.
class ICalibrationInfo
{
public:
    // Bits of the calibration kinds the measurement supports.
    virtual unsigned int GetSupportedCalibrationFlags() = 0;
    virtual int GetPreferredCalibrationType() = 0;
    virtual bool GetCalibrationPoint1(double& raw, double& calibrated) = 0;
    virtual bool GetCalibrationPoint2(double& raw, double& calibrated) = 0;
    virtual bool GetStandardCalibrationPoints(
        double& raw1, double& calibrated1, double& raw2, double& calibrated2)
        = 0;
    virtual bool CanStoreCalibration() = 0;
    virtual double ReadMeasurementValue() = 0;
    virtual IMeasurement* GetMeasurement() = 0;
    virtual QString GetMeasurementUnitName(bool ofInput) = 0;
    virtual int GetCurrentInstrumentCalibration() = 0;
    virtual bool CalibrationCoefficientsDisabled() = 0;
    // Each replaces the list and answers its length.
    virtual int EnumerateInstrumentCalibrations(QList<int>& ids) = 0;
    virtual int EnumerateExperimentCalibrations(QList<int>& ids) = 0;
    virtual bool GetCalibrationName(int id, QString& name) = 0;
    // Constant term first.
    virtual bool GetCalibrationCoefficients(int id, QList<double>& coefficients) = 0;
    virtual bool GetCalibrationUnits(
        int id, ZData::UnitType::Enum& independentUnit, ZData::UnitType::Enum& dependentUnit)
        = 0;
    virtual bool GetCalibrationCreationTime(int id, QDateTime& created) = 0;

protected:
    ICalibrationInfo() = default;
    ~ICalibrationInfo() = default;
};

} // namespace Drovek

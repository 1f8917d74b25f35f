#pragma once

#include "datacommon/enums/ZUnitEnums.h"
#include "interface/api/ICalibration.h"

#include <QStringList>

// A calibration that records every call as text ("Name(arg, ...)"), in order,
// and answers false, 0, none or empty. Its calibration type and units are
// kept so that a test can read back what a caller set.
class FakeCalibration final : public Drovek::ICalibration
{
public:
    QStringList mCalls;
    Drovek::IMeasurement* mMeasurement = nullptr;
    ZData::GenericMeasurementType::Enum mGenericType = ZData::GenericMeasurementType::Unknown;
    QString mCustomTypeName;
    ZData::UnitType::Enum mUnitType = ZData::UnitType::Enum(0);
    QString mCustomUnitName;

    unsigned int GetSupportedCalibrationFlags() override { return Record("GetSupportedCalibrationFlags"), 0; }
    int GetPreferredCalibrationType() override { return Record("GetPreferredCalibrationType"), 0; }
    bool GetCalibrationPoint1(double&, double&) override { return Record("GetCalibrationPoint1"), false; }
    bool GetCalibrationPoint2(double&, double&) override { return Record("GetCalibrationPoint2"), false; }
    bool GetStandardCalibrationPoints(double&, double&, double&, double&) override
    {
        return Record("GetStandardCalibrationPoints"), false;
    }
    bool CanStoreCalibration() override { return Record("CanStoreCalibration"), false; }
    double ReadMeasurementValue() override { return Record("ReadMeasurementValue"), 0.0; }
    Drovek::IMeasurement* GetMeasurement() override { return Record("GetMeasurement"), mMeasurement; }
    QString GetMeasurementUnitName(bool ofInput) override
    {
        Record(QString("GetMeasurementUnitName(%1)").arg(ofInput));
        return {};
    }
    int GetCurrentInstrumentCalibration() override { return Record("GetCurrentInstrumentCalibration"), 0; }
    bool CalibrationCoefficientsDisabled() override
    {
        return Record("CalibrationCoefficientsDisabled"), false;
    }
    int EnumerateInstrumentCalibrations(QList<int>& ids) override
    {
        Record("EnumerateInstrumentCalibrations");
        ids.clear();
        return 0;
    }
    int EnumerateExperimentCalibrations(QList<int>& ids) override
    {
        Record("EnumerateExperimentCalibrations");
        ids.clear();
        return 0;
    }
    bool GetCalibrationName(int id, QString&) override
    {
        return Record(QString("GetCalibrationName(%1)").arg(id)), false;
    }
    bool GetCalibrationCoefficients(int id, QList<double>&) override
    {
        return Record(QString("GetCalibrationCoefficients(%1)").arg(id)), false;
    }
    bool GetCalibrationUnits(int id, ZData::UnitType::Enum&, ZData::UnitType::Enum&) override
    {
        return Record(QString("GetCalibrationUnits(%1)").arg(id)), false;
    }
    bool GetCalibrationCreationTime(int id, QDateTime&) override
    {
        return Record(QString("GetCalibrationCreationTime(%1)").arg(id)), false;
    }

    bool SetCalibrationPoint1(double raw, double calibrated) override
    {
        return Record(QString("SetCalibrationPoint1(%1, %2)").arg(raw).arg(calibrated)), false;
    }
    bool SetCalibrationPoint2(double raw, double calibrated) override
    {
        return Record(QString("SetCalibrationPoint2(%1, %2)").arg(raw).arg(calibrated)), false;
    }
    bool RestoreFactoryDefault() override { return Record("RestoreFactoryDefault"), false; }
    bool StoreCalibration() override { return Record("StoreCalibration"), false; }
    bool DeleteCalibration() override { return Record("DeleteCalibration"), false; }
    bool DisableCalibrationCoefficients() override { return Record("DisableCalibrationCoefficients"), false; }
    bool RestoreCalibrationCoefficients() override { return Record("RestoreCalibrationCoefficients"), false; }
    int AddExperimentCalibration(const QString& name, const QList<double>&, ZData::UnitType::Enum,
        ZData::UnitType::Enum, const QDateTime&, bool, int requestedID) override
    {
        Record(QString("AddExperimentCalibration(%1, %2)").arg(name).arg(requestedID));
        return requestedID;
    }
    bool ChooseInstrumentCalibration(int id) override
    {
        return Record(QString("ChooseInstrumentCalibration(%1)").arg(id)), false;
    }
    bool RenameInstrumentCalibration(int id, const QString& name) override
    {
        return Record(QString("RenameInstrumentCalibration(%1, %2)").arg(id).arg(name)), false;
    }
    int DeleteInstrumentCalibration(int id) override
    {
        return Record(QString("DeleteInstrumentCalibration(%1)").arg(id)), 0;
    }
    bool StoreInstrumentCalibration(int sourceID, int slot) override
    {
        return Record(QString("StoreInstrumentCalibration(%1, %2)").arg(sourceID).arg(slot)), false;
    }
    void SetGenericMeasurementType(
        ZData::GenericMeasurementType::Enum type, const QString& customTypeName) override
    {
        Record(QString("SetGenericMeasurementType(%1, %2)").arg(int(type)).arg(customTypeName));
        mGenericType = type;
        mCustomTypeName = customTypeName;
    }
    void SetCalibrationUnitType(ZData::UnitType::Enum unit) override
    {
        Record(QString("SetCalibrationUnitType(%1)").arg(int(unit)));
        mUnitType = unit;
    }
    void SetCustomCalibrationUnit(const QString& unitName) override
    {
        Record(QString("SetCustomCalibrationUnit(%1)").arg(unitName));
        mCustomUnitName = unitName;
    }
    bool HasSelectedInputCalibration() override { return Record("HasSelectedInputCalibration"), false; }
    QString GetSelectedInputRangeString() override
    {
        Record("GetSelectedInputRangeString");
        return {};
    }
    Drovek::ICalibration* GetSelectedInputCalibration() override
    {
        return Record("GetSelectedInputCalibration"), nullptr;
    }

private:
    void Record(const QString& call) { mCalls.append(call); }
};

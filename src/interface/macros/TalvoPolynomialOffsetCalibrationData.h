#pragma once

#include "datacommon/enums/ZUnitEnums.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

class QDomElement;
class TalvoMeasurementMacro;

// Named polynomial offset calibrations of one macro, keyed by ID, one of
// them active: the value loses a polynomial in the current value of a
// second (independent) measurement. The owning macro owns the store.
class TalvoPolynomialOffsetCalibrationData
{
public:
    struct CalData
    {
        QString Name;
        QDateTime DateTime;
        ZData::UnitType::Enum IndUnits = ZData::UnitType::Enum(0);
        ZData::UnitType::Enum DepUnits = ZData::UnitType::Enum(0);
        QList<double> Coefficients; // constant term first
    };

    explicit TalvoPolynomialOffsetCalibrationData(TalvoMeasurementMacro* dependentMacro = nullptr)
        : mDependentMacro(dependentMacro)
    { }

    // Stores under the requested ID when it is 0 or more and free, else
    // under the next free ID; answers the ID used.
    int AddCalData(const CalData& data, int requestedID);
    bool SetCalData(int id, const CalData& data);
    bool RemoveCalData(int id);
    const CalData* GetCalData(int id) const;
    // The stored IDs from minID on, ascending.
    QList<int> GetCalIDs(int minID) const;
    // Prepares the coefficients and unit scales; false (nothing active)
    // when the ID or a macro is missing or the units do not convert.
    bool SetActiveCal(int id);
    void ClearAllCals();
    double DoCal(double value, double independentValue) const;

    // The saved form: "PolynomialCal" children and the active ID of the
    // measurement's element. Opening reads outside input: a calibration
    // without ID, with a coefficient that is not a finite number or with
    // more coefficients than are ever applied is reported into problems
    // (when given) and skipped; the rest opens.
    bool OpenCals(const QDomElement& element, QStringList* problems = nullptr);
    bool SaveCals(QDomElement& element) const;

    int GetActiveID() const { return mActiveID; }
    int GetCoefficientCount() const { return mCoefficientCount; }
    bool GetUseRawValues() const { return mUseRawValues; }
    void SetUseRawValues(bool useRaw) { mUseRawValues = useRaw; }
    int GetIndependentMeasurementID() const { return mIndependentMeasurementID; }
    void SetIndependentMeasurementID(int id) { mIndependentMeasurementID = id; }
    TalvoMeasurementMacro* GetIndependentMacro() const { return mIndependentMacro; }
    void SetIndependentMacro(TalvoMeasurementMacro* macro) { mIndependentMacro = macro; }
    void SetDependentMacro(TalvoMeasurementMacro* macro) { mDependentMacro = macro; }
    // For tests and callers that set the scales themselves.
    void SetScales(double dependentScale, double independentScale)
    {
        mDependentScale = dependentScale;
        mIndependentScale = independentScale;
    }

private:
    int mNextID = 10;
    int mActiveID = 0;
    bool mUseRawValues = false;
    QMap<int, CalData> mCalibrations;
    int mCoefficientCount = 0;
    std::array<double, 8> mCoefficients {};
    double mDependentScale = 1.0;
    double mIndependentScale = 1.0;
    int mIndependentMeasurementID = 0;
    TalvoMeasurementMacro* mIndependentMacro = nullptr;
    TalvoMeasurementMacro* mDependentMacro = nullptr;
};

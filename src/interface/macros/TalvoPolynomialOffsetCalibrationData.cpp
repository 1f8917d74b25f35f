#include "interface/macros/TalvoPolynomialOffsetCalibrationData.h"

#include "hwresource/DatasheetManager.h"
#include "interface/ZInterfaceLog.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"

int TalvoPolynomialOffsetCalibrationData::AddCalData(const CalData& data, int requestedID)
{
    if (requestedID >= 0 && !mCalibrations.contains(requestedID)) {
        mCalibrations.insert(requestedID, data);
        return requestedID;
    }
    int candidate = mNextID;
    while (mCalibrations.contains(candidate)) {
        ++candidate;
        ++mNextID;
    }
    mCalibrations.insert(candidate, data);
    return candidate;
}

bool TalvoPolynomialOffsetCalibrationData::SetCalData(int id, const CalData& data)
{
    mCalibrations.insert(id, data);
    return true;
}

bool TalvoPolynomialOffsetCalibrationData::RemoveCalData(int id)
{
    return mCalibrations.remove(id) > 0;
}

const TalvoPolynomialOffsetCalibrationData::CalData* TalvoPolynomialOffsetCalibrationData::GetCalData(
    int id) const
{
    const auto found = mCalibrations.constFind(id);
    return found == mCalibrations.constEnd() ? nullptr : &found.value();
}

bool TalvoPolynomialOffsetCalibrationData::SetActiveCal(int id)
{
    const CalData* data = GetCalData(id);
    if (data == nullptr || mIndependentMacro == nullptr || mDependentMacro == nullptr
        || mIndependentMacro->GetMeasurement() == nullptr || mDependentMacro->GetMeasurement() == nullptr) {
        mCoefficientCount = 0;
        return false;
    }
    qCDebug(lcInterface) << "*************** Cal Coefficients ****************";
    mActiveID = id;
    mCoefficientCount = data->Coefficients.size();
    for (int index = 0; index < data->Coefficients.size() && index < 8; ++index) {
        mCoefficients[size_t(index)] = data->Coefficients[index];
        qCDebug(lcInterface, "%c = %e", char('A' + index), data->Coefficients[index]);
    }
    const ZData::UnitType::Enum independentUnit = mIndependentMacro->GetMeasurement()->GetUnitType();
    const ZData::UnitType::Enum dependentUnit = mDependentMacro->GetMeasurement()->GetUnitType();
    if (int(data->DepUnits) == 2560 && int(dependentUnit) == 1280) {
        mDependentScale = 0.001;
        mIndependentScale = 1.0;
        return true;
    }
    double offset = 0.0;
    DatasheetManager* library = DatasheetManager::instance();
    if (!library->GetUnitScaleAndOffset(data->IndUnits, independentUnit, mIndependentScale, offset)
        || !library->GetUnitScaleAndOffset(data->DepUnits, dependentUnit, mDependentScale, offset)) {
        mCoefficientCount = 0;
        return false;
    }
    return true;
}

void TalvoPolynomialOffsetCalibrationData::ClearAllCals()
{
    mCalibrations.clear();
    mCoefficientCount = 0;
}

double TalvoPolynomialOffsetCalibrationData::DoCal(double value, double independentValue) const
{
    if (mUseRawValues || mCoefficientCount < 1 || mCoefficientCount > 7)
        return value;
    const double t = independentValue / mIndependentScale;
    double polynomial = 0.0;
    double power = 1.0;
    for (int index = 0; index < mCoefficientCount; ++index) {
        polynomial += mCoefficients[size_t(index)] * power;
        power *= t;
    }
    return (value / mDependentScale - polynomial) * mDependentScale;
}

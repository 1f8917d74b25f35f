#include "interface/macros/TalvoPolynomialOffsetCalibrationData.h"

#include "base/xml/DomUtils.h"
#include "hwresource/DatasheetManager.h"
#include "interface/ZInterfaceLog.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"

#include <QDomDocument>
#include <QDomElement>

#include <cmath>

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

bool TalvoPolynomialOffsetCalibrationData::OpenCals(const QDomElement& element, QStringList* problems)
{
    const auto report = [problems](const QString& problem) {
        qCWarning(lcInterface).noquote() << problem;
        if (problems != nullptr)
            problems->append(problem);
    };
    const QString tag = QStringLiteral("PolynomialCal");
    for (QDomElement child = element.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag)) {
        bool idRead = false;
        const int id = child.attribute(QStringLiteral("ID")).toInt(&idRead);
        if (!idRead) {
            report(QStringLiteral("Polynomial calibration without ID skipped"));
            continue;
        }
        CalData data;
        data.Name = child.attribute(QStringLiteral("Name"));
        data.DateTime = QDateTime::fromString(child.attribute(QStringLiteral("DateTime")), Qt::ISODate);
        data.DepUnits = ZData::UnitType::Enum(child.attribute(QStringLiteral("DepUnits")).toInt());
        data.IndUnits = ZData::UnitType::Enum(child.attribute(QStringLiteral("IndUnits")).toInt());
        const QStringList parts
            = child.attribute(QStringLiteral("Coefficients")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        bool usable = parts.size() <= int(mCoefficients.size());
        for (int index = 0; usable && index < parts.size(); ++index) {
            bool read = false;
            const double value = parts[index].trimmed().toDouble(&read);
            usable = read && std::isfinite(value);
            data.Coefficients.append(value);
        }
        if (!usable) {
            report(QStringLiteral("Polynomial calibration %1 has unusable coefficients and was skipped")
                       .arg(id));
            continue;
        }
        SetCalData(id, data);
    }
    if (element.hasAttribute(QStringLiteral("ActivePolynomialCalID")))
        SetActiveCal(element.attribute(QStringLiteral("ActivePolynomialCalID")).toInt());
    if (element.hasAttribute(QStringLiteral("UseRawValues")))
        DomUtils::ReadBool(element, QStringLiteral("UseRawValues"), mUseRawValues);
    return true;
}

bool TalvoPolynomialOffsetCalibrationData::SaveCals(QDomElement& element) const
{
    QDomDocument document = element.ownerDocument();
    for (auto it = mCalibrations.constBegin(); it != mCalibrations.constEnd(); ++it) {
        if (it.key() < 5)
            continue;
        QDomElement child = document.createElement(QStringLiteral("PolynomialCal"));
        child.setAttribute(QStringLiteral("ID"), it.key());
        child.setAttribute(QStringLiteral("Name"), it->Name);
        child.setAttribute(QStringLiteral("DateTime"), it->DateTime.toString(Qt::ISODate));
        child.setAttribute(QStringLiteral("DepUnits"), int(it->DepUnits));
        child.setAttribute(QStringLiteral("IndUnits"), int(it->IndUnits));
        QString coefficients;
        const int count = std::min(it->Coefficients.size(), int(mCoefficients.size()));
        for (int index = 0; index < count; ++index) {
            coefficients += QString::number(it->Coefficients[index], 'g', 12);
            if (index != it->Coefficients.size() - 1)
                coefficients += QLatin1Char(',');
        }
        child.setAttribute(QStringLiteral("Coefficients"), coefficients);
        element.appendChild(child);
    }
    element.setAttribute(QStringLiteral("ActivePolynomialCalID"), mActiveID);
    DomUtils::WriteBool(element, QStringLiteral("UseRawValues"), mUseRawValues);
    return true;
}

QList<int> TalvoPolynomialOffsetCalibrationData::GetCalIDs(int minID) const
{
    QList<int> ids;
    for (auto it = mCalibrations.constBegin(); it != mCalibrations.constEnd(); ++it)
        if (it.key() >= minID)
            ids.append(it.key());
    return ids;
}

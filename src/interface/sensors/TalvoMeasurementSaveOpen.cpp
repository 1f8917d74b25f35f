#include "base/text/ZLocaleSettings.h"
#include "base/xml/DomUtils.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/macros/TalvoPolynomialOffsetCalibrationData.h"
#include "interface/sensors/TalvoMeasurement.h"

#include <QDomElement>
#include <QStringList>
#include <QUuid>

#include <typeinfo>

namespace TalvoMeasurementSaveOpenNs {

// Exactly a constant macro, not a kind derived from one.
bool IsConstantMacro(const TalvoMeasurementMacro* macro)
{
    return macro != nullptr && typeid(*macro) == typeid(TalvoMacroConstant);
}

} // namespace TalvoMeasurementSaveOpenNs

bool TalvoMeasurement::Save(QDomElement& element) const
{
    element.setAttribute(QStringLiteral("ID"), mMeasurementID);
    element.setAttribute(QStringLiteral("Name"), mName);
    element.setAttribute(QStringLiteral("EUID"), mEUID.toString());
    if (mIsISE)
        element.setAttribute(QStringLiteral("ConfiguredISEState"), (mInternal ? 0 : 1) | (mDisabled ? 0 : 2));
    if (!mStoreValueOnSensor && TalvoMeasurementSaveOpenNs::IsConstantMacro(mMacro))
        DomUtils::WriteDouble(
            element, QStringLiteral("Value"), static_cast<const TalvoMacroConstant*>(mMacro)->GetValue());
    if (mMacro != nullptr && mMacro->CanChangeSign() && mMacro->GetChangeSign())
        DomUtils::WriteBool(element, QStringLiteral("ChangeSign"), true);
    if (mMacro != nullptr && mMacro->GetPolyCal() != nullptr)
        mMacro->GetPolyCal()->SaveCals(element);
    return true;
}

bool TalvoMeasurement::Open(QDomElement& element, QStringList* problems)
{
    mEUID = ExperimentUID(QUuid(element.attribute(QStringLiteral("EUID"))));
    if (ZLocaleSettings::sLocaleSettingsInstance.ReadSavedSensorMeasurementNamesFromFile())
        mName = element.attribute(QStringLiteral("Name"));
    if (mIsISE && element.hasAttribute(QStringLiteral("ConfiguredISEState"))) {
        const int state = element.attribute(QStringLiteral("ConfiguredISEState")).toInt();
        mInternal = (state & 1) == 0;
        SetDisabled((state & 2) == 0);
    }
    if (!mStoreValueOnSensor && TalvoMeasurementSaveOpenNs::IsConstantMacro(mMacro)
        && element.hasAttribute(QStringLiteral("Value")))
        SetConstantValue(element.attribute(QStringLiteral("Value")).toDouble());
    if (element.hasAttribute(QStringLiteral("ChangeSign"))) {
        bool changeSign = false;
        DomUtils::ReadBool(element, QStringLiteral("ChangeSign"), changeSign);
        if (mMacro != nullptr && mMacro->CanChangeSign())
            mMacro->SetChangeSign(changeSign);
    }
    if (mMacro != nullptr && mMacro->GetPolyCal() != nullptr
        && !element.firstChildElement(QStringLiteral("PolynomialCal")).isNull())
        mMacro->GetPolyCal()->OpenCals(element, problems);
    return true;
}

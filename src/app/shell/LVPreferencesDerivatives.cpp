#include "app/shell/LVPreferencesDerivatives.h"

#include "base/settings/ZSettings.h"

#include <QVariant>

namespace LVPreferencesDerivativesNs {

const char* const kGroup = "Derivatives";
const char* const kAlgorithm = "Algorithm";
const char* const kSpan = "Span";
const char* const kIsAdaptive = "IsAdaptive";

QVariant Read(const char* key, const QVariant& fallback)
{
    ZSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    return settings.value(QLatin1String(key), fallback);
}

void Write(const char* key, const QVariant& value)
{
    ZSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    settings.setValue(QLatin1String(key), value);
}

} // namespace LVPreferencesDerivativesNs

int LVPreferencesDerivatives::GetAlgorithm() const
{
    return LVPreferencesDerivativesNs::Read(LVPreferencesDerivativesNs::kAlgorithm, 0).toInt();
}

void LVPreferencesDerivatives::SetAlgorithm(int algorithm)
{
    LVPreferencesDerivativesNs::Write(LVPreferencesDerivativesNs::kAlgorithm, algorithm);
}

int LVPreferencesDerivatives::GetSpan() const
{
    return LVPreferencesDerivativesNs::Read(LVPreferencesDerivativesNs::kSpan, 5).toInt();
}

void LVPreferencesDerivatives::SetSpan(int span)
{
    LVPreferencesDerivativesNs::Write(LVPreferencesDerivativesNs::kSpan, span);
}

bool LVPreferencesDerivatives::GetIsAdaptive() const
{
    return LVPreferencesDerivativesNs::Read(LVPreferencesDerivativesNs::kIsAdaptive, false).toBool();
}

void LVPreferencesDerivatives::SetIsAdaptive(bool adaptive)
{
    LVPreferencesDerivativesNs::Write(LVPreferencesDerivativesNs::kIsAdaptive, adaptive);
}

void LVPreferencesDerivatives::RestoreDefaults()
{
    ZSettings settings;
    settings.beginGroup(QLatin1String(LVPreferencesDerivativesNs::kGroup));
    settings.remove(QLatin1String(LVPreferencesDerivativesNs::kIsAdaptive));
    settings.remove(QLatin1String(LVPreferencesDerivativesNs::kAlgorithm));
    settings.remove(QLatin1String(LVPreferencesDerivativesNs::kSpan));
}

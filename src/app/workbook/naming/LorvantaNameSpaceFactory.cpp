#include "app/workbook/naming/LorvantaNameSpaceFactory.h"

#include "base/text/ZResourceManager.h"
#include "datacommon/naming/ZNumberedObjectID.h"
#include "datarepository/api/IRepository.h"

const QString LorvantaNameSpaceFactory::Calculation = QStringLiteral("Calculation");
const QString LorvantaNameSpaceFactory::CalcConstant = QStringLiteral("CalcConstant");
const QString LorvantaNameSpaceFactory::ModelRange = QStringLiteral("ModelRange");
const QString LorvantaNameSpaceFactory::WorkbookPage = QStringLiteral("WorkbookPage");
const QString LorvantaNameSpaceFactory::UserEnteredData = QStringLiteral("UserEnteredData");
const QString LorvantaNameSpaceFactory::TextEntry = QStringLiteral("TextEntry");
const QString LorvantaNameSpaceFactory::HistogramSnapshot = QStringLiteral("HistogramSnapshot");
const QString LorvantaNameSpaceFactory::FFTSnapshot = QStringLiteral("FFTSnapshot");
const QString LorvantaNameSpaceFactory::ScopeSnapshot = QStringLiteral("ScopeSnapshot");
const QString LorvantaNameSpaceFactory::SGFreqExp = QStringLiteral("SGFreqExp");
const QString LorvantaNameSpaceFactory::SGPhaseExp = QStringLiteral("SGPhaseExp");
const QString LorvantaNameSpaceFactory::SGDutyCycleExp = QStringLiteral("SGDutyCycleExp");
const QString LorvantaNameSpaceFactory::SGAmplExp = QStringLiteral("SGAmplExp");
const QString LorvantaNameSpaceFactory::SGDCVExp = QStringLiteral("SGDCVExp");
const QString LorvantaNameSpaceFactory::SGSwitchExp = QStringLiteral("SGSwitchExp");
const QString LorvantaNameSpaceFactory::TrackedObject = QStringLiteral("TrackedObject");
const QString LorvantaNameSpaceFactory::VDThrustExp = QStringLiteral("VDThrustExp");
const QString LorvantaNameSpaceFactory::GenSwitchExp = QStringLiteral("GenSwitchExp");
const QString LorvantaNameSpaceFactory::QNPowerExp = QStringLiteral("QNPowerExp");

LorvantaNameSpaceFactory::LorvantaNameSpaceFactory()
{
    namespace Shared = Namespaces::Namespace;
    const struct
    {
        const QString& nameSpace;
        unsigned int textId;
    } patterns[] = {
        { Shared::Trial, 10166 },
        { Shared::Run, 10164 },
        { Calculation, 10170 },
        { CalcConstant, 10171 },
        { ModelRange, 10172 },
        { Shared::RunParameter, 10165 },
        { Shared::TrialParameter, 10167 },
        { WorkbookPage, 10168 },
        { UserEnteredData, 10177 },
        { TextEntry, 10169 },
        { HistogramSnapshot, 10178 },
        { SGFreqExp, 10173 },
        { SGPhaseExp, 16075 },
        { SGDutyCycleExp, 13521 },
        { SGAmplExp, 10174 },
        { SGDCVExp, 10175 },
        { SGSwitchExp, 10176 },
        { TrackedObject, 12946 },
        { Shared::CalibrationRun, 12787 },
        { VDThrustExp, 13140 },
        { GenSwitchExp, 13141 },
        { QNPowerExp, 13570 },
    };
    for (const auto& pattern : patterns)
        SetDefaultName(
            pattern.nameSpace, ZResourceManager::sInstance.LoadStringResource(pattern.textId), true);
}

QString LorvantaNameSpaceFactory::GetDefaultName(const QString& nameSpace) const
{
    if (nameSpace == Namespaces::Namespace::Run)
        return ZResourceManager::sInstance.LoadStringResource(10035);
    return QStringLiteral("Bad namespace type");
}

QString LorvantaNameSpaceFactory::GetNullObjectName(const QString& nameSpace) const
{
    if (nameSpace == Namespaces::Namespace::Run)
        return ZResourceManager::sInstance.LoadStringResource(10035);
    return QStringLiteral("*");
}

QString LorvantaNameSpaceFactory::GetCommonObjectName(const QString& nameSpace) const
{
    if (nameSpace == Namespaces::Namespace::Run)
        return ZResourceManager::sInstance.LoadStringResource(12146);
    return QStringLiteral("*");
}

bool LorvantaNameSpaceFactory::ValidateNameIsUnique(QString& name) const
{
    const ZData::IRepository* repository = ZData::Repository();
    return !repository
        || !repository->CheckDuplicateMeasurementName(name, ZData::NamingConventionID::LongName);
}

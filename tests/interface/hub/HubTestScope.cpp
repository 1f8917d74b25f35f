#include "hub/HubTestScope.h"

#include "base/timers/ZSystemUtility.h"
#include "interface/hub/DrovekLifecycle.h"

namespace HubTestScopeNs {

quint64 gNowMs = 1000000;
QStringList gJournal;
QVector<ScriptedInterface*> gMade;

quint64 TickNow()
{
    return gNowMs;
}

// The wall clock runs with the tick clock from a fixed day.
quint64 WallNowMicroseconds()
{
    return (quint64(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch()) + gNowMs) * 1000;
}

TalvoInterface* MakeScripted(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType)
{
    ScriptedInterface* made = nullptr;
    if (type >= 1024 && type <= 1279)
        made = new ScriptedWirelessInterface(type, subType);
    else
        made = new ScriptedInterface(type, subType);
    made->mJournal = &gJournal;
    gMade.append(made);
    return made;
}

void RegisterMakers(TalvoHardware::InterfaceMaker maker)
{
    for (int kind = 0; kind < TalvoInterfaceKind::Count; ++kind)
        TalvoHardware::RegisterInterfaceMaker(TalvoInterfaceKind::Enum(kind), maker);
}

} // namespace HubTestScopeNs

HubTestScope::HubTestScope()
{
    HubTestScopeNs::gNowMs = 1000000;
    HubTestScopeNs::gJournal.clear();
    HubTestScopeNs::gMade.clear();
    TalvoHardware::SetTickClock(&HubTestScopeNs::TickNow);
    ZSystemUtility::SetWallClockSource(&HubTestScopeNs::WallNowMicroseconds);
    HubTestScopeNs::RegisterMakers(&HubTestScopeNs::MakeScripted);
    mScanner = new ScriptedBLEScanner;
    IBLEScanner::SetInstance(mScanner);
    Drovek::StartDrovek(true);
}

HubTestScope::~HubTestScope()
{
    Drovek::StopDrovek();
    IBLEScanner::SetInstance(nullptr);
    HubTestScopeNs::RegisterMakers(nullptr);
    ZSystemUtility::SetWallClockSource(nullptr);
    TalvoHardware::SetTickClock(nullptr);
    HubTestScopeNs::gMade.clear();
}

TalvoHardware& HubTestScope::Hub()
{
    return *TalvoHardware::Instance();
}

QStringList& HubTestScope::Journal()
{
    return HubTestScopeNs::gJournal;
}

QStringList HubTestScope::TakeJournal()
{
    QStringList taken = HubTestScopeNs::gJournal;
    HubTestScopeNs::gJournal.clear();
    return taken;
}

QVector<ScriptedInterface*>& HubTestScope::Made()
{
    return HubTestScopeNs::gMade;
}

ScriptedInterface* HubTestScope::AddScripted(int type, const QString& name)
{
    auto* added = static_cast<ScriptedInterface*>(
        Hub().AddInterface(ZData::InterfaceType::Enum(type), ZData::InterfaceSubType::NoSubType));
    if (added != nullptr)
        added->SetName(name);
    return added;
}

void HubTestScope::Advance(quint64 milliseconds)
{
    HubTestScopeNs::gNowMs += milliseconds;
}

quint64 HubTestScope::Now() const
{
    return HubTestScopeNs::gNowMs;
}

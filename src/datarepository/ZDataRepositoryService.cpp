// TEMPORARY SCAFFOLD: trivial bodies so everything links; replaced before landing.
#include "datarepository/ZDataRepository.h"

#include "base/timers/ZTimerElapsedEventArgs.h"

ZDataRepository::ZDataRepository() { }
ZDataRepository::~ZDataRepository() { }
ZDataRepository* ZDataRepository::Instance() { return sInstance; }
void ZDataRepository::Start() { }
void ZDataRepository::Stop() { }
void ZDataRepository::Initialize() { }
void ZDataRepository::Startup() { }
void ZDataRepository::CommonInit() { }
void ZDataRepository::Shutdown() { }
void ZDataRepository::DoGarbageCollection() { }
void ZDataRepository::NotifyDataStorageOverflow() { }
void ZDataRepository::OnGarbageCollectionTimerElapsed(ZTimer&, ZTimerElapsedEventArgs&) { }
void ZDataRepository::OnRepositoryTaskTimerElapsed(ZTimer&, ZTimerElapsedEventArgs&) { }
void ZDataRepository::SetIndexGroupName(const QString&) { }
void ZDataRepository::SetFrequencyGroupName(const QString&) { }
void ZDataRepository::SetClockGroupName(const QString&) { }
void ZDataRepository::SetUserEnteredDataGroupName(const QString&) { }
void ZDataRepository::SetSenseAndControlGroupName(const QString&) { }
void ZDataRepository::SetCalculationsGroupName(const QString&) { }
void ZDataRepository::SetExperimentConstantsGroupName(const QString&) { }
void ZDataRepository::SetVideoGroupName(const QString&) { }
void ZDataRepository::SetUnnamedDefaultName(const QString&) { }
void ZDataRepository::SetPreviewDataSetName(const QString&) { }
void ZDataRepository::SetCrossRunName(const QString&) { }
void ZDataRepository::SetCrossRunStandardDeviationName(const QString&) { }
void ZDataRepository::SetCalibrationRunName(const QString&) { }
void ZDataRepository::SetVideoAnalysisGroupName(const QString&) { }
void ZDataRepository::SetBinsNameFormat(const QString&) { }
void ZDataRepository::SetCountsNameFormat(const QString&) { }
void ZDataRepository::SetFFTNameFormat(const QString&) { }
void ZDataRepository::SetFrequencyNameFormat(const QString&) { }
void ZDataRepository::SetUserClockTimeNameFormat(const QString&) { }
void ZDataRepository::SetPredictionSetNameFormat(const QString&) { }
void ZDataRepository::SetPreparingDataText(const QString&) { }
void ZDataRepository::SetUnitFormatForDefaultUnits(ZData::UnitFormat::Enum) { }
ZData::UnitFormat::Enum ZDataRepository::GetUnitFormatForDefaultUnits() { return ZData::UnitFormat::Enum(-1); }
void ZDataRepository::Reset() { }
bool ZDataRepository::IsCollectingData() { return false; }
ZData::RecordingMode::Enum ZDataRepository::GetCollectionRecordingMode() { return ZData::RecordingMode::None; }
bool ZDataRepository::IsReplayChanging() { return false; }
void ZDataRepository::SubscribeHub() { }
void ZDataRepository::UnsubscribeHub() { }
void ZData::StartRepository() { }
void ZData::StopRepository() { }
void LogDebugMessage(const QString&) { }

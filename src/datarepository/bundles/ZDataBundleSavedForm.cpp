#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZPreviewDataFixedStringValueAdapter.h"
#include "datarepository/adapters/ZPreviewDataFixedValueAdapter.h"
#include "datarepository/adapters/ZPreviewDataSlidingWindowAdapter.h"
#include "datarepository/adapters/ZPreviewFixedLengthAdapter.h"
#include "datarepository/adapters/ZQuickCalcAdapter.h"
#include "datarepository/adapters/ZSmoothAdapter.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

const char* const ZDataBundle::BundleInputElement = "BundleInput";
const char* const ZDataBundle::DataAdapterElement = "DataAdapter";

namespace ZDataBundleSavedFormNs {

const QString kAlignmentMode = QStringLiteral("BundleAlignmentMode");
const QString kGenericTokenMode = QStringLiteral("BundleGenericTokenMode");
const QString kBurstMode = QStringLiteral("BundleBurstMode");
const QString kAllInputLocked = QStringLiteral("BundleAllInputLocked");
const QString kAllInputTrackingMode = QStringLiteral("AllInputTrackingMode");
const QString kBundleIndex = QStringLiteral("BundleIndex");
const QString kMeasID = QStringLiteral("BundleMeasID");
const QString kDataSetID = QStringLiteral("BundleDataSetID");
const QString kTrackLatest = QStringLiteral("InputTrackLatestDataSet");
const QString kTrackingMode = QStringLiteral("InputDataSetTrackingMode");
const QString kUsingDefaultFormat = QStringLiteral("InputUsingDefaultNumberFormat");
const QString kNumberFormatter = QStringLiteral("InputNumberFormatter");
const QString kAccuracyType = QStringLiteral("AccuracyType");
const QString kMinAccuracy = QStringLiteral("MinAccuracy");
const QString kMaxAccuracy = QStringLiteral("MaxAccuracy");
const QString kMinErrorSetID = QStringLiteral("MinErrorDataSetID");
const QString kMaxErrorSetID = QStringLiteral("MaxErrorDataSetID");
const QString kUsingGlobalAccuracy = QStringLiteral("UsingGlobalDefaultAccuracy");
const QString kAdapterType = QStringLiteral("DataAdapterType");

// Tracking modes run from 0 (locked) to 3 (follows the latest set).
constexpr unsigned int kLastTrackingMode = 3;

void RefuseSavedValue(const QString& name, const QString& text)
{
    qCWarning(lcDataRepository).noquote()
        << QStringLiteral("Data bundle: saved value %1=\"%2\" is not usable; ignored").arg(name, text);
}

// An unsigned attribute no larger than last. Absent: false, value kept;
// malformed or out of range: false and logged.
bool ReadBounded(const QDomElement& element, const QString& name, unsigned int last, unsigned int& value)
{
    if (!element.hasAttribute(name))
        return false;
    unsigned int read = 0;
    if (!DomUtils::ReadInt(element, name, read) || read > last) {
        RefuseSavedValue(name, element.attribute(name));
        return false;
    }
    value = read;
    return true;
}

// An identifier in its braced text form. Absent: false; malformed: false and
// logged. The all-zero identifier is a valid "none".
bool ReadUID(const QDomElement& element, const QString& name, ExperimentUID& id)
{
    if (!element.hasAttribute(name))
        return false;
    const QString text = element.attribute(name);
    const QUuid uuid(text);
    if (uuid.isNull() && text.trimmed() != QUuid().toString()) {
        RefuseSavedValue(name, text);
        return false;
    }
    id = ExperimentUID(uuid);
    return true;
}

void WriteUID(QDomElement& element, const QString& name, const ExperimentUID& id)
{
    element.setAttribute(name, id.toString());
}

// A token parameter as an unsigned number; false when it does not convert
// or is negative.
bool ParameterToUnsigned(const QVariant& parameter, unsigned int& value)
{
    bool ok = false;
    const qlonglong number = parameter.toLongLong(&ok);
    if (!ok || number < 0 || number > qlonglong(0xFFFFFFFFu))
        return false;
    value = unsigned(number);
    return true;
}

bool IsKnownQuickCalcType(int type)
{
    return (type >= ZData::QuickCalcType::None && type <= ZData::QuickCalcType::NaturalLog)
        || type == ZData::QuickCalcType::StressStrainForceCalibration
        || type == ZData::QuickCalcType::StressStrainPositionCalibration;
}

bool IsBuiltFromTokens(ZData::DataAdapterType::Enum type)
{
    switch (type) {
    case ZData::DataAdapterType::QuickCalc:
    case ZData::DataAdapterType::Offset:
    case ZData::DataAdapterType::XOffset:
    case ZData::DataAdapterType::Smooth:
    case ZData::DataAdapterType::PreviewFixedValue:
    case ZData::DataAdapterType::PreviewFixedLength:
    case ZData::DataAdapterType::PreviewSlidingWindow:
    case ZData::DataAdapterType::PreviewFixedStringValue:
        return true;
    default:
        return false;
    }
}

bool IsChainRoot(ZData::DataAdapterType::Enum type)
{
    return type == ZData::DataAdapterType::DataSet || type == ZData::DataAdapterType::Constant;
}

// The master measurement's source ID for one of the bundle's own independent
// kinds, from the repository's tokens.
ExperimentUID MasterSourceID(ZData::IndependentMeasurementType::Enum kind)
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return ZData::NullDataSourceID;
    switch (kind) {
    case ZData::IndependentMeasurementType::ElapsedTime:
        return repository->GetTimeDataToken().GetDataSourceID();
    case ZData::IndependentMeasurementType::DateTime:
        return repository->GetDateTimeDataToken().GetDataSourceID();
    case ZData::IndependentMeasurementType::Index:
        return repository->GetIndexDataToken().GetDataSourceID();
    case ZData::IndependentMeasurementType::Wavelength:
        return repository->GetWavelengthDataToken().GetDataSourceID();
    default:
        return ZData::NullDataSourceID;
    }
}

// Places a restored adapter into the chain. An adapter the chain refuses
// (a saved rank not below the input's) is deleted: false.
bool LinkOrDelete(ZDataInput& input, ZDataAdapter* adapter)
{
    input.AddUpstreamAdapter(adapter);
    if (adapter->GetDownstreamAdapter())
        return true;
    qCWarning(lcDataRepository).noquote()
        << QStringLiteral("Data bundle: adapter of type %1 with rank %2 does not fit the chain; dropped")
               .arg(int(adapter->GetAdapterType()))
               .arg(adapter->GetRank());
    delete adapter;
    return false;
}

// Opens an adapter element into the input's adapter of that type (taken out
// while it opens, so that a changed rank re-sorts it) or into a new one.
template<class Adapter, class Make>
void OpenIntoChain(ZDataInput& input, QDomElement& element, ZData::DataAdapterType::Enum type, Make make)
{
    auto* existing = dynamic_cast<Adapter*>(input.FindDataAdapter(type, true));
    Adapter* adapter = existing;
    if (adapter)
        adapter->RemoveAdapter();
    else
        adapter = make();
    adapter->Open(element);
    LinkOrDelete(input, adapter);
}

} // namespace ZDataBundleSavedFormNs

// ---- Adapter tokens ---------------------------------------------------------------------------

ZDataAdapter* ZDataBundle::CreateAdapterFromToken(const ZAdapterToken& token)
{
    using namespace ZDataBundleSavedFormNs;
    unsigned int first = 0;
    unsigned int second = 0;
    bool ok = false;
    switch (token.GetAdapterType()) {
    case ZData::DataAdapterType::QuickCalc: {
        const int type = token.GetParameter1().toInt(&ok);
        if (!ok || !IsKnownQuickCalcType(type) || token.GetCode() < 0)
            return nullptr;
        return new ZQuickCalcAdapter(unsigned(token.GetCode()), ZData::QuickCalcType::Enum(type));
    }
    case ZData::DataAdapterType::Offset:
    case ZData::DataAdapterType::XOffset: {
        const double offset = token.GetParameter1().toDouble(&ok);
        if (!ok)
            return nullptr;
        auto* adapter = new ZAdapterOffset(token.GetAdapterType(), 0.0);
        adapter->SetOffset(offset);
        return adapter;
    }
    case ZData::DataAdapterType::Smooth: {
        if (token.GetCode() < 0)
            return nullptr;
        auto* adapter = new ZSmoothAdapter(unsigned(token.GetCode()));
        if (ParameterToUnsigned(token.GetParameter1(), first))
            adapter->SetSpan(first);
        return adapter;
    }
    case ZData::DataAdapterType::PreviewFixedValue: {
        const double value = token.GetParameter3().toDouble(&ok);
        if (!ParameterToUnsigned(token.GetParameter1(), first)
            || !ParameterToUnsigned(token.GetParameter2(), second) || !ok)
            return nullptr;
        return new ZPreviewDataFixedValueAdapter(first, second, ZDataValue(value));
    }
    case ZData::DataAdapterType::PreviewFixedLength: {
        const double spacing = token.GetParameter2().toDouble(&ok);
        if (!ParameterToUnsigned(token.GetParameter1(), first) || !ok)
            return nullptr;
        return new ZPreviewFixedLengthAdapter(first, spacing);
    }
    case ZData::DataAdapterType::PreviewSlidingWindow:
        if (!ParameterToUnsigned(token.GetParameter1(), first)
            || !ParameterToUnsigned(token.GetParameter2(), second))
            return nullptr;
        return new ZPreviewDataSlidingWindowAdapter(first, second);
    case ZData::DataAdapterType::PreviewFixedStringValue:
        if (!ParameterToUnsigned(token.GetParameter1(), first)
            || !ParameterToUnsigned(token.GetParameter2(), second))
            return nullptr;
        return new ZPreviewDataFixedStringValueAdapter(
            first, second, ZStringValue(token.GetParameter3().toString()));
    default:
        return nullptr;
    }
}

bool ZDataBundle::QueryAdapterToken(
    unsigned int index, ZData::DataAdapterType::Enum type, ZAdapterToken& token)
{
    token = ZAdapterToken::EMPTY_TOKEN;
    token.SetParameter1(QVariant());
    token.SetParameter2(QVariant());
    token.SetParameter3(QVariant());
    ZDataInput* input = InputAt(index);
    ZDataAdapter* adapter = input ? input->FindDataAdapter(type, true) : nullptr;
    if (!adapter)
        return false;
    token = adapter->GetAdapterToken();
    return true;
}

bool ZDataBundle::ProcessAdapterToken(unsigned int index, const ZAdapterToken& token)
{
    ZDataInput* input = InputAt(index);
    if (!input)
        return false;
    const ZData::DataAdapterType::Enum type = token.GetAdapterType();
    input->StopCalculatingStats();
    ZDataAdapter* existing = input->FindDataAdapter(type, true);
    const ZAdapterToken previous = existing ? existing->GetAdapterToken() : ZAdapterToken::EMPTY_TOKEN;

    auto add = [&]() {
        ZDataAdapter* adapter = CreateAdapterFromToken(token);
        // A type tokens do not build adds nothing, yet the token counts as
        // applied; a type they build with unusable parameters is refused.
        if (!adapter)
            return !ZDataBundleSavedFormNs::IsBuiltFromTokens(type);
        return ZDataBundleSavedFormNs::LinkOrDelete(*input, adapter);
    };
    auto edit = [&]() {
        switch (existing->GetAdapterParameterCount()) {
        case 2:
            existing->SetAdapterParameter1(token.GetParameter1());
            existing->SetAdapterParameter2(token.GetParameter2());
            return true;
        case 1:
            existing->SetAdapterParameter1(token.GetParameter1());
            return true;
        default:
            return false;
        }
    };

    bool applied = false;
    switch (token.GetOperation()) {
    case ZAdapterToken::Operation::Add:
        applied = !existing && add();
        break;
    case ZAdapterToken::Operation::Remove:
        // The roots belong to the input's data connection, not to tokens.
        if (existing && existing->IsRemovable() && !ZDataBundleSavedFormNs::IsChainRoot(type)) {
            existing->RemoveAdapter();
            delete existing;
            existing = nullptr;
            input->RemoveAdapterForErrorInputs(type);
            applied = true;
        }
        break;
    case ZAdapterToken::Operation::SetParameters:
        applied = existing && edit();
        break;
    case ZAdapterToken::Operation::AddOrSet:
        applied = existing ? edit() : add();
        break;
    default:
        break;
    }
    if (!applied)
        return false;

    ZDataAdapter* now = input->FindDataAdapter(type, true);
    ZData::ZInputAdapterChangedEventArgs changed(
        std::uint32_t(index), type, previous, now ? now->GetAdapterToken() : ZAdapterToken::EMPTY_TOKEN);
    RaiseInputAdapterChangedEvent(changed);

    // Only time alignment rebuilds rows when values change; index-aligned
    // rows are reported as modified in place.
    if (RequiresRealignment() && AtLeastOneInputConnectedToData()) {
        ResetAlignment(
            ZData::BundleDataChangeAction::AdapterChanged, ZData::DataValueChangeAction::Modified, false);
    } else {
        ZData::ZBundleDataChangedEventArgs args(0, input->GetDataSize() - 1, d->mLastCommonRow,
            ZData::DataValueChangeAction::Modified, ZData::BundleDataChangeAction::AdapterChanged,
            ZData::DataValueChangeAction::Modified, false);
        RaiseBundleDataChangedEvent(args);
    }
    if (input->IsConnectedToData())
        input->RestartStats();
    return true;
}

// ---- Saved form ---------------------------------------------------------------------------------

void ZDataBundle::Save(QDomElement& element)
{
    using namespace ZDataBundleSavedFormNs;
    if (element.isNull())
        return;
    DomUtils::WriteInt(element, kAlignmentMode, unsigned(d->mRequestedAlignmentMode));
    DomUtils::WriteInt(element, kGenericTokenMode, d->mGenericTokenMode);
    DomUtils::WriteInt(element, kBurstMode, unsigned(d->mFrameMode));
    DomUtils::WriteInt(element, kAllInputTrackingMode, d->mAllInputsTrackingMode);
    QDomDocument document = element.ownerDocument();
    for (ZDataInput* input : qAsConst(d->mInputs)) {
        QDomElement child = document.createElement(QString::fromLatin1(BundleInputElement));
        SaveInput(input, child);
        element.appendChild(child);
    }
}

void ZDataBundle::Open(QDomElement& element)
{
    using namespace ZDataBundleSavedFormNs;
    if (element.isNull())
        return;
    const bool wasConnecting = d->mConnecting;
    d->mConnecting = true;

    unsigned int alignment = 0;
    ReadBounded(element, kAlignmentMode, ZData::ZAlignmentMode::Time_Interpolated, alignment);
    d->mRequestedAlignmentMode = ZData::ZAlignmentMode::Enum(alignment);
    unsigned int tokenMode = 0;
    if (element.hasAttribute(kGenericTokenMode) && !DomUtils::ReadInt(element, kGenericTokenMode, tokenMode))
        RefuseSavedValue(kGenericTokenMode, element.attribute(kGenericTokenMode));
    d->mGenericTokenMode = tokenMode;
    unsigned int frameMode = 0;
    ReadBounded(element, kBurstMode, ZData::FrameMode::AsDataIsAvailable, frameMode);
    d->mFrameMode = ZData::FrameMode::Enum(frameMode);
    bool locked = false;
    if (DomUtils::ReadBool(element, kAllInputLocked, locked)) {
        d->mAllInputsTrackingMode = locked ? TrackingLatest : TrackingLocked;
    } else {
        unsigned int tracking = 0;
        if (ReadBounded(element, kAllInputTrackingMode, kLastTrackingMode, tracking))
            d->mAllInputsTrackingMode = int(tracking);
    }

    for (QDomElement child = element.firstChildElement(QString::fromLatin1(BundleInputElement));
         !child.isNull(); child = child.nextSiblingElement(QString::fromLatin1(BundleInputElement))) {
        unsigned int index = 0;
        if (!DomUtils::ReadInt(child, kBundleIndex, index) || index >= GetNumberOfInputs()) {
            RefuseSavedValue(kBundleIndex, child.attribute(kBundleIndex));
            continue;
        }
        OpenInput(InputAt(index), child);
    }

    d->mConnecting = wasConnecting;
    if (!d->mInformationOnly) {
        ClearAligningTasks();
        ResetAlignment(
            ZData::BundleDataChangeAction::BundleOpened, ZData::DataValueChangeAction::Undefined, false);
        CompleteScheduledAlignement();
    }
}

void ZDataBundle::SaveInputContext(unsigned int index, QDomElement& element)
{
    if (ZDataInput* input = InputAt(index))
        SaveInput(input, element);
}

void ZDataBundle::RestoreInputContext(unsigned int index, QDomElement& element)
{
    if (ZDataInput* input = InputAt(index))
        OpenInput(input, element);
}

void ZDataBundle::SaveInput(ZDataInput* input, QDomElement& element)
{
    using namespace ZDataBundleSavedFormNs;
    using Side = ZData::ErrorUncertaintyValue;
    if (!input || element.isNull())
        return;
    DomUtils::WriteInt(element, kBundleIndex, unsigned(std::max(0, input->GetInputIndex())));

    ExperimentUID sourceID = ZData::NullDataSourceID;
    if (ZData::IDataSource* source = input->GetDataSource()) {
        sourceID = source->GetDataSourceEUID();
        // The bundle's own independent measurements are private: the file
        // names the repository's master of the same kind.
        for (ZData::IIndependentMeasurement* own : qAsConst(d->mIndependentMeasurements))
            if (static_cast<ZData::IDataSource*>(own) == source)
                sourceID = MasterSourceID(own->GetIndependentMeasurementType());
    }
    WriteUID(element, kMeasID, sourceID);
    ZData::IDataInfo* info = input->GetDataInfo();
    WriteUID(element, kDataSetID, info ? info->GetDataSetID() : ZData::NullSetID);
    DomUtils::WriteInt(element, kTrackingMode, input->GetTrackingMode());
    DomUtils::WriteBool(element, kUsingDefaultFormat, input->UsesDefaultNumberFormatter());
    DomUtils::WriteNumberFormatter(element, kNumberFormatter, input->GetNumberFormatter());

    const ZData::ErrorUncertaintyType::Enum errorType = input->GetErrorUncertaintyType();
    DomUtils::WriteInt(element, kAccuracyType, int(errorType));
    if (errorType == ZData::ErrorUncertaintyType::DataSources) {
        const ZDataToken minToken = input->GetErrorUncertaintyDataToken(Side::Minimum);
        const ZDataToken maxToken = input->GetErrorUncertaintyDataToken(Side::Maximum);
        WriteUID(element, kMinAccuracy, minToken.GetDataSourceID());
        WriteUID(element, kMaxAccuracy, maxToken.GetDataSourceID());
        WriteUID(element, kMinErrorSetID, minToken.GetDataSetID());
        WriteUID(element, kMaxErrorSetID, maxToken.GetDataSetID());
    } else {
        DomUtils::WriteDouble(element, kMinAccuracy, input->GetErrorUncertainty(Side::Minimum));
        DomUtils::WriteDouble(element, kMaxAccuracy, input->GetErrorUncertainty(Side::Maximum));
    }
    DomUtils::WriteBool(element, kUsingGlobalAccuracy, input->IsUsingGlobalDefaultAccuracy());

    QDomDocument document = element.ownerDocument();
    for (ZDataAdapter* adapter = input->GetUpstreamAdapter(); adapter;
         adapter = adapter->GetUpstreamAdapter()) {
        const ZData::DataAdapterType::Enum type = adapter->GetAdapterType();
        if (type == ZData::DataAdapterType::DataSet || type == ZData::DataAdapterType::Constant)
            continue;
        QDomElement child = document.createElement(QString::fromLatin1(DataAdapterElement));
        DomUtils::WriteInt(child, kAdapterType, int(type));
        adapter->Save(child);
        element.appendChild(child);
    }
}

void ZDataBundle::OpenInput(ZDataInput* input, QDomElement& element)
{
    using namespace ZDataBundleSavedFormNs;
    using Side = ZData::ErrorUncertaintyValue;
    if (!input || element.isNull())
        return;

    ExperimentUID sourceID = ZData::NullDataSourceID;
    if (ReadUID(element, kMeasID, sourceID)) {
        ExperimentUID dataSetID = ZData::NullSetID;
        ReadUID(element, kDataSetID, dataSetID);
        ZData::IRepository* repository = ZData::Repository();
        ZData::IDataSource* source = repository && sourceID != ZData::NullDataSourceID
            ? repository->GetDataSource(sourceID)
            : nullptr;
        ConnectInputToData(input, source, dataSetID, true, false, false, false);
    }

    bool trackLatest = false;
    if (DomUtils::ReadBool(element, kTrackLatest, trackLatest)) {
        input->SetTrackingMode(trackLatest ? TrackingLatest : TrackingLocked);
    } else {
        unsigned int tracking = 0;
        if (ReadBounded(element, kTrackingMode, kLastTrackingMode, tracking))
            input->SetTrackingMode(int(tracking));
    }

    bool usesDefault = false;
    DomUtils::ReadBool(element, kUsingDefaultFormat, usesDefault);
    if (usesDefault) {
        input->SetDefaultNumberFormatter();
    } else {
        ZNumberFormatter formatter = input->GetNumberFormatter();
        if (DomUtils::ReadNumberFormatter(element, kNumberFormatter, formatter))
            input->SetNumberFormatter(formatter, false);
        else if (!element.firstChildElement(kNumberFormatter).isNull())
            RefuseSavedValue(kNumberFormatter, QString());
    }

    if (element.hasAttribute(kMinAccuracy)) {
        unsigned int errorType = 0;
        if (element.hasAttribute(kAccuracyType)
            && ReadBounded(element, kAccuracyType, ZData::ErrorUncertaintyType::DataSources, errorType)) {
            input->SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum(errorType));
            if (errorType == ZData::ErrorUncertaintyType::DataSources) {
                ExperimentUID minSource = ZData::NullDataSourceID;
                ExperimentUID maxSource = ZData::NullDataSourceID;
                ExperimentUID minSet = ZData::NullSetID;
                ExperimentUID maxSet = ZData::NullSetID;
                if (ReadUID(element, kMinErrorSetID, minSet))
                    ReadUID(element, kMaxErrorSetID, maxSet);
                if (ReadUID(element, kMinAccuracy, minSource))
                    input->SetErrorUncertaintyDataToken(
                        ZDataToken(
                            minSource, minSet, ZData::DataSourceType::Enum(0), ZData::UnitType::Enum(-1)),
                        Side::Minimum);
                if (ReadUID(element, kMaxAccuracy, maxSource))
                    input->SetErrorUncertaintyDataToken(
                        ZDataToken(
                            maxSource, maxSet, ZData::DataSourceType::Enum(0), ZData::UnitType::Enum(-1)),
                        Side::Maximum);
            } else {
                double amount = 0.0;
                if (DomUtils::ReadDouble(element, kMinAccuracy, amount))
                    input->SetErrorUncertainty(Side::Minimum, amount);
                else
                    RefuseSavedValue(kMinAccuracy, element.attribute(kMinAccuracy));
                if (element.hasAttribute(kMaxAccuracy)) {
                    if (DomUtils::ReadDouble(element, kMaxAccuracy, amount))
                        input->SetErrorUncertainty(Side::Maximum, amount);
                    else
                        RefuseSavedValue(kMaxAccuracy, element.attribute(kMaxAccuracy));
                }
            }
        } else if (!element.hasAttribute(kAccuracyType)) {
            RefuseSavedValue(kAccuracyType, QString());
        }
    }
    bool usingGlobal = false;
    // The global default follows the source's own accuracy: reloading it
    // sets the flag again; amounts read above already cleared it.
    if (DomUtils::ReadBool(element, kUsingGlobalAccuracy, usingGlobal) && usingGlobal
        && input->GetDataSource())
        input->UpdateUncertaintyFromDataSource();

    for (QDomElement child = element.firstChildElement(QString::fromLatin1(DataAdapterElement));
         !child.isNull(); child = child.nextSiblingElement(QString::fromLatin1(DataAdapterElement))) {
        int type = 0;
        if (!DomUtils::ReadInt(child, kAdapterType, type)) {
            RefuseSavedValue(kAdapterType, child.attribute(kAdapterType));
            continue;
        }
        switch (type) {
        case ZData::DataAdapterType::UnitConverter: {
            ZUnitConverterAdapter converter;
            converter.Open(child);
            SetUnitForInput(*input, converter.mUnitConverter.GetOutUnit());
            break;
        }
        case ZData::DataAdapterType::QuickCalc:
            OpenIntoChain<ZQuickCalcAdapter>(
                *input, child, ZData::DataAdapterType::QuickCalc, []() { return new ZQuickCalcAdapter(); });
            break;
        case ZData::DataAdapterType::Offset:
        case ZData::DataAdapterType::XOffset: {
            const auto offsetType = ZData::DataAdapterType::Enum(type);
            OpenIntoChain<ZAdapterOffset>(
                *input, child, offsetType, [offsetType]() { return new ZAdapterOffset(offsetType, 0.0); });
            break;
        }
        default:
            // Other adapters are made again by their owners (smoothing by
            // its token, preview and selection adapters by the bundle).
            break;
        }
    }
}

// ---- Manual sampling --------------------------------------------------------------------------

void ZDataBundle::SetAdapterManualSampleTargetValue(const ZDataAddress& address)
{
    if (address.GetDataSourceID() == ZData::NullDataSourceID)
        return;
    ZDataInput* input = FindMatchingInput(address,
        ZData::MatchCriteria::Enum(ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet));
    if (!input)
        return;
    // The value is read through the chain below the input, not from the
    // input's row caches.
    ZDataAdapter* chain = input->GetUpstreamAdapter();
    // Keeping "all but one" values lets the read pass through to the data.
    constexpr unsigned int kKeepAllValues = 0xFFFFFFFEu;
    const unsigned int row = unsigned(address.mIndex);
    if (auto* fixed = dynamic_cast<ZPreviewDataFixedValueAdapter*>(
            input->FindDataAdapter(ZData::DataAdapterType::PreviewFixedValue, true))) {
        ZData::IDataSource* source = input->GetDataSource();
        if (source && source->GetDataSourceType() == ZData::DataSourceType::Index) {
            fixed->SetFixedDataValue(ZDataValue(double(address.mIndex) + 1.0));
            return;
        }
        const unsigned int kept = fixed->GetNumberOfKeptValues();
        fixed->SetNumberOfKeptValues(kKeepAllValues, true);
        ZDataValue value;
        if (chain)
            chain->GetDataAtIndex(row, value);
        fixed->SetNumberOfKeptValues(kept, true);
        fixed->SetFixedDataValue(value);
    } else if (auto* text = dynamic_cast<ZPreviewDataFixedStringValueAdapter*>(
                   input->FindDataAdapter(ZData::DataAdapterType::PreviewFixedStringValue, true))) {
        const unsigned int kept = text->GetNumberOfKeptValues();
        text->SetNumberOfKeptValues(kKeepAllValues, true);
        ZStringValue value;
        if (chain)
            chain->GetDataAtIndex(row, value);
        text->SetNumberOfKeptValues(kept, true);
        text->SetFixedDataValue(value);
    }
}

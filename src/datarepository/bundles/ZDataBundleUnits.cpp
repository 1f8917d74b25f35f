// ZDataBundle: display units, qualified names, tokens, source kinds and offsets of its inputs.

#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZQuickCalcAdapter.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/interfaces/IBundleHost.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "hwresource/api/IHWResourceInfo.h"

#include <cmath>
#include <limits>

namespace ZDataBundleUnitsNs {

// Naming qualifier bits the bundle reads itself.
constexpr int QualifierBit = 1;
constexpr int QuickCalcBit = 4;

// The quick-calculation decoration of a name or unit text, when asked for
// and the input has a quick-calculation adapter.
QString DecorateQuickCalc(
    ZDataInput* input, const QString& text, ZData::NamingQualifierMask::Enum mask, bool isUnit)
{
    if (!(int(mask) & QuickCalcBit) || text.isEmpty() || !input)
        return text;
    auto* quickCalc
        = dynamic_cast<ZQuickCalcAdapter*>(input->FindDataAdapter(ZData::DataAdapterType::QuickCalc, true));
    if (!quickCalc)
        return text;
    return ZQuickCalcAdapter::FormatQuickCalcName(
        ZData::QuickCalcType::Enum(quickCalc->GetQuickCalcType()), text, isUnit);
}

double NumberOrNaN(const ZDataValue& value)
{
    return value.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber();
}

// An offset is a difference of two values: converted as such, a unit with a
// zero offset of its own (degrees Celsius to kelvin) adds nothing to it.
double OffsetIn(ZDataInput& input, double offset)
{
    return NumberOrNaN(input.UnitConvertDataIn(ZDataValue(offset)))
        - NumberOrNaN(input.UnitConvertDataIn(ZDataValue(0.0)));
}

double OffsetOut(ZDataInput& input, double offset)
{
    return NumberOrNaN(input.UnitConvertDataOut(ZDataValue(offset)))
        - NumberOrNaN(input.UnitConvertDataOut(ZDataValue(0.0)));
}

bool IsIndependentSource(ZData::IDataSource* source)
{
    return source && ZData::DataSourceType::IsIndependentMeasurementType(source->GetDataSourceType());
}

// The repository's shared measurement of the input's independent kind, or
// the empty token.
ZDataToken SharedIndependentToken(ZData::IDataSource* source)
{
    auto* independent = dynamic_cast<ZData::IIndependentMeasurement*>(source);
    ZData::IBundleHost* repository = ZData::BundleHost();
    if (!independent || !repository)
        return ZDataToken();
    return repository->GetIndependentMeasurementTypeDataToken(independent->GetIndependentMeasurementType());
}

// Offsets the input's data set by an amount in the input's unit, either
// to that offset or by it on top of the one applied now.
int OffsetDataOfInput(ZDataInput* input, double amount, bool relative)
{
    if (!input)
        return ZData::DataError::InputIndexInvalid;
    ZData::IDataInfo* info = input->GetDataInfo();
    ZData::IDataSource* source = input->GetDataSource();
    ZData::IBundleHost* repository = ZData::BundleHost();
    if (!input->IsConnectedToData() || !info || !source || !repository)
        return ZData::DataError::NoDataConnection;
    double converted = OffsetIn(*input, amount);
    if (relative)
        converted += info->GetCurrentDependentValueOffset();
    return repository->OffsetDependentData(source->GetDataSourceEUID(), info->GetDataSetID(), converted);
}

} // namespace ZDataBundleUnitsNs

// ---- Units -----------------------------------------------------------------------------

void ZDataBundle::SetUnitForInput(ZDataInput& input, ZData::UnitType::Enum unit)
{
    auto* converter = dynamic_cast<ZUnitConverterAdapter*>(
        input.FindDataAdapter(ZData::DataAdapterType::UnitConverter, true));
    if (!converter)
        return;
    const ZData::UnitType::Enum previous = converter->mUnitConverter.GetOutUnit();
    if (previous == unit)
        return;
    converter->mUnitConverter.SetOutUnit(unit);
    input.SetErrorInputUnit(unit);
    if (input.IsConnectedToData())
        ResetAlignment(
            ZData::BundleDataChangeAction::UnitChanged, ZData::DataValueChangeAction::Undefined, false);
    if (input.GetDataInfo())
        input.RestartStats();
    ZData::ZInputUnitChangedEventArgs args(std::uint32_t(input.GetInputIndex()), previous, unit);
    RaiseDefaultUnitChangedEvent(input, args);
}

ZData::DataError::Enum ZDataBundle::SetUnitForInput(unsigned int index, ZData::UnitType::Enum unit)
{
    ZDataInput* input = InputAt(index);
    if (!input)
        return ZData::DataError::InputIndexInvalid;
    SetUnitForInput(*input, unit);
    return ZData::DataError::NoError;
}

ZData::UnitType::Enum ZDataBundle::GetCurrentUnitForInput(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetCurrentUnit() : ZData::UnitType::NoUnit;
}

ZData::UnitType::Enum ZDataBundle::GetCurrentUnitForInput(unsigned int index, QString& text) const
{
    const ZData::UnitType::Enum unit = GetCurrentUnitForInput(index);
    if (unit == ZData::UnitType::CustomUnit) {
        if (ZData::IDataSource* source = GetDataSourceAccess(index))
            text = source->GetDefaultUnitString();
    } else {
        text = IHWResourceInfo::LocalizedUnitNameOrEmpty(unit);
    }
    return unit;
}

// ---- Names -----------------------------------------------------------------------------

QString ZDataBundle::GetQualifiedSourceNameForInput(unsigned int index,
    ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask) const
{
    ZData::IDataSource* source = GetDataSourceAccess(index);
    if (!source)
        return QString();
    return ZDataBundleUnitsNs::DecorateQuickCalc(
        InputAt(index), source->GetQualifiedName(convention, mask), mask, false);
}

QString ZDataBundle::GetQualifiedCustomNameForInput(
    unsigned int index, const QString& name, ZData::NamingQualifierMask::Enum mask) const
{
    QString result = name;
    ZData::IDataSource* source = GetDataSourceAccess(index);
    if ((int(mask) & ZDataBundleUnitsNs::QualifierBit) && source)
        result = QStringHelper::BuildDataName(result, source->GetDataSourceNameQualifier(), false, false);
    return ZDataBundleUnitsNs::DecorateQuickCalc(InputAt(index), result, mask, false);
}

QString ZDataBundle::GetQualifiedUnitNameForInput(
    unsigned int index, ZData::NamingQualifierMask::Enum mask) const
{
    QString text;
    GetCurrentUnitForInput(index, text);
    return ZDataBundleUnitsNs::DecorateQuickCalc(InputAt(index), text, mask, true);
}

bool ZDataBundle::GetDataSymbolForInput(unsigned int index, ZDataSymbol& symbol) const
{
    ZDataInput* input = InputAt(index);
    return input ? input->GetDataSymbol(symbol) : false;
}

unsigned int ZDataBundle::GetSmoothingValueForInput(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    ZDataAdapter* smoothing = input ? input->FindDataAdapter(ZData::DataAdapterType::Smooth, true) : nullptr;
    if (!smoothing)
        return 0;
    const int span = smoothing->GetAdapterToken().GetParameter1().toInt();
    return span > 0 ? unsigned(span) : 0u;
}

// ---- Tokens ----------------------------------------------------------------------------

ZDataToken ZDataBundle::GetPersistableDataTokenForInput(ZDataInput& input) const
{
    ZDataToken token = input.GetDataToken();
    ZData::IDataSource* source = input.GetDataSource();
    if (ZDataBundleUnitsNs::IsIndependentSource(source)) {
        // The bundle's private independent measurement is saved as the shared one.
        const ZDataToken shared = ZDataBundleUnitsNs::SharedIndependentToken(source);
        if (!(shared == ZDataToken()))
            token.SetDataSourceID(shared.GetDataSourceID());
    }
    return token;
}

ZDataToken ZDataBundle::GetPersistableDataTokenForInput(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input ? GetPersistableDataTokenForInput(*input) : ZDataToken();
}

ZDataToken ZDataBundle::GetGeneralDataTokenForInput(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    ZData::IDataSource* source = input ? input->GetDataSource() : nullptr;
    if (!source)
        return ZDataToken();
    ZDataToken token = ZDataBundleUnitsNs::IsIndependentSource(source)
        ? ZDataBundleUnitsNs::SharedIndependentToken(source)
        : source->GetDataToken();
    token.SetUnitType(input->GetCurrentUnit());
    return token;
}

// ---- Source kinds ----------------------------------------------------------------------

bool ZDataBundle::InputIsSingleValueType(unsigned int index) const
{
    ZData::IDataSource* source = GetDataSourceAccess(index);
    return source && ZData::DataSourceType::IsConstant(source->GetDataSourceType());
}

bool ZDataBundle::InputIsMeasurementType(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    if (!input)
        return false;
    ZData::IDataSource* source = input->GetDataSource();
    return !source || ZData::DataSourceType::IsDataMeasurement(source->GetDataSourceType());
}

bool ZDataBundle::IsInputConnectedToDateTime(unsigned int index) const
{
    ZData::IDataSource* source = GetDataSourceAccess(index);
    if (!ZDataBundleUnitsNs::IsIndependentSource(source))
        return false;
    auto* independent = dynamic_cast<ZData::IIndependentMeasurement*>(source);
    return independent
        && independent->GetIndependentMeasurementType() == ZData::IndependentMeasurementType::DateTime;
}

double ZDataBundle::GetDateTimeToRelativeTimeConversion(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    auto* offset = input
        ? dynamic_cast<ZAdapterOffset*>(input->FindDataAdapter(ZData::DataAdapterType::DateTimeOffset, true))
        : nullptr;
    return offset ? offset->GetOffset() : 0.0;
}

// ---- Offsets ---------------------------------------------------------------------------

int ZDataBundle::OffsetInputData(unsigned int index, double offset)
{
    return ZDataBundleUnitsNs::OffsetDataOfInput(InputAt(index), offset, false);
}

int ZDataBundle::OffsetInputDataByDelta(unsigned int index, double delta)
{
    return ZDataBundleUnitsNs::OffsetDataOfInput(InputAt(index), delta, true);
}

bool ZDataBundle::CanOffsetInputData(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    ZData::IDataInfo* info = input ? input->GetDataInfo() : nullptr;
    if (!info || !info->CanOffsetDependentValues())
        return false;
    // A transformed value has no single offset that the data set could carry.
    return !input->FindDataAdapter(ZData::DataAdapterType::QuickCalc, true)
        && !input->FindDataAdapter(ZData::DataAdapterType::Smooth, true)
        && !input->FindDataAdapter(ZData::DataAdapterType::Offset, true);
}

double ZDataBundle::GetCurrentOffsetValueForInput(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    if (!input)
        return 0.0;
    ZData::IDataInfo* info = input->GetDataInfo();
    const double offset = info ? info->GetCurrentDependentValueOffset() : 0.0;
    return ZDataBundleUnitsNs::OffsetOut(*input, offset);
}

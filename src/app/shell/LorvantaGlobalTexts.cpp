#include "app/shell/LorvantaGlobalTexts.h"

#include "base/datetime/ZDateTime.h"
#include "base/format/ZNumberFormatter.h"
#include "base/text/QStringHelper.h"
#include "base/text/ZResourceManager.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/parser/ICalculationManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/SamplingRate.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZQuickCalcAdapter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "gui/richtext/ZTextEdit.h"
#include "gui/richtext/ZTextItemWidget.h"
#include "gui/wizard/ZNonModalWizard.h"
#include "hwresource/ZHWResourceInfo.h"
#include "interface/api/IDrovek.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <functional>

namespace LorvantaGlobalTextsNs {

// Calls set with the text when the string file holds it.
void Assign(unsigned int id, const std::function<void(const QString&)>& set)
{
    if (ZResourceManager::sInstance.HasStringResource(id))
        set(ZResourceManager::sInstance.LoadStringResource(id));
}

QString TextOrEmpty(unsigned int id)
{
    return ZResourceManager::sInstance.HasStringResource(id)
        ? ZResourceManager::sInstance.LoadStringResource(id)
        : QString();
}

struct Constant
{
    ZData::ConfiguredSystemConstantType::Enum type;
    unsigned int name;
    unsigned int symbol; // 0: none
    unsigned int unitText; // 0: the unit type's localised name
    int unitType;
    double value;
};

void RegisterSystemConstant(ZData::IRepository* repository, const Constant& constant)
{
    const QString name = TextOrEmpty(constant.name);
    if (name.isEmpty())
        return;
    const QString symbol = constant.symbol ? TextOrEmpty(constant.symbol) : QString();
    ZHWResourceInfo* resources = ZHWResourceInfo::Instance();
    const QString unit = constant.unitText
        ? TextOrEmpty(constant.unitText)
        : resources->GetLocalizedUnitName(static_cast<ZData::UnitType::Enum>(constant.unitType));
    const auto& units = resources->GetUnitStringToUnitTypeInfoMap();
    const auto known = units.constFind(unit);
    if (known != units.constEnd()) {
        repository->RegisterSystemConstant(constant.type, name, symbol, ZDataValue(constant.value),
            static_cast<ZData::GenericMeasurementType::Enum>(known->genericMeasurementType),
            static_cast<ZData::UnitType::Enum>(known->unitType));
    } else {
        repository->RegisterSystemConstant(constant.type, name, symbol, ZDataValue(constant.value), unit);
    }
}

} // namespace LorvantaGlobalTextsNs

void LorvantaGlobalTexts::Load()
{
    using LorvantaGlobalTextsNs::Assign;
    QStringHelper::LoadFormatTexts();
    ZDateTime::LoadInterfaceNames();
    ZNumberFormatter::LoadNumberedTexts();
    LocalizeCalculatorFunctionNames();
    RegisterSystemConstants();
    if (ZCalcParserLib::ICalculationManager* calculator = ZCalcParserLib::CalculationManager()) {
        Assign(9072, [calculator](const QString& text) {
            calculator->SetResourceString(ZCalcParserLib::kCalcStringUndefinedValue, text);
        });
        Assign(15001, [calculator](const QString& text) {
            calculator->SetResourceString(ZCalcParserLib::kCalcStringAllRuns, text);
        });
    }

    for (int type = 1; type <= 6; ++type) {
        Assign(11998 + type, [type](const QString& text) {
            ZQuickCalcAdapter::SetQuickCalcFormat(static_cast<ZData::QuickCalcType::Enum>(type), text);
        });
    }
    Assign(12723, &ZQuickCalcAdapter::SetUnitCharsRequiringDelimiter);
    Assign(12724, &ZQuickCalcAdapter::SetUnitDelimiterFormatString);
    SamplingRate::LoadNumberedTexts();

    if (ZData::IRepository* repository = ZData::Repository()) {
        Assign(11643, [repository](const QString& text) { repository->SetAutoDataSetName(text); });
        Assign(11644, [repository](const QString& text) { repository->SetCrossRunName(text); });
        Assign(
            11645, [repository](const QString& text) { repository->SetCrossRunStandardDeviationName(text); });
        Assign(12787, [repository](const QString& text) { repository->SetCalibrationRunName(text); });
        const QString frequency = ZHWResourceInfo::Instance()->GetLocalizedGenericMeasurementName(3);
        if (!frequency.isEmpty())
            repository->SetFrequencyDefaultName(frequency);
        Assign(11819,
            [repository](const QString& text) { repository->SetCalculationModelDataSetDefaultName(text); });
        Assign(11820,
            [repository](const QString& text) { repository->SetCalculationRangeDataSetDefaultName(text); });
        Assign(10179,
            [repository](const QString& text) { repository->SetCalculationSetDataSetDefaultName(text); });
        Assign(11821, [repository](const QString& text) { repository->SetBinsNameFormat(text); });
        Assign(11822, [repository](const QString& text) { repository->SetCountsNameFormat(text); });
        Assign(12826, [repository](const QString& text) { repository->SetFFTNameFormat(text); });
        Assign(12827, [repository](const QString& text) { repository->SetFrequencyNameFormat(text); });
        Assign(11818, [repository](const QString& text) { repository->SetUserClockTimeNameFormat(text); });
        Assign(12814, [repository](const QString& text) { repository->SetPredictionSetNameFormat(text); });
        Assign(10146, [repository](const QString& text) { repository->SetPreparingDataText(text); });
    }

    if (ZDataParameterManager* parameters = ZDataParameterManager::Instance()) {
        const struct
        {
            ExperimentUID parameter;
            unsigned int text;
        } names[] = {
            { ZData::DataParameter::RunNumber, 10031 },
            { ZData::DataParameter::RunName, 12149 },
            { ZData::DataParameter::RunStartTime, 12150 },
            { ZData::DataParameter::RunStopTime, 12151 },
            { ZData::DataParameter::RecordingStartTime, 12152 },
            { ZData::DataParameter::SampleRates, 12153 },
            { ZData::DataParameter::RecordingMode, 12154 },
            { ZData::DataParameter::RunComment, 13391 },
            { ZData::DataParameter::TrialNumber, 13381 },
            { ZData::DataParameter::TrialName, 13383 },
        };
        for (const auto& entry : names) {
            Assign(entry.text, [parameters, &entry](const QString& text) {
                parameters->SetSystemParameterName(entry.parameter, text);
            });
        }
        Assign(18000, [parameters](const QString& text) { parameters->SetSensorSampleRateFormat(text); });
        Assign(10048, [parameters](const QString& text) {
            parameters->SetRecordingModeName(ZData::RecordingMode::Continuous, text);
        });
        Assign(10049, [parameters](const QString& text) {
            parameters->SetRecordingModeName(ZData::RecordingMode::Manual, text);
        });
        Assign(10050, [parameters](const QString& text) {
            parameters->SetRecordingModeName(ZData::RecordingMode::FastMonitor, text);
        });
    }

    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
        Assign(11895, [hub](const QString& text) { hub->SetDefaultUnitsName(text); });
        Assign(12758, [hub](const QString& text) { hub->SetEmptyCalibrationNameFormat(text); });
        Assign(5027, [hub](const QString& text) { hub->SetConnectedViaUSBString(text); });
        Assign(12969, [hub](const QString& text) { hub->SetDisconnectedString(text); });
        Assign(12974, [hub](const QString& text) { hub->SetPortivaFormatString(text); });
    }

    const struct
    {
        ZNonModalWizard::NavButton button;
        unsigned int text;
    } buttons[] = {
        { ZNonModalWizard::NextButton, 5021 },
        { ZNonModalWizard::BackButton, 5022 },
        { ZNonModalWizard::CancelButton, 5024 },
        { ZNonModalWizard::FinishButton, 5023 },
        { ZNonModalWizard::HelpButton, 5025 },
    };
    for (const auto& entry : buttons) {
        Assign(entry.text, [&entry](const QString& text) {
            ZNonModalWizard::SetLocalizedWizardButtonString(entry.button, text);
        });
    }
    Assign(10759, [](const QString& text) {
        ZTextEdit::SetEditCommandString(text);
        ZTextItemWidget::SetEditCommandString(text);
    });

    Assign(10159, [](const QString& text) { PropertyUtils::sMixedValueLabel = text; });
    Assign(10160, [](const QString& text) { PropertyUtils::sMixedValueSpaced = text; });
    Assign(10161, [](const QString& text) { PropertyUtils::sMixedValueFormat = text; });
    Assign(10163, [](const QString& text) { PropertyUtils::sRangedPropertyFormat = text; });
    Assign(10162, [](const QString& text) { PropertyUtils::sPropertyUndoFormat = text; });
}

uint16_t LorvantaGlobalTexts::CalculatorLanguageId(const QString& primary, const QString& sub)
{
    // Primary language in the low ten bits, sub-language above them; both
    // texts are hexadecimal.
    const unsigned int primaryId = primary.trimmed().toUInt(nullptr, 16) & 0x3ffu;
    const unsigned int subId = sub.trimmed().toUInt(nullptr, 16) & 0x3fu;
    return static_cast<uint16_t>(primaryId | (subId << 10));
}

void LorvantaGlobalTexts::LocalizeCalculatorFunctionNames()
{
    ZCalcParserLib::ICalculationManager* calculator = ZCalcParserLib::CalculationManager();
    ZCalcFunctionInfo* info = calculator ? calculator->GetFunctionInfo() : nullptr;
    if (!info)
        return;
    info->languageId
        = CalculatorLanguageId(LorvantaGlobalTextsNs::TextOrEmpty(0), LorvantaGlobalTextsNs::TextOrEmpty(1));
    for (const CalculatorName& name : CalculatorFunctionNames()) {
        LorvantaGlobalTextsNs::Assign(name.text, [info, &name](const QString& text) {
            info->LocalizeFunctionName(static_cast<ZCalcParserLib::FuncType>(name.function), text);
        });
    }
    // Pi (letter 15) keeps its built-in name.
    for (int letter = 0; letter < 24; ++letter) {
        if (letter == 15)
            continue;
        LorvantaGlobalTextsNs::Assign(
            9073u + static_cast<unsigned int>(letter), [info, letter](const QString& text) {
                info->LocalizeGreekLetterName(static_cast<ZCalcParserLib::GreekLetter>(letter), text);
            });
    }
}

const std::vector<LorvantaGlobalTexts::CalculatorName>& LorvantaGlobalTexts::CalculatorFunctionNames()
{
    // Function type and the text of its localised name; the other
    // functions keep their built-in names.
    static const std::vector<CalculatorName> names = {
        { 4, 9049 },
        { 5, 9048 },
        { 6, 9051 },
        { 7, 9050 },
        { 8, 9052 },
        { 9, 9053 },
        { 11, 9000 },
        { 12, 9001 },
        { 13, 9002 },
        { 14, 9003 },
        { 15, 9004 },
        { 16, 9005 },
        { 17, 9006 },
        { 19, 9007 },
        { 21, 9011 },
        { 23, 9008 },
        { 24, 9009 },
        { 25, 9010 },
        { 26, 9012 },
        { 28, 9047 },
        { 29, 9042 },
        { 30, 9043 },
        { 31, 9044 },
        { 32, 9045 },
        { 33, 9046 },
        { 34, 9014 },
        { 35, 9015 },
        { 36, 9016 },
        { 37, 9017 },
        { 38, 9018 },
        { 39, 9019 },
        { 40, 9020 },
        { 41, 9021 },
        { 42, 9022 },
        { 43, 9024 },
        { 44, 9025 },
        { 45, 9026 },
        { 46, 9027 },
        { 47, 9036 },
        { 48, 9035 },
        { 49, 9037 },
        { 50, 9038 },
        { 51, 9039 },
        { 52, 9040 },
        { 53, 9029 },
        { 54, 9028 },
        { 55, 9041 },
        { 56, 9030 },
        { 57, 9032 },
        { 58, 9031 },
        { 59, 9033 },
        { 63, 9013 },
        { 64, 9034 },
        { 65, 9106 },
        { 66, 9107 },
        { 67, 9108 },
        { 68, 9109 },
        { 69, 9110 },
        { 70, 9111 },
        { 71, 9112 },
    };
    return names;
}

void LorvantaGlobalTexts::RegisterSystemConstants()
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return;
    using Type = ZData::ConfiguredSystemConstantType;
    const LorvantaGlobalTextsNs::Constant constants[] = {
        { Type::SpeedOfLight, 11829, 11830, 0, 2304, 299792458 },
        { Type::ElementaryCharge, 11831, 11832, 11852, 0, 1.602176462e-19 },
        { Type::GravitationalConstant, 11833, 11834, 11853, 0, 6.673e-11 },
        { Type::StandardGravity, 11835, 11836, 0, 2048, 9.80665 },
        { Type::PlanckConstant, 11837, 11838, 11854, 0, 6.62606876e-34 },
        { Type::BoltzmannConstant, 11839, 11840, 11855, 0, 1.3806503e-23 },
        { Type::MolarGasConstant, 11841, 11842, 11856, 0, 8.314472 },
        { Type::AvogadroConstant, 11843, 11844, 11857, 0, 6.02214199e23 },
        { Type::MagneticConstant, 11845, 11846, 11858, 0, 1.2566370614359e-6 },
        { Type::ElectricConstant, 11847, 11848, 11859, 0, 8.854187817e-12 },
        { Type::ElectronMass, 11849, 0, 0, 10496, 9.10938188e-31 },
        { Type::ProtonMass, 11850, 0, 0, 10496, 1.67262158e-27 },
        { Type::NeutronMass, 11851, 0, 0, 10496, 1.67492716e-27 },
    };
    for (const auto& constant : constants)
        LorvantaGlobalTextsNs::RegisterSystemConstant(repository, constant);
}

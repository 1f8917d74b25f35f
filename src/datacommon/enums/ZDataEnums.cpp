#include "datacommon/enums/ZDataEnums.h"

// The name tables, defined in this order so that static initialisation fills
// them in a fixed sequence. Entries past the named ones are empty texts and
// belong to the arrays.

const QString ZData::CurveFit::funcNames[19] = {
    QStringLiteral("POLYNOMIAL"),
    QStringLiteral("POWER"),
    QStringLiteral("INVERSE"),
    QStringLiteral("INVERSE_SQUARE"),
    QStringLiteral("INVERSE_NTH"),
    QStringLiteral("EXPONENTIAL"),
    QStringLiteral("EXPONENTIAL_BASE_10"),
    QStringLiteral("EXPONENTIAL_NATURAL"),
    QStringLiteral("INVERSE_EXPONENTIAL"),
    QStringLiteral("LOG"),
    QStringLiteral("LOG_BASE_10"),
    QStringLiteral("LOG_NATURAL"),
    QStringLiteral("SINE"),
    QStringLiteral("GAUSSIAN"),
    QStringLiteral("GAUSSIAN_NORMALIZED"),
    QStringLiteral("SINE_DAMPED"),
    QStringLiteral("USER"),
    QStringLiteral("COSINE_SQUARED"),
    QString(),
};

const QString ZData::ZAlignmentMode::names[4] = {
    QStringLiteral("Undefined"),
    QStringLiteral("Index"),
    QStringLiteral("Time_Interleaved"),
    QStringLiteral("Time_Interpolated"),
};

const QString ZData::DataError::names[18] = {
    QStringLiteral("NoError"),
    QStringLiteral("UnitializedStorage"),
    QStringLiteral("InvalidIndex"),
    QStringLiteral("DataIsReadOnly"),
    QStringLiteral("StorageBufferError"),
    QStringLiteral("ValueNotFound"),
    QStringLiteral("InputIndexInvalid"),
    QStringLiteral("InputValueOutOfRange"),
    QStringLiteral("NoDataConnection"),
    QStringLiteral("FileSystemError"),
    QStringLiteral("InvalidOperation"),
    QStringLiteral("UndefinedResult"),
    QStringLiteral("InvalidValue"),
    QStringLiteral("StorageBufferOverflow"),
    QStringLiteral("TransactionIDNotFound"),
    QString(),
    QString(),
    QString(),
};

const QString ZData::DataValueChangeAction::names[9] = {
    QStringLiteral("Undefined"),
    QStringLiteral("Appended"),
    QStringLiteral("Inserted"),
    QStringLiteral("Modified"),
    QStringLiteral("Deleted"),
    QStringLiteral("Attribute_Selection"),
    QStringLiteral("Attribute_Exclusion"),
    QStringLiteral("Attribute_Preview"),
    QStringLiteral("FrameComplete"),
};

const QString ZData::BundleDataChangeAction::names[13] = {
    QStringLiteral("Undefined"),
    QStringLiteral("MeasurementDataChanged"),
    QStringLiteral("UnitChanged"),
    QStringLiteral("AlignmentModeChanged"),
    QStringLiteral("InputAddedRemoved"),
    QStringLiteral("InputChangedDataConnection"),
    QStringLiteral("AdapterChanged"),
    QStringLiteral("FrameModeChanged"),
    QStringLiteral("UserRequested"),
    QStringLiteral("BundleOpened"),
    QStringLiteral("CurveFitComplete"),
    QString(),
    QString(),
};

const QString ZData::FrameMode::names[3] = {
    QStringLiteral("Off"),
    QStringLiteral("CompleteFrame"),
    QStringLiteral("AsDataIsAvailable"),
};

const QString ZData::InterfaceType::names[18] = {
    QStringLiteral("None"),
    QStringLiteral("DigitalAdapter"),
    QStringLiteral("AnalogAdapter"),
    QStringLiteral("Tamsor"),
    QStringLiteral("Gravon"),
    QStringLiteral("Vantrek"),
    QStringLiteral("HXR"),
    QStringLiteral("FulgoLink"),
    QStringLiteral("FulgoVesk"),
    QStringLiteral("TS7"),
    QStringLiteral("TS5"),
    QStringLiteral("DigitalFunctionGenerator"),
    QStringLiteral("OceanOptics"),
    QStringLiteral("Ostrel"),
    QStringLiteral("Computer"),
    QStringLiteral("DigitalInterface"),
    QStringLiteral("FulgoLink Air"),
    QStringLiteral("Pellion2"),
};

const QString ZData::InterfaceSubType::names[3] = {
    QStringLiteral("None"),
    QStringLiteral("RedKinecart"),
    QStringLiteral("BlueKinecart"),
};

QString ZData::DataParameter::DataGroup::GetDataGroupName(Enum group)
{
    switch (group) {
    case Run:
        return QStringLiteral("Run");
    case UserEnteredData:
        return QStringLiteral("UserEnteredData");
    case Model:
        return QStringLiteral("Model");
    case ImmediateCalculation:
        return QStringLiteral("ImmediateCalculation");
    case ExperimentalConstants:
        return QStringLiteral("ExperimentalConstants");
    case CurveFitGroup:
        return QStringLiteral("CurveFitGroup");
    case NaturalIndependent:
        return QStringLiteral("NaturalIndependent");
    case FFTSnapshot:
        return QStringLiteral("FFTSnapshot");
    case ScopeSnapshot:
        return QStringLiteral("ScopeSnapshot");
    case MixedDataCalculation:
        return QStringLiteral("MixedDataCalculation");
    case HistogramSnapshot:
        return QStringLiteral("HistogramSnapshot");
    case ExplanatoryVideo:
        return QStringLiteral("ExplanatoryVideo");
    case VideoSnapshot:
        return QStringLiteral("VideoSnapshot");
    case Trial:
        return QStringLiteral("Trial");
    case RunControlParameter:
        return QStringLiteral("RunControlParameter");
    case Other:
        return QStringLiteral("Other");
    case NoGroup:
        return QStringLiteral("None");
    case UserDefined:
        return QStringLiteral("UserDefined");
    default:
        break;
    }
    return QStringLiteral("InvalidDataGroupEnum");
}

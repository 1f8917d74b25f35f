#include "datacommon/enums/ZDataSetEnums.h"

// Name tables, filled during static initialisation.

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

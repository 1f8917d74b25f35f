#include "datacommon/enums/ZBundleEnums.h"

// The name tables, filled during static initialisation; entries past the
// named ones are empty texts and belong to the arrays.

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

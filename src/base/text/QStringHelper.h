#pragma once

#include <QChar>
#include <QString>

// Static helpers for building and taking apart interface texts: file-name
// parts, measurement names with units, channels, ports and symbols, the
// calculator's name rules, font sizes in style texts and Qt date patterns.
//
// The format texts below are empty until the application fills them from the
// numbered texts at start-up; every helper falls back to a plain form while a
// format it needs is empty. They are written once on the main thread and only
// read afterwards.
class QStringHelper
{
public:
    QStringHelper() = delete;

    static inline const QChar mLeftToRightMarker { 0x200E };
    static inline const QChar mRightToLeftMarker { 0x200F };

    // %1 = unit, set off by delimiters.
    static inline QString mDelimitedUnitFormat;
    // The opening delimiter of mDelimitedUnitFormat (skipping a leading
    // right-to-left mark); used to find the unit at the end of a name.
    static inline QChar mUnitFormatDelimiter;
    // %1 = name, %2 = unit; one line and two lines.
    static inline QString mNameUnitsFormat;
    static inline QString mMLNameUnitsFormat;
    // %1 = name, %2 = port / channel; %1 = name given as a symbol, %2 = channel.
    static inline QString mMeasNameWithPortFormat;
    static inline QString mMeasNameWithChannelFormat;
    static inline QString mMeasSymbolWithChannelFormat;
    // %1 = name, %2 = symbol.
    static inline QString mMeasNameWithSymbolNameFormat;
    // %1, %2 = the two parts of a video-analysis object's name.
    static inline QString mVideoAnalysisObjectNameFormat;
    static inline QString mRunParamReferenceDataSetName;
    // Not translated: stored in files as it is.
    static inline QString mTrialParamReferenceDataSetName { QStringLiteral("All Trials") };

    // Fills the format texts above from the loaded numbered texts; called once
    // at start-up after the interface language's texts are loaded.
    static void LoadFormatTexts();

    // File names and paths.
    static int GetByteLength(const QString& text);
    static QString StripFileExtension(const QString& text);
    static QString StripTerminalSeparators(const QString& path);
    static QString EnsureTerminalSeparator(const QString& path);
    static QString GetFileExtension(const QString& path);
    static QString GetFileName(const QString& path, bool withExtension);

    // Names of measurements.
    static QString BuildMeasurementUnitName(
        const QString& name, const QString& unit, bool multiLine = false, bool force = false);
    static QString GetMeasurementUnitNameDivider(bool multiLine, bool& nameFirst);
    static bool GetMeasurementUnitNameDividerPos(
        const QString& displayName, bool multiLine, bool fromEnd, int& position);
    static bool GetMeasurementUnitNameDividerPos(
        const QString& displayName, const QString& prefix, bool multiLine, bool fromEnd, int& position);
    static bool GetUnitNamePositions(
        const QString& displayName, bool multiLine, bool fromEnd, int& start, int& end);
    static bool GetUnitNamePositions(const QString& displayName, const QString& prefix, bool multiLine,
        bool fromEnd, int& start, int& end);
    static QString BuildDataName(const QString& name, const QString& channel, bool symbol, bool port);
    static QString BuildDataName(
        const QString& name, const QString& channel, const QString& units, bool symbol, bool port);
    static QString BuildDataNameWithSymbol(const QString& name, const QString& symbol, bool suppress);
    static QString BuildVideoAnalysisObjectName(const QString& first, const QString& second);

    // Names in the calculator.
    static bool StringContainsEnglishDigits(const QString& text);
    static bool StringContainsAnySpecifiedChar(const QString& text, const QString& characters);
    static bool IsNotValidCalculatorTokenCharacter(QChar character, bool lettersOnly);
    static bool StringIsNotValidCalculatorToken(const QString& text, bool emptyAllowed);
    static bool ForceStringToValidCalculatorToken(const QString& text, QString& result);

    // Style and date texts.
    static void ConvertFontPointSizeToPixelSize(QString& style, int dotsPerInch);
    static QString BuildQtDateFormat(const QString& dateOrder, const QString& separator, bool twoDigitDay,
        bool twoDigitMonth, bool fourDigitYear);
};

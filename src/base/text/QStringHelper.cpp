#include "base/text/QStringHelper.h"
#include "base/text/ZResourceManager.h"

#include <QDir>
#include <QLatin1Char>
#include <QLatin1String>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStringList>

#include <climits>
#include <cmath>

namespace QStringHelperNs {

const QLatin1String kFirstPlaceholder("%1");
const QLatin1String kSecondPlaceholder("%2");

// Fills %1 and %2 in one pass, so that a "%2" typed inside a user's name is
// left as it is. An empty format (texts not loaded yet) gives the first part.
QString FillTwoPartFormat(const QString& format, const QString& first, const QString& second)
{
    if (format.isEmpty())
        return first;
    return format.arg(first, second);
}

bool IsSeparator(QChar character)
{
    return character == QLatin1Char('/') || character == QLatin1Char('\\');
}

bool IsTokenLetter(QChar character)
{
    const ushort code = character.unicode();
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
        return true;
    return code > 0x7F && character.isLetter();
}

} // namespace QStringHelperNs

// ---------------------------------------------------------------- file names

int QStringHelper::GetByteLength(const QString& text)
{
    return text.size() * 2;
}

QString QStringHelper::StripFileExtension(const QString& text)
{
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    return text.left(dot);
}

QString QStringHelper::StripTerminalSeparators(const QString& path)
{
    int length = path.size();
    while (length > 0 && QStringHelperNs::IsSeparator(path.at(length - 1)))
        --length;
    return path.left(length);
}

QString QStringHelper::EnsureTerminalSeparator(const QString& path)
{
    if (!path.isEmpty() && QStringHelperNs::IsSeparator(path.at(path.size() - 1)))
        return path;
    return path + QDir::separator();
}

QString QStringHelper::GetFileExtension(const QString& path)
{
    const QString nativePath = QDir::toNativeSeparators(path);
    const int dot = nativePath.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name is not the file's extension.
    if (dot < 0 || dot < nativePath.lastIndexOf(QDir::separator()))
        return QString();
    return nativePath.mid(dot);
}

QString QStringHelper::GetFileName(const QString& path, bool withExtension)
{
    const QString nativePath = QDir::toNativeSeparators(path);
    const int separator = nativePath.lastIndexOf(QDir::separator());
    if (separator < 0)
        return QString();
    QString name = nativePath.mid(separator + 1);
    if (!withExtension)
        name.chop(GetFileExtension(name).size());
    return name;
}

// ------------------------------------------------------ names of measurements

QString QStringHelper::BuildMeasurementUnitName(
    const QString& name, const QString& unit, bool multiLine, bool force)
{
    if (unit.isEmpty() && !force)
        return name;
    const QString& format = multiLine ? mMLNameUnitsFormat : mNameUnitsFormat;
    if (!format.isEmpty())
        return format.arg(name, unit);
    if (multiLine)
        return name + QLatin1Char('\n') + QLatin1Char('(') + unit + QLatin1Char(')');
    return name + QLatin1String(" (") + unit + QLatin1Char(')');
}

QString QStringHelper::GetMeasurementUnitNameDivider(bool multiLine, bool& nameFirst)
{
    const QString& format = multiLine ? mMLNameUnitsFormat : mNameUnitsFormat;
    const int namePos = format.indexOf(QStringHelperNs::kFirstPlaceholder);
    const int unitPos = format.indexOf(QStringHelperNs::kSecondPlaceholder);
    if (namePos < 0 || unitPos <= 0)
        return QString();
    nameFirst = namePos < unitPos;
    if (!nameFirst)
        return QString();
    const int dividerStart = namePos + QStringHelperNs::kFirstPlaceholder.size();
    return format.mid(dividerStart, unitPos - dividerStart);
}

bool QStringHelper::GetMeasurementUnitNameDividerPos(
    const QString& displayName, bool multiLine, bool fromEnd, int& position)
{
    bool nameFirst = false;
    const QString divider = GetMeasurementUnitNameDivider(multiLine, nameFirst);
    // No divider (format not loaded, or unit before name) finds nothing.
    if (divider.isEmpty()) {
        position = -1;
        return false;
    }
    position = (multiLine || fromEnd) ? displayName.lastIndexOf(divider) : displayName.indexOf(divider);
    return position >= 0;
}

bool QStringHelper::GetMeasurementUnitNameDividerPos(
    const QString& displayName, const QString& prefix, bool multiLine, bool fromEnd, int& position)
{
    if (!displayName.startsWith(prefix))
        return GetMeasurementUnitNameDividerPos(displayName, multiLine, fromEnd, position);
    const bool found
        = GetMeasurementUnitNameDividerPos(displayName.mid(prefix.size()), multiLine, fromEnd, position);
    position += prefix.size();
    return found;
}

bool QStringHelper::GetUnitNamePositions(
    const QString& displayName, bool multiLine, bool fromEnd, int& start, int& end)
{
    start = -1;
    end = -1;
    const int unitPlaceholder = mDelimitedUnitFormat.indexOf(QStringHelperNs::kFirstPlaceholder);
    if (unitPlaceholder < 0)
        return false;
    const QString closing
        = mDelimitedUnitFormat.mid(unitPlaceholder + QStringHelperNs::kFirstPlaceholder.size());

    bool nameFirst = false;
    const QString divider = GetMeasurementUnitNameDivider(multiLine, nameFirst);
    int dividerPos = -1;
    if (!GetMeasurementUnitNameDividerPos(displayName, multiLine, fromEnd, dividerPos))
        return false;
    start = dividerPos + divider.size();
    end = displayName.indexOf(closing, start);
    return end > start;
}

bool QStringHelper::GetUnitNamePositions(
    const QString& displayName, const QString& prefix, bool multiLine, bool fromEnd, int& start, int& end)
{
    if (!displayName.startsWith(prefix))
        return GetUnitNamePositions(displayName, multiLine, fromEnd, start, end);
    const bool found = GetUnitNamePositions(displayName.mid(prefix.size()), multiLine, fromEnd, start, end);
    start += prefix.size();
    end += prefix.size();
    return found;
}

QString QStringHelper::BuildDataName(const QString& name, const QString& channel, bool symbol, bool port)
{
    if (channel.isEmpty())
        return name;
    const QString& format = port ? mMeasNameWithPortFormat
                                 : (symbol ? mMeasSymbolWithChannelFormat : mMeasNameWithChannelFormat);
    return QStringHelperNs::FillTwoPartFormat(format, name, channel);
}

QString QStringHelper::BuildDataName(
    const QString& name, const QString& channel, const QString& units, bool symbol, bool port)
{
    const QString withChannel = BuildDataName(name, channel, symbol, port);
    if (units.isEmpty())
        return withChannel;
    return QStringHelperNs::FillTwoPartFormat(mNameUnitsFormat, withChannel, units);
}

QString QStringHelper::BuildDataNameWithSymbol(const QString& name, const QString& symbol, bool suppress)
{
    if (suppress || symbol.isEmpty())
        return name;
    return QStringHelperNs::FillTwoPartFormat(mMeasNameWithSymbolNameFormat, name, symbol);
}

QString QStringHelper::BuildVideoAnalysisObjectName(const QString& first, const QString& second)
{
    return QStringHelperNs::FillTwoPartFormat(mVideoAnalysisObjectNameFormat, first, second);
}

// --------------------------------------------------- names in the calculator

bool QStringHelper::StringContainsEnglishDigits(const QString& text)
{
    for (QChar character : text) {
        if (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
            return true;
    }
    return false;
}

bool QStringHelper::StringContainsAnySpecifiedChar(const QString& text, const QString& characters)
{
    for (QChar character : characters) {
        if (text.contains(character))
            return true;
    }
    return false;
}

bool QStringHelper::IsNotValidCalculatorTokenCharacter(QChar character, bool lettersOnly)
{
    if (QStringHelperNs::IsTokenLetter(character))
        return false;
    if (lettersOnly)
        return true;
    const ushort code = character.unicode();
    if (code >= '0' && code <= '9')
        return false;
    if (code < 0x80)
        return code != '.' && code != '_';
    if (character.category() == QChar::Number_DecimalDigit)
        return false;
    // Subscript digits, letters and signs, as the name editor writes them.
    if ((code >= 0x2080 && code <= 0x2094) || (code >= 0x1D62 && code <= 0x1D6A))
        return false;
    return true;
}

bool QStringHelper::StringIsNotValidCalculatorToken(const QString& text, bool emptyAllowed)
{
    if (text.isEmpty())
        return !emptyAllowed;
    if (!QStringHelperNs::IsTokenLetter(text.at(0)))
        return true;
    for (int i = 1; i < text.size(); ++i) {
        if (IsNotValidCalculatorTokenCharacter(text.at(i), false))
            return true;
    }
    return false;
}

bool QStringHelper::ForceStringToValidCalculatorToken(const QString& text, QString& result)
{
    // A token must begin with a letter: everything before the first letter is
    // dropped, so "12" gives nothing rather than the invalid "2".
    bool dropped = false;
    bool letterSeen = false;
    for (QChar character : text) {
        const bool keep = letterSeen ? !IsNotValidCalculatorTokenCharacter(character, false)
                                     : QStringHelperNs::IsTokenLetter(character);
        if (keep) {
            result.append(character);
            letterSeen = true;
        } else {
            dropped = true;
        }
    }
    return dropped;
}

// ----------------------------------------------------- style and date texts

void QStringHelper::ConvertFontPointSizeToPixelSize(QString& style, int dotsPerInch)
{
    if (dotsPerInch == 72)
        return;
    static const QRegularExpression pointSize(QStringLiteral("(font-size:)(\\d*\\.\\d+|\\d*)(pt;)"));
    int offset = 0;
    for (;;) {
        const QRegularExpressionMatch match = pointSize.match(style, offset);
        if (!match.hasMatch())
            break;
        const double points = match.captured(2).toDouble();
        // Multiplying before dividing keeps whole results exact (147pt at 120 dpi
        // is 245px; dividing first gives 244.999... and floors to 244).
        const double pixels = std::floor(points * dotsPerInch / 72.0);
        // Pasted text can carry absurd sizes; clamp instead of overflowing the int.
        const int pixelSize = std::isnan(pixels)
            ? 0
            : static_cast<int>(qBound(static_cast<double>(INT_MIN), pixels, static_cast<double>(INT_MAX)));
        const QString replacement = QStringLiteral("font-size:%1px;").arg(pixelSize);
        style.replace(match.capturedStart(), match.capturedLength(), replacement);
        offset = match.capturedStart() + replacement.size();
    }
}

QString QStringHelper::BuildQtDateFormat(const QString& dateOrder, const QString& separator, bool twoDigitDay,
    bool twoDigitMonth, bool fourDigitYear)
{
    const QStringList parts = dateOrder.split(QLatin1Char('_'), Qt::KeepEmptyParts);
    QString format;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            format += separator;
        const QString& part = parts.at(i);
        if (part.startsWith(QLatin1Char('D')))
            format += twoDigitDay ? QLatin1String("dd") : QLatin1String("d");
        else if (part.startsWith(QLatin1Char('M')))
            format += twoDigitMonth ? QLatin1String("MM") : QLatin1String("M");
        else if (part.startsWith(QLatin1Char('Y')))
            format += fourDigitYear ? QLatin1String("yyyy") : QLatin1String("yy");
    }
    return format;
}

void QStringHelper::LoadFormatTexts()
{
    const ZResourceManager& texts = ZResourceManager::sInstance;
    mDelimitedUnitFormat = texts.LoadStringResource(10153);
    if (mDelimitedUnitFormat.size() >= 2) {
        mUnitFormatDelimiter = mDelimitedUnitFormat.at(0) == mRightToLeftMarker ? mDelimitedUnitFormat.at(1)
                                                                                : mDelimitedUnitFormat.at(0);
    }
    mNameUnitsFormat = texts.LoadStringResource(10156);
    mMLNameUnitsFormat = texts.LoadTwoLineStringResource(13234, 13235, false);
    mMeasNameWithPortFormat = texts.LoadStringResource(42201);
    mMeasNameWithChannelFormat = texts.LoadStringResource(10155);
    mMeasSymbolWithChannelFormat = texts.LoadStringResource(10154);
    mMeasNameWithSymbolNameFormat = texts.LoadStringResource(11991);
    mVideoAnalysisObjectNameFormat = texts.LoadStringResource(16543);
    mRunParamReferenceDataSetName = texts.LoadStringResource(15000);
}

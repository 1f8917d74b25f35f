#include "base/xml/DomUtils.h"

#include "base/format/ZNumberFormatter.h"
#include "base/types/ZCheckListType.h"
#include "base/types/ZCheckListWithStateType.h"
#include "base/types/ZListType.h"
#include "base/types/ZListWithStateType.h"

#include <QDomDocument>
#include <QDomElement>
#include <QLine>
#include <QLineF>
#include <QLocale>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <climits>
#include <cmath>

const QString DomUtils::TrueText = QStringLiteral("TRUE");
const QString DomUtils::FalseText = QStringLiteral("FALSE");
const QString DomUtils::NameText = QStringLiteral("Name");
const QString DomUtils::IndexText = QStringLiteral("Index");
const QString DomUtils::EnabledText = QStringLiteral("Enabled");
const QString DomUtils::LeftText = QStringLiteral("Left");
const QString DomUtils::TopText = QStringLiteral("Top");
const QString DomUtils::WidthText = QStringLiteral("Width");
const QString DomUtils::HeightText = QStringLiteral("Height");
const QString DomUtils::XText = QStringLiteral("X");
const QString DomUtils::YText = QStringLiteral("Y");

namespace DomUtilsNs {

const QString kLineX1 = QStringLiteral("x1");
const QString kLineY1 = QStringLiteral("y1");
const QString kLineX2 = QStringLiteral("x2");
const QString kLineY2 = QStringLiteral("y2");

const QString kOutputFormatMode = QStringLiteral("OutputFormatMode");
const QString kFixedDecimals = QStringLiteral("FixedDecimals");
const QString kSignificantFigures = QStringLiteral("SignificantFigures");
const QString kEngineeringNotation = QStringLiteral("EngineeringNotation");
const QString kScientificNotation = QStringLiteral("ScientificNotation");
const QString kRangeLower = QStringLiteral("RangeLower");
const QString kRangeUpper = QStringLiteral("RangeUpper");
const QString kResolution = QStringLiteral("Resolution");
const QString kSNThresholdAllowed = QStringLiteral("SNThresholdAllowed");
const QString kSNLowerExponent = QStringLiteral("SNLowerExponent");
const QString kSNUpperExponent = QStringLiteral("SNUpperExponent");
const QString kZLThresholdAllowed = QStringLiteral("ZLThresholdAllowed");
const QString kZLLowerValue = QStringLiteral("ZLLowerValue");
const QString kZLUpperValue = QStringLiteral("ZLUpperValue");

const QString kNumberOfNames = QStringLiteral("NumberOfNames");
const QString kCheckedItem = QStringLiteral("CheckedItem");
const QString kIsChecked = QStringLiteral("IsChecked");

// Highest output mode a formatter knows; a saved mode beyond it is damaged.
constexpr int kLastOutputMode = DateTimeMillisecondsOutput;

void SetReal(QDomElement& target, const QString& name, double value)
{
    target.setAttribute(name, DomUtils::RealToText(value));
}

// Integers are written through the 64-bit overloads, as the file format has
// always been written.
void SetInteger(QDomElement& target, const QString& name, int value)
{
    target.setAttribute(name, static_cast<qlonglong>(value));
}

void SetFlag(QDomElement& target, const QString& name, bool value)
{
    target.setAttribute(name, static_cast<qlonglong>(value ? 1 : 0));
}

int ToInteger(const QDomElement& element, const QString& name, bool* ok)
{
    return element.attribute(name).toInt(ok, 10);
}

double ToReal(const QDomElement& element, const QString& name, bool* ok)
{
    return element.attribute(name).toDouble(ok);
}

// A flag inside formatter and list elements: any integer but 0 is set.
bool ToFlag(const QDomElement& element, const QString& name, bool* ok = nullptr)
{
    return ToInteger(element, name, ok) != 0;
}

// The child a reader looks at; null for an empty name (which would otherwise
// match any child) or when there is none.
QDomElement FindChild(const QDomElement& element, const QString& name)
{
    if (element.isNull() || name.isEmpty())
        return QDomElement();
    return element.firstChildElement(name);
}

bool CanWriteAttribute(const QDomElement& element, const QString& name)
{
    return !element.isNull() && !name.isEmpty();
}

// Whether first + length - 1 (a rectangle's far edge) fits an int.
bool FarEdgeFits(int first, int length)
{
    const long long edge = static_cast<long long>(first) + length - 1;
    return edge >= INT_MIN && edge <= INT_MAX;
}

// Stores a converted width or height, or 0 for one that did not convert.
// One whose far edge would overflow counts as not converted, like a text
// that is not a number; a 0 that cannot be stored either leaves the extent.
bool StoreExtent(QRect& rect, bool vertical, int length, bool converted)
{
    const int first = vertical ? rect.top() : rect.left();
    const bool fits = converted && FarEdgeFits(first, length);
    const int stored = fits ? length : 0;
    if (fits || FarEdgeFits(first, 0)) {
        if (vertical)
            rect.setHeight(stored);
        else
            rect.setWidth(stored);
    }
    return fits;
}

void WriteCheckedItems(QDomElement& target, const QStringList& names, const QMap<int, bool>& checked)
{
    for (int position = 0; position < names.size(); ++position) {
        QDomElement item = target.ownerDocument().createElement(kCheckedItem);
        item.setAttribute(DomUtils::NameText, names.at(position));
        SetInteger(item, DomUtils::IndexText, position);
        SetFlag(item, kIsChecked, checked.value(position, false));
        target.appendChild(item);
    }
}

// Appends the names of the "CheckedItem" children and stores their states.
// The loop follows the real children, never the saved count; false when the
// count disagrees with them or an entry names no position of the list.
// The real children, whatever the saved "NumberOfNames" says: the count is
// neither trusted nor required.
void ReadCheckedItems(const QDomElement& source, QStringList& names, QMap<int, bool>& checked)
{
    for (QDomElement item = source.firstChildElement(kCheckedItem); !item.isNull();
         item = item.nextSiblingElement(kCheckedItem)) {
        names.append(item.attribute(DomUtils::NameText));
        const int position = ToInteger(item, DomUtils::IndexText, nullptr);
        if (position >= 0 && position < names.size())
            checked.insert(position, ToFlag(item, kIsChecked));
    }
}

} // namespace DomUtilsNs

QString DomUtils::RealToText(double value)
{
    // The shortest form drops the sign of zero; a negative zero is kept.
    if (value == 0.0 && std::signbit(value))
        return QStringLiteral("-0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QDomElement DomUtils::WriteSetup(QDomElement& element, const QString& name)
{
    if (element.isNull())
        return QDomElement();
    if (name.isEmpty())
        return element;
    QDomElement child = element.ownerDocument().createElement(name);
    if (child.isNull())
        return child;
    element.appendChild(child);
    return child;
}

// ---------------------------------------------------------------------------
// Geometry

bool DomUtils::WriteRect(QDomElement& element, const QString& name, const QRect& value)
{
    QDomElement target = WriteSetup(element, name);
    if (target.isNull())
        return false;
    DomUtilsNs::SetInteger(target, LeftText, value.x());
    DomUtilsNs::SetInteger(target, TopText, value.y());
    DomUtilsNs::SetInteger(target, WidthText, value.width());
    DomUtilsNs::SetInteger(target, HeightText, value.height());
    return true;
}

bool DomUtils::WriteRect(QDomElement& element, const QString& name, const QRectF& value)
{
    QDomElement target = WriteSetup(element, name);
    if (target.isNull())
        return false;
    DomUtilsNs::SetReal(target, LeftText, value.x());
    DomUtilsNs::SetReal(target, TopText, value.y());
    DomUtilsNs::SetReal(target, WidthText, value.width());
    DomUtilsNs::SetReal(target, HeightText, value.height());
    return true;
}

bool DomUtils::ReadRect(const QDomElement& element, const QString& name, QRect& value)
{
    using namespace DomUtilsNs;
    const QDomElement source = FindChild(element, name);
    if (source.isNull())
        return false;
    bool ok = false;
    value.setLeft(ToInteger(source, LeftText, &ok));
    if (!ok)
        return false;
    value.setTop(ToInteger(source, TopText, &ok));
    if (!ok)
        return false;
    const int width = ToInteger(source, WidthText, &ok);
    if (!StoreExtent(value, false, width, ok))
        return false;
    const int height = ToInteger(source, HeightText, &ok);
    return StoreExtent(value, true, height, ok);
}

bool DomUtils::ReadRect(const QDomElement& element, const QString& name, QRectF& value)
{
    using namespace DomUtilsNs;
    const QDomElement source = FindChild(element, name);
    if (source.isNull())
        return false;
    bool ok = false;
    value.moveLeft(ToReal(source, LeftText, &ok));
    if (!ok)
        return false;
    value.moveTop(ToReal(source, TopText, &ok));
    if (!ok)
        return false;
    value.setWidth(ToReal(source, WidthText, &ok));
    if (!ok)
        return false;
    value.setHeight(ToReal(source, HeightText, &ok));
    return ok;
}

namespace DomUtilsNs {

// One attribute in the integer or the real form, chosen by the value's type.
void SetNumber(QDomElement& target, const QString& name, int value)
{
    SetInteger(target, name, value);
}
void SetNumber(QDomElement& target, const QString& name, qreal value)
{
    SetReal(target, name, value);
}
void ToNumber(const QDomElement& source, const QString& name, int& value, bool* ok)
{
    value = ToInteger(source, name, ok);
}
void ToNumber(const QDomElement& source, const QString& name, qreal& value, bool* ok)
{
    value = ToReal(source, name, ok);
}

// Writes the attributes of the given names from the values, in order, into a
// new child element (or the element itself when the name is empty).
template<typename Number, size_t Count>
bool WriteNumbers(QDomElement& element, const QString& name, const QString* const (&names)[Count],
    const Number (&values)[Count])
{
    QDomElement target = DomUtils::WriteSetup(element, name);
    if (target.isNull())
        return false;
    for (size_t i = 0; i < Count; ++i)
        SetNumber(target, *names[i], values[i]);
    return true;
}

// Reads the attributes of the given names from the named child, in order,
// stopping at the first that does not convert; false when the child is
// missing or a value did not convert.
template<typename Number, size_t Count>
bool ReadNumbers(const QDomElement& element, const QString& name, const QString* const (&names)[Count],
    Number (&values)[Count])
{
    const QDomElement source = FindChild(element, name);
    if (source.isNull())
        return false;
    for (size_t i = 0; i < Count; ++i) {
        bool ok = false;
        ToNumber(source, *names[i], values[i], &ok);
        if (!ok)
            return false;
    }
    return true;
}

template<typename Size> bool WriteSizeOf(QDomElement& element, const QString& name, const Size& value)
{
    using Number = decltype(value.width());
    return WriteNumbers<Number, 2>(
        element, name, { &DomUtils::WidthText, &DomUtils::HeightText }, { value.width(), value.height() });
}

// Like the other readers, a width that converted is kept even when the
// height then fails.
template<typename Size> bool ReadSizeOf(const QDomElement& element, const QString& name, Size& value)
{
    using Number = decltype(value.width());
    Number numbers[2] = { value.width(), value.height() };
    const bool ok
        = ReadNumbers<Number, 2>(element, name, { &DomUtils::WidthText, &DomUtils::HeightText }, numbers);
    if (!FindChild(element, name).isNull()) {
        value.setWidth(numbers[0]);
        value.setHeight(numbers[1]);
    }
    return ok;
}

template<typename Point> bool WritePointOf(QDomElement& element, const QString& name, const Point& value)
{
    using Number = decltype(value.x());
    return WriteNumbers<Number, 2>(
        element, name, { &DomUtils::XText, &DomUtils::YText }, { value.x(), value.y() });
}

template<typename Point> bool ReadPointOf(const QDomElement& element, const QString& name, Point& value)
{
    using Number = decltype(value.x());
    Number numbers[2] = { value.x(), value.y() };
    const bool ok = ReadNumbers<Number, 2>(element, name, { &DomUtils::XText, &DomUtils::YText }, numbers);
    if (!FindChild(element, name).isNull()) {
        value.setX(numbers[0]);
        value.setY(numbers[1]);
    }
    return ok;
}

template<typename Line> bool WriteLineOf(QDomElement& element, const QString& name, const Line& value)
{
    using Number = decltype(value.x1());
    return WriteNumbers<Number, 4>(element, name, { &kLineX1, &kLineY1, &kLineX2, &kLineY2 },
        { value.x1(), value.y1(), value.x2(), value.y2() });
}

// A line is taken only when all four ends converted.
template<typename Line> bool ReadLineOf(const QDomElement& element, const QString& name, Line& value)
{
    using Number = decltype(value.x1());
    Number numbers[4] = {};
    if (!ReadNumbers<Number, 4>(element, name, { &kLineX1, &kLineY1, &kLineX2, &kLineY2 }, numbers))
        return false;
    value = Line(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

} // namespace DomUtilsNs

bool DomUtils::WriteSize(QDomElement& element, const QString& name, const QSize& value)
{
    return DomUtilsNs::WriteSizeOf(element, name, value);
}

bool DomUtils::WriteSize(QDomElement& element, const QString& name, const QSizeF& value)
{
    return DomUtilsNs::WriteSizeOf(element, name, value);
}

bool DomUtils::ReadSize(const QDomElement& element, const QString& name, QSize& value)
{
    return DomUtilsNs::ReadSizeOf(element, name, value);
}

bool DomUtils::ReadSize(const QDomElement& element, const QString& name, QSizeF& value)
{
    return DomUtilsNs::ReadSizeOf(element, name, value);
}

bool DomUtils::WritePoint(QDomElement& element, const QString& name, const QPoint& value)
{
    return DomUtilsNs::WritePointOf(element, name, value);
}

bool DomUtils::WritePoint(QDomElement& element, const QString& name, const QPointF& value)
{
    return DomUtilsNs::WritePointOf(element, name, value);
}

bool DomUtils::ReadPoint(const QDomElement& element, const QString& name, QPoint& value)
{
    return DomUtilsNs::ReadPointOf(element, name, value);
}

bool DomUtils::ReadPoint(const QDomElement& element, const QString& name, QPointF& value)
{
    return DomUtilsNs::ReadPointOf(element, name, value);
}

bool DomUtils::ReadPoints(const QDomElement& element, const QString& name, QVector<QPointF>& points)
{
    using namespace DomUtilsNs;
    points.clear();
    for (QDomElement source = FindChild(element, name); !source.isNull();
         source = source.nextSiblingElement(name)) {
        bool xOk = false;
        bool yOk = false;
        const double x = ToReal(source, XText, &xOk);
        const double y = xOk ? ToReal(source, YText, &yOk) : 0.0;
        if (!xOk || !yOk)
            return false;
        points.append(QPointF(x, y));
    }
    return true;
}

bool DomUtils::WriteLine(QDomElement& element, const QString& name, const QLine& value)
{
    return DomUtilsNs::WriteLineOf(element, name, value);
}

bool DomUtils::WriteLine(QDomElement& element, const QString& name, const QLineF& value)
{
    return DomUtilsNs::WriteLineOf(element, name, value);
}

bool DomUtils::ReadLine(const QDomElement& element, const QString& name, QLine& value)
{
    return DomUtilsNs::ReadLineOf(element, name, value);
}

bool DomUtils::ReadLine(const QDomElement& element, const QString& name, QLineF& value)
{
    return DomUtilsNs::ReadLineOf(element, name, value);
}

// ---------------------------------------------------------------------------
// Number formatter

bool DomUtils::WriteNumberFormatter(QDomElement& element, const QString& name, const ZNumberFormatter& value)
{
    using namespace DomUtilsNs;
    QDomElement target = WriteSetup(element, name);
    if (target.isNull())
        return false;
    double rangeLower = 0.0;
    double rangeUpper = 0.0;
    value.GetAllowedRanges(rangeLower, rangeUpper);
    double zeroLower = 0.0;
    double zeroUpper = 0.0;
    value.GetZeroLevelThresholds(zeroLower, zeroUpper);

    SetInteger(target, kOutputFormatMode, value.GetNumericOutputFormatMode());
    SetInteger(target, kFixedDecimals, value.GetFixedPrecision());
    SetInteger(target, kSignificantFigures, value.GetSignificantFigures());
    SetInteger(target, kEngineeringNotation, value.GetEngineeringNotationDecimals());
    SetInteger(target, kScientificNotation, value.GetScientificNotationDigitsCount());
    SetReal(target, kRangeLower, rangeLower);
    SetReal(target, kRangeUpper, rangeUpper);
    SetReal(target, kResolution, value.GetAccuracy());
    SetFlag(target, kSNThresholdAllowed, value.GetAllowAutoTransitionToScientificNotation());
    SetInteger(target, kSNLowerExponent, value.GetLowerScientificTransitionThresholdExponent());
    SetInteger(target, kSNUpperExponent, value.GetUpperScientificTransitionThresholdExponent());
    SetFlag(target, kZLThresholdAllowed, value.GetAllowZeroThresholdDetection());
    SetReal(target, kZLLowerValue, zeroLower);
    SetReal(target, kZLUpperValue, zeroUpper);
    return true;
}

bool DomUtils::ReadNumberFormatter(const QDomElement& element, const QString& name, ZNumberFormatter& value)
{
    using namespace DomUtilsNs;
    const QDomElement source = FindChild(element, name);
    if (source.isNull())
        return false;
    bool ok = false;

    // Engineering mode is read as scientific, taking its digits from the
    // engineering decimals.
    const int mode = ToInteger(source, kOutputFormatMode, &ok);
    if (ok && (mode < 0 || mode > kLastOutputMode))
        return false; // a mode no formatter knows: keep the current one
    const bool wasEngineering = mode == EngineeringNotationOutput;
    value.SetNumericOutputFormatMode(
        static_cast<NumericOutputFormatMode>(wasEngineering ? ScientificNotationOutput : mode));
    if (!ok)
        return false;

    value.SetFixedPrecision(ToInteger(source, kFixedDecimals, &ok));
    if (!ok)
        return false;
    value.SetSignificantFigures(ToInteger(source, kSignificantFigures, &ok));
    if (!ok)
        return false;
    const int engineeringDecimals = ToInteger(source, kEngineeringNotation, &ok);
    value.SetEngineeringNotationDecimals(engineeringDecimals);
    if (!ok)
        return false;
    const int scientificDigits = ToInteger(source, kScientificNotation, &ok);
    value.SetScientificNotationDigitsCount(wasEngineering ? engineeringDecimals : scientificDigits);
    if (!ok)
        return false;

    const double rangeLower = ToReal(source, kRangeLower, &ok);
    value.SetAllowedRangeLower(rangeLower);
    if (!ok)
        return false;
    value.SetAllowedRangeUpper(ToReal(source, kRangeUpper, &ok));
    if (!ok)
        return false;
    // The lower limit is refused while it is not below the current upper
    // one; once the saved upper limit is in place it can be taken.
    if (value.GetAllowedRangeLower() != rangeLower)
        value.SetAllowedRangeLower(rangeLower);
    value.SetAccuracy(ToReal(source, kResolution, &ok));
    if (!ok)
        return false;

    value.SetAllowAutoTransitionToScientificNotation(ToFlag(source, kSNThresholdAllowed, &ok));
    if (!ok)
        return false;
    value.SetScientificNotationExponentLowerTransitionThreshold(ToInteger(source, kSNLowerExponent, &ok));
    if (!ok)
        return false;
    value.SetScientificNotationExponentUpperTransitionThreshold(ToInteger(source, kSNUpperExponent, &ok));
    if (!ok)
        return false;

    value.SetAllowZeroThresholdDetection(ToFlag(source, kZLThresholdAllowed, &ok));
    if (!ok)
        return false;
    value.SetZeroLevelLowerThreshold(ToReal(source, kZLLowerValue, &ok));
    if (!ok)
        return false;
    value.SetZeroLevelUpperThreshold(ToReal(source, kZLUpperValue, &ok));
    return ok;
}

// ---------------------------------------------------------------------------
// List values

bool DomUtils::WriteListType(QDomElement& element, const QString& name, const ZListType& value)
{
    QDomElement target = WriteSetup(element, name);
    if (target.isNull())
        return false;
    DomUtilsNs::SetInteger(target, IndexText, value.mCurrentIndex);
    return true;
}

bool DomUtils::ReadListType(const QDomElement& element, const QString& name, ZListType& value)
{
    using namespace DomUtilsNs;
    const QDomElement source = FindChild(element, name);
    if (source.isNull())
        return false;
    value.mCurrentIndex = ToInteger(source, IndexText, nullptr);
    return true;
}

bool DomUtils::WriteListWithStateType(
    QDomElement& element, const QString& name, const ZListWithStateType& value)
{
    using namespace DomUtilsNs;
    QDomElement target = WriteSetup(element, name);
    if (target.isNull())
        return false;
    SetFlag(target, EnabledText, value.mState);
    SetInteger(target, IndexText, value.mCurrentIndex);
    return true;
}

bool DomUtils::ReadListWithStateType(
    const QDomElement& element, const QString& name, ZListWithStateType& value)
{
    using namespace DomUtilsNs;
    const QDomElement source = FindChild(element, name);
    if (source.isNull())
        return false;
    value.mState = ToFlag(source, EnabledText);
    value.mCurrentIndex = ToInteger(source, IndexText, nullptr);
    return true;
}

bool DomUtils::WriteCheckListType(QDomElement& element, const QString& name, const ZCheckListType& value)
{
    using namespace DomUtilsNs;
    QDomElement target = WriteSetup(element, name);
    if (target.isNull())
        return false;
    SetInteger(target, kNumberOfNames, value.mNames.size());
    WriteCheckedItems(target, value.mNames, value.mChecked);
    return true;
}

bool DomUtils::ReadCheckListType(const QDomElement& element, const QString& name, ZCheckListType& value)
{
    using namespace DomUtilsNs;
    const QDomElement source = FindChild(element, name);
    if (source.isNull())
        return false;
    ReadCheckedItems(source, value.mNames, value.mChecked);
    return true;
}

bool DomUtils::WriteCheckListWithStateType(
    QDomElement& element, const QString& name, const ZCheckListWithStateType& value)
{
    using namespace DomUtilsNs;
    QDomElement target = WriteSetup(element, name);
    if (target.isNull())
        return false;
    SetInteger(target, kNumberOfNames, value.mNames.size());
    SetFlag(target, EnabledText, value.mState);
    WriteCheckedItems(target, value.mNames, value.mChecked);
    return true;
}

bool DomUtils::ReadCheckListWithStateType(
    const QDomElement& element, const QString& name, ZCheckListWithStateType& value)
{
    using namespace DomUtilsNs;
    const QDomElement source = FindChild(element, name);
    if (source.isNull())
        return false;
    value.mState = ToFlag(source, EnabledText);
    ReadCheckedItems(source, value.mNames, value.mChecked);
    return true;
}

// ---------------------------------------------------------------------------
// Attributes

bool DomUtils::WriteInt(QDomElement& element, const QString& name, int value)
{
    if (!DomUtilsNs::CanWriteAttribute(element, name))
        return false;
    element.setAttribute(name, static_cast<qlonglong>(value));
    return true;
}

bool DomUtils::WriteInt(QDomElement& element, const QString& name, unsigned int value)
{
    if (!DomUtilsNs::CanWriteAttribute(element, name))
        return false;
    element.setAttribute(name, static_cast<qulonglong>(value));
    return true;
}

bool DomUtils::ReadInt(const QDomElement& element, const QString& name, int& value)
{
    if (element.isNull() || name.isEmpty())
        return false;
    const QString text = element.attribute(name);
    if (text.isEmpty())
        return false;
    bool ok = false;
    const int converted = text.toInt(&ok, 10);
    if (ok)
        value = converted;
    return ok;
}

bool DomUtils::ReadInt(const QDomElement& element, const QString& name, unsigned int& value)
{
    if (element.isNull() || name.isEmpty())
        return false;
    const QString text = element.attribute(name);
    if (text.isEmpty())
        return false;
    bool ok = false;
    const unsigned int converted = text.toUInt(&ok, 10);
    if (ok)
        value = converted;
    return ok;
}

bool DomUtils::WriteBool(QDomElement& element, const QString& name, bool value)
{
    if (!DomUtilsNs::CanWriteAttribute(element, name))
        return false;
    element.setAttribute(name, value ? TrueText : FalseText);
    return true;
}

bool DomUtils::ReadBool(const QDomElement& element, const QString& name, bool& value)
{
    if (element.isNull() || name.isEmpty())
        return false;
    const QString text = element.attribute(name);
    if (text.isEmpty())
        return false;
    value = text == TrueText || text == QLatin1String("1");
    return true;
}

bool DomUtils::WriteDouble(QDomElement& element, const QString& name, double value)
{
    if (!DomUtilsNs::CanWriteAttribute(element, name))
        return false;
    DomUtilsNs::SetReal(element, name, value);
    return true;
}

bool DomUtils::ReadDouble(const QDomElement& element, const QString& name, double& value)
{
    if (element.isNull() || name.isEmpty())
        return false;
    const QString text = element.attribute(name);
    if (text.isEmpty())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

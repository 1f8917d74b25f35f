#include "gui/widgets/ZNumberPlaceEdit.h"

#include "base/format/ZNumberFormatter.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/text/ZLocaleSettings.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace ZNumberPlaceEditNs {

constexpr double kTolerance = 2.220446049250313e-16;

} // namespace ZNumberPlaceEditNs

ZNumberPlaceEdit::ZNumberPlaceEdit(QWidget* parent)
    : ZNumberEdit(StandardDouble, 0, parent)
{
    Connect();
}

ZNumberPlaceEdit::ZNumberPlaceEdit(double value, int placeValue, QWidget* parent)
    : ZNumberEdit(StandardDouble, value, parent)
    , mCurrentPlaceValue(placeValue)
    , mValue(value)
{
    Connect();
}

void ZNumberPlaceEdit::Connect()
{
    connect(this, &QLineEdit::editingFinished, this, &ZNumberPlaceEdit::OnEditingFinished);
    connect(this, &ZLineEdit::specialKeyPressed, this, &ZNumberPlaceEdit::OnSpecialKeyPressed);
}

double ZNumberPlaceEdit::ReadDoubleValue() const
{
    bool error = false;
    return ZNumberFormatter::StringToNumber(text(), &error);
}

bool ZNumberPlaceEdit::SetNumberRange(int, int)
{
    return false;
}

bool ZNumberPlaceEdit::SetNumberRange(double bottom, double top)
{
    // The base clamps the text through the overridden setter; the accepted
    // value moves only below, so that the move is reported.
    const double accepted = mValue;
    const bool changed = ZNumberEdit::SetNumberRange(bottom, top);
    mValue = accepted;
    if (!changed)
        return false;
    const double shown = ReadDoubleValue();
    if (!ZDoubleHelper::Equals(shown, mValue, ZNumberPlaceEditNs::kTolerance)) {
        HighlightPlaceValue();
        mValue = shown;
        emit ValueChangedByConstraint();
    }
    return true;
}

bool ZNumberPlaceEdit::SetDoubleValue(double value)
{
    if (!ZNumberEdit::SetDoubleValue(value))
        return false;
    HighlightPlaceValue();
    mValue = value;
    return true;
}

bool ZNumberPlaceEdit::SetIntegerValue(int value)
{
    if (!ZNumberEdit::SetIntegerValue(value))
        return false;
    HighlightPlaceValue();
    mValue = value;
    return true;
}

void ZNumberPlaceEdit::HighlightPlaceValue()
{
    if (!mHighlightPlaceValue)
        return;
    const QString oldText = text();
    const double v = ReadDoubleValue();
    const int p = mCurrentPlaceValue;
    const QString dp = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationDecimalPoint();
    const int m = v == 0 ? 0 : static_cast<int>(std::trunc(std::log10(std::fabs(v))));
    const QString zero = ZNumberFormatter::IntegerToString(0, false, false);
    const int signLength = v < 0 ? 1 : 0;
    QString newText = DoubleToString(v, mMaxPlaceValue - mMinPlaceValue + 1);
    int select = 0;
    bool rewrite = true;
    const int i = dp.isEmpty() ? -1 : newText.indexOf(dp);
    if (i >= 0) {
        if (p < 0) {
            while (newText.size() - (i + dp.size()) < -p)
                newText.append(QLatin1Char('0'));
            select = i - p;
        } else if (p <= m) {
            select = i - p - 1;
            rewrite = newText != oldText;
        } else {
            newText.insert(signLength, zero.repeated(p - qMax(m, 0)));
            select = signLength;
        }
    } else {
        if (p < 0) {
            newText.append(dp);
            newText.append(zero.repeated(-p));
            select = newText.size() - 1;
        } else if (p <= m) {
            select = m - p + signLength;
            rewrite = newText != oldText;
        } else {
            newText.insert(signLength, zero.repeated(p - m));
            select = signLength;
        }
    }
    if (rewrite)
        setText(newText);
    setSelection(select, 1);
}

void ZNumberPlaceEdit::Step(int direction)
{
    const double step = std::pow(10.0, mCurrentPlaceValue);
    const double candidate = mValue + direction * step;
    if (!mEnableRangeRail) {
        double bottom = 0;
        double top = 0;
        if (GetDoubleRange(bottom, top)
            && ((direction > 0 && candidate > top) || (direction < 0 && candidate < bottom)))
            return;
    }
    SetDoubleValue(candidate);
    HighlightPlaceValue();
}

void ZNumberPlaceEdit::IncrementValue()
{
    Step(1);
}

void ZNumberPlaceEdit::DecrementValue()
{
    Step(-1);
}

bool ZNumberPlaceEdit::SetPlaceValue(int place)
{
    if (place == mCurrentPlaceValue)
        return true;
    if (place < mMinPlaceValue || place > mMaxPlaceValue)
        return false;
    mCurrentPlaceValue = place;
    HighlightPlaceValue();
    return true;
}

void ZNumberPlaceEdit::SetPlaceValueRange(int minPlace, int maxPlace)
{
    mMinPlaceValue = minPlace;
    mMaxPlaceValue = maxPlace;
    SetPrecision(maxPlace - minPlace + 1);
    const int place = qBound(minPlace, mCurrentPlaceValue, qMax(minPlace, maxPlace));
    if (place != mCurrentPlaceValue) {
        mCurrentPlaceValue = place;
        HighlightPlaceValue();
    }
    SetValidatorDecimals(minPlace < 0 ? -minPlace : 0);
}

void ZNumberPlaceEdit::SetPlaceValueAndRange(int place, int minPlace, int maxPlace)
{
    mCurrentPlaceValue = place;
    SetPlaceValueRange(minPlace, maxPlace);
    if (mCurrentPlaceValue == place)
        HighlightPlaceValue();
}

bool ZNumberPlaceEdit::IncrementPlaceValue()
{
    if (mCurrentPlaceValue >= mMaxPlaceValue)
        return false;
    ++mCurrentPlaceValue;
    HighlightPlaceValue();
    return true;
}

bool ZNumberPlaceEdit::DecrementPlaceValue()
{
    if (mCurrentPlaceValue <= mMinPlaceValue)
        return false;
    --mCurrentPlaceValue;
    HighlightPlaceValue();
    return true;
}

void ZNumberPlaceEdit::SetHighlightPlaceValue(bool highlight)
{
    if (highlight == mHighlightPlaceValue)
        return;
    mHighlightPlaceValue = highlight;
    HighlightPlaceValue();
}

void ZNumberPlaceEdit::SetArrowKeysEnabled(bool enabled)
{
    if (enabled == mArrowKeysEnabled)
        return;
    mArrowKeysEnabled = enabled;
    if (enabled)
        SetSpecialKeys({ Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right });
    else
        SetSpecialKeys({});
}

void ZNumberPlaceEdit::OnSpecialKeyPressed(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Left:
        IncrementPlaceValue();
        break;
    case Qt::Key_Right:
        DecrementPlaceValue();
        break;
    case Qt::Key_Up:
        IncrementValue();
        emit ValueChangedByArrowKey();
        break;
    case Qt::Key_Down:
        DecrementValue();
        emit ValueChangedByArrowKey();
        break;
    default:
        break;
    }
}

void ZNumberPlaceEdit::OnEditingFinished()
{
    const double value = ReadDoubleValue();
    HighlightPlaceValue();
    if (!ZDoubleHelper::Equals(value, mValue, ZNumberPlaceEditNs::kTolerance)) {
        mValue = value;
        emit ValueChangedByTextEdit();
    }
}

void ZNumberPlaceEdit::focusInEvent(QFocusEvent* event)
{
    ZNumberEdit::focusInEvent(event);
    if (selectedText().size() > 1)
        HighlightPlaceValue();
}

void ZNumberPlaceEdit::mousePressEvent(QMouseEvent* event)
{
    ZNumberEdit::mousePressEvent(event);
    mPressCursorPosition = cursorPosition();
}

void ZNumberPlaceEdit::mouseReleaseEvent(QMouseEvent* event)
{
    ZNumberEdit::mouseReleaseEvent(event);
    const int selected = selectedText().size();
    if (selected > 1)
        return;
    int c = cursorPosition();
    if (selected == 1)
        c = qMin(c, mPressCursorPosition);
    const QString dp = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationDecimalPoint();
    const QString current = text();
    const int i = dp.isEmpty() ? -1 : current.indexOf(dp);
    int place = 0;
    if (i < 0)
        place = current.size() - 1 - c;
    else if (c <= i)
        place = i - c - 1;
    else
        place = i - c;
    mCurrentPlaceValue = qMax(place, mMinPlaceValue);
    if (selected != 1)
        HighlightPlaceValue();
}

void ZNumberPlaceEdit::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    if (delta > 0)
        IncrementValue();
    else
        DecrementValue();
    event->accept();
    emit ValueChangedByWheel();
}

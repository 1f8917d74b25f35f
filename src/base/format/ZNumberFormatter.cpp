#include "base/format/ZNumberFormatter.h"

#include "base/format/DecimalPowers.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/text/ZLocaleSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ZNumberFormatterNs {

constexpr int kMaxDigitCount = 15;

// Clamps a digit count into [lowest, 15]; false when it had to.
bool ClampDigitCount(int requested, int lowest, int& stored)
{
    if (requested > kMaxDigitCount) {
        stored = kMaxDigitCount;
        return false;
    }
    if (requested < lowest) {
        stored = lowest;
        return false;
    }
    stored = requested;
    return true;
}

bool IncrementDigitCount(int& count, int lowestAccepted, int lowest)
{
    if (count >= lowestAccepted && count < kMaxDigitCount) {
        ++count;
        return true;
    }
    count = count >= kMaxDigitCount ? kMaxDigitCount : lowest;
    return false;
}

bool DecrementDigitCount(int& count, int lowest)
{
    if (count > lowest && count < kMaxDigitCount + 2) {
        --count;
        return true;
    }
    count = count >= kMaxDigitCount + 2 ? kMaxDigitCount : lowest;
    return false;
}

// floor(log10(magnitude)) for a positive finite magnitude, give or take one
// (the caller corrects by one step); a table walk for the usual range.
int DecimalExponent(double magnitude)
{
    if (magnitude >= 1.0 && magnitude < 1e22) {
        int exponent = 0;
        while (exponent < DecimalPowers::kExactLimit - 1 && magnitude >= DecimalPowers::Exact(exponent + 1))
            ++exponent;
        return exponent;
    }
    if (magnitude < 1.0 && magnitude >= 1e-22) {
        int exponent = -1;
        while (exponent > -DecimalPowers::kExactLimit && magnitude * DecimalPowers::Exact(-exponent) < 1.0)
            --exponent;
        return exponent;
    }
    return static_cast<int>(std::floor(std::log10(magnitude)));
}

} // namespace ZNumberFormatterNs

// ---------------------------------------------------------------------------
// Construction, copying, comparison

ZNumberFormatter::ZNumberFormatter()
{
    if (sDateTimeFormatStrings.isEmpty())
        UpdateCurrentLocaleSettings();
    mSubstituteNativeDigits = !ZLocaleSettings::sLocaleSettingsInstance.GetApplicationUsesEuropeanNumerals();
    mTokens = Tokenize(0.0, mZeroLowerThreshold, mZeroUpperThreshold);
}

ZNumberFormatter::ZNumberFormatter(double value)
    : ZNumberFormatter()
{
    SetNumericValue(value);
}

ZNumberFormatter::ZNumberFormatter(double value, NumericOutputFormatMode mode, int digits)
    : ZNumberFormatter()
{
    SetNumericValue(value);
    SetNumericOutputFormatMode(mode);
    SetDisplayDigitsCount(digits);
}

ZNumberFormatter::ZNumberFormatter(const ZNumberFormatter& other)
    : ZNumberFormatter()
{
    Assign(other);
}

ZNumberFormatter& ZNumberFormatter::operator=(const ZNumberFormatter& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void ZNumberFormatter::Assign(const ZNumberFormatter& other)
{
    mSuperscriptExponent = other.mSuperscriptExponent;
    mOutputMode = other.mOutputMode;
    mSignificantFigures = other.mSignificantFigures;
    mFixedDecimals = other.mFixedDecimals;
    mScientificDigits = other.mScientificDigits;
    mEngineeringDecimals = other.mEngineeringDecimals;
    mShowAccuracy = other.mShowAccuracy;
    mAllowAutoScientific = other.mAllowAutoScientific;
    mLowerTransitionExponent = other.mLowerTransitionExponent;
    mUpperTransitionExponent = other.mUpperTransitionExponent;
    mExponentFormat = other.mExponentFormat;
    mNegativeNumberLayout = other.mNegativeNumberLayout;
    mDateTimeFormat = other.mDateTimeFormat;
    mDateTimeDelta = other.mDateTimeDelta;
    mAllowZeroThreshold = other.mAllowZeroThreshold;
    mZeroLowerThreshold = other.mZeroLowerThreshold;
    mZeroUpperThreshold = other.mZeroUpperThreshold;
    mPerformRangeValidation = other.mPerformRangeValidation;
    mRangeValidationAction = other.mRangeValidationAction;
    mRangeLower = other.mRangeLower;
    mRangeUpper = other.mRangeUpper;
    mAccuracy = other.mAccuracy;
    mCommonExponent = other.mCommonExponent;
    // The held value stays; its range status and tokens follow the new range
    // and zero band.
    ReapplyNumericValue();
    MarkStale();
}

bool ZNumberFormatter::operator==(const ZNumberFormatter& other) const
{
    return mSuperscriptExponent == other.mSuperscriptExponent && mOutputMode == other.mOutputMode
        && mSignificantFigures == other.mSignificantFigures && mFixedDecimals == other.mFixedDecimals
        && mScientificDigits == other.mScientificDigits && mEngineeringDecimals == other.mEngineeringDecimals
        && mShowAccuracy == other.mShowAccuracy && mAllowAutoScientific == other.mAllowAutoScientific
        && mLowerTransitionExponent == other.mLowerTransitionExponent
        && mUpperTransitionExponent == other.mUpperTransitionExponent
        && mExponentFormat == other.mExponentFormat && mNegativeNumberLayout == other.mNegativeNumberLayout
        && mDateTimeFormat == other.mDateTimeFormat && mDateTimeDelta == other.mDateTimeDelta
        && mAllowZeroThreshold == other.mAllowZeroThreshold
        && mZeroLowerThreshold == other.mZeroLowerThreshold
        && mZeroUpperThreshold == other.mZeroUpperThreshold
        && mPerformRangeValidation == other.mPerformRangeValidation
        && mRangeValidationAction == other.mRangeValidationAction && mRangeLower == other.mRangeLower
        && mRangeUpper == other.mRangeUpper && mAccuracy == other.mAccuracy;
}

void ZNumberFormatter::Initialize()
{
    InitializeDefaultNumericSettings();
}

void ZNumberFormatter::InitializeDefaultNumericSettings()
{
    mSuperscriptExponent = true;
    mOutputMode = FixedDecimalsOutput;
    mSignificantFigures = 3;
    mFixedDecimals = 2;
    mScientificDigits = 3;
    mEngineeringDecimals = 3;
    mShowAccuracy = false;
    mAllowAutoScientific = true;
    mLowerTransitionExponent = -4;
    mUpperTransitionExponent = 7;
    mExponentFormat = ExponentX10Notation;
    mNegativeNumberLayout = 1;
    mDateTimeFormat = DateTimeFormat::LocaleDateTime;
    mDateTimeDelta = false;
    mIgnoreGlobalValues = false;
    mAllowZeroThreshold = false;
    mZeroLowerThreshold = -0.0;
    mZeroUpperThreshold = 0.0;
    mPerformRangeValidation = false;
    mRangeValidationAction = RangeShowMarker;
    mRangeLower = -DefaultRangeLimit;
    mRangeUpper = DefaultRangeLimit;
    mAccuracy = 0.0;
    mCommonExponent = 0;
    mCachedText.clear();
    MarkStale();
    SetNumericValue(0.0);
}

// ---------------------------------------------------------------------------
// Value intake and tokenizing

void ZNumberFormatter::SetNumericValue(double value)
{
    mNumericValue = value;
    mDisplayedValue = value;
    mRangeStatus = 0;
    const bool clamp = mPerformRangeValidation && mRangeValidationAction == RangeClampToLimit;
    if (value > mRangeUpper) {
        mRangeStatus = 2;
        if (clamp)
            mDisplayedValue = mRangeUpper;
    } else if (value < mRangeLower) {
        mRangeStatus = 3;
        if (clamp)
            mDisplayedValue = mRangeLower;
    }
    mTokens = Tokenize(mDisplayedValue, mZeroLowerThreshold, mZeroUpperThreshold);
}

NumberTokens ZNumberFormatter::Tokenize(double value, double zeroLower, double zeroUpper)
{
    NumberTokens tokens;
    if (std::isnan(value)) {
        tokens.notANumber = true;
        return tokens;
    }
    if (std::isinf(value)) {
        tokens.infinite = true;
        tokens.negative = value < 0.0;
        return tokens;
    }
    tokens.zero = zeroLower <= value && value <= zeroUpper;
    tokens.negative = value < 0.0;

    double magnitude = std::fabs(value);
    if (magnitude < 1e-307) {
        tokens.zero = true;
        tokens.negative = false;
        return tokens;
    }
    if (magnitude >= 1e308) {
        tokens.mantissa = 1.0;
        tokens.exponent = 308;
        tokens.infinite = true;
        return tokens;
    }
    // One scaling by an exact power of ten where possible: repeated
    // multiplication by 10 would drift and could put 0.001 just below 1e-3.
    int exponent = 0;
    if (magnitude < 1.0 || magnitude >= 10.0) {
        exponent = ZNumberFormatterNs::DecimalExponent(magnitude);
        magnitude = DecimalPowers::Scale(magnitude, -exponent);
        if (magnitude >= 10.0) {
            magnitude /= 10.0;
            ++exponent;
        } else if (magnitude < 1.0) {
            magnitude *= 10.0;
            --exponent;
        }
        if (exponent >= 308) {
            tokens.mantissa = 1.0;
            tokens.exponent = 308;
            tokens.infinite = true;
            return tokens;
        }
    }
    tokens.mantissa = magnitude;
    tokens.exponent = exponent;
    return tokens;
}

// ---------------------------------------------------------------------------
// Text of the held value

QString ZNumberFormatter::GetTextualRepresentation(double value)
{
    if (!mTextStale && value == mNumericValue && !mCachedText.isEmpty())
        return mCachedText;
    SetNumericValue(value);
    mCachedText = ConvertHeldValue();
    mTextStale = false;
    return mCachedText;
}

QString ZNumberFormatter::GetTextualRepresentation()
{
    mCachedText = ConvertHeldValue();
    mTextStale = false;
    return mCachedText;
}

QString ZNumberFormatter::GetTextualRepresentation() const
{
    return ConvertHeldValue();
}

bool ZNumberFormatter::IsConversionNeeded(double value) const
{
    return mTextStale || value != mNumericValue || mCachedText.isEmpty();
}

QString ZNumberFormatter::ConvertHeldValue() const
{
    QString special;
    if (ConvertSpecialValue(mTokens, mDisplayedValue, special))
        return special;

    NumberTokens tokens = mTokens;
    FormatControls controls;
    controls.superscript = mSuperscriptExponent;
    controls.showAccuracy = mShowAccuracy;
    controls.exponentFormat = mExponentFormat;
    ChooseLayout(tokens, controls, mDisplayedValue, false);
    return ConstructString(tokens, controls);
}

bool ZNumberFormatter::ConvertSpecialValue(const NumberTokens& tokens, double value, QString& text) const
{
    if (tokens.notANumber) {
        text = mNotANumber;
        return true;
    }
    if (tokens.infinite) {
        text = tokens.negative ? mNegativeInfinity : mPositiveInfinity;
        return true;
    }
    switch (mOutputMode) {
    case LatitudeLongitudeOutput:
        text = ConvertLatitudeLongitude(value);
        return true;
    case DateTimeOutput:
    case DateTimeMillisecondsOutput:
        text = ConvertToDateTime(value);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Digit layouts

bool ZNumberFormatter::ChooseLayout(
    NumberTokens& tokens, FormatControls& controls, double value, bool forceScientific) const
{
    const int scientific = mScientificDigits;
    const int fixed = std::min(mFixedDecimals, ZNumberFormatterNs::kMaxDigitCount);
    const int significant = mSignificantFigures;
    const int engineering = mEngineeringDecimals;

    if (mAllowZeroThreshold && tokens.zero) {
        // Shown as a plain zero with the mode's decimals, without a sign.
        tokens.negative = false;
        controls.integerDigits = 0;
        controls.integerTrailingZeros = 1;
        controls.fractionDigits = 0;
        controls.showDecimalPoint = true;
        controls.showExponent = false;
        switch (mOutputMode) {
        case ScientificNotationOutput:
            controls.fractionLeadingZeros = scientific - 1;
            break;
        case FixedDecimalsOutput:
            controls.fractionLeadingZeros = fixed;
            controls.showDecimalPoint = fixed > 0;
            break;
        case SignificantFiguresOutput:
            controls.fractionLeadingZeros = significant - 1;
            break;
        case EngineeringNotationOutput:
            controls.fractionLeadingZeros = engineering;
            break;
        default:
            controls.fractionLeadingZeros = 0;
            break;
        }
        return false;
    }

    if (mAllowAutoScientific && mOutputMode != EngineeringNotationOutput
        && (tokens.exponent >= mUpperTransitionExponent || tokens.exponent <= mLowerTransitionExponent
            || forceScientific)) {
        int decimals = scientific - 1;
        if (mOutputMode == SignificantFiguresOutput)
            decimals = significant - 1;
        else if (mOutputMode == FixedDecimalsOutput)
            decimals = fixed;
        ApplyScientificLayout(tokens, controls, decimals);
        return true;
    }

    switch (mOutputMode) {
    case ScientificNotationOutput:
        ApplyScientificLayout(tokens, controls, scientific - 1);
        return true;
    case FixedDecimalsOutput:
        ApplyFixedLayout(tokens, controls, value, fixed);
        return false;
    case SignificantFiguresOutput:
        ApplySignificantLayout(tokens, controls, significant);
        return false;
    case EngineeringNotationOutput:
        ApplyEngineeringLayout(tokens, controls, engineering);
        return false;
    default:
        // An unknown mode writes a single zero.
        tokens.negative = false;
        controls.integerDigits = 0;
        controls.integerTrailingZeros = 1;
        controls.fractionDigits = 0;
        controls.fractionLeadingZeros = 0;
        controls.showExponent = false;
        return false;
    }
}

void ZNumberFormatter::ApplyScientificLayout(
    NumberTokens& tokens, FormatControls& controls, int decimals) const
{
    tokens.mantissa += DecimalPowers::HalfUnit(-decimals);
    if (tokens.mantissa >= 10.0) {
        tokens.mantissa /= 10.0;
        ++tokens.exponent;
    }
    controls.integerDigits = 1;
    controls.showDecimalPoint = true;
    controls.fractionDigits = decimals;
    controls.integerTrailingZeros = 0;
    controls.fractionLeadingZeros = 0;
    controls.showExponent = true;
}

void ZNumberFormatter::ApplyFixedLayout(
    NumberTokens& tokens, FormatControls& controls, double value, int decimals) const
{
    // From the value itself, so that the rounding happens at the last decimal.
    int exponent = tokens.exponent;
    double mantissa = DecimalPowers::Scale(std::fabs(value) + DecimalPowers::HalfUnit(-decimals), -exponent);
    if (mantissa >= 10.0) {
        mantissa /= 10.0;
        ++exponent;
    }
    tokens.mantissa = mantissa;
    tokens.exponent = exponent;
    if (exponent >= 0) {
        controls.integerDigits = exponent + 1;
        controls.integerTrailingZeros = 0;
        controls.fractionLeadingZeros = 0;
        controls.fractionDigits = decimals;
    } else {
        controls.integerDigits = 0;
        controls.integerTrailingZeros = 1;
        controls.fractionLeadingZeros = std::min(decimals, -exponent - 1);
        controls.fractionDigits = std::max(0, decimals - controls.fractionLeadingZeros);
    }
    controls.showDecimalPoint = decimals > 0;
    controls.showExponent = false;
}

void ZNumberFormatter::ApplySignificantLayout(
    NumberTokens& tokens, FormatControls& controls, int figures) const
{
    tokens.mantissa += DecimalPowers::Scale(5.0, -figures);
    if (tokens.mantissa >= 10.0) {
        tokens.mantissa /= 10.0;
        ++tokens.exponent;
    }
    const int exponent = tokens.exponent;
    controls.showExponent = false;
    if (exponent >= figures) {
        controls.integerDigits = figures;
        controls.integerTrailingZeros = exponent - figures + 1;
        controls.fractionLeadingZeros = 0;
        controls.fractionDigits = 0;
        controls.showDecimalPoint = false;
    } else if (exponent < 0) {
        controls.integerDigits = 0;
        controls.integerTrailingZeros = 1;
        controls.showDecimalPoint = true;
        controls.fractionLeadingZeros = -exponent - 1;
        controls.fractionDigits = figures;
    } else {
        controls.integerDigits = exponent + 1;
        controls.integerTrailingZeros = 0;
        controls.showDecimalPoint = true;
        controls.fractionLeadingZeros = 0;
        controls.fractionDigits = figures - exponent - 1;
    }
}

void ZNumberFormatter::ApplyEngineeringLayout(
    NumberTokens& tokens, FormatControls& controls, int decimals) const
{
    int exponent = tokens.exponent;
    int remainder = std::abs(exponent) % 3;
    // Round where the engineering point will fall.
    int roundingPlace = -decimals;
    if (exponent > 0)
        roundingPlace = -(remainder + decimals);
    else if (remainder == 1)
        roundingPlace = -(decimals + 2);
    else if (remainder == 2)
        roundingPlace = -(decimals + 1);
    tokens.mantissa += DecimalPowers::HalfUnit(roundingPlace);
    if (tokens.mantissa >= 10.0) {
        tokens.mantissa /= 10.0;
        ++exponent;
        remainder = std::abs(exponent) % 3;
    }

    controls.integerTrailingZeros = 0;
    controls.fractionLeadingZeros = 0;
    controls.fractionDigits = decimals;
    controls.showDecimalPoint = true;
    if (exponent >= 0) {
        controls.integerDigits = remainder + 1;
        tokens.exponent = exponent - remainder;
        controls.showExponent = tokens.exponent != 0;
    } else {
        // The largest multiple of 3 not above the exponent.
        tokens.exponent = -((-exponent + 2) / 3) * 3;
        controls.integerDigits = remainder == 0 ? 1 : (remainder == 1 ? 3 : 2);
        controls.showExponent = true;
    }
}

void ZNumberFormatter::ApplyCommonExponent(
    NumberTokens& tokens, FormatControls& controls, const NumberTokens& unrounded) const
{
    // The mantissa written with the owner's power of ten E is the value
    // divided by 10^E, with the mode's digits, rounded at half a unit of its
    // last written digit.
    const int common = mCommonExponent;
    double mantissa = unrounded.mantissa;
    int shift = mantissa == 0.0 ? 0 : unrounded.exponent - common; // value / 10^E = mantissa × 10^shift

    const bool countsFigures
        = mOutputMode == ScientificNotationOutput || mOutputMode == SignificantFiguresOutput;
    const int figures = mOutputMode == SignificantFiguresOutput ? mSignificantFigures : mScientificDigits;
    int decimals = mOutputMode == EngineeringNotationOutput
        ? mEngineeringDecimals
        : std::min(mFixedDecimals, ZNumberFormatterNs::kMaxDigitCount);

    auto integerDigitsOf = [](int shiftValue) { return shiftValue >= 0 ? shiftValue + 1 : 0; };

    int roundingPlace = -decimals; // place value of the last written digit, as a power of ten
    if (countsFigures) {
        const int integers = integerDigitsOf(shift);
        roundingPlace = integers > figures ? integers - figures : -(figures - integers);
    }
    mantissa += DecimalPowers::HalfUnit(roundingPlace - shift);
    if (mantissa >= 10.0) {
        mantissa /= 10.0;
        ++shift;
    }

    const int integers = integerDigitsOf(shift);
    int trailingZeros = 0;
    int written = integers;
    if (countsFigures) {
        if (integers > figures) {
            written = figures;
            trailingZeros = integers - figures;
            decimals = 0;
        } else {
            decimals = figures - integers;
        }
    }

    tokens.mantissa = mantissa;
    tokens.exponent = common;
    controls.showExponent = true;
    if (shift >= 0) {
        controls.integerDigits = written;
        controls.integerTrailingZeros = trailingZeros;
        controls.fractionLeadingZeros = 0;
        controls.fractionDigits = decimals;
    } else {
        controls.integerDigits = 0;
        controls.integerTrailingZeros = 1;
        controls.fractionLeadingZeros = std::min(decimals, -shift - 1);
        controls.fractionDigits = std::max(0, decimals - controls.fractionLeadingZeros);
    }
    controls.showDecimalPoint = controls.fractionDigits > 0 || controls.fractionLeadingZeros > 0;
}

// ---------------------------------------------------------------------------
// Settings

void ZNumberFormatter::SetNumericOutputFormatMode(NumericOutputFormatMode mode)
{
    mOutputMode = mode;
    MarkStale();
}

bool ZNumberFormatter::SetScientificNotationDigitsCount(int digits)
{
    MarkStale();
    return ZNumberFormatterNs::ClampDigitCount(digits, 1, mScientificDigits);
}

bool ZNumberFormatter::SetFixedPrecision(int decimals)
{
    MarkStale();
    return ZNumberFormatterNs::ClampDigitCount(decimals, 0, mFixedDecimals);
}

bool ZNumberFormatter::SetSignificantFigures(int figures)
{
    MarkStale();
    return ZNumberFormatterNs::ClampDigitCount(figures, 1, mSignificantFigures);
}

bool ZNumberFormatter::SetEngineeringNotationDecimals(int decimals)
{
    MarkStale();
    return ZNumberFormatterNs::ClampDigitCount(decimals, 0, mEngineeringDecimals);
}

bool ZNumberFormatter::SetDisplayDigitsCount(int digits)
{
    switch (mOutputMode) {
    case ScientificNotationOutput:
        return SetScientificNotationDigitsCount(digits);
    case FixedDecimalsOutput:
        return SetFixedPrecision(digits);
    case SignificantFiguresOutput:
        return SetSignificantFigures(digits);
    case EngineeringNotationOutput:
        return SetEngineeringNotationDecimals(digits);
    default:
        return false;
    }
}

int ZNumberFormatter::GetDisplayDigitsCount() const
{
    switch (mOutputMode) {
    case ScientificNotationOutput:
        return mScientificDigits;
    case FixedDecimalsOutput:
        return mFixedDecimals;
    case SignificantFiguresOutput:
        return mSignificantFigures;
    case EngineeringNotationOutput:
        return mEngineeringDecimals;
    default:
        return 0;
    }
}

bool ZNumberFormatter::IncrementCurrentDisplayDigitsCount()
{
    return IncrementSpecifiedDisplayDigitsCount(mOutputMode);
}

bool ZNumberFormatter::DecrementCurrentDisplayDigitsCount()
{
    return DecrementSpecifiedDisplayDigitsCount(mOutputMode);
}

bool ZNumberFormatter::IncrementSpecifiedDisplayDigitsCount(NumericOutputFormatMode mode)
{
    using namespace ZNumberFormatterNs;
    switch (mode) {
    case ScientificNotationOutput:
        MarkStale();
        return IncrementDigitCount(mScientificDigits, 0, 1);
    case FixedDecimalsOutput:
        MarkStale();
        return IncrementDigitCount(mFixedDecimals, -1, 0);
    case SignificantFiguresOutput:
        MarkStale();
        return IncrementDigitCount(mSignificantFigures, 0, 1);
    case EngineeringNotationOutput:
        MarkStale();
        return IncrementDigitCount(mEngineeringDecimals, -1, 0);
    default:
        return false;
    }
}

bool ZNumberFormatter::DecrementSpecifiedDisplayDigitsCount(NumericOutputFormatMode mode)
{
    using namespace ZNumberFormatterNs;
    switch (mode) {
    case ScientificNotationOutput:
        MarkStale();
        return DecrementDigitCount(mScientificDigits, 1);
    case FixedDecimalsOutput:
        MarkStale();
        return DecrementDigitCount(mFixedDecimals, 0);
    case SignificantFiguresOutput:
        MarkStale();
        return DecrementDigitCount(mSignificantFigures, 1);
    case EngineeringNotationOutput:
        MarkStale();
        return DecrementDigitCount(mEngineeringDecimals, 0);
    default:
        return false;
    }
}

void ZNumberFormatter::SetDefaultPrecision()
{
    mSignificantFigures = 3;
    mFixedDecimals = 2;
    mScientificDigits = 3;
    mEngineeringDecimals = 3;
    MarkStale();
}

void ZNumberFormatter::SetSuperscriptExponent(bool superscript)
{
    mSuperscriptExponent = superscript;
    MarkStale();
}

void ZNumberFormatter::SetExponentFormat(ScientificNotationExponentFormatMode format)
{
    mExponentFormat = format;
    MarkStale();
}

void ZNumberFormatter::SetAllowAutoTransitionToScientificNotation(bool allow)
{
    mAllowAutoScientific = allow;
    MarkStale();
}

void ZNumberFormatter::SetScientificNotationExponentTransitionThresholds(int lower, int upper)
{
    mLowerTransitionExponent = lower;
    mUpperTransitionExponent = upper;
    MarkStale();
}

void ZNumberFormatter::SetScientificNotationExponentLowerTransitionThreshold(int lower)
{
    mLowerTransitionExponent = lower;
    MarkStale();
}

void ZNumberFormatter::SetScientificNotationExponentUpperTransitionThreshold(int upper)
{
    mUpperTransitionExponent = upper;
    MarkStale();
}

void ZNumberFormatter::SetSymmetricalScientificNotationExponentTransitionThresholds(int exponent)
{
    const int magnitude = exponent < 0 ? -exponent : exponent;
    SetScientificNotationExponentTransitionThresholds(-magnitude, magnitude);
}

void ZNumberFormatter::GetScientificNotationExponentTransitionThresholds(int& lower, int& upper) const
{
    lower = mLowerTransitionExponent;
    upper = mUpperTransitionExponent;
}

void ZNumberFormatter::SetAllowZeroThresholdDetection(bool allow)
{
    mAllowZeroThreshold = allow;
    MarkStale();
}

void ZNumberFormatter::SetZeroLevelThresholds(double lower, double upper)
{
    mZeroLowerThreshold = lower;
    mZeroUpperThreshold = upper;
    mTokens = Tokenize(mDisplayedValue, mZeroLowerThreshold, mZeroUpperThreshold);
    MarkStale();
}

void ZNumberFormatter::SetZeroLevelLowerThreshold(double lower)
{
    SetZeroLevelThresholds(lower, mZeroUpperThreshold);
}

void ZNumberFormatter::SetZeroLevelUpperThreshold(double upper)
{
    SetZeroLevelThresholds(mZeroLowerThreshold, upper);
}

void ZNumberFormatter::SetSymmetricalZeroLevelThresholds(double threshold, bool scaleByCommonExponent)
{
    double scaled = threshold;
    if (scaleByCommonExponent && mCommonExponent != 0)
        scaled = DecimalPowers::Scale(threshold, mCommonExponent);
    const double magnitude = std::fabs(scaled);
    SetZeroLevelThresholds(-magnitude, magnitude);
}

void ZNumberFormatter::GetZeroLevelThresholds(double& lower, double& upper) const
{
    lower = mZeroLowerThreshold;
    upper = mZeroUpperThreshold;
}

void ZNumberFormatter::SetPerformRangeValidation(bool perform)
{
    mPerformRangeValidation = perform;
    MarkStale();
    ReapplyNumericValue();
}

void ZNumberFormatter::SetPerformRangeValidation(bool perform, RangeValidationActions action)
{
    mPerformRangeValidation = perform;
    mRangeValidationAction = action;
    MarkStale();
    ReapplyNumericValue();
}

void ZNumberFormatter::SetRangeValidationAction(RangeValidationActions action)
{
    mRangeValidationAction = action;
    MarkStale();
    ReapplyNumericValue();
}

void ZNumberFormatter::GetRangeValidationSettings(bool& perform, RangeValidationActions& action) const
{
    perform = mPerformRangeValidation;
    action = mRangeValidationAction;
}

void ZNumberFormatter::SetAllowedRanges(double a, double b)
{
    double lower = std::min(a, b);
    double upper = std::max(a, b);
    if (lower < -DefaultRangeLimit)
        lower = -DefaultRangeLimit;
    if (upper > DefaultRangeLimit)
        upper = DefaultRangeLimit;
    // A NaN limit keeps the limit it would replace.
    if (!std::isnan(lower))
        mRangeLower = lower;
    if (!std::isnan(upper))
        mRangeUpper = upper;
    MarkStale();
    ReapplyNumericValue();
}

void ZNumberFormatter::SetAllowedRangeLower(double lower)
{
    if (lower < mRangeUpper)
        mRangeLower = lower < -ZDoubleHelper::Max ? -DefaultRangeLimit : lower;
    MarkStale();
    ReapplyNumericValue();
}

void ZNumberFormatter::SetAllowedRangeUpper(double upper)
{
    if (upper > mRangeLower)
        mRangeUpper = upper > ZDoubleHelper::Max ? DefaultRangeLimit : upper;
    MarkStale();
    ReapplyNumericValue();
}

void ZNumberFormatter::SetSymmetricalValidRange(double range)
{
    const double magnitude = std::fabs(range);
    SetAllowedRanges(-magnitude, magnitude);
}

void ZNumberFormatter::GetAllowedRanges(double& lower, double& upper) const
{
    lower = mRangeLower;
    upper = mRangeUpper;
}

void ZNumberFormatter::SetShowAccuracy(bool show)
{
    mShowAccuracy = show;
    MarkStale();
}

void ZNumberFormatter::SetAccuracy(double accuracy)
{
    mAccuracy = accuracy;
    MarkStale();
}

void ZNumberFormatter::SetNegativeNumberLayout(int layout)
{
    mNegativeNumberLayout = layout;
    MarkStale();
}

void ZNumberFormatter::SetDateTimeFormat(DateTimeFormat::Enum format)
{
    mDateTimeFormat = format;
    MarkStale();
}

void ZNumberFormatter::SetPerformDateTimeDeltaFormatting(bool delta)
{
    mDateTimeDelta = delta;
    MarkStale();
}

void ZNumberFormatter::SetSubstituteNationalizedDigits(bool substitute)
{
    mSubstituteNativeDigits = substitute;
    MarkStale();
}

void ZNumberFormatter::SetCommonExponent(int exponent)
{
    mCommonExponent = exponent;
    MarkStale();
}

#include "base/text/ZAvailableLanguageResource.h"

ZAvailableLanguageResource::~ZAvailableLanguageResource() = default;

unsigned int ZAvailableLanguageResource::GetCombinedLanguageID() const
{
    const unsigned int primary = static_cast<unsigned int>(mPrimaryLanguageID) & 0xFFFFu;
    const unsigned int sub = static_cast<unsigned int>(mSubLanguageID) & 0xFFFFu;
    return (sub << 10) | primary;
}

bool ZAvailableLanguageResource::IsPrimaryIDMatch(const ZAvailableLanguageResource& other) const
{
    return mPrimaryLanguageID == other.mPrimaryLanguageID;
}

bool ZAvailableLanguageResource::IsExactLanguageIDMatch(const ZAvailableLanguageResource& other) const
{
    return mPrimaryLanguageID == other.mPrimaryLanguageID && mSubLanguageID == other.mSubLanguageID;
}

bool ZAvailableLanguageResource::CopyLocaleFormatStrings(const ZAvailableLanguageResource& other)
{
    mDecimalPoint = other.mDecimalPoint;
    mNumericSeparator = other.mNumericSeparator;
    mArgumentSeparator = other.mArgumentSeparator;
    mUsesEuropeanNumerals = other.mUsesEuropeanNumerals;
    mNonEuropeanNumerals = other.mNonEuropeanNumerals;
    return true;
}

bool ZAvailableLanguageResource::IsPrimaryLanguageRecognized(int primary)
{
    if (primary < 1 || primary > 119)
        return false;
    if (primary == 23 || primary == 40 || primary == 46 || primary == 66)
        return false;
    const auto within = [primary](int low, int high) { return primary >= low && primary <= high; };
    return !(within(48, 53) || within(58, 61) || within(81, 85) || within(91, 95) || within(98, 100)
        || within(102, 118));
}

bool ZAvailableLanguageResource::IsSubLanguageRecognized(int primary, int sub)
{
    switch (primary) {
    case 1:
        return sub < 17;
    case 4:
    case 7:
        return sub < 6;
    case 9:
        return sub < 14;
    case 10:
        return sub < 22;
    case 12:
        return sub < 7;
    case 18:
    case 39:
        return sub < 2;
    case 26:
        return sub == 0 || sub == 2 || sub == 3;
    case 96:
    case 97:
        return sub == 0 || sub == 2;
    default:
        return sub < 3;
    }
}

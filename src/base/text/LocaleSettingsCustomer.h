#pragma once

// An object that wants to hear about the interface language and its
// conventions. ZLocaleSettings keeps customers by pointer and does not own
// them; a customer removes itself before it is destroyed.
class LocaleSettingsCustomer
{
public:
    virtual ~LocaleSettingsCustomer() = default;

    // The locale settings have changed.
    virtual void LocaleSettingsChanged() = 0;
    // A change of the language or its conventions was asked for; it takes
    // effect at the next start.
    virtual void LocaleSettingsChangeRequested() = 0;
};

#include "gui/mathml/MmlOperatorDictionary.h"

#include "gui/mathml/MmlDocument.h"

#include <iterator>

namespace MmlOperatorDictionaryNs {

using Spec = MmlOperatorSpec;
constexpr int Pre = 0;
constexpr int In = 1;
constexpr int Post = 2;

// The operators of presentation markup that formulas of this program use:
// fences, separators, arithmetic, relations, large operators and accents.
const Spec sDictionary[] = {
    { "(", Pre, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true", Spec::VStretch },
    { ")", Post, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true", Spec::VStretch },
    { "[", Pre, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true", Spec::VStretch },
    { "]", Post, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true", Spec::VStretch },
    { "{", Pre, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true", Spec::VStretch },
    { "}", Post, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true", Spec::VStretch },
    { "|", Pre, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true", Spec::VStretch },
    { "|", Post, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true", Spec::VStretch },
    { "\u2016", Pre, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true",
        Spec::VStretch },
    { "\u2016", Post, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true",
        Spec::VStretch },
    { "\u2308", Pre, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true",
        Spec::VStretch },
    { "\u2309", Post, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true",
        Spec::VStretch },
    { "\u230A", Pre, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true",
        Spec::VStretch },
    { "\u230B", Post, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true",
        Spec::VStretch },
    { "\u2329", Pre, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true",
        Spec::VStretch },
    { "\u232A", Post, nullptr, "true", nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true",
        Spec::VStretch },
    { ",", In, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "verythickmathspace", "true", nullptr,
        Spec::NoStretch },
    { ";", In, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "thickmathspace", "true", nullptr,
        Spec::NoStretch },
    { "+", In, nullptr, nullptr, nullptr, "mediummathspace", nullptr, nullptr, "mediummathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "+", Pre, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "veryverythinmathspace", nullptr, nullptr,
        Spec::NoStretch },
    { "-", In, nullptr, nullptr, nullptr, "mediummathspace", nullptr, nullptr, "mediummathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "-", Pre, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "veryverythinmathspace", nullptr, nullptr,
        Spec::NoStretch },
    { "\u2212", In, nullptr, nullptr, nullptr, "mediummathspace", nullptr, nullptr, "mediummathspace",
        nullptr, nullptr, Spec::NoStretch },
    { "\u2212", Pre, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "veryverythinmathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "\u00B1", In, nullptr, nullptr, nullptr, "mediummathspace", nullptr, nullptr, "mediummathspace",
        nullptr, nullptr, Spec::NoStretch },
    { "*", In, nullptr, nullptr, nullptr, "thinmathspace", nullptr, nullptr, "thinmathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "\u00D7", In, nullptr, nullptr, nullptr, "verythinmathspace", nullptr, nullptr, "verythinmathspace",
        nullptr, nullptr, Spec::NoStretch },
    { "\u00B7", In, nullptr, nullptr, nullptr, "thinmathspace", nullptr, nullptr, "thinmathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "\u22C5", In, nullptr, nullptr, nullptr, "thinmathspace", nullptr, nullptr, "thinmathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "/", In, nullptr, nullptr, nullptr, "thinmathspace", nullptr, nullptr, "thinmathspace", nullptr, "true",
        Spec::VStretch },
    { "\u00F7", In, nullptr, nullptr, nullptr, "thinmathspace", nullptr, nullptr, "thinmathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "^", In, nullptr, nullptr, nullptr, "thinmathspace", nullptr, nullptr, "thinmathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "\u2061", In, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "0em", nullptr, nullptr,
        Spec::NoStretch },
    { "\u2062", In, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "0em", nullptr, nullptr,
        Spec::NoStretch },
    { "\u2063", In, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "0em", "true", nullptr,
        Spec::NoStretch },
    { "!", Post, nullptr, nullptr, nullptr, "verythinmathspace", nullptr, nullptr, "0em", nullptr, nullptr,
        Spec::NoStretch },
    { "%", Post, nullptr, nullptr, nullptr, "verythinmathspace", nullptr, nullptr, "0em", nullptr, nullptr,
        Spec::NoStretch },
    { "\u00AC", Pre, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "thinmathspace", nullptr, nullptr,
        Spec::NoStretch },
    { "\u221A", Pre, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "verythinmathspace", nullptr, "true",
        Spec::VStretch },
    { "\u2211", Pre, nullptr, nullptr, "true", "0em", nullptr, "true", "veryverythinmathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "\u220F", Pre, nullptr, nullptr, "true", "0em", nullptr, "true", "veryverythinmathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "\u222B", Pre, nullptr, nullptr, "true", "0em", nullptr, "false", "0em", nullptr, "true",
        Spec::VStretch },
    { "\u2146", Pre, nullptr, nullptr, nullptr, "0em", nullptr, nullptr, "verythinmathspace", nullptr,
        nullptr, Spec::NoStretch },
    { "\u00AF", Post, "true", nullptr, nullptr, "0em", nullptr, nullptr, "0em", nullptr, "true",
        Spec::HStretch },
    { "\u2192", In, nullptr, nullptr, nullptr, "thickmathspace", nullptr, nullptr, "thickmathspace", nullptr,
        "true", Spec::HStretch },
    { "\u2190", In, nullptr, nullptr, nullptr, "thickmathspace", nullptr, nullptr, "thickmathspace", nullptr,
        "true", Spec::HStretch },
    { "\u21D2", In, nullptr, nullptr, nullptr, "thickmathspace", nullptr, nullptr, "thickmathspace", nullptr,
        "true", Spec::HStretch },
    { "\u2227", In, nullptr, nullptr, nullptr, "mediummathspace", nullptr, nullptr, "mediummathspace",
        nullptr, nullptr, Spec::NoStretch },
    { "\u2228", In, nullptr, nullptr, nullptr, "mediummathspace", nullptr, nullptr, "mediummathspace",
        nullptr, nullptr, Spec::NoStretch },
    { "&And;", In, nullptr, nullptr, nullptr, "mediummathspace", nullptr, nullptr, "mediummathspace", nullptr,
        nullptr, Spec::NoStretch },
};

const Spec sDefault = { nullptr, In, "false", "false", "false", "thickmathspace", "1", "false",
    "thickmathspace", "false", "false", Spec::NoStretch };

const Spec* FindExact(const QString& text, int form)
{
    for (const Spec& spec : sDictionary) {
        if (spec.form == form && text == QString::fromUtf8(spec.name))
            return &spec;
    }
    return nullptr;
}

// The text and its other names: "&name;" for each entity whose value is it.
QStringList Names(const QString& text)
{
    QStringList names { text };
    for (const auto& entity : MmlDocument::EntityTable()) {
        if (MmlDocument::DecodeEntityValue(QString::fromLatin1(entity.value)) == text)
            names.append(QLatin1Char('&') + QString::fromLatin1(entity.name) + QLatin1Char(';'));
    }
    return names;
}

} // namespace MmlOperatorDictionaryNs

const MmlOperatorSpec* MmlOperatorDictionary::DefaultSpec()
{
    return &MmlOperatorDictionaryNs::sDefault;
}

const MmlOperatorSpec* MmlOperatorDictionary::Find(const QString& text, int form)
{
    using namespace MmlOperatorDictionaryNs;
    const QStringList names = Names(text);
    for (int wanted : { form, In, Post, Pre }) {
        for (const QString& name : names) {
            if (const Spec* spec = FindExact(name, wanted))
                return spec;
        }
    }
    return &sDefault;
}

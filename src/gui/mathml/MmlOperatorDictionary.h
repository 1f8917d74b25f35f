#pragma once

#include <QString>

// One entry of the operator dictionary: an operator text in one form with
// its properties; a null text means "take the default".
struct MmlOperatorSpec
{
    enum StretchDir { NoStretch = 0, HStretch = 1, VStretch = 2, HVStretch = 3 };

    const char* name; // UTF-8 text or entity reference ("&And;")
    int form; // Mml::FormType
    const char* accent;
    const char* fence;
    const char* largeop;
    const char* lspace;
    const char* minsize;
    const char* movablelimits;
    const char* rspace;
    const char* separator;
    const char* stretchy;
    StretchDir stretchDir;
};

namespace MmlOperatorDictionary {

// The entry of text in the wanted form, else its infix, postfix and prefix
// entries (also under the entity names of text), else the default entry.
const MmlOperatorSpec* Find(const QString& text, int form);
// The entry that operators found nowhere get.
const MmlOperatorSpec* DefaultSpec();

} // namespace MmlOperatorDictionary

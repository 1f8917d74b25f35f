#pragma once

// Engine texts: NUL-terminated UTF-8 arrays allocated with new[] and released
// with delete[] by the record that owns them (nodes, symbols) or by the caller
// of a function that returns one.
namespace ZCalcParserLib {

// A new copy of the text (of its first length bytes when length >= 0); null
// for a null text.
char* DuplicateCalcText(const char* text, int length = -1);
// Releases a text made by DuplicateCalcText or returned by an engine function.
void FreeCalcText(char* text);

// A number text in superscript characters: a leading "-" becomes U+207B and
// each digit its superscript; any other character is left out and clears
// allConverted. A new text (empty for null).
char* ConvertNumberStringToSuperscript(const char* text, bool& allConverted);

} // namespace ZCalcParserLib

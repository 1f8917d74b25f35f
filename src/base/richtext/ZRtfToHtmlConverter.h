#pragma once

class QString;

// Turns RTF text (the text displays of the older desktop program's files)
// into HTML that a Qt rich-text item accepts. The RTF is read in process:
// groups, bold, italic, underline, font size, the colour table and text
// colour, paragraphs, line breaks, tabs, \uN and \'hh escapes in the
// document's code page; destinations such as the font table, the style
// sheet, pictures and every \* group are skipped.
//
// Sizes are written in points and some are raised to suit the rich-text
// items (9 to 12, 13 to 16, 18 to 24, 28 to 36 points); this rewriting
// touches style declarations only, never the document's text.
class ZRtfToHtmlConverter
{
public:
    ZRtfToHtmlConverter() = default;
    ~ZRtfToHtmlConverter() = default;

    // rtf: bytes up to a terminating 0. On anything that is not RTF (a null
    // pointer, no "{\rtf" header) html is left unchanged.
    void Convert(const char* rtf, QString& html);
};

#pragma once

class QString;
class ZTextElement;

// Scales a text element's font so that its text fills the element's present
// size as closely as whole pixel sizes allow; the element keeps its size.
// The element owns it.
class ZTextFontScalerFunctor
{
public:
    explicit ZTextFontScalerFunctor(ZTextElement* element);
    void operator()(const QString& text, int flags);
    // The element's font pixel size; 0 without an element.
    int GetPixelSize() const;
    bool IsValidFontSize(float size) const;
    float MakeValidFontSize(float size) const;

    ZTextElement* mTextElement;
    int mMinFontSize = 1;
    int mMaxFontSize = 500;
};

// Sizes a text element to the bounds of its text in its present font, in
// width, height or both. The element owns it.
class ZTextBoundsAutoFitFunctor
{
public:
    explicit ZTextBoundsAutoFitFunctor(ZTextElement* element);
    // With onlyAutoFitDimensions, only the dimensions whose auto-fit is on
    // follow the text.
    void operator()(bool onlyAutoFitDimensions);

    ZTextElement* mTextElement;
    // Below this font pixel size (and for fonts in points) nothing is resized.
    const int mMinFontSize = 3;
};

#pragma once

#include "base/types/ZColor.h"
#include "base/xml/ISavable.h"

#include <QString>
#include <QVector>

// The marker a data set is drawn with: a shape, a size and a colour.
//
// The class also keeps the process-wide symbol sequence, which hands out the
// next shape (0 to 8 in turn) and the next of the standard colours, so that
// successive runs and measurements get distinct markers. The symbol renderer
// fills the standard colours at start-up (InitializeStandardColors); every new
// experiment rewinds the sequence (Reset); deleting a run and undoing that
// keep the position with SaveState and RestoreState. The sequence and the
// colour list are used from the main thread only and have no lock.
//
// A symbol is saved as two attributes, "Shape" and "RGBColor", on its owner's
// element; size, colour index and image background are not saved.
class ZDataSymbol : public ISavable
{
public:
    // Shapes 0 to 8 are drawn by the symbol renderer, which gives them their
    // meaning; NoShape draws no marker.
    enum SymbolShape : int { NoShape = -1, FirstShape = 0, DefaultShape = 6, LastShape = 8 };

    // A position of the sequence.
    struct State
    {
        int colorIndex;
        SymbolShape shape;
    };

    static constexpr int sDefaultSize = 64;

    // The standard colours, in the order the sequence hands them out.
    static QVector<ZColor>& sStandardColors;
    // Holds the position of the process-wide sequence (its shape and its
    // colour index).
    static ZDataSymbol sCurrentDataSymbol;
    // A symbol without a marker.
    static const ZDataSymbol EmptySymbol;

    // Attribute names of the older colour form, a "Color" child element.
    static const QString AText;
    static const QString RText;
    static const QString GText;
    static const QString BText;

    // Shape 6, size 64 and the last standard colour. While the standard list
    // is still empty, six fallback colours are put into it first.
    ZDataSymbol();
    explicit ZDataSymbol(SymbolShape shape);
    ZDataSymbol(const ZDataSymbol& other) = default;
    ZDataSymbol& operator=(const ZDataSymbol& other) = default;
    ~ZDataSymbol() override = default;

    SymbolShape GetShape() const { return mShape; }
    int GetSize() const { return mSize; }
    ZColor GetColor() const { return mColor; }
    // The colour's position in the standard list; -1 once the shape or the
    // colour was set by hand.
    int GetColorIndex() const { return mColorIndex; }
    ZColor GetImageBackroundColor() const { return mImageBackgroundColor; }

    // Each clears the colour index when the value changes.
    void SetShape(SymbolShape shape);
    void SetColor(const ZColor& color);
    void SetSymbol(SymbolShape shape, int size, const ZColor& color);
    void SetImageBackroundColor(const ZColor& color);

    // Shape 8 and above go to 0, any other to the next shape.
    void NextShape();
    // The next standard colour after this symbol's colour index (the first
    // one when the index is -1), which becomes the symbol's colour. With an
    // empty standard list the colour stays and the index becomes -1.
    ZColor NextColor();

    // Advance the process-wide sequence: shape and colour, only the colour,
    // or only the shape.
    static ZDataSymbol NextSymbol();
    static ZColor NextColorOnly();
    static SymbolShape NextShapeOnly();

    // Rewinds the sequence so that the next NextSymbol gives shape 0 with
    // standard colour 0.
    static void Reset();
    static State SaveState();
    static void RestoreState(const State& state);

    // Installs the 51 standard colours and rewinds the sequence.
    static void InitializeStandardColors();
    static void ClearAllStandardColors();
    static void AddStandardColor(const ZColor& color);

    // Hue 0 to 360 (360 is 0), saturation and value 0 to 1, to an opaque
    // colour; any argument out of range gives the colour 0.
    static ZColor HSVtoRGB(unsigned int hue, double saturation, double value);

    // Writes "Shape" (signed decimal) and "RGBColor" (the ARGB colour as
    // unsigned decimal) on the element.
    void Save(QDomElement& element) override;
    // Reads "Shape" when present. The colour comes from a "Color" child
    // element (attributes "A", "R", "G", "B") when there is one, else from
    // "RGBColor" when present; otherwise it stays. Nothing else changes.
    void Open(QDomElement& element) override;

private:
    static QVector<ZColor>& StandardColorList();

    SymbolShape mShape = DefaultShape;
    int mSize = sDefaultSize;
    ZColor mColor;
    int mColorIndex = -1;
    ZColor mImageBackgroundColor { 0u };
};

// Symbols are equal when shape and colour are; size is not compared.
bool operator==(const ZDataSymbol& a, const ZDataSymbol& b);
bool operator!=(const ZDataSymbol& a, const ZDataSymbol& b);

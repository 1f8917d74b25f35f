#pragma once

#include <QBrush>
#include <QFont>
#include <QLinearGradient>
#include <QObject>
#include <QPen>
#include <QString>

// Where the graphics libraries ask for the application's look: display,
// dialog and start-screen fonts in three size steps, the pens, brushes and
// gradients of frames, selections, highlights and buttons, a legacy-font mode
// and a printer-friendly colour mode, with change signals. The application's
// main window owns the one implementation; Instance() is null before it
// exists and after it is gone, and callers then keep their own defaults.
// Returned values are copies.
class IGUIAppearance : public QObject
{
    Q_OBJECT

public:
    static IGUIAppearance* Instance() { return sAppearance; }

    virtual QBrush GetBackgroundBrush() = 0;
    // Frame of workbook items.
    virtual QPen GetFramePen() = 0;
    // Selection outline and fills in the workbook item editor.
    virtual QPen GetSelectionPen() = 0;
    virtual QBrush GetSelectionBrush() = 0;
    virtual QBrush GetActiveSelectionBrush() = 0;
    virtual QPen GetHighlightDashPen() = 0;
    // Outline and fill of highlighted bars and table cells.
    virtual QPen GetHighlightPen() = 0;
    virtual QBrush GetHighlightBrush() = 0;
    // Grey text of the splash and information windows.
    virtual QPen GetSecondaryTextPen() = 0;
    virtual QFont GetLargeDialogFont() = 0;
    virtual QFont GetMediumDialogFont() = 0;
    virtual QFont GetSmallDialogFont() = 0;
    // Outline and faces of measurement selector buttons.
    virtual QPen GetOutlinePen() = 0;
    virtual QLinearGradient GetButtonGradient() = 0;
    virtual QLinearGradient GetButtonHighlightGradient() = 0;
    virtual QLinearGradient GetButtonPressedGradient() = 0;
    // Standard font of displays, tables, text buttons and video overlays.
    virtual QFont GetDefaultFont() = 0;
    // Small labels.
    virtual QFont GetLabelFont() = 0;
    virtual QFont GetAlternateFont() = 0;
    virtual QFont GetStartScreenFont1() = 0;
    virtual QFont GetStartScreenFont2() = 0;
    virtual QFont GetStartScreenFont3() = 0;
    virtual QFont GetStartScreenFont4() = 0;
    // Point size of the default font; -1 while it is sized in pixels.
    virtual int GetDefaultFontPointSize() = 0;
    // Point size at which the text fits the width.
    virtual int GetFittingFontPointSize(const QString& text, const QFont& font, double width) = 0;
    virtual void SetUseLegacyFonts(bool use, bool recoverable) = 0;
    virtual bool IsUsingLegacyFonts() = 0;
    // Size step 0, 1 or 2.
    virtual void SetFontSizeStep(int step) = 0;
    virtual int GetFontSizeStep() = 0;
    virtual bool GetSpareFlag() = 0;
    virtual double GetLegacyFontScale() = 0;
    // Whole-number factor for tool sizes and tap distances.
    virtual int GetSizeMultiplier() = 0;
    // The font's family at factor times its point size; a font sized in
    // pixels gets one and a half times its pixel size whatever the factor.
    // Other attributes are not copied.
    virtual QFont GetScaledFont(const QFont& font, double factor) const;
    virtual void SetPrinterFriendly(bool printerFriendly) = 0;

    // The application's implementation while it exists; it sets and clears
    // this itself.
    static inline IGUIAppearance* sAppearance = nullptr;

signals:
    void UpdateColorAppearance(bool isPrinterFriendly);
    void UpdateFontAppearance();
    void UpdateLegacyFonts(bool isUsingLegacyFonts, bool isRecoverable);
};

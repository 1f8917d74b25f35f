#pragma once

#include "gui/appearance/IGUIAppearance.h"

// The application's look: a fixed colour scheme and the display fonts in
// three size steps (small, medium, large) or a fixed legacy size, announced
// through the interface's signals. The main window holds the one instance,
// which is IGUIAppearance::Instance() while it exists.
class LorvantaAppearance : public IGUIAppearance
{
    Q_OBJECT

public:
    static constexpr double sLegacyFontScale = 1.33;

    LorvantaAppearance();
    ~LorvantaAppearance() override;

    QBrush GetBackgroundBrush() override { return mBackgroundBrush; }
    QPen GetFramePen() override { return mItemFramePen; }
    QPen GetSelectionPen() override { return mEditFramePen; }
    QBrush GetSelectionBrush() override { return mEditFillBrush; }
    QBrush GetActiveSelectionBrush() override { return mEditFillStrongBrush; }
    QPen GetHighlightDashPen() override { return mSelectionOutlinePen; }
    QPen GetHighlightPen() override { return mSelectionPen; }
    QBrush GetHighlightBrush() override { return mSelectionBrush; }
    QPen GetSecondaryTextPen() override { return mCaptionPen; }
    QFont GetLargeDialogFont() override { return mCaptionLargeFont; }
    QFont GetMediumDialogFont() override { return mCaptionMediumFont; }
    QFont GetSmallDialogFont() override { return mCaptionSmallFont; }
    QPen GetOutlinePen() override { return mSelectorOutlinePen; }
    QLinearGradient GetButtonGradient() override { return mSelectorGradient; }
    QLinearGradient GetButtonHighlightGradient() override { return mSelectorActiveGradient; }
    QLinearGradient GetButtonPressedGradient() override { return mSelectorDarkGradient; }
    QFont GetDefaultFont() override { return mDisplayFont; }
    QFont GetLabelFont() override { return mSmallDisplayFont; }
    QFont GetAlternateFont() override { return mAlternateDisplayFont; }
    QFont GetStartScreenFont1() override { return mStartScreenTitleFont; }
    QFont GetStartScreenFont2() override { return mEntryButtonFont; }
    QFont GetStartScreenFont3() override { return mStartScreenItemFont; }
    QFont GetStartScreenFont4() override { return mStartScreenSmallFont; }
    int GetDefaultFontPointSize() override { return mDisplayFont.pointSize(); }
    int GetFittingFontPointSize(const QString& text, const QFont& font, double width) override;
    void SetUseLegacyFonts(bool use, bool recoverable) override;
    bool IsUsingLegacyFonts() override { return mUsingLegacyFonts; }
    void SetFontSizeStep(int step) override;
    int GetFontSizeStep() override { return mFontSizeStep; }
    bool GetSpareFlag() override { return false; }
    double GetLegacyFontScale() override { return sLegacyFontScale; }
    int GetSizeMultiplier() override { return 1; }
    void SetPrinterFriendly(bool printerFriendly) override;

private:
    void ApplySizeStep();

    QFont mDisplayFont;
    QFont mSmallDisplayFont;
    QFont mAlternateDisplayFont;
    QFont mStartScreenTitleFont;
    QFont mEntryButtonFont;
    QFont mStartScreenItemFont;
    QFont mStartScreenSmallFont;
    QBrush mBackgroundBrush;
    QPen mEditFramePen;
    QBrush mEditFillBrush;
    QBrush mEditFillStrongBrush;
    QPen mItemFramePen;
    QPen mCaptionPen;
    QFont mCaptionMediumFont;
    QFont mCaptionLargeFont;
    QFont mCaptionSmallFont;
    QPen mSelectionOutlinePen;
    QPen mSelectionPen;
    QBrush mSelectionBrush;
    QPen mSelectorOutlinePen;
    QLinearGradient mSelectorGradient;
    QLinearGradient mSelectorDarkGradient;
    QLinearGradient mSelectorActiveGradient;
    bool mUsingLegacyFonts = false;
    int mFontSizeStep = 1;
    bool mPrinterFriendly = false;
};

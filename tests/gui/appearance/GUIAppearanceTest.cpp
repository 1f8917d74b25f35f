#include "gui/appearance/IGUIAppearance.h"

#include <gtest/gtest.h>

namespace GUIAppearanceTestNs {

// Only the operation the interface implements itself is under test.
class PlainAppearance : public IGUIAppearance
{
public:
    QBrush GetBackgroundBrush() override { return {}; }
    QPen GetFramePen() override { return {}; }
    QPen GetSelectionPen() override { return {}; }
    QBrush GetSelectionBrush() override { return {}; }
    QBrush GetActiveSelectionBrush() override { return {}; }
    QPen GetHighlightDashPen() override { return {}; }
    QPen GetHighlightPen() override { return {}; }
    QBrush GetHighlightBrush() override { return {}; }
    QPen GetSecondaryTextPen() override { return {}; }
    QFont GetLargeDialogFont() override { return {}; }
    QFont GetMediumDialogFont() override { return {}; }
    QFont GetSmallDialogFont() override { return {}; }
    QPen GetOutlinePen() override { return {}; }
    QLinearGradient GetButtonGradient() override { return {}; }
    QLinearGradient GetButtonHighlightGradient() override { return {}; }
    QLinearGradient GetButtonPressedGradient() override { return {}; }
    QFont GetDefaultFont() override { return {}; }
    QFont GetLabelFont() override { return {}; }
    QFont GetAlternateFont() override { return {}; }
    QFont GetStartScreenFont1() override { return {}; }
    QFont GetStartScreenFont2() override { return {}; }
    QFont GetStartScreenFont3() override { return {}; }
    QFont GetStartScreenFont4() override { return {}; }
    int GetDefaultFontPointSize() override { return -1; }
    int GetFittingFontPointSize(const QString&, const QFont&, double) override { return 8; }
    void SetUseLegacyFonts(bool, bool) override { }
    bool IsUsingLegacyFonts() override { return false; }
    void SetFontSizeStep(int) override { }
    int GetFontSizeStep() override { return 1; }
    bool GetSpareFlag() override { return false; }
    double GetLegacyFontScale() override { return 1.33; }
    int GetSizeMultiplier() override { return 1; }
    void SetPrinterFriendly(bool) override { }
};

TEST(GUIAppearance, NoInstanceUntilTheApplicationMakesOne)
{
    EXPECT_EQ(IGUIAppearance::Instance(), nullptr);
}

TEST(GUIAppearance, ScaledFontsGrowPointSizesByTheFactorAndPixelSizesByAHalf)
{
    PlainAppearance appearance;
    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSize(10);
    points.setBold(true);
    const QFont scaledPoints = appearance.GetScaledFont(points, 2.0);
    EXPECT_DOUBLE_EQ(scaledPoints.pointSizeF(), 20.0);
    EXPECT_FALSE(scaledPoints.bold()); // other attributes are not copied

    QFont pixels;
    pixels.setPixelSize(14);
    EXPECT_EQ(appearance.GetScaledFont(pixels, 2.0).pixelSize(), 21);
    EXPECT_EQ(appearance.GetScaledFont(pixels, 0.5).pixelSize(), 21);
}

} // namespace GUIAppearanceTestNs

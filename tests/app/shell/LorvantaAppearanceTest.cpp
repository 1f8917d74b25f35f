#include "app/shell/LorvantaAppearance.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(LorvantaAppearance, ConstructionGivesMediumPixelFontsAndRegisters)
{
    {
        LorvantaAppearance appearance;
        EXPECT_EQ(IGUIAppearance::Instance(), &appearance);
        EXPECT_EQ(appearance.GetFontSizeStep(), 1);
        EXPECT_FALSE(appearance.IsUsingLegacyFonts());
        EXPECT_EQ(appearance.GetDefaultFont().pixelSize(), 14);
        EXPECT_EQ(appearance.GetLabelFont().pointSize(), 10);
        EXPECT_EQ(appearance.GetDefaultFontPointSize(), -1);
    }
    EXPECT_EQ(IGUIAppearance::Instance(), nullptr);
}

TEST(LorvantaAppearance, SizeStepEndsLegacyFontsButKeepsTheAlternateFont)
{
    LorvantaAppearance appearance;
    QSignalSpy legacySpy(&appearance, &IGUIAppearance::UpdateLegacyFonts);
    appearance.SetUseLegacyFonts(true, true);
    EXPECT_EQ(appearance.GetDefaultFontPointSize(), 11);
    ASSERT_EQ(legacySpy.size(), 1);
    EXPECT_TRUE(legacySpy.at(0).at(0).toBool());

    QSignalSpy fontSpy(&appearance, &IGUIAppearance::UpdateFontAppearance);
    appearance.SetFontSizeStep(2);
    EXPECT_FALSE(appearance.IsUsingLegacyFonts());
    EXPECT_EQ(appearance.GetDefaultFont().pixelSize(), 18);
    EXPECT_DOUBLE_EQ(appearance.GetAlternateFont().pointSizeF(), 10.64);
    EXPECT_EQ(fontSpy.size(), 1);
    EXPECT_EQ(legacySpy.size(), 1);
}

TEST(LorvantaAppearance, PrinterFriendlyAnnouncedOnlyOnChange)
{
    LorvantaAppearance appearance;
    QSignalSpy spy(&appearance, &IGUIAppearance::UpdateColorAppearance);
    appearance.SetPrinterFriendly(false);
    appearance.SetPrinterFriendly(true);
    appearance.SetPrinterFriendly(true);
    EXPECT_EQ(spy.size(), 1);
}

TEST(LorvantaAppearance, FittingPointSize)
{
    LorvantaAppearance appearance;
    const QString text = QStringLiteral("Temperature");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    EXPECT_EQ(appearance.GetFittingFontPointSize(text, font, 9.5), 8);
    EXPECT_EQ(appearance.GetFittingFontPointSize(text, font, 5000), 20);
    EXPECT_EQ(appearance.GetFittingFontPointSize(text, font, 12), 8);
    font.setPointSize(30);
    EXPECT_EQ(appearance.GetFittingFontPointSize(text, font, 5000), 30);
}

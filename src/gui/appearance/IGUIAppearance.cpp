#include "gui/appearance/IGUIAppearance.h"

QFont IGUIAppearance::GetScaledFont(const QFont& font, double factor) const
{
    QFont scaled;
    scaled.setFamily(font.defaultFamily());
    if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * factor);
    else
        scaled.setPixelSize(font.pixelSize() * 150 / 100);
    return scaled;
}

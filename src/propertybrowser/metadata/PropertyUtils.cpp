#include "propertybrowser/metadata/PropertyUtils.h"

#include "base/text/ZResourceManager.h"

#include <QApplication>
#include <QBrush>
#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

QString PropertyUtils::sMixedValueLabel;
QString PropertyUtils::sMixedValueSpaced;
QString PropertyUtils::sMixedValueFormat;
QString PropertyUtils::sRangedPropertyFormat;
QString PropertyUtils::sPropertyUndoFormat;

void PropertyUtils::LoadTexts()
{
    const ZResourceManager& texts = ZResourceManager::sInstance;
    sMixedValueLabel = texts.LoadStringResource(10159);
    sMixedValueSpaced = texts.LoadStringResource(10160);
    sMixedValueFormat = texts.LoadStringResource(10161);
    sRangedPropertyFormat = texts.LoadStringResource(10163);
    sPropertyUndoFormat = texts.LoadStringResource(10162);
}

QPixmap PropertyUtils::BrushValuePixmap(const QBrush& brush)
{
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, 12, 12, brush);
    const QColor colour = brush.color();
    if (colour.alpha() != 255) {
        QBrush opaque(brush);
        QColor solid(colour);
        solid.setAlpha(255);
        opaque.setColor(solid);
        painter.fillRect(3, 3, 6, 6, opaque);
    }
    painter.end();
    return QPixmap::fromImage(image);
}

QIcon PropertyUtils::BrushValueIcon(const QBrush& brush)
{
    return QIcon(BrushValuePixmap(brush));
}

QPixmap PropertyUtils::FontValuePixmap(const QFont& font)
{
    QFont sample(font);
    sample.setPointSize(13);
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(sample);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
    painter.end();
    return QPixmap::fromImage(image);
}

QIcon PropertyUtils::FontValueIcon(const QFont& font)
{
    return QIcon(FontValuePixmap(font));
}

QString PropertyUtils::FontValueText(const QFont& font)
{
    return QCoreApplication::translate("PropertyUtils", "[%1]").arg(font.family());
}

QIcon PropertyUtils::DrawCheckBox(bool checked)
{
    QStyle* style = QApplication::style();
    if (!style)
        return QIcon();
    QStyleOptionButton option;
    option.state |= QStyle::State_Enabled;
    option.state |= checked ? QStyle::State_On : QStyle::State_Off;
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option);
    const int side = qMax(width, height);
    option.rect = QRect(0, (side - height) / 2, width, height);
    QPixmap pixmap(width, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    }
    return QIcon(pixmap);
}

void PropertyUtils::SetupTreeViewEditorMargin(QLayout* layout)
{
    if (!layout)
        return;
    if (QApplication::layoutDirection() == Qt::LeftToRight)
        layout->setContentsMargins(4, 0, 0, 0);
    else
        layout->setContentsMargins(0, 0, 4, 0);
}

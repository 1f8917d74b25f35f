#include "gui/graphics/ZTextButton.h"

#include "gui/appearance/IGUIAppearance.h"
#include "gui/text/QFontHelper.h"
#include "gui/text/ZAlignment.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

ZTextButton::ZTextButton(QGraphicsItem* parent)
    : ZTextElement(parent)
{
    Initialise();
}

ZTextButton::ZTextButton(QGraphicsItem* parent, const QString& text, const QIcon& icon)
    : ZTextElement(text, parent)
    , mIcon(icon)
{
    Initialise();
}

void ZTextButton::Initialise()
{
    SetTextColor(Qt::black);
    SetTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
    SetMargin(15);
    setCursor(Qt::PointingHandCursor);
    setAcceptHoverEvents(true);
    SetOpacity(65);
}

void ZTextButton::ConfigureButton()
{
    if (IGUIAppearance* appearance = IGUIAppearance::Instance()) {
        QFont scaled = appearance->GetScaledFont(appearance->GetDefaultFont(), 1.5);
        SetTextFont(scaled);
    }
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
    SetShowBoundingRect(true);
    SetTextOptionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ZTextButton::SetOpacity(int percent)
{
    percent = percent < 1 ? 0 : qMin(percent, 100);
    if (percent == mOpacity)
        return;
    mOpacity = percent;
    const int alpha = percent * 255 / 100;
    QColor text = GetTextColor();
    text.setAlpha(alpha);
    SetTextColor(text);
    mHoverColor.setAlpha(alpha);
    update();
}

QSizeF ZTextButton::iconDisplaySize() const
{
    return QSizeF(size().height(), size().height());
}

QSizeF ZTextButton::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const
{
    QSizeF hint = ZTextElement::sizeHint(which, constraint);
    const double height = std::round(size().height());
    hint.setWidth(hint.width() + height + GetMargin());
    hint.setHeight(qMax(hint.height(), height));
    return hint;
}

void ZTextButton::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    mHovered = true;
    update();
    ZTextElement::hoverEnterEvent(event);
}

void ZTextButton::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    mHovered = false;
    mPressed = false;
    update();
    ZTextElement::hoverLeaveEvent(event);
}

void ZTextButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        mPressed = true;
        event->accept();
        update();
        return;
    }
    ZTextElement::mousePressEvent(event);
}

void ZTextButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!mPressed) {
        ZTextElement::mouseReleaseEvent(event);
        return;
    }
    // Wherever the release happens, a started press is a click.
    mPressed = false;
    mHovered = false;
    event->accept();
    update();
    emit clicked();
}

void ZTextButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const int side = static_cast<int>(std::round(size().height()));
    const int width = static_cast<int>(std::round(size().width()));
    const double margin = GetMargin();
    const double half = margin / 2;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const double x0 = rightToLeft ? width - side - half : 0;

    painter->save();
    const int iconLeft = static_cast<int>(x0 + half);
    const int iconTop = static_cast<int>(half);
    const int iconWidth = static_cast<int>(x0 - half) + side - iconLeft;
    const int iconHeight = side - static_cast<int>(margin / 2) - static_cast<int>(half);
    if (!mIcon.isNull() && iconWidth > 0 && iconHeight > 0) {
        const QIcon::Mode mode = mPressed ? QIcon::Selected : (mHovered ? QIcon::Active : QIcon::Normal);
        painter->drawPixmap(QRect(iconLeft, iconTop, iconWidth, iconHeight),
            mIcon.pixmap(QSize(iconWidth, iconHeight), mode));
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(mHovered ? mHoverColor : GetTextColor());
    painter->setFont(font());
    const QRectF whole(QPointF(0, 0), size());
    if (GetShowBoundingRect())
        painter->drawRoundedRect(whole, 10, 10);
    QRectF textRect = whole.adjusted(margin, margin, -margin, -margin);
    if (rightToLeft)
        textRect.setRight(whole.right() - side - margin);
    else
        textRect.setLeft(side + margin);
    QTextOption option = GetTextOption();
    option.setAlignment(swapHorizontalAlignment(option.alignment(), rightToLeft));
    painter->drawText(textRect, GetText(), option);
    if (GetShowUnderlinedText()) {
        const QRectF measured = QFontHelper::MeasureText(font(), GetText(), GetTextFlags(), whole);
        const double y = measured.bottom() + 2;
        painter->drawLine(QPointF(measured.left(), y), QPointF(measured.right(), y));
    }
    painter->restore();
}

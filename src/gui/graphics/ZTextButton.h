#pragma once

#include "gui/text/ZTextElement.h"

#include <QColor>
#include <QIcon>

// A text element with an icon square at its leading edge, a hover colour
// and an opacity: the on-picture buttons of the video displays.
class ZTextButton : public ZTextElement
{
    Q_OBJECT

public:
    explicit ZTextButton(QGraphicsItem* parent = nullptr);
    ZTextButton(QGraphicsItem* parent, const QString& text, const QIcon& icon);

    void ConfigureButton();
    // 0..100 per cent, the alpha of both text colours.
    void SetOpacity(int percent);
    int GetOpacity() const { return mOpacity; }
    QColor GetHoverColor() const { return mHoverColor; }
    bool IsPressed() const { return mPressed; }
    bool IsHovered() const { return mHovered; }
    // A square with the button's height as side.
    QSizeF iconDisplaySize() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void clicked();

protected:
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = QSizeF()) const override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void Initialise();

    bool mPressed = false;
    bool mHovered = false;
    int mOpacity = 100;
    QColor mHoverColor = Qt::blue;
    QIcon mIcon;
};

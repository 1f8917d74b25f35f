#pragma once

#include <QGraphicsWidget>
#include <QIcon>

// An icon (or text) button item of the graphics scenes, pushed or toggled
// by mouse or touch; only presses inside the icon area count.
class ZGraphicsButton : public QGraphicsWidget
{
    Q_OBJECT

public:
    enum GraphicsButtonStyle { PushButtonStyle = 0, ToggleButtonStyle = 1 };

    explicit ZGraphicsButton(QGraphicsItem* parent = nullptr);

    void SetButtonStyle(GraphicsButtonStyle style) { mButtonStyle = style; }
    void SetToolButtonStyle(Qt::ToolButtonStyle style);
    // A null icon gives an empty icon area; otherwise an unset size
    // becomes 32 x 32.
    void SetIcon(const QIcon& icon);
    void SetIconSize(const QSize& size);
    void SetText(const QString& text);
    void SetShowFrame(bool show) { mShowFrame = show; }
    bool IsChecked() const { return mChecked; }
    QSizeF GetIconSize() const { return mIconSize; }
    QRectF GetActiveRect() const { return mActiveRect; }
    // Where callers pop up menus: the icon area's top-left corner.
    QPointF GetPopupPoint() const { return mActiveRect.topLeft(); }
    void DetermineActiveRect();

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void clicked(bool checked = false);
    void pressed();
    void released();
    void toggled(bool checked);

protected:
    bool sceneEvent(QEvent* event) override;
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = QSizeF()) const override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool mChecked = false;
    bool mShowFrame = true;
    QIcon mIcon;
    QSizeF mIconSize { 0, 0 };
    QRectF mActiveRect;
    QString mText;
    GraphicsButtonStyle mButtonStyle = PushButtonStyle;
    Qt::ToolButtonStyle mToolButtonStyle = Qt::ToolButtonFollowStyle;
    bool mTouchMoved = false;
    QPointF mTouchOffset;
};

#pragma once

#include "gui/widgets/ZToolButton.h"

#include <QPointer>

// A checkable disclosure button that shows and hides one controlled widget
// (not owned), with an arrow that points down while it is open.
class ZToolButtonController : public ZToolButton
{
    Q_OBJECT

public:
    ZToolButtonController(QWidget* controlled, QWidget* parent = nullptr);
    ZToolButtonController(QWidget* controlled, bool open, QWidget* parent = nullptr);

    bool IsOpen() const { return mOpen; }
    // Follows the button's own toggles; never connected twice.
    void EnableAutoToggle(bool enable);
    // Takes the button (and, with alsoControlled, the controlled widget,
    // which is then deleted) out of its parent's layout.
    void RemoveFromParent(bool alsoControlled);
    void SetAprropriateArrowIcon(bool open);

public slots:
    void SlotToggled(bool toggled);

private:
    void Setup();

    QPointer<QWidget> mControlled;
    bool mOpen;
};

// A controller that paints an extra icon over its top-left corner.
class ZToolButtonControllerWithIcon : public ZToolButtonController
{
    Q_OBJECT

public:
    using ZToolButtonController::ZToolButtonController;

    // Stored only: the next repaint shows it.
    void SetIconOnButton(const QIcon& icon, const QSize& size);
    void ClearIconOnButton();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon mOverlayIcon;
    QSize mOverlaySize;
};

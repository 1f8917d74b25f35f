#include "propertybrowser/editors/ZFontButton.h"

#include <QApplication>
#include <QFontDialog>

ZFontButton::ZFontButton(QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("ZFontButton"));
    setCheckable(false);
    connect(this, &QToolButton::clicked, this, &ZFontButton::SlotClicked);
}

void ZFontButton::SlotClicked()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(
        &ok, mFont, QApplication::activeWindow(), text(), QFontDialog::DontUseNativeDialog);
    if (!ok || font == mFont)
        return;
    mFont = font;
    emit FinishedEditingFont();
}

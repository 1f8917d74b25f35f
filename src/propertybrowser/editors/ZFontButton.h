#pragma once

#include <QFont>
#include <QToolButton>

// A button that opens the font dialog with its held font and announces a
// different font chosen there; a cancelled dialog announces nothing.
class ZFontButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ZFontButton(QWidget* parent = nullptr);

    void SetFont(const QFont& font) { mFont = font; }
    QFont GetFont() const { return mFont; }

signals:
    void FinishedEditingFont();

private slots:
    void SlotClicked();

private:
    QFont mFont;
};

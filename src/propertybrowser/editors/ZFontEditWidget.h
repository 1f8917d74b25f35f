#pragma once

#include <QFont>
#include <QWidget>

class QLabel;
class QtProperty;
class ZFontButton;

// The tree-cell editor of font properties: a swatch, the font's text and a
// "..." button that opens the font dialog. Commits a font that differs from
// the current one.
class ZFontEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZFontEditWidget(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    QFont GetValue() const { return mValue; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void SetValue(const QVariant& value);

signals:
    void ValueChanged();

private slots:
    void FinishedEditingFont();

private:
    void ShowFont();

    QFont mValue;
    QLabel* mSwatch = nullptr; // a child
    QLabel* mText = nullptr; // a child
    ZFontButton* mButton = nullptr; // a child
};

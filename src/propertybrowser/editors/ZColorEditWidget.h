#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class QtProperty;

// The tree-cell editor of colour properties: a swatch, a text and a "..."
// button that opens the colour dialog. Commits every colour the dialog
// returns, also the same one again.
class ZColorEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZColorEditWidget(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    QColor GetValue() const { return mValue; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void SetValue(const QVariant& value);

signals:
    void ValueChanged();

private slots:
    void buttonClicked();

private:
    QColor mValue;
    QString mCaption;
    QLabel* mSwatch = nullptr; // a child
    QLabel* mText = nullptr; // a child
    QToolButton* mButton = nullptr; // a child
};

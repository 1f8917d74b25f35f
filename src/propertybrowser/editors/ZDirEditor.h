#pragma once

#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QDir>
#include <QFrame>
#include <QString>

class QLineEdit;
class QtProperty;
class ZToolButton;

// The editor of folder and file properties: the path, elided in the middle
// to the width, and a button that opens a folder or file dialog. Commits when
// a path is chosen; a cancelled dialog changes nothing.
class ZDirEditor : public QFrame
{
    Q_OBJECT

public:
    explicit ZDirEditor(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    QDir GetValue() const { return mValue; }

signals:
    void ValueChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void SlotClicked();

private:
    void UpdateText();

    QDir mValue;
    int mFileDialogOptions = 0;
    QString mFileDialogFilters;
    QString mCaption;
    QLineEdit* mLineEdit = nullptr; // a child
    ZToolButton* mOpenButton = nullptr; // a child
};

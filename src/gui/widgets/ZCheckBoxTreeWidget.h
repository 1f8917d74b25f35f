#pragma once

#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QVariant>

class QCheckBox;
class QLabel;
class QTreeWidgetItem;
class ZTreeWidget;

// A frame holding a tree whose items carry check boxes. A parent's box
// follows its children (checked, unchecked or partially checked); top-level
// items may exclude each other. An item's payload is its Qt::UserRole data.
class ZCheckBoxTreeWidget : public QFrame
{
    Q_OBJECT

public:
    // An empty message builds no message label.
    ZCheckBoxTreeWidget(QWidget* parent, const QString& message);

    void SetRootIsMutuallyExclusive(bool exclusive) { mRootIsMutuallyExclusive = exclusive; }
    void ShowMessageLabel(bool show);

    QTreeWidgetItem* AddRootItem(const QString& text, bool checked);
    QTreeWidgetItem* AddChildItem(QTreeWidgetItem* parent, const QString& text, bool checked);
    QTreeWidgetItem* AddChildItem(
        QTreeWidgetItem* parent, const QString& text, const QIcon& icon, bool checked);
    QCheckBox* InitializeItem(
        QTreeWidgetItem* item, QTreeWidgetItem* parent, const QString& text, bool checked);

    // Checks every box without signals or parent updates.
    void SetAllItemsChecked();
    void GetCheckedData(QList<QVariant>& data) const;
    void GetItemsCheckedData(QTreeWidgetItem* item, QList<QVariant>& data) const;

    void SetChildrenCheckState(QTreeWidgetItem* item, Qt::CheckState state);
    void UpdateParentCheckState(QTreeWidgetItem* item);
    void SetParentCheckState(QTreeWidgetItem* item, Qt::CheckState state);
    void UpdateNeighborCheckStates(QTreeWidgetItem* item);

    ZTreeWidget* GetTree() const { return mTree; }
    QLabel* GetMessageLabel() const { return mMessageLabel; }
    QCheckBox* CheckBoxOf(QTreeWidgetItem* item) const;

public slots:
    void Clear();

signals:
    void CheckStateChanged();

protected slots:
    void SlotClicked(bool checked);

private:
    Qt::CheckState DeriveState(QTreeWidgetItem* parent) const;

    bool mRootIsMutuallyExclusive = false;
    QLabel* mMessageLabel = nullptr;
    ZTreeWidget* mTree = nullptr;
    QHash<QCheckBox*, QTreeWidgetItem*> mCheckBoxItems;
};

#include "gui/widgets/ZCheckBoxTreeWidget.h"

#include "gui/widgets/ZRTLScroller.h"
#include "gui/widgets/ZTreeWidget.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

ZCheckBoxTreeWidget::ZCheckBoxTreeWidget(QWidget* parent, const QString& message)
    : QFrame(parent)
    , mTree(new ZTreeWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    mTree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    mTree->mFitHeightToContents = true;
    mTree->header()->hide();
    mTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (layoutDirection() == Qt::RightToLeft)
        mTree->setHorizontalScrollBar(new ZRTLScroller(mTree));
    layout->addWidget(mTree);
    if (!message.isEmpty()) {
        mMessageLabel = new QLabel(message, this);
        mMessageLabel->setWordWrap(true);
        layout->addWidget(mMessageLabel);
    }
}

void ZCheckBoxTreeWidget::ShowMessageLabel(bool show)
{
    if (mMessageLabel)
        mMessageLabel->setVisible(show);
}

QTreeWidgetItem* ZCheckBoxTreeWidget::AddRootItem(const QString& text, bool checked)
{
    auto* item = new QTreeWidgetItem(mTree);
    InitializeItem(item, nullptr, text, checked);
    return item;
}

QTreeWidgetItem* ZCheckBoxTreeWidget::AddChildItem(QTreeWidgetItem* parent, const QString& text, bool checked)
{
    if (!parent)
        return nullptr;
    auto* item = new QTreeWidgetItem(parent);
    InitializeItem(item, parent, text, checked);
    return item;
}

QTreeWidgetItem* ZCheckBoxTreeWidget::AddChildItem(
    QTreeWidgetItem* parent, const QString& text, const QIcon& icon, bool checked)
{
    QTreeWidgetItem* item = AddChildItem(parent, text, checked);
    if (QCheckBox* box = CheckBoxOf(item))
        box->setIcon(icon);
    return item;
}

QCheckBox* ZCheckBoxTreeWidget::InitializeItem(
    QTreeWidgetItem* item, QTreeWidgetItem* parent, const QString& text, bool checked)
{
    Q_UNUSED(parent)
    auto* box = new QCheckBox(text, mTree);
    box->setToolTip(text);
    box->setChecked(checked);
    connect(box, &QCheckBox::clicked, this, &ZCheckBoxTreeWidget::SlotClicked);
    mTree->setItemWidget(item, 0, box);
    mCheckBoxItems.insert(box, item);
    UpdateParentCheckState(item);
    mTree->resizeColumnToContents(0);
    return box;
}

QCheckBox* ZCheckBoxTreeWidget::CheckBoxOf(QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    return qobject_cast<QCheckBox*>(mTree->itemWidget(item, 0));
}

void ZCheckBoxTreeWidget::SlotClicked(bool)
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    QTreeWidgetItem* item = mCheckBoxItems.value(box);
    if (!item)
        return;
    if (box->checkState() == Qt::PartiallyChecked)
        box->setCheckState(Qt::Checked);
    box->setTristate(false);
    SetChildrenCheckState(item, box->checkState());
    UpdateParentCheckState(item);
    emit CheckStateChanged();
}

void ZCheckBoxTreeWidget::SetChildrenCheckState(QTreeWidgetItem* item, Qt::CheckState state)
{
    if (!item)
        return;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (QCheckBox* box = CheckBoxOf(child)) {
            box->setCheckState(state);
            SetChildrenCheckState(child, state);
        }
    }
}

Qt::CheckState ZCheckBoxTreeWidget::DeriveState(QTreeWidgetItem* parent) const
{
    bool sawChecked = false;
    bool sawUnchecked = false;
    for (int i = 0; i < parent->childCount(); ++i) {
        QCheckBox* box = CheckBoxOf(parent->child(i));
        if (!box)
            continue;
        switch (box->checkState()) {
        case Qt::PartiallyChecked:
            return Qt::PartiallyChecked;
        case Qt::Checked:
            sawChecked = true;
            break;
        case Qt::Unchecked:
            sawUnchecked = true;
            break;
        }
        if (sawChecked && sawUnchecked)
            return Qt::PartiallyChecked;
    }
    if (sawUnchecked)
        return Qt::Unchecked;
    return Qt::Checked;
}

void ZCheckBoxTreeWidget::UpdateParentCheckState(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (!item->parent()) {
        UpdateNeighborCheckStates(item);
        return;
    }
    SetParentCheckState(item, DeriveState(item->parent()));
}

void ZCheckBoxTreeWidget::SetParentCheckState(QTreeWidgetItem* item, Qt::CheckState state)
{
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    while (parent) {
        QCheckBox* box = CheckBoxOf(parent);
        if (!box)
            return;
        box->setCheckState(state);
        if (state != Qt::PartiallyChecked)
            box->setTristate(false);
        if (!parent->parent()) {
            UpdateNeighborCheckStates(parent);
            return;
        }
        if (state != Qt::PartiallyChecked)
            state = DeriveState(parent->parent());
        parent = parent->parent();
    }
}

void ZCheckBoxTreeWidget::UpdateNeighborCheckStates(QTreeWidgetItem* item)
{
    if (!mRootIsMutuallyExclusive || !item)
        return;
    QTreeWidgetItem* root = item;
    while (root->parent())
        root = root->parent();
    QCheckBox* rootBox = CheckBoxOf(root);
    if (!rootBox || rootBox->checkState() == Qt::Unchecked)
        return;
    for (int i = 0; i < mTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = mTree->topLevelItem(i);
        if (other == root)
            continue;
        if (QCheckBox* box = CheckBoxOf(other)) {
            box->setCheckState(Qt::Unchecked);
            box->setTristate(false);
        }
        SetChildrenCheckState(other, Qt::Unchecked);
    }
}

void ZCheckBoxTreeWidget::SetAllItemsChecked()
{
    for (auto it = mCheckBoxItems.cbegin(); it != mCheckBoxItems.cend(); ++it) {
        it.key()->setCheckState(Qt::Checked);
        it.key()->setTristate(false);
    }
}

void ZCheckBoxTreeWidget::GetCheckedData(QList<QVariant>& data) const
{
    for (int i = 0; i < mTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = mTree->topLevelItem(i);
        QCheckBox* box = CheckBoxOf(item);
        if (!box || box->checkState() == Qt::Unchecked)
            continue;
        GetItemsCheckedData(item, data);
        if (mRootIsMutuallyExclusive)
            return;
    }
}

void ZCheckBoxTreeWidget::GetItemsCheckedData(QTreeWidgetItem* item, QList<QVariant>& data) const
{
    if (!item)
        return;
    const QVariant payload = item->data(0, Qt::UserRole);
    if (payload.isValid()) {
        data.append(payload);
        return;
    }
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        QCheckBox* box = CheckBoxOf(child);
        if (box && box->checkState() != Qt::Unchecked)
            GetItemsCheckedData(child, data);
    }
}

void ZCheckBoxTreeWidget::Clear()
{
    mTree->clear();
    mCheckBoxItems.clear();
    mTree->updateGeometry();
}

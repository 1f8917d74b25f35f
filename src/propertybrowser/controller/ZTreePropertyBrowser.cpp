#include "propertybrowser/controller/ZTreePropertyBrowser.h"

#include "propertybrowser/browsers/QtTreePropertyBrowser.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/model/QtBrowserItem.h"

#include <QBuffer>
#include <QDataStream>
#include <QVBoxLayout>

ZTreePropertyBrowser::ZTreePropertyBrowser(QWidget* parent)
    : ZBrowserObjectController(parent)
{
    setObjectName(QStringLiteral("ztreePropertyBrowser"));
    mTree = new QtTreePropertyBrowser(this);
    mTree->setObjectName(QStringLiteral("qtTreePropertyBrowser"));
    mTree->setRootIsDecorated(true);
    mTree->setResizeMode(QtTreePropertyBrowser::ResizeToContents);
    mTree->setHeaderVisible(false);
    mTree->setAlternatingRowColors(false);
    QSizePolicy policy = mTree->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    mTree->setSizePolicy(policy);
    SetBrowser(mTree);
    connect(mTree, &QtTreePropertyBrowser::collapsed, this, &ZTreePropertyBrowser::SlotCollapsed);
    connect(mTree, &QtTreePropertyBrowser::expanded, this, &ZTreePropertyBrowser::SlotExpanded);
    CreateFactories();
    mLayout = new QVBoxLayout(this);
    mLayout->setObjectName(QStringLiteral("verticalLayout"));
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->addWidget(mTree);
}

ZTreePropertyBrowser::~ZTreePropertyBrowser()
{
    disconnect(mTree, &QtTreePropertyBrowser::collapsed, this, &ZTreePropertyBrowser::SlotCollapsed);
    disconnect(mTree, &QtTreePropertyBrowser::expanded, this, &ZTreePropertyBrowser::SlotExpanded);
    UnsetFactories();
    delete mLayout;
    mLayout = nullptr;
    mTree = nullptr;
}

void ZTreePropertyBrowser::RestoreState(QByteArray& state)
{
    auto* tree = qobject_cast<QtTreePropertyBrowser*>(GetBrowser());
    if (state.isEmpty() || !tree)
        return;
    QBuffer buffer(&state);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    qint32 position = 0;
    stream >> position;
    if (stream.status() == QDataStream::Ok)
        tree->setSplitterPosition(position);
}

QByteArray ZTreePropertyBrowser::SaveState()
{
    QByteArray state;
    auto* tree = qobject_cast<QtTreePropertyBrowser*>(GetBrowser());
    if (!tree)
        return state;
    QBuffer buffer(&state);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream << qint32(tree->splitterPosition());
    return state;
}

void ZTreePropertyBrowser::UpdateBrowserItem(QtProperty* property)
{
    auto* zProperty = dynamic_cast<ZProperty*>(property);
    auto* tree = qobject_cast<QtTreePropertyBrowser*>(GetBrowser());
    if (!zProperty || !tree)
        return;
    const QList<QtBrowserItem*> items = tree->items(property);
    for (QtBrowserItem* item : items)
        tree->setItemVisible(item, zProperty->isVisible());
}

void ZTreePropertyBrowser::SlotCollapsed(QtBrowserItem* item)
{
    Q_UNUSED(item)
}

void ZTreePropertyBrowser::SlotExpanded(QtBrowserItem* item)
{
    Q_UNUSED(item)
}

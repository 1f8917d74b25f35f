#include "propertybrowser/controller/ZPropertyToolBar.h"

#include "propertybrowser/controller/ZToolBarObjectController.h"

#include <QHBoxLayout>

ZPropertyToolBar::ZPropertyToolBar(const QPoint& position, bool viewLocked, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZPropertyToolBar"));
    setGeometry(QRect(position, size()));
    mController = new ZToolBarObjectController(this);
    mController->setContextMenuPolicy(Qt::NoContextMenu);
    mController->SetEditorViewLocked(viewLocked);
    connect(mController, &ZToolBarObjectController::SignalMouseButtonPressed, this,
        &ZPropertyToolBar::SignalMouseButtonPressed);
    mLayout = new QHBoxLayout(this);
    mLayout->setObjectName(QStringLiteral("PropertyToolBarLayout"));
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(0);
    mLayout->addWidget(mController);
    setFocusPolicy(Qt::NoFocus);
}

ZPropertyToolBar::~ZPropertyToolBar()
{
    delete mController;
    mController = nullptr;
    delete mLayout;
    mLayout = nullptr;
}

void ZPropertyToolBar::SetObject(QObject* object, bool undoable)
{
    if (object == mLastObject)
        return;
    mLastObject = object;
    if (object)
        SetObjects({ qMakePair(object, undoable) });
}

void ZPropertyToolBar::SetObjects(QList<QPair<QObject*, bool>> objects)
{
    mObjects = objects;
    if (!mObjects.isEmpty() && mController)
        mController->SetObjects(mObjects);
}

void ZPropertyToolBar::Show()
{
    updateGeometry();
    show();
}

void ZPropertyToolBar::SetViewButtonToolTip(const QString& text)
{
    if (mController)
        mController->SetViewButtonToolTip(text);
}

void ZPropertyToolBar::SetToolBarViewEnabled(bool enabled)
{
    if (mController)
        mController->SetToolBarViewEnabled(enabled);
}

void ZPropertyToolBar::SetToolBarViewLocked(bool locked)
{
    if (mController)
        mController->SetEditorViewLocked(locked);
}

bool ZPropertyToolBar::IsToolBarViewLocked() const
{
    return mController && mController->IsEditorViewLocked();
}

ZCheckListType ZPropertyToolBar::GetToolBarViewState()
{
    return mController ? mController->GetEditorViewState() : ZCheckListType();
}

void ZPropertyToolBar::SetToolBarViewState(const ZCheckListType& state)
{
    if (mController)
        mController->SetEditorViewState(state);
}

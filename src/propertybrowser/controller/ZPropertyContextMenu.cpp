#include "propertybrowser/controller/ZPropertyContextMenu.h"

#include "propertybrowser/controller/ZMenuObjectController.h"

#include <QCursor>

ZPropertyContextMenu::ZPropertyContextMenu(QWidget* parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("ZPropertyContextMenu"));
    setSeparatorsCollapsible(true);
    mController = new ZMenuObjectController(this);
    mController->setContextMenuPolicy(Qt::NoContextMenu);
    mController->hide();
    mPosition = QCursor::pos();
}

ZPropertyContextMenu::~ZPropertyContextMenu()
{
    delete mController;
    mController = nullptr;
}

void ZPropertyContextMenu::SetObjects(QList<QPair<QObject*, bool>> objects)
{
    ClearObjects();
    mObjects = objects;
    if (!mObjects.isEmpty() && mController)
        mController->SetObjects(mObjects);
}

void ZPropertyContextMenu::ClearObjects()
{
    mObjects.clear();
    if (mController)
        mController->ClearObjects();
}

void ZPropertyContextMenu::Show()
{
    exec(mPosition);
}

QSize ZPropertyContextMenu::sizeHint() const
{
    return QMenu::sizeHint();
}

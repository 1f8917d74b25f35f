#include "propertybrowser/controller/ZToolBarObjectController.h"

#include "base/types/ZCheckListWithStateType.h"
#include "base/types/ZCommand.h"
#include "base/types/ZDoubleRangeType.h"
#include "base/types/ZIntRangeButtonType.h"
#include "base/types/ZIntRangeWithStateType.h"
#include "base/types/ZListType.h"
#include "base/types/ZListWithStateType.h"
#include "propertybrowser/browsers/ZToolBarPropertyBrowser.h"
#include "propertybrowser/controller/ChangeSignals.h"
#include "propertybrowser/editors/ZBoolButton.h"
#include "propertybrowser/editors/ZCheckListWithStateButton.h"
#include "propertybrowser/editors/ZColorButton.h"
#include "propertybrowser/editors/ZCommandButton.h"
#include "propertybrowser/editors/ZDoubleRangeSliderWidget.h"
#include "propertybrowser/editors/ZFontButtonEditor.h"
#include "propertybrowser/editors/ZIntRangeSliderFrame.h"
#include "propertybrowser/editors/ZIntRangeSliderWidget.h"
#include "propertybrowser/editors/ZIntRangeWithStateSliderWidget.h"
#include "propertybrowser/editors/ZListButtonGroup.h"
#include "propertybrowser/editors/ZListTypeButton.h"
#include "propertybrowser/editors/ZListWithStateButton.h"
#include "propertybrowser/editors/ZStringLabel.h"
#include "propertybrowser/factories/FactoryInstall.h"
#include "propertybrowser/factories/ZEditorFactoryTemplate.h"
#include "propertybrowser/managers/ZBoolPropertyManager.h"
#include "propertybrowser/managers/ZButtonGroupPropertyManager.h"
#include "propertybrowser/managers/ZCheckListTypeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZColorPropertyManager.h"
#include "propertybrowser/managers/ZCommandPropertyManager.h"
#include "propertybrowser/managers/ZDoubleRangePropertyManager.h"
#include "propertybrowser/managers/ZFontPropertyManager.h"
#include "propertybrowser/managers/ZIntRangePropertyManager.h"
#include "propertybrowser/managers/ZIntRangeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZListTypePropertyManager.h"
#include "propertybrowser/managers/ZListTypeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/managers/ZSliderTextPropertyManager.h"
#include "propertybrowser/managers/ZStringPropertyManager.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>

namespace ZToolBarObjectControllerNs {

const char* const sSwitchGrouping = "SwitchGrouping(int)";

const ChangeSignals::Row sChangeSignals[] = {
    { "destroyed()", "destroyed(QObject *)", "SlotObjectDeleted(QObject *)", Qt::AutoConnection },
    { "UpdateProperties(bool)", "UpdateProperties(bool)", "SlotUpdateProperties(bool)",
        Qt::QueuedConnection },
    { "UpdateProperty(QObject *, const char *, const bool)",
        "UpdateProperty(QObject *, const char *, const bool)",
        "SlotUpdateProperty(QObject *,const char *, const bool)", Qt::QueuedConnection },
    { "RebuildBrowser()", "RebuildBrowser()", "SlotRebuildBrowser()", Qt::AutoConnection },
    { sSwitchGrouping, sSwitchGrouping, "SlotSwitchGrouping(int)", Qt::AutoConnection },
    { "ReinitializePropertyUI(QObject *, const char *, const bool)",
        "ReinitializePropertyUI(QObject *, const char *, const bool)",
        "SlotReinitializePropertyUI(QObject *, const char *, const bool )", Qt::QueuedConnection },
};

template<class Manager> Manager* Typed(ZPropertyManagerBase* manager)
{
    return dynamic_cast<Manager*>(manager);
}

// The value types of the tool bar, in the order their managers are made.
QList<int> ValueTypes()
{
    return { QMetaType::Bool, qMetaTypeId<ZCommand>(), qMetaTypeId<ZCheckListWithStateType>(),
        QMetaType::QColor, QMetaType::QFont, qMetaTypeId<ZListWithStateType>(), qMetaTypeId<ZListType>(),
        qMetaTypeId<ZButtonGroupType>(), qMetaTypeId<ZIntRangeButtonType>(),
        qMetaTypeId<ZIntRangeWithStateType>(), QMetaType::QString, qMetaTypeId<ZDoubleRangeType>(),
        qMetaTypeId<ZIntRangeSliderType>() };
}

} // namespace ZToolBarObjectControllerNs

ZToolBarObjectController::ZToolBarObjectController(QWidget* parent)
    : ZObjectController(parent)
{
    ZPropertyValueTypes::Register();
    setObjectName(QStringLiteral("ZToolBarObjectController"));
    SetFacingValue(2);
    AddManager(QMetaType::Bool, new ZBoolPropertyManager(this));
    AddManager(qMetaTypeId<ZCommand>(), new ZCommandPropertyManager(this));
    AddManager(qMetaTypeId<ZCheckListWithStateType>(), new ZCheckListTypeWithStatePropertyManager(this));
    AddManager(QMetaType::QColor, new ZColorPropertyManager(this));
    AddManager(QMetaType::QFont, new ZFontPropertyManager(this));
    AddManager(qMetaTypeId<ZListWithStateType>(), new ZListTypeWithStatePropertyManager(this));
    AddManager(qMetaTypeId<ZListType>(), new ZListTypePropertyManager(this));
    AddManager(qMetaTypeId<ZButtonGroupType>(), new ZButtonGroupPropertyManager(this));
    AddManager(qMetaTypeId<ZIntRangeButtonType>(), new ZIntRangePropertyManager(this));
    AddManager(qMetaTypeId<ZIntRangeWithStateType>(), new ZIntRangeWithStatePropertyManager(this));
    AddManager(QMetaType::QString, new ZStringPropertyManager(this));
    AddManager(qMetaTypeId<ZDoubleRangeType>(), new ZDoubleRangePropertyManager(this));
    AddManager(qMetaTypeId<ZIntRangeSliderType>(), new ZSliderTextPropertyManager(this));
    const QList<ZPropertyManagerBase*> managers = GetManagers();
    for (ZPropertyManagerBase* manager : managers) {
        connect(manager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged), this,
            &ZToolBarObjectController::SlotValueChanged);
        connect(manager, &ZPropertyManagerBase::propertyDestroyed, this,
            &ZToolBarObjectController::PropertyDestroyed);
    }
    mToolBarBrowser = new ZToolBarPropertyBrowser(this);
    connect(mToolBarBrowser, &ZToolBarPropertyBrowser::SignalMouseButtonPressed, this,
        &ZToolBarObjectController::SignalMouseButtonPressed);
    connect(
        this, &ZObjectController::SignalUpdateEditor, mToolBarBrowser, &ZToolBarPropertyBrowser::SlotUpdate);
    SetBrowser(mToolBarBrowser);
    CreateFactories();
    mLayout = new QHBoxLayout(this);
    mLayout->setObjectName(QStringLiteral("ToolBarHLayout"));
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->addWidget(mToolBarBrowser);
}

ZToolBarObjectController::~ZToolBarObjectController()
{
    if (mToolBarBrowser)
        disconnect(this, &ZObjectController::SignalUpdateEditor, mToolBarBrowser,
            &ZToolBarPropertyBrowser::SlotUpdate);
    UnsetFactories();
    const QList<ZPropertyManagerBase*> managers = GetManagers();
    for (ZPropertyManagerBase* manager : managers)
        disconnect(manager, nullptr, this, nullptr);
    delete mLayout;
    mLayout = nullptr;
    mToolBarBrowser = nullptr;
    SetBrowser(nullptr);
}

void ZToolBarObjectController::SetObjects(const QList<QPair<QObject*, bool>>& objects)
{
    ZObjectController::SetObjects(objects);
    if (mToolBarBrowser)
        mToolBarBrowser->ActivateGroup(-1);
    updateGeometry();
}

void ZToolBarObjectController::SetObject(QObject* object, bool undoable)
{
    if (GetObjects().contains(qMakePair(object, undoable)))
        return;
    ZObjectController::SetObject(object, undoable);
    if (mToolBarBrowser)
        mToolBarBrowser->ActivateGroup(-1);
    updateGeometry();
}

void ZToolBarObjectController::ClearObjects()
{
    const QList<QPair<QObject*, bool>> objects = GetObjects();
    for (const auto& pair : objects) {
        QObject* object = pair.first;
        if (object && object->metaObject()->indexOfSignal(ZToolBarObjectControllerNs::sSwitchGrouping) >= 0)
            disconnect(object, SIGNAL(SwitchGrouping(int)), this, SLOT(SlotSwitchGrouping(int)));
    }
    ZObjectController::ClearObjects();
}

void ZToolBarObjectController::SetViewButtonToolTip(const QString& text)
{
    if (mToolBarBrowser)
        mToolBarBrowser->SetViewButtonToolTip(text);
}

void ZToolBarObjectController::SetToolBarViewEnabled(bool enabled)
{
    if (mToolBarBrowser)
        mToolBarBrowser->SetViewEnabled(enabled);
}

void ZToolBarObjectController::SetEditorViewLocked(bool locked)
{
    if (mToolBarBrowser)
        mToolBarBrowser->SetViewLocked(locked);
}

bool ZToolBarObjectController::IsEditorViewLocked() const
{
    return mToolBarBrowser && mToolBarBrowser->IsViewLocked();
}

ZCheckListType ZToolBarObjectController::GetEditorViewState() const
{
    return mToolBarBrowser ? mToolBarBrowser->GetViewState() : ZCheckListType();
}

void ZToolBarObjectController::SetEditorViewState(const ZCheckListType& state)
{
    if (mToolBarBrowser)
        mToolBarBrowser->SetViewState(state);
}

void ZToolBarObjectController::SlotSwitchGrouping(int groupingId)
{
    if (mToolBarBrowser)
        mToolBarBrowser->ActivateGroup(groupingId);
}

void ZToolBarObjectController::CreateFactories()
{
    using ZToolBarObjectControllerNs::Typed;
    auto* boolFactory = new ZEditorFactoryTemplate<ZBoolPropertyManager, ZBoolButton, bool>(this);
    auto* commandFactory
        = new ZEditorFactoryTemplate<ZCommandPropertyManager, ZCommandButton, ZCommand>(this);
    auto* colorFactory = new ZEditorFactoryTemplate<ZColorPropertyManager, ZColorButton, QColor>(this);
    auto* checkListFactory = new ZEditorFactoryTemplate<ZCheckListTypeWithStatePropertyManager,
        ZCheckListWithStateButton, ZCheckListWithStateType>(this);
    auto* buttonGroupFactory
        = new ZEditorFactoryTemplate<ZButtonGroupPropertyManager, ZListButtonGroup, ZButtonGroupType>(this);
    auto* listFactory
        = new ZEditorFactoryTemplate<ZListTypePropertyManager, ZListTypeButton, ZListType>(this);
    auto* fontFactory = new ZEditorFactoryTemplate<ZFontPropertyManager, ZFontButtonEditor, QFont>(this);
    auto* listStateFactory = new ZEditorFactoryTemplate<ZListTypeWithStatePropertyManager,
        ZListWithStateButton, ZListWithStateType>(this);
    auto* rangeFactory
        = new ZEditorFactoryTemplate<ZIntRangePropertyManager, ZIntRangeSliderWidget, ZIntRangeButtonType>(
            this);
    auto* rangeStateFactory = new ZEditorFactoryTemplate<ZIntRangeWithStatePropertyManager,
        ZIntRangeWithStateSliderWidget, ZIntRangeWithStateType>(this);
    auto* labelFactory = new ZEditorFactoryTemplate<ZStringPropertyManager, ZStringLabel, QString>(this);
    auto* doubleRangeFactory
        = new ZEditorFactoryTemplate<ZDoubleRangePropertyManager, ZDoubleRangeSliderWidget, ZDoubleRangeType>(
            this);
    auto* sliderTextFactory
        = new ZEditorFactoryTemplate<ZSliderTextPropertyManager, ZIntRangeSliderFrame, ZIntRangeSliderType>(
            this);

    QtAbstractPropertyBrowser* browser = GetBrowser();
    using FactoryInstall::Install;
    Install(browser, Typed<ZBoolPropertyManager>(GetManager(QMetaType::Bool)), boolFactory);
    Install(browser, Typed<ZCommandPropertyManager>(GetManager(qMetaTypeId<ZCommand>())), commandFactory);
    Install(browser,
        Typed<ZCheckListTypeWithStatePropertyManager>(GetManager(qMetaTypeId<ZCheckListWithStateType>())),
        checkListFactory);
    Install(browser, Typed<ZColorPropertyManager>(GetManager(QMetaType::QColor)), colorFactory);
    Install(browser, Typed<ZFontPropertyManager>(GetManager(QMetaType::QFont)), fontFactory);
    Install(browser, Typed<ZListTypeWithStatePropertyManager>(GetManager(qMetaTypeId<ZListWithStateType>())),
        listStateFactory);
    Install(browser, Typed<ZListTypePropertyManager>(GetManager(qMetaTypeId<ZListType>())), listFactory);
    Install(browser, Typed<ZButtonGroupPropertyManager>(GetManager(qMetaTypeId<ZButtonGroupType>())),
        buttonGroupFactory);
    Install(browser, Typed<ZIntRangePropertyManager>(GetManager(qMetaTypeId<ZIntRangeButtonType>())),
        rangeFactory);
    Install(browser,
        Typed<ZIntRangeWithStatePropertyManager>(GetManager(qMetaTypeId<ZIntRangeWithStateType>())),
        rangeStateFactory);
    Install(browser, Typed<ZDoubleRangePropertyManager>(GetManager(qMetaTypeId<ZDoubleRangeType>())),
        doubleRangeFactory);
    Install(browser, Typed<ZSliderTextPropertyManager>(GetManager(qMetaTypeId<ZIntRangeSliderType>())),
        sliderTextFactory);
    Install(browser, Typed<ZStringPropertyManager>(GetManager(QMetaType::QString)), labelFactory);
}

void ZToolBarObjectController::UnsetFactories()
{
    QtAbstractPropertyBrowser* browser = GetBrowser();
    for (int typeId : { int(QMetaType::Bool), qMetaTypeId<ZCommand>(), qMetaTypeId<ZCheckListWithStateType>(),
             int(QMetaType::QColor), int(QMetaType::QFont), qMetaTypeId<ZListWithStateType>(),
             qMetaTypeId<ZListType>(), qMetaTypeId<ZButtonGroupType>(), qMetaTypeId<ZIntRangeButtonType>(),
             qMetaTypeId<ZIntRangeWithStateType>(), qMetaTypeId<ZDoubleRangeType>(),
             qMetaTypeId<ZIntRangeSliderType>(), int(QMetaType::QString) })
        FactoryInstall::Uninstall(browser, GetManager(typeId));
}

void ZToolBarObjectController::ConnectSignals(const QMetaObject* meta, QObject* object)
{
    ChangeSignals::Connect(meta, object, this, ZToolBarObjectControllerNs::sChangeSignals,
        int(sizeof(ZToolBarObjectControllerNs::sChangeSignals)
            / sizeof(ZToolBarObjectControllerNs::sChangeSignals[0])));
}

QtProperty* ZToolBarObjectController::AddProperty(PropertyObjectInfo& record)
{
    if (!mToolBarBrowser)
        return nullptr;
    QObject* object = record.mObject;
    const QVariant value = record.mMetaProperty.read(object);
    const int typeId = record.mMetaProperty.userType();
    ZPropertyManagerBase* manager = GetManager(typeId);
    if (!manager)
        return nullptr;
    const QString name = QString::fromLatin1(record.mMetaProperty.name());
    QtProperty* property = manager->addProperty(name);
    if (!property)
        return nullptr;
    property->setConstant(record.mMetaProperty.isConstant());
    SetMetaData(typeId, object, property, name);
    manager->SetValue(property, value);
    AddRecord(property, record);
    if (auto* zProperty = dynamic_cast<ZProperty*>(property)) {
        mToolBarBrowser->AddProperty(object, zProperty);
        zProperty->SetValue(value);
        zProperty->SetValueType(typeId);
    }
    return property;
}

void ZToolBarObjectController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

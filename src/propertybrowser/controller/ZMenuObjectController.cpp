#include "propertybrowser/controller/ZMenuObjectController.h"

#include "base/types/ZCheckListType.h"
#include "base/types/ZCommand.h"
#include "base/types/ZListType.h"
#include "propertybrowser/browsers/ZMenuPropertyBrowser.h"
#include "propertybrowser/controller/ChangeSignals.h"
#include "propertybrowser/editors/ZBoolButton.h"
#include "propertybrowser/editors/ZCheckListButton.h"
#include "propertybrowser/editors/ZColorButton.h"
#include "propertybrowser/editors/ZCommandButton.h"
#include "propertybrowser/editors/ZFontButtonEditor.h"
#include "propertybrowser/editors/ZListTypeButton.h"
#include "propertybrowser/factories/FactoryInstall.h"
#include "propertybrowser/factories/ZEditorFactoryTemplate.h"
#include "propertybrowser/managers/ZBoolPropertyManager.h"
#include "propertybrowser/managers/ZCheckListPropertyManager.h"
#include "propertybrowser/managers/ZColorPropertyManager.h"
#include "propertybrowser/managers/ZCommandPropertyManager.h"
#include "propertybrowser/managers/ZFontPropertyManager.h"
#include "propertybrowser/managers/ZListTypePropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>

namespace ZMenuObjectControllerNs {

const ChangeSignals::Row sChangeSignals[] = {
    { "destroyed()", "destroyed(QObject *)", "SlotObjectDeleted(QObject *)", Qt::AutoConnection },
    { "UpdateProperties(bool)", "UpdateProperties(bool)", "SlotUpdateProperties(bool)", Qt::AutoConnection },
    { "UpdateProperty(QObject *, const char *, const bool)",
        "UpdateProperty(QObject *, const char *, const bool)",
        "SlotUpdateProperty(QObject *,const char *, const bool)", Qt::AutoConnection },
    { "RebuildBrowser()", "RebuildBrowser()", "SlotRebuildBrowser()", Qt::AutoConnection },
    { "ReinitializePropertyUI(QObject *, const char *, const bool)",
        "ReinitializePropertyUI(QObject *, const char *, const bool)",
        "SlotReinitializePropertyUI(QObject *, const char *, const bool )", Qt::AutoConnection },
};

template<class Manager> Manager* Typed(ZPropertyManagerBase* manager)
{
    return dynamic_cast<Manager*>(manager);
}

} // namespace ZMenuObjectControllerNs

ZMenuObjectController::ZMenuObjectController(QWidget* parent)
    : ZObjectController(parent)
{
    ZPropertyValueTypes::Register();
    setObjectName(QStringLiteral("ZMenuObjectController"));
    SetFacingValue(4);
    AddManager(QMetaType::Bool, new ZBoolPropertyManager(this));
    AddManager(QMetaType::QColor, new ZColorPropertyManager(this));
    AddManager(qMetaTypeId<ZCommand>(), new ZCommandPropertyManager(this));
    AddManager(qMetaTypeId<ZListType>(), new ZListTypePropertyManager(this));
    AddManager(qMetaTypeId<ZCheckListType>(), new ZCheckListPropertyManager(this));
    AddManager(QMetaType::QFont, new ZFontPropertyManager(this));
    const QList<ZPropertyManagerBase*> managers = GetManagers();
    for (ZPropertyManagerBase* manager : managers) {
        connect(manager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged), this,
            &ZMenuObjectController::SlotValueChanged);
        connect(manager, &ZPropertyManagerBase::propertyDestroyed, this,
            &ZMenuObjectController::PropertyDestroyed);
    }
    mMenuBrowser = new ZMenuPropertyBrowser(parent);
    mMenuBrowser->setObjectName(QStringLiteral("ZMenuPropertyBrowser"));
    mMenuBrowser->setContextMenuPolicy(Qt::NoContextMenu);
    mMenuBrowser->hide();
    SetBrowser(mMenuBrowser);
    CreateFactories();
}

ZMenuObjectController::~ZMenuObjectController()
{
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    UnsetFactories();
    const QList<ZPropertyManagerBase*> managers = GetManagers();
    for (ZPropertyManagerBase* manager : managers)
        disconnect(manager, nullptr, this, nullptr);
    SetBrowser(nullptr);
    delete mMenuBrowser;
    mMenuBrowser = nullptr;
}

void ZMenuObjectController::SlotUpdateProperties(bool reload)
{
    UpdateBrowser(reload);
}

void ZMenuObjectController::CreateFactories()
{
    using ZMenuObjectControllerNs::Typed;
    auto* boolFactory = new ZEditorFactoryTemplate<ZBoolPropertyManager, ZBoolButton, bool>(this);
    auto* colorFactory = new ZEditorFactoryTemplate<ZColorPropertyManager, ZColorButton, QColor>(this);
    auto* commandFactory
        = new ZEditorFactoryTemplate<ZCommandPropertyManager, ZCommandButton, ZCommand>(this);
    auto* fontFactory = new ZEditorFactoryTemplate<ZFontPropertyManager, ZFontButtonEditor, QFont>(this);
    auto* listFactory
        = new ZEditorFactoryTemplate<ZListTypePropertyManager, ZListTypeButton, ZListType>(this);
    auto* checkListFactory
        = new ZEditorFactoryTemplate<ZCheckListPropertyManager, ZCheckListButton, ZCheckListType>(this);

    QtAbstractPropertyBrowser* browser = GetBrowser();
    using FactoryInstall::Install;
    Install(browser, Typed<ZListTypePropertyManager>(GetManager(qMetaTypeId<ZListType>())), listFactory);
    Install(browser, Typed<ZFontPropertyManager>(GetManager(QMetaType::QFont)), fontFactory);
    Install(browser, Typed<ZBoolPropertyManager>(GetManager(QMetaType::Bool)), boolFactory);
    Install(browser, Typed<ZColorPropertyManager>(GetManager(QMetaType::QColor)), colorFactory);
    Install(browser, Typed<ZCommandPropertyManager>(GetManager(qMetaTypeId<ZCommand>())), commandFactory);
    Install(browser, Typed<ZCheckListPropertyManager>(GetManager(qMetaTypeId<ZCheckListType>())),
        checkListFactory);
}

void ZMenuObjectController::UnsetFactories()
{
    QtAbstractPropertyBrowser* browser = GetBrowser();
    for (int typeId : { int(QMetaType::QFont), int(QMetaType::Bool), int(QMetaType::QColor),
             qMetaTypeId<ZCommand>(), qMetaTypeId<ZListType>(), qMetaTypeId<ZCheckListType>() })
        FactoryInstall::Uninstall(browser, GetManager(typeId));
}

void ZMenuObjectController::ConnectSignals(const QMetaObject* meta, QObject* object)
{
    ChangeSignals::Connect(meta, object, this, ZMenuObjectControllerNs::sChangeSignals,
        int(sizeof(ZMenuObjectControllerNs::sChangeSignals)
            / sizeof(ZMenuObjectControllerNs::sChangeSignals[0])));
}

QtProperty* ZMenuObjectController::AddProperty(PropertyObjectInfo& record)
{
    QObject* object = record.mObject;
    const QVariant value = record.mMetaProperty.read(object);
    const int typeId = record.mMetaProperty.userType();
    ZPropertyManagerBase* manager = GetManager(typeId);
    if (!manager || !mMenuBrowser)
        return nullptr;
    const QString name = QString::fromLatin1(record.mMetaProperty.name());
    QtProperty* property = manager->addProperty(name);
    if (!property)
        return nullptr;
    property->setConstant(record.mMetaProperty.isConstant());
    SetMetaData(typeId, object, property, name);
    manager->SetValue(property, value);
    AddRecord(property, record);
    auto* zProperty = dynamic_cast<ZProperty*>(property);
    if (zProperty && zProperty->IsMenuSeparatorBefore())
        mMenuBrowser->AddSeparator();
    mMenuBrowser->addProperty(property);
    if (zProperty) {
        if (zProperty->IsMenuSeparatorAfter())
            mMenuBrowser->AddSeparator();
        zProperty->SetValue(value);
        zProperty->SetValueType(typeId);
    }
    return property;
}

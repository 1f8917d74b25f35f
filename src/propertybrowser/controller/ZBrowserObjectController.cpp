#include "propertybrowser/controller/ZBrowserObjectController.h"

#include "base/types/ZCheckListType.h"
#include "base/types/ZCheckListWithStateType.h"
#include "base/types/ZDoubleRangeType.h"
#include "base/types/ZDoubleType.h"
#include "base/types/ZIntMinMaxType.h"
#include "base/types/ZIntRangeButtonType.h"
#include "base/types/ZListType.h"
#include "base/types/ZListWithStateType.h"
#include "base/types/ZPixmapListType.h"
#include "datacommon/tokens/ZDataTokenProperty.h"
#include "datacommon/values/ZPhysicalQuantity.h"
#include "propertybrowser/controller/ChangeSignals.h"
#include "propertybrowser/editors/ZBoolEdit.h"
#include "propertybrowser/editors/ZButtonGroupTypeComboBox.h"
#include "propertybrowser/editors/ZColorEditWidget.h"
#include "propertybrowser/editors/ZDataTokenEditor.h"
#include "propertybrowser/editors/ZDirEditor.h"
#include "propertybrowser/editors/ZDoubleRangeSliderWidget.h"
#include "propertybrowser/editors/ZDoubleSpinBox.h"
#include "propertybrowser/editors/ZFontEditWidget.h"
#include "propertybrowser/editors/ZIntRangeSliderFrame.h"
#include "propertybrowser/editors/ZListTypeComboBox.h"
#include "propertybrowser/editors/ZPhysicalQuantityEditor.h"
#include "propertybrowser/editors/ZPixmapListTypeComboBox.h"
#include "propertybrowser/editors/ZScientificNumberEditor.h"
#include "propertybrowser/editors/ZSpinBox.h"
#include "propertybrowser/editors/ZStringEdit.h"
#include "propertybrowser/factories/FactoryInstall.h"
#include "propertybrowser/factories/ZEditorFactoryTemplate.h"
#include "propertybrowser/managers/ZBoolPropertyManager.h"
#include "propertybrowser/managers/ZButtonGroupPropertyManager.h"
#include "propertybrowser/managers/ZCheckListPropertyManager.h"
#include "propertybrowser/managers/ZCheckListTypeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZColorPropertyManager.h"
#include "propertybrowser/managers/ZDataTokenPropertyManager.h"
#include "propertybrowser/managers/ZDirPropertyManager.h"
#include "propertybrowser/managers/ZDoublePropertyManager.h"
#include "propertybrowser/managers/ZDoubleRangePropertyManager.h"
#include "propertybrowser/managers/ZDoubleTypePropertyManager.h"
#include "propertybrowser/managers/ZFontPropertyManager.h"
#include "propertybrowser/managers/ZGroupPropertyManager.h"
#include "propertybrowser/managers/ZIntPropertyManager.h"
#include "propertybrowser/managers/ZListTypePropertyManager.h"
#include "propertybrowser/managers/ZListTypeWithStatePropertyManager.h"
#include "propertybrowser/managers/ZMinMaxPropertyManager.h"
#include "propertybrowser/managers/ZPhysicalQuantityPropertyManager.h"
#include "propertybrowser/managers/ZPixmapListTypePropertyManager.h"
#include "propertybrowser/managers/ZSliderTextPropertyManager.h"
#include "propertybrowser/managers/ZStringPropertyManager.h"
#include "propertybrowser/model/QtAbstractPropertyBrowser.h"
#include "propertybrowser/model/QtProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QStringList>

namespace ZBrowserObjectControllerNs {

// Separates a category from its sub-category in a "Category" path.
const QChar sCategorySeparator(0xD83D);

const ChangeSignals::Row sChangeSignals[] = {
    { "destroyed()", "destroyed(QObject *)", "SlotObjectDeleted(QObject *)", Qt::AutoConnection },
    { "UpdateProperties(bool)", "UpdateProperties(bool)", "SlotUpdateProperties(bool)",
        Qt::QueuedConnection },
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

} // namespace ZBrowserObjectControllerNs

ZBrowserObjectController::ZBrowserObjectController(QWidget* parent)
    : ZObjectController(parent)
{
    ZPropertyValueTypes::Register();
    setObjectName(QStringLiteral("ZBrowserObjectController"));
    SetFacingValue(1);
    AddManager(QMetaType::Bool, new ZBoolPropertyManager(this));
    AddManager(QMetaType::Int, new ZIntPropertyManager(this));
    AddManager(QMetaType::Double, new ZDoublePropertyManager(this));
    AddManager(QMetaType::QString, new ZStringPropertyManager(this));
    AddManager(QMetaType::QFont, new ZFontPropertyManager(this));
    AddManager(QMetaType::QColor, new ZColorPropertyManager(this));
    AddManager(qMetaTypeId<QDir>(), new ZDirPropertyManager(this));
    AddManager(qMetaTypeId<ZIntMinMaxType>(), new ZMinMaxPropertyManager(this));
    AddManager(qMetaTypeId<ZDoubleType>(), new ZDoubleTypePropertyManager(this));
    AddManager(qMetaTypeId<ZCheckListType>(), new ZCheckListPropertyManager(this));
    AddManager(qMetaTypeId<ZCheckListWithStateType>(), new ZCheckListTypeWithStatePropertyManager(this));
    AddManager(qMetaTypeId<ZListType>(), new ZListTypePropertyManager(this));
    AddManager(qMetaTypeId<ZDataTokenProperty>(), new ZDataTokenPropertyManager(this));
    AddManager(qMetaTypeId<ZPhysicalQuantity>(), new ZPhysicalQuantityPropertyManager(this));
    AddManager(qMetaTypeId<ZListWithStateType>(), new ZListTypeWithStatePropertyManager(this));
    AddManager(qMetaTypeId<ZIntRangeSliderType>(), new ZSliderTextPropertyManager(this));
    AddManager(qMetaTypeId<ZDoubleRangeType>(), new ZDoubleRangePropertyManager(this));
    AddManager(qMetaTypeId<ZPixmapListType>(), new ZPixmapListTypePropertyManager(this));
    AddManager(qMetaTypeId<ZButtonGroupType>(), new ZButtonGroupPropertyManager(this));
    const QList<ZPropertyManagerBase*> managers = GetManagers();
    for (ZPropertyManagerBase* manager : managers) {
        connect(manager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged), this,
            &ZBrowserObjectController::SlotValueChanged);
        connect(manager, &ZPropertyManagerBase::propertyDestroyed, this,
            &ZBrowserObjectController::PropertyDestroyed);
    }
}

ZBrowserObjectController::~ZBrowserObjectController() = default;

void ZBrowserObjectController::SetObjects(const QList<QPair<QObject*, bool>>& objects)
{
    ZObjectController::SetObjects(objects);
}

void ZBrowserObjectController::SetObject(QObject* object, bool undoable)
{
    if (GetObjects().contains(qMakePair(object, undoable)))
        return;
    ZObjectController::SetObject(object, undoable);
}

void ZBrowserObjectController::UpdateMetaData()
{
    ZObjectController::UpdateMetaData();
}

void ZBrowserObjectController::AddPropertyToCategory(
    const QString& category, QtProperty* property, bool topLevel)
{
    QtAbstractPropertyBrowser* browser = GetBrowser();
    if (category.isEmpty()) {
        if (topLevel) {
            if (browser)
                browser->addProperty(property);
            TopLevelProperties().insert(property);
        } else {
            UncategorisedProperties().append(property);
        }
        return;
    }
    QHash<QString, QtProperty*>& categories = CategoryTable();
    // Empty parts count: a doubled separator names a group with no name.
    const QStringList parts = category.split(ZBrowserObjectControllerNs::sCategorySeparator);
    QtProperty* parent = nullptr;
    for (const QString& part : parts) {
        if (QtProperty* group = categories.value(part)) {
            parent = group;
            continue;
        }
        QtProperty* group = GetGroupManager()->addProperty(part);
        group->setDisplayName(part);
        categories.insert(part, group);
        if (parent) {
            parent->addSubProperty(group);
        } else {
            TopLevelProperties().insert(group);
            if (browser)
                browser->addProperty(group);
        }
        parent = group;
    }
    if (QtProperty* group = categories.value(parts.last()))
        group->addSubProperty(property);
}

void ZBrowserObjectController::ProcessMiscProperties()
{
    ZObjectController::ProcessMiscProperties();
}

void ZBrowserObjectController::CreateFactories()
{
    using ZBrowserObjectControllerNs::Typed;
    auto* boolFactory = new ZEditorFactoryTemplate<ZBoolPropertyManager, ZBoolEdit, bool>(this);
    auto* colorFactory = new ZEditorFactoryTemplate<ZColorPropertyManager, ZColorEditWidget, QColor>(this);
    auto* fontFactory = new ZEditorFactoryTemplate<ZFontPropertyManager, ZFontEditWidget, QFont>(this);
    auto* listFactory
        = new ZEditorFactoryTemplate<ZListTypePropertyManager, ZListTypeComboBox, ZListType>(this);
    auto* tokenFactory
        = new ZEditorFactoryTemplate<ZDataTokenPropertyManager, ZDataTokenEditor, ZDataTokenProperty>(this);
    auto* quantityFactory = new ZEditorFactoryTemplate<ZPhysicalQuantityPropertyManager,
        ZPhysicalQuantityEditor, ZPhysicalQuantity>(this);
    auto* intFactory = new ZEditorFactoryTemplate<ZIntPropertyManager, ZSpinBox, int>(this);
    auto* stringFactory = new ZEditorFactoryTemplate<ZStringPropertyManager, ZStringEdit, QString>(this);
    auto* doubleFactory = new ZEditorFactoryTemplate<ZDoublePropertyManager, ZDoubleSpinBox, double>(this);
    auto* pixmapFactory = new ZEditorFactoryTemplate<ZPixmapListTypePropertyManager, ZPixmapListTypeComboBox,
        ZPixmapListType>(this);
    auto* scientificFactory
        = new ZEditorFactoryTemplate<ZDoubleTypePropertyManager, ZScientificNumberEditor, ZDoubleType>(this);
    auto* buttonGroupFactory
        = new ZEditorFactoryTemplate<ZButtonGroupPropertyManager, ZButtonGroupTypeComboBox, ZButtonGroupType>(
            this);
    auto* sliderTextFactory
        = new ZEditorFactoryTemplate<ZSliderTextPropertyManager, ZIntRangeSliderFrame, ZIntRangeSliderType>(
            this);
    auto* doubleRangeFactory
        = new ZEditorFactoryTemplate<ZDoubleRangePropertyManager, ZDoubleRangeSliderWidget, ZDoubleRangeType>(
            this);
    auto* dirFactory = new ZEditorFactoryTemplate<ZDirPropertyManager, ZDirEditor, QDir>(this);

    QtAbstractPropertyBrowser* browser = GetBrowser();
    using FactoryInstall::Install;
    Install(browser, Typed<ZBoolPropertyManager>(GetManager(QMetaType::Bool)), boolFactory);
    Install(browser, Typed<ZColorPropertyManager>(GetManager(QMetaType::QColor)), colorFactory);
    Install(browser, Typed<ZFontPropertyManager>(GetManager(QMetaType::QFont)), fontFactory);
    Install(browser, Typed<ZIntPropertyManager>(GetManager(QMetaType::Int)), intFactory);
    Install(browser, Typed<ZStringPropertyManager>(GetManager(QMetaType::QString)), stringFactory);
    Install(browser, Typed<ZDoublePropertyManager>(GetManager(QMetaType::Double)), doubleFactory);
    Install(browser, Typed<ZDirPropertyManager>(GetManager(qMetaTypeId<QDir>())), dirFactory);
    Install(browser, Typed<ZSliderTextPropertyManager>(GetManager(qMetaTypeId<ZIntRangeSliderType>())),
        sliderTextFactory);
    Install(browser, Typed<ZButtonGroupPropertyManager>(GetManager(qMetaTypeId<ZButtonGroupType>())),
        buttonGroupFactory);
    Install(browser, Typed<ZDoubleTypePropertyManager>(GetManager(qMetaTypeId<ZDoubleType>())),
        scientificFactory);
    if (auto* checkList = Typed<ZCheckListPropertyManager>(GetManager(qMetaTypeId<ZCheckListType>())))
        Install(browser, checkList->subBoolPropertyManager(), boolFactory);
    if (auto* withState
        = Typed<ZCheckListTypeWithStatePropertyManager>(GetManager(qMetaTypeId<ZCheckListWithStateType>()))) {
        if (ZCheckListPropertyManager* items = withState->subCheckListPropertyManager())
            Install(browser, items->subBoolPropertyManager(), boolFactory);
        Install(browser, withState->subStatePropertyManager(), boolFactory);
    }
    Install(browser, Typed<ZListTypePropertyManager>(GetManager(qMetaTypeId<ZListType>())), listFactory);
    Install(browser, Typed<ZDataTokenPropertyManager>(GetManager(qMetaTypeId<ZDataTokenProperty>())),
        tokenFactory);
    Install(browser, Typed<ZPhysicalQuantityPropertyManager>(GetManager(qMetaTypeId<ZPhysicalQuantity>())),
        quantityFactory);
    if (auto* withState
        = Typed<ZListTypeWithStatePropertyManager>(GetManager(qMetaTypeId<ZListWithStateType>()))) {
        Install(browser, withState->subStatePropertyManager(), boolFactory);
        Install(browser, withState->subEnumPropertyManager(), listFactory);
    }
    if (auto* minMax = Typed<ZMinMaxPropertyManager>(GetManager(qMetaTypeId<ZIntMinMaxType>())))
        Install(browser, minMax->subIntPropertyManager(), intFactory);
    Install(browser, Typed<ZDoubleRangePropertyManager>(GetManager(qMetaTypeId<ZDoubleRangeType>())),
        doubleRangeFactory);
    Install(browser, Typed<ZPixmapListTypePropertyManager>(GetManager(qMetaTypeId<ZPixmapListType>())),
        pixmapFactory);
}

void ZBrowserObjectController::UnsetFactories()
{
    using FactoryInstall::Uninstall;
    using ZBrowserObjectControllerNs::Typed;
    QtAbstractPropertyBrowser* browser = GetBrowser();
    for (int typeId :
        { int(QMetaType::Bool), int(QMetaType::QColor), int(QMetaType::QFont), int(QMetaType::Int),
            int(QMetaType::QString), int(QMetaType::Double), qMetaTypeId<QDir>(),
            qMetaTypeId<ZIntRangeSliderType>(), qMetaTypeId<ZButtonGroupType>(), qMetaTypeId<ZDoubleType>() })
        Uninstall(browser, GetManager(typeId));
    if (auto* checkList = Typed<ZCheckListPropertyManager>(GetManager(qMetaTypeId<ZCheckListType>())))
        Uninstall(browser, checkList->subBoolPropertyManager());
    if (auto* withState
        = Typed<ZCheckListTypeWithStatePropertyManager>(GetManager(qMetaTypeId<ZCheckListWithStateType>()))) {
        if (ZCheckListPropertyManager* items = withState->subCheckListPropertyManager())
            Uninstall(browser, items->subBoolPropertyManager());
        Uninstall(browser, withState->subStatePropertyManager());
    }
    for (int typeId :
        { qMetaTypeId<ZListType>(), qMetaTypeId<ZDataTokenProperty>(), qMetaTypeId<ZPhysicalQuantity>() })
        Uninstall(browser, GetManager(typeId));
    if (auto* withState
        = Typed<ZListTypeWithStatePropertyManager>(GetManager(qMetaTypeId<ZListWithStateType>()))) {
        Uninstall(browser, withState->subStatePropertyManager());
        Uninstall(browser, withState->subEnumPropertyManager());
    }
    if (auto* minMax = Typed<ZMinMaxPropertyManager>(GetManager(qMetaTypeId<ZIntMinMaxType>())))
        Uninstall(browser, minMax->subIntPropertyManager());
    for (int typeId : { qMetaTypeId<ZDoubleRangeType>(), qMetaTypeId<ZPixmapListType>() })
        Uninstall(browser, GetManager(typeId));
}

void ZBrowserObjectController::ConnectSignals(const QMetaObject* meta, QObject* object)
{
    ChangeSignals::Connect(meta, object, this, ZBrowserObjectControllerNs::sChangeSignals,
        int(sizeof(ZBrowserObjectControllerNs::sChangeSignals)
            / sizeof(ZBrowserObjectControllerNs::sChangeSignals[0])));
}

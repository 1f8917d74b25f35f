#include "propertybrowser/controller/ZObjectController.h"

#include "base/text/ZResourceManager.h"
#include "base/types/ZCommand.h"
#include "gui/undo/ZUndoStack.h"
#include "propertybrowser/ZPropertyBrowserLog.h"
#include "propertybrowser/controller/MetaObjectCommand.h"
#include "propertybrowser/controller/ZUpdatePropertiesEvent.h"
#include "propertybrowser/managers/ZGroupPropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/managers/ZPropertyManagerBase.h"
#include "propertybrowser/metadata/MetaObjectUtils.h"
#include "propertybrowser/metadata/PropertyUtils.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"
#include "propertybrowser/model/QtAbstractPropertyBrowser.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QMetaEnum>
#include <QMultiHash>
#include <QRegularExpression>

namespace ZObjectControllerNs {

bool BoolText(const QString& text)
{
    return text.toLower() == QLatin1String("true");
}

// The optional change signals of an edited object and the controller slot
// each one reaches.
struct SignalSlot
{
    const char* signal;
    const char* slot;
};

const SignalSlot sChangeSignals[] = {
    { "destroyed(QObject*)", "SlotObjectDeleted(QObject*)" },
    { "UpdateProperties(bool)", "SlotUpdateProperties(bool)" },
    { "UpdateProperty(QObject*,const char*,const bool)",
        "SlotUpdateProperty(QObject*,const char*,const bool)" },
    { "RebuildBrowser()", "SlotRebuildBrowser()" },
    { "ReinitializePropertyUI(QObject*,const char*,const bool)",
        "SlotReinitializePropertyUI(QObject*,const char*,const bool)" },
};

} // namespace ZObjectControllerNs

class ZObjectControllerPrivate
{
public:
    using Record = ZObjectController::PropertyObjectInfo;

    bool mUpdatePending = false;
    bool mMetaDataUpdateRequested = false;
    bool mSharedProperties = false;
    QtAbstractPropertyBrowser* mBrowser = nullptr;
    int mFacing = 0;
    QList<QtProperty*> mUncategorised;
    QSet<QtProperty*> mTopLevel;
    QList<QPair<QObject*, bool>> mObjects;
    QHash<QString, QtProperty*> mCategories;
    QHash<Record, QtProperty*> mRecordToProperty;
    QMultiHash<QtProperty*, Record> mPropertyToRecords;
    ZGroupPropertyManager* mGroupManager = nullptr;
    QHash<int, ZPropertyManagerBase*> mManagers;
    QHash<QObject*, QHash<QString, ZObjectController::PropertyMetaData>> mMetaDataCache;

    QString CachedText(QObject* object, const QString& name) const
    {
        return mMetaDataCache.value(object).value(name).mXml;
    }
};

bool ZObjectController::PropertyObjectInfo::operator==(const PropertyObjectInfo& other) const
{
    return mObject == other.mObject && qstrcmp(mMetaProperty.name(), other.mMetaProperty.name()) == 0;
}

bool ZObjectController::PropertyObjectInfo::operator==(const QVariant& value) const
{
    return mObject && mMetaProperty.read(mObject) == value;
}

uint qHash(const ZObjectController::PropertyObjectInfo& record, uint seed)
{
    return qHash(record.mObject, seed);
}

ZObjectController::ZObjectController(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<ZObjectControllerPrivate>())
{
    // The manager tables are keyed by meta-type ids: register them first.
    ZPropertyValueTypes::Register();
    setObjectName(QStringLiteral("ZObjectController"));
    d->mGroupManager = new ZGroupPropertyManager(this);
}

ZObjectController::~ZObjectController()
{
    d->mUncategorised.clear();
    d->mTopLevel.clear();
    d->mObjects.clear();
    // The managers' properties go with them; the tables must not be
    // consulted by the slots their destruction reaches.
    d->mRecordToProperty.clear();
    d->mPropertyToRecords.clear();
    const QList<ZPropertyManagerBase*> managers = d->mManagers.values();
    d->mManagers.clear();
    qDeleteAll(managers);
    delete d->mGroupManager;
    d->mGroupManager = nullptr;
}

void ZObjectController::SetObjects(const QList<QPair<QObject*, bool>>& objects)
{
    d->mSharedProperties = false;
    ClearObjects();
    d->mObjects = objects;
    for (const auto& pair : objects) {
        QObject* object = pair.first;
        if (!object)
            continue;
        const QMetaObject* own = object->metaObject();
        ConnectSignals(own, object);
        d->mMetaDataCache.insert(object, {});
        for (const QMetaObject* meta = own; MetaObjectUtils::IsValidClass(meta); meta = meta->superClass()) {
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
                const QMetaProperty property = meta->property(i);
                if (!property.isReadable())
                    continue;
                const QString name = QString::fromLatin1(property.name());
                if (GetMetaData(object, own, name) && CheckFacing(object, name)) {
                    PropertyObjectInfo record(i, property, object, pair.second);
                    AddProperty(record);
                }
            }
        }
    }
    ProcessMiscProperties();
    d->mMetaDataCache.clear();
    emit SignalUpdateEditor();
}

void ZObjectController::SetObject(QObject* object, bool undoable)
{
    if (!object)
        return;
    d->mSharedProperties = false;
    SetObjects({ qMakePair(object, undoable) });
}

void ZObjectController::ClearObjects()
{
    if (!d->mBrowser)
        return;
    d->mUpdatePending = false;
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    QCoreApplication::removePostedEvents(this, ZUpdatePropertiesEvent::UpdatePropertiesEvent);
    const QList<ZPropertyManagerBase*> managers = d->mManagers.values();
    for (ZPropertyManagerBase* manager : managers)
        manager->clear();
    d->mCategories.clear();
    d->mGroupManager->clear();
    d->mTopLevel.clear();
    d->mUncategorised.clear();
    for (const auto& pair : qAsConst(d->mObjects)) {
        QObject* object = pair.first;
        if (!object)
            continue;
        const QMetaObject* meta = object->metaObject();
        for (const auto& change : ZObjectControllerNs::sChangeSignals) {
            if (meta->indexOfSignal(QMetaObject::normalizedSignature(change.signal).constData()) < 0)
                continue;
            const QByteArray signal = QByteArray("2") + change.signal;
            const QByteArray slot = QByteArray("1") + change.slot;
            QObject::disconnect(object, signal.constData(), this, slot.constData());
        }
    }
    d->mObjects.clear();
    // Records of properties that no manager deleted (none is expected).
    d->mRecordToProperty.clear();
    d->mPropertyToRecords.clear();
}

void ZObjectController::RestoreState(QByteArray&) { }

QByteArray ZObjectController::SaveState()
{
    return QByteArray();
}

void ZObjectController::UpdateMetaData()
{
    const QList<QtProperty*> properties = d->mPropertyToRecords.uniqueKeys();
    for (QtProperty* property : properties) {
        const QList<PropertyObjectInfo> records = d->mPropertyToRecords.values(property);
        if (records.isEmpty())
            continue;
        QObject* latest = records.first().mObject;
        if (!latest)
            continue;
        const QString name = QString::fromLatin1(records.first().mMetaProperty.name());
        d->mMetaDataCache.insert(latest, {});
        if (!GetMetaData(latest, latest->metaObject(), name))
            continue;
        for (const PropertyObjectInfo& record : records)
            SetMetaData(record.mMetaProperty.userType(), record.mObject, property, name);
    }
    d->mMetaDataCache.clear();
}

void ZObjectController::SetPropertyField(
    int typeId, QtProperty* property, const QString& name, const QString& text)
{
    auto* zProperty = dynamic_cast<ZProperty*>(property);
    if (!zProperty)
        return;
    using ZObjectControllerNs::BoolText;
    const int number = text.toInt();
    if (name == QLatin1String("displayName")) {
        zProperty->setDisplayName(text);
    } else if (name == QLatin1String("toolTip")) {
        zProperty->SetToolTip(text);
    } else if (name == QLatin1String("status")) {
        zProperty->SetStatusTip(text);
    } else if (name == QLatin1String("whatsThis")) {
        zProperty->SetWhatsThis(text);
    } else if (name == QLatin1String("enabled")) {
        if (!d->mSharedProperties)
            zProperty->SetEnabled(BoolText(text));
    } else if (name == QLatin1String("visible")) {
        zProperty->setVisible(BoolText(text));
    } else if (name == QLatin1String("facing")) {
        zProperty->SetUserFacing(number);
    } else if (name == QLatin1String("level")) {
        zProperty->SetLevel(number);
    } else if (name == QLatin1String("Category")) {
        zProperty->SetCategoryName(text);
    } else if (name == QLatin1String("IsTopLevelItem")) {
        zProperty->SetTopLevelItem(BoolText(text));
    } else if (name == QLatin1String("propertyGroupID")) {
        zProperty->SetPropertyGroupID(number);
    } else if (name == QLatin1String("StateDisplayName")) {
        zProperty->SetStateDisplayName(text);
    } else if (name == QLatin1String("ListDisplayName")) {
        zProperty->SetListDisplayName(text);
    } else if (name == QLatin1String("UserControlledUndoCommand")) {
        zProperty->SetUserControlledUncoCommand(BoolText(text));
    } else if (name == QLatin1String("showDisplayName")) {
        zProperty->SetDisplayNameVisible(BoolText(text));
    } else if (name == QLatin1String("showSliderValue")) {
        zProperty->SetSliderValueVisible(BoolText(text));
    } else if (name == QLatin1String("sliderValuesAreTime")) {
        zProperty->SetSliderValuesAreTime(BoolText(text));
    } else if (name == QLatin1String("toolBarSeparatorBefore")) {
        zProperty->SetToolBarSepeartorBefore(BoolText(text));
    } else if (name == QLatin1String("toolBarSeparatorAfter")) {
        zProperty->SetToolBarSepeartorAfter(BoolText(text));
    } else if (name == QLatin1String("menuSeperatorAfter")) {
        zProperty->SetMenuSepartorAfter(BoolText(text));
    } else if (name == QLatin1String("checkable")) {
        zProperty->SetCheckable(BoolText(text));
    } else if (name == QLatin1String("showUEDMeasurement")) {
        zProperty->SetShowUEDMeasurements(BoolText(text));
    } else if (name == QLatin1String("stateButtonTriggersMenu")) {
        zProperty->SetStateButtonTriggersMenu(BoolText(text));
    } else if (name == QLatin1String("fileDialogOptions")) {
        zProperty->SetFileDialogOptions(number);
    } else if (name == QLatin1String("fileDialogFilters")) {
        zProperty->SetFileDialogFilters(text);
    } else if (name == QLatin1String("maxWidgetHeight")) {
        zProperty->SetMaxWidgetHeight(number);
    } else if (name == QLatin1String("maxWidgetWidth")) {
        zProperty->SetMaxWidgetWidth(number);
    } else if (name == QLatin1String("minWidgetHeight")) {
        zProperty->SetMinWidgetHeight(number);
    } else if (name == QLatin1String("minWidgetWidth")) {
        zProperty->SetMinWidgetWidth(number);
    } else if (name == QLatin1String("icon")) {
        zProperty->SetIcon(QIcon(ZResourceManager::sInstance.GetPathToIconResource(text)));
    } else if (name == QLatin1String("rx")) {
        zProperty->SetRegularExpression(QRegularExpression(text));
    } else if (name == QLatin1String("enumIcons")) {
        zProperty->SetEnumIcons(text.split(QLatin1Char('\t'), Qt::SkipEmptyParts));
    } else if (name == QLatin1String("showIconText")) {
        zProperty->SetAttribute(name, QVariant(BoolText(text)));
    } else if (name == QLatin1String("exponent") || name == QLatin1String("precision")
        || name == QLatin1String("decimals")) {
        zProperty->SetAttribute(name, QVariant(number));
    } else if (name == QLatin1String("minimum") || name == QLatin1String("maximum")
        || name == QLatin1String("singleStep")) {
        static const int intRangeType = QMetaType::type("ZIntRangeButtonType");
        static const int doubleRangeType = QMetaType::type("ZDoubleRangeType");
        static const int doubleType = QMetaType::type("ZDoubleType");
        if (typeId == QMetaType::Int || (intRangeType != 0 && typeId == intRangeType))
            zProperty->SetAttribute(name, QVariant(number));
        else if (typeId == QMetaType::Double || (doubleRangeType != 0 && typeId == doubleRangeType)
            || (doubleType != 0 && typeId == doubleType))
            zProperty->SetAttribute(name, QVariant(text.toDouble()));
    } else {
        zProperty->SetAttribute(name, QVariant(text));
    }
}

void ZObjectController::UpdatePropertiesUI(bool)
{
    const QList<QtProperty*> properties = d->mPropertyToRecords.uniqueKeys();
    for (QtProperty* property : properties) {
        const QList<PropertyObjectInfo> records = d->mPropertyToRecords.values(property);
        if (records.isEmpty() || !records.first().mObject)
            continue;
        const PropertyObjectInfo& latest = records.first();
        const QVariant value = latest.mMetaProperty.read(latest.mObject);
        if (ZPropertyManagerBase* manager = d->mManagers.value(latest.mMetaProperty.userType()))
            manager->UpdateValue(property, value);
        if (d->mSharedProperties)
            MarkDuplicateUnlessAllHold(property, value);
    }
}

void ZObjectController::AddPropertyToCategory(const QString& category, QtProperty* property, bool topLevel)
{
    if (!category.isEmpty()) {
        QtProperty* group = d->mCategories.value(category);
        if (group) {
            group->addSubProperty(property);
            return;
        }
        group = d->mGroupManager->addProperty(category);
        group->addSubProperty(property);
        d->mTopLevel.insert(group);
        d->mCategories.insert(category, group);
        if (d->mBrowser)
            d->mBrowser->addProperty(group);
    } else if (topLevel) {
        if (d->mBrowser)
            d->mBrowser->addProperty(property);
        d->mTopLevel.insert(property);
    } else {
        d->mUncategorised.append(property);
    }
}

void ZObjectController::ProcessMiscProperties()
{
    if (!d->mBrowser)
        return;
    for (QtProperty* property : qAsConst(d->mUncategorised)) {
        if (property)
            d->mBrowser->addProperty(property);
    }
    d->mUncategorised.clear();
}

void ZObjectController::UpdateBrowser(bool metaData)
{
    if (metaData)
        UpdateMetaData();
    UpdatePropertiesUI(metaData);
}

QList<QPair<QObject*, bool>> ZObjectController::GetObjects() const
{
    return d->mObjects;
}

QtAbstractPropertyBrowser* ZObjectController::GetBrowser() const
{
    return d->mBrowser;
}

int ZObjectController::GetFacingValue() const
{
    return d->mFacing;
}

QtProperty* ZObjectController::GetProperty(QObject* object, const char* propertyName) const
{
    PropertyObjectInfo record;
    QVariant value;
    return FindShownProperty(object, propertyName, record, value);
}

void ZObjectController::SetPropertyToBeADuplicate(QtProperty* property, bool duplicate)
{
    if (auto* zProperty = dynamic_cast<ZProperty*>(property))
        zProperty->SetDuplicateValue(duplicate);
}

void ZObjectController::SlotUpdateProperties(bool metaData)
{
    if (!sender())
        return;
    if (!d->mUpdatePending) {
        QCoreApplication::postEvent(this, new ZUpdatePropertiesEvent(), Qt::HighEventPriority);
        d->mUpdatePending = true;
    }
    if (metaData)
        d->mMetaDataUpdateRequested = true;
}

void ZObjectController::customEvent(QEvent* event)
{
    if (event->type() != ZUpdatePropertiesEvent::UpdatePropertiesEvent)
        return;
    d->mUpdatePending = false;
    const bool metaData = d->mMetaDataUpdateRequested;
    if (metaData)
        UpdateMetaData();
    UpdatePropertiesUI(metaData);
    d->mMetaDataUpdateRequested = false;
    emit SignalUpdateEditor();
}

QtProperty* ZObjectController::AddProperty(PropertyObjectInfo& record)
{
    QObject* object = record.mObject;
    const QVariant value = record.mMetaProperty.read(object);
    const int typeId = record.mMetaProperty.userType();
    const QString name = QString::fromLatin1(record.mMetaProperty.name());
    const QString category = GetMetaValue(object, name, QStringLiteral("Category"));
    const bool topLevel
        = GetMetaValue(object, name, QStringLiteral("IsTopLevelItem")) == QLatin1String("true");
    ZPropertyManagerBase* manager = d->mManagers.value(typeId);
    if (!manager)
        return nullptr;

    const QList<QtProperty*> sameNamed = manager->ContainsProperty(name);
    for (QtProperty* property : sameNamed) {
        const QList<PropertyObjectInfo> records = d->mPropertyToRecords.values(property);
        for (const PropertyObjectInfo& other : records) {
            if (GetMetaValue(other.mObject, name, QStringLiteral("Category")) != category)
                continue;
            d->mSharedProperties = true;
            if (manager->value(property) != value) {
                SetPropertyToBeADuplicate(property, true);
                manager->ReinitializeUI(property, value, true);
            }
            d->mRecordToProperty.insert(record, property);
            d->mPropertyToRecords.insert(property, record);
            return property;
        }
    }

    QtProperty* property = manager->addProperty(name);
    if (!property)
        return nullptr;
    property->setConstant(record.mMetaProperty.isConstant());
    SetMetaData(typeId, object, property, name);
    manager->SetValue(property, value);
    d->mRecordToProperty.insert(record, property);
    d->mPropertyToRecords.insert(property, record);
    AddPropertyToCategory(category, property, topLevel);
    if (auto* zProperty = dynamic_cast<ZProperty*>(property)) {
        zProperty->SetValue(value);
        zProperty->SetValueType(typeId);
    }
    return property;
}

bool ZObjectController::GetMetaData(QObject* object, const QMetaObject* meta, const QString& propertyName)
{
    auto cached = d->mMetaDataCache.find(object);
    if (cached == d->mMetaDataCache.end())
        return false;
    const QString text = MetaObjectUtils::GetMetaData(object, meta, propertyName);
    if (text.isEmpty())
        return false;
    // The text comes from another object: check all of it before any of it
    // is applied.
    QString reason;
    if (!ZPropertyMetaData::Validate(propertyName, text, true, &reason)) {
        qCWarning(lcPropertyBrowser).noquote()
            << QStringLiteral("Property metadata of \"%1\" (%2) refused: %3")
                   .arg(propertyName, QString::fromLatin1(object->metaObject()->className()), reason);
        return false;
    }
    (*cached)[propertyName].mXml = text;
    return true;
}

bool ZObjectController::CheckFacing(QObject* object, const QString& propertyName) const
{
    const QString text = d->CachedText(object, propertyName);
    if (text.isEmpty())
        return false;
    return MetaObjectUtils::CheckFacing(propertyName, text, static_cast<PropertyFlags::Facing>(d->mFacing));
}

QString ZObjectController::GetMetaValue(
    QObject* object, const QString& propertyName, const QString& elementName) const
{
    const QString text = d->CachedText(object, propertyName);
    if (text.isEmpty())
        return QString();
    return MetaObjectUtils::GetElementText(propertyName, text, elementName);
}

void ZObjectController::SetMetaData(
    int typeId, QObject* object, QtProperty* property, const QString& propertyName)
{
    if (!property)
        return;
    const QString text = d->CachedText(object, propertyName);
    if (text.isEmpty())
        return;
    QDomDocument document;
    if (!document.setContent(text))
        return;
    const QDomElement root = document.firstChildElement(propertyName);
    if (root.isNull())
        return;
    const QString pairTag = QStringLiteral("signalSlotPair");
    for (QDomElement element = root.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        const QString tag = element.tagName();
        const QString value = element.text();
        if (tag != QLatin1String("displayName")) {
            const QList<QtProperty*> subs = property->subProperties();
            for (QtProperty* sub : subs)
                SetPropertyField(typeId, sub, tag, value);
        }
        SetPropertyField(typeId, property, tag, value);
    }
    auto* zProperty = dynamic_cast<ZProperty*>(property);
    if (!zProperty)
        return;
    for (QDomElement pair = root.firstChildElement(pairTag); !pair.isNull();
         pair = pair.nextSiblingElement(pairTag)) {
        const QString signal = pair.attribute(QStringLiteral("signal"));
        const QString slot = pair.attribute(QStringLiteral("slot"));
        if (!signal.isEmpty() && !slot.isEmpty())
            zProperty->AddSignalSlotPair(signal, slot);
    }
}

void ZObjectController::PropertyNotify(QtProperty* property, const QVariant& value)
{
    const QList<PropertyObjectInfo> records = d->mPropertyToRecords.values(property);
    for (const PropertyObjectInfo& record : records)
        MetaObjectUtils::PropertyNotify(record.mObject, value, record.mIndex);
}

void ZObjectController::SetBrowser(QtAbstractPropertyBrowser* browser)
{
    d->mBrowser = browser;
}

void ZObjectController::SetFacingValue(int facing)
{
    d->mFacing = facing;
}

void ZObjectController::AddManager(int typeId, ZPropertyManagerBase* manager)
{
    if (!manager)
        return;
    manager->setParent(this);
    d->mManagers.insert(typeId, manager);
}

void ZObjectController::AddRecord(QtProperty* property, const PropertyObjectInfo& record)
{
    d->mRecordToProperty.insert(record, property);
    d->mPropertyToRecords.insert(property, record);
}

ZPropertyManagerBase* ZObjectController::GetManager(int typeId) const
{
    return d->mManagers.value(typeId);
}

QList<ZPropertyManagerBase*> ZObjectController::GetManagers() const
{
    return d->mManagers.values();
}

ZGroupPropertyManager* ZObjectController::GetGroupManager() const
{
    return d->mGroupManager;
}

QHash<QString, QtProperty*>& ZObjectController::CategoryTable()
{
    return d->mCategories;
}

QList<QtProperty*>& ZObjectController::UncategorisedProperties()
{
    return d->mUncategorised;
}

QSet<QtProperty*>& ZObjectController::TopLevelProperties()
{
    return d->mTopLevel;
}

QList<ZObjectController::PropertyObjectInfo> ZObjectController::GetRecords(QtProperty* property) const
{
    return d->mPropertyToRecords.values(property);
}

bool ZObjectController::HasSharedProperties() const
{
    return d->mSharedProperties;
}

void ZObjectController::PropertyChanged(QtProperty*) { }

void ZObjectController::PropertyRemoved(QtProperty* property)
{
    PropertyDestroyed(property);
    emit propertyRemoved(property);
}

void ZObjectController::PropertyInserted(
    QtProperty* property, QtProperty* parentProperty, QtProperty* afterProperty)
{
    emit propertyInserted(property, parentProperty, afterProperty);
}

void ZObjectController::PropertyDestroyed(QtProperty* property)
{
    const QList<PropertyObjectInfo> records = d->mPropertyToRecords.values(property);
    for (const PropertyObjectInfo& record : records)
        d->mRecordToProperty.remove(record);
    d->mPropertyToRecords.remove(property);
}

void ZObjectController::SlotUndoRedoOccurred(
    QObject* object, int propertyIndex, QMetaProperty& metaProperty, QVariant& value)
{
    const PropertyObjectInfo record(propertyIndex, metaProperty, object);
    QtProperty* property = d->mRecordToProperty.value(record);
    if (!property)
        return;
    if (d->mSharedProperties)
        MarkDuplicateUnlessAllHold(property, value);
    if (ZPropertyManagerBase* manager = d->mManagers.value(metaProperty.userType()))
        manager->UpdateValue(property, value);
}

QtProperty* ZObjectController::FindShownProperty(
    QObject* object, const char* propertyName, PropertyObjectInfo& record, QVariant& value) const
{
    if (!object || !propertyName)
        return nullptr;
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(propertyName);
    if (index < 0)
        return nullptr;
    record = PropertyObjectInfo(index, meta->property(index), object);
    value = record.mMetaProperty.read(object);
    return d->mRecordToProperty.value(record);
}

void ZObjectController::SlotReinitializePropertyUI(
    QObject* object, const char* propertyName, const bool updateMetaData)
{
    if (!sender())
        return;
    PropertyObjectInfo record;
    QVariant value;
    QtProperty* property = FindShownProperty(object, propertyName, record, value);
    if (!property || (updateMetaData && !RefreshMetaData(object, propertyName, record, property)))
        return;
    if (ZPropertyManagerBase* manager = d->mManagers.value(record.mMetaProperty.userType()))
        manager->ReinitializeUI(property, value, updateMetaData);
}

void ZObjectController::SlotUpdateProperty(
    QObject* object, const char* propertyName, const bool updateMetaData)
{
    if (!sender())
        return;
    PropertyObjectInfo record;
    QVariant value;
    QtProperty* property = FindShownProperty(object, propertyName, record, value);
    if (!property || (updateMetaData && !RefreshMetaData(object, propertyName, record, property)))
        return;
    if (ZPropertyManagerBase* manager = d->mManagers.value(record.mMetaProperty.userType()))
        manager->UpdateValue(property, value);
}

bool ZObjectController::RefreshMetaData(
    QObject* object, const char* propertyName, const PropertyObjectInfo& record, QtProperty* property)
{
    const QString name = QString::fromLatin1(propertyName);
    d->mMetaDataCache.insert(object, {});
    const bool found = GetMetaData(object, object->metaObject(), name);
    if (found)
        SetMetaData(record.mMetaProperty.userType(), object, property, name);
    // Emptied on every exit, so no stale text steers a later pass.
    d->mMetaDataCache.clear();
    return found;
}

void ZObjectController::SlotRebuildBrowser()
{
    const QList<QPair<QObject*, bool>> objects = d->mObjects;
    ClearObjects();
    SetObjects(objects);
}

void ZObjectController::SlotValueChanged(QtProperty* property, const QVariant& newValue)
{
    auto* zProperty = dynamic_cast<ZProperty*>(property);
    const QList<PropertyObjectInfo> records = d->mPropertyToRecords.values(property);
    if (records.isEmpty() || !zProperty)
        return;
    static const int commandType = qMetaTypeId<ZCommand>();
    MetaObjectCommand* command = nullptr;
    for (const PropertyObjectInfo& record : records) {
        QObject* object = record.mObject;
        if (!object)
            continue;
        const QVariant old = MetaObjectUtils::ValueChanged(object, newValue, record.mIndex);
        QVariant now = record.mMetaProperty.read(object);
        if (record.mMetaProperty.isEnumType()) {
            const QMetaEnum enumerator = record.mMetaProperty.enumerator();
            now = record.mMetaProperty.isFlagType() ? MetaObjectUtils::FlagToInt(enumerator, now.toInt())
                                                    : MetaObjectUtils::EnumToInt(enumerator, now.toInt());
        }
        if (now == old || !record.mUndoable || zProperty->IsUserControlledUndoCommand()
            || record.mMetaProperty.userType() == commandType)
            continue;
        if (!command) {
            command = new MetaObjectCommand();
            connect(command, &MetaObjectCommand::UndoRedoOccurred, this,
                &ZObjectController::SlotUndoRedoOccurred);
            if (!PropertyUtils::sPropertyUndoFormat.isEmpty())
                command->setText(PropertyUtils::sPropertyUndoFormat.arg(property->displayName()));
        }
        command->AddObject(object, record.mIndex, newValue, old);
    }
    if (command)
        ZUndoStack::Instance()->Push(command);
}

void ZObjectController::SlotValueNotify(QtProperty* property, const QVariant& value)
{
    PropertyNotify(property, value);
}

void ZObjectController::SlotObjectDeleted(QObject* object)
{
    if (!object)
        return;
    for (int i = 0; i < d->mObjects.size(); ++i) {
        if (d->mObjects.at(i).first == object) {
            d->mObjects.removeAt(i);
            break;
        }
    }
    SlotRebuildBrowser();
}

void ZObjectController::MarkDuplicateUnlessAllHold(QtProperty* property, const QVariant& value)
{
    const QList<PropertyObjectInfo> records = d->mPropertyToRecords.values(property);
    bool allHold = true;
    for (const PropertyObjectInfo& record : records) {
        if (!(record == value)) {
            allHold = false;
            break;
        }
    }
    SetPropertyToBeADuplicate(property, !allHold);
}

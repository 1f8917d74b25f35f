#include "propertybrowser/managers/ZListTypeWithStatePropertyManager.h"

#include "base/types/ZListType.h"
#include "base/types/ZListWithStateType.h"
#include "propertybrowser/managers/ZBoolPropertyManager.h"
#include "propertybrowser/managers/ZListTypePropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QHash>

class ZListTypeWithStatePropertyManagerPrivate
{
public:
    QHash<const QtProperty*, QtProperty*> mStateOfProperty;
    QHash<const QtProperty*, QtProperty*> mPropertyOfState;
    QHash<const QtProperty*, QtProperty*> mEnumOfProperty;
    QHash<const QtProperty*, QtProperty*> mPropertyOfEnum;
    ZListTypePropertyManager* mEnumManager = nullptr; // a child of the manager
    ZBoolPropertyManager* mStateManager = nullptr; // a child of the manager
};

namespace ZListTypeWithStatePropertyManagerNs {

ZListType ListPart(const ZListWithStateType& value)
{
    ZListType list;
    list.mCurrentIndex = value.mCurrentIndex;
    list.mNames = value.mNames;
    list.mEnabled = value.mEnabled;
    return list;
}

} // namespace ZListTypeWithStatePropertyManagerNs

ZListTypeWithStatePropertyManager::ZListTypeWithStatePropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
    , d(std::make_unique<ZListTypeWithStatePropertyManagerPrivate>())
{
    d->mStateManager = new ZBoolPropertyManager(this);
    connect(d->mStateManager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged),
        this, &ZListTypeWithStatePropertyManager::slotBoolChanged);
    connect(d->mStateManager, &QtAbstractPropertyManager::propertyDestroyed, this,
        &ZListTypeWithStatePropertyManager::slotPropertyDestroyed);
    d->mEnumManager = new ZListTypePropertyManager(this);
    connect(d->mEnumManager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged),
        this, &ZListTypeWithStatePropertyManager::slotEnumChanged);
    connect(d->mEnumManager, &QtAbstractPropertyManager::propertyDestroyed, this,
        &ZListTypeWithStatePropertyManager::slotPropertyDestroyed);
}

ZListTypeWithStatePropertyManager::~ZListTypeWithStatePropertyManager()
{
    clear();
}

ZBoolPropertyManager* ZListTypeWithStatePropertyManager::subStatePropertyManager() const
{
    return d->mStateManager;
}

ZListTypePropertyManager* ZListTypeWithStatePropertyManager::subEnumPropertyManager() const
{
    return d->mEnumManager;
}

QString ZListTypeWithStatePropertyManager::valueText(const QtProperty*) const
{
    return QString();
}

void ZListTypeWithStatePropertyManager::initializeProperty(QtProperty* property)
{
    ZPropertyManagerBase::initializeProperty(property);
    StoreValue(property, QVariant::fromValue(ZListWithStateType()));

    QtProperty* state = d->mStateManager->addProperty(tr("StateProperty", ":)"));
    d->mStateManager->SetValue(state, QVariant(0));
    d->mStateOfProperty.insert(property, state);
    d->mPropertyOfState.insert(state, property);
    property->addSubProperty(state);

    QtProperty* choice = d->mEnumManager->addProperty(tr("EnumProperty", ":)"));
    d->mEnumManager->SetValue(choice, QVariant::fromValue(ZListType()));
    d->mEnumOfProperty.insert(property, choice);
    d->mPropertyOfEnum.insert(choice, property);
    property->addSubProperty(choice);
}

void ZListTypeWithStatePropertyManager::uninitializeProperty(QtProperty* property)
{
    if (QtProperty* state = d->mStateOfProperty.take(property)) {
        d->mPropertyOfState.remove(state);
        delete state;
    }
    if (QtProperty* choice = d->mEnumOfProperty.take(property)) {
        d->mPropertyOfEnum.remove(choice);
        delete choice;
    }
    ZPropertyManagerBase::uninitializeProperty(property);
}

bool ZListTypeWithStatePropertyManager::ApplyValue(QtProperty* property, const QVariant& value, bool edit)
{
    if (!HoldsProperty(property) || !ZPropertyValueTypes::Holds<ZListWithStateType>(value)
        || ZPropertyManagerBase::value(property) == value)
        return false;
    StoreValue(property, value);
    auto* zProperty = dynamic_cast<ZProperty*>(property);
    if (!zProperty)
        return true;
    const ZListWithStateType whole = value.value<ZListWithStateType>();
    const QVariant list = QVariant::fromValue(ZListTypeWithStatePropertyManagerNs::ListPart(whole));
    QtProperty* state = d->mStateOfProperty.value(property);
    QtProperty* choice = d->mEnumOfProperty.value(property);
    if (edit) {
        if (state) {
            state->setDisplayName(zProperty->GetStateDisplayName());
            d->mStateManager->SetValue(state, QVariant(whole.mState));
        }
        if (choice) {
            choice->setDisplayName(zProperty->GetListDisplayName());
            d->mEnumManager->SetValue(choice, list);
        }
    } else {
        if (state)
            d->mStateManager->UpdateValue(state, QVariant(whole.mState));
        if (choice)
            d->mEnumManager->UpdateValue(choice, list);
    }
    return true;
}

void ZListTypeWithStatePropertyManager::SetValue(QtProperty* property, const QVariant& value)
{
    if (!ApplyValue(property, value, true))
        return;
    emit propertyChanged(property);
    emit ValueChanged(property, value);
    emit ValueChanged(property);
}

void ZListTypeWithStatePropertyManager::UpdateValue(QtProperty* property, const QVariant& value)
{
    if (!dynamic_cast<ZProperty*>(property) || !ApplyValue(property, value, false))
        return;
    emit propertyChanged(property);
    emit UpdateUI(property);
}

void ZListTypeWithStatePropertyManager::ReinitializeUI(
    QtProperty* property, const QVariant& value, bool byPassValueCheck)
{
    ZPropertyManagerBase::ReinitializeUI(property, value, byPassValueCheck);
    if (!dynamic_cast<ZProperty*>(property) || !ZPropertyValueTypes::Holds<ZListWithStateType>(value))
        return;
    // Each sub-property is given its own part, so that its editors rebuild
    // from a value of their type.
    const ZListWithStateType whole = value.value<ZListWithStateType>();
    if (QtProperty* state = d->mStateOfProperty.value(property))
        d->mStateManager->ReinitializeUI(state, QVariant(whole.mState), byPassValueCheck);
    if (QtProperty* choice = d->mEnumOfProperty.value(property)) {
        d->mEnumManager->ReinitializeUI(choice,
            QVariant::fromValue(ZListTypeWithStatePropertyManagerNs::ListPart(whole)), byPassValueCheck);
    }
}

void ZListTypeWithStatePropertyManager::slotBoolChanged(QtProperty* stateProperty, const QVariant& value)
{
    QtProperty* owner = d->mPropertyOfState.value(stateProperty);
    if (!owner || !HoldsProperty(owner) || !value.canConvert<bool>())
        return;
    ZListWithStateType whole = ZPropertyManagerBase::value(owner).value<ZListWithStateType>();
    whole.mState = value.toBool();
    SetValue(owner, QVariant::fromValue(whole));
}

void ZListTypeWithStatePropertyManager::slotEnumChanged(QtProperty* enumProperty, const QVariant& value)
{
    QtProperty* owner = d->mPropertyOfEnum.value(enumProperty);
    if (!owner || !HoldsProperty(owner) || !ZPropertyValueTypes::Holds<ZListType>(value))
        return;
    ZListWithStateType whole = ZPropertyManagerBase::value(owner).value<ZListWithStateType>();
    whole.mCurrentIndex = value.value<ZListType>().mCurrentIndex;
    SetValue(owner, QVariant::fromValue(whole));
}

void ZListTypeWithStatePropertyManager::slotPropertyDestroyed(QtProperty* sub)
{
    if (QtProperty* owner = d->mPropertyOfState.take(sub)) {
        d->mStateOfProperty[owner] = nullptr;
        return;
    }
    if (QtProperty* owner = d->mPropertyOfEnum.take(sub))
        d->mEnumOfProperty[owner] = nullptr;
}

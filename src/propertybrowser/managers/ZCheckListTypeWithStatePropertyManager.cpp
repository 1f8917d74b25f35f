#include "propertybrowser/managers/ZCheckListTypeWithStatePropertyManager.h"

#include "base/types/ZCheckListType.h"
#include "base/types/ZCheckListWithStateType.h"
#include "propertybrowser/managers/ZBoolPropertyManager.h"
#include "propertybrowser/managers/ZCheckListPropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QHash>

class ZCheckListTypeWithStatePropertyManagerPrivate
{
public:
    ZBoolPropertyManager* mStateManager = nullptr; // a child of the manager
    QHash<const QtProperty*, QtProperty*> mStateOfProperty;
    QHash<const QtProperty*, QtProperty*> mPropertyOfState;
    ZCheckListPropertyManager* mCheckListManager = nullptr; // a child of the manager
    QHash<const QtProperty*, QtProperty*> mCheckListOfProperty;
    QHash<const QtProperty*, QtProperty*> mPropertyOfCheckList;
};

namespace ZCheckListTypeWithStatePropertyManagerNs {

ZCheckListType CheckListPart(const ZCheckListWithStateType& value)
{
    ZCheckListType list;
    list.mNames = value.mNames;
    list.mChecked = value.mChecked;
    return list;
}

} // namespace ZCheckListTypeWithStatePropertyManagerNs

ZCheckListTypeWithStatePropertyManager::ZCheckListTypeWithStatePropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
    , d(std::make_unique<ZCheckListTypeWithStatePropertyManagerPrivate>())
{
    d->mCheckListManager = new ZCheckListPropertyManager(this);
    connect(d->mCheckListManager,
        qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged), this,
        &ZCheckListTypeWithStatePropertyManager::slotBoolListChanged);
    connect(d->mCheckListManager, &QtAbstractPropertyManager::propertyDestroyed, this,
        &ZCheckListTypeWithStatePropertyManager::slotPropertyDestroyed);
    d->mStateManager = new ZBoolPropertyManager(this);
    connect(d->mStateManager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged),
        this, &ZCheckListTypeWithStatePropertyManager::slotStateChanged);
    connect(d->mStateManager, &QtAbstractPropertyManager::propertyDestroyed, this,
        &ZCheckListTypeWithStatePropertyManager::slotPropertyDestroyed);
}

ZCheckListTypeWithStatePropertyManager::~ZCheckListTypeWithStatePropertyManager()
{
    clear();
    delete d->mCheckListManager;
    d->mCheckListManager = nullptr;
    delete d->mStateManager;
    d->mStateManager = nullptr;
}

ZBoolPropertyManager* ZCheckListTypeWithStatePropertyManager::subStatePropertyManager() const
{
    return d->mStateManager;
}

ZCheckListPropertyManager* ZCheckListTypeWithStatePropertyManager::subCheckListPropertyManager() const
{
    return d->mCheckListManager;
}

QString ZCheckListTypeWithStatePropertyManager::valueText(const QtProperty*) const
{
    return QString();
}

void ZCheckListTypeWithStatePropertyManager::initializeProperty(QtProperty* property)
{
    ZPropertyManagerBase::initializeProperty(property);
    const ZCheckListWithStateType initial;
    StoreValue(property, QVariant::fromValue(initial));

    // These two names are internal and not translated.
    QtProperty* state = d->mStateManager->addProperty(QStringLiteral("StateProperty"));
    d->mStateManager->SetValue(state, QVariant(false));
    d->mStateOfProperty.insert(property, state);
    d->mPropertyOfState.insert(state, property);
    property->addSubProperty(state);

    QtProperty* checkList = d->mCheckListManager->addProperty(QStringLiteral("BoolProperty"));
    d->mCheckListManager->SetValue(
        checkList, QVariant::fromValue(ZCheckListTypeWithStatePropertyManagerNs::CheckListPart(initial)));
    d->mCheckListOfProperty.insert(property, checkList);
    d->mPropertyOfCheckList.insert(checkList, property);
    property->addSubProperty(checkList);
}

void ZCheckListTypeWithStatePropertyManager::uninitializeProperty(QtProperty* property)
{
    if (QtProperty* state = d->mStateOfProperty.take(property)) {
        d->mPropertyOfState.remove(state);
        delete state;
    }
    if (QtProperty* checkList = d->mCheckListOfProperty.take(property)) {
        d->mPropertyOfCheckList.remove(checkList);
        delete checkList;
    }
    ZPropertyManagerBase::uninitializeProperty(property);
}

bool ZCheckListTypeWithStatePropertyManager::ApplyValue(
    QtProperty* property, const QVariant& value, bool edit)
{
    if (!HoldsProperty(property) || !ZPropertyValueTypes::Holds<ZCheckListWithStateType>(value))
        return false;
    const QVariant stored = ZPropertyManagerBase::value(property);
    if (stored == value)
        return false;
    const ZCheckListWithStateType previous = stored.value<ZCheckListWithStateType>();
    const ZCheckListWithStateType whole = value.value<ZCheckListWithStateType>();
    StoreValue(property, value);
    const auto* zProperty = edit ? dynamic_cast<ZProperty*>(property) : nullptr;

    // The check list follows names and ticks alike, so that an outside change
    // of the ticks shows in its items; an edit that came from the items finds
    // its part equal and goes no further.
    if (QtProperty* checkList = d->mCheckListOfProperty.value(property)) {
        if (zProperty)
            checkList->setDisplayName(zProperty->GetListDisplayName());
        const QVariant part
            = QVariant::fromValue(ZCheckListTypeWithStatePropertyManagerNs::CheckListPart(whole));
        if (edit)
            d->mCheckListManager->SetValue(checkList, part);
        else
            d->mCheckListManager->UpdateValue(checkList, part);
    }
    if (QtProperty* state = d->mStateOfProperty.value(property)) {
        if (zProperty)
            state->setDisplayName(zProperty->GetStateDisplayName());
        if (whole.mState != previous.mState) {
            if (edit)
                d->mStateManager->SetValue(state, QVariant(whole.mState));
            else
                d->mStateManager->UpdateValue(state, QVariant(whole.mState));
        }
    }
    return true;
}

void ZCheckListTypeWithStatePropertyManager::SetValue(QtProperty* property, const QVariant& value)
{
    if (!dynamic_cast<ZProperty*>(property) || !ApplyValue(property, value, true))
        return;
    emit propertyChanged(property);
    emit ValueChanged(property, value);
    emit ValueChanged(property);
}

void ZCheckListTypeWithStatePropertyManager::UpdateValue(QtProperty* property, const QVariant& value)
{
    if (!ApplyValue(property, value, false))
        return;
    emit propertyChanged(property);
    emit UpdateUI(property);
}

void ZCheckListTypeWithStatePropertyManager::slotBoolListChanged(
    QtProperty* checkListProperty, const QVariant& value)
{
    QtProperty* owner = d->mPropertyOfCheckList.value(checkListProperty);
    if (!owner || !HoldsProperty(owner) || !ZPropertyValueTypes::Holds<ZCheckListType>(value))
        return;
    const ZCheckListType list = value.value<ZCheckListType>();
    ZCheckListWithStateType whole = ZPropertyManagerBase::value(owner).value<ZCheckListWithStateType>();
    whole.mNames = list.mNames;
    whole.mChecked = list.mChecked;
    SetValue(owner, QVariant::fromValue(whole));
}

void ZCheckListTypeWithStatePropertyManager::slotStateChanged(
    QtProperty* stateProperty, const QVariant& value)
{
    QtProperty* owner = d->mPropertyOfState.value(stateProperty);
    if (!owner || !HoldsProperty(owner) || !value.canConvert<bool>())
        return;
    ZCheckListWithStateType whole = ZPropertyManagerBase::value(owner).value<ZCheckListWithStateType>();
    whole.mState = value.toBool();
    SetValue(owner, QVariant::fromValue(whole));
}

void ZCheckListTypeWithStatePropertyManager::slotPropertyDestroyed(QtProperty* sub)
{
    if (QtProperty* owner = d->mPropertyOfState.take(sub)) {
        d->mStateOfProperty[owner] = nullptr;
        return;
    }
    if (QtProperty* owner = d->mPropertyOfCheckList.take(sub))
        d->mCheckListOfProperty[owner] = nullptr;
}

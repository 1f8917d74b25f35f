#include "propertybrowser/model/QtProperty.h"

#include "propertybrowser/model/QtAbstractPropertyManager.h"

#include <QSet>

class QtPropertyPrivate
{
public:
    explicit QtPropertyPrivate(QtAbstractPropertyManager* manager)
        : mManager(manager)
    { }

    QSet<QtProperty*> mParents;
    QList<QtProperty*> mSubItems;
    QString mToolTip;
    QString mStatusTip;
    QString mWhatsThis;
    QString mName;
    QString mDisplayName;
    bool mEnabled = true;
    bool mVisible = true;
    bool mModified = false;
    bool mConstant = false;
    QtAbstractPropertyManager* const mManager;
};

QtProperty::QtProperty(QtAbstractPropertyManager* manager)
    : d(std::make_unique<QtPropertyPrivate>(manager))
{ }

QtProperty::~QtProperty()
{
    for (QtProperty* parent : qAsConst(d->mParents))
        emit parent->d->mManager->propertyRemoved(this, parent);
    d->mManager->ReleaseProperty(this);
    for (QtProperty* sub : qAsConst(d->mSubItems))
        sub->d->mParents.remove(this);
    for (QtProperty* parent : qAsConst(d->mParents))
        parent->d->mSubItems.removeAll(this);
}

QList<QtProperty*> QtProperty::subProperties() const
{
    return d->mSubItems;
}

QtAbstractPropertyManager* QtProperty::propertyManager() const
{
    return d->mManager;
}

QString QtProperty::toolTip() const
{
    return d->mToolTip;
}

QString QtProperty::statusTip() const
{
    return d->mStatusTip;
}

QString QtProperty::whatsThis() const
{
    return d->mWhatsThis;
}

QString QtProperty::propertyName() const
{
    return d->mName;
}

QString QtProperty::displayName() const
{
    return d->mDisplayName;
}

bool QtProperty::isEnabled() const
{
    return d->mEnabled;
}

bool QtProperty::isVisible() const
{
    return d->mVisible;
}

bool QtProperty::isModified() const
{
    return d->mModified;
}

bool QtProperty::isConstant() const
{
    return d->mConstant;
}

bool QtProperty::hasValue() const
{
    return d->mManager->hasValue(this);
}

QIcon QtProperty::valueIcon() const
{
    return d->mManager->valueIcon(this);
}

QString QtProperty::valueText() const
{
    return d->mManager->valueText(this);
}

void QtProperty::setToolTip(const QString& text)
{
    if (d->mToolTip == text)
        return;
    d->mToolTip = text;
    propertyChanged();
}

void QtProperty::setStatusTip(const QString& text)
{
    if (d->mStatusTip == text)
        return;
    d->mStatusTip = text;
    propertyChanged();
}

void QtProperty::setWhatsThis(const QString& text)
{
    if (d->mWhatsThis == text)
        return;
    d->mWhatsThis = text;
    propertyChanged();
}

void QtProperty::setPropertyName(const QString& text)
{
    if (d->mName == text)
        return;
    d->mName = text;
    propertyChanged();
}

void QtProperty::setDisplayName(const QString& text)
{
    if (d->mDisplayName == text)
        return;
    d->mDisplayName = text;
    propertyChanged();
}

void QtProperty::setEnabled(bool enable)
{
    if (d->mEnabled == enable || d->mConstant)
        return;
    d->mEnabled = enable;
    propertyChanged();
}

void QtProperty::setVisible(bool visible)
{
    if (d->mVisible == visible)
        return;
    d->mVisible = visible;
    propertyChanged();
}

void QtProperty::setModified(bool modified)
{
    if (d->mModified == modified)
        return;
    d->mModified = modified;
    propertyChanged();
}

void QtProperty::setConstant(bool constant)
{
    if (d->mConstant == constant)
        return;
    d->mConstant = constant;
    d->mEnabled = !constant;
    propertyChanged();
}

void QtProperty::addSubProperty(QtProperty* property)
{
    QtProperty* after = d->mSubItems.isEmpty() ? nullptr : d->mSubItems.last();
    insertSubProperty(property, after);
}

void QtProperty::insertSubProperty(QtProperty* property, QtProperty* afterProperty)
{
    if (!property || property == this)
        return;
    // Refuse a cycle: this must not be below property.
    QList<QtProperty*> pending = property->subProperties();
    QSet<QtProperty*> visited;
    while (!pending.isEmpty()) {
        QtProperty* next = pending.takeFirst();
        if (next == this)
            return;
        if (visited.contains(next))
            continue;
        visited.insert(next);
        pending += next->subProperties();
    }
    if (d->mSubItems.contains(property))
        return;
    int position = 0;
    const int afterIndex = afterProperty ? d->mSubItems.indexOf(afterProperty) : -1;
    if (afterIndex >= 0)
        position = afterIndex + 1;
    else
        afterProperty = nullptr;
    d->mSubItems.insert(position, property);
    property->d->mParents.insert(this);
    emit d->mManager->propertyInserted(property, this, afterProperty);
}

void QtProperty::removeSubProperty(QtProperty* property)
{
    if (!property)
        return;
    emit d->mManager->propertyRemoved(property, this);
    const int index = d->mSubItems.indexOf(property);
    if (index < 0)
        return;
    d->mSubItems.removeAt(index);
    property->d->mParents.remove(this);
}

void QtProperty::propertyChanged()
{
    emit d->mManager->propertyChanged(this);
}

#pragma once

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class QtAbstractPropertyManager;
class QtPropertyPrivate;

// One entry that browsers show: names, help texts, flags and an ordered list
// of shared sub-properties. Its value, value text and icon come from the
// manager that created it, which owns it.
class QtProperty
{
public:
    virtual ~QtProperty();

    QList<QtProperty*> subProperties() const;
    QtAbstractPropertyManager* propertyManager() const;

    QString toolTip() const;
    QString statusTip() const;
    QString whatsThis() const;
    QString propertyName() const;
    QString displayName() const;
    bool isEnabled() const;
    bool isVisible() const;
    bool isModified() const;
    bool isConstant() const;

    bool hasValue() const;
    QIcon valueIcon() const;
    QString valueText() const;

    void setToolTip(const QString& text);
    void setStatusTip(const QString& text);
    void setWhatsThis(const QString& text);
    void setPropertyName(const QString& text);
    void setDisplayName(const QString& text);
    // Refused while the property is constant.
    void setEnabled(bool enable);
    void setVisible(bool visible);
    void setModified(bool modified);
    // Also sets enabled to the opposite.
    void setConstant(bool constant);

    // Appends; refuses null, itself, an ancestor and a property it has.
    void addSubProperty(QtProperty* property);
    // Inserts after afterProperty, or at the front when that is no sub-property.
    void insertSubProperty(QtProperty* property, QtProperty* afterProperty);
    void removeSubProperty(QtProperty* property);

    // Makes the manager announce a change that browsers show.
    void propertyChanged();

protected:
    explicit QtProperty(QtAbstractPropertyManager* manager);

private:
    friend class QtAbstractPropertyManager;
    std::unique_ptr<QtPropertyPrivate> d;
};

Q_DECLARE_METATYPE(QtProperty*)

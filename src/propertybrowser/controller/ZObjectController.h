#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class QEvent;
class QtAbstractPropertyBrowser;
class QtProperty;
class ZGroupPropertyManager;
class ZObjectControllerPrivate;
class ZPropertyManagerBase;

// The engine behind every property surface. Given objects (each with a flag
// saying whether its edits are undoable), it turns every Qt property whose
// metadata faces the surface into a browser property of the manager of its
// value type, merges same-named properties of several objects, applies the
// metadata and hands the properties to the browser grouped by category. Edits
// flow back into all objects as one undoable MetaObjectCommand; outside
// changes refresh the values through one coalesced posted event. Abstract:
// a surface class sets the facing value, fills the manager table, sets the
// browser, installs the factories and connects each object's change signals.
// Owns its managers; the objects belong to the application.
class ZObjectController : public QWidget
{
    Q_OBJECT

public:
    // One Qt property of one edited object.
    class PropertyObjectInfo
    {
    public:
        PropertyObjectInfo() = default;
        PropertyObjectInfo(int index, const QMetaProperty& property, QObject* object, bool undoable = true)
            : mMetaProperty(property)
            , mIndex(index)
            , mObject(object)
            , mUndoable(undoable)
        { }

        // Same property name of the same object.
        bool operator==(const PropertyObjectInfo& other) const;
        // Whether the object's current value equals value.
        bool operator==(const QVariant& value) const;

        QMetaProperty mMetaProperty;
        int mIndex = -1;
        QObject* mObject = nullptr;
        bool mUndoable = true;
    };

    // The metadata text of one property.
    class PropertyMetaData
    {
    public:
        QString mXml;
    };

    explicit ZObjectController(QWidget* parent = nullptr);
    ~ZObjectController() override;

    virtual void SetObjects(const QList<QPair<QObject*, bool>>& objects);
    virtual void SetObject(QObject* object, bool undoable);
    virtual void ClearObjects();
    virtual void RestoreState(QByteArray& state);
    virtual QByteArray SaveState();
    virtual void UpdateMetaData();
    virtual void SetPropertyField(int typeId, QtProperty* property, const QString& name, const QString& text);
    virtual void UpdatePropertiesUI(bool metaData);
    virtual void AddPropertyToCategory(const QString& category, QtProperty* property, bool topLevel);
    virtual void ProcessMiscProperties();

    // UpdateMetaData() when asked, then UpdatePropertiesUI: the synchronous
    // refresh.
    void UpdateBrowser(bool metaData);
    QList<QPair<QObject*, bool>> GetObjects() const;
    QtAbstractPropertyBrowser* GetBrowser() const;
    int GetFacingValue() const;
    // The browser property that stands for the Qt property of the object.
    QtProperty* GetProperty(QObject* object, const char* propertyName) const;

    static void SetPropertyToBeADuplicate(QtProperty* property, bool duplicate);

signals:
    void propertyChanged(QtProperty* property);
    void propertyInserted(QtProperty* property, QtProperty* parentProperty, QtProperty* afterProperty);
    void propertyRemoved(QtProperty* property);
    void propertyDestroyed(QtProperty* property);
    void SignalUpdateEditor();

public slots:
    // Coalesces refresh requests that arrive through a signal into one posted
    // event; a direct call does nothing.
    virtual void SlotUpdateProperties(bool metaData = false);

protected:
    void customEvent(QEvent* event) override;

    virtual void CreateFactories() = 0;
    virtual void UnsetFactories() = 0;
    virtual void ConnectSignals(const QMetaObject* meta, QObject* object) = 0;
    virtual QtProperty* AddProperty(PropertyObjectInfo& record);

    // Reads the property's metadata into the pass cache; false when the
    // object is not in the cache, gives no text or gives a text that fails
    // the metadata check (logged, and then nothing of it is applied).
    bool GetMetaData(QObject* object, const QMetaObject* meta, const QString& propertyName);
    bool CheckFacing(QObject* object, const QString& propertyName) const;
    QString GetMetaValue(QObject* object, const QString& propertyName, const QString& elementName) const;
    void SetMetaData(int typeId, QObject* object, QtProperty* property, const QString& propertyName);
    void PropertyNotify(QtProperty* property, const QVariant& value);

    // For the surface classes.
    void SetBrowser(QtAbstractPropertyBrowser* browser);
    void SetFacingValue(int facing);
    // Enters the manager of a value type into the table and takes ownership.
    void AddManager(int typeId, ZPropertyManagerBase* manager);
    ZPropertyManagerBase* GetManager(int typeId) const;
    QList<ZPropertyManagerBase*> GetManagers() const;
    ZGroupPropertyManager* GetGroupManager() const;
    QHash<QString, QtProperty*>& CategoryTable();
    QList<QtProperty*>& UncategorisedProperties();
    QSet<QtProperty*>& TopLevelProperties();
    QList<PropertyObjectInfo> GetRecords(QtProperty* property) const;
    // Records that the browser property stands for the Qt property of record.
    void AddRecord(QtProperty* property, const PropertyObjectInfo& record);
    bool HasSharedProperties() const;

protected slots:
    void PropertyChanged(QtProperty* property);
    void PropertyRemoved(QtProperty* property);
    void PropertyInserted(QtProperty* property, QtProperty* parentProperty, QtProperty* afterProperty);
    void PropertyDestroyed(QtProperty* property);
    void SlotUndoRedoOccurred(
        QObject* object, int propertyIndex, QMetaProperty& metaProperty, QVariant& value);
    void SlotReinitializePropertyUI(QObject* object, const char* propertyName, const bool updateMetaData);
    void SlotUpdateProperty(QObject* object, const char* propertyName, const bool updateMetaData);
    void SlotRebuildBrowser();
    void SlotValueChanged(QtProperty* property, const QVariant& newValue);
    void SlotValueNotify(QtProperty* property, const QVariant& value);
    void SlotObjectDeleted(QObject* object);

private:
    // The browser property of one named property of an object and its
    // current value; null when none is shown.
    QtProperty* FindShownProperty(
        QObject* object, const char* propertyName, PropertyObjectInfo& record, QVariant& value) const;
    // Reads one property's metadata again into its browser property; false
    // when the object no longer describes it.
    bool RefreshMetaData(
        QObject* object, const char* propertyName, const PropertyObjectInfo& record, QtProperty* property);
    void MarkDuplicateUnlessAllHold(QtProperty* property, const QVariant& value);

    std::unique_ptr<ZObjectControllerPrivate> d;
};

uint qHash(const ZObjectController::PropertyObjectInfo& record, uint seed = 0);

#pragma once

#include "propertybrowser/controller/ZObjectController.h"

// The object controller of the browser surfaces (tree, group box, button
// and their split variants). It shows the properties that face the browsers
// (facing 1), owns one value manager per value type those surfaces edit,
// installs their in-place editor factories and places properties in nested
// category groups. A subclass creates the inner browser, stores it with
// SetBrowser, then calls CreateFactories; its destructor calls
// UnsetFactories while browser and managers still exist.
class ZBrowserObjectController : public ZObjectController
{
    Q_OBJECT

public:
    explicit ZBrowserObjectController(QWidget* parent = nullptr);
    ~ZBrowserObjectController() override;

    void SetObjects(const QList<QPair<QObject*, bool>>& objects) override;
    // A pair already shown (same object, same flag) changes nothing.
    void SetObject(QObject* object, bool undoable) override;
    void UpdateMetaData() override;
    // Splits the category path at the category separator and nests a group
    // per part; a part's group is found by its own name anywhere in the tree.
    void AddPropertyToCategory(const QString& category, QtProperty* property, bool topLevel) override;
    void ProcessMiscProperties() override;

    void SaveExpandedState() { }
    void RestoreExpandedState() { }

protected:
    void CreateFactories() override;
    void UnsetFactories() override;
    void ConnectSignals(const QMetaObject* meta, QObject* object) override;
};

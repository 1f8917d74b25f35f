#pragma once

#include "propertybrowser/controller/ZObjectController.h"

class ZMenuPropertyBrowser;

// The object controller of the menu surface: shows the properties that face
// the menu (facing 4) as entries of its parent menu, one per property and
// object, with the separators their metadata asks for. Refresh requests are
// handled at once. Its parent must be the QMenu to fill.
class ZMenuObjectController : public ZObjectController
{
    Q_OBJECT

public:
    explicit ZMenuObjectController(QWidget* parent = nullptr);
    ~ZMenuObjectController() override;

    ZMenuPropertyBrowser* GetMenuBrowser() const { return mMenuBrowser; }

public slots:
    // Reads the metadata again when reload is set, then refreshes the values.
    void SlotUpdateProperties(bool reload = false) override;

protected:
    void CreateFactories() override;
    void UnsetFactories() override;
    void ConnectSignals(const QMetaObject* meta, QObject* object) override;
    QtProperty* AddProperty(PropertyObjectInfo& record) override;

private:
    ZMenuPropertyBrowser* mMenuBrowser = nullptr;
};

#pragma once

#include "base/types/ZCheckListType.h"
#include "propertybrowser/controller/ZObjectController.h"

class QHBoxLayout;
class ZToolBarPropertyBrowser;

// The object controller of the tool-bar surface: shows the properties that
// face the tool bar (facing 2) as one compact editor each in a
// ZToolBarPropertyBrowser, never merging same-named properties of several
// objects and ignoring categories. An object that declares
// SwitchGrouping(int) switches the browser's active property group; every new
// set of objects shows the ungrouped properties only.
class ZToolBarObjectController : public ZObjectController
{
    Q_OBJECT

public:
    explicit ZToolBarObjectController(QWidget* parent = nullptr);
    ~ZToolBarObjectController() override;

    void SetObjects(const QList<QPair<QObject*, bool>>& objects) override;
    // A pair already shown changes nothing, not even the active group.
    void SetObject(QObject* object, bool undoable) override;
    void ClearObjects() override;

    void SetViewButtonToolTip(const QString& text);
    void SetToolBarViewEnabled(bool enabled);
    void SetEditorViewLocked(bool locked);
    bool IsEditorViewLocked() const;
    ZCheckListType GetEditorViewState() const;
    void SetEditorViewState(const ZCheckListType& state);

    ZToolBarPropertyBrowser* GetToolBarBrowser() const { return mToolBarBrowser; }

signals:
    void SignalMouseButtonPressed();

public slots:
    void SlotSwitchGrouping(int groupingId);

protected:
    void CreateFactories() override;
    void UnsetFactories() override;
    void ConnectSignals(const QMetaObject* meta, QObject* object) override;
    QtProperty* AddProperty(PropertyObjectInfo& record) override;
    void showEvent(QShowEvent* event) override;

private:
    QHBoxLayout* mLayout = nullptr;
    ZToolBarPropertyBrowser* mToolBarBrowser = nullptr;
};

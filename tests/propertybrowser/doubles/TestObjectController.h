#pragma once

#include "RecordingBrowser.h"

#include "base/types/ZCommand.h"
#include "propertybrowser/controller/ZObjectController.h"
#include "propertybrowser/managers/ZBoolPropertyManager.h"
#include "propertybrowser/managers/ZColorPropertyManager.h"
#include "propertybrowser/managers/ZCommandPropertyManager.h"
#include "propertybrowser/managers/ZDoublePropertyManager.h"
#include "propertybrowser/managers/ZIntPropertyManager.h"
#include "propertybrowser/managers/ZStringPropertyManager.h"

#include <QColor>
#include <QMetaMethod>
#include <QVariant>

namespace LvTest {

// A browser-facing controller (facing 1) with the scalar managers, a
// recording browser and the change signals connected as the browser surfaces
// connect them (refreshes queued). Counts the refresh passes.
class TestObjectController : public ZObjectController
{
    Q_OBJECT

public:
    explicit TestObjectController(QWidget* parent = nullptr);
    ~TestObjectController() override;

    RecordingBrowser* Browser() const { return mBrowser; }
    ZPropertyManagerBase* ManagerOf(int typeId) const { return GetManager(typeId); }
    using ZObjectController::GetMetaValue;
    using ZObjectController::GetRecords;

    void UpdateMetaData() override;
    void UpdatePropertiesUI(bool metaData) override;

    int mMetaDataPasses = 0;
    int mRefreshPasses = 0;

protected:
    void CreateFactories() override { }
    void UnsetFactories() override { }
    void ConnectSignals(const QMetaObject* meta, QObject* object) override;

private:
    RecordingBrowser* mBrowser = nullptr;
};

inline TestObjectController::TestObjectController(QWidget* parent)
    : ZObjectController(parent)
{
    SetFacingValue(1);
    AddManager(QMetaType::Int, new ZIntPropertyManager());
    AddManager(QMetaType::Double, new ZDoublePropertyManager());
    AddManager(QMetaType::QString, new ZStringPropertyManager());
    AddManager(QMetaType::Bool, new ZBoolPropertyManager());
    AddManager(QMetaType::QColor, new ZColorPropertyManager());
    AddManager(qMetaTypeId<ZCommand>(), new ZCommandPropertyManager());
    const QList<ZPropertyManagerBase*> managers = GetManagers();
    for (ZPropertyManagerBase* manager : managers) {
        connect(manager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged), this,
            &TestObjectController::SlotValueChanged);
        connect(manager, &ZPropertyManagerBase::propertyDestroyed, this,
            &TestObjectController::PropertyDestroyed);
    }
    mBrowser = new RecordingBrowser(this);
    SetBrowser(mBrowser);
    CreateFactories();
}

inline TestObjectController::~TestObjectController()
{
    UnsetFactories();
}

inline void TestObjectController::UpdateMetaData()
{
    ++mMetaDataPasses;
    ZObjectController::UpdateMetaData();
}

inline void TestObjectController::UpdatePropertiesUI(bool metaData)
{
    ++mRefreshPasses;
    ZObjectController::UpdatePropertiesUI(metaData);
}

inline void TestObjectController::ConnectSignals(const QMetaObject* meta, QObject* object)
{
    if (meta->indexOfSignal("destroyed(QObject*)") >= 0)
        connect(object, SIGNAL(destroyed(QObject*)), this, SLOT(SlotObjectDeleted(QObject*)));
    if (meta->indexOfSignal("UpdateProperties(bool)") >= 0)
        connect(object, SIGNAL(UpdateProperties(bool)), this, SLOT(SlotUpdateProperties(bool)),
            Qt::QueuedConnection);
    if (meta->indexOfSignal(
            QMetaObject::normalizedSignature("UpdateProperty(QObject*,const char*,const bool)").constData())
        >= 0)
        connect(object, SIGNAL(UpdateProperty(QObject*, const char*, const bool)), this,
            SLOT(SlotUpdateProperty(QObject*, const char*, const bool)));
    if (meta->indexOfSignal("RebuildBrowser()") >= 0)
        connect(object, SIGNAL(RebuildBrowser()), this, SLOT(SlotRebuildBrowser()));
}

} // namespace LvTest

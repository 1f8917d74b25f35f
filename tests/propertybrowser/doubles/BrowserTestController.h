#pragma once

#include "RecordingBrowser.h"

#include "propertybrowser/controller/ZBrowserObjectController.h"

namespace LvTest {

// A browser-surface controller around a recording browser, as a tree or
// group-box surface builds it; withBrowser false leaves it without a browser.
class BrowserTestController : public ZBrowserObjectController
{
    Q_OBJECT

public:
    explicit BrowserTestController(bool withBrowser = true, QWidget* parent = nullptr)
        : ZBrowserObjectController(parent)
    {
        if (!withBrowser)
            return;
        mBrowser = new RecordingBrowser(this);
        SetBrowser(mBrowser);
        CreateFactories();
    }
    ~BrowserTestController() override
    {
        if (mBrowser)
            UnsetFactories();
    }

    RecordingBrowser* Browser() const { return mBrowser; }
    ZPropertyManagerBase* ManagerOf(int typeId) const { return GetManager(typeId); }
    using ZObjectController::SetBrowser;
    using ZObjectController::TopLevelProperties;
    using ZObjectController::UncategorisedProperties;
    void Connect(const QMetaObject* meta, QObject* object) { ConnectSignals(meta, object); }

private:
    RecordingBrowser* mBrowser = nullptr;
};

} // namespace LvTest

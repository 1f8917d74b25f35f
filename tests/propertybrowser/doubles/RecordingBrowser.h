#pragma once

#include "propertybrowser/model/QtAbstractPropertyBrowser.h"
#include "propertybrowser/model/QtBrowserItem.h"
#include "propertybrowser/model/QtProperty.h"

#include <QString>
#include <QStringList>

namespace LvTest {

// A browser that records the item hooks as "inserted:<name>/<after>",
// "removed:<name>" and "changed:<name>".
class RecordingBrowser : public QtAbstractPropertyBrowser
{
    Q_OBJECT

public:
    using QtAbstractPropertyBrowser::createEditor;
    using QtAbstractPropertyBrowser::QtAbstractPropertyBrowser;

    QStringList mEvents;

protected:
    void itemInserted(QtBrowserItem* item, QtBrowserItem* preceding) override
    {
        mEvents << QStringLiteral("inserted:%1/%2")
                       .arg(item->property()->propertyName(),
                           preceding ? preceding->property()->propertyName() : QStringLiteral("-"));
    }
    void itemRemoved(QtBrowserItem* item) override
    {
        mEvents << QStringLiteral("removed:") + item->property()->propertyName();
    }
    void itemChanged(QtBrowserItem* item) override
    {
        mEvents << QStringLiteral("changed:") + item->property()->propertyName();
    }
};

} // namespace LvTest

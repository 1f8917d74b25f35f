#pragma once

#include "propertybrowser/model/QtAbstractPropertyBrowser.h"

// Pairs editor factories with the managers of a surface's browser.
namespace FactoryInstall {

// Registers the factory for the manager on the browser and, when the
// browser did not already use it for that manager, lets the factory serve
// the manager. A missing browser, manager or factory installs nothing.
template<class Manager, class Factory>
void Install(QtAbstractPropertyBrowser* browser, Manager* manager, Factory* factory)
{
    if (!browser || !manager || !factory)
        return;
    if (browser->addFactory(manager, factory))
        factory->addManager(manager);
}

// Removes the browser's factory of the manager; the factory forgets the
// manager once no browser uses it for it.
inline void Uninstall(QtAbstractPropertyBrowser* browser, QtAbstractPropertyManager* manager)
{
    if (browser && manager)
        browser->unsetFactoryForManager(manager);
}

} // namespace FactoryInstall

#include "propertybrowser/controller/ZUpdatePropertiesEvent.h"

const QEvent::Type ZUpdatePropertiesEvent::UpdatePropertiesEvent
    = static_cast<QEvent::Type>(QEvent::registerEventType());

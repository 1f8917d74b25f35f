#pragma once

#include <QEvent>

// Posted to an object controller to run one coalesced refresh of its values.
class ZUpdatePropertiesEvent : public QEvent
{
public:
    static const QEvent::Type UpdatePropertiesEvent;

    ZUpdatePropertiesEvent()
        : QEvent(UpdatePropertiesEvent)
    { }
};

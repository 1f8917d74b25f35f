#pragma once

#include "datacommon/tokens/ZDataToken.h"

#include <QMetaType>
#include <QUuid>

// The value of a data-token property: the measurement reference and the
// interface it is tied to (null when tied to none). Equal when both the token
// and the interface identifier are equal.
class ZDataTokenProperty
{
public:
    ZDataTokenProperty() = default;
    ZDataTokenProperty(const ZDataToken& token, const QUuid& interfaceId)
        : mToken(token)
        , mInterfaceId(interfaceId)
    { }

    bool operator==(const ZDataTokenProperty& other) const
    {
        return mToken == other.mToken && mInterfaceId == other.mInterfaceId;
    }
    bool operator!=(const ZDataTokenProperty& other) const { return !(*this == other); }

    ZDataToken mToken;
    QUuid mInterfaceId;
};

Q_DECLARE_METATYPE(ZDataTokenProperty)

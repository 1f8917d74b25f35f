#include "propertybrowser/types/ZPropertyValueTypes.h"

#include "base/types/ZCommand.h"
#include "base/types/ZIntRangeButtonType.h"
#include "datacommon/tokens/ZDataTokenProperty.h"
#include "propertybrowser/model/QtBrowserItem.h"
#include "propertybrowser/model/QtProperty.h"

#include <mutex>

void ZPropertyValueTypes::Register()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<QtProperty*>("QtProperty*");
        qRegisterMetaType<QtBrowserItem*>("QtBrowserItem*");
        qRegisterMetaType<ZIntRangeSliderType>("ZIntRangeSliderType");
        qRegisterMetaType<QDir>("QDir");
        QMetaType::registerEqualsComparator<QDir>();
        qRegisterMetaType<QtIconMap>("QtIconMap");
        qRegisterMetaType<ZCommand>("ZCommand");
        QMetaType::registerEqualsComparator<ZCommand>();
        qRegisterMetaType<ZDataTokenProperty>("ZDataTokenProperty");
        QMetaType::registerEqualsComparator<ZDataTokenProperty>();
        qRegisterMetaType<ZPhysicalQuantity>("ZPhysicalQuantity");
        QMetaType::registerEqualsComparator<ZPhysicalQuantity>();
    });
}

#include "propertybrowser/types/ZPropertyValueTypes.h"

#include "base/types/ZCheckListType.h"
#include "base/types/ZCheckListWithStateType.h"
#include "base/types/ZCommand.h"
#include "base/types/ZDoubleRangeType.h"
#include "base/types/ZDoubleType.h"
#include "base/types/ZIntMinMaxType.h"
#include "base/types/ZIntRangeButtonType.h"
#include "base/types/ZIntRangeWithStateType.h"
#include "base/types/ZListType.h"
#include "base/types/ZListWithStateType.h"
#include "base/types/ZPixmapListType.h"
#include "datacommon/tokens/ZDataTokenProperty.h"
#include "propertybrowser/model/QtBrowserItem.h"
#include "propertybrowser/model/QtProperty.h"

#include <mutex>

namespace ZPropertyValueTypesNs {

// Registers the type under its class name with its operator== as the
// QVariant equality.
template<typename T> void RegisterCompared(const char* name)
{
    qRegisterMetaType<T>(name);
    QMetaType::registerEqualsComparator<T>();
}

} // namespace ZPropertyValueTypesNs

void ZPropertyValueTypes::Register()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using ZPropertyValueTypesNs::RegisterCompared;
        qRegisterMetaType<QtProperty*>("QtProperty*");
        qRegisterMetaType<QtBrowserItem*>("QtBrowserItem*");
        qRegisterMetaType<QtIconMap>("QtIconMap");
        RegisterCompared<QDir>("QDir");
        RegisterCompared<ZCommand>("ZCommand");
        RegisterCompared<ZIntMinMaxType>("ZIntMinMaxType");
        RegisterCompared<ZDoubleType>("ZDoubleType");
        RegisterCompared<ZButtonGroupType>("ZButtonGroupType");
        RegisterCompared<ZListWithStateType>("ZListWithStateType");
        RegisterCompared<ZListType>("ZListType");
        RegisterCompared<ZCheckListType>("ZCheckListType");
        RegisterCompared<ZCheckListWithStateType>("ZCheckListWithStateType");
        RegisterCompared<ZIntRangeButtonType>("ZIntRangeButtonType");
        RegisterCompared<ZIntRangeSliderType>("ZIntRangeSliderType");
        RegisterCompared<ZIntRangeWithStateType>("ZIntRangeWithStateType");
        RegisterCompared<ZDoubleRangeType>("ZDoubleRangeType");
        RegisterCompared<ZPixmapListType>("ZPixmapListType");
        RegisterCompared<ZDataTokenProperty>("ZDataTokenProperty");
        RegisterCompared<ZPhysicalQuantity>("ZPhysicalQuantity");
    });
}

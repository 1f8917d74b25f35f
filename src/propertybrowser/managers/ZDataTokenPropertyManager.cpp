#include "propertybrowser/managers/ZDataTokenPropertyManager.h"

#include "base/text/QStringHelper.h"
#include "datacommon/tokens/ZDataTokenProperty.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataSource.h"

ZDataTokenPropertyManager::ZDataTokenPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

QString ZDataTokenPropertyManager::valueText(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (stored.userType() != qMetaTypeId<ZDataTokenProperty>())
        return QStringLiteral("None");
    const ZDataToken token = stored.value<ZDataTokenProperty>().mToken;
    if (token == ZDataToken::EMPTY_TOKEN)
        return QStringLiteral("None");
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* source = repository ? repository->GetDataSource(token.GetDataSourceID()) : nullptr;
    if (!source)
        return QString();
    return QStringHelper::BuildMeasurementUnitName(
        source->GetLongName(), source->GetDefaultUnitString(), false, false);
}

#include "app/workbook/items/LVDataOptionsProperty.h"

#include "base/settings/ZSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/xml/DomUtils.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QDomElement>

namespace LVDataOptionsPropertyNs {
const QString AddNewKey = QStringLiteral("AddNewDataSets");
const QString PriorPagesKey = QStringLiteral("AddNewDataSetsFromPriorPages");
} // namespace LVDataOptionsPropertyNs

LVDataOptionsProperty::LVDataOptionsProperty() = default;

void LVDataOptionsProperty::SetAddNewDataSets(bool add)
{
    mAddNewDataSets = add;
    UpdateResponse();
}

void LVDataOptionsProperty::SetAddNewDataSetsFromPriorPages(bool add)
{
    mAddNewDataSetsFromPriorPages = add;
    UpdateResponse();
}

void LVDataOptionsProperty::SetItemActive()
{
    mItemActive = true;
    mAfterCurrentPage = false;
    UpdateResponse();
}

void LVDataOptionsProperty::SetItemInactive(bool afterCurrentPage)
{
    mItemActive = false;
    mAfterCurrentPage = afterCurrentPage;
    UpdateResponse();
}

void LVDataOptionsProperty::SetAfterCurrentPage(bool afterCurrentPage)
{
    mAfterCurrentPage = afterCurrentPage;
    UpdateResponse();
}

void LVDataOptionsProperty::LoadDefaultsFromPreferences()
{
    ZSettings settings;
    mAddNewDataSets = settings.value(LVDataOptionsPropertyNs::AddNewKey, true).toBool();
    UpdateResponse();
    mAddNewDataSetsFromPriorPages = settings.value(LVDataOptionsPropertyNs::PriorPagesKey, false).toBool();
    UpdateResponse();
}

void LVDataOptionsProperty::Save(QDomElement& element)
{
    DomUtils::WriteBool(element, LVDataOptionsPropertyNs::AddNewKey, mAddNewDataSets);
    DomUtils::WriteBool(element, LVDataOptionsPropertyNs::PriorPagesKey, mAddNewDataSetsFromPriorPages);
}

void LVDataOptionsProperty::Open(QDomElement& element)
{
    DomUtils::ReadBool(element, LVDataOptionsPropertyNs::AddNewKey, mAddNewDataSets);
    DomUtils::ReadBool(element, LVDataOptionsPropertyNs::PriorPagesKey, mAddNewDataSetsFromPriorPages);
    UpdateResponse();
}

QString LVDataOptionsProperty::GetMetaData(QString propertyName)
{
    ZPropertyMetaData metaData(propertyName);
    const bool priorPages = propertyName == LVDataOptionsPropertyNs::PriorPagesKey;
    if (propertyName == LVDataOptionsPropertyNs::AddNewKey || priorPages) {
        metaData.SetDisplayName(priorPages ? 10981 : 10979);
        metaData.SetWhatsThis(priorPages ? 10982 : 10980);
        metaData.SetFacing(priorPages ? PropertyFlags::BrowserFacing | PropertyFlags::MenuFacing
                                      : PropertyFlags::BrowserFacing);
        metaData.SetCheckableAttribute(true);
        metaData.SetCategoryName(ZResourceManager::sInstance.LoadStringResource(10983));
    }
    return metaData.GetXml();
}

void LVDataOptionsProperty::UpdateResponse()
{
    const bool answer = mItemActive ? mAddNewDataSets
                                    : (mAddNewDataSets && mAddNewDataSetsFromPriorPages && mAfterCurrentPage);
    if (answer == mResponding)
        return;
    mResponding = answer;
    emit SignalRespondToNewDataSets(answer);
}

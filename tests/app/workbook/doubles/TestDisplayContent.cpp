#include "doubles/TestDisplayContent.h"

#include "base/classfactory/ZClassFactory.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMimeData>

namespace TestDisplayContentNs {
const char* const ClassNames[] = { "LVLineGraph", "LVDataMeter", "LVTextEdit", "LVDataTable", "LVDataDigits",
    "LVEmptyElement", "LVImageElement" };

template<int N> QObject* Create()
{
    return new TestDisplayContent(QString::fromLatin1(ClassNames[N]));
}
} // namespace TestDisplayContentNs

void TestDisplayContent::RegisterTestDisplays()
{
    using namespace TestDisplayContentNs;
    ZClassFactory* factory = ZClassFactory::Instance();
    factory->RegisterDisplayClass(QString::fromLatin1(ClassNames[0]), &Create<0>);
    factory->RegisterDisplayClass(QString::fromLatin1(ClassNames[1]), &Create<1>);
    factory->RegisterDisplayClass(QString::fromLatin1(ClassNames[2]), &Create<2>);
    factory->RegisterDisplayClass(QString::fromLatin1(ClassNames[3]), &Create<3>);
    factory->RegisterDisplayClass(QString::fromLatin1(ClassNames[4]), &Create<4>);
    factory->RegisterDisplayClass(QString::fromLatin1(ClassNames[5]), &Create<5>);
    factory->RegisterDisplayClass(QString::fromLatin1(ClassNames[6]), &Create<6>);
}

QStringList& TestDisplayContent::Journal()
{
    static QStringList journal;
    return journal;
}

QStringList TestDisplayContent::CallsOf(const QString& className)
{
    QStringList calls;
    const QString prefix = className + QLatin1Char(':');
    for (const QString& entry : Journal())
        if (entry.startsWith(prefix))
            calls.append(entry.mid(prefix.size()));
    return calls;
}

TestDisplayContent::TestDisplayContent(const QString& className)
    : mClassName(className)
{ }

TestDisplayContent::~TestDisplayContent() = default;

QString TestDisplayContent::GetMetaData(QString propertyName)
{
    ZPropertyMetaData metaData(propertyName);
    if (propertyName == QLatin1String("ShowGrid")) {
        metaData.SetDisplayName(QStringLiteral("Grid"));
        metaData.SetFacing(PropertyFlags::ToolBarFacing);
        metaData.SetCheckableAttribute(true);
    }
    return metaData.GetXml();
}

void TestDisplayContent::Record(const QString& call)
{
    Journal().append(mClassName + QLatin1Char(':') + call);
}

void TestDisplayContent::Save(QDomElement& element)
{
    Record(QStringLiteral("Save"));
    QDomElement own = element.ownerDocument().createElement(mClassName);
    own.setAttribute(QStringLiteral("State"), mState);
    element.appendChild(own);
}

void TestDisplayContent::Open(QDomElement& element)
{
    Record(QStringLiteral("Open:") + element.tagName());
    mState = element.attribute(QStringLiteral("State"));
}

void TestDisplayContent::SetCurveFitEditor(ICurveFitEditor* editor)
{
    Record(editor ? QStringLiteral("SetCurveFitEditor") : QStringLiteral("SetCurveFitEditor(null)"));
}

bool TestDisplayContent::DropMimeData(const QMimeData& data)
{
    Record(QStringLiteral("DropMimeData:") + data.formats().join(QLatin1Char(',')));
    return !data.formats().isEmpty();
}

void TestDisplayContent::OnItemActivated()
{
    Record(QStringLiteral("OnItemActivated"));
}

void TestDisplayContent::OnItemDeactivated(bool newPageIsBefore)
{
    Record(QStringLiteral("OnItemDeactivated:%1").arg(newPageIsBefore));
}

void TestDisplayContent::OnItemRemovedFromScene()
{
    Record(QStringLiteral("OnItemRemovedFromScene"));
}

void TestDisplayContent::OnItemInsertedIntoScene()
{
    Record(QStringLiteral("OnItemInsertedIntoScene"));
}

void TestDisplayContent::SetRespondToNewDataSets(bool respond)
{
    mRespond = respond;
    Record(QStringLiteral("SetRespondToNewDataSets:%1").arg(respond));
}

void TestDisplayContent::SetSecondDataOption(bool value)
{
    Record(QStringLiteral("SetSecondDataOption:%1").arg(value));
}

void TestDisplayContent::OnRemovedFromPage()
{
    Record(QStringLiteral("OnRemovedFromPage"));
}

void TestDisplayContent::OnAddedToPage(ExperimentUID /*pageId*/)
{
    Record(QStringLiteral("OnAddedToPage"));
}

void TestDisplayContent::OnCreatedOnPage(ExperimentUID /*pageId*/)
{
    Record(QStringLiteral("OnCreatedOnPage"));
}

void TestDisplayContent::RefreshProperties()
{
    Record(QStringLiteral("RefreshProperties"));
}

void TestDisplayContent::UpdateProperties(bool updateMetaData)
{
    Record(QStringLiteral("UpdateProperties:%1").arg(updateMetaData));
}

void TestDisplayContent::ShowRun(const ZDataToken& /*token*/)
{
    Record(QStringLiteral("ShowRun"));
}

void TestDisplayContent::SetLocked(bool locked)
{
    mLocked = locked;
    Record(QStringLiteral("SetLocked:%1").arg(locked));
}

void TestDisplayContent::GetObjectsForPropertyBrowser(PropertyObjects& objects)
{
    Record(QStringLiteral("GetObjectsForPropertyBrowser"));
    objects.append(qMakePair(static_cast<QObject*>(this), true));
}

void TestDisplayContent::SetWorkbookItem(IWorkbookItemContent* item)
{
    mItem = item;
    Record(QStringLiteral("SetWorkbookItem"));
}

void TestDisplayContent::SetAlternateMode(bool alternate)
{
    Record(QStringLiteral("SetAlternateMode:%1").arg(alternate));
}

void TestDisplayContent::ConnectFirstDataSource(const QString& dataSourceId)
{
    Record(QStringLiteral("ConnectFirstDataSource:") + dataSourceId);
}

void TestDisplayContent::ConnectSecondDataSource(const QString& dataSourceId)
{
    Record(QStringLiteral("ConnectSecondDataSource:") + dataSourceId);
}

bool TestDisplayContent::HasNextPrintPage()
{
    Record(QStringLiteral("HasNextPrintPage"));
    return false;
}

void TestDisplayContent::BeginPrint()
{
    Record(QStringLiteral("BeginPrint"));
}

void TestDisplayContent::EndPrint()
{
    Record(QStringLiteral("EndPrint"));
}

void TestDisplayContent::UpdateAppearance()
{
    Record(QStringLiteral("UpdateAppearance"));
}

void TestDisplayContent::HideFloatingButtons()
{
    Record(QStringLiteral("HideFloatingButtons"));
}

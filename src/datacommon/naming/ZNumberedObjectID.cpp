#include "datacommon/naming/ZNumberedObjectID.h"

#include "base/log/ZAssert.h"
#include "datacommon/ZDataCommonLog.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>

#include <algorithm>
#include <cstring>

namespace Namespaces {

// The maps come before the cleanup object so that they are destroyed after it.
ZNumberedObjectID::NumberLists ZNumberedObjectID::_sCreatedIDs;
ZNumberedObjectID::NumberLists ZNumberedObjectID::_sRecycledIDs;
ZNumberedObjectID::Cleanup ZNumberedObjectID::sCleanup;
const ZNumberedObjectID ZNumberedObjectID::Null(QStringLiteral("None"), 0u);

ZNumberedObjectID::Cleanup::~Cleanup()
{
    ZNumberedObjectID::Reset();
}

ZNumberedObjectID::ZNumberedObjectID()
    : mNamespace(QStringLiteral("None"))
{ }

ZNumberedObjectID::ZNumberedObjectID(unsigned int number)
    : mNumber(number)
    , mNamespace(QStringLiteral("None"))
{ }

ZNumberedObjectID::ZNumberedObjectID(int number)
    : mNumber(static_cast<unsigned int>(number))
    , mNamespace(QStringLiteral("None"))
{ }

ZNumberedObjectID::ZNumberedObjectID(const QString& nameSpace)
    : mNumber(GetNextObjectNumber(nameSpace))
    , mNamespace(nameSpace)
{
    CreatedList(mNamespace).append(mNumber);
    RecycledList(mNamespace).removeOne(mNumber);
}

ZNumberedObjectID::ZNumberedObjectID(const QString& nameSpace, unsigned int number)
    : mNumber(number)
    , mNamespace(nameSpace)
{ }

ZNumberedObjectID ZNumberedObjectID::FromValue(const QString& nameSpace, unsigned int number)
{
    return ZNumberedObjectID(nameSpace, number);
}

ZNumberedObjectID ZNumberedObjectID::Create(const QString& nameSpace)
{
    Z_ASSERT(ZAssert::IsMainThread());
    return ZNumberedObjectID(nameSpace);
}

bool ZNumberedObjectID::operator==(const ZNumberedObjectID& other) const
{
    return mNumber == other.mNumber && mNamespace == other.mNamespace;
}

bool ZNumberedObjectID::operator!=(const ZNumberedObjectID& other) const
{
    return !(*this == other);
}

unsigned int ZNumberedObjectID::GetNextObjectNumber(const QString& nameSpace)
{
    // In normal use the created list is ascending, so its largest number is
    // its last. A list opened from a file may be out of order or hold zeros;
    // the largest number keeps a new number from repeating one in the list.
    const QList<unsigned int>& created = CreatedList(nameSpace);
    if (created.isEmpty())
        return 1;
    return *std::max_element(created.cbegin(), created.cend()) + 1;
}

unsigned int ZNumberedObjectID::GetNextObjectNumber() const
{
    return GetNextObjectNumber(mNamespace);
}

unsigned int ZNumberedObjectID::LastCreated() const
{
    const QList<unsigned int>& created = CreatedList(mNamespace);
    return created.isEmpty() ? 0 : created.last();
}

void ZNumberedObjectID::Delete(bool keepRecyclable)
{
    QList<unsigned int>& recycled = RecycledList(mNamespace);
    if (keepRecyclable && recycled.contains(mNumber))
        return;
    QList<unsigned int>& created = CreatedList(mNamespace);
    const int at = created.indexOf(mNumber);
    if (at < 0) {
        const char* file = __FILE__;
        const char* slash = std::strrchr(file, '/');
        qCDebug(lcDataCommon).noquote()
            << QStringLiteral("%1(%2): ZNumberedObjectID was not created by Create()")
                   .arg(QString::fromUtf8(slash ? slash + 1 : file))
                   .arg(__LINE__);
        return;
    }
    if (keepRecyclable)
        recycled.append(mNumber);
    else
        recycled.removeOne(mNumber);
    created.removeAt(at);
}

void ZNumberedObjectID::Delete(const ZNumberedObjectID& id, bool keepRecyclable)
{
    ZNumberedObjectID copy(id);
    copy.Delete(keepRecyclable);
}

void ZNumberedObjectID::Delete(const QString& nameSpace, unsigned int number, bool keepRecyclable)
{
    Z_ASSERT(ZAssert::IsMainThread());
    // Honours the flag like the member Delete, so that numbers its caller
    // frees "to be recyclable" can be restored.
    QList<unsigned int>& created = CreatedList(nameSpace);
    const int at = created.indexOf(number);
    if (at < 0)
        return;
    QList<unsigned int>& recycled = RecycledList(nameSpace);
    if (!keepRecyclable)
        recycled.removeOne(number);
    else if (!recycled.contains(number))
        recycled.append(number);
    created.removeAt(at);
}

bool ZNumberedObjectID::IsRecycled() const
{
    return IsRecycled(mNamespace, mNumber);
}

bool ZNumberedObjectID::IsRecycled(const QString& nameSpace, unsigned int number)
{
    return RecycledList(nameSpace).contains(number);
}

void ZNumberedObjectID::Restore()
{
    QList<unsigned int>& recycled = RecycledList(mNamespace);
    if (!recycled.removeOne(mNumber))
        return;
    QList<unsigned int>& created = CreatedList(mNamespace);
    const auto before = std::find_if(
        created.begin(), created.end(), [this](unsigned int existing) { return existing > mNumber; });
    created.insert(before, mNumber);
}

bool ZNumberedObjectID::namespaceExists(const QString& nameSpace)
{
    return _sCreatedIDs.contains(nameSpace);
}

QList<unsigned int> ZNumberedObjectID::createdIDs(const QString& nameSpace)
{
    return CreatedList(nameSpace);
}

QList<unsigned int> ZNumberedObjectID::recycledIDs(const QString& nameSpace)
{
    return RecycledList(nameSpace);
}

QList<unsigned int>& ZNumberedObjectID::CreatedList(const QString& nameSpace)
{
    return _sCreatedIDs[nameSpace];
}

QList<unsigned int>& ZNumberedObjectID::RecycledList(const QString& nameSpace)
{
    return _sRecycledIDs[nameSpace];
}

void ZNumberedObjectID::Reset()
{
    Z_ASSERT(ZAssert::IsMainThread());
    _sCreatedIDs.clear();
    _sRecycledIDs.clear();
}

void ZNumberedObjectID::Save(QDomElement& section)
{
    if (section.isNull())
        return;
    QDomDocument document = section.ownerDocument();
    for (auto ns = _sCreatedIDs.cbegin(); ns != _sCreatedIDs.cend(); ++ns) {
        QDomElement nameSpaceElement = document.createElement(XTag::Namespace);
        nameSpaceElement.setAttribute(XTag::NameAttribute, ns.key());
        for (unsigned int number : ns.value()) {
            QDomElement idElement = document.createElement(XTag::NameID);
            idElement.setAttribute(XTag::ValueAttribute, QString::number(number));
            nameSpaceElement.appendChild(idElement);
        }
        section.appendChild(nameSpaceElement);
    }
}

void ZNumberedObjectID::Open(QDomElement& section)
{
    Z_ASSERT(ZAssert::IsMainThread());
    Reset();
    // The first child is read whatever its name; only later siblings must be
    // named "namespace" (and likewise for "nameID").
    for (QDomElement nameSpaceElement = section.firstChildElement(); !nameSpaceElement.isNull();
         nameSpaceElement = nameSpaceElement.nextSiblingElement(XTag::Namespace)) {
        QList<unsigned int>& created = CreatedList(nameSpaceElement.attribute(XTag::NameAttribute));
        for (QDomElement idElement = nameSpaceElement.firstChildElement(); !idElement.isNull();
             idElement = idElement.nextSiblingElement(XTag::NameID)) {
            bool ok = false;
            const unsigned int number = idElement.attribute(XTag::ValueAttribute).toUInt(&ok);
            created.append(ok ? number : 0u); // missing, malformed or out of range: 0
        }
    }
}

} // namespace Namespaces

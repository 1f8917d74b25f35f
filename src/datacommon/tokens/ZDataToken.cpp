#include "datacommon/tokens/ZDataToken.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"

#include <QDataStream>
#include <QDomElement>
#include <QIODevice>
#include <QMimeData>
#include <QtEndian>

#include <cstring>

namespace ZDataTokenNs {

constexpr int kUuidBytes = 16;
constexpr int kUuidTextLength = 38; // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"

const QString kSourceAttribute = QStringLiteral("EUID");
const QString kSetAttribute = QStringLiteral("TokenDataSetID");
const QString kSourceTypeAttribute = QStringLiteral("TokenDataSourceType");
const QString kUnitTypeAttribute = QStringLiteral("TokenUnitType");

// The stream version the drag payload was defined with; its string form (a
// 32-bit byte count and UTF-16 big-endian text) is the same in every version
// since.
constexpr QDataStream::Version kPayloadStreamVersion = QDataStream::Qt_5_15;

// Strict reading of the identifier text in the drag payload: the 38-character
// braced form, in either case. QUuid alone would turn malformed text into the
// null identifier, which would pass for a real token.
bool ParseBracedUuid(const QString& text, ExperimentUID& uuid)
{
    if (text.size() != kUuidTextLength)
        return false;
    const QUuid parsed(text);
    if (parsed.toString() != text.toLower())
        return false;
    uuid = parsed;
    return true;
}

} // namespace ZDataTokenNs

const ZDataToken ZDataToken::EMPTY_TOKEN {};
const QString ZDataToken::sMimeTypeName = QStringLiteral("ZDataToken");
const QString ZDataToken::sIndependentMimeTypeName = QStringLiteral("ZDataTokenInd");
const ExperimentUID ZDataToken::WildCardDataSourceID
    = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();

ZDataToken::ZDataToken(const QMimeData& mime)
{
    LoadFromMimeData(mime);
}

bool ZDataToken::IsGeneralToken() const
{
    return mSourceID != ZData::NullDataSourceID && mSetID == ZData::NullSetID;
}

ZDataToken ZDataToken::ToGeneralToken() const
{
    ZDataToken general(*this);
    general.mSetID = ZData::NullSetID;
    return general;
}

bool ZDataToken::SetCompatibleUnitOfMeasure(ZData::UnitType::Enum unit)
{
    if (unit == mUnitType)
        return true;
    if (!ZUnitManager::UnitsAreConvertable(mUnitType, unit))
        return false;
    mUnitType = unit;
    return true;
}

void ZDataToken::Save(QDomElement& element)
{
    if (element.isNull())
        return;
    element.setAttribute(ZDataTokenNs::kSourceAttribute, mSourceID.toString());
    element.setAttribute(ZDataTokenNs::kSetAttribute, mSetID.toString());
    DomUtils::WriteInt(element, ZDataTokenNs::kSourceTypeAttribute, static_cast<int>(mSourceType));
    DomUtils::WriteInt(element, ZDataTokenNs::kUnitTypeAttribute, static_cast<int>(mUnitType));
}

void ZDataToken::Open(QDomElement& element)
{
    // Every field is overwritten: a missing or unreadable one becomes the
    // null identifier or 0 (so a token without a unit attribute reads unit 0).
    mSourceID = QUuid(element.attribute(ZDataTokenNs::kSourceAttribute));
    mSetID = QUuid(element.attribute(ZDataTokenNs::kSetAttribute));
    unsigned int sourceType = 0;
    DomUtils::ReadInt(element, ZDataTokenNs::kSourceTypeAttribute, sourceType);
    mSourceType = static_cast<ZData::DataSourceType::Enum>(sourceType);
    int unitType = 0;
    DomUtils::ReadInt(element, ZDataTokenNs::kUnitTypeAttribute, unitType);
    mUnitType = static_cast<ZData::UnitType::Enum>(unitType);
}

void ZDataToken::SaveAsMimeData(QMimeData& mime) const
{
    SaveAsMimeData(mime, sMimeTypeName);
}

void ZDataToken::SaveAsIndependentMimeData(QMimeData& mime) const
{
    SaveAsMimeData(mime, sIndependentMimeTypeName);
}

void ZDataToken::SaveAsMimeData(QMimeData& mime, const QString& format) const
{
    mime.setData(format, ToMimePayload());
}

bool ZDataToken::LoadFromMimeData(const QMimeData& mime)
{
    return LoadFromMimeData(mime, sMimeTypeName);
}

bool ZDataToken::LoadFromIndependentMimeData(const QMimeData& mime)
{
    return LoadFromMimeData(mime, sIndependentMimeTypeName);
}

bool ZDataToken::LoadFromMimeData(const QMimeData& mime, const QString& format)
{
    const QByteArray payload = mime.data(format);
    if (payload.isEmpty())
        return false;
    return FromMimePayload(payload);
}

ZData::DataSourceType::Enum ZDataToken::GetMimeDataSourceType(const QMimeData& mime)
{
    ZDataToken token;
    if (!token.LoadFromMimeData(mime))
        return static_cast<ZData::DataSourceType::Enum>(0);
    return token.mSourceType;
}

bool ZDataToken::IsConstantOrDataMeasurementType(const QMimeData& mime)
{
    ZDataToken token;
    if (!token.LoadFromMimeData(mime))
        return false;
    return ZData::DataSourceType::IsConstant(token.mSourceType)
        || ZData::DataSourceType::IsDataMeasurement(token.mSourceType);
}

QByteArray ZDataToken::ToMimePayload() const
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream.setVersion(ZDataTokenNs::kPayloadStreamVersion);
    stream << static_cast<qint32>(mSourceType) << mSourceID.toString() << mSetID.toString()
           << static_cast<qint32>(mUnitType);
    return payload;
}

bool ZDataToken::FromMimePayload(const QByteArray& payload)
{
    // Drag data may come from another program; only the exact layout this
    // class writes is taken.
    if (payload.size() != sMimePayloadSize)
        return false;

    QDataStream stream(payload);
    stream.setVersion(ZDataTokenNs::kPayloadStreamVersion);
    qint32 sourceType = 0;
    QString sourceText;
    QString setText;
    qint32 unitType = 0;
    stream >> sourceType >> sourceText >> setText >> unitType;
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return false;

    ExperimentUID source;
    ExperimentUID set;
    if (!ZDataTokenNs::ParseBracedUuid(sourceText, source) || !ZDataTokenNs::ParseBracedUuid(setText, set))
        return false;

    mSourceType = static_cast<ZData::DataSourceType::Enum>(sourceType);
    mSourceID = source;
    mSetID = set;
    mUnitType = static_cast<ZData::UnitType::Enum>(unitType);
    return true;
}

QByteArray ZDataToken::ToArray() const
{
    QByteArray array(sArraySize, '\0');
    auto* bytes = reinterpret_cast<uchar*>(array.data());
    qToBigEndian<qint32>(static_cast<qint32>(mSourceType), bytes);
    std::memcpy(bytes + 4, mSourceID.toRfc4122().constData(), ZDataTokenNs::kUuidBytes);
    std::memcpy(bytes + 20, mSetID.toRfc4122().constData(), ZDataTokenNs::kUuidBytes);
    qToBigEndian<qint32>(static_cast<qint32>(mUnitType), bytes + 36);
    return array;
}

ZDataToken ZDataToken::FromArray(const QByteArray& array)
{
    if (array.size() != sArraySize)
        return EMPTY_TOKEN;

    const auto* bytes = reinterpret_cast<const uchar*>(array.constData());
    ZDataToken token;
    token.mSourceType = static_cast<ZData::DataSourceType::Enum>(qFromBigEndian<qint32>(bytes));
    token.mSourceID = QUuid::fromRfc4122(array.mid(4, ZDataTokenNs::kUuidBytes));
    token.mSetID = QUuid::fromRfc4122(array.mid(20, ZDataTokenNs::kUuidBytes));
    token.mUnitType = static_cast<ZData::UnitType::Enum>(qFromBigEndian<qint32>(bytes + 36));
    return token;
}

bool operator==(const ZDataToken& a, const ZDataToken& b)
{
    return a.GetDataSourceID() == b.GetDataSourceID() && a.GetDataSetID() == b.GetDataSetID()
        && a.GetUnitType() == b.GetUnitType();
}

bool operator!=(const ZDataToken& a, const ZDataToken& b)
{
    return !(a == b);
}

#pragma once

#include "base/application/ExperimentUID.h"
#include "base/xml/ISavable.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QByteArray>
#include <QString>

class QMimeData;

// Names a piece of data outside the repository: a data source, one of its
// data sets (or the null set for the source as a whole), the kind of source
// and the unit the holder shows it in. Holders keep tokens instead of
// pointers and ask the repository to resolve them. A plain value that owns
// nothing.
//
// Three saved forms: four XML attributes on the owner's element, a
// drag-and-drop payload (format "ZDataToken", or "ZDataTokenInd" for the
// independent variable a dragged measurement is plotted against), and a
// 40-byte array that other objects embed in their files. The readers of the
// two binary forms check the length and layout first and refuse anything
// else, leaving the token untouched.
class ZDataToken : public ISavable
{
public:
    // Null source and set, source type 0, unit -1.
    static const ZDataToken EMPTY_TOKEN;
    static const QString sMimeTypeName; // "ZDataToken"
    static const QString sIndependentMimeTypeName; // "ZDataTokenInd"
    // Drawn once per process; a token with this source matches any source in
    // the repository's comparison.
    static const ExperimentUID WildCardDataSourceID;

    static constexpr int sArraySize = 40;
    static constexpr int sMimePayloadSize = 168;

    // The empty token.
    constexpr ZDataToken() = default;
    constexpr ZDataToken(const ExperimentUID& source, const ExperimentUID& set,
        ZData::DataSourceType::Enum sourceType, ZData::UnitType::Enum unit)
        : mSourceID(source)
        , mSetID(set)
        , mSourceType(sourceType)
        , mUnitType(unit)
    { }
    // The empty token, then loaded from the "ZDataToken" drag data.
    explicit ZDataToken(const QMimeData& mime);
    ZDataToken(const ZDataToken& other) = default;
    ZDataToken& operator=(const ZDataToken& other) = default;
    ~ZDataToken() override = default;

    const ExperimentUID& GetDataSourceID() const { return mSourceID; }
    const ExperimentUID& GetDataSetID() const { return mSetID; }
    ZData::DataSourceType::Enum GetDataSourceType() const { return mSourceType; }
    ZData::UnitType::Enum GetUnitType() const { return mUnitType; }

    void SetDataSourceID(const ExperimentUID& source) { mSourceID = source; }
    void SetDataSetID(const ExperimentUID& set) { mSetID = set; }
    void SetDataSourceType(ZData::DataSourceType::Enum sourceType) { mSourceType = sourceType; }
    void SetUnitType(ZData::UnitType::Enum unit) { mUnitType = unit; }

    // Names a source as a whole: a source but the null set.
    bool IsGeneralToken() const;
    // This token with the null set: the source as a whole.
    ZDataToken ToGeneralToken() const;

    // True when the unit is the token's own or can be converted from it (the
    // unit then becomes the token's unit); false, token unchanged, otherwise.
    bool SetCompatibleUnitOfMeasure(ZData::UnitType::Enum unit);

    // Attributes "EUID", "TokenDataSetID" (braced lower-case UUID text),
    // "TokenDataSourceType" and "TokenUnitType" (decimal).
    void Save(QDomElement& element) override;
    // Reads the same four attributes; a missing or malformed identifier gives
    // the null identifier, a missing or malformed number 0.
    void Open(QDomElement& element) override;

    // Store the drag payload under "ZDataToken", "ZDataTokenInd" or the given
    // format.
    void SaveAsMimeData(QMimeData& mime) const;
    void SaveAsIndependentMimeData(QMimeData& mime) const;
    void SaveAsMimeData(QMimeData& mime, const QString& format) const;

    // Read the payload of "ZDataToken", "ZDataTokenInd" or the given format.
    // False, token unchanged, when the format holds no payload or one that is
    // not a well-formed token.
    bool LoadFromMimeData(const QMimeData& mime);
    bool LoadFromIndependentMimeData(const QMimeData& mime);
    bool LoadFromMimeData(const QMimeData& mime, const QString& format);

    // The source type of the token under "ZDataToken"; 0 when there is none.
    static ZData::DataSourceType::Enum GetMimeDataSourceType(const QMimeData& mime);
    // Whether the token under "ZDataToken" names a constant or a data
    // measurement; false when there is none.
    static bool IsConstantOrDataMeasurementType(const QMimeData& mime);

    // The 40-byte form: source type, source identifier, set identifier (RFC
    // 4122 byte order), unit type; numbers 32-bit big-endian.
    QByteArray ToArray() const;
    // The empty token for an array that is not exactly 40 bytes long.
    static ZDataToken FromArray(const QByteArray& array);

private:
    QByteArray ToMimePayload() const;
    // False, token unchanged, unless the payload is a well-formed token.
    bool FromMimePayload(const QByteArray& payload);

    ExperimentUID mSourceID;
    ExperimentUID mSetID;
    ZData::DataSourceType::Enum mSourceType = static_cast<ZData::DataSourceType::Enum>(0);
    ZData::UnitType::Enum mUnitType = ZData::UnitType::NoUnit;
};

// Tokens are equal when source, set and unit type are; the source type is not
// compared. Finer comparisons go through the repository's match criteria.
bool operator==(const ZDataToken& a, const ZDataToken& b);
bool operator!=(const ZDataToken& a, const ZDataToken& b);

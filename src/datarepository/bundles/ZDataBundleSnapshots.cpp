// ZDataBundle: saving a snapshot of two inputs as data sets of snapshot measurements.

#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZUnitConverter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/interfaces/IDataEdit.h"
#include "datarepository/sources/ZSnapshotMeasurement.h"

#include <QVector>

namespace ZDataBundleSnapshotsNs {

using Kind = ZData::MeasurementSnapshotType::Enum;

constexpr ZData::GenericMeasurementType::Enum GenericFrequency = ZData::GenericMeasurementType::Enum(3);
constexpr ZData::GenericMeasurementType::Enum GenericCount = ZData::GenericMeasurementType::Enum(69);
constexpr ZData::IndependentVariableType::Enum IndexIndependent = ZData::IndependentVariableType::Enum(2);

// The relationship kinds a base source files its snapshot measurements under:
// 0 the horizontal values (the second input), 1 the vertical values (the first).
constexpr int HorizontalKind = 0;
constexpr int VerticalKind = 1;
// The relationship under which the two measurements of a pair know each other.
constexpr ZDataRelationshipType::Enum PairRelationship = ZDataRelationshipType::Enum(2);

// The generic type and the base and default unit a new snapshot measurement gets.
struct Units
{
    ZData::GenericMeasurementType::Enum mGeneric;
    ZData::UnitType::Enum mBase;
    ZData::UnitType::Enum mDefault;
};

Units UnitsFor(Kind kind, int relationshipKind, ZDataSource& source)
{
    const Units fromSource { source.GetGenericMeasurementType(), source.GetBaseUnit(),
        source.GetDefaultUnit() };
    if (kind == ZData::MeasurementSnapshotType::FFT)
        return relationshipKind == HorizontalKind
            ? Units { GenericFrequency, ZData::UnitType::Hertz, ZData::UnitType::Hertz }
            : fromSource;
    if (kind == ZData::MeasurementSnapshotType::Histogram)
        return relationshipKind == HorizontalKind
            ? fromSource
            : Units { GenericCount, ZData::UnitType::Enum(0), ZData::UnitType::Enum(0) };
    return Units { ZData::GenericMeasurementType::Unknown, ZData::UnitType::NoUnit, ZData::UnitType::NoUnit };
}

// The source's first snapshot measurement of that kind filed under the
// relationship kind, or null.
ZSnapshotMeasurement* FindSnapshotMeasurement(ZDataSource& source, Kind kind, int relationshipKind)
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return nullptr;
    const QVector<ExperimentUID> related = source.GetRelatedDataSourceIDs(
        ZDataRelationshipType::Enum(0), ZRelatedDataSourceType::Enum(relationshipKind));
    for (const ExperimentUID& id : related) {
        auto* measurement = dynamic_cast<ZSnapshotMeasurement*>(repository->GetDataSource(id));
        if (measurement && measurement->GetMeasurementSnapshotType() == kind)
            return measurement;
    }
    return nullptr;
}

// A new snapshot measurement of the source, named from the repository's
// format for the kind, with its units; null when the repository made none.
ZSnapshotMeasurement* CreateSnapshotMeasurement(ZDataSource& source, Kind kind, int relationshipKind)
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return nullptr;
    const QString format = repository->GetSnapshotNameFormat(kind, relationshipKind);
    // The vertical measurement is always filed as a count; its own type follows below.
    const ZData::GenericMeasurementType::Enum filedGeneric
        = relationshipKind == HorizontalKind ? source.GetGenericMeasurementType() : GenericCount;
    const ZDataToken token = repository->AddSnapshotMeasurement(
        filedGeneric, format.arg(source.GetLongName()), source.GetDataSourceEUID(), kind);
    auto* measurement
        = dynamic_cast<ZSnapshotMeasurement*>(repository->GetDataSource(token.GetDataSourceID()));
    if (!measurement)
        return nullptr;
    measurement->SetShortName(format.arg(source.GetShortName()));
    QString symbol;
    QStringHelper::ForceStringToValidCalculatorToken(format.arg(source.GetSymbolName()), symbol);
    measurement->SetSymbolName(symbol);
    const Units units = UnitsFor(kind, relationshipKind, source);
    measurement->_SetGenericTypeAndBaseUnit(units.mGeneric, units.mBase, false, false, false);
    measurement->SetDefaultUnit(units.mDefault);
    return measurement;
}

void ConvertIn(const ZUnitConverter* converter, QVector<ZDataValue>& values)
{
    if (!converter)
        return;
    for (ZDataValue& value : values)
        converter->ConvertDataValueIn(value);
}

} // namespace ZDataBundleSnapshotsNs

ZData::DataError::Enum ZDataBundle::SaveSnapshotData(ExperimentUID& setID,
    ZData::MeasurementSnapshotType::Enum kind, unsigned int number, const QString& setNameFormat,
    ZDataSource& source, double offset, const ZDataInput& first, const ZDataInput& second,
    const ZUnitConverter* firstConverter, const ZUnitConverter* secondConverter)
{
    using namespace ZDataBundleSnapshotsNs;
    if (kind == ZData::MeasurementSnapshotType::None)
        return ZData::DataError::InvalidValue;
    const QString setName = QString(setNameFormat).replace(QStringLiteral("%1"), QString::number(number));

    // Reading does not change what the inputs show.
    ZDataInput& firstInput = const_cast<ZDataInput&>(first);
    ZDataInput& secondInput = const_cast<ZDataInput&>(second);
    const unsigned int size = firstInput.GetDataSize();
    // Nothing to save, or a second input shorter than the first: the
    // snapshot cannot be taken, and the caller must hear so.
    if (size == 0)
        return ZData::DataError::InvalidIndex;
    QVector<ZDataValue> secondValues;
    unsigned int count = size;
    ZData::DataError::Enum result = secondInput.GetDataRangeAtIndex(0, count, secondValues);
    if (result != ZData::DataError::NoError)
        return result;
    if (count < size || unsigned(secondValues.size()) < size)
        return ZData::DataError::InvalidIndex;
    secondValues.resize(int(size));
    QVector<ZDataValue> firstValues;
    count = size;
    result = firstInput.GetDataRangeAtIndex(0, count, firstValues);
    if (result != ZData::DataError::NoError)
        return result;
    if (count < size || unsigned(firstValues.size()) < size)
        return ZData::DataError::InvalidIndex;
    firstValues.resize(int(size));
    QVector<ZDataValue> rows;
    rows.reserve(int(size));
    for (unsigned int row = 0; row < size; ++row) {
        rows.append(ZDataValue(double(row)));
        const ZDataValue& value = secondValues[int(row)];
        if (!value.IsEmpty() && !value.IsImaginary())
            secondValues[int(row)] = ZDataValue(secondValues[int(row)].GetNumber() + offset);
    }

    bool created = false;
    ZSnapshotMeasurement* horizontal = FindSnapshotMeasurement(source, kind, HorizontalKind);
    if (!horizontal) {
        horizontal = CreateSnapshotMeasurement(source, kind, HorizontalKind);
        if (!horizontal)
            return ZData::DataError::StorageBufferError;
        horizontal->SetNaturalIndependentDataType(IndexIndependent);
        source.AddDataSourceRelationship(ZDataRelationshipType::Enum(0),
            ZRelatedDataSourceType::Enum(HorizontalKind), horizontal->GetDataSourceEUID());
        created = true;
    }
    ZSnapshotMeasurement* vertical = FindSnapshotMeasurement(source, kind, VerticalKind);
    if (!vertical) {
        vertical = CreateSnapshotMeasurement(source, kind, VerticalKind);
        if (!vertical)
            return ZData::DataError::StorageBufferError;
        vertical->SetNaturalIndependentDataSourceID(horizontal->GetDataSourceEUID());
        if (kind == ZData::MeasurementSnapshotType::Histogram) {
            // Counts are whole numbers.
            ZNumberFormatter formatter = vertical->GetNumberFormatter();
            formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
            formatter.SetFixedPrecision(0);
            vertical->SetNumberFormatter(formatter);
        }
        source.AddDataSourceRelationship(ZDataRelationshipType::Enum(0),
            ZRelatedDataSourceType::Enum(VerticalKind), vertical->GetDataSourceEUID());
        created = true;
    }
    if (created) {
        vertical->AddDataSourceRelationship(
            PairRelationship, ZRelatedDataSourceType::Enum(HorizontalKind), horizontal->GetDataSourceEUID());
        horizontal->AddDataSourceRelationship(
            PairRelationship, ZRelatedDataSourceType::Enum(VerticalKind), vertical->GetDataSourceEUID());
    }

    setID = ZData::NullSetID;
    horizontal->CreateDataSet(setName, setID, number);
    vertical->CreateDataSet(setName, setID, number);
    ZData::IDataEdit* horizontalSet = horizontal->GetDataEdit(setID);
    ZData::IDataEdit* verticalSet = vertical->GetDataEdit(setID);
    if (!horizontalSet || !verticalSet) {
        // A set without its partner is no snapshot.
        if (horizontalSet)
            horizontal->DeleteDataSetFromList(setID, false);
        if (verticalSet)
            vertical->DeleteDataSetFromList(setID, false);
        return ZData::DataError::StorageBufferError;
    }

    ConvertIn(firstConverter, firstValues);
    ConvertIn(secondConverter, secondValues);
    result = horizontalSet->AppendDataRange(rows, secondValues);
    if (result == ZData::DataError::NoError)
        result = verticalSet->AppendDataRange(rows, firstValues);
    if (result != ZData::DataError::NoError) {
        // No half snapshot: a failed append may have stored part of its rows.
        horizontalSet->ClearAllData();
        verticalSet->ClearAllData();
    }
    return result;
}

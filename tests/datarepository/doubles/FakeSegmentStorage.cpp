#include "FakeSegmentStorage.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"

#include <QDomElement>

using ZData::DataError;

FakeSegmentStorage::FakeSegmentStorage(bool text, ZData::DataStorageType::Enum type)
    : mText(text)
    , mType(type)
{ }

FakeSegmentStorage::~FakeSegmentStorage()
{
    if (mDestroyedFlag)
        *mDestroyedFlag = true;
}

void FakeSegmentStorage::Fill(unsigned int count, double first)
{
    mValues.clear();
    for (unsigned int i = 0; i < count; ++i)
        mValues.append(MakeCell(ZDataValue(first + i)));
}

void FakeSegmentStorage::FailOperation(Operation operation, DataError::Enum error)
{
    mFailures[operation] = error;
}

QVector<ZDataValue> FakeSegmentStorage::Numbers() const
{
    QVector<ZDataValue> numbers;
    for (const Cell& cell : mValues)
        numbers.append(cell.number);
    return numbers;
}

QVector<QString> FakeSegmentStorage::Texts() const
{
    QVector<QString> texts;
    for (const Cell& cell : mValues)
        texts.append(cell.text.GetText());
    return texts;
}

FakeSegmentStorage::Cell FakeSegmentStorage::MakeCell(const ZDataValue& value)
{
    Cell cell;
    cell.number = value;
    cell.text = ZStringValue(value);
    return cell;
}

FakeSegmentStorage::Cell FakeSegmentStorage::MakeCell(const ZStringValue& value)
{
    Cell cell;
    cell.text = value;
    cell.number = ZDataValue(value);
    return cell;
}

DataError::Enum FakeSegmentStorage::Failure(Operation operation) const
{
    return mFailures.value(operation, DataError::NoError);
}

template<typename Change> DataError::Enum FakeSegmentStorage::Apply(Operation operation, Change change)
{
    const DataError::Enum failure = Failure(operation);
    if (failure != DataError::NoError && !mPartialFailures)
        return failure;
    const DataError::Enum result = change();
    return failure != DataError::NoError ? failure : result;
}

void FakeSegmentStorage::Save(QDomElement& element)
{
    element.setAttribute(QStringLiteral("FakeValueCount"), GetDataSize());
}

void FakeSegmentStorage::Open(QDomElement& element)
{
    Fill(element.attribute(QStringLiteral("FakeValueCount")).toUInt());
}

void FakeSegmentStorage::ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
    for (int i = 0; i < mValues.size(); ++i) {
        Cell& cell = mValues[i];
        if (cell.number.GetFlags() & ZDataValue::Preview) {
            if (first == NoIndex)
                first = static_cast<unsigned int>(i);
            last = static_cast<unsigned int>(i);
            cell.number.SetFlags(cell.number.GetFlags() & ~quint32(ZDataValue::Preview));
            cell.text.SetFlags(cell.text.GetFlags() & ~quint32(ZDataValue::Preview));
        }
    }
}

void FakeSegmentStorage::DeleteAllPreviewData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
    for (int i = 0; i < mValues.size(); ++i) {
        if (mValues[i].number.GetFlags() & ZDataValue::Preview) {
            if (first == NoIndex)
                first = static_cast<unsigned int>(i);
            last = static_cast<unsigned int>(i);
        }
    }
    if (first != NoIndex)
        mValues.remove(static_cast<int>(first), static_cast<int>(last - first + 1));
}

IDataStorage* FakeSegmentStorage::Clone()
{
    auto* clone = new FakeSegmentStorage(mText, mType);
    clone->mValues = mValues;
    return clone;
}

void FakeSegmentStorage::ClearCache()
{
    mValues.clear();
}

void FakeSegmentStorage::SetDataSize(unsigned int count)
{
    if (!mHeedsDataSize)
        return;
    while (GetDataSize() < count)
        mValues.append(MakeCell(ZDataValue(double(GetDataSize()))));
    mValues.resize(static_cast<int>(count));
}

unsigned int FakeSegmentStorage::GetNonPreviewDataSize()
{
    unsigned int count = 0;
    for (const Cell& cell : mValues)
        count += (cell.number.GetFlags() & ZDataValue::Preview) ? 0 : 1;
    return count;
}

DataError::Enum FakeSegmentStorage::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    if (Failure(Operation::Read) != DataError::NoError)
        return Failure(Operation::Read);
    if (mText)
        return DataError::InvalidOperation;
    if (index >= GetDataSize())
        return DataError::InvalidIndex;
    value = mValues[static_cast<int>(index)].number;
    return DataError::NoError;
}

DataError::Enum FakeSegmentStorage::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    if (Failure(Operation::Read) != DataError::NoError)
        return Failure(Operation::Read);
    if (index >= GetDataSize())
        return DataError::InvalidIndex;
    value = mValues[static_cast<int>(index)].text;
    return DataError::NoError;
}

DataError::Enum FakeSegmentStorage::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    values.clear();
    if (Failure(Operation::Read) != DataError::NoError)
        return Failure(Operation::Read);
    if (mText)
        return DataError::InvalidOperation;
    if (first >= GetDataSize())
        return DataError::InvalidIndex;
    count = qMin(count, GetDataSize() - first);
    // Sized once and filled through a pointer: the benches read large ranges
    // through this double.
    values.resize(static_cast<int>(count));
    ZDataValue* out = values.data();
    const Cell* cells = mValues.constData() + first;
    for (unsigned int i = 0; i < count; ++i)
        out[i] = cells[i].number;
    return DataError::NoError;
}

DataError::Enum FakeSegmentStorage::GetPlainDataRangeAtIndex(
    unsigned int first, unsigned int& count, double* numbers, bool& plain)
{
    plain = false;
    if (Failure(Operation::Read) != DataError::NoError)
        return Failure(Operation::Read);
    if (mText)
        return DataError::InvalidOperation;
    if (first >= GetDataSize())
        return DataError::InvalidIndex;
    count = qMin(count, GetDataSize() - first);
    const Cell* cells = mValues.constData() + first;
    for (unsigned int i = 0; i < count; ++i) {
        const ZDataValue::Kind kind = cells[i].number.GetKind();
        if (kind != ZDataValue::RealKind && kind != ZDataValue::TextKind)
            return DataError::NoError;
        numbers[i] = cells[i].number.GetNumber();
    }
    plain = true;
    return DataError::NoError;
}

DataError::Enum FakeSegmentStorage::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    values.clear();
    if (Failure(Operation::Read) != DataError::NoError)
        return Failure(Operation::Read);
    if (first >= GetDataSize())
        return DataError::InvalidIndex;
    count = qMin(count, GetDataSize() - first);
    for (unsigned int i = 0; i < count; ++i)
        values.append(mValues[static_cast<int>(first + i)].text);
    return DataError::NoError;
}

DataError::Enum FakeSegmentStorage::AddData(const ZDataValue& value)
{
    if (mText)
        return DataError::InvalidOperation;
    return Apply(Operation::Append, [&] {
        mValues.append(MakeCell(value));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::AddData(const ZStringValue& value)
{
    if (!mText)
        return DataError::InvalidOperation;
    return Apply(Operation::Append, [&] {
        mValues.append(MakeCell(value));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::AddDataRange(QVector<ZDataValue>& values)
{
    if (mText)
        return DataError::InvalidOperation;
    return Apply(Operation::Append, [&] {
        for (const ZDataValue& value : values)
            mValues.append(MakeCell(value));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::AddDataRange(QVector<ZStringValue>& values)
{
    if (!mText)
        return DataError::InvalidOperation;
    return Apply(Operation::Append, [&] {
        for (const ZStringValue& value : values)
            mValues.append(MakeCell(value));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::AddRawDataRange(
    double* first, double* end, int count, int step, unsigned int attributes)
{
    if (mText)
        return DataError::InvalidOperation;
    return Apply(Operation::Append, [&] {
        int added = 0;
        for (double* p = first; p < end && added < count; p += step, ++added)
            mValues.append(MakeCell(ZDataValue(attributes, *p)));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::InsertCells(unsigned int index, const QVector<Cell>& cells)
{
    return Apply(Operation::Insert, [&] {
        while (GetDataSize() < index)
            mValues.append(Cell());
        for (int i = 0; i < cells.size(); ++i)
            mValues.insert(static_cast<int>(index) + i, cells[i]);
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::InsertDataAtIndex(unsigned int index, const ZDataValue& value)
{
    if (mText)
        return DataError::InvalidOperation;
    return InsertCells(index, { MakeCell(value) });
}

DataError::Enum FakeSegmentStorage::InsertDataAtIndex(unsigned int index, const ZStringValue& value)
{
    if (!mText)
        return DataError::InvalidOperation;
    return InsertCells(index, { MakeCell(value) });
}

DataError::Enum FakeSegmentStorage::InsertDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values)
{
    if (mText)
        return DataError::InvalidOperation;
    QVector<Cell> cells;
    for (const ZDataValue& value : values)
        cells.append(MakeCell(value));
    return InsertCells(index, cells);
}

DataError::Enum FakeSegmentStorage::InsertDataRangeAtIndex(unsigned int index, QVector<ZStringValue>& values)
{
    if (!mText)
        return DataError::InvalidOperation;
    QVector<Cell> cells;
    for (const ZStringValue& value : values)
        cells.append(MakeCell(value));
    return InsertCells(index, cells);
}

DataError::Enum FakeSegmentStorage::SetIntervalEndValue(const ZDataValue& value, bool preview)
{
    return Apply(Operation::IntervalEnd, [&] {
        // The values 0, 1, ... up to the end value, as an index storage keeps them.
        const unsigned int count = static_cast<unsigned int>(value.GetNumber()) + 1;
        mValues.resize(static_cast<int>(qMin(count, GetDataSize())));
        while (GetDataSize() < count)
            mValues.append(
                MakeCell(ZDataValue(preview ? quint32(ZDataValue::Preview) : 0u, double(GetDataSize()))));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::ModifyCells(unsigned int index, const QVector<Cell>& cells)
{
    return Apply(Operation::Modify, [&] {
        for (int i = 0; i < cells.size(); ++i) {
            const int position = static_cast<int>(index) + i;
            if (position < mValues.size())
                mValues[position] = cells[i];
            else
                mValues.append(cells[i]);
        }
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::ModifyDataAtIndex(unsigned int index, const ZDataValue& value)
{
    if (mText)
        return DataError::InvalidOperation;
    if (index >= GetDataSize())
        return DataError::InvalidIndex;
    return ModifyCells(index, { MakeCell(value) });
}

DataError::Enum FakeSegmentStorage::ModifyDataAtIndex(unsigned int index, const ZStringValue& value)
{
    if (!mText)
        return DataError::InvalidOperation;
    if (index >= GetDataSize())
        return DataError::InvalidIndex;
    return ModifyCells(index, { MakeCell(value) });
}

DataError::Enum FakeSegmentStorage::ModifyDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values)
{
    if (mText)
        return DataError::InvalidOperation;
    if (index > GetDataSize())
        return DataError::InvalidIndex;
    QVector<Cell> cells;
    for (const ZDataValue& value : values)
        cells.append(MakeCell(value));
    return ModifyCells(index, cells);
}

DataError::Enum FakeSegmentStorage::ModifyDataRangeAtIndex(unsigned int index, QVector<ZStringValue>& values)
{
    if (!mText)
        return DataError::InvalidOperation;
    if (index > GetDataSize())
        return DataError::InvalidIndex;
    QVector<Cell> cells;
    for (const ZStringValue& value : values)
        cells.append(MakeCell(value));
    return ModifyCells(index, cells);
}

DataError::Enum FakeSegmentStorage::DeleteDataAtIndex(unsigned int index)
{
    if (index >= GetDataSize())
        return DataError::InvalidIndex;
    return Apply(Operation::Delete, [&] {
        mValues.remove(static_cast<int>(index));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::DeleteDataRange(unsigned int first, unsigned int last)
{
    if (last < first || first >= GetDataSize())
        return DataError::InvalidIndex;
    const unsigned int end = qMin(last, GetDataSize() - 1);
    return Apply(Operation::Delete, [&] {
        mValues.remove(static_cast<int>(first), static_cast<int>(end - first + 1));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::SetAttribute(
    unsigned int first, unsigned int count, bool set, QVector<IncludeExcludeRecoveryRec>& records)
{
    if (count == 0 || first >= GetDataSize())
        return DataError::InvalidIndex;
    const unsigned int last = qMin(first + count - 1, GetDataSize() - 1);
    for (unsigned int i = first; i <= last; ++i) {
        Cell& cell = mValues[static_cast<int>(i)];
        const quint32 flags = set ? (cell.number.GetFlags() | ZDataValue::Excluded)
                                  : (cell.number.GetFlags() & ~quint32(ZDataValue::Excluded));
        cell.number.SetFlags(flags);
    }
    IncludeExcludeRecoveryRec record;
    record.action = set ? IncludeExcludeRecoveryRec::NewlyExcluded : IncludeExcludeRecoveryRec::NewlyIncluded;
    record.first = first;
    record.last = last;
    records.append(record);
    return DataError::NoError;
}

DataError::Enum FakeSegmentStorage::ExcludeDataRange(
    unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    return SetAttribute(first, count, true, records);
}

DataError::Enum FakeSegmentStorage::IncludeDataRange(
    unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    return SetAttribute(first, count, false, records);
}

bool FakeSegmentStorage::HasExcludedData()
{
    return GetDataSize() > 0 && HasExcludedDataInRange(0, GetDataSize() - 1);
}

bool FakeSegmentStorage::HasExcludedDataInRange(unsigned int first, unsigned int last)
{
    for (unsigned int i = first; i <= last && i < GetDataSize(); ++i)
        if (mValues[static_cast<int>(i)].number.GetFlags() & ZDataValue::Excluded)
            return true;
    return false;
}

bool FakeSegmentStorage::HasNonExcludedDataInRange(unsigned int first, unsigned int last)
{
    for (unsigned int i = first; i <= last && i < GetDataSize(); ++i)
        if (!(mValues[static_cast<int>(i)].number.GetFlags() & ZDataValue::Excluded))
            return true;
    return false;
}

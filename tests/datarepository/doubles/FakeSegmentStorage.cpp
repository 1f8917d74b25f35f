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
    ResizeCells(0);
    for (unsigned int i = 0; i < count; ++i)
        AppendCell(MakeCell(ZDataValue(first + i)));
}

void FakeSegmentStorage::FailOperation(Operation operation, DataError::Enum error)
{
    mFailures[operation] = error;
}

QVector<ZDataValue> FakeSegmentStorage::Numbers() const
{
    return mNumbers;
}

QVector<QString> FakeSegmentStorage::Texts() const
{
    QVector<QString> texts;
    for (const ZStringValue& text : mTexts)
        texts.append(text.GetText());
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

void FakeSegmentStorage::AppendCell(const Cell& cell)
{
    mNumbers.append(cell.number);
    mTexts.append(cell.text);
}

void FakeSegmentStorage::RemoveCells(int first, int count)
{
    mNumbers.remove(first, count);
    mTexts.remove(first, count);
}

void FakeSegmentStorage::ResizeCells(int count)
{
    mNumbers.resize(count);
    mTexts.resize(count);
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
    for (int i = 0; i < mNumbers.size(); ++i) {
        ZDataValue& number = mNumbers[i];
        if (number.GetFlags() & ZDataValue::Preview) {
            if (first == NoIndex)
                first = static_cast<unsigned int>(i);
            last = static_cast<unsigned int>(i);
            number.SetFlags(number.GetFlags() & ~quint32(ZDataValue::Preview));
            ZStringValue& text = mTexts[i];
            text.SetFlags(text.GetFlags() & ~quint32(ZDataValue::Preview));
        }
    }
}

void FakeSegmentStorage::DeleteAllPreviewData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
    for (int i = 0; i < mNumbers.size(); ++i) {
        if (mNumbers[i].GetFlags() & ZDataValue::Preview) {
            if (first == NoIndex)
                first = static_cast<unsigned int>(i);
            last = static_cast<unsigned int>(i);
        }
    }
    if (first != NoIndex)
        RemoveCells(static_cast<int>(first), static_cast<int>(last - first + 1));
}

IDataStorage* FakeSegmentStorage::Clone()
{
    auto* clone = new FakeSegmentStorage(mText, mType);
    clone->mNumbers = mNumbers;
    clone->mTexts = mTexts;
    return clone;
}

void FakeSegmentStorage::ClearCache()
{
    mNumbers.clear();
    mTexts.clear();
}

void FakeSegmentStorage::SetDataSize(unsigned int count)
{
    if (!mHeedsDataSize)
        return;
    while (GetDataSize() < count)
        AppendCell(MakeCell(ZDataValue(double(GetDataSize()))));
    ResizeCells(static_cast<int>(count));
}

unsigned int FakeSegmentStorage::GetNonPreviewDataSize()
{
    unsigned int count = 0;
    for (const ZDataValue& number : mNumbers)
        count += (number.GetFlags() & ZDataValue::Preview) ? 0 : 1;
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
    value = mNumbers[static_cast<int>(index)];
    return DataError::NoError;
}

DataError::Enum FakeSegmentStorage::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    if (Failure(Operation::Read) != DataError::NoError)
        return Failure(Operation::Read);
    if (index >= GetDataSize())
        return DataError::InvalidIndex;
    value = mTexts[static_cast<int>(index)];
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
    values = mNumbers.mid(static_cast<int>(first), static_cast<int>(count));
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
    const ZDataValue* stored = mNumbers.constData() + first;
    for (unsigned int i = 0; i < count; ++i) {
        const ZDataValue::Kind kind = stored[i].GetKind();
        if (kind != ZDataValue::RealKind && kind != ZDataValue::TextKind)
            return DataError::NoError;
        numbers[i] = stored[i].GetNumber();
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
    values = mTexts.mid(static_cast<int>(first), static_cast<int>(count));
    return DataError::NoError;
}

DataError::Enum FakeSegmentStorage::AddData(const ZDataValue& value)
{
    if (mText)
        return DataError::InvalidOperation;
    return Apply(Operation::Append, [&] {
        AppendCell(MakeCell(value));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::AddData(const ZStringValue& value)
{
    if (!mText)
        return DataError::InvalidOperation;
    return Apply(Operation::Append, [&] {
        AppendCell(MakeCell(value));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::AddDataRange(QVector<ZDataValue>& values)
{
    if (mText)
        return DataError::InvalidOperation;
    return Apply(Operation::Append, [&] {
        for (const ZDataValue& value : values)
            AppendCell(MakeCell(value));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::AddDataRange(QVector<ZStringValue>& values)
{
    if (!mText)
        return DataError::InvalidOperation;
    return Apply(Operation::Append, [&] {
        for (const ZStringValue& value : values)
            AppendCell(MakeCell(value));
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
            AppendCell(MakeCell(ZDataValue(attributes, *p)));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::InsertCells(unsigned int index, const QVector<Cell>& cells)
{
    return Apply(Operation::Insert, [&] {
        while (GetDataSize() < index)
            AppendCell(Cell());
        for (int i = 0; i < cells.size(); ++i) {
            mNumbers.insert(static_cast<int>(index) + i, cells[i].number);
            mTexts.insert(static_cast<int>(index) + i, cells[i].text);
        }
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
        ResizeCells(static_cast<int>(qMin(count, GetDataSize())));
        while (GetDataSize() < count)
            AppendCell(
                MakeCell(ZDataValue(preview ? quint32(ZDataValue::Preview) : 0u, double(GetDataSize()))));
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::ModifyCells(unsigned int index, const QVector<Cell>& cells)
{
    return Apply(Operation::Modify, [&] {
        for (int i = 0; i < cells.size(); ++i) {
            const int position = static_cast<int>(index) + i;
            if (position < mNumbers.size()) {
                mNumbers[position] = cells[i].number;
                mTexts[position] = cells[i].text;
            } else {
                AppendCell(cells[i]);
            }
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
        RemoveCells(static_cast<int>(index), 1);
        return DataError::NoError;
    });
}

DataError::Enum FakeSegmentStorage::DeleteDataRange(unsigned int first, unsigned int last)
{
    if (last < first || first >= GetDataSize())
        return DataError::InvalidIndex;
    const unsigned int end = qMin(last, GetDataSize() - 1);
    return Apply(Operation::Delete, [&] {
        RemoveCells(static_cast<int>(first), static_cast<int>(end - first + 1));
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
        ZDataValue& number = mNumbers[static_cast<int>(i)];
        const quint32 flags = set ? (number.GetFlags() | ZDataValue::Excluded)
                                  : (number.GetFlags() & ~quint32(ZDataValue::Excluded));
        number.SetFlags(flags);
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
        if (mNumbers[static_cast<int>(i)].GetFlags() & ZDataValue::Excluded)
            return true;
    return false;
}

bool FakeSegmentStorage::HasNonExcludedDataInRange(unsigned int first, unsigned int last)
{
    for (unsigned int i = first; i <= last && i < GetDataSize(); ++i)
        if (!(mNumbers[static_cast<int>(i)].GetFlags() & ZDataValue::Excluded))
            return true;
    return false;
}

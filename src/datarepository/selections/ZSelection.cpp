#include "datarepository/selections/ZSelection.h"

#include "base/numeric/ZDoubleHelper.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/api/IRepository.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <algorithm>
#include <cmath>

namespace ZSelectionNs {

const QString kSelectionID = QStringLiteral("SelectionID");
const QString kSelectionDataToken = QStringLiteral("SelectionDataToken");
const QString kSelectionActive = QStringLiteral("SelectionActive");
const QString kSelectionInternal = QStringLiteral("SelectionInternal");
const QString kSelectionType = QStringLiteral("SelectionType");
const QString kSelectionBeginValue = QStringLiteral("SelectionBeginValue");
const QString kSelectionEndValue = QStringLiteral("SelectionEndValue");
const QString kSelectionBeginIndex = QStringLiteral("SelectionBeginIndex");
const QString kSelectionEndIndex = QStringLiteral("SelectionEndIndex");

// A value that can bound a range: a number of a real (or text) kind without
// any of the top four attribute bits.
bool UsableForRange(const ZDataValue& value)
{
    return !std::isnan(value.GetNumber()) && !value.IsEmpty() && !value.IsImaginary()
        && value.GetFlags() <= 0x0FFFFFFFu;
}

unsigned int ReadIndex(const QDomElement& element, const QString& name)
{
    bool ok = false;
    const unsigned int index = element.attribute(name).toUInt(&ok);
    return ok ? index : 0u;
}

} // namespace ZSelectionNs

ZSelection::ZSelection(const ExperimentUID& id, const ZDataToken& token)
    : mID(id)
    , mDataToken(token)
    , mActive(true)
{ }

bool ZSelection::IsEmpty() const
{
    switch (mType) {
    case NoRange:
        return true;
    case DataRange:
        return mBeginValue.IsEmpty() || mEndValue.IsEmpty();
    case IndexRange:
        return mBeginIndex == kNoIndex || mEndIndex == kNoIndex;
    default:
        return false;
    }
}

void ZSelection::SetInfiniteRange()
{
    if (mType == InfiniteRange)
        return;
    mType = InfiniteRange;
    mBeginIndex = mEndIndex = mOrderedBeginIndex = mOrderedEndIndex = kNoIndex;
    mBeginValue = mOrderedBeginValue = ZDataValue(-ZDoubleHelper::Infinity);
    mEndValue = mOrderedEndValue = ZDataValue(ZDoubleHelper::Infinity);
}

void ZSelection::SetDataRange(const ZDataValue& begin, const ZDataValue& end)
{
    if (!ZSelectionNs::UsableForRange(begin) || !ZSelectionNs::UsableForRange(end))
        return;
    if (begin == mBeginValue && end == mEndValue)
        return;
    mType = DataRange;
    mBeginValue = begin;
    mEndValue = end;
    const bool ascending = begin < end;
    mOrderedBeginValue = ascending ? begin : end;
    mOrderedEndValue = ascending ? end : begin;
    mBeginIndex = mEndIndex = mOrderedBeginIndex = mOrderedEndIndex = kNoIndex;
}

void ZSelection::SetIndexRange(unsigned int begin, unsigned int end)
{
    if (begin == mBeginIndex && end == mEndIndex)
        return;
    mType = IndexRange;
    mBeginIndex = begin;
    mEndIndex = end;
    mOrderedBeginIndex = std::min(begin, end);
    mOrderedEndIndex = std::max(begin, end);
    mBeginValue = mEndValue = mOrderedBeginValue = mOrderedEndValue = ZDataValue();
    mIndexesConverted = false;
}

void ZSelection::ConvertIndexes(const std::function<unsigned int(unsigned int, bool)>& convert)
{
    const unsigned int orderedBegin = convert(mOrderedBeginIndex, true);
    const unsigned int orderedEnd = convert(mOrderedEndIndex, false);
    if (orderedBegin != kNoIndex && orderedEnd != kNoIndex) {
        mOrderedBeginIndex = orderedBegin;
        mOrderedEndIndex = orderedEnd;
    }
    const unsigned int begin = convert(mBeginIndex, true);
    const unsigned int end = convert(mEndIndex, false);
    if (begin != kNoIndex && end != kNoIndex) {
        mBeginIndex = begin;
        mEndIndex = end;
    }
    mIndexesConverted = true;
}

void ZSelection::GetDataRange(ZDataValue& begin, ZDataValue& end) const
{
    begin = mBeginValue;
    end = mEndValue;
}

void ZSelection::GetOrderedDataRange(ZDataValue& begin, ZDataValue& end) const
{
    begin = mOrderedBeginValue;
    end = mOrderedEndValue;
}

void ZSelection::GetIndexRange(unsigned int& begin, unsigned int& end) const
{
    begin = mBeginIndex;
    end = mEndIndex;
}

void ZSelection::GetOrderedIndexRange(unsigned int& begin, unsigned int& end) const
{
    begin = mOrderedBeginIndex;
    end = mOrderedEndIndex;
}

bool ZSelection::IsDataWithinSelectedDataRange(const ZDataValue& value) const
{
    return mType == DataRange && mOrderedBeginValue <= value && value <= mOrderedEndValue;
}

void ZSelection::Save(QDomElement& element)
{
    using namespace ZSelectionNs;
    element.setAttribute(kSelectionID, mID.toString());
    element.setAttribute(kSelectionDataToken, QString::fromLatin1(mDataToken.ToArray().toBase64()));
    DomUtils::WriteBool(element, kSelectionActive, mActive);
    DomUtils::WriteBool(element, kSelectionInternal, mInternal);
    element.setAttribute(kSelectionType, QString::number(mType));
    QDomDocument document = element.ownerDocument();
    QDomElement beginElement = document.createElement(kSelectionBeginValue);
    ZDataValue::Save(mBeginValue, beginElement);
    element.appendChild(beginElement);
    QDomElement endElement = document.createElement(kSelectionEndValue);
    ZDataValue::Save(mEndValue, endElement);
    element.appendChild(endElement);
    element.setAttribute(kSelectionBeginIndex, QString::number(mBeginIndex));
    element.setAttribute(kSelectionEndIndex, QString::number(mEndIndex));
}

void ZSelection::Open(QDomElement& element)
{
    using namespace ZSelectionNs;
    mID = ExperimentUID(QUuid(element.attribute(kSelectionID)));
    mDataToken
        = ZDataToken::FromArray(QByteArray::fromBase64(element.attribute(kSelectionDataToken).toUtf8()));
    DomUtils::ReadBool(element, kSelectionActive, mActive);
    mInternal = false;
    if (element.hasAttribute(kSelectionInternal))
        DomUtils::ReadBool(element, kSelectionInternal, mInternal);
    bool ok = false;
    mType = element.attribute(kSelectionType).toInt(&ok);
    if (!ok)
        mType = NoRange;

    mBeginValue = ZDataValue();
    mEndValue = ZDataValue();
    QDomElement beginElement = element.firstChildElement(kSelectionBeginValue);
    if (!beginElement.isNull())
        ZDataValue::Open(mBeginValue, beginElement);
    QDomElement endElement = element.firstChildElement(kSelectionEndValue);
    if (!endElement.isNull())
        ZDataValue::Open(mEndValue, endElement);
    const bool ascending = mBeginValue < mEndValue;
    mOrderedBeginValue = ascending ? mBeginValue : mEndValue;
    mOrderedEndValue = ascending ? mEndValue : mBeginValue;

    mBeginIndex = ReadIndex(element, kSelectionBeginIndex);
    mEndIndex = ReadIndex(element, kSelectionEndIndex);
    mOrderedBeginIndex = std::min(mBeginIndex, mEndIndex);
    mOrderedEndIndex = std::max(mBeginIndex, mEndIndex);
    mIndexesConverted = true;
}

bool operator==(const ZSelection& a, const ZSelection& b)
{
    if (a.mID != b.mID || a.mType != b.mType)
        return false;
    switch (a.mType) {
    case ZSelection::IndexRange:
        return a.mIndexesConverted != b.mIndexesConverted
            || (a.mOrderedBeginIndex == b.mOrderedBeginIndex && a.mOrderedEndIndex == b.mOrderedEndIndex);
    case ZSelection::DataRange:
        return a.mOrderedBeginValue == b.mOrderedBeginValue && a.mOrderedEndValue == b.mOrderedEndValue;
    default:
        return true;
    }
}

bool operator!=(const ZSelection& a, const ZSelection& b)
{
    return !(a == b);
}

int ZSelectionList::FindIndexOfItem(const ZDataToken& token) const
{
    const ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return -1;
    const auto criteria
        = ZData::MatchCriteria::Enum(ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet);
    for (int i = 0; i < size(); ++i) {
        if (repository->CompareTokens(at(i).GetDataToken(), token, criteria))
            return i;
    }
    return -1;
}

int ZSelectionList::FindIndexOfItem(const ExperimentUID& id) const
{
    for (int i = 0; i < size(); ++i) {
        if (at(i).GetID() == id)
            return i;
    }
    return -1;
}

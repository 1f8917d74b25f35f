#include "datarepository/sources/ZDataMeasurement.h"

#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZDataSet.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QVector>

#include <limits>

namespace ZDataMeasurementXmlNs {

using SnapshotNumbers = QMap<ZGroupDataTypeAndNumber, unsigned int>;

const QString kDataGroup = QStringLiteral("DataGroup");
const QString kNeverPreviews = QStringLiteral("DataMeasNeverPreviews");
const QString kExpectsFramedData = QStringLiteral("DataMeasExpectsFramedData");
const QString kDataSet = QStringLiteral("DataSet");
const QString kScopeSnapshots = QStringLiteral("NextScopeSnapshotMap");
const QString kFFTSnapshots = QStringLiteral("NextFFTSnapshotMap");
const QString kSnapshotEntry = QStringLiteral("NextSnapshotElement");
const QString kKeyGroup = QStringLiteral("KeyDataGroupType");
const QString kKeyNumber = QStringLiteral("KeyDataGroupNumber");
const QString kLastNumber = QStringLiteral("DataGroupNumber");

// An empty map writes no element.
void SaveSnapshotNumbers(QDomElement& element, const QString& name, const SnapshotNumbers& numbers)
{
    if (numbers.isEmpty())
        return;
    QDomDocument document = element.ownerDocument();
    QDomElement map = document.createElement(name);
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        QDomElement entry = document.createElement(kSnapshotEntry);
        entry.setAttribute(kKeyGroup, qulonglong(it.key().mDataGroup));
        entry.setAttribute(kKeyNumber, qulonglong(it.key().mNumber));
        entry.setAttribute(kLastNumber, qulonglong(it.value()));
        map.appendChild(entry);
    }
    element.appendChild(map);
}

// Missing or unreadable numbers read as 0; a repeated key keeps the last value.
void OpenSnapshotNumbers(const QDomElement& element, const QString& name, SnapshotNumbers& numbers)
{
    numbers.clear();
    const QDomElement map = element.firstChildElement(name);
    for (QDomElement entry = map.firstChildElement(kSnapshotEntry); !entry.isNull();
         entry = entry.nextSiblingElement(kSnapshotEntry)) {
        const ZGroupDataTypeAndNumber key { entry.attribute(kKeyGroup).toUInt(),
            entry.attribute(kKeyNumber).toUInt() };
        numbers.insert(key, entry.attribute(kLastNumber).toUInt());
    }
}

const QString kSetGroup = QStringLiteral("DataGroup");
const QString kSetNumber = QStringLiteral("DataGroupNumber");

ZGroupDataTypeAndNumber GroupAndNumberOfSet(const QDomElement& set)
{
    return { static_cast<unsigned int>(set.attribute(kSetGroup).trimmed().toInt()),
        set.attribute(kSetNumber).trimmed().toUInt() };
}

// Gives each set element a group and number of its own. A set claiming the
// group and number of an earlier one would be hidden behind it and dropped by
// the next save: it takes the number after the highest of its group instead.
// A renumbered set is opened from a copy, so the caller's document stays as read.
QVector<QDomElement> SetElementsWithDistinctNumbers(const QDomElement& element)
{
    QVector<QDomElement> sets;
    QMap<unsigned int, unsigned int> highest;
    for (QDomElement child = element.firstChildElement(kDataSet); !child.isNull();
         child = child.nextSiblingElement(kDataSet)) {
        sets.append(child);
        const ZGroupDataTypeAndNumber key = GroupAndNumberOfSet(child);
        highest[key.mDataGroup] = qMax(highest.value(key.mDataGroup), key.mNumber);
    }
    QMap<ZGroupDataTypeAndNumber, bool> claimed;
    for (QDomElement& set : sets) {
        const ZGroupDataTypeAndNumber key = GroupAndNumberOfSet(set);
        unsigned int& last = highest[key.mDataGroup];
        if (claimed.contains(key) && last < std::numeric_limits<unsigned int>::max()) {
            ++last;
            qCWarning(lcDataRepository).noquote() << QStringLiteral(
                "The data set %1 claims group %2 number %3 of another set; it is numbered %4")
                                                         .arg(set.attribute(QStringLiteral("DataSetID")))
                                                         .arg(key.mDataGroup)
                                                         .arg(key.mNumber)
                                                         .arg(last);
            set = set.cloneNode(true).toElement();
            set.setAttribute(kSetNumber, qulonglong(last));
            claimed.insert({ key.mDataGroup, last }, true);
            continue;
        }
        claimed.insert(key, true);
    }
    return sets;
}

} // namespace ZDataMeasurementXmlNs

void ZDataMeasurement::Save(QDomElement& element)
{
    using namespace ZDataMeasurementXmlNs;

    ZDataSource::Save(element);
    element.setAttribute(kDataGroup, qlonglong(mDataGroup));
    DomUtils::WriteBool(element, kNeverPreviews, mNeverPreviews);
    DomUtils::WriteBool(element, kExpectsFramedData, mExpectsFramedData);

    if (SavesDataSets()) {
        QList<ExperimentUID> ids;
        GetDataSetIDList(ids, ZData::DataSetFilter::All);
        for (const ExperimentUID& id : qAsConst(ids)) {
            ZDataSet* set = GetDataSet(id);
            if (!set || !set->IsSaved())
                continue;
            QDomElement child = element.ownerDocument().createElement(kDataSet);
            set->Save(child);
            element.appendChild(child);
        }
    }

    SaveSnapshotNumbers(element, kScopeSnapshots, mNextScopeSnapshotNumbers);
    SaveSnapshotNumbers(element, kFFTSnapshots, mNextFFTSnapshotNumbers);
}

void ZDataMeasurement::Open(QDomElement& element)
{
    using namespace ZDataMeasurementXmlNs;

    ZDataSource::Open(element);
    mDataGroup = DataGroup(element.attribute(kDataGroup).toInt());
    mNeverPreviews = false;
    DomUtils::ReadBool(element, kNeverPreviews, mNeverPreviews);
    mExpectsFramedData = false;
    DomUtils::ReadBool(element, kExpectsFramedData, mExpectsFramedData);

    ClearDataSetList();
    for (QDomElement& child : SetElementsWithDistinctNumbers(element)) {
        auto* set = new ZDataSet(this);
        set->Open(child);
        AddDataSetToList(set);
    }

    OpenSnapshotNumbers(element, kScopeSnapshots, mNextScopeSnapshotNumbers);
    OpenSnapshotNumbers(element, kFFTSnapshots, mNextFFTSnapshotNumbers);
}

#include "datarepository/sources/ZDataMeasurement.h"

#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/dataset/ZDataSet.h"

#include <QDomDocument>
#include <QDomElement>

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
    for (QDomElement child = element.firstChildElement(kDataSet); !child.isNull();
         child = child.nextSiblingElement(kDataSet)) {
        auto* set = new ZDataSet(this);
        set->Open(child);
        AddDataSetToList(set);
    }

    OpenSnapshotNumbers(element, kScopeSnapshots, mNextScopeSnapshotNumbers);
    OpenSnapshotNumbers(element, kFFTSnapshots, mNextFFTSnapshotNumbers);
}

#include "StorageTestSupport.h"
#include "doubles/TestDataMeasurement.h"
#include "support/ZEventSpy.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

namespace DataMeasurementXmlTestNs {

using Group = ZData::DataParameter::DataGroup;
using Face = ZData::IDataMeasurement;
using SnapshotNumbers = QMap<ZGroupDataTypeAndNumber, unsigned int>;

// A measurement that writes and reads what every measurement does; the
// protected state Save and Open touch is reachable from the tests.
class SavingMeasurement : public TestDataMeasurement
{
public:
    void Save(QDomElement& element) override { ZDataMeasurement::Save(element); }
    void Open(QDomElement& element) override { ZDataMeasurement::Open(element); }
    bool SavesDataSets() override { return mSavesSets; }

    bool mSavesSets = true;
    DataGroup& MeasurementGroup() { return mDataGroup; }
    bool NeverPreviews() const { return mNeverPreviews; }
    bool ExpectsFramedData() const { return mExpectsFramedData; }
    SnapshotNumbers& ScopeNumbers() { return mNextScopeSnapshotNumbers; }
    SnapshotNumbers& FFTNumbers() { return mNextFFTSnapshotNumbers; }
};

// One line per data-set event, naming the set: "added:N", "removed:N:final",
// "removed:N:recoverable".
void WatchDataSets(LvTest::ZEventJournal<QString>& events, Face& face)
{
    events.Watch(face.DataSetAddedEvent,
        [](Face&, ZData::ZDataSetAddedEventArgs& args) { return "added:" + args.mDataSet->GetName(); });
    events.Watch(face.DataSetDeletedEvent, [](Face&, ZData::ZDataSetDeletedEventArgs& args) {
        return "removed:" + args.mDataSet->GetName() + (args.mRecoverable ? ":recoverable" : ":final");
    });
}

// The lines so far, joined, then forgets them.
std::string Take(LvTest::ZEventJournal<QString>& events)
{
    return QStringList(events.TakeAll()).join(QStringLiteral(", ")).toStdString();
}

IDataStorage* NumberStorage(const QVector<double>& values)
{
    IDataStorage* storage = ZDataStorageFactory::CreateBufferDataStorage(
        ZData::BufferStorageType::Numeric, 100, ZData::MaxMeasurementResolution / 10.0, false, false);
    EXPECT_NE(storage, nullptr);
    for (double v : values)
        EXPECT_EQ(storage->AddData(ZDataValue(v)), ZData::DataError::NoError);
    return storage;
}

// The child elements the measurement adds, joined by " " (the source's own
// number-formatter child is left out).
std::string MeasurementChildren(const QDomElement& element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() != QLatin1String("DataSourceNumberFormatter"))
            names.append(child.tagName());
    }
    return names.join(QLatin1Char(' ')).toStdString();
}

QVector<double> DependentValues(ZDataSet& set)
{
    QVector<double> values;
    for (unsigned int i = 0; i < set.GetDataSizeFullAccess(); ++i) {
        ZDataValue value;
        EXPECT_EQ(set.GetDataAtIndexFullAccess(i, value), ZData::DataError::NoError);
        values.append(value.GetNumber());
    }
    return values;
}

class DataMeasurementXmlTest : public LvTest::StorageStagingFixture
{
protected:
    // A set named `name` holding the points (i, dependents[i]), added to the measurement.
    ZDataSet* AddSet(SavingMeasurement& measurement, const QString& name, Group::Enum group,
        unsigned int number, const QVector<double>& dependents,
        const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
    {
        QVector<double> independents;
        for (int i = 0; i < dependents.size(); ++i)
            independents.append(i);
        auto* set = new ZDataSet(id, number, group, false, ZData::IndependentVariableType::Time,
            NumberStorage(independents), NumberStorage(dependents), &measurement);
        set->SetName(name);
        measurement.AddDataSetToList(set);
        return set;
    }

    QDomElement NewSourceElement()
    {
        QDomElement element = mDocument.createElement(QStringLiteral("DataSource"));
        mDocument.appendChild(element);
        return element;
    }

    // A new element, parented in the document, from its text.
    QDomElement Parse(const QString& text)
    {
        QDomDocument parsed;
        EXPECT_TRUE(parsed.setContent(text));
        QDomElement element = mDocument.importNode(parsed.documentElement(), true).toElement();
        mDocument.appendChild(element);
        return element;
    }

    // "group/number:name" of each set the measurement lists, in list order.
    static std::string SetSummary(SavingMeasurement& measurement)
    {
        QList<ExperimentUID> ids;
        measurement.GetDataSetIDList(ids, ZData::DataSetFilter::All);
        QStringList lines;
        for (const ExperimentUID& id : qAsConst(ids)) {
            ZDataSet* set = measurement.GetDataSet(id);
            lines << QStringLiteral("%1/%2:%3")
                         .arg(int(set->GetDataGroup()))
                         .arg(set->GetDataGroupNumber())
                         .arg(set->GetName());
        }
        return lines.join(QStringLiteral(", ")).toStdString();
    }
};

TEST_F(DataMeasurementXmlTest, AttributesAndDataSetsSurviveSaveAndOpen)
{
    SavingMeasurement original;
    original.MeasurementGroup() = Group::Run;
    original.SetNeverPreviews(true);
    original.SetExpectsFramedData(true);
    // Added out of order: the file lists groups, then numbers, ascending.
    ZDataSet* model = AddSet(original, QStringLiteral("Model 1"), Group::Model, 1, { 5, 6 });
    ZDataSet* table2 = AddSet(original, QStringLiteral("Table 2"), Group::UserEnteredData, 2, { 20, 21, 22 });
    ZDataSet* table1 = AddSet(original, QStringLiteral("Table 1"), Group::UserEnteredData, 1, { 10, 11 });

    QDomElement element = NewSourceElement();
    original.Save(element);
    EXPECT_EQ(element.attribute("DataGroup"), "1");
    EXPECT_EQ(element.attribute("DataMeasNeverPreviews"), "TRUE");
    EXPECT_EQ(element.attribute("DataMeasExpectsFramedData"), "TRUE");
    EXPECT_EQ(element.attribute("EUID"), original.GetDataSourceEUID().toString());
    // Empty snapshot maps write no element.
    EXPECT_EQ(MeasurementChildren(element), "DataSet DataSet DataSet");
    QStringList savedIDs;
    for (QDomElement child = element.firstChildElement("DataSet"); !child.isNull();
         child = child.nextSiblingElement("DataSet"))
        savedIDs << child.attribute("DataSetID");
    const QStringList expectedIDs { table1->GetDataSetID().toString(), table2->GetDataSetID().toString(),
        model->GetDataSetID().toString() };
    EXPECT_EQ(savedIDs.join(' ').toStdString(), expectedIDs.join(' ').toStdString());

    // The measurement opened into held a set of its own: it goes for good.
    SavingMeasurement opened;
    LvTest::ZEventJournal<QString> events;
    WatchDataSets(events, opened);
    AddSet(opened, QStringLiteral("Stale"), Group::UserEnteredData, 1, { 1 });
    Take(events);
    opened.Open(element);
    EXPECT_EQ(Take(events), "removed:Stale:final, added:Table 1, added:Table 2, added:Model 1");

    EXPECT_EQ(opened.GetDataSourceEUID(), original.GetDataSourceEUID());
    EXPECT_EQ(opened.MeasurementGroup(), Group::Run);
    EXPECT_TRUE(opened.NeverPreviews());
    EXPECT_TRUE(opened.ExpectsFramedData());
    EXPECT_EQ(SetSummary(opened), "2/1:Table 1, 2/2:Table 2, 3/1:Model 1");
    struct Expected
    {
        ZDataSet* original;
        QVector<double> values;
    };
    for (const Expected& expected : { Expected { table1, { 10, 11 } }, Expected { table2, { 20, 21, 22 } },
             Expected { model, { 5, 6 } } }) {
        ZDataSet* set = opened.GetDataSet(expected.original->GetDataSetID());
        ASSERT_NE(set, nullptr) << expected.original->GetName().toStdString();
        EXPECT_EQ(DependentValues(*set), expected.values) << expected.original->GetName().toStdString();
        ZDataValue x;
        ASSERT_EQ(set->GetIndependentValueAtIndexFullAccess(1, x), ZData::DataError::NoError);
        EXPECT_DOUBLE_EQ(x.GetNumber(), 1.0);
    }
}

TEST_F(DataMeasurementXmlTest, OnlySetsToBeSavedAreWritten)
{
    SavingMeasurement measurement;
    AddSet(measurement, QStringLiteral("Table 1"), Group::UserEnteredData, 1, { 1 });
    AddSet(measurement, QStringLiteral("Automatic"), Group::UserEnteredData, 2, { 2 }, ZData::AutoSetID);
    AddSet(measurement, QStringLiteral("Calibration"), Group::CalibrationRun, 1, { 3 });

    QDomElement element = NewSourceElement();
    measurement.Save(element);
    ASSERT_EQ(MeasurementChildren(element), "DataSet");
    EXPECT_EQ(element.firstChildElement("DataSet").attribute("Name"), "Table 1");

    // A measurement that keeps no sets writes its attributes and no set at all.
    measurement.mSavesSets = false;
    QDomElement withoutSets = NewSourceElement();
    measurement.Save(withoutSets);
    EXPECT_EQ(MeasurementChildren(withoutSets), "");
    EXPECT_TRUE(withoutSets.hasAttribute("DataGroup"));
    EXPECT_TRUE(withoutSets.hasAttribute("DataMeasExpectsFramedData"));
}

TEST_F(DataMeasurementXmlTest, MissingOrUnreadableAttributesTakeTheirDefaults)
{
    struct Case
    {
        const char* xml;
        Group::Enum group;
        bool neverPreviews;
        bool expectsFramed;
    };
    const Case cases[] = {
        { "<DataSource/>", Group::Enum(0), false, false },
        { "<DataSource DataGroup=\"run\" DataMeasNeverPreviews=\"\" DataMeasExpectsFramedData=\"\"/>",
            Group::Enum(0), false, false },
        { "<DataSource DataGroup=\"9x\" DataMeasNeverPreviews=\"TRUE\" DataMeasExpectsFramedData=\"yes\"/>",
            Group::Enum(0), true, false },
        { "<DataSource DataGroup=\"12\" DataMeasNeverPreviews=\"FALSE\" DataMeasExpectsFramedData=\"TRUE\"/>",
            Group::Prediction, false, true },
    };
    for (const Case& c : cases) {
        SavingMeasurement measurement;
        measurement.MeasurementGroup() = Group::UserEnteredData;
        measurement.SetNeverPreviews(true);
        measurement.SetExpectsFramedData(true);
        measurement.GetNextSnapshotNumber(Group::Run, 1, Group::ScopeSnapshot);
        measurement.GetNextSnapshotNumber(Group::Run, 1, Group::FFTSnapshot);
        AddSet(measurement, QStringLiteral("Run 1"), Group::Run, 1, { 1 });

        QDomElement element = Parse(QString::fromLatin1(c.xml));
        measurement.Open(element);
        EXPECT_EQ(measurement.MeasurementGroup(), c.group) << c.xml;
        EXPECT_EQ(measurement.NeverPreviews(), c.neverPreviews) << c.xml;
        EXPECT_EQ(measurement.ExpectsFramedData(), c.expectsFramed) << c.xml;
        // What the element does not hold is not kept from before.
        EXPECT_EQ(measurement.GetNumberOfDataSets(ZData::DataSetFilter::All), 0u) << c.xml;
        EXPECT_TRUE(measurement.ScopeNumbers().isEmpty()) << c.xml;
        EXPECT_TRUE(measurement.FFTNumbers().isEmpty()) << c.xml;
    }
}

TEST_F(DataMeasurementXmlTest, SetsOpenedWhileEventsAreSuspendedAreAnnouncedOnResume)
{
    SavingMeasurement original;
    AddSet(original, QStringLiteral("Table 1"), Group::UserEnteredData, 1, { 1, 2 });
    AddSet(original, QStringLiteral("Table 2"), Group::UserEnteredData, 2, { 3 });
    QDomElement element = NewSourceElement();
    original.Save(element);

    SavingMeasurement opened;
    LvTest::ZEventJournal<QString> events;
    WatchDataSets(events, opened);
    opened.SuspendEventFiring();
    opened.Open(element);
    EXPECT_EQ(Take(events), "");
    EXPECT_EQ(opened.GetNumberOfDataSets(ZData::DataSetFilter::All), 2u);
    opened.ResumeEventFiring();
    EXPECT_EQ(Take(events), "added:Table 1, added:Table 2");
}

TEST_F(DataMeasurementXmlTest, SnapshotNumbersContinueAfterSaveAndOpen)
{
    SavingMeasurement original;
    for (int i = 0; i < 3; ++i)
        original.GetNextSnapshotNumber(Group::Run, 2, Group::ScopeSnapshot);
    original.GetNextSnapshotNumber(Group::Run, 1, Group::ScopeSnapshot);
    original.GetNextSnapshotNumber(Group::UserEnteredData, 1, Group::FFTSnapshot);
    original.GetNextSnapshotNumber(Group::UserEnteredData, 1, Group::FFTSnapshot);

    QDomElement element = NewSourceElement();
    original.Save(element);
    EXPECT_EQ(MeasurementChildren(element), "NextScopeSnapshotMap NextFFTSnapshotMap");
    // Entries in key order: (1, 1) before (1, 2).
    QStringList scope;
    const QDomElement scopeMap = element.firstChildElement("NextScopeSnapshotMap");
    for (QDomElement entry = scopeMap.firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement())
        scope << entry.tagName() + ":" + entry.attribute("KeyDataGroupType") + "/"
                + entry.attribute("KeyDataGroupNumber") + "=" + entry.attribute("DataGroupNumber");
    EXPECT_EQ(scope.join(", ").toStdString(), "NextSnapshotElement:1/1=1, NextSnapshotElement:1/2=3");

    SavingMeasurement opened;
    opened.Open(element);
    EXPECT_EQ(opened.GetNextSnapshotNumber(Group::Run, 2, Group::ScopeSnapshot), 4u);
    EXPECT_EQ(opened.GetNextSnapshotNumber(Group::Run, 1, Group::ScopeSnapshot), 2u);
    EXPECT_EQ(opened.GetNextSnapshotNumber(Group::UserEnteredData, 1, Group::FFTSnapshot), 3u);
    // The two maps stay apart.
    EXPECT_EQ(opened.GetNextSnapshotNumber(Group::UserEnteredData, 1, Group::ScopeSnapshot), 1u);
}

TEST_F(DataMeasurementXmlTest, SnapshotEntriesReadRepeatedAndIncompleteKeys)
{
    QDomElement element = Parse(QStringLiteral(
        "<DataSource>"
        "<NextScopeSnapshotMap>"
        "<NextSnapshotElement KeyDataGroupType=\"1\" KeyDataGroupNumber=\"4\" DataGroupNumber=\"2\"/>"
        "<NextSnapshotElement KeyDataGroupType=\"1\" KeyDataGroupNumber=\"4\" DataGroupNumber=\"7\"/>"
        "<NextSnapshotElement KeyDataGroupNumber=\"5\" DataGroupNumber=\"x\"/>"
        "<Other KeyDataGroupType=\"2\" KeyDataGroupNumber=\"2\" DataGroupNumber=\"9\"/>"
        "</NextScopeSnapshotMap>"
        "</DataSource>"));
    SavingMeasurement measurement;
    measurement.Open(element);
    // A repeated key keeps its last value; missing or unreadable numbers are 0.
    const SnapshotNumbers expected { { ZGroupDataTypeAndNumber { 0, 5 }, 0u },
        { ZGroupDataTypeAndNumber { 1, 4 }, 7u } };
    EXPECT_TRUE(measurement.ScopeNumbers() == expected);
    EXPECT_TRUE(measurement.FFTNumbers().isEmpty());
}

} // namespace DataMeasurementXmlTestNs

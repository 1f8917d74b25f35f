#include "ParameterManagerTestSupport.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTimeZone>
#include <QVariantMap>

namespace ParameterTablesXmlTestNs {

using namespace ParameterManagerTestSupport;

using DataGroup = ZData::DataParameter::DataGroup;
using Attribute = ZData::DataParameter::Attribute;
namespace P = ZData::DataParameter;

QString SaveTables(ZDataParameterManager& manager)
{
    QDomDocument document;
    QDomElement root = document.createElement("RunParameters");
    document.appendChild(root);
    manager.Save(root);
    return document.toString(1);
}

void OpenTables(ZDataParameterManager& manager, const QString& xml)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(xml));
    QDomElement root = document.documentElement();
    manager.Open(root);
}

QString ReadFixture(const char* name)
{
    QFile file(QStringLiteral(LORVANTA_TEST_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QVariant RawRunValue(ZDataParameterManager& manager, unsigned int run, const ExperimentUID& parameter)
{
    QVariant value("NoFormat");
    if (manager.GetRunParameterValue(value, run, parameter) != 0)
        return QVariant();
    return value;
}

QVariant TrialValue(ZDataParameterManager& manager, unsigned int trial, const ExperimentUID& parameter)
{
    QVariant value;
    if (manager.GetTrialParameterValue(value, trial, parameter) != 0)
        return QVariant();
    return value;
}

QDateTime Utc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

class ParameterTablesXmlTest : public ManagerFixture
{
protected:
    // Stands for the repository opening a file: a fresh table, then Open.
    void Reopen(const QString& xml)
    {
        ZDataParameterManager::Stop();
        ZDataParameterManager::Start();
        mManager = ZDataParameterManager::Instance();
        OpenTables(*mManager, xml);
    }

    const ExperimentUID mMass = Id(0xD00);
    const ExperimentUID mNote = Id(0xD01);
    const ExperimentUID mFlag = Id(0xD02);
    const ExperimentUID mWhen = Id(0xD03);
    const ExperimentUID mHeight = Id(0xD04);
};

TEST_F(ParameterTablesXmlTest, WholeTableSurvivesSaveAndOpen)
{
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    const ExperimentUID trial2 = AddTrial(m, 2);
    const ExperimentUID trial3 = AddTrial(m, 3); // no runs yet
    const ExperimentUID run1 = AddRun(m, 1, trial1, "Drop");
    const ExperimentUID run2 = AddRun(m, 2, trial2, "Swing");
    m.AddRunParameter(mMass, "Mass", Attribute::UserParameter);
    m.AddRunParameter(mNote, "Note", Attribute::Enum(Attribute::UserParameter | Attribute::Hidden));
    m.AddRunParameter(mFlag, "Flag", Attribute::UserParameter);
    m.AddRunParameter(mWhen, "When", Attribute::UserParameter);
    m.AddTrialParameter(mHeight, "Height", Attribute::UserParameter);

    // Times on both sides of what 32 unsigned bits of seconds can hold.
    const QDateTime moonLanding = Utc(-14182940);
    const QDateTime farFuture = Utc(7258118400LL); // 2200-01-01
    const QDateTime ordinary = Utc(1700000000);
    struct Write
    {
        ExperimentUID row;
        ExperimentUID parameter;
        QVariant value;
    };
    QVariantMap periods;
    periods.insert(Id(0xE00).toString(), 0.02);
    periods.insert(Id(0xE01).toString(), 1.5);
    const Write writes[] = {
        { run1, P::RunStartTime, moonLanding },
        { run1, P::RunStopTime, farFuture },
        { run1, P::RecordingStartTime, ordinary },
        { run1, P::SampleRates, periods },
        { run1, P::RecordingMode, int(ZData::RecordingMode::Continuous) },
        { run1, P::RunComment, QString("windy day") },
        { run1, mMass, 0.125 },
        { run1, mNote, QString("first <try> & \"quoted\"") },
        { run1, mFlag, true },
        { run1, mWhen, ordinary },
        { run2, mMass, 42 },
        { trial1, mHeight, 1.75 },
    };
    for (const Write& w : writes) {
        QVariant value = w.value;
        ASSERT_EQ(m.ForceSetDataParameterValue(w.row, w.parameter, value), 0u);
    }
    QVariant massPreset(0.5);
    ASSERT_EQ(m.PresetDataParameterValue(mMass, trial3, massPreset), 0u);
    QVariant heightPreset(2.25);
    ASSERT_EQ(m.PresetDataParameterValue(mHeight, trial3, heightPreset), 0u);

    const QString saved = SaveTables(m);
    Reopen(saved);
    ZDataParameterManager& r = *mManager;

    EXPECT_EQ(r.GetListOfRunParameterIDs(), QVector<unsigned int>({ 1, 2 }));
    EXPECT_EQ(r.GetListOfTrialNumbers(), QVector<unsigned int>({ 1, 2, 3 }));
    EXPECT_EQ(r.GetUniqueRunGroupID(2), run2);
    EXPECT_EQ(r.GetTrialID(3), trial3);
    EXPECT_EQ(r.GetCorrespondingRunNumbersForTrialNumber(1), QVector<unsigned int>({ 1 }));
    EXPECT_EQ(r.GetCorrespondingRunNumbersForTrialNumber(2), QVector<unsigned int>({ 2 }));

    EXPECT_EQ(RawRunValue(r, 1, P::RunName), "Drop");
    EXPECT_EQ(
        RawRunValue(r, 1, P::RunStartTime).toDateTime().toSecsSinceEpoch(), moonLanding.toSecsSinceEpoch());
    EXPECT_EQ(
        RawRunValue(r, 1, P::RunStopTime).toDateTime().toSecsSinceEpoch(), farFuture.toSecsSinceEpoch());
    EXPECT_EQ(RawRunValue(r, 1, P::RecordingStartTime).toDateTime().toSecsSinceEpoch(),
        ordinary.toSecsSinceEpoch());
    EXPECT_EQ(RawRunValue(r, 1, P::SampleRates).toMap(), periods);
    EXPECT_EQ(RawRunValue(r, 1, P::RecordingMode).toInt(), 1);
    EXPECT_EQ(RawRunValue(r, 1, P::TrialID), trial1.toString());
    EXPECT_EQ(RawRunValue(r, 1, P::RunComment), "windy day");
    // User values keep their types.
    EXPECT_EQ(RawRunValue(r, 1, mMass), QVariant(0.125));
    EXPECT_EQ(RawRunValue(r, 1, mNote), QVariant(QString("first <try> & \"quoted\"")));
    EXPECT_EQ(RawRunValue(r, 1, mFlag), QVariant(true));
    EXPECT_EQ(RawRunValue(r, 1, mWhen).toDateTime(), ordinary);
    EXPECT_EQ(RawRunValue(r, 2, mMass), QVariant(42));
    EXPECT_FALSE(RawRunValue(r, 2, mFlag).isValid());
    EXPECT_EQ(TrialValue(r, 1, mHeight), QVariant(1.75));
    EXPECT_EQ(TrialValue(r, 3, P::TrialName), "Trial 3");

    // Definitions: names and attributes.
    QString name;
    Attribute::Enum attributes = Attribute::None;
    ZData::DataParameter::DataGroup::Enum group = DataGroup::NoGroup;
    EXPECT_EQ(r.GetDataParameterInfo(mNote, group, name, attributes), 0u);
    EXPECT_EQ(group, DataGroup::Run);
    EXPECT_EQ(name, "Note");
    EXPECT_EQ(attributes, Attribute::UserParameter | Attribute::Hidden);
    EXPECT_EQ(r.GetDataParameterInfo(mHeight, group, name, attributes), 0u);
    EXPECT_EQ(group, DataGroup::Trial);
    r.GetDataParameterAttributes(P::RunNumber, attributes);
    EXPECT_EQ(attributes, Attribute::ReadOnly | Attribute::Numeric);

    // Presets come back as text, for run and trial parameters alike.
    QVariant preset;
    EXPECT_EQ(r.RetrieveDataParameterValue(mMass, trial3, preset), 0u);
    EXPECT_EQ(preset.toString(), "0.5");
    EXPECT_EQ(r.RetrieveDataParameterValue(mHeight, trial3, preset), 0u);
    EXPECT_EQ(preset.toString(), "2.25");

    // The added parameters are listed again, in the order they were added.
    QList<ExperimentUID> list;
    r.GetDataParameterList(DataGroup::NoGroup, list);
    EXPECT_EQ(list.mid(10), QList<ExperimentUID>({ mMass, mNote, mFlag, mWhen, mHeight }));

    // Saving the reopened table writes the same text.
    EXPECT_EQ(SaveTables(r), saved);
}

TEST_F(ParameterTablesXmlTest, SavedListNamesOnlyAddedParametersStillDefined)
{
    ZDataParameterManager& m = *mManager;
    m.AddRunParameter(mMass, "Mass", Attribute::UserParameter);
    m.AddRunParameter(mNote, "Note", Attribute::UserParameter);
    m.AddTrialParameter(mHeight, "Height", Attribute::UserParameter);
    ASSERT_EQ(m.DeleteDataParameter(mNote, true), 0u);

    QDomDocument document;
    ASSERT_TRUE(document.setContent(SaveTables(m)));
    const QDomElement root = document.documentElement();
    QStringList children;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << e.tagName();
    EXPECT_EQ(children, QStringList({ "RunParameterGroup", "TrialParameterGroup", "DataParameterList" }));
    QStringList listed;
    const QDomElement list = root.firstChildElement("DataParameterList");
    for (QDomElement e = list.firstChildElement("DataParameterID"); !e.isNull();
         e = e.nextSiblingElement("DataParameterID"))
        listed << e.attribute("ID");
    EXPECT_EQ(listed, QStringList({ mMass.toString(), mHeight.toString() }));

    // Recovered, it is listed again.
    ASSERT_EQ(m.RecoverDataParameter(mNote), 0u);
    ASSERT_TRUE(document.setContent(SaveTables(m)));
    EXPECT_EQ(document.documentElement()
                  .firstChildElement("DataParameterList")
                  .elementsByTagName("DataParameterID")
                  .size(),
        3);
}

TEST_F(ParameterTablesXmlTest, FileWithoutTrialTablePutsEveryRunIntoTheFirstTrial)
{
    const QString xml = ReadFixture("RunParametersWithoutTrials.xml");
    ASSERT_FALSE(xml.isEmpty());
    // The repository has made the new experiment's first trial before it opens.
    ZDataParameterManager::Stop();
    ZDataParameterManager::Start();
    mManager = ZDataParameterManager::Instance();
    ZDataParameterManager& m = *mManager;
    const ExperimentUID trial1 = AddTrial(m, 1);
    OpenTables(m, xml);

    EXPECT_EQ(m.GetListOfRunParameterIDs(), QVector<unsigned int>({ 1, 2 }));
    EXPECT_EQ(m.GetCorrespondingRunNumbersForTrialNumber(1), QVector<unsigned int>({ 1, 2 }));
    for (unsigned int run : { 1u, 2u }) {
        SCOPED_TRACE(run);
        EXPECT_EQ(RawRunValue(m, run, P::TrialID), trial1.toString());
        EXPECT_FALSE(RawRunValue(m, run, P::RunComment).isValid());
    }
    EXPECT_EQ(RawRunValue(m, 2, P::RunName), "Second");
    EXPECT_EQ(RawRunValue(m, 1, P::RunStartTime).toDateTime().toSecsSinceEpoch(), 1500000000);
    // The file has a list of added parameters: it is taken as it stands.
    QList<ExperimentUID> list;
    m.GetDataParameterList(DataGroup::Run, list);
    EXPECT_EQ(list.last(), mMass);
    EXPECT_EQ(RawRunValue(m, 1, mMass), QVariant(2.5));
}

TEST_F(ParameterTablesXmlTest, FileWithoutParameterListListsUserParametersAndFixesNumberAttributes)
{
    const QString xml = ReadFixture("RunParametersWithoutParameterList.xml");
    ASSERT_FALSE(xml.isEmpty());
    Reopen(xml);
    ZDataParameterManager& m = *mManager;

    QList<ExperimentUID> list;
    m.GetDataParameterList(DataGroup::Run, list);
    EXPECT_TRUE(list.contains(mMass));
    EXPECT_TRUE(list.contains(mNote));
    m.GetDataParameterList(DataGroup::Trial, list);
    EXPECT_EQ(list, QList<ExperimentUID>({ P::TrialNumber, P::TrialName, mHeight }));

    // The file stored other bits for the two number parameters.
    Attribute::Enum attributes = Attribute::None;
    m.GetDataParameterAttributes(P::RunNumber, attributes);
    EXPECT_EQ(attributes, Attribute::ReadOnly | Attribute::Numeric);
    m.GetDataParameterAttributes(P::TrialNumber, attributes);
    EXPECT_EQ(attributes, Attribute::ReadOnly | Attribute::Numeric);

    EXPECT_EQ(m.GetCorrespondingRunNumbersForTrialNumber(1), QVector<unsigned int>({ 1 }));
    EXPECT_EQ(RawRunValue(m, 1, P::RunComment), "kept");
    EXPECT_EQ(TrialValue(m, 1, P::TrialName), "Only trial");
}

TEST_F(ParameterTablesXmlTest, EmptyElementLeavesAFreshTable)
{
    Reopen("<RunParameters/>");
    ZDataParameterManager& m = *mManager;
    EXPECT_TRUE(m.GetListOfRunParameterIDs().isEmpty());
    QList<ExperimentUID> list;
    EXPECT_EQ(m.GetDataParameterList(DataGroup::NoGroup, list), 0u);
    EXPECT_EQ(list.size(), 10);
}

} // namespace ParameterTablesXmlTestNs

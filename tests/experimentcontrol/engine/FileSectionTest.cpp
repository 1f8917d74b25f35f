#include "doubles/EngineFixture.h"
#include "doubles/RunControlRepository.h"

#include "experimentcontrol/conditions/ZStartCondition.h"
#include "experimentcontrol/conditions/ZStopCondition.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include <limits>

namespace FileSectionTestNs {

using Mode = ZData::RecordingMode;
using ToolMode = ExperimentControls::ToolMode;

// The engine's section saved into a document and opened again into the
// engine after a reset, as the experiment file does.
class FileSectionTest : public EngineFixture
{
protected:
    QDomElement SaveSection()
    {
        mDocument = QDomDocument();
        QDomElement section = mDocument.createElement(QStringLiteral("ExperimentControl"));
        mDocument.appendChild(section);
        Engine().Save(section);
        return section;
    }
    // Parses a section's text.
    QDomElement Section(const QString& text)
    {
        mDocument = QDomDocument();
        EXPECT_TRUE(mDocument.setContent(text));
        return mDocument.documentElement();
    }
    void OpenSection(QDomElement section)
    {
        Engine().Reset();
        Engine().Open(section);
    }
    // One set opened from its element's children.
    ZExperimentSettings* OpenSet(const QString& children)
    {
        OpenSection(Section(QStringLiteral("<ExperimentControl><ExperimentSettingsCollection>"
                                           "<ExperimentSettings SettingsId=\"4\">%1</ExperimentSettings>"
                                           "</ExperimentSettingsCollection></ExperimentControl>")
                                .arg(children)));
        return Settings(4);
    }

    RunControlRepository mRepository;
    QDomDocument mDocument;
};

TEST_F(FileSectionTest, SetsRunsAndNamesComeBackAsSaved)
{
    Namespaces::ZNumberedObjectID::Create(Namespaces::Namespace::Run);
    const Namespaces::ZNumberedObjectID two
        = Namespaces::ZNumberedObjectID::Create(Namespaces::Namespace::Run);
    Engine().SetCurrentRun(two);
    Engine().CreateSettings(3, false);
    MakeCurrentSet(7)->SetRecordingMode(Mode::Manual);
    QDomElement section = SaveSection();
    // Make the monitor run's name part of the file.
    section.firstChildElement(QStringLiteral("Runs")).setAttribute(QStringLiteral("MonitorRunName"), "Live");

    const QDomElement runs = section.firstChildElement();
    EXPECT_EQ(runs.tagName(), QStringLiteral("Runs"));
    EXPECT_EQ(runs.attribute(QStringLiteral("CurrentRunId")), QStringLiteral("2"));
    const QDomElement collection = runs.nextSiblingElement();
    EXPECT_EQ(collection.tagName(), QStringLiteral("ExperimentSettingsCollection"));
    EXPECT_EQ(collection.attribute(QStringLiteral("ActiveSettingsId")), QStringLiteral("7"));
    EXPECT_EQ(collection.firstChildElement().attribute(QStringLiteral("SettingsId")), QStringLiteral("3"));
    EXPECT_EQ(collection.lastChildElement().attribute(QStringLiteral("SettingsId")), QStringLiteral("7"));
    EXPECT_EQ(Engine().GetCurrentRecordingMode(section), Mode::Manual);

    OpenSection(section);
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 2u);
    EXPECT_EQ(Engine().GetMonitorRunName(), QStringLiteral("Live"));
    EXPECT_TRUE(Engine().HasSettings(3));
    EXPECT_TRUE(Engine().HasSettings(7));
    EXPECT_EQ(Engine().GetCurrentSettingsID(), 7u);
    EXPECT_EQ(Settings(7)->GetRecordingMode(), Mode::Manual);
    EXPECT_FALSE(Engine().GetInFileOpen());
    EXPECT_FALSE(Engine().GetIsDirty());
}

TEST_F(FileSectionTest, MissingPartsFallBack)
{
    Namespaces::ZNumberedObjectID::Create(Namespaces::Namespace::Run);
    Namespaces::ZNumberedObjectID::Create(Namespaces::Namespace::Run);
    const QString name = Engine().GetMonitorRunName();
    OpenSection(
        Section(QStringLiteral("<ExperimentControl><ExperimentSettingsCollection>"
                               "<ExperimentSettings SettingsId=\"9\"/><ExperimentSettings SettingsId=\"5\"/>"
                               "</ExperimentSettingsCollection></ExperimentControl>")));
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 1u);
    EXPECT_EQ(Engine().GetMonitorRunName(), name);
    EXPECT_EQ(Engine().GetCurrentSettingsID(), 5u);

    QDomElement none;
    OpenSection(none);
    EXPECT_EQ(Engine().GetCurrentSettingsID(), 0u);
    EXPECT_EQ(Engine().GetCurrentRecordingMode(none), Mode::Continuous);
}

TEST_F(FileSectionTest, NamesAndNumbersAreReadExactly)
{
    const std::pair<const char*, Mode::Enum> modes[] = { { "Manual", Mode::Manual }, { "2", Mode::Manual },
        { "manual", Mode::None }, { "FastMonitor", Mode::FastMonitor },
        // Numbers outside the known modes (a damaged file) keep the default.
        { "99", Mode::Continuous }, { "4294967295", Mode::Continuous } };
    for (const auto& c : modes) {
        SCOPED_TRACE(c.first);
        ZExperimentSettings* set
            = OpenSet(QStringLiteral("<RecordingMode Value=\"%1\"/>").arg(QLatin1String(c.first)));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetRecordingMode(), c.second);
    }
    const std::pair<const char*, ToolMode::Enum> tools[]
        = { { "", ToolMode::Record }, { "<ToolMode Value=\"Recording\"/>", ToolMode::Record },
              { "<ToolMode Value=\"Undefined\"/>", ToolMode::Undefined },
              { "<ToolMode Value=\"Playback\"/>", ToolMode::Playback } };
    for (const auto& c : tools) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(OpenSet(QLatin1String(c.first))->GetToolMode(), c.second);
    }
    ZExperimentSettings* set = OpenSet(QStringLiteral("<CommonSamplingRate Value=\"20\" Units=\"7936\"/>"));
    EXPECT_EQ(set->GetCommonSamplingRate(), SamplingRate(20.0, ZData::UnitType::Enum(7936)));
}

TEST_F(FileSectionTest, PlaybackPositionsKeepEveryDigitAndInfinity)
{
    for (int i = 0; i < 3; ++i)
        Namespaces::ZNumberedObjectID::Create(Namespaces::Namespace::Run);
    ZExperimentSettings* page = MakeCurrentSet(2);
    page->SetPlaybackPosition(1, 12345.678);
    page->SetPlaybackPosition(2, std::numeric_limits<double>::infinity());
    QDomElement section = SaveSection();
    const QDomElement runs = section.firstChildElement(QStringLiteral("ExperimentSettingsCollection"))
                                 .firstChildElement()
                                 .firstChildElement(QStringLiteral("PlaybackRuns"));
    EXPECT_EQ(runs.lastChildElement().attribute(QStringLiteral("Position")), QStringLiteral("inf"));
    OpenSection(section);
    ZExperimentSettings* opened = Settings(2);
    EXPECT_EQ(opened->GetPlaybackRunPositions().value(1), 12345.678);
    EXPECT_EQ(opened->GetPlaybackRunPositions().value(2), std::numeric_limits<double>::infinity());
    // No playback run saved: the last run.
    EXPECT_EQ(opened->GetPlaybackRun().GetValue(), 3u);
}

TEST_F(FileSectionTest, ConditionsComeBackAndOnlyOnesAreTrue)
{
    ZExperimentSettings* page = MakeCurrentSet(1);
    auto* start = static_cast<ZStartCondition*>(page->GetStartCondition());
    start->SetActive(true);
    start->SetBehavior(ZData::TriggerMode::NegativeEdge);
    start->SetValueThreshold(ZPhysicalQuantity(0.1 + 0.2, ZData::UnitType::Unitless));
    start->SetKeepPreTriggeredData(true);
    start->SetDataLength(Conditions::ConditionBuffers(
        ZDuration(2.5, ZData::UnitType::Seconds), ZDuration(1.0, ZData::UnitType::Seconds)));
    QDomElement section = SaveSection();
    OpenSection(section);
    auto* opened = static_cast<ZStartCondition*>(Settings(1)->GetStartCondition());
    EXPECT_TRUE(opened->GetActive());
    EXPECT_EQ(opened->GetBehavior(), ZData::TriggerMode::NegativeEdge);
    EXPECT_EQ(opened->GetValueThreshold().ToDouble(), 0.1 + 0.2);
    EXPECT_TRUE(opened->GetKeepPreTriggeredData());
    EXPECT_EQ(opened->GetDataLength().mPreTrigger.ToDouble(), 2.5);
    EXPECT_FALSE(Settings(1)->GetStopCondition()->GetActive());

    ZExperimentSettings* set = OpenSet(QStringLiteral(
        "<StartStopConditions><StartCondition Active=\"TRUE\" Behavior=\"IsAbove\"/></StartStopConditions>"));
    EXPECT_FALSE(set->GetStartCondition()->GetActive());
    EXPECT_EQ(set->GetStartCondition()->GetBehavior(), ZData::TriggerMode::IsAbove);
    // A behaviour number outside the known ones (a damaged file) is not taken.
    set = OpenSet(QStringLiteral("<StartStopConditions><StartCondition Behavior=\"4\"/><StopCondition "
                                 "Behavior=\"77\"/></StartStopConditions>"));
    EXPECT_EQ(set->GetStartCondition()->GetBehavior(), ZData::TriggerMode::IsAbove);
    EXPECT_EQ(set->GetStopCondition()->GetBehavior(), ZData::TriggerMode::None);
}

TEST_F(FileSectionTest, SensorSettingsOfUnknownOrTimerSensorsAreDropped)
{
    RateSensor& force = Plug(QStringLiteral("Force"));
    RateSensor& timers = Plug(QStringLiteral("Timers"));
    timers.mSensorID = 21000;
    const QString element = QStringLiteral("<SensorSettings SamplingRate=\"0.25\" SensorUid=\"%1\"/>");
    ZExperimentSettings* set
        = OpenSet(QStringLiteral("<SensorSettingsCollection>%1%2%3</SensorSettingsCollection>")
                      .arg(element.arg(force.GetEUID().toString()))
                      .arg(element.arg(timers.GetEUID().toString()))
                      .arg(element.arg(ExperimentUID(QUuid::createUuid()).toString())));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetSensorSettings().keys(), QList<ExperimentUID>({ force.GetEUID() }));
    EXPECT_EQ(set->GetSensorSettings().value(force.GetEUID())->GetSamplingRate(),
        SamplingRate(0.25, ZData::UnitType::Seconds));
}

} // namespace FileSectionTestNs

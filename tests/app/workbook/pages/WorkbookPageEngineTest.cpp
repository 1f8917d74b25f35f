#include "WorkbookTestFixture.h"

#include "datacommon/naming/ZNumberedObjectID.h"
#include "doubles/RecordingWorkspace.h"
#include "experimentcontrol/doubles/RateSensor.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "interface/doubles/FakeHub.h"

#include <QDomDocument>
#include <QDomElement>
#include <QTextStream>

namespace LvTest {

// Pages with the real engine on a hub that holds one sensor: the pages'
// settings sets and the sensor settings in them, through a save and a reopen
// as the experiment file does them (the engine's section, then the
// workbook's while the document opens).
class WorkbookPageEngineTest : public WorkbookTest
{
protected:
    void SetUp() override
    {
        mHub.Install();
        mHub.mSensors.append(&mSensor);
        ZExperimentControl::Instance()->Startup();
        Workbook::SetExperimentEngine(&ExperimentControls::ExperimentControl);
        WorkbookTest::SetUp();
    }

    void TearDown() override
    {
        WorkbookTest::TearDown();
        Workbook::SetExperimentEngine(nullptr);
        ZExperimentControl::Instance()->Shutdown();
        Namespaces::ZNumberedObjectID::Reset();
    }

    static ZExperimentControl* Engine() { return ZExperimentControl::Instance(); }
    static unsigned int Number(WorkbookPage* page) { return page->GetPageNumber().GetValue(); }

    // Whether the set holds settings of the hub's sensor.
    bool HoldsSensor(unsigned int id) const
    {
        const ZExperimentSettings* settings = Engine()->FindSettings(id);
        return settings && settings->GetSensorSettings().contains(mSensor.GetEUID());
    }

    QDomElement Section(QDomDocument& document, const QString& name)
    {
        QDomElement section = document.createElement(name);
        document.documentElement().appendChild(section);
        return section;
    }

    static QString Text(const QDomElement& element)
    {
        QString text;
        QTextStream stream(&text);
        element.save(stream, 1);
        return text;
    }

    FakeHub mHub;
    RateSensor mSensor { QStringLiteral("Voltage") };
};

TEST_F(WorkbookPageEngineTest, ReopenedSetsKeepTheirSensorSettingsWhilePagesSwitch)
{
    const unsigned int first = Number(mWorkbook->GetPage(0));
    mHub.RaiseSensor(mHub.SensorAdded, &mSensor);
    mWorkbook->SlotAddNewPage();
    const unsigned int second = Number(mWorkbook->GetPage(1));
    ASSERT_TRUE(HoldsSensor(first));
    ASSERT_TRUE(HoldsSensor(second));
    mWorkbook->setCurrentIndex(0);

    QDomDocument saved;
    saved.appendChild(saved.createElement(QStringLiteral("Experiment")));
    QDomElement engineSection = Section(saved, QStringLiteral("ExperimentControl"));
    Engine()->Save(engineSection);
    QDomElement workbookSection = Section(saved, QStringLiteral("Workbook"));
    mWorkbook->Save(workbookSection);

    // Closed: the pages give their sets back, the engine starts afresh.
    ZUndoStack::Instance()->Clear();
    mWorkbook.reset();
    Engine()->Reset();
    EXPECT_FALSE(Engine()->HasSettings(first));
    EXPECT_FALSE(Engine()->HasSettings(second));

    RecordingWorkspace workspace;
    workspace.mOpening = true;
    Engine()->Open(engineSection);
    mWorkbook = MakeWorkbook(false);
    mWorkbook->Open(workbookSection);
    workspace.mOpening = false;
    ASSERT_EQ(mWorkbook->count(), 2);

    for (int index : { 1, 0, 1, 0 }) {
        SCOPED_TRACE(index);
        mWorkbook->setCurrentIndex(index);
        EXPECT_EQ(Engine()->GetCurrentSettingsID(), index == 0 ? first : second);
        EXPECT_TRUE(HoldsSensor(first));
        EXPECT_TRUE(HoldsSensor(second));
    }

    // Saving again writes the engine's section as it was read.
    QDomDocument again;
    again.appendChild(again.createElement(QStringLiteral("Experiment")));
    QDomElement engineAgain = Section(again, QStringLiteral("ExperimentControl"));
    Engine()->Save(engineAgain);
    const QString after = Text(engineAgain);
    EXPECT_EQ(after, Text(engineSection));
    EXPECT_EQ(after.count(QStringLiteral("<SensorSettings ")), 2) << after.toStdString();
}

} // namespace LvTest

#pragma once

#include "app/workbook/api/IEmbeddableContent.h"

#include <QGraphicsWidget>
#include <QStringList>

// A display for the workbook tests: implements the display contract, keeps a
// small state that it saves and opens, offers one tool-bar property, and
// writes every call it receives into a journal shared by all test displays
// ("<class>:<call>"), so tests can check the order of calls across displays.
class TestDisplayContent : public QGraphicsWidget, public IEmbeddableContent
{
    Q_OBJECT
    Q_INTERFACES(IEmbeddableContent)
    Q_PROPERTY(bool ShowGrid READ GetShowGrid WRITE SetShowGrid)

public:
    // Registers test displays with the class factory under the class names
    // of the display types the tests use (graph, meter, text, table, digits,
    // empty display); runs once.
    static void RegisterTestDisplays();
    static QStringList& Journal();
    // The calls of one display class, without the class prefix.
    static QStringList CallsOf(const QString& className);

    explicit TestDisplayContent(const QString& className);
    ~TestDisplayContent() override;

    QString ClassName() const { return mClassName; }
    bool GetShowGrid() const { return mShowGrid; }
    void SetShowGrid(bool show) { mShowGrid = show; }
    Q_INVOKABLE QString GetMetaData(QString propertyName);

    // The state written into the display's own element.
    QString mState = QStringLiteral("initial");
    IWorkbookItemContent* mItem = nullptr;
    bool mLocked = false;
    bool mRespond = true;

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    void SetCurveFitEditor(ICurveFitEditor* editor) override;
    bool DropMimeData(const QMimeData& data) override;
    void OnItemActivated() override;
    void OnItemDeactivated(bool newPageIsBefore) override;
    void OnItemRemovedFromScene() override;
    void OnItemInsertedIntoScene() override;
    void SetRespondToNewDataSets(bool respond) override;
    void SetSecondDataOption(bool value) override;
    void OnRemovedFromPage() override;
    void OnAddedToPage(ExperimentUID pageId) override;
    void OnCreatedOnPage(ExperimentUID pageId) override;
    void RefreshProperties() override;
    void UpdateProperties(bool updateMetaData) override;
    void ShowRun(const ZDataToken& token) override;
    void SetLocked(bool locked) override;
    void GetObjectsForPropertyBrowser(PropertyObjects& objects) override;
    void SetWorkbookItem(IWorkbookItemContent* item) override;
    void SetAlternateMode(bool alternate) override;
    void ConnectFirstDataSource(const QString& dataSourceId) override;
    void ConnectSecondDataSource(const QString& dataSourceId) override;
    bool HasNextPrintPage() override;
    void BeginPrint() override;
    void EndPrint() override;
    void UpdateAppearance() override;
    void HideFloatingButtons() override;

private:
    void Record(const QString& call);

    QString mClassName;
    bool mShowGrid = false;
};

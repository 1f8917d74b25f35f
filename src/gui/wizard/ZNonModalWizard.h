#pragma once

#include <QFrame>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>

class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ZNonModalWizardPage;

// A wizard that lives inside another window: numbered pages with Back,
// Next, Cancel and Help, a history for going back, commit pages and
// completion. Stacked pages show one at a time; sliding steps keep the steps
// taken visible one below the other and slide each new one open. Pages are
// Qt children of the frame. Main thread only.
class ZNonModalWizard : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int startId READ startId WRITE setStartId)
    Q_PROPERTY(int currentId READ currentId)

public:
    enum NavButton { BackButton = 0, NextButton = 1, CancelButton = 2, HelpButton = 3, FinishButton = 4 };
    enum WizardType { StackedPages = 0, SlidingSteps = 1 };
    enum TransitionType { ForwardTransition = 0, BackwardTransition = 1, RestartTransition = 2 };

    ZNonModalWizard(QWidget* parent, WizardType type);
    ~ZNonModalWizard() override;

    WizardType GetWizardType() const { return mWizardType; }
    // Ignores id -1, a null page and an id already present.
    void setPage(int id, ZNonModalWizardPage* page);
    void setStartId(int id);
    int startId() const { return mStartId; }
    int currentId() const { return mCurrentId; }
    ZNonModalWizardPage* page(int id) const { return mPages.value(id); }
    ZNonModalWizardPage* currentPage() const { return page(mCurrentId); }
    QList<int> pageIds() const { return mPages.keys(); }
    int lastId() const { return mPages.isEmpty() ? -1 : mPages.lastKey(); }
    int pageIndex(const ZNonModalWizardPage* page) const;
    QList<int> GetHistory() const { return mHistory; }

    void SetNavButtonEnabled(NavButton button, bool enabled);
    void SetNavButtonContent(NavButton button, const QIcon& icon, const QString& text);
    QPushButton* GetNavButton(NavButton button) const;
    static void SetLocalizedWizardButtonString(NavButton button, const QString& text);
    static QString GetLocalizedWizardButtonString(NavButton button);
    void SetTitleWidget(QWidget* widget);

    void updateNextEnabledState();
    void updateCommitState();
    void disableNextState();
    bool AreControlsInitialized() const;
    void setPixmap(const QPixmap& pixmap) { mPixmap = pixmap; }
    QPixmap pixmap() const { return mPixmap; }

    virtual int nextId() const;
    virtual void OnCurrentPageChanged(int oldId, int newId, TransitionType transition);
    virtual void initializePage(int id);
    virtual void cleanupPage(int id);

public slots:
    void back();
    void next();
    void restart();
    void OnSlideForwardValueChanged();
    void OnSlideBackwardFinished();

signals:
    void currentIdChanged(int id);
    void helpRequested();
    void wizardFinished();
    void wizardAborted();

private:
    void CreateControls();
    QPushButton* CreateButton(NavButton button);
    void SwitchToPage(int id, TransitionType transition);
    void Animate(ZNonModalWizardPage* page, bool opening);
    void SetNextLabel(NavButton label);

    WizardType mWizardType;
    int mStartId = -1;
    int mCurrentId = -1;
    QMap<int, ZNonModalWizardPage*> mPages;
    QList<int> mHistory;
    QPixmap mPixmap;
    QStackedWidget* mStack = nullptr;
    QList<ZNonModalWizardPage*> mAddedPages;
    QVBoxLayout* mPageLayout = nullptr;
    QVBoxLayout* mOuterLayout = nullptr;
    QFrame* mButtonFrame = nullptr;
    QPushButton* mBackButton = nullptr;
    QPushButton* mNextButton = nullptr;
    QPushButton* mCancelButton = nullptr;
    QPushButton* mHelpButton = nullptr;
    QPointer<ZNonModalWizardPage> mClosingPage;
};

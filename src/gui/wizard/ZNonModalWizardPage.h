#pragma once

#include <QFrame>
#include <QPixmap>

class QGridLayout;
class QLabel;
class ZNonModalWizard;

// The base of every page of a non-modal wizard; a Qt child of its wizard.
class ZNonModalWizardPage : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    explicit ZNonModalWizardPage(ZNonModalWizard* wizard);

    void setTitle(const QString& title) { mTitle = title; }
    QString title() const { return mTitle; }
    void setPixmap(const QPixmap& pixmap) { mPixmap = pixmap; }
    QPixmap pixmap() const { return mPixmap; }
    ZNonModalWizard* wizard() const { return mWizard; }

    virtual void initializePage() { }
    virtual void cleanupPage() { }
    virtual void enterPage(int previousId) { Q_UNUSED(previousId) }
    virtual void leavePage(int nextId) { Q_UNUSED(nextId) }
    virtual bool isCommitPage() const { return false; }
    virtual bool isComplete() const { return true; }
    // The next larger id in the wizard, or -1.
    virtual int nextId() const;
    virtual void setPageIndex(int index) { Q_UNUSED(index) }
    // Asked before Next leaves the page.
    virtual bool validatePage() { return true; }
    virtual bool finishPage() { return false; }

signals:
    void completeChanged();
    void commitChanged();

protected slots:
    void OnCompleteChanged();
    void OnCommitChanged();

private:
    QString mTitle;
    QPixmap mPixmap;
    ZNonModalWizard* mWizard = nullptr;
};

// A numbered step with a prompt and one control: the page shape of the
// application's wizards. The number is the step's 1-based position on the
// path taken since the last restart.
class ZResponsiveStepPage : public ZNonModalWizardPage
{
    Q_OBJECT

public:
    explicit ZResponsiveStepPage(ZNonModalWizard* wizard);

    void SetPromptLabel(const QString& text);
    // Deletes the previous control.
    void SetControl(QWidget* control);
    void setPageIndex(int index) override;

    QLabel* GetStepIndicator() const { return mStepIndicator; }
    QLabel* GetPrompt() const { return mPrompt; }
    QWidget* GetControl() const { return mControl; }

private:
    QLabel* mStepIndicator = nullptr;
    QLabel* mPrompt = nullptr;
    QWidget* mControl = nullptr;
    QGridLayout* mLayout = nullptr;
};

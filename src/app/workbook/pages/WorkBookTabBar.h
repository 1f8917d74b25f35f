#pragma once

#include <QString>
#include <QTabBar>

class Workbook;
class ZLineEdit;

// The workbook's tab bar: renames a page in place on a double-click, shows a
// close button on the current tab only (enabled while that page may be
// closed), makes every inserted tab current and remembers which tab was
// current before the last press, for the page-switch undo steps.
class WorkBookTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit WorkBookTabBar(Workbook* workbook);

    void UpdateCloseButtons(int from, int to);
    void HideInactiveCloseButtons();
    void SetCloseButtonEnabled(int index, bool enabled);
    int GetPreviousIndex() const { return mPreviousIndex; }
    bool IsEditing() const { return mEditing; }
    ZLineEdit* GetEditor() const { return mEditor; }

signals:
    void EditingFinished(const QString& newTabName, const QString& oldTabName);

public slots:
    void EditingFinished();
    void EditingCanceled();
    void currentIndexChanged(int index);
    void StartEditing();
    void SlotTextEdited(const QString& text);
    void SlotTabMoved(int from, int to);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void customEvent(QEvent* event) override;
    void tabInserted(int index) override;

private:
    void PlaceEditor();

    int mEditedIndex = -1;
    bool mEditing = false;
    ZLineEdit* mEditor = nullptr;
    QString mStartText;
    Workbook* mWorkbook = nullptr;
    int mPreviousIndex = -1;
};

#pragma once

#include "app/workbook/toolbars/ConfigurableToolBar.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QWidgetAction>

class PageDisplayPalette;
class QLabel;
class QMimeData;
class QSignalMapper;
class QToolBar;
class QVBoxLayout;

// The widget of one palette entry: the display type's icon above its label.
// Starts drags, reports double clicks and takes dropped data tokens of a kind
// the type accepts.
class PageDisplayPaletteItem : public QWidget
{
    Q_OBJECT

public:
    explicit PageDisplayPaletteItem(QWidget* parent);

    void SetData(const QString& name, const QString& iconPath, const QString& key);
    void SetLabelVisible(bool visible);
    QString GetKey() const { return mKey; }
    bool IsHighlighted() const { return mHighlighted; }
    void SetHighlighted(bool highlighted);
    QLabel* GetTextLabel() const { return mTextLabel; }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void SignalItemDoubleClicked(const QString& GUID);
    void SignalDataTokenDropped(const QString& GUID, const QMimeData& tokenData);
    void SignalItemDragged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* mIconLabel = nullptr;
    QLabel* mTextLabel = nullptr;
    QString mKey;
    bool mHighlighted = false;
    bool mPressed = false;
    QPoint mPressPos;
};

// One palette entry as a tool-bar action; its object name is the key under
// which the entry's visibility is saved.
class PageDisplayPaletteItemWidgetAction : public QWidgetAction
{
    Q_OBJECT

public:
    PageDisplayPaletteItemWidgetAction(QObject* parent, PageDisplayPalette* palette,
        QSignalMapper* dragMapper, const QString& displayName, const QString& iconPath,
        const QString& displayClassName, bool showLabel, int sortOrder);

    QString GetDisplayClassName() const { return mDisplayClassName; }
    int GetSortOrder() const { return mSortOrder; }
    PageDisplayPaletteItem* GetItem() const { return mItem; }
    // The object name that files written before the names were made
    // distinct used for this entry; empty when it never differed.
    QString GetLegacyObjectName() const { return mLegacyObjectName; }
    void SetLegacyObjectName(const QString& name) { mLegacyObjectName = name; }

protected:
    QWidget* createWidget(QWidget* parent) override;
    void deleteWidget(QWidget* widget) override;

private:
    PageDisplayPalette* mPalette; // not owned
    QSignalMapper* mDragMapper; // not owned
    PageDisplayPaletteItem* mItem = nullptr;
    QString mDisplayName;
    QString mIconPath;
    QString mDisplayClassName;
    QString mLegacyObjectName;
    bool mShowLabel;
    int mSortOrder;
};

// The display palette at the side of a page: one entry per display type
// (and page template key), added to the page by double click, by dropping a
// data token on an entry or by dragging an entry onto the page. A
// configurable tool bar of kind 2 whose entries the user hides through the
// visibility menu; their visibility is saved in the page's element.
class PageDisplayPalette : public ConfigurableToolBar
{
    Q_OBJECT

public:
    // The page (may be null) and whether it is the master page decide which
    // types are offered.
    explicit PageDisplayPalette(QWidget* parent, WorkbookPage* page = nullptr, bool masterPage = false);
    ~PageDisplayPalette() override;

    int GetToolBarKind() const override { return Kind::DisplayPalette; }
    QString GetVisibilityButtonToolTip() const override;
    void SetupTitleFrame() override;
    void ShowOnlyCategory(int categoryId);
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    QList<QAction*> GetEntries() const { return mEntries; }
    PageDisplayPaletteItemWidgetAction* FindEntry(const QString& displayClassName) const;
    QToolBar* GetToolBar() const { return mToolBar; }

signals:
    void SignalStartDrag(QObject* widget);
    void SignalAddPaletteItem(const QMimeData& displayData, const QMimeData& tokenData);

protected slots:
    void SlotStartDrag(QObject* widget);
    void SlotItemDoubleClicked(const QString& GUID);
    void SlotDataTokenDragged(const QString& GUID, const QMimeData& tokenData);

private:
    void BuildForm();
    void FillPalette();
    void SetEntriesAcceptDrops(bool accept);
    // Writes the payload of the type or template named by the key; false
    // when the key names neither.
    static bool WritePayload(const QString& key, QMimeData& data, QString* imagePath);

    bool mMasterPage = false;
    QVBoxLayout* mMainLayout = nullptr;
    QSignalMapper* mDragMapper = nullptr;
    QList<QAction*> mEntries;
    QToolBar* mToolBar = nullptr;
};

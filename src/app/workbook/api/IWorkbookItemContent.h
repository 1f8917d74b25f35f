#pragma once

#include <QObject>
#include <QSizeF>

class ICanvasListenerService;
class IToolListenerService;
class LVDisplayTitle;

// The item frame's side of the display contract, handed to a display by
// IEmbeddableContent::SetWorkbookItem. Valid for the display's whole life.
class IWorkbookItemContent
{
public:
    virtual void ApplyDefaultSettings() = 0;
    // The frame line drawn whatever the user's frame setting says.
    virtual void SetAlwaysShowFrame(bool always) = 0;
    virtual bool GetAlwaysShowFrame() const = 0;
    virtual void StoreToolBarViewState() = 0;
    virtual void RestoreToolBarViewState() = 0;
    virtual void SetToolBarVisible(bool visible) = 0;
    virtual bool GetFloatingToolBar() const = 0;
    // Width of the tool bar widget; 0 without one.
    virtual int GetToolBarWidth() const = 0;
    virtual bool IsToolBarEnabled() const = 0;
    virtual void SetToolBarEnabled(bool enabled) = 0;
    virtual bool TitleHasFocus() const = 0;
    virtual LVDisplayTitle* GetTitle() const = 0;
    virtual void SetShowTitle(bool show) = 0;
    virtual QSizeF GetContentSize() const = 0;
    // The page's listener services; null while the frame is on no page.
    virtual ICanvasListenerService* GetCanvasListenerService() const = 0;
    virtual IToolListenerService* GetToolListenerService() const = 0;

protected:
    ~IWorkbookItemContent() = default;
};

Q_DECLARE_INTERFACE(IWorkbookItemContent, "IWorkbookItemContent")

#pragma once

#include <QStringList>

class QAction;
class QObject;

// The application's clipboard manager as the text widgets see it: a focused
// widget registers as the target of the Edit menu's Cut, Copy and Paste and
// leaves when it loses the focus. The table engine provides the one
// implementation and registers it; while none is registered the widgets skip
// the registration. Main thread only.
class IClipboardManager
{
public:
    virtual ~IClipboardManager() = default;

    // Makes target the receiver of Cut, Copy and Paste. Signal and slot
    // texts are Qt's encoded texts (SIGNAL/SLOT); all but the first three
    // arguments may be null and must stay valid while the target is set.
    virtual void SetTarget(QObject* target, QStringList& mimeTypes, const char* copyAvailableSignal,
        const char* cutSlot, const char* copySlot, const char* pasteSlot, const char* pasteAvailableSignal,
        const char* cutAvailableSignal)
        = 0;
    // Forgets the target; the three actions go grey.
    virtual void ClearTarget() = 0;
    // The main window's Cut, Copy and Paste commands, which the manager
    // enables, disables and performs from then on.
    virtual void SetEditActions(QAction* /*cut*/, QAction* /*copy*/, QAction* /*paste*/) { }

    static IClipboardManager* Instance() { return sInstance; }
    // The table engine registers its manager here (null when it goes).
    static void SetInstance(IClipboardManager* manager) { sInstance = manager; }

private:
    static inline IClipboardManager* sInstance = nullptr;
};

#pragma once

#include "gui/api/IClipboardManager.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

// Records the targets that register with the clipboard manager; registers
// itself for its lifetime.
class FakeClipboardManager final : public IClipboardManager
{
public:
    FakeClipboardManager() { IClipboardManager::SetInstance(this); }
    ~FakeClipboardManager() override { IClipboardManager::SetInstance(nullptr); }

    void SetTarget(QObject* target, QStringList& mimeTypes, const char* copyAvailableSignal,
        const char* cutSlot, const char* copySlot, const char* pasteSlot, const char*, const char*) override
    {
        mTarget = target;
        mFormats = mimeTypes;
        mCopySignal = copyAvailableSignal ? QByteArray(copyAvailableSignal) : QByteArray();
        mCutSlot = cutSlot ? QByteArray(cutSlot) : QByteArray();
        mCopySlot = copySlot ? QByteArray(copySlot) : QByteArray();
        mPasteSlot = pasteSlot ? QByteArray(pasteSlot) : QByteArray();
        ++mSetCount;
    }
    void ClearTarget() override
    {
        mTarget = nullptr;
        ++mClearCount;
    }

    QObject* mTarget = nullptr;
    QStringList mFormats;
    QByteArray mCopySignal;
    QByteArray mCutSlot;
    QByteArray mCopySlot;
    QByteArray mPasteSlot;
    int mSetCount = 0;
    int mClearCount = 0;
};

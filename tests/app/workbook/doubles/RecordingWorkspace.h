#pragma once

#include "app/api/IWorkspace.h"

// A workspace that records the property pop-ups asked of it and says a
// document is opening while mOpening is set; registers itself for its
// lifetime.
class RecordingWorkspace final : public IWorkspace
{
public:
    RecordingWorkspace() { IWorkspace::SetInstance(this); }
    ~RecordingWorkspace() override { IWorkspace::SetInstance(nullptr); }

    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    void RemoveProgressDialog() override { }
    void TaskStarted(ZProgressTask*) override { }
    void TaskCompleted(ZProgressTask*) override { }
    void TaskUpdated(ZProgressTask*) override { }

    bool ShowItemPropertyDialog(QGraphicsItem* anchor, const PropertyObjects& objects, const QRectF& rect,
        const ExperimentUID&) override
    {
        mAnchor = anchor;
        mObjects = objects;
        mRect = rect;
        ++mPopups;
        return true;
    }

    bool IsDocumentOpening() override { return mOpening; }

    QGraphicsItem* mAnchor = nullptr;
    bool mOpening = false;
    PropertyObjects mObjects;
    QRectF mRect;
    int mPopups = 0;
};

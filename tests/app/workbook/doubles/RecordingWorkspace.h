#pragma once

#include "app/api/IWorkspace.h"

// A workspace that records the property pop-ups asked of it, has a property
// dialog while mHasDialog is set and says a document is opening while
// mOpening is set; registers itself for its lifetime.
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

    bool HasPropertyDialog() const override { return mHasDialog; }

    bool ShowWidgetPropertyDialog(
        QWidget* anchor, const PropertyObjects& objects, const QRect& rect, const ExperimentUID&) override
    {
        mWidgetAnchor = anchor;
        mObjects = objects;
        mRect = rect;
        ++mPopups;
        return true;
    }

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
    QWidget* mWidgetAnchor = nullptr;
    bool mHasDialog = true;
    bool mOpening = false;
    PropertyObjects mObjects;
    QRectF mRect;
    int mPopups = 0;
};

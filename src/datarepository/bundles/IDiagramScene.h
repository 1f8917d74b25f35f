#pragma once

#include <QString>

// One node of a diagnostic diagram; the scene owns it.
class IDiagramItem
{
public:
    virtual ~IDiagramItem() = default;
};

// Where the bundle diagram draws: a tree of labelled, coloured nodes. A
// viewer of diagnostic drawings implements it; the bundle only adds nodes.
class IDiagramScene
{
public:
    virtual ~IDiagramScene() = default;
    // A new node under parent (a top-level node for null); the scene keeps
    // ownership. Colour is 0xRRGGBB.
    virtual IDiagramItem* AddItem(IDiagramItem* parent, const QString& label, unsigned int colour) = 0;
};

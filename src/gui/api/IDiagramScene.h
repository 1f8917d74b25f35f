#pragma once

#include <QString>

// Shapes of the nodes of a diagnostic tree diagram.
struct DiagramShapes
{
    enum Enum {
        Rectangle = 0,
        WideRectangle = 1,
        RoundedRectangle = 2,
        Diamond = 3,
        Parallelogram = 4,
        Trapezoid = 5,
        Circle = 6,
        Ellipse = 7
    };
    static constexpr const char* names[] = { "Rectangle", "WideRectangle", "RoundedRectangle", "Diamond",
        "Parallelogram", "Trapezoid", "Circle", "Ellipse" };
};

// How the nodes of one level of a tree diagram line up.
struct DiagramAlignment
{
    enum Enum { Near = 0, Center = 1, Far = 2, BinaryTree = 3 };
    static constexpr const char* names[] = { "Near", "Center", "Far", "BinaryTree" };
};

// One node of a diagnostic tree diagram; the scene owns it. Packed colours
// read as 0xRRGGBBAA; components run 0 to 255.
class IDiagramItem
{
public:
    virtual void SetItemColor(int red, int green, int blue, int alpha) = 0;
    virtual void SetItemBorderColor(int red, int green, int blue, int alpha) = 0;
    virtual void SetItemColor(unsigned int rgba) = 0;
    virtual void SetItemBorderColor(unsigned int rgba) = 0;

protected:
    ~IDiagramItem() = default;
};

// Where developers' diagnostic diagrams draw: a tree of labelled nodes added
// level by level, parents before children. A viewer of such diagrams
// implements it; producers (data bundles, calculator expressions) only add
// nodes and colour them.
class IDiagramScene
{
public:
    // A new node at that level, under parent (none for a root); the scene
    // keeps ownership. Null once the scene no longer takes nodes.
    virtual IDiagramItem* AddDiagramItem(int level, DiagramShapes::Enum shape, IDiagramItem* parent) = 0;
    virtual IDiagramItem* AddDiagramItem(
        int level, DiagramShapes::Enum shape, const QString& text, IDiagramItem* parent)
        = 0;
    // Makes child a child of parent and returns it; null when either is null
    // or not a node of this scene.
    virtual IDiagramItem* AddDiagramItemConnection(IDiagramItem* child, IDiagramItem* parent) = 0;

protected:
    ~IDiagramScene() = default;
};

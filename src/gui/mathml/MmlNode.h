#pragma once

#include <QColor>
#include <QFont>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>

class MmlDocument;
class QPainter;
struct MmlOperatorSpec;

// Enums of the formula tree.
class Mml
{
public:
    enum NodeType {
        NoNode = 0,
        MiNode,
        MnNode,
        MfracNode,
        MrowNode,
        MsqrtNode,
        MrootNode,
        MsupNode,
        MsubNode,
        MsubsupNode,
        MoNode,
        MstyleNode,
        TextNode,
        MphantomNode,
        MfencedNode,
        MtableNode,
        MtrNode,
        MtdNode,
        MoverNode,
        MunderNode,
        MunderoverNode,
        MerrorNode,
        MtextNode,
        MpaddedNode,
        MspaceNode,
        MalignMarkNode,
        UnknownNode
    };
    enum FormType { PrefixForm = 0, InfixForm = 1, PostfixForm = 2 };

    static QString TypeName(NodeType type);
};

using MmlAttributeMap = QMap<QString, QString>;

// One node of a formula tree. A node owns its children. Positions: the own
// rectangle is relative to the node's origin (its base line at y 0), the
// relative origin places that origin in the parent. Layout fills them.
class MmlNode : public Mml
{
public:
    MmlNode(NodeType type, MmlDocument* document, const MmlAttributeMap& attributes);
    virtual ~MmlNode();
    MmlNode(const MmlNode&) = delete;
    MmlNode& operator=(const MmlNode&) = delete;

    NodeType nodeType() const { return mNodeType; }
    MmlDocument* document() const { return mDocument; }
    const MmlAttributeMap& attributes() const { return mAttributes; }
    MmlNode* parent() const { return mParent; }
    MmlNode* firstChild() const { return mFirstChild; }
    MmlNode* nextSibling() const { return mNextSibling; }
    MmlNode* previousSibling() const { return mPreviousSibling; }
    MmlNode* lastSibling() const;
    int childCount() const;
    // Makes child the last child of this node.
    void appendChild(MmlNode* child);

    // The attribute of this node, or def.
    QString explicitAttribute(const QString& name, const QString& def = QString()) const;
    // The attribute of this node, else of the nearest mstyle ancestor.
    QString inheritAttributeFromMrow(const QString& name, const QString& def = QString()) const;
    bool hasInheritedAttribute(const QString& name) const;

    QRect myRect() const { return mMyRect; }
    QRect parentRect() const { return mMyRect.translated(mRelOrigin); }
    QPoint relOrigin() const { return mRelOrigin; }
    void setRelOrigin(const QPoint& origin) { mRelOrigin = origin; }
    bool isStretched() const { return mStretched; }
    QPoint devicePoint(const QPoint& p) const;

    // Copy support: the layout state as it stood in the source.
    void copyLayoutState(const MmlNode& other);

    virtual QString toStr() const;
    virtual QRect deviceRect() const;
    virtual void setMyRect(const QRect& rect) { mMyRect = rect; }
    virtual void stretch();
    virtual void layout();
    virtual void paint(QPainter* painter);
    virtual QFont font() const;
    virtual QColor color() const;
    virtual QColor background() const;
    // The level of this node, or with a child given, the level this node
    // gives that child.
    virtual int scriptlevel(const MmlNode* child = nullptr) const;
    virtual void layoutSymbol();
    virtual void paintSymbol(QPainter* painter) const;
    virtual QRect symbolRect() const;

    // Converts a MathML length ("2em", "thinmathspace", "3px") to pixels.
    bool interpretSpacing(QString value, int* pixels) const;
    // Extents of the font of this node.
    int em() const;
    int ex() const;
    // The math axis above the base line.
    int axis() const;

    int mTableAdjustment = 0; // script-level adjustment of a table cell

protected:
    void updateMyRect();
    void layoutRow(); // children left to right on the base line
    void layoutFraction();
    bool isBevelled() const;
    int fixedColumnWidth(int column) const; // -1: as wide as its widest cell
    void fitCellsToColumnWidths();
    void layoutRadical();
    void layoutScripts();
    void layoutUnderOver();
    void layoutTable();
    void stretchRowOperators();
    void layoutPadding();
    // An mpadded length: absolute, signed (added to current) or a percentage.
    int interpretPaddedValue(const QString& attribute, int current) const;

    NodeType mNodeType;
    MmlDocument* mDocument;
    MmlAttributeMap mAttributes;
    MmlNode* mParent = nullptr;
    MmlNode* mFirstChild = nullptr;
    MmlNode* mNextSibling = nullptr;
    MmlNode* mPreviousSibling = nullptr;

    QRect mMyRect;
    QRect mParentRect;
    QPoint mRelOrigin;
    bool mStretched = false;
    QRect mSymbolRect; // drawing of the node's own symbol (bar, radical)
};

// Character data of a token element.
class MmlTextNode : public MmlNode
{
public:
    MmlTextNode(const QString& text, MmlDocument* document);

    QString text() const { return mText; }
    QString toStr() const override;
    QFont font() const override;
    QColor color() const override;
    QColor background() const override;
    int scriptlevel(const MmlNode* child = nullptr) const override;
    void layoutSymbol() override;
    void paintSymbol(QPainter* painter) const override;
    QRect symbolRect() const override;
    void paint(QPainter* painter) override;

    // Makes the text span the given extent vertically (stretchy operators).
    void stretchTo(int ascent, int descent);

    bool mLeftToRightMark = false;

private:
    QRect naturalRect() const;

    QString mText;
    int mStretchAscent = 0;
    int mStretchDescent = 0;
};

// A row; an implicit row holds the children of an implied-row element.
class MmlMrowNode : public MmlNode
{
public:
    MmlMrowNode(MmlDocument* document, const MmlAttributeMap& attributes);
    bool mImplicit = false;
};

// mi, mn and mo.
class MmlTokenNode : public MmlNode
{
public:
    using MmlNode::MmlNode;
    // The text of the text-node children joined with one blank.
    QString text() const;
};

class MmlMoNode : public MmlTokenNode
{
public:
    MmlMoNode(MmlDocument* document, const MmlAttributeMap& attributes);
    QString toStr() const override;
    void layoutSymbol() override;
    QRect symbolRect() const override;
    virtual int lspace() const;
    virtual int rspace() const;
    virtual FormType form() const;
    bool isStretchy() const;

private:
    QString dictionaryAttribute(const QString& name) const;
    const MmlOperatorSpec* mOperatorSpec = nullptr;
};

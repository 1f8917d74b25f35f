#pragma once

#include "gui/mathml/MmlNode.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

class QDomNode;
class QPainter;
class QXmlStreamWriter;

// One formula as a node tree with its font settings: loads MathML text,
// lays the tree out, paints it and writes it back with the "mml:" prefix.
// Owns its tree. GUI thread only.
class MmlDocument : public Mml
{
public:
    enum FontKind { NormalFont = 0, FrakturFont, SansSerifFont, ScriptFont, MonospaceFont, DoublestruckFont };

    struct Entity
    {
        const char* name;
        const char* value;
    };
    // The named entities the loader declares; no other name is known.
    static const QVector<Entity>& EntityTable();
    // "&#x0222B;" -> U+222B; empty (with a warning) for a bad literal.
    static QString DecodeEntityValue(const QString& literal);

    MmlDocument();
    MmlDocument(const MmlDocument& other);
    MmlDocument& operator=(const MmlDocument&) = delete;
    ~MmlDocument();

    void clear();
    bool setContent(const QString& text, QString* errorMsg, int* errorLine, int* errorColumn);
    QString toString() const;
    void layout();
    void paint(QPainter* painter, const QPoint& pos) const;
    QSize size() const;
    void dump() const;

    MmlNode* rootNode() const { return mRootNode; }

    QString fontName(int kind) const;
    void setFontName(int kind, const QString& name);
    int baseFontPointSize() const { return mBaseFontPointSize; }
    void setBaseFontPointSize(int size) { mBaseFontPointSize = size; }
    int baseFontPixelSize() const { return mBaseFontPixelSize; }
    void setBaseFontPixelSize(int size) { mBaseFontPixelSize = size; }
    bool usePixelFont() const { return mUsePixelFont; }
    void setUsePixelFont(bool use) { mUsePixelFont = use; }

    // The process-wide debug switch: every node outlines its rectangle.
    static bool sDrawFrames;

private:
    MmlNode* domToMml(const QDomNode& domNode, bool* ok, QString* errorMsg);
    MmlNode* createNode(
        NodeType type, const MmlAttributeMap& attributes, const QString& text, QString* errorMsg);
    bool insertChild(MmlNode* parent, MmlNode* child, QString* errorMsg);
    MmlNode* insertOperator(MmlNode* node, const QString& text);
    bool appendConverted(MmlNode* parent, const QDomNode& child, bool* ok, QString* errorMsg);
    MmlNode* copyNode(const MmlNode* source);

    MmlNode* mRootNode = nullptr;
    QStringList mFontNames;
    int mBaseFontPointSize = 16;
    int mBaseFontPixelSize = 22;
    bool mUsePixelFont = true;
};

// The element writer of serialisation and the DOM node's formula type.
void MmlNodeTypeToDom(QXmlStreamWriter& writer, MmlNode* node);
Mml::NodeType domToMmlNodeType(const QDomNode& domNode);

#include "gui/mathml/MmlDocument.h"

#include "gui/ZGuiLog.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QDomNode>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <memory>

bool MmlDocument::sDrawFrames = false;

namespace MmlDocumentNs {

enum ChildRule { AnyChildren, ImpliedRow, Exactly, IgnoredChildren };

struct TypeSpec
{
    Mml::NodeType type;
    const char* element;
    ChildRule rule;
    int count; // for Exactly
    QVector<Mml::NodeType> accepted;
    QStringList attributes; // empty: any attribute
};

QStringList Common()
{
    return { "class", "style", "id", "xref", "actiontype" };
}
QStringList Style()
{
    return { "fontsize", "fontweight", "fontstyle", "fontfamily", "color", "mathvariant", "mathsize",
        "mathcolor", "mathbackground" };
}
QStringList Operator()
{
    return { "form", "fence", "separator", "lspace", "rspace", "stretchy", "symmetric", "maxsize", "minsize",
        "largeop", "movablelimits", "accent" };
}

const QVector<TypeSpec>& Specs()
{
    using M = Mml;
    static const QVector<TypeSpec> specs = {
        { M::MiNode, "mi", AnyChildren, 0, { M::TextNode, M::MalignMarkNode }, Common() + Style() },
        { M::MnNode, "mn", AnyChildren, 0, { M::TextNode, M::MalignMarkNode }, Common() + Style() },
        { M::MfracNode, "mfrac", Exactly, 2, {},
            Common() + QStringList { "bevelled", "numalign", "denomalign", "linethickness" } },
        { M::MrowNode, "mrow", AnyChildren, 0, {}, Common() + QStringList { "display", "mode" } },
        { M::MsqrtNode, "msqrt", ImpliedRow, 0, {}, Common() },
        { M::MrootNode, "mroot", Exactly, 2, {}, Common() },
        { M::MsupNode, "msup", Exactly, 2, {}, Common() + QStringList { "superscriptshift" } },
        { M::MsubNode, "msub", Exactly, 2, {}, Common() + QStringList { "subscriptshift" } },
        { M::MsubsupNode, "msubsup", Exactly, 3, {},
            Common() + QStringList { "subscriptshift", "superscriptshift" } },
        { M::MoNode, "mo", AnyChildren, 0, { M::TextNode, M::MalignMarkNode },
            Common() + Style() + Operator() },
        { M::MstyleNode, "mstyle", ImpliedRow, 0, {},
            Common() + Style() + Operator()
                + QStringList { "scriptlevel", "lquote", "rquote", "linethickness", "displaystyle",
                    "scriptsizemultiplier", "scriptminsize", "background", "veryverythinmathspace",
                    "verythinmathspace", "thinmathspace", "mediummathspace", "thickmathspace",
                    "verythickmathspace", "veryverythickmathspace", "open", "close", "separators",
                    "subscriptshift", "superscriptshift", "accentunder", "tableinfo", "rowspan", "columnspan",
                    "edge", "selection", "bevelled" } },
        { M::TextNode, nullptr, IgnoredChildren, 0, {}, {} },
        { M::MphantomNode, "mphantom", ImpliedRow, 0, {}, Common() },
        { M::MfencedNode, "mfenced", AnyChildren, 0, {},
            Common() + QStringList { "open", "close", "separators" } },
        { M::MtableNode, "mtable", AnyChildren, 0, { M::MtrNode },
            Common()
                + QStringList { "align", "rowalign", "columnalign", "groupalign", "alignmentscope",
                    "columnwidth", "width", "rowspacing", "columnspacing", "rowlines", "columnlines", "frame",
                    "framespacing", "equalrows", "equalcolumns", "displaystyle", "side",
                    "minlabelspacing" } },
        { M::MtrNode, "mtr", AnyChildren, 0, { M::MtdNode },
            Common() + QStringList { "rowalign", "columnalign", "groupalign" } },
        { M::MtdNode, "mtd", ImpliedRow, 0, {},
            Common() + QStringList { "rowspan", "columnspan", "rowalign", "columnalign", "groupalign" } },
        { M::MoverNode, "mover", Exactly, 2, {}, Common() + QStringList { "accent" } },
        { M::MunderNode, "munder", Exactly, 2, {}, Common() + QStringList { "accentunder" } },
        { M::MunderoverNode, "munderover", Exactly, 3, {},
            Common() + QStringList { "accentunder", "accent" } },
        { M::MerrorNode, "merror", ImpliedRow, 0, {}, Common() },
        { M::MtextNode, "mtext", Exactly, 1, { M::TextNode },
            Common() + QStringList { "width", "height", "depth", "linebreak" } },
        { M::MpaddedNode, "mpadded", ImpliedRow, 0, {},
            Common() + QStringList { "width", "height", "depth", "lspace" } },
        { M::MspaceNode, "mspace", ImpliedRow, 0, {},
            Common() + QStringList { "width", "height", "depth", "linebreak" } },
        { M::MalignMarkNode, "malignmark", Exactly, 0, {}, {} },
        { M::UnknownNode, nullptr, AnyChildren, 0, {}, {} },
        { M::MrowNode, nullptr, AnyChildren, 0, {}, {} }, // sentinel, never matched by name
    };
    return specs;
}

const TypeSpec* SpecOf(Mml::NodeType type)
{
    for (const TypeSpec& spec : Specs()) {
        if (spec.type == type)
            return &spec;
    }
    return nullptr;
}

bool IsFormulaWhiteSpace(QChar c)
{
    return c.isSpace() && c.unicode() != 0x00A0 && c.unicode() != 0x2009;
}

QString TrimFormulaText(const QString& text)
{
    int start = 0;
    int end = text.size();
    while (start < end && IsFormulaWhiteSpace(text.at(start)))
        ++start;
    while (end > start && IsFormulaWhiteSpace(text.at(end - 1)))
        --end;
    QString trimmed = text.mid(start, end - start);
    if (trimmed.size() == 1
        && (trimmed.at(0).unicode() == 0x2061 || trimmed.at(0).unicode() == 0x2062
            || trimmed.at(0).unicode() == 0x2063))
        trimmed.clear();
    return trimmed;
}

QString RectText(const QRect& r)
{
    return QStringLiteral("[(%1, %2), %3x%4]").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

void DumpNode(const MmlNode* node, int indent)
{
    if (!node)
        return;
    QString line
        = QStringLiteral("%1 %2 mr=%3 pr=%4 dr=%5 ro=(%7, %8) str=%9")
              .arg(Mml::TypeName(node->nodeType()))
              .arg(QString::number(reinterpret_cast<quintptr>(node), 16))
              .arg(RectText(node->myRect()), RectText(node->parentRect()), RectText(node->deviceRect()))
              .arg(node->relOrigin().x())
              .arg(node->relOrigin().y())
              .arg(node->isStretched());
    if (node->nodeType() == Mml::TextNode)
        line += QStringLiteral(", text=\"%1\"").arg(static_cast<const MmlTextNode*>(node)->text());
    if (node->nodeType() == Mml::MoNode)
        line += QStringLiteral(" form=%1").arg(static_cast<const MmlMoNode*>(node)->form());
    qCWarning(lcGui).noquote() << QString(indent, QLatin1Char(' ')) + line;
    for (const MmlNode* child = node->firstChild(); child; child = child->nextSibling())
        DumpNode(child, indent + 2);
}

void WriteChildren(QXmlStreamWriter& writer, MmlNode* node)
{
    for (MmlNode* child = node->firstChild(); child; child = child->nextSibling())
        MmlNodeTypeToDom(writer, child);
}

QString ElementName(Mml::NodeType type)
{
    const TypeSpec* spec = SpecOf(type);
    return spec && spec->element ? QString::fromLatin1(spec->element) : QString();
}

// False, with the message and place (line from 1), when the text refers to
// a named entity that is neither XML's own nor one of the formula entities.
bool FindUndeclaredEntity(const QString& text, QString* message, int* line, int* column)
{
    static const QRegularExpression reference(QStringLiteral("&([A-Za-z_][A-Za-z0-9._-]*);"));
    static const QStringList xmlEntities { "amp", "lt", "gt", "quot", "apos" };
    auto matches = reference.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(1);
        bool known = xmlEntities.contains(name);
        for (const MmlDocument::Entity& entity : MmlDocument::EntityTable())
            known = known || name == QLatin1String(entity.name);
        if (known)
            continue;
        const QString before = text.left(match.capturedStart());
        *message = QStringLiteral("undeclared entity ") + name;
        *line = before.count(QLatin1Char('\n')) + 1;
        *column = match.capturedStart() - (before.lastIndexOf(QLatin1Char('\n')) + 1) + 1;
        return false;
    }
    return true;
}

} // namespace MmlDocumentNs

QString Mml::TypeName(NodeType type)
{
    static const char* const names[]
        = { "NoNode", "MiNode", "MnNode", "MfracNode", "MrowNode", "MsqrtNode", "MrootNode", "MsupNode",
              "MsubNode", "MsubsupNode", "MoNode", "MstyleNode", "TextNode", "MphantomNode", "MfencedNode",
              "MtableNode", "MtrNode", "MtdNode", "MoverNode", "MunderNode", "MunderoverNode", "MerrorNode",
              "MtextNode", "MpaddedNode", "MspaceNode", "MalignMarkNode", "UnknownNode" };
    const int index = static_cast<int>(type);
    return index >= 0 && index <= UnknownNode ? QString::fromLatin1(names[index]) : QString();
}

const QVector<MmlDocument::Entity>& MmlDocument::EntityTable()
{
    static const QVector<Entity> table = { { "and", "&#x02227;" }, { "equiv", "&#x02261;" },
        { "int", "&#x0222B;" }, { "le", "&#x02264;" }, { "or", "&#x02228;" }, { "gt", "&#x0003E;" },
        { "lt", "&#x0003C;" }, { "not", "&#x000AC;" }, { "dd", "&#x02146;" }, { "GreaterEqual", "&#x02265;" },
        { "NotEqual", "&#x02260;" }, { "Sqrt", "&#x0221A;" } };
    return table;
}

QString MmlDocument::DecodeEntityValue(const QString& literal)
{
    if (!literal.startsWith(QLatin1String("&#x")) || !literal.endsWith(QLatin1Char(';'))) {
        qCWarning(lcGui) << "decodeEntityValue(): bad entity literal: " << literal;
        return {};
    }
    bool ok = false;
    const uint code = literal.mid(3, literal.size() - 4).toUInt(&ok, 16);
    if (!ok) {
        qCWarning(lcGui) << "decodeEntityValue(): bad entity literal: " << literal;
        return {};
    }
    const auto c = static_cast<char32_t>(code);
    return QString::fromUcs4(&c, 1);
}

Mml::NodeType domToMmlNodeType(const QDomNode& domNode)
{
    if (domNode.isDocument())
        return Mml::MrowNode;
    if (domNode.isText())
        return Mml::TextNode;
    if (!domNode.isElement())
        return Mml::NoNode;
    const QString name = domNode.nodeName();
    for (const MmlDocumentNs::TypeSpec& spec : MmlDocumentNs::Specs()) {
        if (spec.element && name == QLatin1String(spec.element))
            return spec.type;
    }
    return Mml::UnknownNode;
}

void MmlNodeTypeToDom(QXmlStreamWriter& writer, MmlNode* node)
{
    if (!node)
        return;
    const Mml::NodeType type = node->nodeType();
    const bool implicitRow = type == Mml::MrowNode && static_cast<MmlMrowNode*>(node)->mImplicit;
    if (type == Mml::TextNode || type == Mml::MfencedNode || type == Mml::UnknownNode || implicitRow) {
        MmlDocumentNs::WriteChildren(writer, node);
        return;
    }
    writer.writeStartElement(QStringLiteral("mml:") + MmlDocumentNs::ElementName(type));
    const MmlAttributeMap& attributes = node->attributes();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        writer.writeAttribute(it.key(), it.value());
    if (node->firstChild() && node->firstChild()->nodeType() == Mml::TextNode) {
        QStringList texts;
        for (MmlNode* child = node->firstChild(); child; child = child->nextSibling()) {
            if (child->nodeType() == Mml::TextNode)
                texts.append(static_cast<MmlTextNode*>(child)->text());
        }
        writer.writeCharacters(texts.join(QLatin1Char(' ')));
    } else {
        MmlDocumentNs::WriteChildren(writer, node);
    }
    writer.writeEndElement();
}

MmlDocument::MmlDocument()
    : mFontNames { QStringLiteral("Century Schoolbook L"), QStringLiteral("Fraktur"),
        QStringLiteral("Luxi Sans"), QStringLiteral("Urw Chancery L"), QStringLiteral("Luxi Mono"),
        QStringLiteral("Doublestruck") }
{ }

MmlDocument::MmlDocument(const MmlDocument& other)
    : mFontNames(other.mFontNames)
    , mBaseFontPointSize(other.mBaseFontPointSize)
    , mBaseFontPixelSize(other.mBaseFontPixelSize)
    , mUsePixelFont(other.mUsePixelFont)
{
    if (other.mRootNode) {
        mRootNode = copyNode(other.mRootNode);
        layout();
    }
}

MmlDocument::~MmlDocument()
{
    clear();
}

void MmlDocument::clear()
{
    delete mRootNode;
    mRootNode = nullptr;
}

MmlNode* MmlDocument::copyNode(const MmlNode* source)
{
    // A copied text is taken as it stands (it was trimmed on load); marks
    // are not carried over.
    MmlNode* copy = source->nodeType() == TextNode
        ? new MmlTextNode(static_cast<const MmlTextNode*>(source)->text(), this)
        : createNode(source->nodeType(), source->attributes(), QString(), nullptr);
    if (!copy)
        return nullptr;
    copy->copyLayoutState(*source);
    for (const MmlNode* child = source->firstChild(); child; child = child->nextSibling()) {
        if (MmlNode* childCopy = copyNode(child))
            copy->appendChild(childCopy);
    }
    return copy;
}

QString MmlDocument::fontName(int kind) const
{
    return kind >= 0 && kind < mFontNames.size() ? mFontNames.at(kind) : QString();
}

void MmlDocument::setFontName(int kind, const QString& name)
{
    if (kind >= 0 && kind < mFontNames.size())
        mFontNames[kind] = name;
}

MmlNode* MmlDocument::createNode(
    NodeType type, const MmlAttributeMap& attributes, const QString& text, QString* errorMsg)
{
    const MmlDocumentNs::TypeSpec* spec = MmlDocumentNs::SpecOf(type);
    if (spec && !spec->attributes.isEmpty()) {
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            if (!it.key().contains(QLatin1Char(':')) && !spec->attributes.contains(it.key())) {
                if (errorMsg)
                    *errorMsg = QStringLiteral("illegal attribute ") + it.key() + QStringLiteral(" in ")
                        + TypeName(type);
                return nullptr;
            }
        }
    }
    switch (type) {
    case TextNode:
        return new MmlTextNode(MmlDocumentNs::TrimFormulaText(text), this);
    case MrowNode:
        return new MmlMrowNode(this, attributes);
    case MoNode:
        return new MmlMoNode(this, attributes);
    case MiNode:
    case MnNode:
        return new MmlTokenNode(type, this, attributes);
    case NoNode:
        return nullptr;
    default:
        return new MmlNode(type, this, attributes);
    }
}

bool MmlDocument::insertChild(MmlNode* parent, MmlNode* child, QString* errorMsg)
{
    if (!child)
        return true;
    if (parent->nodeType() != UnknownNode && child->nodeType() != UnknownNode) {
        const MmlDocumentNs::TypeSpec* spec = MmlDocumentNs::SpecOf(parent->nodeType());
        if (spec && !spec->accepted.isEmpty() && !spec->accepted.contains(child->nodeType())) {
            if (errorMsg)
                *errorMsg = QStringLiteral("illegal child ") + TypeName(child->nodeType())
                    + QStringLiteral(" for parent ") + TypeName(parent->nodeType());
            return false;
        }
    }
    parent->appendChild(child);
    return true;
}

MmlNode* MmlDocument::insertOperator(MmlNode* node, const QString& text)
{
    auto* mo = new MmlMoNode(this, {});
    auto* textNode = new MmlTextNode(text, this);
    textNode->mLeftToRightMark = true;
    mo->appendChild(textNode);
    node->appendChild(mo);
    return mo;
}

bool MmlDocument::appendConverted(MmlNode* parent, const QDomNode& child, bool* ok, QString* errorMsg)
{
    std::unique_ptr<MmlNode> converted(domToMml(child, ok, errorMsg));
    if (!*ok)
        return false;
    if (!converted)
        return true;
    if (!insertChild(parent, converted.get(), errorMsg)) {
        *ok = false;
        return false;
    }
    converted.release();
    return true;
}

MmlNode* MmlDocument::domToMml(const QDomNode& domNode, bool* ok, QString* errorMsg)
{
    *ok = true;
    const NodeType type = domToMmlNodeType(domNode);
    if (type == NoNode)
        return nullptr;

    MmlAttributeMap attributes;
    const QDomNamedNodeMap domAttributes = domNode.attributes();
    for (int i = 0; i < domAttributes.count(); ++i) {
        const QDomNode attribute = domAttributes.item(i);
        attributes.insert(attribute.nodeName(), attribute.nodeValue());
    }
    std::unique_ptr<MmlNode> node(createNode(type, attributes, domNode.nodeValue(), errorMsg));
    if (!node) {
        *ok = false;
        return nullptr;
    }

    const MmlDocumentNs::TypeSpec* spec = MmlDocumentNs::SpecOf(type);
    const MmlDocumentNs::ChildRule rule = spec ? spec->rule : MmlDocumentNs::AnyChildren;
    const QDomNodeList domChildren = domNode.childNodes();
    const int count = domChildren.count();

    if (rule == MmlDocumentNs::IgnoredChildren)
        return node.release();

    if (rule == MmlDocumentNs::ImpliedRow) {
        if (count == 1) {
            if (!appendConverted(node.get(), domChildren.item(0), ok, errorMsg))
                return nullptr;
        } else if (count > 1) {
            auto* row = new MmlMrowNode(this, {});
            row->mImplicit = true;
            std::unique_ptr<MmlNode> rowOwner(row);
            for (int i = 0; i < count; ++i) {
                if (!appendConverted(row, domChildren.item(i), ok, errorMsg))
                    return nullptr;
            }
            if (!insertChild(node.get(), row, errorMsg)) {
                *ok = false;
                return nullptr;
            }
            rowOwner.release();
        }
        return node.release();
    }

    if (rule == MmlDocumentNs::Exactly && count != spec->count) {
        if (errorMsg)
            *errorMsg = QStringLiteral("element ") + domNode.nodeName() + QStringLiteral(" requires exactly ")
                + QString::number(spec->count) + QStringLiteral(" arguments, got ") + QString::number(count);
        *ok = false;
        return nullptr;
    }

    const bool fenced = type == MfencedNode;
    QString separators = QStringLiteral(",");
    if (fenced) {
        insertOperator(node.get(), node->explicitAttribute(QStringLiteral("open"), QStringLiteral("(")));
        separators = node->explicitAttribute(QStringLiteral("separators"), QStringLiteral(","));
    }
    int converted = 0;
    for (int i = 0; i < count; ++i) {
        const QDomNode domChild = domChildren.item(i);
        std::unique_ptr<MmlNode> child(domToMml(domChild, ok, errorMsg));
        if (!*ok)
            return nullptr;
        if (!child)
            continue;
        if (child->nodeType() == TextNode)
            static_cast<MmlTextNode*>(child.get())->mLeftToRightMark = true;
        if (type == MtableNode && child->nodeType() != MtrNode) {
            std::unique_ptr<MmlNode> row(new MmlNode(MtrNode, this, {}));
            if (!insertChild(row.get(), child.get(), errorMsg)) {
                *ok = false;
                return nullptr;
            }
            child.release();
            child = std::move(row);
        } else if (type == MtrNode && child->nodeType() != MtdNode) {
            std::unique_ptr<MmlNode> cell(new MmlNode(MtdNode, this, {}));
            if (!insertChild(cell.get(), child.get(), errorMsg)) {
                *ok = false;
                return nullptr;
            }
            child.release();
            child = std::move(cell);
        }
        if (fenced && converted > 0 && !separators.isEmpty())
            insertOperator(node.get(), QString(separators.at(qMin(converted - 1, separators.size() - 1))));
        if (!insertChild(node.get(), child.get(), errorMsg)) {
            *ok = false;
            return nullptr;
        }
        child.release();
        ++converted;
    }
    if (fenced)
        insertOperator(node.get(), node->explicitAttribute(QStringLiteral("close"), QStringLiteral(")")));
    return node.release();
}

bool MmlDocument::setContent(const QString& text, QString* errorMsg, int* errorLine, int* errorColumn)
{
    clear();
    if (text.isEmpty())
        return true;

    QString prefix = QStringLiteral("<?xml version=\"2.0\"?>\n<!DOCTYPE math [\n");
    for (const Entity& entity : EntityTable())
        prefix += QStringLiteral("\t<!ENTITY %1 \"%2\">\n")
                      .arg(QString::fromLatin1(entity.name), QString::fromLatin1(entity.value));
    prefix += QStringLiteral("]>\n");
    constexpr int prefixLines = 15;

    QDomDocument dom;
    QString message;
    int line = 0;
    int column = 0;
    // Qt's parser leaves an undeclared entity out silently; a formula that
    // names one is refused instead of losing the character.
    bool parsed = MmlDocumentNs::FindUndeclaredEntity(text, &message, &line, &column);
    if (parsed) {
        parsed = dom.setContent(prefix + text, false, &message, &line, &column);
    } else {
        line += prefixLines;
    }
    if (!parsed) {
        if (errorMsg)
            *errorMsg = message;
        if (errorLine)
            *errorLine = line - prefixLines;
        if (errorColumn)
            *errorColumn = column;
        return false;
    }
    if (errorLine)
        *errorLine = -1;
    if (errorColumn)
        *errorColumn = -1;

    bool ok = true;
    QString conversionMessage;
    MmlNode* root = domToMml(dom, &ok, &conversionMessage);
    if (!ok) {
        if (errorMsg)
            *errorMsg = conversionMessage;
        return false;
    }
    if (!root) {
        if (errorMsg)
            *errorMsg = QStringLiteral("empty document");
        return false;
    }
    mRootNode = root;
    layout();
    return true;
}

QString MmlDocument::toString() const
{
    if (!mRootNode)
        return {};
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(false);
    writer.writeStartElement(QStringLiteral("mml:math"));
    writer.writeAttribute(QStringLiteral("xmlns:mml"), QStringLiteral("http://www.w3.org/1998/Math/MathML"));
    writer.writeAttribute(QStringLiteral("xmlns:m"),
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/math"));
    MmlDocumentNs::WriteChildren(writer, mRootNode);
    writer.writeEndElement();
    return text;
}

void MmlDocument::layout()
{
    if (!mRootNode)
        return;
    mRootNode->layout();
    mRootNode->stretch();
    // Stretched operators change the extents of their rows.
    mRootNode->layout();
    mRootNode->setRelOrigin(QPoint(0, 0));
}

void MmlDocument::paint(QPainter* painter, const QPoint& pos) const
{
    if (!mRootNode || !painter)
        return;
    painter->save();
    painter->translate(pos - mRootNode->myRect().topLeft());
    mRootNode->paint(painter);
    painter->restore();
}

QSize MmlDocument::size() const
{
    return mRootNode ? mRootNode->myRect().size() : QSize(0, 0);
}

void MmlDocument::dump() const
{
    MmlDocumentNs::DumpNode(mRootNode, 0);
}

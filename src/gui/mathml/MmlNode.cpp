#include "gui/mathml/MmlNode.h"

#include "gui/ZGuiLog.h"
#include "gui/mathml/MmlDocument.h"
#include "gui/mathml/MmlOperatorDictionary.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace MmlNodeNs {

constexpr double ScriptScale = 0.7071;
constexpr int MinimumFontSize = 4;

double ScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// Named spaces in eighteenths of an em.
int NamedSpace(const QString& name)
{
    static const char* const names[] = { "veryverythinmathspace", "verythinmathspace", "thinmathspace",
        "mediummathspace", "thickmathspace", "verythickmathspace", "veryverythickmathspace" };
    for (int i = 0; i < 7; ++i) {
        if (name == QLatin1String(names[i]))
            return i + 1;
    }
    return 0;
}

// "12pt" -> 12; false when not a point size.
bool InterpretPointSize(const QString& value, int* points)
{
    if (!value.endsWith(QLatin1String("pt")))
        return false;
    bool ok = false;
    const double number = value.left(value.size() - 2).trimmed().toDouble(&ok);
    if (!ok || number <= 0) {
        qCWarning(lcGui) << "interpretPointSize(): could not parse " << value;
        return false;
    }
    *points = qRound(number);
    return true;
}

bool InterpretPercentSpacing(const QString& value, int base, int* result)
{
    if (!value.endsWith(QLatin1Char('%')))
        return false;
    bool ok = false;
    const double number = value.left(value.size() - 1).trimmed().toDouble(&ok);
    if (!ok || number < 0) {
        qCWarning(lcGui) << "interpretPercentSpacing(): could not parse " << value;
        return false;
    }
    *result = qRound(base * number / 100.0);
    return true;
}

void SetFontSize(QFont& font, int size, bool pixels)
{
    if (pixels)
        font.setPixelSize(size);
    else
        font.setPointSize(size);
}

bool IsStretchyContainer(Mml::NodeType type)
{
    switch (type) {
    case Mml::MrowNode:
    case Mml::MstyleNode:
    case Mml::MfencedNode:
    case Mml::MtdNode:
    case Mml::MerrorNode:
    case Mml::MphantomNode:
    case Mml::MpaddedNode:
    case Mml::UnknownNode:
        return true;
    default:
        return false;
    }
}

} // namespace MmlNodeNs

// -- MmlNode -----------------------------------------------------------------

MmlNode::MmlNode(NodeType type, MmlDocument* document, const MmlAttributeMap& attributes)
    : mNodeType(type)
    , mDocument(document)
    , mAttributes(attributes)
{ }

MmlNode::~MmlNode()
{
    MmlNode* child = mFirstChild;
    while (child) {
        MmlNode* next = child->mNextSibling;
        delete child;
        child = next;
    }
}

MmlNode* MmlNode::lastSibling() const
{
    const MmlNode* node = this;
    while (node->mNextSibling)
        node = node->mNextSibling;
    return const_cast<MmlNode*>(node);
}

int MmlNode::childCount() const
{
    int count = 0;
    for (const MmlNode* child = mFirstChild; child; child = child->mNextSibling)
        ++count;
    return count;
}

void MmlNode::appendChild(MmlNode* child)
{
    child->mParent = this;
    child->mNextSibling = nullptr;
    if (!mFirstChild) {
        mFirstChild = child;
        child->mPreviousSibling = nullptr;
        return;
    }
    MmlNode* last = mFirstChild->lastSibling();
    last->mNextSibling = child;
    child->mPreviousSibling = last;
}

QString MmlNode::explicitAttribute(const QString& name, const QString& def) const
{
    return mAttributes.value(name, def);
}

QString MmlNode::inheritAttributeFromMrow(const QString& name, const QString& def) const
{
    for (const MmlNode* node = this; node; node = node->mParent) {
        if ((node == this || node->mNodeType == MstyleNode) && node->mAttributes.contains(name))
            return node->mAttributes.value(name);
    }
    return def;
}

bool MmlNode::hasInheritedAttribute(const QString& name) const
{
    for (const MmlNode* node = this; node; node = node->mParent) {
        if ((node == this || node->mNodeType == MstyleNode) && node->mAttributes.contains(name))
            return true;
    }
    return false;
}

QPoint MmlNode::devicePoint(const QPoint& p) const
{
    QPoint result = p;
    for (const MmlNode* node = this; node; node = node->mParent)
        result += node->mRelOrigin;
    return result;
}

QRect MmlNode::deviceRect() const
{
    if (!mParent)
        return mMyRect.translated(mRelOrigin);
    return mMyRect.translated(mParent->devicePoint(mRelOrigin));
}

void MmlNode::copyLayoutState(const MmlNode& other)
{
    mMyRect = other.mMyRect;
    mParentRect = other.mParentRect;
    mRelOrigin = other.mRelOrigin;
    mStretched = other.mStretched;
}

QString MmlNode::toStr() const
{
    return TypeName(mNodeType);
}

int MmlNode::scriptlevel(const MmlNode* child) const
{
    int level = mParent ? mParent->scriptlevel(this) : 0;
    const QString value = mAttributes.value(QStringLiteral("scriptlevel"));
    if (!value.isEmpty()) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-'))) {
            if (ok)
                level += number;
            else
                qCWarning(lcGui) << QStringLiteral("MmlNode::scriptlevel(): bad value %1").arg(value);
        } else if (ok) {
            level = number;
        } else {
            qCWarning(lcGui) << "MmlNode::scriptlevel(): could not parse value: " << value;
        }
    }
    if (!child)
        return level;
    int index = 0;
    for (const MmlNode* node = mFirstChild; node && node != child; node = node->mNextSibling)
        ++index;
    switch (mNodeType) {
    case MrootNode:
    case MsupNode:
    case MsubNode:
    case MunderNode:
    case MoverNode:
        return level + (index == 1 ? 1 : 0);
    case MsubsupNode:
    case MunderoverNode:
        return level + (index >= 1 ? 1 : 0);
    case MtdNode:
        return level + mTableAdjustment;
    default:
        return level;
    }
}

QFont MmlNode::font() const
{
    const bool pixels = mDocument->usePixelFont();
    QFont font(mDocument->fontName(MmlDocument::NormalFont));
    int size = pixels ? mDocument->baseFontPixelSize() : mDocument->baseFontPointSize();
    const int level = scriptlevel();
    for (int i = 0; i < level; ++i)
        size = static_cast<int>(size * MmlNodeNs::ScriptScale);
    for (int i = 0; i > level; --i)
        size = static_cast<int>(size / MmlNodeNs::ScriptScale);
    if (size < 5)
        size = MmlNodeNs::MinimumFontSize;
    MmlNodeNs::SetFontSize(font, size, pixels);

    // Font attributes of this node and its mstyle ancestors, nearest first.
    const QString mathvariant = inheritAttributeFromMrow(QStringLiteral("mathvariant"));
    const QString mathsize = inheritAttributeFromMrow(QStringLiteral("mathsize"));
    const QString fontsize
        = mathsize.isEmpty() ? inheritAttributeFromMrow(QStringLiteral("fontsize")) : QString();
    const QString fontweight
        = mathvariant.isEmpty() ? inheritAttributeFromMrow(QStringLiteral("fontweight")) : QString();
    const QString fontstyle
        = mathvariant.isEmpty() ? inheritAttributeFromMrow(QStringLiteral("fontstyle")) : QString();
    const QString fontfamily
        = mathvariant.isEmpty() ? inheritAttributeFromMrow(QStringLiteral("fontfamily")) : QString();

    if (!mathvariant.isEmpty()) {
        struct Variant
        {
            const char* name;
            int family;
            bool bold;
            bool italic;
        };
        static const Variant variants[] = { { "normal", -1, false, false }, { "bold", -1, true, false },
            { "italic", -1, false, true }, { "bold-italic", -1, true, true },
            { "double-struck", MmlDocument::DoublestruckFont, false, false },
            { "bold-fraktur", MmlDocument::FrakturFont, true, false },
            { "script", MmlDocument::ScriptFont, false, false },
            { "bold-script", MmlDocument::ScriptFont, true, false },
            { "fraktur", MmlDocument::FrakturFont, false, false },
            { "sans-serif", MmlDocument::SansSerifFont, false, false },
            { "bold-sans-serif", MmlDocument::SansSerifFont, true, false },
            { "sans-serif-italic", MmlDocument::SansSerifFont, false, true },
            { "sans-serif-bold-italic", MmlDocument::SansSerifFont, true, true },
            { "monospace", MmlDocument::MonospaceFont, false, false } };
        const Variant* found = nullptr;
        for (const Variant& variant : variants) {
            if (mathvariant == QLatin1String(variant.name))
                found = &variant;
        }
        if (!found) {
            qCWarning(lcGui) << "interpretMathVariant(): could not parse value: " << mathvariant;
        } else {
            if (found->family >= 0)
                font.setFamily(mDocument->fontName(found->family));
            if (found->bold)
                font.setWeight(75);
            if (found->italic)
                font.setItalic(true);
        }
    }
    if (!mathsize.isEmpty()) {
        int points = 0;
        int pixelSize = 0;
        if (mathsize == QLatin1String("small")) {
            if (font.pointSize() > 0)
                font.setPointSize(static_cast<int>(font.pointSize() * 0.7));
        } else if (mathsize == QLatin1String("big")) {
            if (font.pointSize() > 0)
                font.setPointSize(static_cast<int>(font.pointSize() * 1.5));
        } else if (mathsize == QLatin1String("normal")) {
        } else if (MmlNodeNs::InterpretPointSize(mathsize, &points)) {
            font.setPointSize(points);
        } else if (interpretSpacing(mathsize, &pixelSize)) {
            font.setPixelSize(qMax(1, pixelSize));
        } else {
            qCWarning(lcGui) << "interpretMathSize(): could not parse mathsize " << mathsize;
        }
    }
    if (!fontsize.isEmpty()) {
        int points = 0;
        int pixelSize = 0;
        if (MmlNodeNs::InterpretPointSize(fontsize, &points)) {
            font.setPointSize(points);
        } else if (font.pointSize() > 0
            && MmlNodeNs::InterpretPercentSpacing(fontsize, font.pointSize(), &points)) {
            font.setPointSize(qMax(1, points));
        } else if (interpretSpacing(fontsize, &pixelSize)) {
            font.setPixelSize(qMax(1, pixelSize));
        }
    }
    if (fontweight == QLatin1String("normal"))
        font.setWeight(50);
    else if (fontweight == QLatin1String("bold"))
        font.setWeight(75);
    else if (!fontweight.isEmpty())
        qCWarning(lcGui) << "interpretDepreciatedFontAttr(): could not parse fontweight " << fontweight;
    if (fontstyle == QLatin1String("normal"))
        font.setItalic(false);
    else if (fontstyle == QLatin1String("italic"))
        font.setItalic(true);
    else if (!fontstyle.isEmpty())
        qCWarning(lcGui) << "interpretDepreciatedFontAttr(): could not parse fontstyle " << fontstyle;
    if (!fontfamily.isEmpty())
        font.setFamily(fontfamily);

    if (mNodeType == MiNode && !mAttributes.contains(QStringLiteral("mathvariant"))
        && !mAttributes.contains(QStringLiteral("fontstyle"))
        && static_cast<const MmlTokenNode*>(this)->text().size() == 1)
        font.setItalic(true);
    if (mNodeType == MoNode) {
        font.setItalic(false);
        font.setWeight(50);
    }
    return font;
}

QColor MmlNode::color() const
{
    for (const MmlNode* node = this; node; node = node->mParent) {
        if (node->mNodeType == MerrorNode)
            return QColor(Qt::red);
    }
    QString value = inheritAttributeFromMrow(QStringLiteral("mathcolor"));
    if (value.isEmpty())
        value = inheritAttributeFromMrow(QStringLiteral("color"));
    return value.isEmpty() ? QColor() : QColor(value);
}

QColor MmlNode::background() const
{
    QString value = inheritAttributeFromMrow(QStringLiteral("mathbackground"));
    if (value.isEmpty())
        value = inheritAttributeFromMrow(QStringLiteral("background"));
    return value.isEmpty() ? QColor() : QColor(value);
}

int MmlNode::em() const
{
    return QFontMetrics(font()).boundingRect(QLatin1Char('m')).width();
}

int MmlNode::ex() const
{
    return QFontMetrics(font()).boundingRect(QLatin1Char('x')).height();
}

int MmlNode::axis() const
{
    return QFontMetrics(font()).strikeOutPos();
}

bool MmlNode::interpretSpacing(QString value, int* pixels) const
{
    value = value.trimmed();
    if (const int eighteenths = MmlNodeNs::NamedSpace(value)) {
        *pixels = qRound(em() * eighteenths / 18.0);
        return true;
    }
    struct Unit
    {
        const char* suffix;
        double factor; // pixels per unit; 0 for em and ex
    };
    const double dpi = MmlNodeNs::ScreenDpi();
    const Unit units[] = { { "em", 0 }, { "ex", 0 }, { "px", 1.0 }, { "in", dpi }, { "cm", dpi / 2.54 },
        { "mm", dpi / 25.4 } };
    for (const Unit& unit : units) {
        if (!value.endsWith(QLatin1String(unit.suffix)))
            continue;
        bool ok = false;
        const double number = value.left(value.size() - 2).trimmed().toDouble(&ok);
        if (!ok)
            break;
        double factor = unit.factor;
        if (factor == 0)
            factor = unit.suffix[1] == 'm' ? em() : ex();
        *pixels = qRound(number * factor);
        return true;
    }
    qCWarning(lcGui) << "interpretSpacing(): could not parse " << value;
    return false;
}

QRect MmlNode::symbolRect() const
{
    return mSymbolRect;
}

void MmlNode::updateMyRect()
{
    QRect rect = symbolRect();
    for (const MmlNode* child = mFirstChild; child; child = child->mNextSibling) {
        const QRect childRect = child->parentRect();
        rect = rect.isNull() ? childRect : rect.united(childRect);
    }
    mMyRect = rect;
}

void MmlNode::layout()
{
    mRelOrigin = QPoint(0, 0);
    for (MmlNode* child = mFirstChild; child; child = child->mNextSibling)
        child->layout();
    layoutSymbol();
    if (mNodeType != MtableNode)
        updateMyRect();
    if (mNodeType == MpaddedNode)
        layoutPadding();
    mParentRect = parentRect();
}

int MmlNode::interpretPaddedValue(const QString& attribute, int current) const
{
    QString value = explicitAttribute(attribute).trimmed();
    if (value.isEmpty())
        return current;
    int sign = 0;
    if (value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-'))) {
        sign = value.startsWith(QLatin1Char('-')) ? -1 : 1;
        value = value.mid(1).trimmed();
    }
    int amount = 0;
    if (value.endsWith(QLatin1Char('%'))) {
        bool ok = false;
        const double percent = value.left(value.size() - 1).toDouble(&ok);
        if (!ok) {
            qCWarning(lcGui) << "MmlMpaddedNode::interpretSpacing(): could not parse " << value;
            return current;
        }
        amount = qRound(current * percent / 100.0);
    } else if (!interpretSpacing(value, &amount)) {
        qCWarning(lcGui) << "MmlMpaddedNode::interpretSpacing(): could not parse " << value;
        return current;
    }
    return sign == 0 ? amount : current + sign * amount;
}

void MmlNode::layoutPadding()
{
    // Children keep their places; the box reported to the parent changes.
    const QRect content = mMyRect;
    const int lspace = qMax(0, interpretPaddedValue(QStringLiteral("lspace"), 0));
    if (lspace > 0) {
        for (MmlNode* child = mFirstChild; child; child = child->mNextSibling)
            child->setRelOrigin(child->relOrigin() + QPoint(lspace, 0));
    }
    const int width = qMax(0, interpretPaddedValue(QStringLiteral("width"), content.width() + lspace));
    const int height = qMax(0, interpretPaddedValue(QStringLiteral("height"), -content.top()));
    const int depth = qMax(0, interpretPaddedValue(QStringLiteral("depth"), content.bottom() + 1));
    mMyRect = QRect(content.left(), -height, width, height + depth);
}

void MmlNode::layoutSymbol()
{
    mSymbolRect = QRect();
    switch (mNodeType) {
    case MfracNode:
        layoutFraction();
        break;
    case MsqrtNode:
    case MrootNode:
        layoutRadical();
        break;
    case MsupNode:
    case MsubNode:
    case MsubsupNode:
        layoutScripts();
        break;
    case MoverNode:
    case MunderNode:
    case MunderoverNode:
        layoutUnderOver();
        break;
    case MtableNode:
        layoutTable();
        break;
    case MspaceNode: {
        int width = 0;
        int height = 0;
        int depth = 0;
        const QString w = explicitAttribute(QStringLiteral("width"));
        const QString h = explicitAttribute(QStringLiteral("height"));
        const QString d = explicitAttribute(QStringLiteral("depth"));
        if (!w.isEmpty())
            interpretSpacing(w, &width);
        if (!h.isEmpty())
            interpretSpacing(h, &height);
        if (!d.isEmpty())
            interpretSpacing(d, &depth);
        layoutRow();
        mSymbolRect = QRect(0, -height, qMax(0, width), qMax(0, height + depth));
        break;
    }
    default:
        layoutRow();
        break;
    }
}

void MmlNode::layoutRow()
{
    int x = 0;
    for (MmlNode* child = mFirstChild; child; child = child->mNextSibling) {
        const QRect rect = child->myRect();
        child->setRelOrigin(QPoint(x - rect.left(), 0));
        x += rect.width();
    }
}

bool MmlNode::isBevelled() const
{
    return mNodeType == MfracNode
        && inheritAttributeFromMrow(QStringLiteral("bevelled")) == QLatin1String("true");
}

void MmlNode::layoutFraction()
{
    MmlNode* numerator = mFirstChild;
    MmlNode* denominator = numerator ? numerator->mNextSibling : nullptr;
    if (!numerator || !denominator)
        return;
    int thickness = 1;
    const QString lineThickness = explicitAttribute(QStringLiteral("linethickness"));
    if (!lineThickness.isEmpty()) {
        if (lineThickness == QLatin1String("thin"))
            thickness = 1;
        else if (lineThickness == QLatin1String("medium"))
            thickness = 2;
        else if (lineThickness == QLatin1String("thick"))
            thickness = 3;
        else if (!interpretSpacing(lineThickness, &thickness))
            thickness = 1;
    }
    const int margin = 2;
    const int gap = 2 + thickness;
    if (isBevelled()) {
        // Numerator raised on the left, denominator lowered on the right, a
        // slash between them spanning both.
        const QRect num = numerator->myRect();
        const QRect den = denominator->myRect();
        const int axisY = -axis();
        const int numY = axisY - (num.top() + num.bottom()) / 2 - num.height() / 4;
        const int denY = axisY - (den.top() + den.bottom()) / 2 + den.height() / 4;
        const int slashTop = qMin(numY + num.top(), denY + den.top());
        const int slashBottom = qMax(numY + num.bottom(), denY + den.bottom());
        const int slashWidth = qMax(4, (slashBottom - slashTop + 1) / 3);
        numerator->setRelOrigin(QPoint(margin - num.left(), numY));
        const int slashX = margin + num.width() + thickness;
        denominator->setRelOrigin(QPoint(slashX + slashWidth + thickness - den.left(), denY));
        mSymbolRect = QRect(slashX, slashTop, slashWidth, slashBottom - slashTop + 1);
        return;
    }
    const QRect top = numerator->myRect();
    const QRect bottom = denominator->myRect();
    const int width = qMax(top.width(), bottom.width()) + 2 * margin;
    const int barY = -axis();
    numerator->setRelOrigin(QPoint((width - top.width()) / 2 - top.left(), barY - gap - top.bottom() - 1));
    denominator->setRelOrigin(
        QPoint((width - bottom.width()) / 2 - bottom.left(), barY + gap - bottom.top()));
    mSymbolRect = QRect(0, barY - thickness / 2, width, qMax(0, thickness));
}

void MmlNode::layoutRadical()
{
    MmlNode* base = mFirstChild;
    MmlNode* index = mNodeType == MrootNode && base ? base->mNextSibling : nullptr;
    const QRect content = base ? base->myRect() : QRect(0, -ex(), em() / 2, ex());
    const int margin = 2;
    const int radicalWidth = qMax(6, ex() * 2 / 3);
    const int indent = index ? qMax(0, index->myRect().width() - radicalWidth / 2) : 0;
    const int top = content.top() - margin - 1;
    const int bottom = content.bottom() + 1;
    if (base)
        base->setRelOrigin(QPoint(indent + radicalWidth + margin - content.left(), 0));
    if (index) {
        const QRect indexRect = index->myRect();
        index->setRelOrigin(QPoint(-indexRect.left(), (top + bottom) / 2 - indexRect.bottom() - 1));
    }
    mSymbolRect = QRect(0, top, indent + radicalWidth + margin + content.width() + margin, bottom - top + 1);
}

void MmlNode::layoutScripts()
{
    MmlNode* base = mFirstChild;
    if (!base)
        return;
    MmlNode* first = base->mNextSibling;
    MmlNode* sub = mNodeType == MsupNode ? nullptr : first;
    MmlNode* sup
        = mNodeType == MsupNode ? first : (mNodeType == MsubsupNode && first ? first->mNextSibling : nullptr);
    const QRect baseRect = base->myRect();
    base->setRelOrigin(QPoint(-baseRect.left(), 0));
    const int x = baseRect.width() + 1;
    if (sup) {
        const QRect r = sup->myRect();
        int shift = qRound(-baseRect.top() * 0.55);
        const QString attribute = inheritAttributeFromMrow(QStringLiteral("superscriptshift"));
        if (!attribute.isEmpty())
            interpretSpacing(attribute, &shift);
        sup->setRelOrigin(QPoint(x - r.left(), -shift));
    }
    if (sub) {
        const QRect r = sub->myRect();
        int shift = qMax(baseRect.bottom(), qRound(-r.top() * 0.5));
        const QString attribute = inheritAttributeFromMrow(QStringLiteral("subscriptshift"));
        if (!attribute.isEmpty())
            interpretSpacing(attribute, &shift);
        sub->setRelOrigin(QPoint(x - r.left(), shift));
    }
}

void MmlNode::layoutUnderOver()
{
    MmlNode* base = mFirstChild;
    if (!base)
        return;
    MmlNode* second = base->mNextSibling;
    MmlNode* under = mNodeType == MoverNode ? nullptr : second;
    MmlNode* over = mNodeType == MoverNode
        ? second
        : (mNodeType == MunderoverNode && second ? second->mNextSibling : nullptr);
    int width = base->myRect().width();
    if (under)
        width = qMax(width, under->myRect().width());
    if (over)
        width = qMax(width, over->myRect().width());
    const int gap = 2;
    const QRect baseRect = base->myRect();
    base->setRelOrigin(QPoint((width - baseRect.width()) / 2 - baseRect.left(), 0));
    if (over) {
        const QRect r = over->myRect();
        over->setRelOrigin(QPoint((width - r.width()) / 2 - r.left(), baseRect.top() - gap - r.bottom() - 1));
    }
    if (under) {
        const QRect r = under->myRect();
        under->setRelOrigin(
            QPoint((width - r.width()) / 2 - r.left(), baseRect.bottom() + gap - r.top() + 1));
    }
}

int MmlNode::fixedColumnWidth(int column) const
{
    // columnwidth: one value per column, the last one repeating; "auto" and
    // "fit" take the widest cell, a length fixes the width.
    const QStringList values = explicitAttribute(QStringLiteral("columnwidth"))
                                   .simplified()
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (values.isEmpty())
        return -1;
    const QString value = values.at(qMin(column, static_cast<int>(values.size()) - 1));
    if (value == QLatin1String("auto") || value == QLatin1String("fit"))
        return -1;
    int pixels = 0;
    if (!interpretSpacing(value, &pixels) || pixels < 0) {
        qCWarning(lcGui) << "MmlMtableNode::layoutSymbol(): could not parse value " << value;
        return -1;
    }
    return pixels;
}

void MmlNode::fitCellsToColumnWidths()
{
    // A cell wider than its fixed column goes one script level down at a time
    // while its font can still shrink (point fonts above 4 points).
    for (MmlNode* row = mFirstChild; row; row = row->mNextSibling) {
        int column = 0;
        for (MmlNode* cell = row->mFirstChild; cell; cell = cell->mNextSibling, ++column) {
            const int fixed = fixedColumnWidth(column);
            MmlNode* content = cell->mFirstChild;
            if (fixed < 0 || !content)
                continue;
            int pointSize = content->font().pointSize();
            while (content->myRect().width() > fixed && pointSize > 4) {
                ++cell->mTableAdjustment;
                cell->layout();
                const int smaller = content->font().pointSize();
                if (smaller >= pointSize)
                    break; // a fixed mathsize does not shrink
                pointSize = smaller;
            }
        }
    }
}

void MmlNode::layoutTable()
{
    // Rows of cells; cells centred in their columns, rows stacked around the
    // math axis.
    QVector<int> columnWidths;
    QVector<int> ascents;
    QVector<int> descents;
    // Cells shrunk by an earlier pass start again from their own size.
    for (MmlNode* row = mFirstChild; row; row = row->mNextSibling) {
        for (MmlNode* cell = row->mFirstChild; cell; cell = cell->mNextSibling) {
            if (cell->mTableAdjustment != 0) {
                cell->mTableAdjustment = 0;
                cell->layout();
            }
        }
    }
    fitCellsToColumnWidths();
    for (MmlNode* row = mFirstChild; row; row = row->mNextSibling) {
        int ascent = 0;
        int descent = 0;
        int column = 0;
        for (MmlNode* cell = row->mFirstChild; cell; cell = cell->mNextSibling, ++column) {
            const QRect r = cell->myRect();
            if (columnWidths.size() <= column)
                columnWidths.append(0);
            const int fixed = fixedColumnWidth(column);
            columnWidths[column] = fixed >= 0 ? fixed : qMax(columnWidths[column], r.width());
            ascent = qMax(ascent, -r.top());
            descent = qMax(descent, r.bottom() + 1);
        }
        ascents.append(ascent);
        descents.append(descent);
    }
    int columnSpacing = 0;
    int rowSpacing = 0;
    interpretSpacing(
        explicitAttribute(QStringLiteral("columnspacing"), QStringLiteral("0.8em")), &columnSpacing);
    interpretSpacing(explicitAttribute(QStringLiteral("rowspacing"), QStringLiteral("1.0ex")), &rowSpacing);

    int tableWidth = 0;
    for (int w : columnWidths)
        tableWidth += w;
    tableWidth += qMax(0, static_cast<int>(columnWidths.size()) - 1) * columnSpacing;
    int tableHeight = 0;
    for (int i = 0; i < ascents.size(); ++i)
        tableHeight += ascents[i] + descents[i];
    tableHeight += qMax(0, static_cast<int>(ascents.size()) - 1) * rowSpacing;

    int y = -axis() - tableHeight / 2;
    int rowIndex = 0;
    for (MmlNode* row = mFirstChild; row; row = row->mNextSibling, ++rowIndex) {
        const int ascent = ascents[rowIndex];
        const int rowHeight = ascent + descents[rowIndex];
        row->setRelOrigin(QPoint(0, y + ascent));
        int x = 0;
        int column = 0;
        for (MmlNode* cell = row->mFirstChild; cell; cell = cell->mNextSibling, ++column) {
            const int columnWidth = columnWidths[column];
            cell->setRelOrigin(QPoint(x, 0));
            if (MmlNode* content = cell->mFirstChild) {
                const QRect r = content->myRect();
                content->setRelOrigin(QPoint((columnWidth - r.width()) / 2 - r.left(), 0));
            }
            cell->setMyRect(QRect(0, -ascent, columnWidth, rowHeight));
            x += columnWidth + columnSpacing;
        }
        row->setMyRect(QRect(0, -ascent, tableWidth, rowHeight));
        y += rowHeight + rowSpacing;
    }
    mMyRect = ascents.isEmpty() ? QRect(0, -axis(), 0, 0)
                                : QRect(0, -axis() - tableHeight / 2, tableWidth, tableHeight);
}

void MmlNode::stretch()
{
    for (MmlNode* child = mFirstChild; child; child = child->mNextSibling)
        child->stretch();
    if (MmlNodeNs::IsStretchyContainer(mNodeType))
        stretchRowOperators();
}

void MmlNode::stretchRowOperators()
{
    int ascent = 0;
    int descent = 0;
    bool anyStretchy = false;
    for (const MmlNode* child = mFirstChild; child; child = child->mNextSibling) {
        if (child->mNodeType == MoNode && static_cast<const MmlMoNode*>(child)->isStretchy()) {
            anyStretchy = true;
            continue;
        }
        const QRect r = child->parentRect();
        ascent = qMax(ascent, -r.top());
        descent = qMax(descent, r.bottom() + 1);
    }
    if (!anyStretchy || ascent + descent <= 0)
        return;
    for (MmlNode* child = mFirstChild; child; child = child->mNextSibling) {
        if (child->mNodeType != MoNode || !static_cast<MmlMoNode*>(child)->isStretchy())
            continue;
        auto* text = child->mFirstChild && child->mFirstChild->mNodeType == TextNode
            ? static_cast<MmlTextNode*>(child->mFirstChild)
            : nullptr;
        if (text && text->myRect().height() < ascent + descent) {
            text->stretchTo(ascent, descent);
            child->mStretched = true;
        }
    }
}

void MmlNode::paint(QPainter* painter)
{
    if (!mMyRect.isValid() && mNodeType != TextNode)
        return;
    painter->save();
    painter->translate(mRelOrigin);
    const QColor back = background();
    if (back.isValid())
        painter->fillRect(mMyRect, back);
    const QColor fore = color();
    if (fore.isValid())
        painter->setPen(fore);
    if (mNodeType != MphantomNode) {
        for (MmlNode* child = mFirstChild; child; child = child->mNextSibling)
            child->paint(painter);
        paintSymbol(painter);
    }
    if (MmlDocument::sDrawFrames) {
        painter->save();
        painter->setPen(QColor(Qt::blue));
        painter->drawRect(mMyRect.adjusted(0, 0, -1, -1));
        painter->drawLine(mMyRect.left(), 0, mMyRect.right(), 0);
        painter->restore();
    }
    painter->restore();
}

void MmlNode::paintSymbol(QPainter* painter) const
{
    if (mSymbolRect.isNull())
        return;
    switch (mNodeType) {
    case MfracNode:
        if (isBevelled())
            painter->drawLine(mSymbolRect.bottomLeft(), mSymbolRect.topRight());
        else if (mSymbolRect.height() > 0)
            painter->fillRect(mSymbolRect, painter->pen().color());
        break;
    case MsqrtNode:
    case MrootNode: {
        const MmlNode* index = mNodeType == MrootNode && mFirstChild ? mFirstChild->mNextSibling : nullptr;
        const int radicalWidth = qMax(6, ex() * 2 / 3);
        const int indent = index ? qMax(0, index->myRect().width() - radicalWidth / 2) : 0;
        const QRect r = mSymbolRect;
        const QPointF points[] = { QPointF(indent, (r.top() + r.bottom()) / 2.0 + 2),
            QPointF(indent + radicalWidth / 3.0, (r.top() + r.bottom()) / 2.0),
            QPointF(indent + radicalWidth / 2.0, r.bottom()), QPointF(indent + radicalWidth, r.top()),
            QPointF(r.right(), r.top()) };
        painter->drawPolyline(points, 5);
        break;
    }
    default:
        break;
    }
}

// -- MmlTextNode -------------------------------------------------------------

MmlTextNode::MmlTextNode(const QString& text, MmlDocument* document)
    : MmlNode(TextNode, document, {})
    , mText(text)
{ }

QString MmlTextNode::toStr() const
{
    return MmlNode::toStr() + QStringLiteral(", text=\"") + mText + QLatin1Char('"');
}

QFont MmlTextNode::font() const
{
    return mParent ? mParent->font() : MmlNode::font();
}

QColor MmlTextNode::color() const
{
    return mParent ? mParent->color() : QColor();
}

QColor MmlTextNode::background() const
{
    return mParent ? mParent->background() : QColor();
}

int MmlTextNode::scriptlevel(const MmlNode*) const
{
    return mParent ? mParent->scriptlevel(this) : 0;
}

QRect MmlTextNode::naturalRect() const
{
    const QFontMetrics metrics(font());
    return QRect(
        0, -metrics.ascent(), metrics.horizontalAdvance(mText), metrics.ascent() + metrics.descent());
}

void MmlTextNode::stretchTo(int ascent, int descent)
{
    mStretched = true;
    mStretchAscent = ascent;
    mStretchDescent = descent;
}

void MmlTextNode::layoutSymbol()
{
    mSymbolRect = symbolRect();
}

QRect MmlTextNode::symbolRect() const
{
    const QRect natural = naturalRect();
    if (!mStretched)
        return natural;
    return QRect(natural.left(), -mStretchAscent, natural.width(), mStretchAscent + mStretchDescent);
}

void MmlTextNode::paint(QPainter* painter)
{
    painter->save();
    painter->translate(mRelOrigin);
    if (mStretched) {
        const QRect natural = naturalRect();
        if (natural.height() > 0) {
            const QRect target = symbolRect();
            painter->translate(0, target.top());
            painter->scale(1.0, static_cast<double>(target.height()) / natural.height());
            painter->translate(0, -natural.top());
        }
    }
    paintSymbol(painter);
    painter->restore();
}

void MmlTextNode::paintSymbol(QPainter* painter) const
{
    // Formula text keeps its left-to-right order in a right-to-left
    // interface; unmarked text follows the painter.
    if (mLeftToRightMark)
        painter->setLayoutDirection(Qt::LeftToRight);
    painter->setFont(font());
    const QColor fore = color();
    if (fore.isValid())
        painter->setPen(fore);
    painter->drawText(QPointF(0, 0), mText);
}

// -- Rows and tokens ---------------------------------------------------------

MmlMrowNode::MmlMrowNode(MmlDocument* document, const MmlAttributeMap& attributes)
    : MmlNode(MrowNode, document, attributes)
{ }

QString MmlTokenNode::text() const
{
    QStringList texts;
    for (const MmlNode* child = firstChild(); child; child = child->nextSibling()) {
        if (child->nodeType() == TextNode)
            texts.append(static_cast<const MmlTextNode*>(child)->text());
    }
    return texts.join(QLatin1Char(' '));
}

MmlMoNode::MmlMoNode(MmlDocument* document, const MmlAttributeMap& attributes)
    : MmlTokenNode(MoNode, document, attributes)
{ }

QString MmlMoNode::toStr() const
{
    return MmlNode::toStr() + QStringLiteral(" form=%1").arg(form());
}

Mml::FormType MmlMoNode::form() const
{
    const QString value = inheritAttributeFromMrow(QStringLiteral("form"));
    if (value == QLatin1String("prefix"))
        return PrefixForm;
    if (value == QLatin1String("infix"))
        return InfixForm;
    if (value == QLatin1String("postfix"))
        return PostfixForm;
    if (!value.isEmpty())
        qCWarning(lcGui) << "Could not convert" << value << "to form";
    const bool hasSiblings = previousSibling() || nextSibling();
    if (hasSiblings && !previousSibling())
        return PrefixForm;
    if (hasSiblings && !nextSibling())
        return PostfixForm;
    return InfixForm;
}

QString MmlMoNode::dictionaryAttribute(const QString& name) const
{
    if (hasInheritedAttribute(name))
        return inheritAttributeFromMrow(name);
    const MmlOperatorSpec* spec = mOperatorSpec ? mOperatorSpec : MmlOperatorDictionary::Find(text(), form());
    const MmlOperatorSpec* fallback = MmlOperatorDictionary::DefaultSpec();
    auto pick = [&](const char* MmlOperatorSpec::*member) {
        const char* value = spec->*member;
        return QString::fromLatin1(value ? value : fallback->*member);
    };
    if (name == QLatin1String("lspace"))
        return pick(&MmlOperatorSpec::lspace);
    if (name == QLatin1String("rspace"))
        return pick(&MmlOperatorSpec::rspace);
    if (name == QLatin1String("stretchy"))
        return pick(&MmlOperatorSpec::stretchy);
    if (name == QLatin1String("fence"))
        return pick(&MmlOperatorSpec::fence);
    if (name == QLatin1String("largeop"))
        return pick(&MmlOperatorSpec::largeop);
    if (name == QLatin1String("separator"))
        return pick(&MmlOperatorSpec::separator);
    if (name == QLatin1String("accent"))
        return pick(&MmlOperatorSpec::accent);
    return {};
}

int MmlMoNode::lspace() const
{
    // Operators inside scripts and a lone operator get no space.
    if (!previousSibling() && !nextSibling())
        return 0;
    int pixels = 0;
    interpretSpacing(dictionaryAttribute(QStringLiteral("lspace")), &pixels);
    return qMax(0, pixels);
}

int MmlMoNode::rspace() const
{
    if (!previousSibling() && !nextSibling())
        return 0;
    int pixels = 0;
    interpretSpacing(dictionaryAttribute(QStringLiteral("rspace")), &pixels);
    return qMax(0, pixels);
}

bool MmlMoNode::isStretchy() const
{
    const MmlOperatorSpec* spec = mOperatorSpec ? mOperatorSpec : MmlOperatorDictionary::Find(text(), form());
    if (hasInheritedAttribute(QStringLiteral("stretchy")))
        return inheritAttributeFromMrow(QStringLiteral("stretchy")) == QLatin1String("true");
    return spec->stretchy && qstrcmp(spec->stretchy, "true") == 0
        && (spec->stretchDir == MmlOperatorSpec::VStretch || spec->stretchDir == MmlOperatorSpec::HVStretch);
}

void MmlMoNode::layoutSymbol()
{
    mOperatorSpec = MmlOperatorDictionary::Find(text(), form());
    const int left = lspace();
    int x = left;
    for (MmlNode* child = mFirstChild; child; child = child->nextSibling()) {
        const QRect r = child->myRect();
        child->setRelOrigin(QPoint(x - r.left(), 0));
        x += r.width();
    }
    mSymbolRect = QRect(0, 0, x + rspace(), 0);
}

QRect MmlMoNode::symbolRect() const
{
    // Only the spacing; the glyph is the text child's.
    QRect rect = mSymbolRect;
    if (mFirstChild) {
        const QRect child = mFirstChild->parentRect();
        rect.setTop(child.top());
        rect.setBottom(child.bottom());
    }
    return rect;
}

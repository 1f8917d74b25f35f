#include "calculator/engine/ZCalcNodeHelper.h"

#include "calculator/engine/CalcText.h"
#include "calculator/engine/symbol.h"

#include <QtGlobal>

#include <cstring>
#include <vector>

namespace ZCalcNodeSpacingNs {

// How deep the direct walk recurses before it hands the tree to the step
// list. Address-sanitizer builds give each call a frame several times
// larger, so there it hands over sooner and stays within a small thread
// stack; the counts recorded are the same either way.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDirectWalkDeepest = 40;
#else
constexpr int kDirectWalkDeepest = 200;
#endif

// The pass is a list of pending steps on the heap rather than a recursive
// descent, so long operator chains cannot exhaust the stack. A comparison
// leaves a checkpoint: when anything inside it fails, the text position and
// the step list go back to the checkpoint and the comparison is tried once
// more with its single-character sign.
enum class StepKind {
    Visit, // expand a node into its steps
    Character, // search one byte
    Text, // search a text piece (quoted names allowed)
    Separator, // the nearer of "," and ";"
    EndComparison, // a comparison matched: drop its checkpoint
};

struct Step
{
    StepKind kind;
    ASTNode* node = nullptr;
    uint8_t* spacing = nullptr; // where the count goes; null when not recorded
    const char* text = nullptr;
    char character = 0;
};

struct Checkpoint
{
    size_t stepCount;
    size_t position;
    ASTNode* node;
};

class SpacingPass
{
public:
    SpacingPass(const char* text, const ZCalcTypedName* typedNames, size_t typedNameCount)
        : mText(text)
        , mLength(std::strlen(text))
        , mTypedNames(typedNames)
        , mTypedNameCount(typedNameCount)
        , mSteps(sRoom.steps)
        , mCheckpoints(sRoom.checkpoints)
        , mOwnedTexts(sRoom.ownedTexts)
    {
        mSteps.clear();
        mCheckpoints.clear();
        mOwnedTexts.clear();
    }

    bool Run(ASTNode* root)
    {
        // The shapes a typed line gives are matched by a direct walk; a
        // comparison (which may need a second attempt), a rarer kind or a
        // deep tree starts over with the step list, which then records
        // the same counts in the same order.
        const Walk walked = DirectWalk(root, 0);
        if (walked != Walk::Unsuited)
            return walked == Walk::Matched;
        mPosition = 0;
        mSteps.push_back(VisitStep(root));
        while (!mSteps.empty()) {
            const Step step = mSteps.back();
            mSteps.pop_back();
            if (!Perform(step) && !Retry())
                return false;
        }
        return true;
    }

private:
    enum class Walk { Matched, Failed, Unsuited };

    // The steps Expand would push for the node, taken at once in their
    // order.
    Walk DirectWalk(ASTNode* node, int depth)
    {
        using namespace ZCalcParserLib;
        if (node == nullptr)
            return Walk::Failed;
        if (depth > kDirectWalkDeepest)
            return Walk::Unsuited;
        const auto matched = [](bool found) { return found ? Walk::Matched : Walk::Failed; };
        uint8_t* s = node->spacing;
        switch (node->nodeType) {
        case kNodeNumber:
        case kNodeDegreeNumber:
            return matched(MatchText(node->right.text, &s[0]));
        case kNodeReference:
            return matched(MatchSymbol(node->left.sym, &s[0]));
        case kNodeExpressionString:
            return matched(MatchText(node->left.text, &s[0]));
        case kNodeAdd:
        case kNodeSubtract:
        case kNodeMultiply:
        case kNodeDivide:
        case kNodePower:
        case kNodeGreater:
        case kNodeLess: {
            static const char operators[] = { '+', '-', '*', '/', 0, 0, 0, 0, '^', 0, '>', '<' };
            const Walk left = DirectWalk(node->left.node, depth + 1);
            if (left != Walk::Matched)
                return left;
            if (!MatchCharacter(operators[node->nodeType - kNodeAdd], &s[0]))
                return Walk::Failed;
            return node->right.node != nullptr ? DirectWalk(node->right.node, depth + 1) : Walk::Matched;
        }
        case kNodeImpliedMultiply: {
            const Walk left = DirectWalk(node->left.node, depth + 1);
            return left != Walk::Matched ? left : DirectWalk(node->right.node, depth + 1);
        }
        case kNodeUnaryPlus:
        case kNodeNegate:
            if (!MatchCharacter(node->nodeType == kNodeUnaryPlus ? '+' : '-', &s[0]))
                return Walk::Failed;
            return node->left.node != nullptr ? DirectWalk(node->left.node, depth + 1) : Walk::Matched;
        case kNodeSuperscriptPower: {
            const Walk base = DirectWalk(node->left.node, depth + 1);
            ASTNode* exponent = node->right.node;
            if (base != Walk::Matched || exponent == nullptr || exponent->nodeType != kNodeNumber)
                return base;
            bool allConverted = false;
            char* superscript = ConvertNumberStringToSuperscript(exponent->right.text, allConverted);
            const bool found = MatchText(superscript, &exponent->spacing[0]);
            FreeCalcText(superscript);
            return matched(found);
        }
        case kNodeFunctionCall:
        case kNodeUserFunctionCall: {
            symbol* function = node->left.sym;
            if (function == nullptr || function->name == nullptr)
                return Walk::Failed;
            if (!MatchText(function->name, &s[0]) || !MatchCharacter('(', &s[1]))
                return Walk::Failed;
            if (node->right.node != nullptr) {
                const Walk arguments = DirectWalk(node->right.node, depth + 1);
                if (arguments != Walk::Matched)
                    return arguments;
            }
            return matched(MatchCharacter(')', &s[2]));
        }
        case kNodeArgumentList: {
            const Walk left = DirectWalk(node->left.node, depth + 1);
            if (left != Walk::Matched)
                return left;
            if (!MatchSeparator(node))
                return Walk::Failed;
            return node->right.node != nullptr ? DirectWalk(node->right.node, depth + 1) : Walk::Matched;
        }
        case kNodeAssignment:
        case kNodeBadAssignment:
            if (node->left.sym == nullptr || node->left.sym->name == nullptr)
                return Walk::Failed;
            if (!MatchText(node->left.sym->name, &s[0]) || !MatchCharacter('=', &s[1]))
                return Walk::Failed;
            return DirectWalk(node->right.node, depth + 1);
        case kNodeQuantity: {
            if (!MatchCharacter('(', &s[0]))
                return Walk::Failed;
            const Walk inner = DirectWalk(node->left.node, depth + 1);
            if (inner != Walk::Matched)
                return inner;
            return matched(MatchCharacter(')', &s[1]));
        }
        case kNodeEmptyParameter:
            return Walk::Matched;
        default:
            return Walk::Unsuited;
        }
    }

    static Step VisitStep(ASTNode* node) { return Step { StepKind::Visit, node }; }

    static void Record(uint8_t* spacing, size_t distance)
    {
        if (spacing != nullptr)
            *spacing = static_cast<uint8_t>(qMin<size_t>(distance, 255));
    }

    // Steps are pushed in reverse so that they run in the order given.
    void Push(std::initializer_list<Step> steps)
    {
        for (auto it = steps.end(); it != steps.begin();) {
            --it;
            mSteps.push_back(*it);
        }
    }

    bool Retry()
    {
        if (mCheckpoints.empty())
            return false;
        const Checkpoint checkpoint = mCheckpoints.back();
        mCheckpoints.pop_back();
        // Back to the steps below the comparison, its end marker included:
        // the checkpoint is gone, so the second attempt needs none.
        mSteps.resize(checkpoint.stepCount - 1);
        mPosition = checkpoint.position;
        PushComparison(checkpoint.node, true);
        return true;
    }

    // Where piece first occurs from the position on, as strstr finds it.
    // A piece typed right after blanks is found without a search: no earlier
    // occurrence can start among blanks when the piece starts otherwise.
    const char* FirstOccurrence(const char* piece, size_t& pieceLength) const
    {
        const char* at = mText + mPosition;
        if (piece[0] != ' ' && piece[0] != '\0') {
            while (*at == ' ')
                ++at;
            size_t i = 0;
            while (piece[i] != '\0' && at[i] == piece[i])
                ++i;
            if (piece[i] == '\0') {
                pieceLength = i;
                return at;
            }
        }
        pieceLength = std::strlen(piece);
        return std::strstr(mText + mPosition, piece);
    }

    bool MatchText(const char* piece, uint8_t* spacing)
    {
        if (piece == nullptr || mPosition > mLength)
            return false;
        size_t pieceLength = 0;
        const char* found = FirstOccurrence(piece, pieceLength);
        if (found == nullptr)
            return false;
        size_t distance = static_cast<size_t>(found - (mText + mPosition));
        size_t next = static_cast<size_t>(found - mText) + pieceLength;
        // A name typed between double quotes: the opening quote is not a blank.
        if (distance != 0 && found[-1] == '"' && next < mLength && mText[next] == '"') {
            --distance;
            ++next;
        }
        Record(spacing, distance);
        mPosition = next;
        return true;
    }

    bool MatchCharacter(char character, uint8_t* spacing)
    {
        if (mPosition > mLength || character == '\0')
            return false;
        // The first occurrence, as strchr finds it.
        const char* found = mText + mPosition;
        while (*found != character && *found != '\0')
            ++found;
        if (*found == '\0')
            return false;
        Record(spacing, static_cast<size_t>(found - (mText + mPosition)));
        mPosition = static_cast<size_t>(found - mText) + 1;
        return true;
    }

    bool MatchBracketed(const char* piece, uint8_t* spacing)
    {
        if (piece == nullptr)
            return false;
        if (piece[0] != '[')
            return MatchText(piece, spacing);
        const size_t pieceLength = std::strlen(piece);
        if (pieceLength < 2 || piece[pieceLength - 1] != ']' || mPosition > mLength)
            return false;
        const char* open = std::strchr(mText + mPosition, '[');
        // The text may carry a unit or run before the closing bracket.
        if (open == nullptr || std::strncmp(open, piece, pieceLength - 1) != 0)
            return false;
        const char* close = std::strchr(open + pieceLength - 1, ']');
        if (close == nullptr)
            return false;
        Record(spacing, static_cast<size_t>(open - (mText + mPosition)));
        mPosition = static_cast<size_t>(close - mText) + 1;
        return true;
    }

    // The form the symbol was typed under; null when it was typed by its name.
    const char* TypedFormOf(const symbol* sym) const
    {
        for (size_t i = 0; i < mTypedNameCount; ++i) {
            if (mTypedNames[i].sym == sym)
                return mTypedNames[i].typed;
        }
        return nullptr;
    }

    bool MatchSymbol(symbol* sym, uint8_t* spacing)
    {
        if (sym == nullptr)
            return false;
        const char* typed = TypedFormOf(sym);
        if (typed != nullptr && mPosition <= mLength) {
            size_t blanks = 0;
            while (mPosition + blanks < mLength
                && (mText[mPosition + blanks] == ' ' || mText[mPosition + blanks] == '\t'
                    || mText[mPosition + blanks] == '\n' || mText[mPosition + blanks] == '\r'))
                ++blanks;
            const size_t typedLength = std::strlen(typed);
            if (std::strncmp(mText + mPosition + blanks, typed, typedLength) == 0) {
                Record(spacing, blanks);
                mPosition += blanks + typedLength;
                return true;
            }
        }
        return MatchBracketed(sym->name, spacing);
    }

    bool MatchSeparator(ASTNode* node)
    {
        if (mPosition > mLength)
            return false;
        const char* comma = std::strchr(mText + mPosition, ',');
        const char* semicolon = std::strchr(mText + mPosition, ';');
        const char* found = comma == nullptr ? semicolon
            : semicolon == nullptr           ? comma
                                             : qMin(comma, semicolon);
        if (found == nullptr)
            return false;
        Record(&node->spacing[0], static_cast<size_t>(found - (mText + mPosition)));
        node->spacing[3] = static_cast<uint8_t>(*found);
        mPosition = static_cast<size_t>(found - mText) + 1;
        return true;
    }

    static const char* ComparisonText(ZCalcParserLib::NodeType type, bool singleCharacter)
    {
        switch (type) {
        case ZCalcParserLib::kNodeNotEqual:
            return singleCharacter ? "\xE2\x89\xA0" : "<>";
        case ZCalcParserLib::kNodeEqual:
            return singleCharacter ? "\xE2\x89\xA1" : "==";
        case ZCalcParserLib::kNodeGreaterEqual:
            return singleCharacter ? "\xE2\x89\xA5" : ">=";
        case ZCalcParserLib::kNodeLessEqual:
            return singleCharacter ? "\xE2\x89\xA4" : "<=";
        default:
            return " .. ";
        }
    }

    void PushComparison(ASTNode* node, bool singleCharacter)
    {
        Push({ VisitStep(node->left.node),
            Step {
                StepKind::Text, nullptr, &node->spacing[0], ComparisonText(node->nodeType, singleCharacter) },
            VisitStep(node->right.node) });
    }

    static Step CharacterStep(char character, uint8_t* spacing)
    {
        Step step { StepKind::Character };
        step.character = character;
        step.spacing = spacing;
        return step;
    }

    static Step TextStep(const char* text, uint8_t* spacing)
    {
        Step step { StepKind::Text };
        step.text = text;
        step.spacing = spacing;
        return step;
    }

    bool Perform(const Step& step)
    {
        switch (step.kind) {
        case StepKind::Visit:
            return Expand(step.node);
        case StepKind::Character:
            return MatchCharacter(step.character, step.spacing);
        case StepKind::Text:
            return MatchText(step.text, step.spacing);
        case StepKind::Separator:
            return MatchSeparator(step.node);
        case StepKind::EndComparison:
            mCheckpoints.pop_back();
            return true;
        }
        return false;
    }

    bool Expand(ASTNode* node)
    {
        if (node == nullptr)
            return false;
        uint8_t* s = node->spacing;
        switch (node->nodeType) {
        case ZCalcParserLib::kNodeNumber:
        case ZCalcParserLib::kNodeDegreeNumber:
            return MatchText(node->right.text, &s[0]);
        case ZCalcParserLib::kNodeReference:
            return MatchSymbol(node->left.sym, &s[0]);
        case ZCalcParserLib::kNodeExpressionString:
            return MatchText(node->left.text, &s[0]);
        case ZCalcParserLib::kNodeInfinity:
            return MatchText("\xE2\x88\x9E", &s[0]);
        case ZCalcParserLib::kNodeAdd:
        case ZCalcParserLib::kNodeSubtract:
        case ZCalcParserLib::kNodeMultiply:
        case ZCalcParserLib::kNodeDivide:
        case ZCalcParserLib::kNodePower:
        case ZCalcParserLib::kNodeGreater:
        case ZCalcParserLib::kNodeLess: {
            static const char operators[] = { '+', '-', '*', '/', 0, 0, 0, 0, '^', 0, '>', '<' };
            const char op = operators[node->nodeType - ZCalcParserLib::kNodeAdd];
            if (node->right.node != nullptr)
                mSteps.push_back(VisitStep(node->right.node));
            Push({ VisitStep(node->left.node), CharacterStep(op, &s[0]) });
            return true;
        }
        case ZCalcParserLib::kNodeImpliedMultiply:
            Push({ VisitStep(node->left.node), VisitStep(node->right.node) });
            return true;
        case ZCalcParserLib::kNodeNotEqual:
        case ZCalcParserLib::kNodeEqual:
        case ZCalcParserLib::kNodeGreaterEqual:
        case ZCalcParserLib::kNodeLessEqual:
            mSteps.push_back(Step { StepKind::EndComparison });
            mCheckpoints.push_back({ mSteps.size(), mPosition, node });
            PushComparison(node, false);
            return true;
        case ZCalcParserLib::kNodeRangeBounds:
            PushComparison(node, false);
            return true;
        case ZCalcParserLib::kNodeUnaryPlus:
        case ZCalcParserLib::kNodeNegate:
            if (node->left.node != nullptr)
                mSteps.push_back(VisitStep(node->left.node));
            mSteps.push_back(
                CharacterStep(node->nodeType == ZCalcParserLib::kNodeUnaryPlus ? '+' : '-', &s[0]));
            return true;
        case ZCalcParserLib::kNodeSuperscriptPower: {
            ASTNode* exponent = node->right.node;
            if (exponent != nullptr && exponent->nodeType == ZCalcParserLib::kNodeNumber) {
                bool allConverted = false;
                char* superscript
                    = ZCalcParserLib::ConvertNumberStringToSuperscript(exponent->right.text, allConverted);
                mOwnedTexts.push_back(superscript);
                mSteps.push_back(TextStep(superscript, &exponent->spacing[0]));
            }
            mSteps.push_back(VisitStep(node->left.node));
            return true;
        }
        case ZCalcParserLib::kNodeFunctionCall:
        case ZCalcParserLib::kNodeUserFunctionCall:
        case ZCalcParserLib::kNodeTransform: {
            symbol* function = node->nodeType == ZCalcParserLib::kNodeTransform
                ? (node->left.transform != nullptr ? node->left.transform->GetFunctionSymbol() : nullptr)
                : node->left.sym;
            if (function == nullptr || function->name == nullptr)
                return false;
            mSteps.push_back(CharacterStep(')', &s[2]));
            if (node->right.node != nullptr)
                mSteps.push_back(VisitStep(node->right.node));
            Push({ TextStep(function->name, &s[0]), CharacterStep('(', &s[1]) });
            return true;
        }
        case ZCalcParserLib::kNodeArgumentList: {
            if (node->right.node != nullptr)
                mSteps.push_back(VisitStep(node->right.node));
            Step separator { StepKind::Separator };
            separator.node = node;
            Push({ VisitStep(node->left.node), separator });
            return true;
        }
        case ZCalcParserLib::kNodeStatementList:
            if (node->right.node != nullptr)
                mSteps.push_back(VisitStep(node->right.node));
            Push({ VisitStep(node->left.node), CharacterStep(';', &s[1]) });
            return true;
        case ZCalcParserLib::kNodeAssignment:
        case ZCalcParserLib::kNodeBadAssignment:
            if (node->left.sym == nullptr || node->left.sym->name == nullptr)
                return false;
            Push({ TextStep(node->left.sym->name, &s[0]), CharacterStep('=', &s[1]),
                VisitStep(node->right.node) });
            return true;
        case ZCalcParserLib::kNodeQuantity:
            Push({ CharacterStep('(', &s[0]), VisitStep(node->left.node), CharacterStep(')', &s[1]) });
            return true;
        case ZCalcParserLib::kNodeModelRange:
            mSteps.push_back(CharacterStep('}', &s[2]));
            if (node->right.node != nullptr)
                mSteps.push_back(VisitStep(node->right.node));
            Push({ CharacterStep('{', &s[0]), VisitStep(node->left.node), CharacterStep(';', &s[1]) });
            return true;
        case ZCalcParserLib::kNodeIfThen:
            Push({ TextStep("if", &s[0]), VisitStep(node->left.node), TextStep("then", &s[1]),
                VisitStep(node->right.node), CharacterStep(';', &s[2]) });
            return true;
        case ZCalcParserLib::kNodeIfThenElse:
            if (node->right.node == nullptr || node->right.node->nodeType != ZCalcParserLib::kNodeBranches)
                return false;
            Push({ TextStep("if", &s[0]), VisitStep(node->left.node), VisitStep(node->right.node) });
            return true;
        case ZCalcParserLib::kNodeBranches:
            Push({ TextStep("then", &s[0]), VisitStep(node->left.node), CharacterStep(';', &s[1]),
                TextStep("else", &s[2]), VisitStep(node->right.node), CharacterStep(';', &s[3]) });
            return true;
        case ZCalcParserLib::kNodeFunctionDeclaration: {
            symbol* function = node->left.sym;
            ASTNode* body = node->right.node;
            if (function == nullptr || function->name == nullptr || body == nullptr)
                return false;
            if (body->nodeType == ZCalcParserLib::kNodeStatementList) {
                // The body's own list carries its braces: "{" s0, first, ";" s1, rest, "}" s2.
                mSteps.push_back(CharacterStep('}', &body->spacing[2]));
                if (body->right.node != nullptr)
                    mSteps.push_back(VisitStep(body->right.node));
                Push({ CharacterStep('{', &body->spacing[0]), VisitStep(body->left.node),
                    CharacterStep(';', &body->spacing[1]) });
            } else {
                Push({ VisitStep(body), CharacterStep(';', &s[3]) });
            }
            Push({ CharacterStep('{', nullptr), TextStep(function->name, &s[0]), CharacterStep(')', nullptr),
                CharacterStep('}', &s[1]), CharacterStep('=', &s[2]) });
            return true;
        }
        case ZCalcParserLib::kNodeEmptyParameter:
            return true;
        default:
            // Absolute values, qualifiers outside brackets and empty nodes have
            // no text of their own to find.
            return false;
        }
    }

public:
    ~SpacingPass()
    {
        for (char* text : mOwnedTexts)
            ZCalcParserLib::FreeCalcText(text);
        mOwnedTexts.clear();
    }

private:
    const char* mText;
    size_t mLength;
    size_t mPosition = 0;
    const ZCalcTypedName* mTypedNames;
    size_t mTypedNameCount;
    // The lists' room is kept per thread from one pass to the next (a pass
    // runs to its end before another starts on the thread).
    struct Room
    {
        std::vector<Step> steps;
        std::vector<Checkpoint> checkpoints;
        std::vector<char*> ownedTexts;
    };
    static thread_local Room sRoom;
    std::vector<Step>& mSteps;
    std::vector<Checkpoint>& mCheckpoints;
    std::vector<char*>& mOwnedTexts;
};

thread_local SpacingPass::Room SpacingPass::sRoom;

} // namespace ZCalcNodeSpacingNs

bool ZCalcNodeHelper::DetermineNodeSpacing(
    ASTNode* root, const char* text, const QMap<symbol*, char*>& typedNames)
{
    std::vector<ZCalcTypedName> list;
    list.reserve(static_cast<size_t>(typedNames.size()));
    for (auto it = typedNames.cbegin(); it != typedNames.cend(); ++it)
        list.push_back({ it.key(), it.value() });
    return DetermineNodeSpacing(root, text, list.data(), list.size());
}

bool ZCalcNodeHelper::DetermineNodeSpacing(
    ASTNode* root, const char* text, const ZCalcTypedName* typedNames, size_t typedNameCount)
{
    if (root == nullptr || text == nullptr)
        return false;
    ZCalcNodeSpacingNs::SpacingPass pass(text, typedNames, typedNameCount);
    return pass.Run(root);
}

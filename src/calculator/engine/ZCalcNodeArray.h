#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/ASTNode.h"

#include <QList>
#include <QSet>
#include <QVector>

#include <vector>

// An ordered set of nodes: the owner of every node one parse creates, and the
// result set of tree searches. A node is held once, in order of first
// addition. Copying an array copies the pointers, never the nodes.
class ZCalcNodeArray
{
public:
    bool AddNode(ASTNode* node);
    // Appends a node just made, which the array cannot hold yet: no
    // duplicate check, so building a tree costs one append per node.
    void AddCreatedNode(ASTNode* node) { mNodes.push_back(node); }
    bool ContainsNode(ASTNode* node) const;
    bool IsEmpty() const;
    int GetNodeCount() const;
    // The node at index, or null for an index outside the array.
    ASTNode* operator[](int index);
    const ASTNode* operator[](int index) const;
    int GetNodeTypeCount(ZCalcParserLib::NodeType type) const;

    // Forgets the nodes without freeing them; the room stays for the next
    // nodes.
    void ClearNodes();
    // Frees every held node singly (not its children), then forgets them.
    void DestroyNodes();
    // Frees the nodes held after the first count singly, then forgets them.
    void DestroyNodesFrom(int count);

    // Appends the data-source identity of each held measurement node that the
    // list lacks; true when the list is then not empty.
    bool IdentifyContainedMeasurements(QList<ExperimentUID>& ids) const;
    // Binds each held measurement node to the input number at the position of
    // its data source in ids; false when the lists differ in size or a node
    // could not be bound.
    bool AssignNodesMeasurementInputIds(const QList<ExperimentUID>& ids, const QVector<unsigned int>& inputs);

private:
    // Brings the member set up to date with the nodes appended without it.
    void CatchUpMembers() const;

    std::vector<ASTNode*> mNodes;
    // The first mMemberCount nodes, for the no-duplicate rule; built only
    // when a check needs it.
    mutable QSet<ASTNode*> mMembers;
    mutable size_t mMemberCount = 0;
};

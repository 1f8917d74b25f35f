#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/ASTNode.h"

#include <QList>
#include <QSet>
#include <QVector>

// An ordered set of nodes: the owner of every node one parse creates, and the
// result set of tree searches. A node is held once, in order of first
// addition. Copying an array copies the pointers, never the nodes.
class ZCalcNodeArray
{
public:
    bool AddNode(ASTNode* node);
    bool ContainsNode(ASTNode* node) const;
    bool IsEmpty() const;
    int GetNodeCount() const;
    // The node at index, or null for an index outside the array.
    ASTNode* operator[](int index);
    const ASTNode* operator[](int index) const;
    int GetNodeTypeCount(ZCalcParserLib::NodeType type) const;

    // Forgets the nodes without freeing them.
    void ClearNodes();
    // Frees every held node singly (not its children), then forgets them.
    void DestroyNodes();

    // Appends the data-source identity of each held measurement node that the
    // list lacks; true when the list is then not empty.
    bool IdentifyContainedMeasurements(QList<ExperimentUID>& ids) const;
    // Binds each held measurement node to the input number at the position of
    // its data source in ids; false when the lists differ in size or a node
    // could not be bound.
    bool AssignNodesMeasurementInputIds(const QList<ExperimentUID>& ids, const QVector<unsigned int>& inputs);

private:
    QVector<ASTNode*> mNodes;
    QSet<ASTNode*> mMembers; // the same nodes, for the no-duplicate rule
};

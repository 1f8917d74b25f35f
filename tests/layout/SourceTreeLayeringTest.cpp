// The source tree against the layering the build declares: every quoted
// include of a project header stays within the file's target and the targets
// it declares, the declared dependencies have no loop, and api targets use
// only api targets, base and datacommon.

#include "LayerTable.h"

#include <gtest/gtest.h>

namespace SourceTreeLayeringTestNs {

class SourceTreeLayeringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(mTable.Read(QStringLiteral(LORVANTA_LAYER_TABLE), &error)) << error.toStdString();
        ASSERT_FALSE(mTable.Targets().isEmpty());
    }

    LvLayout::LayerTable mTable;
};

TEST_F(SourceTreeLayeringTest, IncludesStayWithinDeclaredDependencies)
{
    QStringList unmapped;
    int filesChecked = 0;
    const QVector<LvLayout::IncludeViolation> violations
        = LvLayout::CheckIncludes(QStringLiteral(LORVANTA_SOURCE_DIR), mTable, &unmapped, &filesChecked);
    // The walk found the tree: a clean result from reading nothing means nothing.
    EXPECT_GT(filesChecked, 500);
    for (const LvLayout::IncludeViolation& violation : violations)
        ADD_FAILURE() << violation.ToString().toStdString();
    for (const QString& file : qAsConst(unmapped))
        ADD_FAILURE() << file.toStdString() << ": belongs to no target";
}

TEST_F(SourceTreeLayeringTest, DeclaredDependenciesHaveNoLoop)
{
    for (const QString& cycle : mTable.Cycles())
        ADD_FAILURE() << "dependency loop: " << cycle.toStdString();
}

TEST_F(SourceTreeLayeringTest, ApiTargetsUseOnlyApiTargetsBaseAndDatacommon)
{
    for (const QString& violation : mTable.ApiDependencyViolations())
        ADD_FAILURE() << "api target declares a library: " << violation.toStdString();
}

} // namespace SourceTreeLayeringTestNs

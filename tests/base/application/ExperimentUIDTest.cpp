#include "base/application/ExperimentUID.h"
#include "base/application/ZExperimentUIDManager.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ExperimentUIDTest, DrawnIdentifiersAreRandomDistinctAndNotNull)
{
    ZExperimentUIDManager* manager = ZExperimentUIDManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, ZExperimentUIDManager::Instance());

    const ExperimentUID first = manager->GetNextExperimentUniqueID();
    const ExperimentUID second = manager->GetNextExperimentUniqueID();
    EXPECT_NE(first, second);
    EXPECT_NE(first, ZExperimentUIDManager::NULL_EUID);
    EXPECT_NE(second, ZExperimentUIDManager::NULL_EUID);
    EXPECT_EQ(first.version(), QUuid::Random);
    EXPECT_EQ(first.variant(), QUuid::DCE);
}

TEST(ExperimentUIDTest, NullIsAllZeroAndBothSpellingsAgree)
{
    EXPECT_TRUE(ZExperimentUIDManager::NULL_EUID.isNull());
    EXPECT_EQ(ExperimentUID::Null, ZExperimentUIDManager::NULL_EUID);
    EXPECT_EQ(ExperimentUID(), ExperimentUID::Null);
    EXPECT_EQ(ExperimentUID::Null.toString(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
}

TEST(ExperimentUIDTest, TextAndBinaryFormsRoundTrip)
{
    const ExperimentUID id = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    const QString text = id.toString();
    EXPECT_EQ(text.size(), 38);
    EXPECT_EQ(text, text.toLower());
    EXPECT_TRUE(text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')));
    EXPECT_EQ(ExperimentUID(QUuid(text)), id);

    const QByteArray bytes = id.toRfc4122();
    ASSERT_EQ(bytes.size(), 16);
    EXPECT_EQ(ExperimentUID(QUuid::fromRfc4122(bytes)), id);
    // RFC 4122 order: the version nibble is the high half of byte 6.
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(6)) >> 4, 4);
}

TEST(ExperimentUIDTest, ThreadsDrawDistinctIdentifiers)
{
    const int perThread = 2000;
    std::vector<std::vector<ExperimentUID>> drawn(4);
    std::vector<std::thread> threads;
    for (auto& list : drawn) {
        threads.emplace_back([&list] {
            for (int i = 0; i < perThread; ++i)
                list.push_back(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID());
        });
    }
    for (auto& thread : threads)
        thread.join();

    QSet<QUuid> all;
    for (const auto& list : drawn)
        for (const ExperimentUID& id : list)
            all.insert(id);
    EXPECT_EQ(all.size(), 4 * perThread);
}

TEST(ExperimentUIDTest, ServesAsHashAndMapKey)
{
    const ExperimentUID a = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    const ExperimentUID b = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    QHash<ExperimentUID, int> hash { { a, 1 }, { b, 2 } };
    QMap<ExperimentUID, int> map { { a, 1 }, { b, 2 } };
    EXPECT_EQ(hash.value(a), 1);
    EXPECT_EQ(hash.value(b), 2);
    EXPECT_EQ(map.value(ExperimentUID(QUuid(a.toString()))), 1);
    EXPECT_FALSE(map.contains(ExperimentUID::Null));
}

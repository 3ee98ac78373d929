/*
 * Checks KeyedCollection as a map that keeps insertion order. Add refuses a key already present,
 * positions close up after Remove or RemoveAt, a removed key added again goes to the end, and
 * Clear leaves it ready for reuse. The second case shows it holds move-only values and iterates as
 * key and value pairs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/KeyedCollection.h"

TEST(KeyedCollection, KeepsOrderRefusesRepeatsAndRenumbersAfterRemoval) {
    KeyedCollection<int, std::string> c;
    EXPECT_TRUE(c.Add(7, "seven"));
    EXPECT_TRUE(c.Add(3, "three"));
    EXPECT_TRUE(c.Add(5, "five"));
    EXPECT_FALSE(c.Add(3, "again"));
    ASSERT_EQ(c.Count(), 3u);
    EXPECT_EQ(c.At(1), "three");
    EXPECT_EQ(*c.Find(5), "five");

    EXPECT_TRUE(c.Remove(7));
    EXPECT_FALSE(c.Remove(7));
    EXPECT_EQ(c.KeyAt(0), 3);
    EXPECT_EQ(c.IndexOf(5), 1u);  // moved down with the removal
    EXPECT_EQ(c.Find(7), nullptr);

    c.RemoveAt(0);
    EXPECT_EQ(c.IndexOf(5), 0u);
    // Key 3 was the one RemoveAt(0) took, so it now returns after 5.
    EXPECT_TRUE(c.Add(3, "back at the end"));
    EXPECT_EQ(c.IndexOf(3), 1u);

    c.Clear();
    EXPECT_TRUE(c.Empty());
    EXPECT_FALSE(c.Exists(5));
    EXPECT_TRUE(c.Add(5, "after clear"));
}

TEST(KeyedCollection, HoldsMoveOnlyValuesUnderTextKeys) {
    KeyedCollection<std::string, std::unique_ptr<int>> c;
    EXPECT_TRUE(c.Add("a", std::make_unique<int>(1)));
    EXPECT_TRUE(c.Add("b", std::make_unique<int>(2)));
    EXPECT_EQ(**c.Find("b"), 2);
    int sum = 0;
    for (const auto& [key, value] : c) sum += *value;
    EXPECT_EQ(sum, 3);
}

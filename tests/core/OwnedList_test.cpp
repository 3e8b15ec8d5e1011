/*
 * Exercises the owning list, and the walk it shares with plain vectors, using items that record
 * their own deletion. Each destructor appends the item's name to the vector g_Deleted points at,
 * so a test reads from m_Deleted both what was deleted and in which order. An item dies after a
 * set number of updates, which lets a test choose the pass that removes it.
 */
#include "core/OwnedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>* g_Deleted = nullptr;

struct Item {
  explicit Item(std::string name, int life = 1) : m_Name(std::move(name)), m_Life(life) {}
  ~Item() {
    if (g_Deleted) g_Deleted->push_back(m_Name);
  }
  void Update() { --m_Life; }
  bool IsDead() const { return m_Life <= 0; }
  std::string m_Name;
  int m_Life;
};

class OwnedListTest : public ::testing::Test {
 protected:
  void SetUp() override { g_Deleted = &m_Deleted; }
  // Cleared because m_Deleted goes away with the fixture; a destructor that ran later would
  // otherwise write into a dead vector.
  void TearDown() override { g_Deleted = nullptr; }
  std::vector<std::string> m_Deleted;
};

TEST_F(OwnedListTest, FindsAndRemovesTheFirstExactMatch) {
  OwnedList<Item> list;
  list.Add(new Item("a", 5));
  Item* firstB = list.Add(new Item("b", 5));
  list.Add(new Item("b", 7));
  // The null is dropped rather than stored, so the size stays at three.
  list.Add(nullptr);
  EXPECT_EQ(list.Size(), 3u);
  EXPECT_EQ(list.Find("b"), firstB);
  EXPECT_EQ(list.Find("B"), nullptr);
  EXPECT_TRUE(list.RemoveFirst("b"));
  // The b with life 5 has gone, so the name now finds the later one with life 7.
  EXPECT_EQ(list.Find("b")->m_Life, 7);
  EXPECT_FALSE(list.RemoveFirst("none"));
  EXPECT_EQ(m_Deleted, std::vector<std::string>{"b"});
}

TEST_F(OwnedListTest, WalkDeletesTheDeadInPlaceAndKeepsOrder) {
  OwnedList<Item> list;
  list.Add(new Item("once", 1));
  list.Add(new Item("twice", 2));
  list.Add(new Item("thrice", 3));
  // Lives 1, 2 and 3 become 0, 1 and 2, so this pass takes only "once".
  list.UpdateAndReap();
  ASSERT_EQ(list.Size(), 2u);
  EXPECT_EQ(list.At(0)->m_Name, "twice");
  EXPECT_EQ(list.At(1)->m_Name, "thrice");
  list.UpdateAndReap();
  list.UpdateAndReap();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(m_Deleted, (std::vector<std::string>{"once", "twice", "thrice"}));
}

TEST_F(OwnedListTest, TheSharedWalkKeepsTheListWholeUntilItEnds) {
  // Every other item goes; a visit looks at the whole list, and the last
  // one appends an item, which the same walk visits.
  std::vector<Item*> list;
  for (int i = 0; i < 6; ++i) list.push_back(new Item(std::string(1, 'i').append(std::to_string(i)), i % 2 ? 5 : 1));
  std::vector<std::string> visited;
  WalkAndDelete(list, [&](Item* item) {
    for (Item* other : list) EXPECT_FALSE(other->m_Name.empty()) << "an entry was deleted during the walk";
    visited.push_back(item->m_Name);
    // The append may move the vector's storage, so the walk cannot rely on iterators across a
    // visit. With life 1, "late" dies in its own visit.
    if (item->m_Name == "i5") list.push_back(new Item("late", 1));
    item->Update();
    return item->IsDead();
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"i0", "i1", "i2", "i3", "i4", "i5", "late"}));
  std::vector<std::string> kept;
  for (Item* item : list) kept.push_back(item->m_Name);
  EXPECT_EQ(kept, (std::vector<std::string>{"i1", "i3", "i5"}));
  EXPECT_EQ(m_Deleted, (std::vector<std::string>{"i0", "i2", "i4", "late"}));
  for (Item* item : list) delete item;
}

TEST_F(OwnedListTest, AWholeListDyingInOneWalkTakesOnePass) {
  // Taken out one at a time, 300,000 would take minutes.
  g_Deleted = nullptr;
  OwnedList<Item> list;
  for (int i = 0; i < 300000; ++i) list.Add(new Item("", 1));
  list.UpdateAndReap();
  EXPECT_TRUE(list.Empty());
}

TEST_F(OwnedListTest, ClearAndDestructionDeleteEverything) {
  {
    OwnedList<Item> list;
    list.Add(new Item("x"));
    list.Clear();
    EXPECT_TRUE(list.Empty());
    list.Add(new Item("y"));
    Item* kept = list.Add(new Item("z"));
    // Release hands ownership back without deleting. The manual delete therefore logs z before the
    // list's destructor logs y.
    EXPECT_TRUE(list.Release(kept));
    delete kept;
  }
  EXPECT_EQ(m_Deleted, (std::vector<std::string>{"x", "z", "y"}));
}

}  // namespace

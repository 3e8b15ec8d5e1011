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
  void TearDown() override { g_Deleted = nullptr; }
  std::vector<std::string> m_Deleted;
};

TEST_F(OwnedListTest, FindsAndRemovesTheFirstExactMatch) {
  OwnedList<Item> list;
  list.Add(new Item("a", 5));
  Item* firstB = list.Add(new Item("b", 5));
  list.Add(new Item("b", 7));
  list.Add(nullptr);
  EXPECT_EQ(list.Size(), 3u);
  EXPECT_EQ(list.Find("b"), firstB);
  EXPECT_EQ(list.Find("B"), nullptr);
  EXPECT_TRUE(list.RemoveFirst("b"));
  EXPECT_EQ(list.Find("b")->m_Life, 7);
  EXPECT_FALSE(list.RemoveFirst("none"));
  EXPECT_EQ(m_Deleted, std::vector<std::string>{"b"});
}

TEST_F(OwnedListTest, WalkDeletesTheDeadInPlaceAndKeepsOrder) {
  OwnedList<Item> list;
  list.Add(new Item("once", 1));
  list.Add(new Item("twice", 2));
  list.Add(new Item("thrice", 3));
  list.UpdateAndReap();
  ASSERT_EQ(list.Size(), 2u);
  EXPECT_EQ(list.At(0)->m_Name, "twice");
  EXPECT_EQ(list.At(1)->m_Name, "thrice");
  list.UpdateAndReap();
  list.UpdateAndReap();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(m_Deleted, (std::vector<std::string>{"once", "twice", "thrice"}));
}

TEST_F(OwnedListTest, ClearAndDestructionDeleteEverything) {
  {
    OwnedList<Item> list;
    list.Add(new Item("x"));
    list.Clear();
    EXPECT_TRUE(list.Empty());
    list.Add(new Item("y"));
    Item* kept = list.Add(new Item("z"));
    EXPECT_TRUE(list.Release(kept));
    delete kept;
  }
  EXPECT_EQ(m_Deleted, (std::vector<std::string>{"x", "z", "y"}));
}

}  // namespace

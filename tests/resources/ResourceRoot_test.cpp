#include "resources/ResourceRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "resources/PlainText.h"

// Roots are kept once: equal texts share one, other texts (also ones that
// begin alike, or come from another thread between two equal ones) keep
// their own, and a resource's root reads back as it was given.
TEST(ResourceRoot, EqualTextsShareOneAndOthersKeepTheirOwn) {
  CResourceRoot a("C:\\game\\resource\\kelvo");
  CResourceRoot b(std::string("C:\\game\\resource\\kelvo"));
  CResourceRoot c("C:\\game\\resource\\kelvo2");
  CResourceRoot empty;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_EQ(&a.Text(), &b.Text());
  EXPECT_EQ(c.Text(), "C:\\game\\resource\\kelvo2");
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(empty == CResourceRoot(""));
  b = "other";
  EXPECT_EQ(b.Text(), "other");
  EXPECT_EQ(a.Text(), "C:\\game\\resource\\kelvo");
  b = static_cast<const char*>(nullptr);
  EXPECT_TRUE(b.empty());

  std::vector<std::string> seen(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &seen] {
      std::string got;
      for (int i = 0; i < 200; ++i) {
        CResourceRoot r("root" + std::to_string((i + t) % 3));
        got += r.Text().back();
      }
      seen[static_cast<size_t>(t)] = got;
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[static_cast<size_t>(t)][static_cast<size_t>(i)], '0' + (i + t) % 3);
  }

  CPlainText text;
  text.SetPath("plaintext\\a", "root\\x");
  text.SetPath(nullptr, nullptr);
  EXPECT_EQ(text.GetRoot(), "root\\x");
  EXPECT_EQ(text.GetPath(), "plaintext\\a");
}

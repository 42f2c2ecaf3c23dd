// Links between payroll categories kept on both sides (lists 72 and 71),
// checked after each step of a table and against a model of random links
// and unlinkings: every link A to B is B in A's 72 and A in B's 71, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "payroll/payroll_category_links.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

using Ids = std::vector<std::int32_t>;

class PayrollCategoryLinksTest : public PayrollTest {
 protected:
  static Ids Sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static bool Link(bool link, std::int32_t a, std::int32_t b) {
    EXPECT_TRUE(BeginUpdate());
    const bool result = LinkCategories(link, a, b);
    EndUpdate();
    return result;
  }
};

TEST_F(PayrollCategoryLinksTest, ALinkIsKeptOnBothSidesOnce) {
  const std::int32_t wage = Category(payroll_category::kWages, "Wages");
  const std::int32_t fed = Category(payroll_category::kTaxes, "Federal");
  const std::int32_t state = Category(payroll_category::kTaxes, "State");
  EXPECT_TRUE(Link(true, wage, fed));
  EXPECT_FALSE(Link(true, wage, fed)) << "already linked";
  EXPECT_EQ(LoadCategoryIdList72(wage), Ids{fed});
  EXPECT_EQ(LoadCategoryIdList71(fed), Ids{wage});
  EXPECT_TRUE(Link(true, wage, state));
  EXPECT_FALSE(Link(false, wage, fed)) << "unlinking a linked pair answers false";
  EXPECT_EQ(LoadCategoryIdList72(wage), Ids{state});
  EXPECT_TRUE(LoadCategoryIdList71(fed).empty());
  EXPECT_TRUE(Link(false, wage, fed)) << "unlinking a pair not linked";
  ASSERT_TRUE(BeginUpdate());
  UnlinkCategoryBackward(state);
  EndUpdate();
  EXPECT_TRUE(LoadCategoryIdList72(wage).empty());
  EXPECT_TRUE(LoadCategoryIdList71(state).empty());
}

TEST_F(PayrollCategoryLinksTest, RandomLinksMatchAModel) {
  Ids categories;
  for (int n = 0; n < 6; ++n) categories.push_back(Category(payroll_category::kWages, "Wage"));
  std::set<std::pair<std::int32_t, std::int32_t>> model;
  std::mt19937 random(72);
  for (int step = 0; step < 150; ++step) {
    const std::int32_t a = categories[random() % categories.size()];
    const std::int32_t b = categories[random() % categories.size()];
    if (a == b) continue;
    const int action = static_cast<int>(random() % 8);
    if (action < 7) {
      const bool link = action < 4;
      EXPECT_EQ(Link(link, a, b), model.count({a, b}) == 0) << step;
      if (link) model.insert({a, b}); else model.erase({a, b});
    } else {
      ASSERT_TRUE(BeginUpdate());
      UnlinkCategoryForward(a);
      EndUpdate();
      for (auto it = model.begin(); it != model.end();) it = it->first == a ? model.erase(it) : std::next(it);
    }
    for (const std::int32_t c : categories) {
      Ids forward, back;
      for (const auto& [from, to] : model) {
        if (from == c) forward.push_back(to);
        if (to == c) back.push_back(from);
      }
      ASSERT_EQ(Sorted(LoadCategoryIdList72(c)), Sorted(forward)) << "step " << step;
      ASSERT_EQ(Sorted(LoadCategoryIdList71(c)), Sorted(back)) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace datatest

// The preview's header strip: which options a report shows and where, which
// periods its pop-ups offer, and which reports the user's restricted
// transaction kinds hold back.
#include "reports/preview/preview_header.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "objects/restricted_kinds.h"
#include "objects/user_restrictions.h"

namespace {

struct LayoutCase {
  const char* what;
  std::int32_t list;
  std::int32_t reportId;
  std::int32_t subKey;
  std::int32_t usePeriods;
  std::int32_t cardKind;
  std::int32_t listSubKey;
  std::set<std::int32_t> fields;  // of 7 to 14, less 12
  std::set<std::int32_t> items;   // of 3 to 12
  std::int32_t asOfLeft;
  std::int32_t fromLeft;
  std::int32_t toCaptionLeft;
};

TEST(PreviewHeader, EachReportShowsItsOwnOptionsInTheirPlaces) {
  const LayoutCase cases[] = {
      {"trial balance", 337, 1, 0, 0, 0, 0, {7}, {3}, 72, 72, 141},
      {"session list as of", 356, 40, 0, 0, 0, 0, {7}, {10}, 102, 72, 141},
      {"balance sheet", 339, 5, 0, 0, 0, 0, {8}, {3}, 72, 72, 141},
      {"another statement of 339", 339, 62, 0, 0, 0, 0, {}, {}, 72, 72, 141},
      {"profit and loss", 340, 8, 0, 0, 0, 0, {10, 11}, {4, 5}, 72, 72, 160},
      {"profit and loss by dates", 340, 31, 0, 0, 0, 0, {8, 9}, {4, 5}, 72, 72, 141},
      {"general ledger", 338, 12, 0, 0, 0, 0, {8, 9}, {4, 5}, 72, 72, 141},
      {"periods asked for", 337, 1, 0, 1, 0, 0, {7, 10, 11}, {3, 4, 5}, 72, 72, 160},
      {"start period only", 374, 90, 0, 0, 0, 0, {10}, {3}, 72, 72, 141},
      {"report id 6", 337, 6, 0, 0, 0, 0, {10}, {3}, 72, 72, 141},
      {"customers' card report", 362, 50, 0, 0, 0, 0, {8}, {7}, 72, 102, 141},
      {"suppliers' card report", 362, 50, 0, 0, 1, 0, {8}, {8}, 72, 102, 141},
      {"dated list", 344, 44, 0, 0, 0, 0, {8}, {9}, 72, 72, 141},
      {"payroll mode", 370, 73, 0, 0, 0, 0, {13}, {6}, 72, 72, 141},
      {"payroll period mode", 370, 91, 0, 0, 0, 0, {14}, {6}, 72, 72, 141},
      {"payroll period mode of 366", 366, 69, 0, 0, 0, 0, {14}, {6}, 72, 72, 141},
      {"mode of 371", 371, 80, 0, 0, 0, 0, {13}, {6}, 72, 72, 141},
      {"custom period choice", 367, 70, 0, 0, 0, 0, {8, 9}, {4, 5}, 72, 72, 141},
      {"sub-key 6 of 333", 333, 20, 6, 0, 0, 0, {8, 9}, {4, 5}, 72, 72, 141},
      {"sub-key 7 of 333", 333, 20, 7, 0, 0, 0, {}, {}, 72, 72, 141},
      {"357 of sub-key 7", 357, 30, 0, 0, 0, 7, {}, {}, 72, 72, 141},
      {"357 of sub-key 2", 357, 30, 0, 0, 0, 2, {8}, {3}, 72, 72, 141},
      {"421 report 165", 421, 165, 0, 0, 0, 0, {8}, {3}, 72, 72, 141},
      {"421 report 166", 421, 166, 0, 0, 0, 0, {8, 9}, {4, 5}, 72, 72, 141},
      {"460 report 211", 460, 211, 0, 0, 0, 0, {8}, {12}, 72, 102, 141},
      {"345 by periods", 345, 100, 1, 0, 0, 0, {10, 11}, {4, 5}, 72, 72, 160},
      {"345 report 105", 345, 105, 1, 0, 0, 0, {}, {}, 72, 72, 141},
      {"345 report 23", 345, 23, 1, 0, 0, 0, {8, 9}, {4, 5}, 72, 72, 141},
  };
  for (const LayoutCase& c : cases) {
    ReportRequest r;
    r.listNumber = c.list;
    r.reportId = c.reportId;
    r.usePeriods = c.usePeriods;
    r.cardKind = c.cardKind;
    r.listSubKey = c.listSubKey;
    const PreviewHeaderLayout h = PreviewHeader_Layout(r, c.subKey);
    std::set<std::int32_t> fields;
    for (std::int32_t id = 7; id <= 14; ++id) {
      if (id != 12 && h.fieldShown[static_cast<std::size_t>(id)]) fields.insert(id);
    }
    std::set<std::int32_t> items;
    for (std::int32_t id = 3; id <= 12; ++id) {
      if (h.itemShown[static_cast<std::size_t>(id)]) items.insert(id);
    }
    EXPECT_EQ(fields, c.fields) << c.what;
    EXPECT_EQ(items, c.items) << c.what;
    EXPECT_EQ(h.asOfLeft, c.asOfLeft) << c.what;
    EXPECT_EQ(h.fromLeft, c.fromLeft) << c.what;
    EXPECT_EQ(h.toCaptionLeft, c.toCaptionLeft) << c.what;
  }
}

TEST(PreviewHeader, TheUsersRestrictedKindsHoldBackTheReportsThatListThem) {
  struct Case {
    const char* what;
    std::int32_t list;
    std::int32_t reportId;
    std::int32_t mode;
    std::int32_t cardKind;
    std::int32_t restrictedKind;
    bool held;
  } cases[] = {
      {"ledger, sales", 338, 12, 0, 0, 26, true},
      {"ledger, nothing restricted", 338, 12, 0, 0, -1, false},
      {"balance sheet lists no transaction", 339, 5, 0, 0, 19, false},
      {"journal of sales, sales", 333, 20, 1, 0, 26, true},
      {"general journal, sales", 333, 20, 0, 0, 26, false},
      {"general journal, general entries", 333, 20, 0, 0, 19, true},
      {"all journals, payments", 333, 20, 7, 0, 36, true},
      {"customers, purchases", 344, 44, 0, 0, 27, false},
      {"suppliers, purchases", 344, 44, 0, 1, 27, true},
      {"361 mode 1, sales", 361, 60, 1, 0, 26, false},
      {"361 mode 1, purchases", 361, 60, 1, 0, 27, true},
      {"361 report 107, sales", 361, 107, 1, 0, 26, true},
      {"398 mode 0, kind 31", 398, 70, 0, 0, 31, false},
      {"398 mode 1, kind 31", 398, 70, 1, 0, 31, true},
      {"421 report 165", 421, 165, 0, 0, 26, false},
      {"421 report 166", 421, 166, 0, 0, 26, true},
      {"457", 457, 80, 0, 0, 4, true},
  };
  for (const Case& c : cases) {
    ClearRestrictedKinds();
    if (c.restrictedKind >= 0) SetKindRestricted(c.restrictedKind, true);
    ReportRequest r;
    r.listNumber = c.list;
    r.reportId = c.reportId;
    r.reportMode = c.mode;
    r.cardKind = c.cardKind;
    EXPECT_EQ(IsReportRestrictedForUser(r), c.held) << c.what;
  }
  ClearRestrictedKinds();
}

// Beyond the lists of restricted kinds, a report whose access number the
// user is barred from is held back: the balance sheet, profit and loss and
// ledger in their first mode, the contact log in any.
TEST(PreviewHeader, ABarredAccessNumberHoldsBackItsReport) {
  constexpr std::int32_t kBalanceSheet = 5, kGeneralLedger = 128, kCustomerList = 51, kContactLog = 53;
  const struct {
    const char* what;
    std::int32_t list;
    std::int32_t reportId;
    std::int32_t mode;
    char bar;
    bool held;
  } cases[] = {
      {"balance sheet", 339, kBalanceSheet, 0, 'B', true},
      {"balance sheet in another mode", 339, kBalanceSheet, 1, 'B', false},
      {"balance sheet, the ledger barred", 339, kBalanceSheet, 0, ')', false},
      {"ledger", 338, kGeneralLedger, 0, ')', true},
      {"contact log", 350, kContactLog, 0, '*', true},
      {"contact log in another mode", 350, kContactLog, 2, '*', true},
      {"customer list, the contact log barred", 342, kCustomerList, 0, '*', false},
  };
  for (const auto& c : cases) {
    ClearRestrictedKinds();
    UserRestrictions = {};
    SetRestrictionBit(UserRestrictions.barredReports, c.bar, true);
    ReportRequest r;
    r.listNumber = c.list;
    r.reportId = c.reportId;
    r.reportMode = c.mode;
    EXPECT_EQ(IsReportRestrictedForUser(r), c.held) << c.what;
  }
  UserRestrictions = {};
}

// The period pop-ups offer the twelve months, and the year-end adjustment
// period after them only where the company keeps one and the report does
// not run its periods from the year's start.
TEST(PreviewHeader, TheThirteenthPeriodIsOfferedOnlyWhereTheCompanyKeepsIt) {
  const std::vector<std::int32_t> months{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<std::int32_t> withYearEnd = months;
  withYearEnd.push_back(13);
  EXPECT_EQ(PreviewHeader_PeriodChoices(false, false), months);
  EXPECT_EQ(PreviewHeader_PeriodChoices(true, false), withYearEnd);
  EXPECT_EQ(PreviewHeader_PeriodChoices(true, true), months);
  EXPECT_EQ(PreviewHeader_PeriodChoices(false, true), months);
}

}  // namespace

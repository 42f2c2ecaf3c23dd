#include "interchange/general_journal_import.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "interchange/journal_import_fixture.h"
#include "interchange/journal_import_taxes.h"
#include "objects/tax_codes.h"
#include "objects/transaction_tax_summary.h"

namespace {

using importertest::GeneralJournalImportTest;

// A posted line: its account and amount, credits negative.
struct Line {
  std::int32_t account;
  double signedAmount;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << "{" << line.account << ", " << line.signedAmount << "}";
}

// A tax payable and a tax paid account, and codes of 10 % of the types the
// sides treat apart: a plain sales tax (type 2), one carried apart on
// purchases (type 3), a duty (type 1), a threshold code (type 6) and one
// without linked accounts.
class JournalImportTaxesTest : public GeneralJournalImportTest {
 protected:
  void SetUp() override {
    GeneralJournalImportTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    payable_ = Make(2, 1300, false);
    paid_ = Make(0, 1400, false);
    const auto code = [&](const char* text, std::int16_t type, bool linked) {
      const std::int32_t id = CreateTaxCode(text, type);
      SetTaxCodeRate(id, 10);
      if (linked) {
        SetTaxCodeAccount40(id, payable_);
        SetTaxCodeAccount44(id, paid_);
      }
      return id;
    };
    code("SAL", 2, true);
    vat_ = code("VAT", 3, true);
    code("DUT", 1, true);
    code("THR", tax_code::kThresholdType, true);
    code("NOA", 2, false);
    EndUpdate();
  }

  // The accounts and amounts of the last posted entry.
  static std::vector<Line> LastEntry() {
    const std::vector<PostedEntry> entries = Posted();
    std::vector<Line> lines;
    if (entries.empty()) return lines;
    for (const PostedLine& l : entries.back().lines) lines.push_back({l.account, l.signedAmount});
    return lines;
  }

  std::int32_t payable_ = 0, paid_ = 0, vat_ = 0;
};


// Columns of kind 38: number, date, memo, account, debit, credit, debit
// and credit including tax, amounts include tax, tax code, side.
TEST_F(JournalImportTaxesTest, TaxLinesAreBuiltBeforeTheBalanceIsTakenOnEachSide) {
  MatchInOrder(kTaxedJournalImportKind);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, rent_, account::kSize);
  PutField<std::int32_t>(r, account::kTaxCode, vat_);
  ReleaseRecord(kRecordTypeAccount, rent_);
  EndUpdate();
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    std::vector<Line> posted;  // none: refused
    std::int32_t code;
  } const cases[] = {
      {"sale", {{"", "3/1/2025", "sale", "4-1000", "", "100.00", "", "", "", "SAL", "S"}, {"", "", "", "1-1100", "110.00"}},
       {{sales_, -100}, {bank_, 110}, {payable_, -10}}, 0},
      // The entry's own lines balance, but not with the tax they bear.
      {"short", {{"", "3/1/2025", "short", "4-1000", "", "100.00", "", "", "", "SAL", "S"}, {"", "", "", "1-1100", "100.00"}},
       {}, -19},
      {"inclusive", {{"", "3/1/2025", "inclusive", "4-1000", "", "", "", "110.00", "", "SAL"}, {"", "", "", "1-1100", "110.00"}},
       {{sales_, -100}, {bank_, 110}, {payable_, -10}}, 0},
      {"marked", {{"", "3/1/2025", "marked", "4-1000", "", "55.00", "", "", "Y", "SAL"}, {"", "", "", "1-1100", "55.00"}},
       {{sales_, -50}, {bank_, 55}, {payable_, -5}}, 0},
      {"kept", {{"", "3/1/2025", "kept", "6-1000", "100.00", "", "", "", "", "SAL", "P"}, {"", "", "", "1-1100", "", "110.00"}},
       {{rent_, 110}, {bank_, -110}}, 0},
      {"apart", {{"", "3/1/2025", "apart", "6-1000", "100.00", "", "", "", "", "", "P"}, {"", "", "", "1-1100", "", "110.00"}},
       {{rent_, 100}, {bank_, -110}, {paid_, 10}}, 0},
      {"duty", {{"", "3/1/2025", "duty", "4-1000", "", "100.00", "", "", "", "DUT", "S"}, {"", "", "", "1-1100", "100.00"}},
       {}, -87},
      {"threshold", {{"", "3/1/2025", "threshold", "6-1000", "10.00", "", "", "", "", "THR", "P"}, {"", "", "", "1-1100", "", "10.00"}},
       {}, -87},
      {"unlinked", {{"", "3/1/2025", "unlinked", "4-1000", "", "10.00", "", "", "", "NOA"}, {"", "", "", "1-1100", "10.00"}},
       {}, -81},
      {"unknown", {{"", "3/1/2025", "unknown", "4-1000", "", "10.00", "", "", "", "ZZZ"}, {"", "", "", "1-1100", "10.00"}},
       {{sales_, -10}, {bank_, 10}}, 168},
      {"side", {{"", "3/1/2025", "side", "4-1000", "", "10.00", "", "", "", "", "X"}, {"", "", "", "1-1100", "10.00"}},
       {{sales_, -10}, {bank_, 10}}, 371},
  };
  for (const Case& c : cases) {
    const std::size_t before = Posted().size();
    RunRows(c.rows);
    EXPECT_EQ(Posted().size(), before + (c.posted.empty() ? 0 : 1)) << c.name << "\n" << Log();
    if (!c.posted.empty()) {
      EXPECT_EQ(LastEntry(), c.posted) << c.name;
    }
    if (c.code != 0) {
      EXPECT_NE(Log().find(std::to_string(c.code) + ",,3/1/2025," + c.name), std::string::npos) << c.name << "\n" << Log();
    }
  }
  EXPECT_EQ(Posted().back().memo, "side");

  // The summary kept with each entry counts credit less debit, as the
  // general journal window shows it: a sale's tax is positive, a purchase's
  // negative.
  const auto summaryTax = [](const std::string& memo) {
    for (const PostedEntry& entry : Posted()) {
      if (entry.memo != memo) continue;
      const TaxSummary summary = TaxSummary_Build(kRecordTypeJournal, entry.firstLine, nullptr);
      double tax = 0;
      for (std::size_t at = 0; at + kTaxLineEntrySize <= summary.size(); at += kTaxLineEntrySize) {
        tax += GetField<double>(summary.data() + at, tax_entry::kTax);
      }
      return tax;
    }
    return -1.0;
  };
  EXPECT_DOUBLE_EQ(summaryTax("sale"), 10);
  EXPECT_DOUBLE_EQ(summaryTax("inclusive"), 10);
  EXPECT_DOUBLE_EQ(summaryTax("apart"), -10);
}

// Columns of kind 21: number, date, memo, account, debit excluding and
// including tax, credit excluding and including tax, tax code, side.
TEST_F(JournalImportTaxesTest, TaxInclusiveAmountsAreSettledAndTakeTheirTaxOut) {
  MatchInOrder(kTaxInclusiveJournalImportKind);
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    std::vector<Line> posted;
    std::int32_t code;
  } const cases[] = {
      {"both", {{"", "3/2/2025", "both", "4-1000", "", "", "100.00", "110.00", "SAL"}, {"", "", "", "1-1100", "110.00"}},
       {{sales_, -100}, {bank_, 110}, {payable_, -10}}, 301},
      {"exclusive", {{"", "3/2/2025", "exclusive", "4-1000", "", "", "", "22.00", "SAL"}, {"", "", "", "1-1100", "22.00"}},
       {{sales_, -20}, {bank_, 22}, {payable_, -2}}, 300},
      {"no pair", {{"", "3/2/2025", "no pair", "4-1000", "", "", "", "5.00"}, {"", "", "", "1-1100", "5.00"}}, {}, -90},
      {"two thresholds",
       {{"", "3/2/2025", "two thresholds", "4-1000", "", "", "", "11.00", "THR"},
        {"", "", "", "4-1000", "", "", "", "11.00", "THR"},
        {"", "", "", "1-1100", "22.00"}},
       {}, -91},
  };
  for (const Case& c : cases) {
    const std::size_t before = Posted().size();
    RunRows(c.rows);
    EXPECT_EQ(Posted().size(), before + (c.posted.empty() ? 0 : 1)) << c.name << "\n" << Log();
    if (!c.posted.empty()) {
      EXPECT_EQ(LastEntry(), c.posted) << c.name;
    }
    EXPECT_NE(Log().find(std::to_string(c.code) + ",,3/2/2025," + c.name), std::string::npos) << c.name << "\n" << Log();
  }
}

// The balance is taken as the lines are stored: a line keeps its credit
// when it has one above zero, else its debit, so a negative credit counts
// as nothing and cannot make up for a negative debit.
TEST(JournalImportBalance, TheBalanceIsThatOfTheLinesAsStored) {
  struct Case {
    std::vector<std::pair<double, double>> lines;  // debit, credit
    std::int64_t cents;
  } const cases[] = {
      {{{10.00, 0}, {0, 10.00}}, 0},
      {{{-10.00, 0}, {0, -10.00}}, -1000},
      {{{5.00, 0}, {0, 2.50}, {0, 2.49}}, 1},
      {{{0.004, 0}, {0, 0.004}}, 0},
      {{{3.00, 0.004}, {0, 3.00}}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    TransactionLine* lines = nullptr;
    for (const auto& [debit, credit] : c.lines) {
      const std::int32_t n = LineCount(lines);
      Lines_Insert(&lines, n);
      lines[n].debit = debit;
      lines[n].credit = credit;
    }
    EXPECT_EQ(LinesBalanceCents(lines), c.cents) << c.lines.size() << " lines";
    DisposeAndClear(&lines);
  }
}

}  // namespace

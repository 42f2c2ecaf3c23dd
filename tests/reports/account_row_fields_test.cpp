// Statement row attributes on a small chart: the levels of accounts and of
// the computed rows, the layout flags by classification, level, header and
// the report's account level, the type, side and header words, and the
// account column signs and amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/statement_amount_fields.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Make;
using fieldreading::Text;
using fieldreading::Value;

// Computed report fields are read here by number for a row id and compared with tables of expected
// values. A positive id is an account, its negative is the same account's total line, and ids
// close to the largest 32-bit value are computed rows such as gross profit. The fields take their
// settings from the global CurrentReportRequest, so a test changes that before each read and the
// fixture resets it around each test. A second fixture, built on the first, fills accounts with
// random figures and compares the column fields with sums kept in whole cents.
constexpr std::int32_t kGrossProfit = 0x7FFFFFF9;

struct Chart {
  std::int32_t assets, bank, liabilities, equity, income, otherIncome, deepHeader;
};

// The request and the run values are globals, so they are reset both before and after a test; a
// level or flag left behind would change the fields another test reads. The field tables are
// registered after the base fixture is up and freed before it goes down.
class AccountRowFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // Header and detail are written as opposites, so an account is one or the other. The number
  // comes from classification and level: classification 1 at level 1 gives 1000 * 2 + 1 = 2001.
  // Two accounts of the same classification and level therefore get the same number.
  static std::int32_t Account(std::int16_t classification, std::int16_t level, bool header, bool credit,
                              std::int16_t type = 0, std::int32_t taxCode = 0) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kLevel, level);
      PutField<std::int16_t>(r, account::kHeader, header ? 1 : 0);
      PutField<std::int16_t>(r, account::kDetail, header ? 0 : 1);
      PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0u);
      PutField<std::int16_t>(r, account::kType, type);
      PutField<std::int32_t>(r, account::kTaxCode, taxCode);
      PutField<std::int32_t>(r, account::kNumber, 1000 * (classification + 1) + level);
    });
  }

  // A braced list is evaluated from left to right, so the records are created in the order of
  // Chart's members. Adding an account means changing both places at the same position.
  static Chart MakeChart() {
    return {Account(0, 1, true, false), Account(0, 2, false, false, 1), Account(1, 1, false, true, 7),
            Account(2, 2, true, true),  Account(3, 0, true, true),      Account(7, 1, true, true),
            Account(5, 3, true, false)};
  }
};

// Each row is read with the shift off and then on. The bank's stored level 2 gives 2 and then 4 in
// 26299, and -3 and then 2 in 25558. The income account is stored at level 0 and yet reads 1, as
// do a missing account, row 0 and INT32_MIN, whose negative does not fit in 32 bits.
TEST_F(AccountRowFields, LevelsOfAccountsAndComputedRows) {
  const Chart c = MakeChart();
  struct Case {
    std::int32_t row;
    std::int16_t shifted, plain;  // 26299 without the shift, 25266
    // True for the two accounts at level 2 or deeper, the second of them read through its total
    // line. The computed row 0x7FFFFFFC also has level 2 but expects false, so the level alone
    // does not decide it.
    bool levelFlag;               // 26298 with the shift
  } cases[] = {
      {0x7FFFFFFC, 2, 2, false}, {0x7FFFFFFE, 1, 2, false},   {0x7FFFFFFF, 1, 2, false}, {0x7FFFFFF8, 1, 1, false},
      {kGrossProfit, 1, 1, false}, {c.bank, 2, 2, true},       {-c.deepHeader, 3, 3, true}, {c.income, 1, 1, false},
      {99999, 1, 1, false},        {INT32_MIN, 1, 1, false},   {0, 1, 1, false},
  };
  for (const Case& k : cases) {
    // Set anew for each row because the previous pass leaves it at 1.
    CurrentReportRequest.levelShiftFlag = 0;
    EXPECT_EQ(Value<std::int16_t>(26299, k.row), k.shifted) << k.row;
    EXPECT_EQ(Value<std::int16_t>(25266, k.row), k.plain) << k.row;
    EXPECT_EQ(Value<std::int16_t>(25558, k.row), k.plain - 5) << k.row;
    EXPECT_FALSE(Value<bool>(26298, k.row)) << k.row;
    CurrentReportRequest.levelShiftFlag = 1;
    EXPECT_EQ(Value<std::int16_t>(26299, k.row), k.shifted + 2) << k.row;
    EXPECT_EQ(Value<std::int16_t>(25558, k.row), k.plain) << k.row;
    EXPECT_EQ(Value<bool>(26298, k.row), k.levelFlag) << k.row;
  }
}

TEST_F(AccountRowFields, LayoutFlagsByClassificationLevelAndReportLevel) {
  const Chart c = MakeChart();
  // The firstIncome column holds only if the income account comes first in this key's order, so
  // this is checked before the table is used.
  ASSERT_EQ(GetFirstAccountKey3(), c.income);
  // The bools are positional, in the order of the field numbers listed above them and of the
  // checks in the loop. Level pairs show the switch: the asset header is shown at report level 1
  // but not at 2, where its total line is shown instead.
  struct Case {
    const char* what;
    std::int32_t row;
    std::int32_t accountLevel;
    // 25257, 25219, 25220, 25225, 27029, 25259, 25571, 25263
    bool topAsset, topLiability, shown, notAsset, detail, profitAndLoss, balanceSide, firstIncome;
  } cases[] = {
      {"asset header at level 1", c.assets, 1, true, false, true, false, false, false, true, false},
      {"asset header at level 2", c.assets, 2, false, false, false, false, false, false, true, false},
      {"asset total at level 2", -c.assets, 2, true, false, true, false, false, false, false, false},
      {"bank detail", c.bank, 2, false, false, true, false, true, false, true, false},
      {"top liability", c.liabilities, 3, false, true, true, true, true, false, true, false},
      {"liability total", -c.liabilities, 3, false, false, true, true, false, false, false, false},
      {"liability total at level 1", -c.liabilities, 1, false, true, true, true, false, false, false, false},
      {"equity header at its level", c.equity, 2, false, false, true, true, false, false, false, false},
      {"first income account", c.income, 4, false, false, true, true, false, false, false, true},
      {"other income header", c.otherIncome, 4, false, false, false, true, false, false, false, false},
      {"gross profit", kGrossProfit, 4, false, false, true, false, false, true, false, false},
      {"operating profit", kGrossProfit + 1, 4, false, false, true, false, false, false, false, false},
      {"missing account", 99999, 1, false, false, false, false, false, false, false, false},
  };
  for (const Case& k : cases) {
    CurrentReportRequest.accountLevel = k.accountLevel;
    EXPECT_EQ(Value<bool>(25257, k.row), k.topAsset) << k.what;
    EXPECT_EQ(Value<bool>(25219, k.row), k.topLiability) << k.what;
    EXPECT_EQ(Value<bool>(25220, k.row), k.shown) << k.what;
    EXPECT_EQ(Value<bool>(25225, k.row), k.notAsset) << k.what;
    EXPECT_EQ(Value<bool>(27029, k.row), k.detail) << k.what;
    EXPECT_EQ(Value<bool>(25259, k.row), k.profitAndLoss) << k.what;
    EXPECT_EQ(Value<bool>(25571, k.row), k.balanceSide) << k.what;
    EXPECT_EQ(Value<bool>(25263, k.row), k.firstIncome) << k.what;
  }
  // The negative id shows that 25259 also holds on a cost account's total line. The report's
  // account level is still 1 here, left by the last case, so the liability is now read at another
  // level than the 3 it had in the table.
  const std::int32_t cost = Account(4, 2, false, false, 13);
  EXPECT_TRUE(Value<bool>(25259, -cost));
  EXPECT_FALSE(Value<bool>(25259, c.liabilities));
}

TEST_F(AccountRowFields, TypeSideAndTaxCodeTexts) {
  EXPECT_TRUE(BeginUpdate());
  // The tax code and its description are written inside one update, which is closed before the
  // accounts that refer to the code are made.
  const std::int32_t code = CreateTaxCode("GST", 2);
  SetTaxCodeDescription(code, "Goods and Services");
  EndUpdate();
  const Chart c = MakeChart();
  const std::int32_t taxed = Account(3, 2, false, true, 12, code);
  // A header carrying a tax code: its row expects empty code texts, while the detail account with
  // the same code shows GST.
  const std::int32_t taxedHeader = Account(3, 1, true, true, 0, code);
  const std::string none;
  // A header's type word comes from list 577, a detail account's from list 1107 at its own type.
  // In list 577 classification 0 uses item 1 and classification 3 item 4, but classification 7
  // uses item 7, so the item is not simply the classification plus one. A total line, like a
  // missing account, gives empty texts throughout.
  struct Case {
    std::int32_t row;
    std::string type, side, kind, code;
  } cases[] = {
      {c.assets, GetIndString(577, 1).c_str(), GetIndString(990, 66).c_str(), GetIndString(990, 81).c_str(), none},
      {c.otherIncome, GetIndString(577, 7).c_str(), GetIndString(990, 57).c_str(), GetIndString(990, 81).c_str(), none},
      {c.bank, GetIndString(1107, 1).c_str(), GetIndString(990, 66).c_str(), GetIndString(990, 69).c_str(), none},
      {taxed, GetIndString(1107, 12).c_str(), GetIndString(990, 57).c_str(), GetIndString(990, 69).c_str(), "GST"},
      {taxedHeader, GetIndString(577, 4).c_str(), GetIndString(990, 57).c_str(), GetIndString(990, 81).c_str(), none},
      {99999, none, none, none, none},
      {-taxed, none, none, none, none},
  };
  // Both sides of the loop's comparisons come from the same string lists and would agree even if
  // the lists were empty. This literal shows that they hold text.
  EXPECT_EQ(cases[1].type, "Other Income");
  for (const Case& k : cases) {
    EXPECT_EQ(Text(26901, k.row), k.type) << k.row;
    EXPECT_EQ(Text(25238, k.row), k.side) << k.row;
    EXPECT_EQ(Text(25239, k.row), k.kind) << k.row;
    EXPECT_EQ(Text(26721, k.row), k.code) << k.row;
    EXPECT_EQ(Text(26722, k.row), k.code.empty() ? none : "Goods and Services") << k.row;
  }
  // This field is read at row 0 both times, so the change of its text comes from LastCreditFlag
  // and not from an account.
  LastCreditFlag = 1;
  EXPECT_EQ(Text(25335, 0), GetIndString(20056, 7).c_str());
  LastCreditFlag = 0;
  EXPECT_EQ(Text(25335, 0), "");
}

}  // namespace

// The account column signs (25414, 25415) and amounts (25416) on accounts
// whose stored period amounts are random, against a model of the same
// figures: both amounts debits positive; the retained-earnings account's
// first period without the current earnings carried to it at the year's
// start.
class AccountColumnFields : public AccountRowFields {
 protected:
  // Whole cents keep the model's sums exact. The first index of periods is the request's
  // fiscalYear, and period p is stored at p - 1.
  struct Stored {
    std::int32_t id = 0;
    std::int16_t classification = 0;
    bool credit = false;
    std::int64_t brought = 0, earlier = 0;
    std::int64_t periods[2][13] = {};  // cents, last year and this year
  };

  // One generator serves all accounts, so the order of the draws matters: an added draw changes
  // every figure after it. About a quarter of the periods are 0, which lets zero amounts and
  // hidden rows turn up among the random ones.
  static Stored MakeStored(std::mt19937& random, std::int16_t classification, bool credit) {
    Stored s;
    s.classification = classification;
    s.credit = credit;
    // The generator returns an unsigned number, so the cast comes before the subtraction. A draw
    // of 0 then becomes -100000, which is -1000.00, instead of wrapping round. The largest draw,
    // 200000, gives +1000.00.
    const auto cents = [&random] { return static_cast<std::int64_t>(random() % 200001) - 100000; };
    s.brought = cents();
    s.earlier = cents();
    for (auto& year : s.periods) {
      for (std::int64_t& p : year) p = random() % 4 == 0 ? 0 : cents();
    }
    s.id = Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kLevel, 2);
      PutField<std::int16_t>(r, account::kDetail, 1);
      PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0u);
      PutField<double>(r, account::kOpeningBrought, static_cast<double>(s.brought) / 100);
      PutField<double>(r, account::kEarlierYears, static_cast<double>(s.earlier) / 100);
      for (int p = 0; p < 13; ++p) {
        // The periods are thirteen adjacent doubles, hence the step of 8 bytes.
        PutField<double>(r, account::kLastYearPeriods + 8 * p, static_cast<double>(s.periods[0][p]) / 100);
        PutField<double>(r, account::kCurrentYearPeriods + 8 * p, static_cast<double>(s.periods[1][p]) / 100);
      }
    });
    return s;
  }

  // The model: from the year's start the periods' total of an income or
  // expense account, else the balance at the end of the first period.
  static std::int64_t FromYearStart(const Stored& s, const ReportRequest& q) {
    std::int64_t sum = 0;
    // The two branches end at different periods. With fiscalYear 1, firstPeriod 3 and lastPeriod
    // 5, an income account sums this year's periods 1 to 5, while a bank account takes its opening
    // figures, all thirteen periods of last year and this year's periods 1 to 3.
    if (s.classification > 2) {
      for (int p = 1; p <= q.lastPeriod; ++p) sum += s.periods[q.fiscalYear][p - 1];
      return sum;
    }
    sum = s.brought + s.earlier;
    if (q.fiscalYear == 1) {
      for (const std::int64_t p : s.periods[0]) sum += p;
    }
    for (int p = 1; p <= q.firstPeriod; ++p) sum += s.periods[q.fiscalYear][p - 1];
    return sum;
  }

  // carriedFrom is the current-earnings account when s is the retained-earnings account, and null
  // for the others. In period 1 its opening figures are taken off, and for this year last year's
  // thirteen periods too; in later periods the stored amount stands as it is.
  static std::int64_t OfPeriod(const Stored& s, const ReportRequest& q, const Stored* carriedFrom) {
    std::int64_t amount = s.periods[q.fiscalYear][q.lastPeriod - 1];
    if (carriedFrom == nullptr || q.lastPeriod != 1) return amount;
    amount -= carriedFrom->brought + carriedFrom->earlier;
    if (q.fiscalYear == 1) {
      for (const std::int64_t p : carriedFrom->periods[0]) amount -= p;
    }
    return amount;
  }

  // Rounding to the nearest cent removes the tiny error of double sums, so amounts can be compared
  // exactly.
  static std::int64_t Cents(double value) { return std::llround(value * 100); }
};

TEST_F(AccountColumnFields, SignsAndAmountsFollowAModelOfTheStoredFigures) {
  std::mt19937 random(25414);
  std::vector<Stored> accounts;
  // The position matters: index 0 is linked as role 0 and index 1 as role 1, and the loop gives a
  // carriedFrom to index 1 alone.
  accounts.push_back(MakeStored(random, 2, true));   // current earnings
  accounts.push_back(MakeStored(random, 2, true));   // retained earnings
  accounts.push_back(MakeStored(random, 0, false));  // bank
  accounts.push_back(MakeStored(random, 1, true));   // payables
  accounts.push_back(MakeStored(random, 3, true));   // income
  accounts.push_back(MakeStored(random, 5, false));  // expense
  SetCompanyLinkedAccount(0, accounts[0].id);
  SetCompanyLinkedAccount(1, accounts[1].id);
  int corrected = 0;
  for (int round = 0; round < 60; ++round) {
    ReportRequest& q = CurrentReportRequest;
    q.fiscalYear = static_cast<std::int32_t>(random() % 2);
    q.firstPeriod = static_cast<std::int16_t>(1 + random() % 13);
    // A third of the rounds are forced to period 1, where the retained-earnings correction
    // applies. With the chance hits among the others that is about 23 of 60 rounds; an even draw
    // over 13 periods would give under 5.
    q.lastPeriod = static_cast<std::int16_t>(random() % 3 == 0 ? 1 : 1 + random() % 13);
    q.includeZeroRows = static_cast<std::int32_t>(random() % 2);
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      const Stored& s = accounts[i];
      const Stored* carriedFrom = i == 1 ? &accounts[0] : nullptr;
      const std::int64_t fromStart = FromYearStart(s, q);
      const std::int64_t ofPeriod = OfPeriod(s, q, carriedFrom);
      if (carriedFrom != nullptr && q.lastPeriod == 1) ++corrected;
      const std::string what = "account " + std::to_string(i) + " round " + std::to_string(round);
      EXPECT_EQ(Cents(AccountColumnAmount(s.id, q.fiscalYear, true)), fromStart) << what;
      EXPECT_EQ(Cents(AccountColumnAmount(s.id, q.fiscalYear, false)), ofPeriod) << what;
      // An amount other than 0 decides by its own sign; at 0 the account's normal side decides,
      // true for a debit account and false for a credit one.
      const auto sign = [&s](std::int64_t amount) { return amount != 0 ? amount > 0 : !s.credit; };
      EXPECT_EQ(Value<bool>(25414, s.id), sign(fromStart)) << what;
      EXPECT_EQ(Value<bool>(25415, s.id), sign(ofPeriod)) << what;
      // The field has to overwrite both values even when the row is hidden, where 0 is expected. A
      // leftover -1 can't match, since the expected values are 0 or more.
      ReportWorkingValues[0] = ReportWorkingValues[1] = -1;
      const bool shown = fromStart != 0 || ofPeriod != 0 || q.includeZeroRows != 0;
      EXPECT_EQ(Value<bool>(25416, s.id), shown) << what;
      EXPECT_EQ(Cents(ReportWorkingValues[0]), shown ? std::abs(fromStart) : 0) << what;
      EXPECT_EQ(Cents(ReportWorkingValues[1]), shown ? std::abs(ofPeriod) : 0) << what;
    }
  }
  // Guards against a draw sequence that hardly ever reaches the correction and so would pass
  // without testing it.
  EXPECT_GT(corrected, 5);
}

TEST_F(AccountColumnFields, ZeroAmountsAndMissingAccounts) {
  std::mt19937 random(1);
  Stored creditSide = MakeStored(random, 1, true);
  Stored debitSide = MakeStored(random, 0, false);
  // The request below asks for period 1 of this year, so the opening figures, all of last year and
  // this year's first period are cleared. This year's later periods keep their random amounts and
  // must not reach the result.
  for (Stored* s : {&creditSide, &debitSide}) {  // every figure of the first period 0
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, s->id, account::kSize);
    PutField<double>(r, account::kOpeningBrought, 0.0);
    PutField<double>(r, account::kEarlierYears, 0.0);
    for (int p = 0; p < 13; ++p) PutField<double>(r, account::kLastYearPeriods + 8 * p, 0.0);
    PutField<double>(r, account::kCurrentYearPeriods, 0.0);
    MarkRecordChanged(kRecordTypeAccount * 525, s->id);
    ReleaseRecord(kRecordTypeAccount, s->id);
    EndUpdate();
  }
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = 1;
  CurrentReportRequest.lastPeriod = 1;
  struct Case {
    const char* what;
    std::int32_t row;
    bool includeZero;
    bool sign, shown;  // 25414 and 25415 alike; 25416
  } cases[] = {
      {"credit side at 0", creditSide.id, false, false, false},
      {"debit side at 0", debitSide.id, false, true, false},
      {"credit side at 0, zero rows asked for", creditSide.id, true, false, true},
      {"a header's total line", -debitSide.id, false, true, false},
      {"no account", 0, false, true, false},
      {"missing account", 99999, true, true, true},
  };
  for (const Case& k : cases) {
    CurrentReportRequest.includeZeroRows = k.includeZero ? 1 : 0;
    EXPECT_EQ(Value<bool>(25414, k.row), k.sign) << k.what;
    EXPECT_EQ(Value<bool>(25415, k.row), k.sign) << k.what;
    // A 7 left standing would show that the field skipped its write; 0 is expected for hidden and
    // missing rows too.
    ReportWorkingValues[0] = ReportWorkingValues[1] = 7;
    EXPECT_EQ(Value<bool>(25416, k.row), k.shown) << k.what;
    EXPECT_EQ(ReportWorkingValues[0], 0) << k.what;
    EXPECT_EQ(ReportWorkingValues[1], 0) << k.what;
  }
}

TEST_F(AccountColumnFields, AYearPastTheCurrentOneAddsItsPeriodsLines) {
  std::mt19937 random(2);
  const Stored bank = MakeStored(random, 0, false);
  // The sign goes into the credit flag and the amount is stored as a magnitude: -2025 becomes
  // 20.25 with the credit bit set.
  const auto line = [&](std::int16_t year, std::int16_t period, std::int64_t cents) {
    Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kAccount, bank.id);
      PutField<std::int16_t>(r, journal::kYearIndex, year);
      PutField<std::int16_t>(r, journal::kPeriod, period);
      PutField<double>(r, journal::kAmount, static_cast<double>(cents < 0 ? -cents : cents) / 100);
      PutField<std::uint32_t>(r, journal::kFlags, cents < 0 ? journal::kCredit : 0u);
    });
  };
  line(2, 3, 12550);
  line(2, 3, -2025);
  line(2, 4, 99900);  // another period
  line(1, 3, 77700);  // the current year: its stored amount counts
  CurrentReportRequest.lastPeriod = 3;
  // Year 2 has no stored periods, so the journal lines count: 125.50 debit less 20.25 credit is
  // 105.25. The line of period 4 and the line of year 1 stay out.
  EXPECT_EQ(Cents(AccountColumnAmount(bank.id, 2, false)), 10525);
  EXPECT_EQ(Cents(AccountColumnAmount(bank.id, 1, false)), bank.periods[1][2]);
}

// The business analysis fields on a small company: random entries posted
// through the posting code over three fiscal years, every month and summary
// row's measure, income and ratio of every kind against a model of the
// entries kept apart from the code, and tables of the texts and of the
// days of a June year end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/company_record.h"
#include "objects/field_dictionary.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/business_analysis_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"

namespace {

// One account of the chart: classification, header, type word, name.
struct ChartLine {
  std::int16_t classification;
  bool header;
  std::int16_t type;
  const char* name;
};

// The order matters: SetUp gives each detail line the last header above it as parent. Names must
// be unique, because ids_ and the model look accounts up by name, and a name used in kEntries must
// appear here or ids_.at throws.
const std::vector<ChartLine> kChart = {
    {0, true, 0, "Assets"},         {0, false, 1, "Bank"},           {0, false, 2, "Receivables"},
    {0, false, 3, "Inventory"},     {0, false, 3, "Supplies"},       {0, false, 4, "Equipment"},
    {1, true, 0, "Liabilities"},    {1, false, 6, "Card"},           {1, false, 7, "Payables"},
    {1, false, 9, "Loan"},          {2, true, 0, "Equity"},          {2, false, 0, "Capital"},
    {2, false, 0, "Retained"},      {2, false, 0, "Earnings"},       {3, true, 0, "Income"},
    {3, false, 0, "Sales"},         {3, false, 0, "Services"},       {4, true, 0, "Cost of Sales"},
    {4, false, 0, "Purchases"},     {5, true, 0, "Expenses"},        {5, false, 0, "Rent"},
    {5, false, 0, "Wages"},         {7, true, 0, "Other Income"},    {7, false, 0, "Interest"},
    {8, true, 0, "Other Expenses"}, {8, false, 0, "Bank Charges"},
};

// SetUp sets the accounts' credit-normal flag from this and the model flips its signs with it, so
// a change here moves both together.
bool CreditNormal(std::int16_t c) { return c == 1 || c == 2 || c == 3 || c == 7; }

// Debit and credit account of the kinds of entry a small business makes.
const std::pair<const char*, const char*> kEntries[] = {
    {"Receivables", "Sales"}, {"Bank", "Receivables"}, {"Purchases", "Payables"}, {"Payables", "Bank"},
    {"Inventory", "Payables"}, {"Purchases", "Inventory"}, {"Supplies", "Bank"}, {"Rent", "Bank"},
    {"Wages", "Card"},         {"Bank", "Interest"},     {"Bank Charges", "Bank"}, {"Bank", "Services"},
    {"Equipment", "Loan"},    {"Bank", "Capital"},      {"Card", "Bank"},
};

struct Posting {
  DayNumber date;
  std::string debit;
  std::string credit;
  std::int64_t cents;
};

// The entries in cents, seen as the report should: by fiscal year block
// (0 for the year before the current one) and calendar month of a
// December year end.
class Model {
 public:
  // The postings are kept by reference, so the vector must outlive the model.
  Model(const std::vector<Posting>& postings, std::int32_t firstYear) : postings_(postings), firstYear_(firstYear) {}

  // Stored-sign cents of the account's entries.
  static std::int64_t Stored(const Posting& p, const std::string& account) {
    // A debit counts as positive and a credit as negative: 500 cents of rent paid from the bank
    // are +500 for Rent and -500 for Bank.
    return (p.debit == account ? p.cents : 0) - (p.credit == account ? p.cents : 0);
  }
  // A sale of 1000 cents is stored as -1000 on Sales and comes out as 1000; debit-normal accounts
  // keep their sign.
  static std::int64_t Display(std::int16_t classification, std::int64_t stored) {
    return CreditNormal(classification) ? -stored : stored;
  }

  // The classification's display-sign total of a month (0 for period 0).
  std::int64_t ClassMonth(std::int16_t c, std::int32_t block, std::int32_t month) const {
    std::int64_t total = 0;
    for (const Posting& p : postings_) {
      // Periods 13 to 19 match no calendar month, so their total is 0 like that of period 0.
      if (month == 0 || BlockOf(p.date) != block || MonthOf(p.date) != month) continue;
      for (const ChartLine& line : kChart) {
        if (!line.header && line.classification == c) total += Stored(p, line.name);
      }
    }
    return Display(c, total);
  }
  std::int64_t ClassYear(std::int16_t c, std::int32_t block) const {
    std::int64_t total = 0;
    for (std::int32_t m = 1; m <= 12; ++m) total += ClassMonth(c, block, m);
    return total;
  }
  // The account's display-sign balance at the end of a month of a block.
  std::int64_t Balance(const std::string& account, std::int32_t block, std::int32_t month) const {
    std::int64_t total = 0;
    for (const Posting& p : postings_) {
      const std::int32_t b = BlockOf(p.date);
      // Balances run on from earlier blocks instead of starting at zero each year. Month 0
      // therefore gives the closing balance of the block before, and a month above 12 the balance
      // at the year's end.
      if (b < block || (b == block && MonthOf(p.date) <= month)) total += Stored(p, account);
    }
    return Display(ClassOf(account), total);
  }
  std::int64_t Balances(const std::vector<std::string>& accounts, std::int32_t block, std::int32_t month) const {
    std::int64_t total = 0;
    for (const std::string& a : accounts) total += Balance(a, block, month);
    return total;
  }

  std::int64_t Measure(std::int32_t kind, std::int32_t row, std::int32_t fiscalYear, bool previous) const {
    if (row > 60) return SummaryLine(row % 10, fiscalYear - (previous ? 1 : 0));
    const std::int32_t b = row / 20;
    const std::int32_t m = row % 20;
    const auto cls = [&](std::int16_t c) { return ClassMonth(c, b, m); };
    switch (kind) {
      case 0: return cls(3) - cls(4);
      case 1: return cls(3) - cls(4) - cls(5);
      case 2: return cls(3) - cls(4) - cls(5) + cls(7) - cls(8);
      case 3: return Balances({"Receivables"}, b, m);
      case 4: return Balances({"Payables"}, b, m);
      // Inventory counts once, although SetUp makes two items that name it as their asset account.
      case 5: return Balances({"Inventory", "Supplies"}, b, m);
      case 6: return Balances({"Bank", "Receivables", "Inventory", "Supplies"}, b, m);
      default: return 0;
    }
  }
  // The amount the measure is divided by, in cents. Month rows of kinds 4 and 5 take the month's
  // cost of sales, kind 6 the balances of Card and Payables without the loan, and kinds 0 to 3 the
  // month's income. A summary row takes the income of its whole year.
  std::int64_t Income(std::int32_t kind, std::int32_t row, std::int32_t fiscalYear, bool previous) const {
    if (row > 60) return ClassYear(3, fiscalYear - (previous ? 1 : 0));
    const std::int32_t b = row / 20;
    const std::int32_t m = row % 20;
    switch (kind) {
      case 4:
      case 5: return ClassMonth(4, b, m);
      case 6: return Balances({"Card", "Payables"}, b, m);
      case 7: return 0;
      default: return ClassMonth(3, b, m);
    }
  }

  std::int32_t CalendarYear(std::int32_t block) const { return firstYear_ + block; }

 private:
  std::int64_t SummaryLine(std::int32_t line, std::int32_t block) const {
    const std::int64_t income = ClassYear(3, block);
    const std::int64_t gross = income - ClassYear(4, block);
    const std::int64_t operating = gross - ClassYear(5, block);
    switch (line) {
      case 1: return income;
      case 2: return ClassYear(4, block);
      case 3: return gross;
      case 4: return ClassYear(5, block);
      case 5: return operating;
      case 6: return ClassYear(7, block);
      case 7: return ClassYear(8, block);
      case 8: return operating + ClassYear(7, block) - ClassYear(8, block);
      default: return 0;
    }
  }
  static std::int16_t ClassOf(const std::string& account) {
    for (const ChartLine& line : kChart) {
      if (account == line.name) return line.classification;
    }
    return 0;
  }
  // Takes the calendar year as the fiscal year, which holds only for a December year end. The
  // tests with a June or January year end compare with fixed texts instead.
  std::int32_t BlockOf(DayNumber day) const {
    DateRec rec;
    DayNumberToDateRec(day, &rec);
    return rec.year - firstYear_;
  }
  static std::int32_t MonthOf(DayNumber day) {
    DateRec rec;
    DayNumberToDateRec(day, &rec);
    return rec.month;
  }

  const std::vector<Posting>& postings_;
  std::int32_t firstYear_;
};

// A number shown as money, a percentage or a count of days: negative with a
// minus or parentheses.
double ShownNumber(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  if (digits.empty()) return NAN;
  const bool negative = text.find_first_of("-(") != std::string::npos;
  return std::stod(digits) * (negative ? -1 : 1);
}

// The buffer starts zeroed, so a callback that writes nothing reads as an empty text.
std::string FieldText(std::int32_t field, std::int32_t row) {
  char out[256] = {};
  ComputedFieldCallbackOf(field)(row, out);
  return out;
}

class BusinessAnalysisFields : public objectstest::ObjectsTest {
 protected:
  // The accounts come first because the linked accounts and the items take their record ids from
  // ids_. The settings cache is cleared once the update has ended, so that links cached earlier
  // are not used.
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    std::int32_t header = 0;
    std::int32_t number = 0;
    for (const ChartLine& line : kChart) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeAccount, kKindAccount, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
      PutField<std::int32_t>(r, account::kNumber, number += 10);
      PutField<std::int16_t>(r, account::kLevel, line.header ? 1 : 2);
      PutField<std::int16_t>(r, account::kClassification, line.classification);
      PutField<std::int16_t>(r, account::kHeader, line.header ? 1 : 0);
      PutField<std::int16_t>(r, account::kDetail, line.header ? 0 : 1);
      PutField<std::int16_t>(r, account::kType, line.type);
      PutField<std::int32_t>(r, account::kParent, line.header ? 0 : header);
      PutField<std::uint32_t>(r, account::kFlags, CreditNormal(line.classification) ? account::kCreditNormalBit : 0);
      PutFieldText(r, account::kName, line.name, account::kNameLength);
      MarkRecordChanged(account::kFieldWhole, id);
      ReleaseRecord(kRecordTypeAccount, id);
      if (line.header) header = id;
      ids_[line.name] = id;
    }
    SetCompanyLinkedAccount(0, ids_["Earnings"]);
    SetCompanyLinkedAccount(1, ids_["Retained"]);
    SetCompanyLinkedAccount(6, ids_["Receivables"]);
    SetCompanyLinkedAccount(12, ids_["Payables"]);
    // Two items share Inventory and one has no asset account, so kind 5 meets both a repeated and
    // a missing account.
    for (const char* asset : {"Inventory", "Inventory", "", "Supplies"}) Item(asset);
    EndUpdate();
    ClearCompanySettingsCache();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // Needs the update that its caller has open. An empty name stores 0 for no account.
  void Item(const std::string& asset) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int32_t>(r, item::kAssetAccount, asset.empty() ? 0 : ids_.at(asset));
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
  }

  // Makes the company's fiscal year end in the month.
  static void EndYearIn(std::int16_t month) {
    ASSERT_TRUE(BeginUpdate());
    // The last month is stored before the start date is set, because that call is given the year
    // but no month. With month 6, fiscal 2025 starts in July 2024.
    SetCompanyShort(kCompanyLastFiscalMonthOffset, 525, month);
    SetFiscalYearStartDate(true, 2025);
    EndUpdate();
    ClearCompanySettingsCache();
    ReloadCompanySettings();
  }

  void Post(const Posting& p) {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = p.date;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    // Filled only after both inserts, since Lines_Insert takes the pointer by address and can
    // replace it.
    lines[0].account = ids_.at(p.debit);
    // Lines hold currency units: 12345 cents become 123.45.
    lines[0].debit = static_cast<double>(p.cents) / 100.0;
    lines[1].account = ids_.at(p.credit);
    lines[1].credit = static_cast<double>(p.cents) / 100.0;
    ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
    FreeTransaction(&header, &lines);
    EndUpdate();
  }

  std::map<std::string, std::int32_t> ids_;
};

// Rounds instead of truncating: 1.15 * 100 falls slightly under 115 in binary and would otherwise
// become 114.
std::int64_t Cents(double x) { return std::llround(x * 100); }

TEST_F(BusinessAnalysisFields, EveryRowOfEveryKindMatchesTheModelOfRandomEntries) {
  // The fixed seed and plain remainders give the same entries on each run; the library's
  // distributions may differ between platforms.
  std::mt19937 random(1728);
  std::vector<Posting> postings;
  const DayNumber first = DayNumberOf(2024, 1, 1);
  // The added 1 includes the last day: the three years have 1096 days, and the offsets run from 0
  // to 1095.
  const DayNumber span = DayNumberOf(2026, 12, 31) - first + 1;
  for (int n = 0; n < 120; ++n) {
    const auto& entry = kEntries[random() % std::size(kEntries)];
    postings.push_back({first + static_cast<DayNumber>(random() % span), entry.first, entry.second,
                        100 + static_cast<std::int64_t>(random() % 200000)});
    Post(postings.back());
  }
  // Block 0 is 2024, so fiscal year 1 of the request below is 2025 and its previous year is 2024.
  const Model model(postings, 2024);
  for (std::int32_t kind = 0; kind <= 7; ++kind) {
    CurrentReportRequest.reportChoice2 = kind;
    for (std::int32_t fiscalYear : {1, 2}) {
      CurrentReportRequest.fiscalYear = fiscalYear;
      // Month rows do not depend on the summary's year.
      for (std::int32_t row = fiscalYear == 1 ? 0 : 61; row <= 68; ++row) {
        SCOPED_TRACE("kind " + std::to_string(kind) + " row " + std::to_string(row) + " year " +
                     std::to_string(fiscalYear));
        // Month rows ignore the previous-year flag.
        for (int pass = 0; pass < (row > 60 ? 2 : 1); ++pass) {
          const bool previous = pass == 1;
          ASSERT_EQ(Cents(GetAnalysisMeasure(row, previous)), model.Measure(kind, row, fiscalYear, previous));
          ASSERT_EQ(Cents(GetAnalysisIncome(row, previous)), model.Income(kind, row, fiscalYear, previous));
        }
        const double measure = static_cast<double>(model.Measure(kind, row, fiscalYear, false)) / 100;
        const double income = static_cast<double>(model.Income(kind, row, fiscalYear, false)) / 100;
        // The field shows whole units, 1234.56 as 1235. Row 60 is left out because the field is
        // blank there.
        if (row < 60) EXPECT_EQ(ShownNumber(FieldText(27713, row)), std::round(measure));
        if (row <= 60) {
          EXPECT_EQ(ShownNumber(FieldText(27714, row)), std::round(income));
        } else if (income != 0) {
          // A summary row shows its line as a percentage of the year's income with two decimals:
          // 250.00 of 1000.00 gives 2500 / 100 = 25.00.
          EXPECT_NEAR(ShownNumber(FieldText(27714, row)), std::round(measure * 10000 / income) / 100, 0.005);
        }
        // The ratio: of the year before for a summary row.
        const std::int32_t d = kind == 7 ? 2 : 0;
        const double scale = std::pow(10.0, d);
        // Both amounts are rounded before the division. For kind 0, 250.40 over 1000.60 becomes
        // 250 / 1001 and shows as 25 percent; kind 7 keeps two decimals and shows 25.02. Asking
        // for the previous year changes nothing for month rows.
        const double q = std::round(static_cast<double>(model.Measure(kind, row, fiscalYear, true)) / 100 * scale) /
                         std::round(static_cast<double>(model.Income(kind, row, fiscalYear, true)) / 100 * scale);
        const std::string ratio = FieldText(27715, row);
        // An income that rounds to zero, such as 0.40 in whole units, leaves no ratio to show.
        if (std::isinf(q) || std::isnan(q)) {
          EXPECT_EQ(ratio, "*");
        } else if (kind >= 3 && kind <= 5) {
          const std::int32_t m = row % 20;
          const std::int32_t days = m >= 13 ? 30 : m == 0 ? 31 : DaysInMonth(m, model.CalendarYear(row / 20));
          EXPECT_EQ(ShownNumber(ratio), std::round(days * q)) << ratio;
        } else {
          EXPECT_NEAR(ShownNumber(ratio), std::round(q * 100 * scale) / scale, 0.001) << ratio;
        }
      }
    }
  }
}

TEST_F(BusinessAnalysisFields, TextsOfTheHeadingsAndRows) {
  struct Case {
    std::int32_t kind;
    std::int32_t fiscalYear;
    std::int32_t field;
    std::int32_t row;
    const char* text;
  };
  // Rows 3, 21 and 59 lie in blocks 0, 1 and 2, hence fiscal 2024 to 2026, and row 53 is 2 * 20 +
  // 13, period 13. Nothing is posted in this test, so the ratios with no income show the star.
  const Case cases[] = {
      {0, 1, 27706, 1, "Business Analysis: Gross Profit Margin"},
      {6, 1, 27706, 1, "Business Analysis: Current Ratio"},
      {0, 1, 27707, 3, "FY 2024"},
      {0, 1, 27707, 21, "FY 2025"},
      {0, 1, 27707, 59, "FY 2026"},
      {0, 1, 27707, 60, ""},
      {0, 1, 27707, 61, ""},
      {0, 1, 27708, 1, "Month"},
      {7, 1, 27708, 1, "Line"},
      {3, 1, 27709, 1, "Receivables"},
      {3, 1, 27710, 1, "Sales"},
      {3, 1, 27711, 1, "Days"},
      {7, 1, 27709, 1, ""},
      {7, 1, 27710, 1, "FY 2025"},
      {7, 1, 27711, 1, "FY 2024"},
      {7, 2, 27710, 1, "FY 2026"},
      {7, 2, 27711, 1, "FY 2025"},
      {0, 1, 27712, 3, "March"},
      {0, 1, 27712, 53, "Period 13"},
      {0, 1, 27712, 68, "Net Profit"},
      {0, 1, 27712, 65, "Operating Profit"},
      {0, 1, 27713, 60, ""},
      {0, 1, 27713, 61, ""},
      {7, 1, 27715, 5, "*"},
      {7, 1, 27714, 65, "*"},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.reportChoice2 = c.kind;
    CurrentReportRequest.fiscalYear = c.fiscalYear;
    EXPECT_EQ(FieldText(c.field, c.row), c.text) << c.field << " row " << c.row << " kind " << c.kind;
  }
}

TEST_F(BusinessAnalysisFields, AJuneYearEndCountsTheDaysOfEachCalendarMonth) {
  EndYearIn(6);
  // February 2024 lies in the year before the current one (fiscal 2025 runs
  // from July 2024), February 2025 in the current one.
  Post({DayNumberOf(2024, 2, 10), "Receivables", "Sales", 100000});
  // Clears the February debt, so that the July balance is only July's own sale of 100.00 and the
  // ratio is 31 * 1. The August payment does the same for February 2025.
  Post({DayNumberOf(2024, 7, 10), "Bank", "Receivables", 100000});
  Post({DayNumberOf(2024, 7, 12), "Receivables", "Sales", 10000});
  Post({DayNumberOf(2024, 8, 1), "Bank", "Receivables", 10000});
  Post({DayNumberOf(2025, 2, 3), "Receivables", "Sales", 50000});
  CurrentReportRequest.reportChoice2 = kAnalysisReceivables;
  struct Case {
    std::int32_t row;
    const char* month;
    const char* ratio;
  };
  // Row 8 is the eighth period from July 2023, and row 28 the same period a year later. June 2024
  // still has an open balance but no sales, so it shows the star.
  const Case cases[] = {
      {8, "February", "29"},
      {21, "July", "31"},
      {28, "February", "28"},
      {12, "June", "*"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldText(27712, c.row), c.month) << c.row;
    EXPECT_EQ(FieldText(27715, c.row), c.ratio) << c.row;
  }
  // A fiscal year carries the number of the calendar year it ends in, so July 2024 reads 2025.
  EXPECT_EQ(FieldText(27707, 21), "FY 2025");
}

TEST_F(BusinessAnalysisFields, AJanuaryYearEndTakesFebruaryFromTheYearBefore) {
  // Fiscal 2025 runs from February 2024 to January 2025.
  EndYearIn(1);
  Post({DayNumberOf(2024, 2, 10), "Receivables", "Sales", 100000});
  CurrentReportRequest.reportChoice2 = kAnalysisReceivables;
  // Row 21 is the first period of fiscal 2025. Its 29 days show that the month's own calendar year
  // counts, as February 2025 would give 28.
  EXPECT_EQ(FieldText(27712, 21), "February");
  EXPECT_EQ(FieldText(27715, 21), "29");
}

}  // namespace

// Sale and purchase amounts in the report's currency on a small company
// file: local documents show their stored amounts signed for the side;
// foreign documents converted line by line add up to the converted total to
// the cent (against a model in whole cents over random documents and rates);
// the balance as at the from date adds back only the payments after it; and
// the report numbers that take the to date as the limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_currency_amounts.h"
#include "reports/fields/report_request.h"

namespace {

// Documents use the first two kinds and their lines the last two. The side decides the sign the
// tests expect: purchase amounts come out negated.
constexpr std::int16_t kSaleKind = 22;
constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kSaleLineKind = 24;
constexpr std::int16_t kPurchaseLineKind = 25;

// Creates a record and returns its id. The kind is written at offset 12 before fill runs, so fill
// adds just the other fields and must stay within size bytes. The callers open an update first and
// close it afterwards.
std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  PutField<std::int16_t>(r, 12, kind);
  fill(r);
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

// Rounds to the nearest cent instead of truncating: 1.15 * 100 is slightly below 115 in a double,
// and a plain cast would give 114.
std::int64_t Cents(double value) { return std::llround(value * 100); }

// Fixture that builds currencies, documents, lines and journal lines as raw records, then reads
// fields through their registered callbacks. Documents link to a transaction-currency record,
// while lines and journal lines carry the document's id, so a test makes the currency first, then
// the document, then what hangs from it. The currency cache is flushed on both sides of a test so
// that no rate carries over.
class ReportCurrencyAmounts : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    LoadLocalCurrencyId();
    FlushCurrencyCache();
  }
  void TearDown() override {
    FlushCurrencyCache();
    SetAlertResponder(nullptr);
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // A foreign currency at the rate, the local one made first; gives the
  // transaction-currency record a document names.
  static std::int32_t ForeignCurrency(double rate) {
    SetFlag(kPrefMultiCurrency, 1);
    // The local currency is made on the first call in a company; later calls, such as the 25
    // rounds below, find its id and skip this.
    if (GetLocalCurrencyId() == 0) {
      CurrencyRecordObject local(0);
      local.SetCode("USD");
      local.SetName("US Dollar");
      const std::int32_t id = local.Create();
      EXPECT_TRUE(BeginUpdate());
      SetLocalCurrencyId(id);
      EndUpdate();
    }
    CurrencyRecordObject currencyRecord(0);
    // The counter gives each call a new code: 0 gives QAA, 1 gives QAB and 26 gives QBA. Codes
    // repeat after 676 calls.
    static int made = 0;
    const std::string code = {'Q', static_cast<char>('A' + made / 26 % 26), static_cast<char>('A' + made % 26)};
    ++made;
    EXPECT_TRUE(currencyRecord.SetCode(code.c_str()));
    currencyRecord.SetName("Foreign");
    currencyRecord.SetDecimals(2);
    const std::int32_t currency = currencyRecord.Create();
    EXPECT_TRUE(CurrencyRecordObject(currency).SetRate(rate));
    // The rate was set after the currency was created, so cached data is dropped before anything
    // reads it.
    FlushCurrencyCache();
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t stored = Make(kRecordTypeTransactionCurrency, transaction_currency::kKind,
                                     transaction_currency::kSize, [=](std::uint8_t* r) {
                                       PutField<double>(r, transaction_currency::kRate, rate);
                                       PutField<std::int32_t>(r, transaction_currency::kCurrency, currency);
                                     });
    EndUpdate();
    // This is the id of the transaction-currency record, not of the currency; documents store this
    // one.
    return stored;
  }

  // A document with amounts 1 to 8, its lines and journal lines.
  static std::int32_t Document(std::int16_t side, std::int16_t status, const double (&amounts)[8],
                               std::int32_t currencyRecord = 0) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(kRecordTypeDocument, side, 200, [&](std::uint8_t* r) {
      // The eight amounts lie side by side from offset 16, so amounts[0] is at 16 and amounts[7]
      // at 72.
      for (int k = 0; k < 8; ++k) PutField<double>(r, 16 + 8 * k, amounts[k]);
      PutField<std::int16_t>(r, 136, status);
      // Zero means the document names no transaction currency, so its amounts are already local.
      PutField<std::int32_t>(r, 172, currencyRecord);
      PutField<DayNumber>(r, 120, DayNumberOf(2025, 3, 1));
    });
    EndUpdate();
    return id;
  }
  // Makes a line that points back to its document by id. The position counts from 0 and sets the
  // line's place, which decides the line that takes the rounding remainder.
  static std::int32_t Line(std::int32_t document, std::int16_t kind, double amount, std::int32_t position) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(16, kind, 140, [=](std::uint8_t* r) {
      PutField<double>(r, 40, amount);
      PutField<std::int32_t>(r, 56, document);
      PutField<std::int32_t>(r, 80, position);
    });
    EndUpdate();
    return id;
  }
  // Posts one journal line for a document. The kind is shifted into the flags next to the credit
  // bit, and the amount is stored as passed. The function returns void because ASSERT_TRUE needs
  // that; the helpers that return an id use EXPECT_TRUE.
  static void Posted(std::int32_t document, DayNumber date, std::uint32_t kind, bool credit, double amount) {
    ASSERT_TRUE(BeginUpdate());
    Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kDocument, document);
      PutField<DayNumber>(r, journal::kDate, date);
      PutField<std::uint32_t>(r, journal::kFlags, (kind << journal::kDocumentIndexShift) | (credit ? journal::kCredit : 0));
      PutField<double>(r, journal::kAmount, amount);
    });
    EndUpdate();
  }

  // Calls the field's callback directly for one row. The callback writes its result into a byte
  // buffer, and the first eight bytes are copied out as a double, which avoids reading the buffer
  // through a pointer of another type.
  static double Field(std::int32_t row, std::int32_t field) {
    std::uint8_t out[kReportValueSize] = {};
    ComputedFieldCallbackOf(field)(row, reinterpret_cast<char*>(out));
    double value = 0;
    std::memcpy(&value, out, 8);
    return value;
  }
};

// Each field is checked on both sides against amounts chosen so that sums can be told apart. Field
// 26446 gives 2 + 3 + 5 + 7 = 17 with the sign turned, and 25731 gives 100.25 + 12.75 + 8.5 =
// 121.5. In field 25650 a negative row is a document's negated id and gives its amounts[5], while
// a positive row is a line. Row 0 in field 26457 and row -5 in field 26460 give 0.
TEST_F(ReportCurrencyAmounts, LocalDocumentsShowTheirStoredAmountsSigned) {
  const double amounts[8] = {100.25, 2, 3, 8.5, 5, 12.75, 7, 60};
  for (const std::int16_t side : {kSaleKind, kPurchaseKind}) {
    const double sign = side == kPurchaseKind ? -1 : 1;
    const std::int32_t id = Document(side, 2, amounts);
    const std::int32_t line = Line(id, side == kPurchaseKind ? kPurchaseLineKind : kSaleLineKind, 40.5, 0);
    CurrentReportRequest.currencyMode = 1;  // no transaction currency: nothing to convert
    struct Case {
      std::int32_t row;
      std::int32_t field;
      double value;
    } cases[] = {
        {id, 26457, sign * 100.25},       {id, 26445, sign * 12.75},  {id, 26458, sign * 8.5},
        {id, 26446, -sign * 17},          {id, 25731, sign * 121.5},  {id, 26456, sign * 60},
        {id, 25767, sign * 60},           {line, 26460, sign * 40.5}, {line, 25650, sign * 40.5},
        {-id, 25650, sign * 12.75},       {0, 26457, 0},              {-5, 26460, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Field(c.row, c.field), c.value) << side << " field " << c.field;
  }
}

TEST_F(ReportCurrencyAmounts, ConvertedLinesAddUpToTheConvertedTotalToTheCent) {
  // A fixed seed makes the same documents and rates on every run, so a failing round can be
  // repeated.
  std::mt19937 random(116);
  for (int round = 0; round < 25; ++round) {
    const double rate = 0.3 + static_cast<double>(random() % 30000) / 10000.0;
    const std::int32_t stored = ForeignCurrency(rate);
    const bool purchase = random() % 2 == 0;
    const int lineCount = 1 + static_cast<int>(random() % 6);
    std::vector<std::int64_t> lineCents;
    std::int64_t subtotal = 0;
    for (int i = 0; i < lineCount; ++i) {
      // At least one cent per line keeps the subtotal above zero, which the model divides by.
      lineCents.push_back(1 + static_cast<std::int64_t>(random() % 200000));
      subtotal += lineCents.back();
    }
    const double amounts[8] = {static_cast<double>(subtotal) / 100, 0, 0, 0, 0, 0, 0, 0};
    const std::int32_t id = Document(purchase ? kPurchaseKind : kSaleKind, 2, amounts, stored);
    std::vector<std::int32_t> lines;
    for (int i = 0; i < lineCount; ++i) {
      lines.push_back(Line(id, purchase ? kPurchaseLineKind : kSaleLineKind, static_cast<double>(lineCents[i]) / 100, i));
    }
    // The local subtotal as posted, in two journal lines of kind 0.
    const std::int64_t localCents = std::llround(static_cast<double>(subtotal) * rate);
    // The local amount is split unevenly, for example 100 cents into 33 and 67, so the field must
    // add up both journal lines to get it right.
    const std::int64_t firstPart = localCents / 3;
    Posted(id, DayNumberOf(2025, 3, 1), 0, false, static_cast<double>(firstPart) / 100);
    Posted(id, DayNumberOf(2025, 3, 1), 0, false, static_cast<double>(localCents - firstPart) / 100);
    CurrentReportRequest.currencyMode = 1;
    // A from date after both postings lets them count, as the report number is still 0.
    CurrentReportRequest.fromDate = DayNumberOf(2025, 12, 31);

    // Model: each line but the last takes its share of the local subtotal,
    // rounded half away from zero in cents; the last takes what remains.
    const std::int64_t sign = purchase ? -1 : 1;
    std::int64_t others = 0;
    std::int64_t sum = 0;
    for (int i = 0; i < lineCount; ++i) {
      const std::int64_t got = Cents(Field(lines[i], 26460));
      if (i + 1 < lineCount) {
        const __int128 n = static_cast<__int128>(lineCents[i]) * localCents;
        // Adding half the divisor before the integer division rounds halves up: a product of 5
        // over a subtotal of 2 is (10 + 2) / 4 = 3. Three lines of 100 cents sharing 100 local
        // cents give 33, 33 and, for the last, 34.
        const auto share = static_cast<std::int64_t>((2 * n + subtotal) / (2 * subtotal));
        // A cent either way is allowed here, since a share close to a half may round differently
        // in the field.
        EXPECT_NEAR(static_cast<double>(got), static_cast<double>(sign * share), 1) << "round " << round << " line " << i;
        // The shown amounts are summed, not the model's shares, so the last line is held to the
        // exact remainder even when an earlier one is a cent off. A single line must equal the
        // whole local subtotal.
        others += got;
      } else {
        EXPECT_EQ(got, sign * localCents - others) << "round " << round;
      }
      sum += got;
    }
    EXPECT_EQ(sum, Cents(Field(id, 26457))) << "round " << round;
    EXPECT_EQ(sum, sign * localCents) << "round " << round;
  }
}

// The stored balance of 40 is what remains of 100 after payments of 25 and 35. Going back before
// the first payment gives 40 + 25 + 35 = 100, and between the two gives 40 + 35 = 75. A payment
// dated on the from date itself counts as already made, so the balance is 75 on the first
// payment's day and 100 the day before.
TEST_F(ReportCurrencyAmounts, BalanceAsAtTheFromDateAddsBackOnlyLaterPayments) {
  const double amounts[8] = {100, 0, 0, 0, 0, 0, 0, 40};
  const DayNumber paid1 = DayNumberOf(2025, 4, 10), paid2 = DayNumberOf(2025, 4, 20);
  for (const std::int16_t side : {kSaleKind, kPurchaseKind}) {
    const bool purchase = side == kPurchaseKind;
    const std::int32_t id = Document(side, 2, amounts);
    Posted(id, DayNumberOf(2025, 3, 1), 0, purchase, 100);  // the document itself
    Posted(id, paid1, 1, true, 25);
    Posted(id, paid2, 1, true, 35);
    const double sign = purchase ? -1 : 1;
    struct Case {
      DayNumber from;
      double balance;
    } cases[] = {{paid1 - 1, 100}, {paid1, 75}, {paid2 - 1, 75}, {paid2, 40}, {paid2 + 30, 40}};
    for (const Case& c : cases) {
      CurrentReportRequest.fromDate = c.from;
      EXPECT_EQ(DocumentBalanceAsOf(id), sign * c.balance) << side << " from " << c.from;
      EXPECT_EQ(DocumentBalanceAsOfPlain(id), sign * c.balance);
    }
  }
}

TEST_F(ReportCurrencyAmounts, SomeReportsCountPostingsUpToTheToDate) {
  const std::int32_t stored = ForeignCurrency(2);
  const double amounts[8] = {100, 1, 0, 10, 0, 5, 0, 0};
  const std::int32_t id = Document(kSaleKind, 2, amounts, stored);
  const DayNumber from = DayNumberOf(2025, 3, 31), to = DayNumberOf(2025, 6, 30);
  // One posting falls before the from date, one between the two dates and one after both. The
  // sizes show which were counted: for kind 0, 10 means the from date was the limit and 110 the to
  // date, while anything over 1000 would mean the August posting got in.
  for (const std::uint32_t kind : {0u, 1u, 3u, 5u}) {
    Posted(id, DayNumberOf(2025, 3, 1), kind, false, 10 + kind);
    Posted(id, DayNumberOf(2025, 5, 1), kind, false, 100 + kind);
    Posted(id, DayNumberOf(2025, 8, 1), kind, false, 1000 + kind);  // after every limit
  }
  CurrentReportRequest.currencyMode = 1;
  CurrentReportRequest.fromDate = from;
  CurrentReportRequest.toDate = to;
  // The limit depends on report and field together. Report 347 uses the to date in all four
  // fields, report 390 in 26457 and 26446 but not in 26445 or 26458, and report 383 keeps the from
  // date in 26446. Fields 26457, 26446, 26458 and 26445 read kinds 0, 1, 3 and 5, so 26445 under
  // report 347 is 15 + 105 = 120.
  struct Case {
    std::int32_t report;
    std::int32_t field;
    double value;
  } cases[] = {
      {0, 26457, 10},     {347, 26457, 110},  {390, 26457, 110}, {0, 26445, 15},   {347, 26445, 120},
      {390, 26445, 15},   {0, 26458, 13},     {347, 26458, 116}, {390, 26458, 13}, {0, 26446, -11},
      {347, 26446, -112}, {390, 26446, -112}, {383, 26446, -11},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.reportNumber = c.report;
    EXPECT_EQ(Field(id, c.field), c.value) << "report " << c.report << " field " << c.field;
  }
  // An order is converted at the currency's rate instead.
  const std::int32_t order = Document(kSaleKind, 1, amounts, stored);
  CurrentReportRequest.reportNumber = 0;
  EXPECT_EQ(Field(order, 26457), 200);
  EXPECT_EQ(Field(order, 25731), 230);
}

}  // namespace

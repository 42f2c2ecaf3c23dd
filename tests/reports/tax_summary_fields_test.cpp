// Tax summary rows on a small company file: the rows of random sales,
// purchases and journal entries, their tax lines recorded by the program's
// own tax-line code, against a model of the shares and the merging written
// apart in whole cents; tables of the row, tax-line and account fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/record_access.h"
#include "data/keys.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/tax_summary.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/fields/report_run_values.h"
#include "objects/tax_code_records.h"
#include "objects/transaction_tax_summary.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/tax_summary_fields.h"
#include "reports/fields/text_wrap_command_fields.h"

namespace {

constexpr std::int16_t kRowsOfCodeList = 375;

std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size,
                  const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  PutField<std::int16_t>(r, 12, kind);
  fill(r);
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

// The journal records each tax code's list holds, in order.
std::map<std::int32_t, std::vector<std::int32_t>> journalRecordsOfCode;

void RowsOfCodeCase(std::int16_t n) {
  for (std::int32_t id : journalRecordsOfCode[CurrentReportRequest.currentTaxCode]) AppendToRecordList(n, id);
}

double FieldMoney(std::int32_t field, std::int32_t id) {
  char out[256] = {};
  ComputedFieldCallbackOf(field)(id, out);
  double v = 0;
  std::memcpy(&v, out, sizeof v);
  return v;
}

std::int32_t FieldLong(std::int32_t field, std::int32_t id) {
  char out[256] = {};
  ComputedFieldCallbackOf(field)(id, out);
  std::int32_t v = 0;
  std::memcpy(&v, out, sizeof v);
  return v;
}

std::string FieldText(std::int32_t field, std::int32_t id) {
  char out[256] = {};
  ComputedFieldCallbackOf(field)(id, out);
  return out;
}

struct TaxLine {
  double rate = 0;
  double secondRate = 0;
  std::int64_t amountCents = 0;
  std::int64_t taxableCents = 0;
  std::int64_t taxCents = 0;
};

class TaxSummaryFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    journalRecordsOfCode.clear();
    SetRecordListCase(kRowsOfCodeList, RowsOfCodeCase);
  }
  void TearDown() override {
    SetRecordListCase(kRowsOfCodeList, nullptr);
    DisposeTaxSummaryRows();
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t Code(const char* text, std::int16_t type, std::int32_t salesAccount = 0,
                           std::int32_t purchasesAccount = 0) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = objectstest::MakeTaxCode(text, type, 10);
    std::uint8_t* r = UseRecord(kRecordTypeTaxCode, id);
    PutField<std::int32_t>(r, tax_code::kSalesAccount, salesAccount);
    PutField<std::int32_t>(r, tax_code::kPurchasesAccount, purchasesAccount);
    MarkRecordChanged(kRecordTypeTaxCode * 525, id);
    ReleaseRecord(kRecordTypeTaxCode, id);
    EndUpdate();
    return id;
  }

  static std::int32_t Document(std::int16_t kind, double a, double b, double c) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(kRecordTypeDocument, kind, 160, [=](std::uint8_t* r) {
      PutField<double>(r, 16, a);
      PutField<double>(r, 40, b);
      PutField<double>(r, 56, c);
      PutFieldText(r, 140, "INV-77", 8);
    });
    EndUpdate();
    return id;
  }

  static std::int32_t JournalRecord(std::int32_t code, std::int32_t document, std::int16_t sourceKind, double amount,
                                    bool negated) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(kRecordTypeJournal, 1, 180, [=](std::uint8_t* r) {
      PutField<double>(r, journal::kAmount, amount);
      PutField<std::int32_t>(r, journal::kDocument, document);
      PutField<std::int32_t>(r, journal::kTaxCode, code);
      PutField<std::uint32_t>(r, journal::kFlags, negated ? 1u << 8 : 0u);
      PutField<std::int16_t>(r, journal::kSourceKind, sourceKind);
      PutFieldText(r, journal::kReference, "GJ0042", 10);
    });
    EndUpdate();
    journalRecordsOfCode[code].push_back(id);
    return id;
  }

  // Records the owner's tax line for the code through the program's tax-line
  // code, then its second rate; the line's id.
  static std::int32_t RecordTaxLine(std::int16_t ownerType, std::int32_t ownerId, std::int32_t code,
                                    const TaxLine& line) {
    std::vector<std::uint8_t> entry(kTaxLineEntrySize, 0);
    PutField<double>(entry.data(), tax_entry::kRate, line.rate);
    PutField<double>(entry.data(), tax_entry::kBase, static_cast<double>(line.amountCents) / 100);
    PutField<double>(entry.data(), tax_entry::kTaxable, static_cast<double>(line.taxableCents) / 100);
    PutField<double>(entry.data(), tax_entry::kTax, static_cast<double>(line.taxCents) / 100);
    PutField<std::int32_t>(entry.data(), tax_entry::kCode, code);
    PutField<std::int32_t>(entry.data(), tax_entry::kUseCount, 1);
    EXPECT_TRUE(BeginUpdate());
    const TaxSummaryArray entries{entry.data(), 1};
    RebuildAmountHistory(ownerType, ownerId, &entries, nullptr);
    std::uint8_t key[10];
    std::memcpy(key, &ownerType, 2);
    std::memcpy(key + 2, &ownerId, 4);
    std::memcpy(key + 6, &code, 4);
    const std::int32_t id = FindRecordId(kRecordTypeTaxSummary, 2, key, sizeof key, kRelationEqual);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeTaxSummary, id, 72);
    PutField<double>(r, 48, line.secondRate);
    MarkRecordChanged(kRecordTypeTaxSummary * 525, id);
    ReleaseRecord(kRecordTypeTaxSummary, id);
    EndUpdate();
    return id;
  }
};

// Half away from zero of n / d in whole cents.
std::int64_t RoundedQuotient(std::int64_t n, std::int64_t d) {
  if (d < 0) {
    n = -n;
    d = -d;
  }
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

// One row of the model: slot sums in cents.
struct ModelRow {
  std::int32_t code = 0;
  std::int32_t journalRecord = 0;
  double rate = 0;
  std::int64_t sales = 0, salesTax = 0, sales10 = 0, salesTax10 = 0;
  std::int64_t purchases = 0, purchasesTax = 0, purchases9 = 0, purchasesTax9 = 0;
};

struct ModelCode {
  std::int32_t id = 0;
  std::int16_t type = 0;
};

struct ModelLine {
  std::int32_t journalRecord = 0;
  std::int32_t code = 0;
  std::int16_t sourceKind = 0;
  bool ownedByDocument = false;
  bool purchaseDocument = false;
  std::int64_t lineCents = 0;
  std::int64_t documentTotalCents = 0;
  TaxLine tax;
};

void ModelAdd(ModelRow* row, bool purchases, std::int16_t type, std::int64_t amount, std::int64_t tax) {
  if (purchases && type == 9) {
    row->purchases9 += amount;
    // The rate has at most two decimals: rate x 100 is whole.
    row->purchasesTax9 += RoundedQuotient(amount * std::llround(row->rate * 100), 10000);
  } else if (purchases) {
    row->purchases += amount;
    row->purchasesTax += tax;
  } else if (type == 10) {
    row->sales10 += amount;
    row->salesTax10 += tax;
  } else {
    row->sales += amount;
    row->salesTax += tax;
  }
}

std::vector<ModelRow> ModelRows(const std::vector<ModelCode>& codes, const std::vector<ModelLine>& lines,
                                bool merging) {
  std::vector<ModelRow> rows;
  for (const ModelCode& code : codes) {
    for (const ModelLine& line : lines) {
      if (line.code != code.id) continue;
      const bool purchases = line.ownedByDocument
                                 ? line.purchaseDocument
                                 : (line.sourceKind == 22 || line.sourceKind == 31 || line.sourceKind == 33);
      const double rate = (code.type == 9 || code.type == 10) ? line.tax.secondRate : line.tax.rate;
      std::int64_t amount = 0;
      std::int64_t tax = 0;
      if (line.sourceKind == 19 || line.sourceKind == 22 || line.sourceKind == 23) {
        amount = -line.tax.amountCents;
        tax = -line.tax.taxCents;
      } else if (line.documentTotalCents != 0) {
        amount = RoundedQuotient(line.lineCents * line.tax.amountCents, line.documentTotalCents);
        tax = RoundedQuotient(line.lineCents * line.tax.taxCents, line.documentTotalCents);
      }
      if (!purchases) {
        amount = -amount;
        tax = -tax;
      }
      bool merged = false;
      if (merging) {
        for (ModelRow& row : rows) {
          if (row.code == code.id && row.rate == rate) {
            ModelAdd(&row, purchases, code.type, amount, tax);
            merged = true;
          }
        }
      }
      if (merged) continue;
      ModelRow& row = rows.emplace_back();
      row.code = code.id;
      row.journalRecord = line.journalRecord;
      row.rate = rate;
      ModelAdd(&row, purchases, code.type, amount, tax);
    }
  }
  return rows;
}

void ExpectCents(double value, std::int64_t cents, const std::string& where) {
  EXPECT_NEAR(value, static_cast<double>(cents) / 100, 1e-6) << where;
}

TEST_F(TaxSummaryFields, RandomTransactionsGiveTheModelsRows) {
  std::mt19937 random(140);
  const std::vector<std::int16_t> types = {2, 3, 9, 10, 4};
  std::vector<ModelCode> codes;
  for (std::size_t i = 0; i < types.size(); ++i) {
    const std::string text = "C" + std::to_string(i);
    codes.push_back({Code(text.c_str(), types[i]), types[i]});
  }
  const std::vector<std::int16_t> journalKinds = {19, 22, 23, 31, 33};
  const double rates[] = {5, 7.5, 10};
  std::vector<ModelLine> lines;
  for (int n = 0; n < 60; ++n) {
    ModelLine line;
    line.code = codes[random() % codes.size()].id;
    line.tax.rate = rates[random() % 3];
    line.tax.secondRate = rates[random() % 3];
    line.tax.amountCents = static_cast<std::int64_t>(random() % 200000) - 20000;
    line.tax.taxableCents = line.tax.amountCents;
    line.tax.taxCents = static_cast<std::int64_t>(random() % 20000);
    line.ownedByDocument = random() % 2 == 0;
    std::int32_t document = 0;
    if (line.ownedByDocument) {
      line.purchaseDocument = random() % 2 == 0;
      const std::int64_t a = random() % 100000;
      const std::int64_t b = random() % 3 == 0 ? -a : static_cast<std::int64_t>(random() % 5000);
      const std::int64_t c = random() % 2000;
      line.documentTotalCents = a + b + c;
      document = Document(line.purchaseDocument ? 23 : 22, a / 100.0, b / 100.0, c / 100.0);
      line.sourceKind = random() % 4 == 0 ? 22 : 20;
      line.lineCents = static_cast<std::int64_t>(random() % 100000) - 10000;
    } else {
      line.sourceKind = journalKinds[random() % journalKinds.size()];
      line.lineCents = static_cast<std::int64_t>(random() % 100000);
    }
    const bool negated = line.lineCents < 0;
    line.journalRecord = JournalRecord(line.code, document, line.sourceKind,
                                       static_cast<double>(negated ? -line.lineCents : line.lineCents) / 100, negated);
    RecordTaxLine(line.ownedByDocument ? kRecordTypeDocument : kRecordTypeJournal,
                  line.ownedByDocument ? document : line.journalRecord, line.code, line.tax);
    lines.push_back(line);
  }
  for (const std::int32_t report : {0, 78}) {
    DisposeTaxSummaryRows();
    CurrentReportRequest.reportId = report;
    BuildTaxSummaryRows();
    const std::vector<ModelRow> model = ModelRows(codes, lines, report == 78);
    ASSERT_EQ(TaxSummaryRowCount(), static_cast<std::int32_t>(model.size()) + 1) << report;
    EXPECT_EQ(CurrentReportRequest.currentTaxCode, 0);
    for (std::size_t i = 0; i < model.size(); ++i) {
      const TaxSummaryRow& row = TaxSummaryRowAt(static_cast<std::int32_t>(i + 1));
      const ModelRow& m = model[i];
      const std::string where = "report " + std::to_string(report) + " row " + std::to_string(i + 1);
      EXPECT_EQ(row.taxCodeId, m.code) << where;
      EXPECT_EQ(row.journalRecordId, m.journalRecord) << where;
      EXPECT_EQ(row.rate, m.rate) << where;
      ExpectCents(row.salesAmount, m.sales, where);
      ExpectCents(row.salesTax, m.salesTax, where);
      ExpectCents(row.salesAmountType10, m.sales10, where);
      ExpectCents(row.salesTaxType10, m.salesTax10, where);
      ExpectCents(row.purchasesAmount, m.purchases, where);
      ExpectCents(row.purchasesTax, m.purchasesTax, where);
      ExpectCents(row.purchasesAmountType9, m.purchases9, where);
      ExpectCents(row.purchasesTaxType9, m.purchasesTax9, where);
    }
  }
}

TEST_F(TaxSummaryFields, MergingJoinsOnlyTheSameCodeAndRateInItsReport) {
  const std::int32_t code = Code("GST", 2);
  const std::int32_t first = JournalRecord(code, 0, 19, 0, false);
  const std::int32_t second = JournalRecord(code, 0, 19, 0, false);
  const std::int32_t third = JournalRecord(code, 0, 19, 0, false);
  RecordTaxLine(kRecordTypeJournal, first, code, {10, 0, 10000, 10000, 1000});
  RecordTaxLine(kRecordTypeJournal, second, code, {10, 0, 5000, 5000, 500});
  RecordTaxLine(kRecordTypeJournal, third, code, {5, 0, 2000, 2000, 100});
  struct Case {
    std::int32_t report;
    std::int32_t rows;
    double firstSales;
    double firstTax;
  };
  for (const Case& c : {Case{78, 2, 150, 15}, Case{0, 3, 100, 10}, Case{113, 3, 100, 10}}) {
    DisposeTaxSummaryRows();
    CurrentReportRequest.reportId = c.report;
    BuildTaxSummaryRows();
    ASSERT_EQ(TaxSummaryRowCount(), c.rows + 1) << c.report;
    EXPECT_EQ(FieldLong(26372, 1), code);
    EXPECT_EQ(FieldLong(26489, 1), first);
    EXPECT_DOUBLE_EQ(FieldMoney(26374, 1), c.firstSales) << c.report;
    EXPECT_DOUBLE_EQ(FieldMoney(26376, 1), c.firstTax) << c.report;
    EXPECT_DOUBLE_EQ(FieldMoney(26373, c.rows), 5) << c.report;
  }
}

TEST_F(TaxSummaryFields, TypeNineAndTenFillTheirOwnSlots) {
  const std::int32_t paid = Code("P9", 9);
  const std::int32_t collected = Code("S10", 10);
  const std::int32_t purchase = JournalRecord(paid, 0, 22, 0, false);
  const std::int32_t sale = JournalRecord(collected, 0, 30, 0, false);
  // The stored tax of the type-9 line is ignored: the rate gives it.
  RecordTaxLine(kRecordTypeJournal, purchase, paid, {4, 8, 12345, 12345, 999});
  RecordTaxLine(kRecordTypeJournal, sale, collected, {4, 6, 0, 0, 0});
  BuildTaxSummaryRows();
  ASSERT_EQ(TaxSummaryRowCount(), 3);
  // The sale's line comes from no document: its share is zero.
  const TaxSummaryRow& p = TaxSummaryRowAt(1);
  EXPECT_DOUBLE_EQ(p.rate, 8);
  EXPECT_DOUBLE_EQ(p.purchasesAmountType9, -123.45);
  EXPECT_DOUBLE_EQ(p.purchasesTaxType9, -9.88);
  EXPECT_DOUBLE_EQ(TaxSummaryRowAt(2).rate, 6);
  for (std::int32_t field : {26374, 26375, 26376, 26377, 25421, 25422}) {
    EXPECT_EQ(FieldMoney(field, 1), 0) << field;
  }
  AppendTaxSummaryRow(false, collected, 6, 50, 3, sale, 10);
  EXPECT_DOUBLE_EQ(TaxSummaryRowAt(3).salesAmountType10, 50);
  EXPECT_DOUBLE_EQ(TaxSummaryRowAt(3).salesTaxType10, 3);
  EXPECT_EQ(FieldMoney(26374, 3), 0);
  EXPECT_EQ(FieldMoney(26376, 3), 0);
}

TEST_F(TaxSummaryFields, DocumentTotallingZeroGivesAZeroRow) {
  const std::int32_t code = Code("GST", 2);
  const std::int32_t document = Document(22, 100, -100, 0);
  const std::int32_t line = JournalRecord(code, document, 20, 100, false);
  RecordTaxLine(kRecordTypeDocument, document, code, {10, 0, 10000, 10000, 1000});
  BuildTaxSummaryRows();
  ASSERT_EQ(TaxSummaryRowCount(), 2);
  EXPECT_EQ(FieldLong(26489, 1), line);
  EXPECT_EQ(FieldMoney(26374, 1), 0);
  EXPECT_EQ(FieldMoney(26376, 1), 0);
  EXPECT_DOUBLE_EQ(FieldMoney(26373, 1), 10);
}

TEST_F(TaxSummaryFields, CodesOfTypesZeroAndOneOnlyWhenChosen) {
  const std::int32_t consolidated = Code("CON", 0);
  const std::int32_t noTax = Code("FRE", 1);
  const std::int32_t plain = Code("GST", 2);
  for (std::int32_t code : {consolidated, noTax, plain}) JournalRecord(code, 0, 19, 0, false);
  struct Case {
    std::int32_t report;
    std::vector<std::int32_t> chosen;
    std::vector<std::int32_t> codes;
  };
  const std::vector<Case> cases = {
      {0, {}, {plain}},
      {0, {noTax, consolidated}, {noTax, consolidated}},
      {113, {noTax, consolidated}, {plain}},
  };
  for (const Case& c : cases) {
    DisposeTaxSummaryRows();
    CurrentReportRequest.reportId = c.report;
    // Every report sits at the catalogue place of number 113: the place must not count.
    CurrentReportRequest.catalogueIndex = 113;
    CurrentReportRequest.filterSlots[0] = c.chosen;
    BuildTaxSummaryRows();
    std::vector<std::int32_t> walked;
    for (std::int32_t row = 1; row < TaxSummaryRowCount(); ++row) walked.push_back(TaxSummaryRowAt(row).taxCodeId);
    EXPECT_EQ(walked, c.codes) << c.report << " with " << c.chosen.size() << " chosen";
  }
}

TEST_F(TaxSummaryFields, RowFieldsOutsideTheRowsAreEmpty) {
  for (std::int32_t row : {-1, 0, 1}) EXPECT_EQ(FieldLong(26372, row), 0) << "no rows, row " << row;
  EXPECT_FALSE(IsTaxSummaryRow(0));
  AppendTaxSummaryRow(true, 7, 10, 20, 2, 9, 2);
  struct Case {
    std::int32_t row;
    bool valid;
    std::int32_t code;
    double total;
  };
  for (const Case& c : {Case{-1, false, 0, 0}, Case{0, true, 0, 0}, Case{1, true, 7, 20}, Case{2, false, 0, 0}}) {
    EXPECT_EQ(IsTaxSummaryRow(c.row), c.valid) << c.row;
    EXPECT_EQ(FieldLong(26372, c.row), c.code) << c.row;
    EXPECT_DOUBLE_EQ(FieldMoney(25421, c.row), c.total) << c.row;
  }
  DisposeTaxSummaryRows();
  EXPECT_FALSE(IsTaxSummaryRow(1));
}

TEST_F(TaxSummaryFields, ReportListHoldsTheRowNumbersOfAFreshBuild) {
  const std::int32_t code = Code("GST", 2);
  for (int n = 0; n < 3; ++n) JournalRecord(code, 0, 19, 0, false);
  AppendTaxSummaryRow(false, 99, 1, 1, 1, 1, 2);  // left from an earlier run
  RegisterTaxSummaryRowsList();
  BuildRecordList(kReportBlockList);
  const std::vector<std::int32_t> rows(RecordListBlock(kReportBlockList),
                                       RecordListBlock(kReportBlockList) + RecordListCount(kReportBlockList));
  EXPECT_EQ(rows, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(FieldLong(26372, 1), code);
  FreeRecordList(kReportBlockList);
  SetRecordListCase(kReportBlockList, nullptr);
}

TEST_F(TaxSummaryFields, TaxLineFieldsFollowTheSide) {
  const std::int32_t code = Code("GST", 2, 301, 302);
  const std::int32_t purchase = Document(23, 0, 0, 0);
  const std::int32_t entry = JournalRecord(code, 0, 19, 0, false);
  const std::int32_t ofPurchase = JournalRecord(code, purchase, 20, 0, false);
  const std::int32_t purchaseLine = RecordTaxLine(kRecordTypeDocument, purchase, code, {10, 0, 5000, 4000, 400});
  const std::int32_t saleLine = RecordTaxLine(kRecordTypeJournal, entry, code, {10, 0, 5000, 4000, 405});
  struct Case {
    std::int32_t line;
    double taxable, tax, atRate;
    bool sales, purchases;
    std::int32_t account, journalRecord;
    std::string reference;
  };
  const Case cases[] = {
      {purchaseLine, -40, -4, -4, false, true, 302, ofPurchase, "INV-77"},
      {saleLine, 40, 4.05, 4, true, false, 301, entry, "GJ0042"},
      {0, 0, 0, 0, false, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(FieldMoney(26727, c.line), c.taxable) << c.line;
    EXPECT_DOUBLE_EQ(FieldMoney(26730, c.line), c.tax) << c.line;
    EXPECT_DOUBLE_EQ(FieldMoney(26729, c.line), c.atRate) << c.line;
    EXPECT_EQ(FieldLong(26980, c.line) & 0xFF, c.sales ? 1 : 0) << c.line;
    EXPECT_EQ(FieldLong(26981, c.line) & 0xFF, c.purchases ? 1 : 0) << c.line;
    EXPECT_EQ(FieldLong(26740, c.line), c.account) << c.line;
    RowFieldSelector = 5;
    if (c.line > 0) {
      EXPECT_EQ(FieldLong(26748, c.line), c.account) << c.line;
      EXPECT_EQ(RowFieldSelector, 0) << "the row sets the shared selector";
    }
    EXPECT_EQ(TaxRecord_GetJournalRecord(c.line), c.journalRecord) << c.line;
    EXPECT_EQ(FieldText(26724, c.line), c.reference) << c.line;
  }
  char kept[kReportValueSize] = "kept";
  RowFieldSelector = 5;
  for (const std::int32_t row : {0, -purchaseLine}) {
    ComputedFieldCallbackOf(26748)(row, kept);
    EXPECT_STREQ(kept, "kept") << "no value for row " << row;
    EXPECT_EQ(RowFieldSelector, 5) << row;
  }
  EXPECT_DOUBLE_EQ(FieldMoney(26483, code), 10);
}

TEST_F(TaxSummaryFields, CardMemoAndItemTexts) {
  const std::int32_t code = Code("GST", 2);
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t card = Make(kRecordTypeCard, 1, 200, [](std::uint8_t*) {});
  const std::int32_t text = SetType2Text(20, kRecordTypeCard, card, 0, "Tax ID 12-3456789");
  SetType2Text(21, kRecordTypeCard, card, text, "Resale");
  std::uint8_t* r = UseRecord(kRecordTypeCard, card);
  PutField<std::int32_t>(r, 160, text);
  MarkRecordChanged(kRecordTypeCard * 525, card);
  ReleaseRecord(kRecordTypeCard, card);
  EndUpdate();
  const std::int32_t entry = JournalRecord(code, 0, 19, 0, false);
  const std::int32_t bare = JournalRecord(code, 0, 19, 0, false);
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t memo = SetType3Text(1, kRecordTypeJournal, entry, 0, "Quarterly filing");
  r = UseRecord(kRecordTypeJournal, entry);
  PutField<std::int32_t>(r, journal::kBalanceCard, card);
  PutField<std::int32_t>(r, journal::kHeaderText, memo);
  PutField<std::int16_t>(r, journal::kJournalClass, 1);
  MarkRecordChanged(kRecordTypeJournal * 525, entry);
  ReleaseRecord(kRecordTypeJournal, entry);
  EndUpdate();
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t job = Make(kRecordTypeJob, 1, job::kSize, [](std::uint8_t* j) {
    PutFieldText(j, job::kNumber, "ROOF-2026", 16);
  });
  Make(kRecordTypeAllocation, kKindCategoryAllocation, 80, [=](std::uint8_t* a) {
    PutField<std::int32_t>(a, allocation::kJournalLine, entry);
    PutField<std::int32_t>(a, allocation::kTarget, job);
  });
  EndUpdate();
  const std::int32_t line = RecordTaxLine(kRecordTypeJournal, entry, code, {10, 0, 100, 100, 10});
  AppendTaxSummaryRow(false, code, 10, 1, 0.1, entry, 2);
  AppendTaxSummaryRow(false, code, 10, 1, 0.1, bare, 2);
  struct Case {
    std::int32_t field, id;
    std::string text;
  };
  const Case cases[] = {
      {26897, entry, "Tax ID 12-3456789"}, {26898, entry, "Resale"},   {26895, 1, "Tax ID 12-3456789"},
      {26896, 1, "Resale"},                {26719, 1, "Quarterly filing"}, {26720, line, "Quarterly filing"},
      {26897, bare, ""},                   {26895, 2, ""},            {26719, 3, ""},
      {26720, 0, ""},                      {26725, 0, ""},            {25957, 1, "ROOF-2026"},
      {25957, 2, ""},                      {25957, 3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldText(c.field, c.id), c.text) << c.field << " of " << c.id;
  EXPECT_FALSE(FieldText(26725, line).empty());
}

TEST_F(TaxSummaryFields, ReconciliationAmounts) {
  EXPECT_TRUE(BeginUpdate());
  // A liability (classification 2, credit-natured) and an asset
  // (classification 0): each holds 10 in every period of both years.
  const auto account = [](std::int16_t classification) {
    return Make(kRecordTypeAccount, 1, 560, [=](std::uint8_t* r) {
      PutField<double>(r, 24, 5);
      for (int y = 0; y < 2; ++y) {
        for (int p = 1; p <= 13; ++p) PutField<double>(r, 40 + 104 * y + 8 * p, 10);
      }
      PutField<std::int16_t>(r, 502, classification);
    });
  };
  const std::int32_t liability = account(2);
  const std::int32_t asset = account(0);
  EndUpdate();
  const std::int32_t code = Code("GST", 2, liability, asset);
  const std::int32_t sale = JournalRecord(code, 0, 19, 0, false);
  const std::int32_t purchase = JournalRecord(code, 0, 22, 0, false);
  const std::int32_t otherSale = JournalRecord(code, 0, 19, 0, false);
  const std::int32_t saleLine = RecordTaxLine(kRecordTypeJournal, sale, code, {10, 0, 0, 0, 700});
  const std::int32_t purchaseLine = RecordTaxLine(kRecordTypeJournal, purchase, code, {10, 0, 0, 0, 300});
  const std::int32_t otherLine = RecordTaxLine(kRecordTypeJournal, otherSale, code, {10, 0, 0, 0, 150});
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = 3;
  CurrentReportRequest.lastPeriod = 5;
  ReportWorkingValues[0] = 40;
  ReportWorkingValues[1] = 15;
  const std::int32_t entries[] = {saleLine, -5, purchaseLine, otherLine};
  SetRecordListFromArray(entries, 4, 458);
  struct Case {
    std::int32_t report, id;
    double ledger, working, total, difference;
  };
  // Ledger: periods 3 to 5 (30) and the balance before period 3 (5 + 130 +
  // 20), negated for the liability.
  const Case cases[] = {
      {0, saleLine, -185, 25, 8.5, 210},
      {208, saleLine, -185, 25, 8.5, 193.5},
      {0, purchaseLine, 185, -25, -3, -210},
      {208, purchaseLine, 185, -25, -3, -188},
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.reportId = c.report;
    // Every report sits at the catalogue place of number 208: the place must not count.
    CurrentReportRequest.catalogueIndex = 208;
    const std::string where = std::to_string(c.report) + " line " + std::to_string(c.id);
    EXPECT_DOUBLE_EQ(FieldMoney(26737, c.id), c.ledger) << where;
    EXPECT_DOUBLE_EQ(FieldMoney(26736, c.id), c.working) << where;
    EXPECT_DOUBLE_EQ(FieldMoney(27199, c.id), c.total) << where;
    EXPECT_DOUBLE_EQ(FieldMoney(26739, c.id), c.difference) << where;
  }
  // A line whose code names no account leaves the ledger balance as it was.
  const std::int32_t bare = Code("NIL", 2);
  const std::int32_t bareLine = RecordTaxLine(kRecordTypeJournal, JournalRecord(bare, 0, 19, 0, false), bare, {});
  char out[256];
  std::memset(out, 0x5A, sizeof out);
  ComputedFieldCallbackOf(26737)(bareLine, out);
  EXPECT_EQ(out[0], 0x5A);
  FreeRecordList(458);
}

TEST_F(TaxSummaryFields, RowAccountAndCodeTexts) {
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t own = Make(kRecordTypeAccount, 1, 560, [](std::uint8_t*) {});
  const std::int32_t other = Make(kRecordTypeAccount, 1, 560, [](std::uint8_t*) {});
  EndUpdate();
  const std::int32_t code = Code("GST", 9, own, other);
  const std::int32_t entry = JournalRecord(code, 0, 19, 0, false);
  const std::int32_t linking = JournalRecord(code, 0, 19, 0, false);
  EXPECT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecord(kRecordTypeJournal, entry);
  PutField<std::int32_t>(r, journal::kAccount, own);
  ReleaseRecord(kRecordTypeJournal, entry);
  r = UseRecord(kRecordTypeJournal, linking);
  PutField<std::int32_t>(r, journal::kAccount, own);
  PutField<std::int32_t>(r, journal::kLinkedLine, JournalRecord(code, 0, 19, 0, false));
  ReleaseRecord(kRecordTypeJournal, linking);
  EndUpdate();
  const std::int32_t linked = journalRecordsOfCode[code].back();
  EXPECT_TRUE(BeginUpdate());
  r = UseRecord(kRecordTypeJournal, linked);
  PutField<std::int32_t>(r, journal::kAccount, other);
  ReleaseRecord(kRecordTypeJournal, linked);
  EndUpdate();
  const std::int32_t line = RecordTaxLine(kRecordTypeJournal, entry, code, {});
  struct Case {
    std::int32_t report, id, account;
  };
  for (const Case& c : {Case{0, line, own}, Case{0, -entry, 0}, Case{208, -entry, own}, Case{208, -linking, other},
                        Case{208, 0, 0}}) {
    CurrentReportRequest.reportId = c.report;
    CurrentReportRequest.catalogueIndex = 208;
    EXPECT_EQ(FieldLong(27207, c.id), c.account) << c.report << " " << c.id;
  }
  struct TypeCase {
    std::int16_t type;
    std::string name;
  };
  for (const TypeCase& c : {TypeCase{9, "Sales Tax"}, TypeCase{0, "Consolidated"}, TypeCase{4, "Not Reportable"},
                            TypeCase{10, "Use Tax"}}) {
    EXPECT_EQ(FieldText(26484, Code("T", c.type)), c.name) << c.type;
  }
  EXPECT_EQ(FieldText(26484, 0), "Sales Tax");
  EXPECT_TRUE(BeginUpdate());
  r = UseRecord(kRecordTypeTaxCode, code);
  PutFieldText(r, tax_code::kDescription, "State and county sales tax on goods", tax_code::kDescriptionLength);
  ReleaseRecord(kRecordTypeTaxCode, code);
  EndUpdate();
  EXPECT_EQ(FieldText(26487, code), "");
  CurrentReportRequest.yearChoice = 1;
  EXPECT_EQ(FieldText(26487, code).size(), 31u);
  EXPECT_EQ(FieldText(26487, 0), "");
}

TEST_F(TaxSummaryFields, AccountPeriodSums) {
  EXPECT_TRUE(BeginUpdate());
  // Opening 1000, period p of slot y holds (y + 1) x p.
  const std::int32_t account = Make(kRecordTypeAccount, 1, 520, [](std::uint8_t* r) {
    PutField<double>(r, 24, 1000);
    PutField<double>(r, 40, 0.5);
    for (int y = 0; y < 2; ++y) {
      for (int p = 1; p <= 13; ++p) PutField<double>(r, 40 + 104 * y + 8 * p, (y + 1) * p);
    }
  });
  EndUpdate();
  struct RangeCase {
    std::int32_t account, from, to, slot;
    double total;
  };
  for (const RangeCase& c : {RangeCase{account, 2, 4, 0, 9}, RangeCase{account, 4, 2, 1, 18},
                             RangeCase{account, 13, 13, 1, 26}, RangeCase{account, 1, 13, 2, 0},
                             RangeCase{0, 1, 13, 0, 0}, RangeCase{account + 99, 1, 13, 0, 0}}) {
    EXPECT_DOUBLE_EQ(Account_PeriodRangeTotal(c.account, c.from, c.to, c.slot), c.total)
        << c.from << ".." << c.to << " slot " << c.slot;
  }
  struct BeforeCase {
    std::int32_t account, period, slot;
    double balance;
  };
  for (const BeforeCase& c : {BeforeCase{account, 1, 0, 1000.5}, BeforeCase{account, 4, 0, 1006.5},
                              BeforeCase{account, 3, 1, 1000.5 + 91 + 6}, BeforeCase{account, 5, -1, 1010},
                              BeforeCase{account, 1, 2, 1000.5 + 91 + 182}, BeforeCase{0, 5, 0, 0}}) {
    EXPECT_DOUBLE_EQ(Account_BalanceBeforePeriod(c.account, c.period, c.slot), c.balance)
        << "period " << c.period << " slot " << c.slot;
  }
}

}  // namespace

// The receivables, payables, sales tax and inventory reports run through the
// report list's run path on random books, their figures against models
// written apart from the program: the aging columns of each card and of the
// whole report (days since each document's date against the three aging
// periods), the tax collected and paid by code, and the value of the stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/tax_summary.h"
#include "data/updates.h"
#include "cards/card_services.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/item_history.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/record_texts.h"
#include "inventory/items_register.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "reports/engine/report_catalog.h"
#include "objects/job_accounts.h"
#include "objects/linked_accounts.h"
#include "reports/engine/report_document_lists.h"
#include "reports/engine/report_job_lists.h"
#include "reports/engine/report_links.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/report_tax_lists.h"
#include "reports/engine/report_transaction_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/item_location_pairs.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/tax_summary_fields.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_run_probe.h"

namespace {

constexpr std::int32_t kReceivablesAgingSummary = 130;
constexpr std::int32_t kPayablesAgingSummary = 132;
constexpr std::int32_t kInventoryValuation = 55;
constexpr std::int32_t kItemStatus = 249;
constexpr std::int32_t kSalesByItem = 76;
constexpr std::int32_t kSalesTaxSummary = 78;
constexpr std::int32_t kSalesTaxDetail = 107;
constexpr std::int32_t kCategoryTransactions = 121;
constexpr std::int32_t kVendorPayments = 124;
constexpr std::int32_t kJobBudgets = 139;
constexpr std::int32_t kJobsGroup = 1;
constexpr std::int32_t kItemsByLocation = 140;
constexpr std::int32_t kCustomerJobTransactions = 122;
constexpr std::int32_t kJobBalances = 426;
constexpr std::int32_t kItemSalesHistory = 23;
constexpr std::int32_t kSalesGroup = 3;
constexpr std::int32_t kPurchasesGroup = 4;
constexpr std::int32_t kInventoryGroup = 5;
constexpr std::int32_t kTaxGroup = 1;
// Columns of the layouts (0-based start, width).
constexpr std::size_t kTaxColumns[4] = {12, 25, 37, 50};
constexpr std::size_t kTaxWidths[4] = {12, 11, 12, 11};
// The tax detail's number and its sales, collected, purchases and paid columns.
constexpr std::size_t kDetailNumber[2] = {2, 8};
constexpr std::size_t kDetailColumns[4] = {32, 45, 56, 69};
constexpr std::size_t kDetailWidths[4] = {12, 10, 12, 10};
constexpr std::size_t kValueColumn = 47;
constexpr int kPeriods[3] = {30, 60, 90};
// A tax code type whose purchases count as tax paid.
constexpr std::int16_t kStandardCodeType = 3;

using Cents = std::int64_t;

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

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string From(const std::string& line, std::size_t column, std::size_t width) {
  return line.size() <= column ? std::string() : Trimmed(line.substr(column, width));
}

// A money text in cents; negative with a minus, parentheses or a trailing
// letter mark.
bool ParseCents(const std::string& text, Cents* cents) {
  if (text.empty() || text.find_first_of("0123456789") == std::string::npos) return false;
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  const bool negative = text.find_first_of("-()") != std::string::npos ||
                        std::isalpha(static_cast<unsigned char>(text.back())) != 0;
  *cents = std::llround(std::stod(digits) * 100.0) * (negative ? -1 : 1);
  return true;
}

Cents CentsAt(const std::string& line, std::size_t column, std::size_t width) {
  Cents cents = 0;
  ParseCents(From(line, column, width), &cents);
  return cents;
}

DayNumber Day(unsigned month, unsigned day) {
  return DayNumberOf(2025, static_cast<std::int16_t>(month), static_cast<std::int16_t>(day));
}

// The aging columns of one card: current, then the three overdue columns,
// and the total.
struct AgingRow {
  Cents buckets[4] = {};
  Cents total = 0;
  bool operator==(const AgingRow&) const = default;
};

struct Document {
  std::int32_t card;
  DayNumber date;
  Cents due;
};

// The column of a document by the days from its date to the aging date.
int ModelBucket(DayNumber date, DayNumber agingDate) {
  const int days = date >= agingDate ? 0 : static_cast<int>(agingDate - date);
  if (days <= kPeriods[0]) return 0;
  if (days <= kPeriods[1]) return 1;
  return days <= kPeriods[2] ? 2 : 3;
}

struct TaxSale {
  std::int32_t code;
  bool purchase;
  DayNumber date;
  Cents amount;
  Cents tax;
  std::string number;
};

class SalesPurchasesReports : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportDocumentLists();
    RegisterReportMasterLists();
    RegisterReportTaxLists();
    RegisterReportTransactionLists();
    RegisterReportJobLists();
    RegisterTaxSummaryRowsList();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(kCompanyAgingPeriodOffset, 675, kPeriods[0]);
    SetCompanyShort(kCompanyAgingPeriodOffset + 2, 676, kPeriods[1]);
    SetCompanyShort(kCompanyAgingPeriodOffset + 4, 677, kPeriods[2]);
    SetCompanyShort(kCompanyAgingOptionAOffset, 678, 1);
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ObjectsTest::TearDown();
  }

  static void Prepare(std::int32_t reportId, std::int32_t group) {
    const std::int32_t index = FindReportCatalogEntry(reportId, group, 0);
    ASSERT_GE(index, 0) << reportId;
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind)) << reportId;
  }

  static std::int32_t Card(std::int16_t kind, const std::string& name) {
    return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, kind);
      PutFieldText(r, card::kName, name.c_str(), card::kCompanyNameLength);
      PutFieldText(r, card::kSortName, name.c_str(), card::kSortNameLength);
    });
  }

  static std::int32_t DocumentRecord(std::int16_t side, std::int32_t card, DayNumber date, Cents due, Cents total,
                                     const std::string& number = std::string()) {
    return Make(kRecordTypeDocument, side, sale::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, sale::kNumber, number.c_str(), sale::kNumberLength);
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(date, false, &year, &period);
      PutField<std::int32_t>(r, sale::kCard, card);
      PutField<std::int16_t>(r, sale::kStatus, static_cast<std::int16_t>(due == 0 ? 3 : 2));
      PutField<DayNumber>(r, sale::kDate, date);
      PutField<std::int16_t>(r, sale::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, sale::kPeriod, period);
      PutField<std::int16_t>(r, sale::kSourceKind, static_cast<std::int16_t>(side == 22 ? 26 : 27));
      PutField<double>(r, sale::kBalanceDue, static_cast<double>(due) / 100);
      PutField<double>(r, sale::kSubtotal, static_cast<double>(total) / 100);
    });
  }

  // Forty posted sales and purchases of the first five months, each with one
  // tax record under one of three codes at 5%; the codes in the order made.
  // A purchase's record holds its amounts times the sign given (the
  // purchases window stores them negative).
  static std::vector<TaxSale> RandomTaxBooks(std::mt19937& random, std::vector<std::int32_t>* codes,
                                             Cents purchaseSign = 1) {
    EXPECT_TRUE(BeginUpdate());
    const char* texts[] = {"ST", "CT", "LT"};
    for (const char* text : texts) {
      codes->push_back(Make(kRecordTypeTaxCode, tax_code::kNewKind, tax_code::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, tax_code::kCode, text, tax_code::kCodeLength);
        PutField<std::int16_t>(r, tax_code::kType, kStandardCodeType);
        PutField<double>(r, tax_code::kRate, 5);
      }));
    }
    std::vector<TaxSale> sales;
    for (int i = 0; i < 40; ++i) {
      TaxSale s{(*codes)[random() % codes->size()], random() % 3 == 0,
                Day(1, 1) + static_cast<DayNumber>(random() % 150), static_cast<Cents>(random() % 200000), 0,
                "N" + std::to_string(1000 + i)};
      s.tax = s.amount * 5 / 100;
      const std::int16_t side = s.purchase ? 23 : 22;
      const std::int32_t document = DocumentRecord(side, 0, s.date, 0, s.amount + s.tax, s.number);
      Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
        std::int32_t year = 0;
        std::int16_t period = 0;
        Date_ToFiscalPeriod(s.date, false, &year, &period);
        PutField<std::int16_t>(r, journal::kJournalClass, static_cast<std::int16_t>(s.purchase ? 3 : 0));
        PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
        PutField<std::int16_t>(r, journal::kPeriod, period);
        PutField<DayNumber>(r, journal::kDate, s.date);
        PutField<std::int16_t>(r, journal::kSourceKind, static_cast<std::int16_t>(s.purchase ? 31 : 30));
        PutField<std::int32_t>(r, journal::kDocument, document);
        PutField<double>(r, journal::kAmount, static_cast<double>(s.amount + s.tax) / 100);
        PutField<std::uint32_t>(r, journal::kFlags, s.purchase ? 0 : journal::kCredit);
      });
      const Cents sign = s.purchase ? purchaseSign : 1;
      Make(kRecordTypeTaxSummary, kRecordTypeDocument, 88, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, 56, document);
        PutField<std::int32_t>(r, 60, s.code);
        PutField<double>(r, 16, static_cast<double>(sign * s.amount) / 100);
        PutField<double>(r, 24, static_cast<double>(sign * s.amount) / 100);
        PutField<double>(r, 32, static_cast<double>(sign * s.tax) / 100);
        PutField<double>(r, 40, 5);
      });
      sales.push_back(s);
    }
    EndUpdate();
    return sales;
  }

  // Random cards of the kind with random documents of the side; the model's
  // rows by card name.
  std::vector<Document> RandomDocuments(std::mt19937& random, std::int16_t cardKind, std::int16_t side,
                                        std::map<std::int32_t, std::string>* names) {
    std::vector<Document> documents;
    EXPECT_TRUE(BeginUpdate());
    const int cards = 2 + static_cast<int>(random() % 4);
    for (int c = 0; c < cards; ++c) {
      const std::string name = std::string(1, static_cast<char>('A' + c)) + " card " + std::to_string(random() % 1000);
      const std::int32_t card = Card(cardKind, name);
      (*names)[card] = name;
      const int count = 1 + static_cast<int>(random() % 8);
      for (int d = 0; d < count; ++d) {
        const DayNumber date = Day(1, 1) + static_cast<DayNumber>(random() % 200);
        const Cents due = random() % 5 == 0 ? 0 : static_cast<Cents>(random() % 500000) - 50000;
        DocumentRecord(side, card, date, due, due + static_cast<Cents>(random() % 10000));
        documents.push_back({card, date, due});
      }
    }
    EndUpdate();
    return documents;
  }

  // The card rows and the grand total of an aging summary: a line that ends
  // in the five amounts (the aging columns and the total), after the card's
  // name or, for the grand total, nothing.
  static void ReadAging(const std::vector<std::string>& lines, std::map<std::string, AgingRow>* rows, AgingRow* total) {
    for (const std::string& line : lines) {
      std::vector<std::string> words;
      std::istringstream in(line);
      for (std::string word; in >> word;) words.push_back(word);
      if (words.size() < 5) continue;
      AgingRow row;
      Cents* cells[5] = {&row.buckets[0], &row.buckets[1], &row.buckets[2], &row.buckets[3], &row.total};
      bool amounts = true;
      for (std::size_t k = 0; k < 5 && amounts; ++k) {
        const std::string& word = words[words.size() - 5 + k];
        amounts = word.find('.') != std::string::npos && ParseCents(word, cells[k]);
      }
      if (!amounts) continue;
      std::string name;
      for (std::size_t k = 0; k + 5 < words.size(); ++k) name += (name.empty() ? "" : " ") + words[k];
      if (name.empty()) {
        *total = row;
      } else {
        (*rows)[name] = row;
      }
    }
  }

  void CheckAging(std::int32_t reportId, std::int32_t group, std::int16_t cardKind, std::int16_t side, Cents sign) {
    std::mt19937 random(static_cast<std::uint32_t>(reportId));
    std::map<std::int32_t, std::string> names;
    const std::vector<Document> documents = RandomDocuments(random, cardKind, side, &names);
    for (int round = 0; round < 4; ++round) {
      const DayNumber agingDate = Day(2, 1) + static_cast<DayNumber>(random() % 220);
      std::map<std::string, AgingRow> want;
      AgingRow wantTotal;
      for (const Document& d : documents) {
        if (d.date > agingDate || d.due == 0) continue;
        AgingRow& row = want[names[d.card]];
        const int k = ModelBucket(d.date, agingDate);
        row.buckets[k] += sign * d.due;
        row.total += sign * d.due;
        wantTotal.buckets[k] += sign * d.due;
        wantTotal.total += sign * d.due;
      }
      Prepare(reportId, group);
      CurrentReportRequest.fromDate = agingDate;
      CurrentReportRequest.toDate = agingDate;
      std::map<std::string, AgingRow> got;
      AgingRow gotTotal;
      ReadAging(RenderReportBodyLines(), &got, &gotTotal);
      const std::string what = std::to_string(reportId) + " round " + std::to_string(round);
      EXPECT_EQ(got, want) << what;
      EXPECT_EQ(gotTotal, wantTotal) << what;
      ProgramFailureFlag = 0;
    }
  }
};

TEST_F(SalesPurchasesReports, AgingColumnsEqualTheModel) {
  CheckAging(kReceivablesAgingSummary, kSalesGroup, card::kCustomer, 22, 1);
  CheckAging(kPayablesAgingSummary, kPurchasesGroup, card::kVendor, 23, -1);
}

TEST_F(SalesPurchasesReports, TaxCollectedAndPaidEqualTheModel) {
  std::mt19937 random(78);
  std::vector<std::int32_t> codes;
  const std::vector<TaxSale> sales = RandomTaxBooks(random, &codes);
  for (int round = 0; round < 3; ++round) {
    DayNumber from = Day(1, 1) + static_cast<DayNumber>(random() % 150);
    DayNumber to = Day(1, 1) + static_cast<DayNumber>(random() % 150);
    if (from > to) std::swap(from, to);
    using Figures = std::array<Cents, 4>;
    Figures want = {};
    std::map<std::int32_t, Figures> wantOfCode;
    for (const TaxSale& s : sales) {
      if (s.date < from || s.date > to) continue;
      for (Figures* figures : {&want, &wantOfCode[s.code]}) {
        (*figures)[s.purchase ? 2 : 0] += s.amount;
        (*figures)[s.purchase ? 3 : 1] += s.tax;
      }
    }
    Prepare(kSalesTaxSummary, kTaxGroup);
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    const std::vector<std::string> lines = RenderReportBodyLines();
    ASSERT_FALSE(lines.empty());
    // A code's row starts with the code; the report footer's line is the
    // last with figures and no code.
    Figures got = {};
    std::multiset<Figures> gotRows;
    for (const std::string& line : lines) {
      if (From(line, kTaxColumns[0], kTaxWidths[0]).find('.') == std::string::npos) continue;
      Figures figures = {};
      for (int k = 0; k < 4; ++k) figures[k] = CentsAt(line, kTaxColumns[k], kTaxWidths[k]);
      if (From(line, 0, 4).empty()) {
        got = figures;
      } else {
        gotRows.insert(figures);
      }
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], want[k]) << "round " << round << " column " << k;
    // Every code with sales or purchases in the range has one row, its own totals.
    std::multiset<Figures> wantRows;
    for (const auto& [code, figures] : wantOfCode) wantRows.insert(figures);
    EXPECT_EQ(gotRows, wantRows) << "round " << round;
    ProgramFailureFlag = 0;
  }
}

// The detail prints each record of the range under its code, codes in the
// order of their texts: a sale's amount and tax collected, or a purchase's
// amount and tax paid (stored negative, printed as paid), with each code's
// totals and the report's (none for a range without records).
TEST_F(SalesPurchasesReports, TaxDetailPrintsEachRecordUnderItsCodeOnItsSide) {
  std::mt19937 random(107);
  std::vector<std::int32_t> codes;
  const std::vector<TaxSale> sales = RandomTaxBooks(random, &codes, -1);
  const std::map<std::int32_t, std::string> codeTexts = {{codes[0], "ST"}, {codes[1], "CT"}, {codes[2], "LT"}};
  using Figures = std::array<Cents, 4>;  // sales, tax collected, purchases, tax paid
  using Row = std::tuple<std::string, std::string, Figures>;  // code, number, figures
  for (int round = 0; round < 3; ++round) {
    DayNumber from = Day(1, 1) + static_cast<DayNumber>(random() % 150);
    DayNumber to = Day(1, 1) + static_cast<DayNumber>(random() % 150);
    if (from > to) std::swap(from, to);
    std::multiset<Row> wantRows;
    std::map<std::string, Figures> wantOfCode;
    Figures wantTotal = {};
    for (const TaxSale& s : sales) {
      if (s.date < from || s.date > to) continue;
      Figures figures = {};
      figures[s.purchase ? 2 : 0] = s.amount;
      figures[s.purchase ? 3 : 1] = s.tax;
      wantRows.insert({codeTexts.at(s.code), s.number, figures});
      for (Figures* sums : {&wantOfCode[codeTexts.at(s.code)], &wantTotal}) {
        for (int k = 0; k < 4; ++k) (*sums)[k] += figures[k];
      }
    }
    std::vector<std::string> wantCodes;
    std::vector<Figures> wantSums;
    for (const auto& [code, sums] : wantOfCode) {
      wantCodes.push_back(code);
      wantSums.push_back(sums);
    }
    if (!wantRows.empty()) wantSums.push_back(wantTotal);

    Prepare(kSalesTaxDetail, kTaxGroup);
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    std::multiset<Row> gotRows;
    std::vector<std::string> gotCodes;
    std::vector<Figures> gotSums;
    for (const std::string& line : RenderReportBodyLines()) {
      const std::string code = From(line, 0, 4);
      const std::string number = From(line, kDetailNumber[0], kDetailNumber[1]);
      Figures figures = {};
      bool any = false;
      for (int k = 0; k < 4; ++k) {
        figures[k] = CentsAt(line, kDetailColumns[k], kDetailWidths[k]);
        any = any || From(line, kDetailColumns[k], kDetailWidths[k]).find('.') != std::string::npos;
      }
      if (!code.empty() && number.empty()) {
        gotCodes.push_back(code);
      } else if (!number.empty()) {
        gotRows.insert({gotCodes.empty() ? std::string() : gotCodes.back(), number, figures});
      } else if (any) {
        gotSums.push_back(figures);
      }
    }
    EXPECT_EQ(gotCodes, wantCodes) << "round " << round;
    EXPECT_EQ(gotRows, wantRows) << "round " << round;
    EXPECT_EQ(gotSums, wantSums) << "round " << round;
    ProgramFailureFlag = 0;
  }
}

TEST_F(SalesPurchasesReports, SalesByItemEqualTheModel) {
  std::mt19937 random(76);
  ASSERT_TRUE(BeginUpdate());
  std::vector<std::int32_t> items;
  for (int i = 0; i < 5; ++i) {
    const std::string number = "N-" + std::to_string(10 + i);
    const std::string name = "Part" + std::to_string(i);
    items.push_back(Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, item::kNumber, number.c_str(), item::kTextLength);
      PutFieldText(r, item::kName, name.c_str(), item::kTextLength);
    }));
  }
  std::map<std::string, std::pair<Cents, Cents>> want;  // quantity, amount
  Cents wantTotal = 0;
  for (int d = 0; d < 15; ++d) {
    const auto status = static_cast<std::int16_t>(2 + random() % 3);
    const std::int32_t document = Make(kRecordTypeDocument, 22, sale::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, sale::kStatus, status);
      PutField<std::int16_t>(r, sale::kLayout, 3);
      PutField<DayNumber>(r, sale::kDate, Day(3, 1) + static_cast<DayNumber>(d));
    });
    for (int l = 0; l < 3; ++l) {
      const std::size_t which = random() % items.size();
      const Cents quantity = 100 * static_cast<Cents>(1 + random() % 9);
      const Cents amount = static_cast<Cents>(random() % 100000);
      Make(16, 24, sale_line::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, sale_line::kDocument, document);
        PutField<std::int32_t>(r, sale_line::kItem, items[which]);
        PutField<double>(r, sale_line::kQuantity, static_cast<double>(quantity) / 100);
        PutField<double>(r, sale_line::kAmount, static_cast<double>(amount) / 100);
      });
      auto& row = want["N-" + std::to_string(10 + which)];
      row.first += quantity;
      row.second += amount;
      wantTotal += amount;
    }
  }
  EndUpdate();
  Prepare(kSalesByItem, kSalesGroup);
  std::map<std::string, std::pair<Cents, Cents>> got;
  Cents gotTotal = 0;
  for (const std::string& line : RenderReportBodyLines()) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    Cents amount = 0;
    if (words.size() == 4 && ParseCents(words[3], &amount)) {
      Cents quantity = 0;
      ParseCents(words[2], &quantity);
      got[words[0]] = {quantity, amount};
    } else if (words.size() == 1 && ParseCents(words[0], &amount)) {
      gotTotal = amount;
    }
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(gotTotal, wantTotal);
}

TEST_F(SalesPurchasesReports, InventoryValueEqualsTheModel) {
  std::mt19937 random(55);
  ASSERT_TRUE(BeginUpdate());
  Cents want = 0;
  for (int i = 0; i < 30; ++i) {
    const bool inventoried = random() % 4 != 0;
    const Cents value = static_cast<Cents>(random() % 1000000);
    const std::string number = "I-" + std::to_string(100 + i);
    Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, item::kNumber, number.c_str(), item::kTextLength);
      PutField<std::int16_t>(r, item::kInventoried, inventoried ? 1 : 0);
      PutField<double>(r, item::kOnHand, static_cast<double>(random() % 50));
      PutField<double>(r, item::kValue, static_cast<double>(value) / 100);
    });
    if (inventoried) want += value;
  }
  EndUpdate();
  Prepare(kInventoryValuation, kInventoryGroup);
  const std::vector<std::string> lines = RenderReportBodyLines();
  Cents got = 0;
  int rows = 0;
  for (const std::string& line : lines) {
    Cents cents = 0;
    if (!ParseCents(From(line, kValueColumn, 13), &cents)) continue;
    if (From(line, 0, 12).empty()) {
      got = cents;
    } else {
      ++rows;
    }
  }
  EXPECT_EQ(got, want);
  EXPECT_GT(rows, 0);
}

// The stock position of random inventoried items (and some not
// inventoried, left out): on hand, what sales orders hold in selling units
// (kept as a negative quantity, shown as a positive one), what is on order
// in buying units and what is left available, against a model of those rules; a unit factor of 0 or
// less counts as one unit, as the inventory analysis counts it.
TEST_F(SalesPurchasesReports, ItemStatusEqualsTheModel) {
  std::mt19937 random(107);
  struct Position {
    Cents onHand, committed, onOrder, available;
    bool operator==(const Position&) const = default;
  };
  std::map<std::string, Position> want;
  std::map<std::string, std::int32_t> ids;
  ASSERT_TRUE(BeginUpdate());
  for (int i = 0; i < 25; ++i) {
    const bool inventoried = random() % 5 != 0;
    const auto onHand = static_cast<int>(random() % 400) - 50;
    const auto committed = static_cast<int>(random() % 30);
    const auto onOrder = static_cast<int>(random() % 30);
    const auto selling = static_cast<std::int16_t>(static_cast<int>(random() % 6) - 1);
    const auto buying = static_cast<std::int16_t>(static_cast<int>(random() % 6) - 1);
    const std::string number = "S-" + std::to_string(100 + i);
    ids[number] = Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, item::kNumber, number.c_str(), item::kTextLength);
      PutField<std::int16_t>(r, item::kInventoried, inventoried ? 1 : 0);
      PutField<double>(r, item::kOnHand, onHand);
      PutField<double>(r, item::kCommittedQuantity, -committed);
      PutField<double>(r, item::kOnOrderQuantity, onOrder);
      PutField<std::int16_t>(r, item::kItemsPerSellingUnit, selling);
      PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, buying);
    });
    if (!inventoried) continue;
    const Cents held = committed * (selling > 0 ? selling : 1) * 100;
    const Cents coming = onOrder * (buying > 0 ? buying : 1) * 100;
    want[number] = {onHand * 100, held, coming, onHand * 100 - held + coming};
  }
  EndUpdate();
  const std::int32_t index = FindReportCatalogEntry(kItemStatus, kInventoryGroup, 0);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
  std::map<std::string, Position> got;
  for (const std::string& line : RenderReportBodyLines()) {
    Position p{};
    if (!ParseCents(From(line, 36, 10), &p.onHand) || !ParseCents(From(line, 47, 10), &p.committed) ||
        !ParseCents(From(line, 58, 10), &p.onOrder) || !ParseCents(From(line, 69, 10), &p.available)) {
      continue;
    }
    got[From(line, 0, 12)] = p;
  }
  EXPECT_EQ(got.size(), want.size());
  for (const auto& [number, position] : want) {
    const auto found = got.find(number);
    ASSERT_NE(found, got.end()) << number;
    EXPECT_EQ(found->second.onHand, position.onHand) << number;
    EXPECT_EQ(found->second.committed, position.committed) << number;
    EXPECT_EQ(found->second.onOrder, position.onOrder) << number;
    EXPECT_EQ(found->second.available, position.available) << number;
  }
  // The inventory analysis's order for one chosen item prints that item alone.
  ReportPrintOrder order;
  order.reportId = kItemStatus;
  order.group = kInventoryGroup;
  order.listNumber = 421;
  order.filterSlot = 0;
  const std::string chosen = want.rbegin()->first;
  order.filterRecord = ids.at(chosen);
  ASSERT_TRUE(PrintReportForOrder(order));
  std::vector<std::string> numbers;
  for (const std::string& line : RenderReportBodyLines()) {
    Cents available = 0;
    if (ParseCents(From(line, 69, 10), &available)) numbers.push_back(From(line, 0, 12));
  }
  EXPECT_EQ(numbers, std::vector<std::string>{chosen});
}

// The groups of a grouped report: a heading line (text in the first
// column, no figures), detail lines, then a line of figures alone; the
// report's last line of figures alone is its total. Figures are read at the
// columns given; a line whose text before the first column is not empty is
// a heading or a detail line.
struct GroupedFigures {
  std::vector<std::pair<std::string, std::vector<Cents>>> groups;
  std::vector<Cents> total;
};

GroupedFigures ReadGroups(const std::vector<std::string>& lines, std::size_t headingWidth,
                          const std::vector<std::pair<std::size_t, std::size_t>>& columns) {
  GroupedFigures read;
  std::string heading;
  std::vector<std::vector<Cents>> sums;
  std::vector<std::string> headings;
  for (const std::string& line : lines) {
    std::vector<Cents> figures;
    bool any = false;
    for (const auto& [column, width] : columns) {
      Cents cents = 0;
      any = ParseCents(From(line, column, width), &cents) || any;
      figures.push_back(cents);
    }
    const std::string before = From(line, 0, columns.front().first);
    if (!any) {
      if (!From(line, 0, headingWidth).empty() && line[0] != ' ') heading = From(line, 0, headingWidth);
      continue;
    }
    if (!before.empty()) continue;
    headings.push_back(heading);
    sums.push_back(figures);
  }
  if (sums.empty()) return read;
  read.total = sums.back();
  for (std::size_t k = 0; k + 1 < sums.size(); ++k) read.groups.emplace_back(headings[k], sums[k]);
  return read;
}

DayNumber RandomDay(std::mt19937& random) { return Day(1, 1) + static_cast<DayNumber>(random() % 150); }

void RandomRange(std::mt19937& random, DayNumber* from, DayNumber* to) {
  *from = RandomDay(random);
  *to = RandomDay(random);
  if (*from > *to) std::swap(*from, *to);
}

std::int32_t JournalRecord(std::int16_t journal, std::int16_t kind, DayNumber date, std::int32_t card, std::int32_t account,
                           Cents amount, std::uint32_t flags = 0) {
  return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
    std::int32_t year = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(date, false, &year, &period);
    PutField<std::int16_t>(r, journal::kJournalClass, journal);
    PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
    PutField<std::int16_t>(r, journal::kPeriod, period);
    PutField<DayNumber>(r, journal::kDate, date);
    PutField<std::int16_t>(r, journal::kSourceKind, kind);
    PutField<std::int16_t>(r, journal::kSecondKind, kind);
    PutField<std::int32_t>(r, journal::kBalanceCard, card);
    PutField<std::int32_t>(r, journal::kAccount, account);
    PutField<double>(r, journal::kAmount, static_cast<double>(amount) / 100);
    PutField<std::uint32_t>(r, journal::kFlags, flags);
  });
}

// The card line of a payment; its bank line names the card too.
constexpr std::uint32_t kCardLineFlag = 0x4;

TEST_F(SalesPurchasesReports, VendorPaymentsEqualTheModel) {
  std::mt19937 random(124);
  struct Payment {
    std::string vendor;
    DayNumber date;
    Cents amount;
  };
  std::vector<Payment> payments;
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t customer = Card(card::kCustomer, "Customer");
  JournalRecord(3, 31, Day(2, 1), customer, 0, 5000, kCardLineFlag);
  for (int v = 0; v < 4; ++v) {
    const std::string name = std::string(1, static_cast<char>('A' + v)) + " vendor " + std::to_string(random() % 1000);
    const std::int32_t vendor = Card(card::kVendor, name);
    const int count = static_cast<int>(random() % 7);
    for (int p = 0; p < count; ++p) {
      Payment payment{name, RandomDay(random), static_cast<Cents>(1 + random() % 300000)};
      JournalRecord(3, 31, payment.date, vendor, 0, payment.amount, kCardLineFlag);
      JournalRecord(3, 31, payment.date, vendor, 0, payment.amount);
      payments.push_back(payment);
    }
    JournalRecord(3, 27, RandomDay(random), vendor, 0, 777, kCardLineFlag);
  }
  EndUpdate();
  for (int round = 0; round < 4; ++round) {
    DayNumber from = 0, to = 0;
    RandomRange(random, &from, &to);
    std::map<std::string, Cents> perVendor;
    Cents wantTotal = 0;
    for (const Payment& p : payments) {
      if (p.date < from || p.date > to) continue;
      perVendor[p.vendor] += p.amount;
      wantTotal += p.amount;
    }
    Prepare(kVendorPayments, kPurchasesGroup);
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    const GroupedFigures got = ReadGroups(RenderReportBodyLines(), 31, {{47, 14}});
    std::vector<std::pair<std::string, std::vector<Cents>>> want;
    for (const auto& [vendor, sum] : perVendor) want.emplace_back(vendor, std::vector<Cents>{sum});
    EXPECT_EQ(got.groups, want) << "round " << round;
    if (!want.empty()) EXPECT_EQ(got.total, std::vector<Cents>{wantTotal}) << "round " << round;
    ProgramFailureFlag = 0;
  }
}

TEST_F(SalesPurchasesReports, CategoryTransactionsEqualTheModel) {
  std::mt19937 random(121);
  struct Assigned {
    std::string category;
    std::int32_t account;
    DayNumber date;
    Cents amount;
  };
  std::vector<Assigned> assigned;
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t accounts[2] = {
      Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t*) {}),
      Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t*) {})};
  const std::int32_t elsewhere = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t*) {});
  std::vector<std::pair<std::string, std::int32_t>> categories;
  for (const char* number : {"C-10", "C-20", "C-30"}) {
    categories.emplace_back(number, Make(kRecordTypeJob, kKindCategory, job::kSize, [&](std::uint8_t* r) {
                              PutFieldText(r, job::kNumber, number, job::kNumberLength);
                            }));
  }
  for (int i = 0; i < 40; ++i) {
    const std::string number = categories[random() % categories.size()].first;
    const std::int32_t category = categories[0].first == number ? categories[0].second
                                  : categories[1].first == number ? categories[1].second
                                                                  : categories[2].second;
    const bool chosen = random() % 5 != 0;
    const Assigned a{number, chosen ? accounts[random() % 2] : elsewhere, RandomDay(random),
                     static_cast<Cents>(1 + random() % 200000)};
    const std::int32_t line = JournalRecord(0, 19, a.date, 0, a.account, a.amount);
    Make(kRecordTypeAllocation, kKindCategoryAllocation, allocation::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(a.date, false, &year, &period);
      PutField<std::int32_t>(r, allocation::kTarget, category);
      PutField<std::int32_t>(r, allocation::kJournalLine, line);
      PutField<std::int32_t>(r, allocation::kAccount, a.account);
      PutField<DayNumber>(r, allocation::kDate, a.date);
      PutField<std::int16_t>(r, allocation::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, allocation::kPeriod, period);
      PutField<double>(r, allocation::kAmount, static_cast<double>(a.amount) / 100);
    });
    assigned.push_back(a);
  }
  EndUpdate();
  for (int round = 0; round < 4; ++round) {
    DayNumber from = 0, to = 0;
    RandomRange(random, &from, &to);
    std::map<std::string, Cents> perCategory;
    Cents wantTotal = 0;
    for (const Assigned& a : assigned) {
      if (a.date < from || a.date > to || a.account == elsewhere) continue;
      perCategory[a.category] += a.amount;
      wantTotal += a.amount;
    }
    Prepare(kCategoryTransactions, kJobsGroup);
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    CurrentReportRequest.filterSlots[0] = {accounts[0], accounts[1]};
    const GroupedFigures got = ReadGroups(RenderReportBodyLines(), 10, {{47, 14}});
    std::vector<std::pair<std::string, std::vector<Cents>>> want;
    for (const auto& [category, sum] : perCategory) want.emplace_back(category, std::vector<Cents>{sum});
    EXPECT_EQ(got.groups, want) << "round " << round;
    if (!want.empty()) EXPECT_EQ(got.total, std::vector<Cents>{wantTotal}) << "round " << round;
    ProgramFailureFlag = 0;
  }
}

TEST_F(SalesPurchasesReports, JobBudgetsEqualTheModel) {
  std::mt19937 random(125);
  ASSERT_TRUE(BeginUpdate());
  std::vector<std::int32_t> accounts;
  for (const std::int16_t classification : {4, 5, 1}) {
    accounts.push_back(Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutFieldText(r, account::kName, classification == 4 ? "Sales" : "Materials", account::kNameLength);
    }));
  }
  std::map<std::string, std::vector<Cents>> want;
  std::vector<Cents> wantTotal = {0, 0};
  for (const char* number : {"J-100", "J-200", "J-300", "J-400"}) {
    const std::int32_t jobId = Make(kRecordTypeJob, job::kKind, job::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, job::kNumber, number, job::kNumberLength);
    });
    for (std::size_t a = 0; a < accounts.size(); ++a) {
      if (random() % 3 == 0) continue;
      const Cents actual = static_cast<Cents>(random() % 500000);
      const Cents budget = static_cast<Cents>(random() % 500000);
      Make(kRecordTypeJobAccount, kKindJobAccount, job_account::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, job_account::kJob, jobId);
        PutField<std::int32_t>(r, job_account::kAccount, accounts[a]);
        PutField<double>(r, job_account::kTotal, static_cast<double>(actual) / 100);
        PutField<double>(r, job_account::kBudget, static_cast<double>(budget) / 100);
      });
      if (a == 2) continue;  // a balance sheet account
      auto& sums = want.try_emplace(number, std::vector<Cents>{0, 0}).first->second;
      sums[0] += actual;
      sums[1] += budget;
      wantTotal[0] += actual;
      wantTotal[1] += budget;
    }
  }
  EndUpdate();
  Prepare(kJobBudgets, kJobsGroup);
  const GroupedFigures got = ReadGroups(RenderReportBodyLines(), 10, {{33, 13}, {48, 13}});
  const std::vector<std::pair<std::string, std::vector<Cents>>> wantGroups(want.begin(), want.end());
  EXPECT_EQ(got.groups, wantGroups);
  EXPECT_EQ(got.total, wantTotal);
}

// The Items List's and the locations list's Print orders: the report lists
// only the records the window listed, of the kind its tab chose.
TEST_F(SalesPurchasesReports, ThePrintOrdersOfTheListsKeepToTheRowsShown) {
  ASSERT_TRUE(BeginUpdate());
  std::map<std::string, std::int32_t> items;
  for (const char* number : {"A-1", "B-2", "C-3", "D-4"}) {
    items[number] = Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, item::kNumber, number, item::kTextLength);
      PutFieldText(r, item::kName, (std::string("Item ") + number).c_str(), item::kTextLength);
      PutField<std::int16_t>(r, item::kSold, number[0] == 'D' ? 0 : 1);
    });
  }
  std::map<std::string, std::int32_t> locations;
  for (const char* code : {"BACK", "FRONT", "VAN"}) {
    locations[code] = Make(kRecordTypeLocation, 124, 72, [&](std::uint8_t* r) {
      PutFieldText(r, location::kCode, code, location::kCodeLength);
    });
  }
  EndUpdate();
  const auto firstWords = [](std::int32_t width) {
    std::vector<std::string> words;
    for (const std::string& line : RenderReportBodyLines()) {
      const std::string word = From(line, 0, width);
      if (!word.empty()) words.push_back(word);
    }
    return words;
  };
  ReportPrintOrder order;
  order.reportId = 54;
  order.group = kInventoryGroup;
  order.listNumber = kReportItemsList;
  order.reportMode = 1;
  order.yearChoice = 1;
  order.filterSlot = 0;
  order.filterRecords = {items["D-4"], items["C-3"], items["A-1"]};
  ASSERT_TRUE(PrintReportForOrder(order));
  EXPECT_EQ(firstWords(12), (std::vector<std::string>{"A-1", "C-3"})) << "sold items shown, by name";
  order = ReportPrintOrder{};
  order.reportId = 66;
  order.group = kInventoryGroup;
  order.listNumber = kReportLocationsList;
  order.filterSlot = 10;
  order.filterRecords = {locations["VAN"], locations["BACK"]};
  ASSERT_TRUE(PrintReportForOrder(order));
  EXPECT_EQ(firstWords(10), (std::vector<std::string>{"BACK", "VAN"}));
}

TEST_F(SalesPurchasesReports, ItemQuantitiesByLocationEqualTheModel) {
  std::mt19937 random(126);
  ASSERT_TRUE(BeginUpdate());
  std::vector<std::pair<std::string, std::int32_t>> locations;
  for (const char* code : {"BACK", "FRONT", "VAN"}) {
    locations.emplace_back(code, Make(kRecordTypeLocation, 124, 72, [&](std::uint8_t* r) {
                             PutFieldText(r, location::kCode, code, location::kCodeLength);
                           }));
  }
  std::map<std::pair<std::string, std::string>, Cents> want;
  Cents wantTotal = 0;
  for (int i = 0; i < 12; ++i) {
    const bool inventoried = random() % 4 != 0;
    const std::string number = "P-" + std::to_string(100 + i);
    const std::int32_t item = Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, item::kNumber, number.c_str(), item::kTextLength);
      PutField<std::int16_t>(r, item::kInventoried, inventoried ? 1 : 0);
      PutField<double>(r, item::kOnHand, 1);
    });
    for (const auto& place : locations) {
      const std::string& code = place.first;
      const std::int32_t at = place.second;
      if (random() % 3 == 0) continue;
      const Cents quantity = static_cast<Cents>(random() % 90) * 100;
      Make(kRecordTypeItemLocation, kKindItemLocation, item_location::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, item_location::kItem, item);
        PutField<std::int32_t>(r, item_location::kLocation, at);
        PutField<double>(r, item_location::kOnHand, static_cast<double>(quantity) / 100);
      });
      if (!inventoried) continue;
      want[{number, code}] = quantity;
      wantTotal += quantity;
    }
  }
  EndUpdate();
  Prepare(kItemsByLocation, kInventoryGroup);
  std::map<std::pair<std::string, std::string>, Cents> got;
  Cents gotTotal = -1;
  for (const std::string& line : RenderReportBodyLines()) {
    Cents quantity = 0;
    if (!ParseCents(From(line, 47, 14), &quantity)) continue;
    if (From(line, 0, 12).empty()) {
      gotTotal = quantity;
    } else {
      got[{From(line, 0, 12), From(line, 13, 10)}] = quantity;
    }
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(gotTotal, wantTotal);
  EXPECT_EQ(ItemLocationPairs_Count(), 0);
}

TEST_F(SalesPurchasesReports, JobTransactionsByCustomerEqualTheModel) {
  std::mt19937 random(122);
  ASSERT_TRUE(BeginUpdate());
  std::map<std::string, Cents> want;
  Cents wantTotal = 0;
  for (int c = 0; c < 3; ++c) {
    const std::int32_t customer = Card(card::kCustomer, std::string(1, static_cast<char>('A' + c)) + " customer");
    for (int j = 0; j < 2; ++j) {
      const std::string number = "J" + std::to_string(c) + std::to_string(j);
      const bool allocated = random() % 4 != 0;
      const std::int32_t jobId = Make(kRecordTypeJob, job::kKind, job::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, job::kNumber, number.c_str(), job::kNumberLength);
        PutField<std::int32_t>(r, job::kCustomer, customer);
        PutField<std::uint32_t>(r, job::kFlags, allocated ? 1 : 0);
      });
      const int count = static_cast<int>(random() % 4);
      for (int a = 0; a < count; ++a) {
        const Cents amount = static_cast<Cents>(1 + random() % 100000);
        const std::int32_t line = JournalRecord(2, 22, RandomDay(random), 0, 0, amount);
        Make(kRecordTypeAllocation, kKindJobAllocation, allocation::kSize, [&](std::uint8_t* r) {
          PutField<std::int32_t>(r, allocation::kTarget, jobId);
          PutField<std::int32_t>(r, allocation::kJournalLine, line);
          PutField<double>(r, allocation::kAmount, static_cast<double>(amount) / 100);
        });
        if (!allocated) continue;
        want[number] += amount;
        wantTotal += amount;
      }
    }
  }
  EndUpdate();
  Prepare(kCustomerJobTransactions, kJobsGroup);
  std::map<std::string, Cents> got;
  Cents gotTotal = 0;
  for (const std::string& line : RenderReportBodyLines()) {
    Cents amount = 0;
    if (!ParseCents(From(line, 47, 14), &amount)) continue;
    if (From(line, 0, 8).empty()) {
      gotTotal = amount;
    } else {
      got[From(line, 0, 8)] += amount;
    }
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(gotTotal, wantTotal);
}

// The linked figures: each card's name in the aging summary opens that
// card, and each item number of the inventory valuation opens that item,
// its quantity the Items Register for it with the report's dates handed
// over.
TEST_F(SalesPurchasesReports, LinkedFiguresNameTheCardOrItemTheyShow) {
  std::mt19937 random(7);
  std::map<std::int32_t, std::string> names;
  std::set<std::int32_t> owing;
  for (const Document& d : RandomDocuments(random, card::kCustomer, 22, &names)) {
    if (d.due != 0) owing.insert(d.card);
  }
  Prepare(kReceivablesAgingSummary, kSalesGroup);
  CurrentReportRequest.fromDate = Day(12, 31);
  ReportLinkSpots links;
  std::vector<std::string> lines = RenderReportLines(&links);
  int cards = 0;
  for (const PreviewHotSpot& spot : links.hotSpots) {
    const std::string& line = lines[static_cast<std::size_t>(spot.top)];
    const std::string figure = line.substr(static_cast<std::size_t>(spot.left), static_cast<std::size_t>(spot.right - spot.left));
    EXPECT_EQ(spot.link.targetKind, kRecordTypeCard);
    ASSERT_EQ(names.count(spot.link.targetId), 1u) << line;
    EXPECT_EQ(names[spot.link.targetId].substr(0, figure.size()), figure) << line;
    EXPECT_EQ(LinkWindowKind(links.links[static_cast<std::size_t>(spot.link.linkIndex)], spot.link.recordId), 40);
    ++cards;
  }
  EXPECT_EQ(cards, static_cast<int>(owing.size()));

  ASSERT_TRUE(BeginUpdate());
  std::map<std::int32_t, std::string> items;
  for (int i = 0; i < 5; ++i) {
    const std::string number = "I-" + std::to_string(200 + i);
    items[Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, item::kNumber, number.c_str(), item::kTextLength);
      PutField<std::int16_t>(r, item::kInventoried, 1);
      PutField<double>(r, item::kOnHand, 3.0 + i);
    })] = number;
  }
  EndUpdate();
  RegisterState() = ItemsRegisterState{};
  Prepare(kInventoryValuation, kInventoryGroup);
  lines = RenderReportLines(&links);
  std::map<std::int32_t, int> kindsByWindow;
  for (const PreviewHotSpot& spot : links.hotSpots) {
    const std::string& line = lines[static_cast<std::size_t>(spot.top)];
    ASSERT_EQ(items.count(spot.link.targetId), 1u) << line;
    EXPECT_EQ(spot.link.targetKind, kRecordTypeItem);
    EXPECT_EQ(From(line, 0, 12), items[spot.link.targetId]) << "the row's item";
    ++kindsByWindow[LinkWindowKind(links.links[static_cast<std::size_t>(spot.link.linkIndex)], spot.link.recordId)];
  }
  EXPECT_EQ(kindsByWindow[34], 5) << "the item numbers";
  EXPECT_EQ(kindsByWindow[194], 5) << "the quantities";
  EXPECT_TRUE(RegisterState().reportDatesPending) << "the register's dates are handed over";
  RegisterState() = ItemsRegisterState{};
}


// Each job's balance on the balance sheet accounts at the report's date,
// account by account: random opening amounts and dated amounts of last and
// this year on a receivables, a liability and an income account; the income
// goes to the current earnings for this year and to the retained earnings
// before it. The model adds the amounts forward up to the date.
TEST_F(SalesPurchasesReports, JobBalancesEqualTheModel) {
  std::mt19937 random(426);
  struct Account {
    const char* name;
    std::int16_t classification;
    std::int32_t id = 0;
  };
  std::vector<Account> accounts = {{"Receivables", 0}, {"Deposits Held", 1}, {"Current Earnings", 2},
                                   {"Retained Earnings", 2}, {"Sales", 4}};
  struct Amount {
    std::string job;
    std::size_t account;
    DayNumber date;  // 0 an opening amount
    Cents cents;
  };
  std::vector<Amount> amounts;
  ASSERT_TRUE(BeginUpdate());
  for (Account& a : accounts) {
    a.id = Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, a.classification);
      PutFieldText(r, account::kName, a.name, account::kNameLength);
    });
  }
  SetCompanyLinkedAccount(0, accounts[2].id);
  SetCompanyLinkedAccount(1, accounts[3].id);
  for (const char* number : {"J-100", "J-200", "J-300"}) {
    const std::int32_t jobId = Make(kRecordTypeJob, job::kKind, job::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, job::kNumber, number, job::kNumberLength);
    });
    for (const std::size_t a : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
      std::vector<double> slots(job_account::kSlotCount, 0.0);
      const Cents opening = static_cast<Cents>(random() % 100000) - 30000;
      slots[0] = static_cast<double>(opening) / 100;
      amounts.push_back({number, a, 0, opening});
      for (int k = 0; k < 4; ++k) {
        const DayNumber date = DayNumberOf(2024, 1, 1) + static_cast<DayNumber>(random() % 730);
        const Cents cents = static_cast<Cents>(random() % 200000) - 100000;
        std::int32_t year = 0;
        std::int16_t period = 0;
        Date_ToFiscalPeriod(date, false, &year, &period);
        slots[static_cast<std::size_t>(1 + 13 * year + period)] += static_cast<double>(cents) / 100;
        amounts.push_back({number, a, date, cents});
        Make(kRecordTypeAllocation, kKindJobAllocation, allocation::kSize, [&](std::uint8_t* r) {
          PutField<std::int32_t>(r, allocation::kTarget, jobId);
          PutField<std::int32_t>(r, allocation::kAccount, accounts[a].id);
          PutField<DayNumber>(r, allocation::kDate, date);
          PutField<std::int16_t>(r, allocation::kYearIndex, static_cast<std::int16_t>(year));
          PutField<std::int16_t>(r, allocation::kPeriod, period);
          PutField<double>(r, allocation::kAmount, static_cast<double>(cents < 0 ? -cents : cents) / 100);
          PutField<std::uint32_t>(r, allocation::kFlags, cents < 0 ? allocation::kCredit : 0);
        });
      }
      Make(kRecordTypeJobAccount, kKindJobAccount, job_account::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, job_account::kJob, jobId);
        PutField<std::int32_t>(r, job_account::kAccount, accounts[a].id);
        for (std::size_t i = 0; i + 1 < slots.size(); ++i)
          PutField<double>(r, job_account::kActivity + 8 * static_cast<int>(i), slots[i]);
      });
    }
  }
  EndUpdate();
  for (const DayNumber to : {DayNumberOf(2025, 4, 30), DayNumberOf(2024, 11, 15), DayNumberOf(2025, 12, 31)}) {
    // Shown as the account's side shows it: credits positive on the
    // liability and equity accounts.
    std::map<std::string, std::map<std::string, Cents>> want;
    const DayNumber yearStart = to >= DayNumberOf(2025, 1, 1) ? DayNumberOf(2025, 1, 1) : DayNumberOf(2024, 1, 1);
    for (const Amount& m : amounts) {
      if (m.date > to) continue;
      std::size_t a = m.account;
      if (a == 4) a = m.date != 0 && m.date >= yearStart ? 2 : 3;
      want[accounts[a].name][m.job] += accounts[a].classification == 0 ? m.cents : -m.cents;
    }
    std::map<std::string, Cents> wantTotals;
    for (auto& [account, jobs] : want) {
      for (auto it = jobs.begin(); it != jobs.end();) it = it->second == 0 ? jobs.erase(it) : std::next(it);
      for (const auto& [job, cents] : jobs) wantTotals[account] += cents;
    }
    std::erase_if(want, [](const auto& group) { return group.second.empty(); });
    std::erase_if(wantTotals, [&](const auto& total) { return want.count(total.first) == 0; });
    Prepare(kJobBalances, kJobsGroup);
    CurrentReportRequest.toDate = to;
    std::map<std::string, std::map<std::string, Cents>> got;
    std::map<std::string, Cents> gotTotals;
    std::vector<std::string> order;
    std::string heading;
    for (const std::string& line : RenderReportBodyLines()) {
      Cents cents = 0;
      if (!ParseCents(From(line, 45, 14), &cents)) {
        if (!From(line, 0, 30).empty() && line[0] != ' ') heading = From(line, 0, 30);
        continue;
      }
      const std::string job = From(line, 2, 10);
      if (job.empty()) {
        gotTotals[heading] = cents;
        order.push_back(heading);
      } else {
        got[heading][job] = cents;
      }
    }
    EXPECT_FALSE(want.empty()) << to;
    EXPECT_EQ(got, want) << to;
    EXPECT_EQ(gotTotals, wantTotals) << to;
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << to;
    ProgramFailureFlag = 0;
  }
}


// The customers' sales, the vendors' purchases and the salespeople's sales
// over months of this year from their cards' history: each kind lists its
// own cards that have an amount in the months, with the amount and the
// total.
TEST_F(SalesPurchasesReports, CardHistoryListsEachSidesCardsWithTheirMonths) {
  const std::int16_t thisYear = GetCurrentFiscalYear();
  struct Figures {
    std::int16_t kind;
    const char* name;
    double march, april, june;
  };
  const Figures cards[] = {
      {15, "Acme Stores", 100, 50.25, 7}, {15, "Birch Cafe", 0, 0, 30}, {16, "Cole Supply", 20, 0, 0},
      {17, "Dana Reyes", 0, 80, 12.5}};
  ASSERT_TRUE(BeginUpdate());
  for (const Figures& f : cards) {
    const std::int32_t history = FindOrCreateCardHistory(Card(f.kind, f.name), thisYear);
    std::uint8_t* r = UseRecordAtLeast(card_history::kRecordType, history, 24 + 8 * 13);
    PutField<double>(r, 24 + 8 * 2, f.march);
    PutField<double>(r, 24 + 8 * 3, f.april);
    PutField<double>(r, 24 + 8 * 5, f.june);
    ReleaseRecord(card_history::kRecordType, history);
  }
  EndUpdate();
  struct Case {
    std::int32_t group, subKey, first, last;
    std::map<std::string, Cents> rows;
    Cents total;
  };
  const Case cases[] = {
      {kSalesGroup, 3, 3, 4, {{"Acme Stores", 15025}}, 15025},
      {kSalesGroup, 3, 3, 6, {{"Acme Stores", 15725}, {"Birch Cafe", 3000}}, 18725},
      {kPurchasesGroup, 5, 1, 12, {{"Cole Supply", 2000}}, 2000},
      {kSalesGroup, 7, 3, 6, {{"Dana Reyes", 9250}}, 9250},
      {kSalesGroup, 7, 5, 5, {}, -1},
  };
  for (const Case& c : cases) {
    const std::int32_t index = FindReportCatalogEntry(25, c.group, c.subKey);
    ASSERT_GE(index, 0) << c.subKey;
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
    EXPECT_EQ(CurrentReportRequest.variant, c.subKey);
    CurrentReportRequest.fiscalYear = 1;
    CurrentReportRequest.firstPeriod = c.first;
    CurrentReportRequest.lastPeriod = c.last;
    CurrentReportRequest.fromDate = Day(static_cast<unsigned>(c.first), 1);
    CurrentReportRequest.toDate = Day(static_cast<unsigned>(c.last), 28);
    std::map<std::string, Cents> got;
    Cents total = -1;
    for (const std::string& line : RenderReportBodyLines()) {
      Cents cents = 0;
      if (!ParseCents(From(line, 45, 14), &cents)) continue;
      if (From(line, 0, 40).empty()) {
        total = cents;
      } else {
        got[From(line, 0, 40)] = cents;
      }
    }
    EXPECT_EQ(got, c.rows) << c.subKey << " " << c.first << "-" << c.last;
    EXPECT_EQ(total, c.total) << c.subKey << " " << c.first << "-" << c.last;
  }
}

// The items' sales over months of this year from their sales history:
// random amounts and quantities in random months of this year and the last
// on sold items and one item not sold; each range of months against the
// model's sums. An item sold only for nothing shows, with no amount.
TEST_F(SalesPurchasesReports, ItemSalesHistoryEqualsTheModel) {
  std::mt19937 random(23);
  struct Sold {
    std::string number;
    std::map<int, std::pair<Cents, Cents>> months;  // amount and quantity in cents
  };
  std::vector<Sold> items;
  const std::int16_t thisYear = GetCurrentFiscalYear();
  ASSERT_TRUE(BeginUpdate());
  for (int i = 0; i < 8; ++i) {
    Sold sold{"S-" + std::to_string(100 + i), {}};
    const bool sellable = i != 3;
    const std::int32_t item = Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, item::kNumber, sold.number.c_str(), item::kTextLength);
      PutField<std::int16_t>(r, item::kSold, sellable ? 1 : 0);
    });
    for (const std::int16_t year : {thisYear, static_cast<std::int16_t>(thisYear - 1)}) {
      const std::int32_t history = Type6Record_FindOrCreate(kHistorySales, item, year);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, history, item_history::kSize);
      for (int k = static_cast<int>(random() % 4); k > 0; --k) {
        const int month = 1 + static_cast<int>(random() % 12);
        const Cents amount = i == 5 ? 0 : static_cast<Cents>(random() % 90000) + 100;
        const Cents quantity = static_cast<Cents>(random() % 9 + 1) * 100;
        const int amountAt = item_history::kAmounts + 8 * (month - 1);
        const int unitsAt = item_history::kUnits + 8 * (month - 1);
        PutField<double>(r, amountAt, GetField<double>(r, amountAt) + static_cast<double>(amount) / 100);
        PutField<double>(r, unitsAt, GetField<double>(r, unitsAt) + static_cast<double>(quantity) / 100);
        if (year == thisYear && sellable) {
          sold.months[month].first += amount;
          sold.months[month].second += quantity;
        }
      }
      ReleaseRecord(kRecordTypeHistory, history);
    }
    items.push_back(sold);
  }
  EndUpdate();
  for (const auto& [first, last] : std::vector<std::pair<int, int>>{{1, 12}, {3, 5}, {7, 7}, {11, 12}}) {
    std::map<std::string, Cents> want;
    Cents wantTotal = 0;
    for (const Sold& sold : items) {
      Cents amount = 0;
      Cents quantity = 0;
      for (const auto& [month, figures] : sold.months) {
        if (month < first || month > last) continue;
        amount += figures.first;
        quantity += figures.second;
      }
      if (amount == 0 && quantity == 0) continue;
      want[sold.number] = amount;
      wantTotal += amount;
    }
    Prepare(kItemSalesHistory, kInventoryGroup);
    CurrentReportRequest.fiscalYear = 1;
    CurrentReportRequest.firstPeriod = first;
    CurrentReportRequest.lastPeriod = last;
    CurrentReportRequest.fromDate = Day(static_cast<unsigned>(first), 1);
    CurrentReportRequest.toDate = Day(static_cast<unsigned>(last), 28);
    std::map<std::string, Cents> got;
    Cents gotTotal = -1;
    for (const std::string& line : RenderReportBodyLines()) {
      Cents cents = 0;
      if (!ParseCents(From(line, 45, 14), &cents)) continue;
      if (From(line, 0, 12).empty()) {
        gotTotal = cents;
      } else {
        got[From(line, 0, 12)] = cents;
      }
    }
    const std::string what = std::to_string(first) + "-" + std::to_string(last);
    EXPECT_EQ(got, want) << what;
    EXPECT_EQ(gotTotal, wantTotal) << what;
    ProgramFailureFlag = 0;
  }
}

}  // namespace

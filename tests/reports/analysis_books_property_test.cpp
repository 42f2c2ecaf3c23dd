// The business analyses, the aging and the To Do List over the seeded books
// with random budgets, stock, sales histories, open documents and a business
// calendar, against a model written apart from the code
// (analysis_books_model.py): after each random posting or turned-over
// calendar day every analysis row, balance, range, budget, sales figure,
// aging column, To Do row and its days and reorder quantity is the model's,
// and the balance sheet, profit and loss and aging analyses show what the
// built Balance Sheet, Profit & Loss and aging summaries print for the same
// periods and date. The model's seed is printed with every failure; the
// environment's ZORV_ANALYSIS_SEED picks another. At the end every record
// file verifies clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/aging_analysis.h"
#include "analysis/balance_sheet_analysis.h"
#include "analysis/business_calendar.h"
#include "analysis/period_balances.h"
#include "analysis/profit_loss_analysis.h"
#include "analysis/sales_analysis.h"
#include "analysis/todo_list_days.h"
#include "analysis/todo_list_entries.h"
#include "analysis/todo_list_marks.h"
#include "cards/card_creation.h"
#include "cards/card_fields.h"
#include "cards/card_services.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/fiscal_year_records.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_budgets.h"
#include "ledger/account_routines.h"
#include "ledger/recurring_schedule.h"
#include "objects/books.h"
#include "objects/card_updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "python_command.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_document_lists.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/report_search_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "reports/report_list_test_support.h"
#include "reports/report_run_probe.h"
#include "setup/company_creation.h"
#include "setup/payment_terms.h"
#include "setup/record_file_problems.h"
#include "temp_folder.h"

namespace {

using reportlisttest::Make;

// The model's output is a script that one loop plays through. Rows before the first "step" row
// seed records; each step row is then applied to the books, and the rows after it are checked
// until the next step. Most rows are compared at once, but list rows and To Do rows are collected
// in maps and compared as whole lists when the step's rows are used up. Last, the built reports
// are rendered for the same periods and their text is read back and compared with the analysis
// functions. Records are named by position in the model's rows, so the order of seeding must match
// it.
constexpr int kBooksTransactions = 2000;
constexpr int kTransactionsPerUpdate = 200;
constexpr std::int32_t kBalanceSheet = 5;
constexpr std::int32_t kProfitAndLoss = 8;
constexpr std::int32_t kReceivablesAgingSummary = 130;
constexpr std::int32_t kPayablesAgingSummary = 132;
constexpr std::int32_t kSalesGroup = 3;
constexpr std::int32_t kPurchasesGroup = 4;
constexpr std::int16_t kAgingPeriods[3] = {30, 60, 90};
constexpr std::int16_t kPaycheckWindow = 40;
constexpr int kStoredPayrollFlag = 86;
// The statements' name and amount columns.
constexpr std::size_t kNameColumn = 7;
// Names fill columns 7 to 36, so the amount starts at 7 + 30 = 37. A change of the report layout
// has to change all three constants.
constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kAmountColumn = 37;
constexpr const char* kRetainedEarnings = "Equity:Retained Earnings";
constexpr const char* kCurrentEarnings = "Equity:Current Year Earnings";

using Cents = std::int64_t;
// Both sides of a comparison are brought to whole cents, which lets sums of doubles be compared
// for equality.
Cents ToCents(double amount) { return std::llround(amount * 100); }

// Empty fields inside a line are kept, so later positions don't shift, but an empty field after
// the last tab is dropped.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

// Text of nothing but spaces becomes empty; it is handled apart because no first character exists
// to cut from.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A printed money text in cents; false for a text that holds no figure.
// Negative with a minus, parentheses or a trailing letter mark.
bool PrintedCents(const std::string& text, Cents* cents) {
  // A point and a digit are both required, which rules out headings and whole numbers such as a
  // year. It also means that the text has a last character for the sign check below.
  if (text.find('.') == std::string::npos || text.find_first_of("0123456789") == std::string::npos) return false;
  // Thousands separators and signs fall away here: "(1,234.50)" leaves 1234.50, and its
  // parentheses make it -123450 cents.
  std::string digits;
  for (const char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  const bool negative = text.find_first_of("-()") != std::string::npos ||
                        std::isalpha(static_cast<unsigned char>(text.back())) != 0;
  *cents = std::llround(std::stod(digits) * 100) * (negative ? -1 : 1);
  return true;
}

// "Assets:Current Assets:Checking Account" gives "Checking Account"; a name without a colon is
// returned whole.
std::string Leaf(const std::string& name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// A date of the model, 0 for none.
DayNumber DateOrNone(const std::string& text) { return text == "0" ? 0 : books::ParseDate(text); }

// Thirteen period values of the model's row from field `from` on, divided
// by the scale (100 for cents, 1000 for thousandths of units).
void PutPeriods(std::uint8_t* r, int offset, const std::vector<std::string>& f, std::size_t from, double scale) {
  // Reads fields from to from + 12 and writes them as adjacent doubles, 8 bytes apart.
  for (std::size_t k = 0; k < 13; ++k) {
    PutField<double>(r, offset + static_cast<int>(8 * k), std::stod(f[from + k]) / scale);
  }
}

// The total comes first here but last on a printed line, so ReadAgingLine reorders it. The
// defaulted comparison lets whole rows and maps of rows be compared in one check.
struct AgingRow {
  Cents figures[5] = {};  // total, then the four columns
  bool operator==(const AgingRow&) const = default;
};

// Setting up posts the complete books, so the single test begins with a finished ledger. The hook,
// today's date and the analysis settings are globals; they are saved or reset so that other tests
// in the program don't see them changed.
class AnalysisBooksProperty : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    // Taken before the installs below and put back in TearDown.
    savedHook_ = YearDayBitsHook;
    savedToday_ = TodayDayNumber;
    // A fixed day makes the aging and the To Do days independent of when the test is run.
    TodayDayNumber = DayNumberOf(2025, 9, 15);
    RegisterDataFields();
    InstallRecordListCases();
    RegisterReportAccountLists();
    RegisterReportSearchLists();
    RegisterReportDocumentLists();
    RegisterReportMasterLists();
    InstallBalanceSheetRows();
    InstallProfitLossRows();
    InstallToDoListCase();
    InstallBusinessCalendar();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    ASSERT_TRUE(BeginUpdate());
    // The three periods are adjacent 16-bit values, so the offset grows by 2 while the second
    // argument grows by 1.
    for (int k = 0; k < 3; ++k) SetCompanyShort(kCompanyAgingPeriodOffset + 2 * k, 675 + k, kAgingPeriods[k]);
    SetCompanyShort(kCompanyAgingOptionAOffset, 678, 1);
    ASSERT_TRUE(CreateDefaultTermsRecord());
    ASSERT_TRUE(CreateDefaultTaxCodes());
    ASSERT_TRUE(CreateDefaultLocation());
    EndUpdate();
    const char* chosen = std::getenv("ZORV_ANALYSIS_SEED");
    // Text that is not a number gives seed 0, since atoi reports no error.
    seed_ = chosen != nullptr ? std::atoi(chosen) : 83;
    PostBooks();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    YearDayBitsHook = savedHook_;
    SetFiscalYearCreator(nullptr);
    TodayDayNumber = savedToday_;
    // These functions return references to shared settings, so assigning a default value resets
    // them.
    BalanceSheetAnalysisNow() = BalanceSheetAnalysisState{};
    ProfitLossAnalysisNow() = ProfitLossAnalysisState{};
    ToDoListSettingsNow() = ToDoListSettings{};
    AgingSideNow(0) = AgingSideNow(1) = AgingSideState{};
    ObjectsTest::TearDown();
  }

  // The seeded books, liabilities, equity and income credit-normal, with
  // the current-earnings account every company keeps beside the retained
  // earnings.
  void PostBooks() {
    ASSERT_TRUE(books::Generate(kBooksTransactions, folder_.Path())) << books::ScriptPath();
    books_ = books::Read(folder_.Path());
    const auto retained = std::find_if(books_.accounts.begin(), books_.accounts.end(),
                                       [](const books::Account& a) { return a.name == kRetainedEarnings; });
    ASSERT_NE(retained, books_.accounts.end());
    // Inserted before CreateAccounts runs, so that the added account gets an id like the others.
    // The insertion invalidates the iterator retained, which is not used again.
    books_.accounts.insert(retained + 1, books::Account{kCurrentEarnings, "EQUITY", false, 0});
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&books_);
    for (const books::Account& a : books_.accounts) {
      names_[a.id] = a.name;
      const std::int16_t c = books::ClassificationOf(a);
      // Classifications 1 to 3 are marked credit-normal. StoreBudgets turns the sign for the same
      // range, so the two conditions must stay alike.
      if (c >= 1 && c <= 3) SetAccountFlag(a.id, account::kCreditNormalBit);
      SetAccountTypeAndNumber(a, c);
    }
    // Needs the ids and levels that CreateAccounts has set, and so do the links after it, which
    // look accounts up by name.
    PlaceTopsUnderRoots();
    LinkTradeAccounts();
    EndUpdate();
    // Each 200 transactions share one update instead of all of them sharing one; the inner bound
    // keeps a shorter last batch within the vector.
    for (std::size_t i = 0; i < books_.transactions.size(); i += kTransactionsPerUpdate) {
      ASSERT_TRUE(BeginUpdate());
      for (std::size_t k = i; k < std::min(i + kTransactionsPerUpdate, books_.transactions.size()); ++k) {
        Post(books_.transactions[k]);
      }
      EndUpdate();
    }
  }
  void Post(const books::Transaction& t) {
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    books::MakeTransaction(books_, t, &header, &lines);
    // An expectation rather than an assertion, so that the transaction is freed even when its
    // posting fails.
    EXPECT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0) << "posting of " << t.number;
    FreeTransaction(&header, &lines);
  }
  // The balance sheet's and the profit and loss's roots at level 0, above
  // the top headers.
  void PlaceTopsUnderRoots() const {
    // Classification 0 heads the balance sheet and 3 the profit and loss; only the second root is
    // credit-normal. The roots are not added to names_, so a list row showing one would read "?".
    std::int32_t roots[2] = {};
    const char* names[2] = {"Balance Sheet", "Profit & Loss"};
    for (int k = 0; k < 2; ++k) {
      const std::int16_t classification = k == 0 ? 0 : 3;
      NewRecord(kRecordTypeAccount, kKindAccount, &roots[k]);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, roots[k], account::kSize);
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kHeader, 1);
      PutField<std::int16_t>(r, account::kType, DefaultAccountType(classification, false));
      if (k == 1) PutField<std::uint32_t>(r, account::kFlags, account::kCreditNormalBit);
      PutFieldText(r, account::kName, names[k], account::kNameLength);
      ReleaseRecord(kRecordTypeAccount, roots[k]);
    }
    for (const books::Account& a : books_.accounts) {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a.id, account::kSize);
      // Only top headers are hung under a root; deeper accounts keep their parents.
      // Classifications 0 to 2 go to the balance sheet, the rest to the profit and loss.
      if (GetField<std::int16_t>(r, account::kLevel) == 1) {
        PutField<std::int32_t>(r, account::kParent, roots[books::ClassificationOf(a) < 3 ? 0 : 1]);
      }
      ReleaseRecord(kRecordTypeAccount, a.id);
    }
  }
  // The earnings and the trade's accounts linked and the linked roles the
  // company keeps marked.
  void LinkTradeAccounts() const {
    // Roles 7 and 13 share the checking account. The loop below also marks roles 2, 3 and 4, which
    // get no account here.
    const std::pair<std::int32_t, const char*> links[] = {
        {0, kCurrentEarnings},
        {1, kRetainedEarnings},
        {6, "Assets:Current Assets:Accounts Receivable"},
        {7, "Assets:Current Assets:Checking Account"},
        {12, "Liabilities:Current Liabilities:Accounts Payable"},
        {13, "Assets:Current Assets:Checking Account"}};
    for (const auto& [role, name] : links) SetCompanyLinkedAccount(role, Account(name));
    for (const std::int32_t role : {0, 1, 2, 3, 4, 6, 7, 12, 13}) SetCompanyLinkedAccountFlag(role, 1);
  }
  // The classification's default type; a top header has no number.
  static void SetAccountTypeAndNumber(const books::Account& a, std::int16_t classification) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a.id, account::kSize);
    const bool bank = a.type == "BANK" || a.type == "CREDIT";
    PutField<std::int16_t>(r, account::kType, DefaultAccountType(classification, bank));
    // The level has to be set already, since it tells a top header from the accounts below it.
    if (GetField<std::int16_t>(r, account::kLevel) < 2) PutField<std::int32_t>(r, account::kNumber, 0);
    ReleaseRecord(kRecordTypeAccount, a.id);
  }
  // The bit is added to the flags already stored, so an account can carry both the credit-normal
  // and the header option bit.
  static void SetAccountFlag(std::int32_t id, std::uint32_t bit) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::uint32_t>(r, account::kFlags, GetField<std::uint32_t>(r, account::kFlags) | bit);
    ReleaseRecord(kRecordTypeAccount, id);
  }

  // The model's rows for this seed; empty when it failed.
  std::vector<std::string> ModelRows() const {
    // The script is given the folder the books were generated in, so it can run only after
    // PostBooks, and it writes its rows to a file there.
    const std::string out = folder_.Path() + "/cases.tsv";
    const std::string command = PythonCommand() + " " ZORV_SOURCE_DIR "/tests/reports/analysis_books_model.py '" +
                                folder_.Path() + "' " + std::to_string(seed_) + " '" + out + "'";
    // A failed run gives an empty list, which the test stops on.
    if (std::system(command.c_str()) != 0) return {};
    std::vector<std::string> rows;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }

  std::int32_t Account(const std::string& name) const { return books_.ids.at(name); }

  // The records of the model's additions.
  void Seed(const std::vector<std::string>& f) {
    // The first field picks the kind of record and the others are its values by position. The
    // whole seed runs in one update opened by the test. Cards and terms must come before the
    // documents that name them, and items before their histories, because at() throws on a
    // position not yet filled.
    const std::string& what = f[0];
    if (what == "total") {
      SetAccountFlag(Account(f[1]), account::kHeaderOptionBit);
    } else if (what == "budget") {
      StoreBudgets(f);
    } else if (what == "item") {
      items_.push_back(Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
        PutField<double>(r, item::kCommittedQuantity, std::stod(f[2]));
        PutField<std::int16_t>(r, item::kItemsPerSellingUnit, static_cast<std::int16_t>(std::stoi(f[3])));
        PutField<double>(r, item::kOnOrderQuantity, std::stod(f[4]));
        PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, static_cast<std::int16_t>(std::stoi(f[5])));
        PutField<double>(r, item::kOnHand, std::stod(f[6]));
        PutField<double>(r, item::kRestockLevel, std::stod(f[7]));
        PutField<double>(r, item::kReorderQuantity, std::stod(f[8]));
        PutFieldText(r, item::kNumber, ("Item " + f[1]).c_str(), item::kTextLength);
        // Sold, bought and inventoried together, so that the income, cost and asset accounts set
        // below all have a use.
        for (const int side : {item::kSold, item::kBought, item::kInventoried}) PutField<std::int16_t>(r, side, 1);
        PutField<std::int32_t>(r, item::kIncomeAccount, Account("Income:Product Sales"));
        PutField<std::int32_t>(r, item::kCostAccount, Account("Cost of Sales:Cost of Goods Sold"));
        PutField<std::int32_t>(r, item::kAssetAccount, Account("Assets:Current Assets:Inventory"));
      }));
      Type6Record_FindOrCreate(kHistoryInventory, items_.back(), GetCurrentFiscalYear());
    } else if (what == "itemhistory") {
      const std::int32_t id = Type6Record_FindOrCreate(kHistorySales, items_.at(std::stoul(f[1])), HistoryYear(f[2]));
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize);
      // Three runs of thirteen follow one another in the row: units from field 3, amounts from 3 +
      // 13 = 16 and costs from 16 + 13 = 29. Units are in thousandths, the other two in cents.
      PutPeriods(r, item_history::kUnits, f, 3, 1000);
      PutPeriods(r, item_history::kAmounts, f, 16, 100);
      PutPeriods(r, item_history::kCosts, f, 29, 100);
      ReleaseRecord(kRecordTypeHistory, id);
    } else if (what == "card") {
      const std::string name = "Card " + f[1];
      std::int32_t id = 0;
      CreateCard(&id, f[2] == "0" ? 1 : 2, name.c_str(), "", false, false, false);
      // Later rows name the card by its position in cards_, while the printed aging summaries name
      // it by text, hence the second map.
      cards_.push_back(id);
      cardNames_[id] = name;
    } else if (what == "cardhistory") {
      const std::int32_t id = FindOrCreateCardHistory(cards_.at(std::stoul(f[1])), HistoryYear(f[2]));
      // The size of 128 bytes is just enough for the thirteen doubles written from offset 24: 24 +
      // 13 * 8 = 128.
      PutPeriods(UseRecordAtLeast(card_history::kRecordType, id, 128), 24, f, 3, 100);
      ReleaseRecord(card_history::kRecordType, id);
    } else if (what == "terms") {
      PaymentTerms t{};
      t.type = static_cast<std::int16_t>(std::stoi(f[2]));
      t.discount = std::stod(f[3]);
      t.discountDays = static_cast<std::int16_t>(std::stoi(f[4]));
      t.balanceDueDays = static_cast<std::int16_t>(std::stoi(f[5]));
      terms_.push_back(FindOrCreateTermsRecord(t));
    } else if (what == "document") {
      documents_.push_back(Document(f));
    } else if (what == "template") {
      const auto type = static_cast<std::int16_t>(std::stoi(f[2]));
      // A recurring transaction's line keeps the window it records from.
      const auto kind = static_cast<std::int16_t>(std::stoi(f[3]));
      // Two record types share this branch. For a sale or purchase template the row's kind is the
      // record's kind; for a stored line it goes into the source kind field instead.
      templates_.push_back(Make(type, type == stpl::kRecordType ? kind : kKindStoredLine, 192, [&](std::uint8_t* r) {
        if (type == stpl::kRecordType) {
          const std::int16_t side = kind == stpl::kSaleKind ? 0 : 1;
          // Needs the cards to be seeded already; without one of the side the helper returns 0 and
          // the template has no card.
          PutField<std::int32_t>(r, 32, FirstCardOfSide(side));
          PutField<std::int32_t>(r, 52, GetSalesPurchasesDefaultValue(side));
          PutField<std::int16_t>(r, stpl::kSourceKind, static_cast<std::int16_t>(side == 0 ? 26 : 27));
        } else {
          PutField<std::int32_t>(r, rtpl::kAccount, Account("Expenses:Advertising"));
          PutField<std::int16_t>(r, rtpl::kSourceKind, kind);
          // A paycheck's first line is its bank line, which names no category.
          if (kind == kPaycheckWindow) PutField<std::int16_t>(r, kStoredPayrollFlag, 1);
        }
        // These four values sit at the same offsets in both record types, so they are written once
        // for both.
        PutField<std::int32_t>(r, 56, std::stoi(f[4]));
        PutField<DayNumber>(r, 68, DateOrNone(f[5]));
        PutField<std::int16_t>(r, 84, static_cast<std::int16_t>(std::stoi(f[6])));
        PutField<std::int16_t>(r, 80, static_cast<std::int16_t>(std::stoi(f[7])));
      }));
    } else if (what == "contact") {
      // The remainder brings the model's number into the range of the cards, so at least one card
      // must exist by then.
      const std::int32_t card = cards_.at(std::stoul(f[1]) % cards_.size());
      contacts_.push_back(Make(14, kKindContactLog, 40, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, 16, card);
        PutField<DayNumber>(r, 32, DateOrNone(f[2]));
      }));
    } else if (what == "weekday") {
      // Adds one weekday's bit to those already closed: weekday 6 sets 1 << 6 = 64.
      SetClosedWeekdays(static_cast<std::uint8_t>(GetClosedWeekdays() | (1u << std::stoi(f[1]))));
    }
  }
  std::int32_t FirstCardOfSide(std::int16_t side) const {
    for (const std::int32_t card : cards_) {
      if (Card_GetType(card) == (side == 0 ? card::kCustomer : card::kVendor)) return card;
    }
    return 0;
  }
  // A detail account's budgets of the model's year, which the chart rolls
  // up into its headers; stored in the display sign, debits positive in the
  // model.
  void StoreBudgets(const std::vector<std::string>& f) const {
    const books::Account& a = *std::find_if(books_.accounts.begin(), books_.accounts.end(),
                                            [&](const books::Account& b) { return b.name == f[1]; });
    // Budgets given for a header are skipped, because storing them on top of the rolled-up amounts
    // would count them twice.
    if (a.header) return;
    // Example: -120000 in the model for an income account is stored as 1200.00, while the same
    // figure for an expense stays -1200.00.
    const double sign = books::ClassificationOf(a) >= 1 && books::ClassificationOf(a) <= 3 ? -1 : 1;
    std::array<double, 12> amounts{};
    for (std::size_t k = 0; k < 12; ++k) amounts[k] = sign * std::stod(f[3 + k]) / 100;
    // The model counts this year as 1 and last year as 0; the budget function takes 0 for the
    // first and 1 for the second, so the value is turned round.
    EXPECT_TRUE(Account_StoreBudgets(a.id, f[2] == "1" ? 0 : 1, amounts)) << f[1];
  }
  static std::int16_t HistoryYear(const std::string& back) {
    // The field counts years back: "0" is the current fiscal year and "1" the one before it.
    return static_cast<std::int16_t>(CompanyFiscal.currentYear - std::stoi(back));
  }
  std::int32_t Document(const std::vector<std::string>& f) {
    const std::int16_t side = f[2] == "0" ? kSideSale : kSidePurchase;
    const DayNumber date = books::ParseDate(f[4]);
    // The latest date is kept because ExpectAgingReports ages as at that day.
    lastDocumentDate_ = std::max(lastDocumentDate_, date);
    const std::int32_t termsIndex = std::stoi(f[5]);
    const double owed = std::stod(f[6]) / 100;
    return Make(kRecordTypeDocument, side, sale::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(date, false, &year, &period);
      PutField<std::int32_t>(r, sale::kCard, cards_.at(std::stoul(f[3])));
      // Zero owed closes the document. The comparison is exact, since 0 divided by 100 is exactly
      // 0.
      PutField<std::int16_t>(r, sale::kStatus, owed == 0 ? kStatusClosed : kStatusOpen);
      PutField<DayNumber>(r, sale::kDate, date);
      PutField<std::int16_t>(r, sale::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, sale::kPeriod, period);
      PutField<std::int16_t>(r, sale::kSourceKind, static_cast<std::int16_t>(side == kSideSale ? 26 : 27));
      // A negative index asks for the side's default terms, any other is a position in terms_.
      PutField<std::int32_t>(r, sale::kTerms, termsIndex < 0 ? GetSalesPurchasesDefaultValue(side == kSideSale ? 0 : 1)
                                                             : terms_.at(static_cast<std::size_t>(termsIndex)));
      // Purchases keep what they owe negative.
      PutField<double>(r, sale::kBalanceDue, side == kSideSale ? owed : -owed);
      PutField<double>(r, sale::kSubtotal, side == kSideSale ? owed : -owed);
    });
  }

  // A step of the model: the calendar's years made at the start, a posting,
  // or a day turned over.
  void Apply(const std::vector<std::string>& f) {
    // Each step has its own update, closed before the figures are checked.
    ASSERT_TRUE(BeginUpdate());
    if (f[1] == "start") {
      for (std::int16_t year = 2024; year <= 2026; ++year) EXPECT_TRUE(Calendar_CreateYear(year));
    } else if (f[1] == "post") {
      books::Transaction t{books::ParseDate(f[2]), "step", "A step of the model", {}};
      // Splits come as pairs of account name and cents from field 3 on; the bound needs both
      // halves of a pair to be there.
      for (std::size_t k = 3; k + 1 < f.size(); k += 2) t.splits.push_back({f[k], std::stoll(f[k + 1])});
      Post(t);
      // Remembers which period of which year changed, so that only those balance sheets are
      // printed again. A date from the start of year 2 on lies past both years and is left out.
      if (t.date < GetFiscalYearStartDate(2)) {
        postedPeriods_.insert({t.date >= GetFiscalYearStartDate(1) ? 1 : 0, PeriodOfDay(t.date)});
      }
    } else {
      EXPECT_TRUE(Calendar_ToggleDay(books::ParseDate(f[2])));
    }
    EndUpdate();
  }

  // Drops the year, so a day of the next year can have a lower period than the day before it.
  // PeriodEnd relies on that.
  static std::int32_t PeriodOfDay(DayNumber day) {
    std::int32_t year = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(day, false, &year, &period);
    return period;
  }

  // What a list row stands for in the model's words.
  std::string RowEntry(std::int32_t id) const {
    // The profit rows have ids of their own and are tested before the names. An unknown positive
    // id becomes "?", which fails the comparison with the model's row and shows its place, where
    // at() would end the test.
    if (id == 0) return "blank";
    if (id == kProfitLossGrossProfitRow) return "gross";
    if (id == kProfitLossOperatingProfitRow) return "operating";
    if (id == kProfitLossNetProfitRow) return "net";
    if (id < 0) return "total " + names_.at(-id);
    return names_.count(id) != 0 ? names_.at(id) : "?";
  }
  std::int32_t RowId(const std::string& name) const {
    if (name == "gross") return kProfitLossGrossProfitRow;
    if (name == "net") return kProfitLossNetProfitRow;
    return Account(name);
  }

  // Checks one of the model's figures.
  void Expect(const std::vector<std::string>& f) {
    // Like Seed, chooses by the first field. Years come as 1 for this year and 0 for last year,
    // whereas the analyses number their views the other way, 0 for this year and 1 for last.
    const std::string& what = f[0];
    const std::string where = Joined(f);
    if (what == "row13" || what == "row14") {
      // Collected rather than checked, because a list can only be compared once all its rows are
      // known. The row and its shares are added together, so the same index finds both.
      expectedRows_[{what == "row13" ? kBalanceSheetRows : kProfitLossRows, std::stoi(f[1])}].push_back(
          {f[2], f[3] == "1"});
      expectedShares_[{what == "row13" ? kBalanceSheetRows : kProfitLossRows, std::stoi(f[1])}].push_back(
          {f.begin() + 4, f.end()});
    } else if (what == "balance") {
      const std::int32_t id = Account(f[1]);
      const std::int32_t year = std::stoi(f[2]);
      const std::int32_t period = std::stoi(f[3]);
      const Cents want = std::stoll(f[4]);
      EXPECT_EQ(ToCents(Account_GetPeriodBalance(id, period, year)), want) << where;
      // The same figure is asked for through each view that shows it: this year's by view 0, last
      // year's by view 1 and also as comparison 2. All must agree with the ledger's own balance.
      if (year == 1) EXPECT_EQ(ToCents(BalanceSheet_Balance(id, 0, period)), want) << "this year's view " << where;
      if (year == 0) {
        EXPECT_EQ(ToCents(BalanceSheet_Balance(id, 1, period)), want) << "last year's view " << where;
        EXPECT_EQ(ToCents(BalanceSheet_Comparison(id, 2, period)), want) << "compared with last year " << where;
      }
    } else if (what == "budgeted") {
      const std::int32_t id = Account(f[1]);
      const std::int32_t period = std::stoi(f[2]);
      const Cents want = std::stoll(f[3]);
      EXPECT_EQ(ToCents(Account_SumPeriods(id, period, true, false)), want) << where;
      EXPECT_EQ(ToCents(BalanceSheet_Balance(id, 3, period)), want) << "the budget view " << where;
      EXPECT_EQ(ToCents(BalanceSheet_Comparison(id, 4, period)), want) << "compared with the budget " << where;
    } else if (what == "range") {
      const std::int32_t year = std::stoi(f[1]);
      // The year is turned into a view: 1 becomes 0 and 0 becomes 1. The first and last period
      // follow, then the level.
      const ProfitLossAnalysisState state{year == 1 ? 0 : 1, std::stoi(f[2]), std::stoi(f[3]), 4, 0};
      const ProfitLossFigures got = ProfitLoss_Figures(RowId(f[4]), state);
      EXPECT_EQ(ToCents(got.range), std::stoll(f[5])) << where;
      EXPECT_EQ(ToCents(got.second), std::stoll(f[6])) << "the year to date " << where;
      // Gross and net are computed rows with no account behind them, so the ledger's range total
      // can't be asked for them.
      if (f[4] != "gross" && f[4] != "net") {
        EXPECT_EQ(ToCents(Account_RangeTotal(Account(f[4]), year, state.first, state.last)), std::stoll(f[5])) << where;
      }
      if (year == 0) {
        // Last year's rows serve twice: once as the main figure and here as the comparison beside
        // another view.
        const ProfitLossFigures compared = ProfitLoss_Figures(RowId(f[4]), {2, state.first, state.last, 4, 1});
        EXPECT_EQ(ToCents(compared.comparison), std::stoll(f[5])) << "compared with last year " << where;
      }
    } else if (what == "took") {
      const std::int32_t id = Account(f[4]);
      EXPECT_EQ(ToCents(Account_RangeTotal(id, std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]))), std::stoll(f[5]))
          << where;
    } else if (what == "rangebudget") {
      const std::int32_t first = std::stoi(f[1]);
      const std::int32_t last = std::stoi(f[2]);
      const std::int32_t id = Account(f[3]);
      const ProfitLossFigures budget = ProfitLoss_Figures(id, {3, first, last, 4, 0});
      EXPECT_EQ(ToCents(budget.range), std::stoll(f[4])) << where;
      EXPECT_EQ(ToCents(budget.second), std::stoll(f[5])) << "the budget from period 1 " << where;
      const ProfitLossFigures compared = ProfitLoss_Figures(id, {4, first, last, 4, 1});
      EXPECT_EQ(ToCents(compared.comparison), std::stoll(f[4])) << "compared with the budget " << where;
    } else if (what == "sales") {
      SalesAnalysisState state;
      state.first = std::stoi(f[3]);
      state.last = std::stoi(f[4]);
      const SalesYear got = SalesAnalysis_ItemYear(items_.at(std::stoul(f[1])), std::stoi(f[2]), state);
      EXPECT_EQ(got.found, f[5] == "1") << where;
      EXPECT_EQ(ToCents(got.sales), std::stoll(f[6])) << where;
      EXPECT_EQ(ToCents(got.cost), std::stoll(f[7])) << where;
      // Units are compared in thousandths, the scale in which the histories were seeded.
      EXPECT_EQ(std::llround(got.units * 1000), std::stoll(f[8])) << where;
      EXPECT_EQ(ToCents(got.profit), std::stoll(f[9])) << where;
    } else if (what == "cardsales") {
      SalesAnalysisState state;
      state.first = std::stoi(f[3]);
      state.last = std::stoi(f[4]);
      // Switches the state to rows of cards; the item branch above leaves it at its default.
      state.rows = 1;
      const SalesYear got = SalesAnalysis_CardYear(cards_.at(std::stoul(f[1])), std::stoi(f[2]), state);
      EXPECT_EQ(got.found, f[5] == "1") << where;
      EXPECT_EQ(ToCents(got.sales), std::stoll(f[6])) << where;
    } else if (what == "aging") {
      ExpectAging(f, where);
    } else if (what == "todo") {
      const std::int32_t tab = std::stoi(f[1]);
      // A To Do row names its record by position, and the tab tells in which list: 7 is items, 2
      // to 4 are templates, 8 is contacts, and the remaining tabs are documents.
      const std::vector<std::int32_t>& records = tab == 7                 ? items_
                                                 : tab >= 2 && tab <= 4 ? templates_
                                                 : tab == 8             ? contacts_
                                                                        : documents_;
      const std::int32_t id = records.at(std::stoul(f[2]));
      expectedToDo_[tab].insert(id);
      // Item rows have no days; their quantity comes in "reorder" rows.
      if (tab == 7) return;
      std::int32_t days = 0;
      // A "-" means that no days are to be found, so the function must return false; the number is
      // compared only when there is one.
      EXPECT_EQ(ToDoList_RowDays(tab, id, TodayDayNumber, &days), f[3] != "-") << where;
      if (f[3] != "-") EXPECT_EQ(days, std::stoi(f[3])) << where;
    } else if (what == "reorder") {
      // Quantities are not money and are not rounded to a unit, hence the small tolerance.
      EXPECT_NEAR(ToDoList_ReorderQuantity(items_.at(std::stoul(f[1]))), std::stod(f[2]), 1e-9) << where;
    }
  }

  void ExpectAging(const std::vector<std::string>& f, const std::string& where) {
    const std::int32_t side = std::stoi(f[1]);
    const AgingRules rules{f[2] == "1", false, kAgingPeriods[0], kAgingPeriods[1], kAgingPeriods[2]};
    AgingSideState state;
    state.agingDate = TodayDayNumber;
    state.dueDateAging = f[3] == "1";
    const std::int32_t card = std::stoi(f[4]);
    // A negative card asks for the totals over all cards, otherwise for one card's row.
    const AgingTotals got = card < 0 ? AgingAnalysis_ComputeTotals(side, rules, state)
                                     : AgingAnalysis_RowFigures(side, cards_.at(std::stoul(f[4])), rules, state);
    const AgingRow row = Figures(got);
    AgingRow want;
    for (std::size_t k = 0; k < 5; ++k) want.figures[k] = std::stoll(f[5 + k]);
    EXPECT_EQ(row, want) << where;
    // Checked on the analysis's own figures as well as against the model, so a column that lost an
    // amount is reported as such.
    EXPECT_EQ(row.figures[0], row.figures[1] + row.figures[2] + row.figures[3] + row.figures[4])
        << "the columns sum to the total " << where;
  }
  static AgingRow Figures(const AgingTotals& t) {
    AgingRow row;
    row.figures[0] = ToCents(t.total);
    for (std::size_t k = 0; k < 4; ++k) row.figures[k + 1] = ToCents(t.column[k]);
    return row;
  }
  static std::string Joined(const std::vector<std::string>& f) {
    std::string text;
    for (const std::string& field : f) text += (text.empty() ? "" : " ") + field;
    return text;
  }

  // The rows of lists 13 and 14 at each level, with the rows that show
  // figures, and the To Do List's tabs with the rows the model lists.
  void ExpectLists() {
    for (const auto& [key, want] : expectedRows_) {
      const auto [list, level] = key;
      // Both levels are set whichever list is next, and the old list is freed first so that it is
      // built again with this level.
      BalanceSheetAnalysisNow().level = level;
      ProfitLossAnalysisNow().level = level;
      FreeRecordList(list);
      BuildRecordList(list);
      std::vector<std::pair<std::string, bool>> got;
      const std::int32_t* block = RecordListBlock(list);
      for (std::int32_t i = 0; i < RecordListCount(list); ++i) {
        const std::int32_t id = block[i];
        // The amounts flag is taken from the row function with the same level as the list: an
        // account can be listed as a heading whose figures stand on its total line.
        const bool amounts = list == kBalanceSheetRows ? BalanceSheet_Row(id, {0, 12, level, 1}).amounts
                                                       : ProfitLoss_Row(id, {0, 1, 12, level, 0}).amounts;
        got.push_back({RowEntry(id), amounts});
      }
      EXPECT_EQ(got, want) << "list " << list << " at level " << level;
      // Shares are matched by index with the built rows, so they mean something only when the rows
      // agree; otherwise one wrong row would give a failure for each share after it.
      if (got == want) ExpectShares(list, level, block, expectedShares_[key]);
    }
    // Emptied so that the next step starts collecting afresh instead of adding to this step's
    // rows.
    expectedRows_.clear();
    expectedShares_.clear();
    // Tab 6 is not compared.
    for (const std::int32_t tab : {0, 1, 2, 3, 4, 5, 7, 8}) {
      ToDoListSettingsNow().tab = tab;
      FreeRecordList(kToDoList);
      BuildRecordList(kToDoList);
      const std::int32_t* block = RecordListBlock(kToDoList);
      // Sets ignore order and repeated rows, so only membership is checked. A tab without model
      // rows gets an empty set from the map and must therefore be empty.
      const std::set<std::int32_t> got(block, block + RecordListCount(kToDoList));
      EXPECT_EQ(got, expectedToDo_[tab]) << "the rows of To Do tab " << tab;
    }
    expectedToDo_.clear();
  }

  // The percents of the rows: on the balance sheet each balance's share of
  // its classification this year at period 12; on the profit and loss each
  // take's share of income over the whole of this year and of last year.
  static void ExpectShares(std::int16_t list, std::int32_t level, const std::int32_t* rows,
                           const std::vector<std::vector<std::string>>& want) {
    // Whether a percent exists is checked first: "-" in the model means that none may be shown.
    const auto expectShare = [](bool has, double value, const std::string& model, const std::string& what) {
      EXPECT_EQ(has, model != "-") << what;
      if (has && model != "-") EXPECT_NEAR(value, std::stod(model), 1e-6) << what;
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
      const std::string what = "list " + std::to_string(list) + " level " + std::to_string(level) + " row " +
                               std::to_string(i);
      if (list == kBalanceSheetRows) {
        const BalanceSheetRow row = BalanceSheet_Row(rows[i], {0, 12, level, 1});
        expectShare(row.hasPercent, row.percent, want[i][0], what);
      } else {
        // The profit and loss gives two shares per row, in the model's order: this year's first,
        // then last year's as the comparison.
        const ProfitLossRow row = ProfitLoss_Row(rows[i], {2, 1, 12, level, 3});
        expectShare(row.hasIncomeShare, row.incomeShare, want[i][0], what + " this year");
        expectShare(row.hasComparisonShare, row.comparisonShare, want[i][1], what + " last year");
      }
    }
  }

  // The Balance Sheet printed at the end of a period of either year shows
  // each account's balance in the analysis's view of that year.
  void ExpectBalanceSheet(std::int32_t year, std::int32_t period) {
    const DayNumber end = PeriodEnd(year, period);
    Prepare(kBalanceSheet, 1);
    CurrentReportRequest.fromDate = end;
    CurrentReportRequest.asOfDate = end;
    CurrentReportRequest.fiscalYear = year;
    // One period fills both ends, since a balance sheet stands at a single date.
    CurrentReportRequest.firstPeriod = CurrentReportRequest.lastPeriod = static_cast<std::int16_t>(period);
    ExpectPrinted([&](std::int32_t id) { return BalanceSheet_Balance(id, year == 1 ? 0 : 1, period); },
                  "balance sheet, period " + std::to_string(period) + " of year " + std::to_string(year));
  }
  void ExpectProfitAndLoss(std::int32_t year, std::int32_t first, std::int32_t last) {
    Prepare(kProfitAndLoss, 1);
    CurrentReportRequest.fromDate = GetFiscalYearStartDate(static_cast<std::int16_t>(year));
    // A later first period starts on the day after the one before it ends: with first 4, the day
    // after the end of period 3.
    if (first > 1) CurrentReportRequest.fromDate = PeriodEnd(year, first - 1) + 1;
    CurrentReportRequest.toDate = PeriodEnd(year, last);
    CurrentReportRequest.fiscalYear = year;
    CurrentReportRequest.firstPeriod = static_cast<std::int16_t>(first);
    CurrentReportRequest.lastPeriod = static_cast<std::int16_t>(last);
    const ProfitLossAnalysisState state{year == 1 ? 0 : 1, first, last, 4, 0};
    // The row figures are computed by the lambda as names are met in the text; the two profit rows
    // are worked out beforehand, because they belong to no account.
    ExpectPrinted([&](std::int32_t id) { return ProfitLoss_Figures(id, state).range; },
                  "profit and loss, periods " + std::to_string(first) + "-" + std::to_string(last) + " of year " +
                      std::to_string(year),
                  ToCents(ProfitLoss_Figures(kProfitLossGrossProfitRow, state).range),
                  ToCents(ProfitLoss_Figures(kProfitLossNetProfitRow, state).range));
  }
  static DayNumber PeriodEnd(std::int32_t year, std::int32_t period) {
    // Walks day by day from the year's start while the next day still belongs to a period up to
    // the wanted one. For the year's last period the number falls back to 1 on the next day, and
    // the second condition stops the walk there, since 1 <= 12 alone would let it run on.
    DayNumber day = GetFiscalYearStartDate(static_cast<std::int16_t>(year));
    while (PeriodOfDay(day + 1) <= period && PeriodOfDay(day + 1) >= PeriodOfDay(day)) ++day;
    return day;
  }
  static void Prepare(std::int32_t reportId, std::int32_t group) {
    // The entry is looked up by report and group instead of by a fixed index; a negative result
    // means that the catalog has no such report.
    const std::int32_t index = FindReportCatalogEntry(reportId, group, 0);
    ASSERT_GE(index, 0) << reportId;
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind)) << reportId;
  }
  // Each printed account row's amount is the analysis's figure for the
  // account of that name; the profit rows are the analysis's profit rows.
  // The two earnings rows together are the two accounts' balances: the
  // statements keep each year's profit and loss in current earnings within
  // its year only, where the analysis shows what the accounts hold (the
  // books were never carried into a new year).
  template <typename Figure>
  void ExpectPrinted(Figure figure, const std::string& what, Cents gross = 0, Cents net = 0) {
    // Names are cut to the width of the printed column, so a long one still matches its line.
    // Where two accounts share a leaf name, the later one takes the entry.
    std::map<std::string, std::int32_t> byLeaf;
    for (const books::Account& a : books_.accounts) byLeaf[Leaf(a.name).substr(0, kNameWidth)] = a.id;
    const std::set<std::string> earnings = {Leaf(kCurrentEarnings), Leaf(kRetainedEarnings)};
    Cents earningsPrinted = 0, earningsShown = 0;
    int accounts = 0;
    for (const std::string& line : RenderReportBodyLines()) {
      Cents cents = 0;
      // Headings and short lines carry no amount and are passed over.
      if (line.size() <= kAmountColumn || !PrintedCents(Trimmed(line.substr(kAmountColumn)), &cents)) continue;
      const std::string name = Trimmed(line.substr(kNameColumn, kNameWidth));
      if (earnings.count(name) != 0) {
        // Only the sum of the two earnings rows is compared, after the loop.
        earningsPrinted += cents;
        earningsShown += ToCents(figure(byLeaf[name]));
      } else if (byLeaf.count(name) != 0) {
        ++accounts;
        EXPECT_EQ(cents, ToCents(figure(byLeaf[name]))) << what << ": " << name;
      } else if (name == "Gross Profit") {
        EXPECT_EQ(cents, gross) << what;
      } else if (name == "Net Profit (Loss)") {
        EXPECT_EQ(cents, net) << what;
      }
    }
    // Without this a report that printed nothing, or whose columns had moved, would pass, because
    // the loop would have compared no line.
    EXPECT_GT(accounts, 3) << what << " prints its accounts";
    EXPECT_EQ(earningsPrinted, earningsShown) << what << ": the earnings rows";
  }

  // The aging summaries print each card's row and the total as the
  // analysis ages them by days from the documents' dates, as at the last
  // document's date (the summaries leave out documents dated after their
  // date, the analysis counts them as current).
  void ExpectAgingReports() {
    const AgingRules rules = AgingRules_OfCompany();
    AgingSideState state;
    state.agingDate = lastDocumentDate_;
    for (const std::int32_t side : {0, 1}) {
      Prepare(side == 0 ? kReceivablesAgingSummary : kPayablesAgingSummary, side == 0 ? kSalesGroup : kPurchasesGroup);
      // Both ends of the request get the same date as the analysis state, so the two sides age
      // from one day.
      CurrentReportRequest.fromDate = CurrentReportRequest.toDate = state.agingDate;
      std::map<std::string, AgingRow> printed;
      for (const std::string& line : RenderReportBodyLines()) ReadAgingLine(line, &printed);
      std::map<std::string, AgingRow> shown;
      for (const std::int32_t card : cards_) {
        const AgingRow row = Figures(AgingAnalysis_RowFigures(side, card, rules, state));
        // Cards with a total of 0 are left out, as they are expected to be missing from the
        // printed summary.
        if (row.figures[0] != 0) shown[cardNames_.at(card)] = row;
      }
      // The grand total goes under the empty name, which is what ReadAgingLine makes of a line
      // without one.
      shown[""] = Figures(AgingAnalysis_ComputeTotals(side, rules, state));
      // Comparing whole maps also finds a card that is printed but not shown, or the reverse.
      EXPECT_EQ(printed, shown) << "the aging summary of side " << side;
    }
  }
  // A line ending in the four columns and the total, after the card's name
  // (none on the grand total's line); purchases print positive as owed.
  static void ReadAgingLine(const std::string& line, std::map<std::string, AgingRow>* rows) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    // Fewer than five words can't hold the four columns and the total. A word among the last five
    // that is not a money text also ends the reading, which drops the headings.
    if (words.size() < 5) return;
    AgingRow row;
    for (std::size_t k = 0; k < 5; ++k) {
      Cents cents = 0;
      if (!PrintedCents(words[words.size() - 5 + k], &cents)) return;
      // The fifth figure is the total and goes to index 0, the others to 1 to 4. The sign is
      // dropped, so this comparison checks sizes only.
      row.figures[k == 4 ? 0 : k + 1] = cents < 0 ? -cents : cents;
    }
    std::string name;
    // All words before the last five form the name: a line for Card 3 has seven words, and the
    // first two are joined again with one space.
    for (std::size_t k = 0; k + 5 < words.size(); ++k) name += (name.empty() ? "" : " ") + words[k];
    (*rows)[name] = row;
  }

  // Holds the generated books and the model's output for the life of the test.
  TempFolder folder_;
  int seed_ = 83;
  books::Books books_;
  std::map<std::int32_t, std::string> names_;
  // Filled by Seed in the order of the model's rows; a position in them is the number the model
  // uses, so nothing may be removed or sorted.
  std::vector<std::int32_t> items_, cards_, terms_, documents_, templates_, contacts_;
  std::map<std::int32_t, std::string> cardNames_;
  // Keyed by list and level; filled by Expect and emptied by ExpectLists within each step.
  std::map<std::pair<std::int16_t, std::int32_t>, std::vector<std::pair<std::string, bool>>> expectedRows_;
  std::map<std::pair<std::int16_t, std::int32_t>, std::vector<std::vector<std::string>>> expectedShares_;
  std::map<std::int32_t, std::set<std::int32_t>> expectedToDo_;
  // Pairs of year, 0 for last and 1 for this, and period touched by the step's posting.
  std::set<std::pair<std::int32_t, std::int32_t>> postedPeriods_;
  std::int32_t (*savedHook_)(std::int16_t, std::uint8_t*) = nullptr;
  DayNumber savedToday_ = 0;
  DayNumber lastDocumentDate_ = 0;
};

TEST_F(AnalysisBooksProperty, EveryAnalysisAgingAndToDoFigureIsTheModelsAfterEachStep) {
  SCOPED_TRACE("model seed " + std::to_string(seed_) + " (ZORV_ANALYSIS_SEED)");
  const std::vector<std::string> rows = ModelRows();
  ASSERT_FALSE(rows.empty()) << "the model ran";
  ASSERT_TRUE(BeginUpdate());
  std::size_t at = 0;
  // The position is shared by this loop and the ones below, so each row is used exactly once and
  // seeding ends at the first step row.
  for (; at < rows.size() && rows[at].rfind("step\t", 0) != 0; ++at) Seed(Fields(rows[at]));
  EndUpdate();
  int steps = 0;
  while (at < rows.size()) {
    const std::vector<std::string> step = Fields(rows[at++]);
    SCOPED_TRACE("step " + std::to_string(steps) + ": " + Joined(step));
    Apply(step);
    // Uses up the rows of this step. For the last step it reaches the end of the list, which is
    // how whole below knows that it is the last.
    for (; at < rows.size() && rows[at].rfind("step\t", 0) != 0; ++at) Expect(Fields(rows[at]));
    ExpectLists();
    // The balance sheet at every period of both years at the start and the
    // end, between them at the periods a posting changed; the profit and
    // loss over every range at the start and the end, between them after a
    // posting over each single period and the whole year.
    const bool whole = steps == 0 || at == rows.size();
    for (const std::int32_t year : {0, 1}) {
      for (std::int32_t period = 1; period <= 12; ++period) {
        if (whole || postedPeriods_.count({year, period}) != 0) ExpectBalanceSheet(year, period);
      }
      for (std::int32_t first = 1; first <= 12; ++first) {
        for (std::int32_t last = first; last <= 12; ++last) {
          // For a whole check this is 78 ranges per year, 12 * 13 / 2. After a posting in between
          // it is 13: the twelve single periods and the full year. A day turned over posts
          // nothing, so it prints no profit and loss.
          if (whole || (step[1] == "post" && (first == last || (first == 1 && last == 12)))) {
            ExpectProfitAndLoss(year, first, last);
          }
        }
      }
    }
    // Forgotten only after the sheets are printed, so the next step prints just its own periods.
    postedPeriods_.clear();
    if (whole) ExpectAgingReports();
    ++steps;
  }
  // Pins the number of steps, so a model output that was cut short can't pass with fewer checks.
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(ProgramFailureFlag, 0);
  const std::vector<std::string> problems = setuptest::RecordFileProblems(
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
       26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 45, 46, 47});
  // The message is built only when the check fails, so there is then a first problem to show.
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first: " << problems.front();
}

}  // namespace

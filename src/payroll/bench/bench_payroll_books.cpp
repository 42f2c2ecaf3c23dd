// The payroll benchmarks' company; see bench_payroll_books.h.
#include "payroll/bench/bench_payroll_books.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/alerts.h"
#include "core/resource_files.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_load.h"

namespace benchpay {
namespace {

constexpr std::int16_t kTaxTableTexts = 6030;
constexpr std::int16_t kItemFileName = 10;
constexpr std::int16_t kItemKey = 40;
// Byte offset in the company record of the salary base category. The hourly one is written 4 bytes
// further on, at 300, since these fields hold 32-bit ids.
constexpr int kBaseSalaryOffset = 296;
constexpr std::int32_t kBaseSalaryField = 648;
constexpr std::int32_t kBaseHourlyField = 649;
constexpr std::int32_t kLinkedCash = 19;
constexpr std::int32_t kLinkedCheque = 20;
constexpr std::int32_t kLinkedElectronic = 3;
constexpr std::int32_t kLinkedTaxes = 23;
constexpr std::int16_t kPayrollJournal = 3;
constexpr std::int16_t kPaycheckKind = 113;
constexpr std::uint32_t kStateArea = 1u << 16;
// A deduction's fixed amount per pay and its period (0: per pay).
constexpr int kDeductionAmount = 84;
constexpr int kDeductionPeriod = 108;
// Calculation kind 2, shifted to its place in the category's flags. Deduction passes it as the
// whole flags value.
constexpr std::uint32_t kFixedAmount = 2u << payroll_category::kCalculationShift;
// A million lines take 50 updates of this many. One update for all of them would hold every line
// until its end.
constexpr int kLinesPerUpdate = 20000;

// The rates the written history and paychecks withhold at: federal,
// social security, Medicare, Pennsylvania.
constexpr double kTaxRates[4] = {0.10, 0.062, 0.0145, 0.0307};

// Makes a record and leaves it in use, with *r pointing at no fewer than size bytes. The caller
// fills it through *r and then has to release it under the same type and the returned id.
std::int32_t NewFilled(std::int16_t type, std::int16_t kind, std::int32_t size, std::uint8_t** r) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  *r = UseRecordAtLeast(type, id, size);
  return id;
}

std::int32_t Account(std::int16_t classification) {
  std::uint8_t* r = nullptr;
  const std::int32_t id = NewFilled(kRecordTypeAccount, kKindAccount, account::kSize, &r);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int16_t>(r, account::kLevel, 1);
  PutField<std::int16_t>(r, account::kDetail, 1);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

// The type is given twice, as the kind of the new record and as the type code in its body, and the
// two must agree. Accruals and taxes come with account 0, wages and deductions with a real one.
std::int32_t Category(std::int16_t type, const std::string& name, std::uint32_t flags, std::int32_t account) {
  std::uint8_t* r = nullptr;
  const std::int32_t id = NewFilled(kRecordTypePayrollCategory, type, payroll_category::kFullSize, &r);
  PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
  PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
  PutFieldText(r, payroll_category::kName, name.c_str(), payroll_category::kNameLength);
  PutField<std::int32_t>(r, payroll_category::kFirstAccount, account);
  PutField<double>(r, payroll_category::kRateMultiplier, 1.0);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  return id;
}

// Counted from 0, so four deductions take 10, 15, 20 and 25, together 70.00 a pay. The category,
// the history and the paycheck lines all take their amount from here and so stay equal.
double DeductionAmount(std::size_t n) { return 10.0 + 5.0 * static_cast<double>(n); }

std::int32_t Deduction(std::size_t n, std::int32_t payable) {
  const std::int32_t id = Category(payroll_category::kDeductions, "Deduction " + std::to_string(n + 1), kFixedAmount, payable);
  // Category has already released the record, so it is taken into use a second time for the two
  // fields that deductions alone have.
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
  PutField<double>(r, kDeductionAmount, DeductionAmount(n));
  PutField<std::int16_t>(r, kDeductionPeriod, 0);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  return id;
}

// A tax category of the tax's wage base kind, linked from its tax record.
std::int32_t TaxCategory(const char* code, std::uint32_t kind, std::uint32_t area) {
  // The kind is a bit number, not a value: kind 5 sets flag 32, and Pennsylvania's kind 2 with its
  // area bit gives 4 + 65536 = 65540.
  const std::int32_t id = Category(payroll_category::kTaxes, code, (1u << kind) | area, 0);
  std::uint8_t* c = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
  PutFieldText(c, payroll_category::kTaxCode, code, payroll_tax::kCodeLength);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  // Finds a record only once the tax tables are loaded. Codes are four characters wide, which is
  // why "PA  " carries two trailing spaces.
  const std::int32_t tax = PayrollTax_FindByCode(code);
  if (tax == 0) Fail("a tax of the shipped tables is missing");
  // The link runs both ways: the category holds the tax's code, the tax record holds the
  // category's id.
  PutField<std::int32_t>(UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize), payroll_tax::kCategory, id);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  return id;
}

// Accounts come first because the links and the categories store their ids. At least two wage
// categories are needed, as wages[0] and wages[1] become the base salary and base hourly
// categories.
void WriteChartAndCategories(const BooksSize& size, PayrollBooks* b) {
  BeginUpdate();
  SetCurrentPayrollYear(kYear);
  b->bank = Account(0);
  b->wageExpense = Account(5);
  b->payable = Account(1);
  for (const std::int32_t role : {kLinkedCash, kLinkedCheque, kLinkedElectronic}) SetCompanyLinkedAccount(role, b->bank);
  SetCompanyLinkedAccount(kLinkedTaxes, b->payable);
  for (int n = 0; n < size.wageCategories; ++n) {
    const std::uint32_t flags = n == 0 ? payroll_category::kSalaryBit : payroll_category::kHourlyBit;
    b->wages.push_back(Category(payroll_category::kWages, "Wage " + std::to_string(n + 1), flags, b->wageExpense));
  }
  SetCompanyLong(kBaseSalaryOffset, kBaseSalaryField, b->wages[0]);
  SetCompanyLong(kBaseSalaryOffset + 4, kBaseHourlyField, b->wages[1]);
  for (int n = 0; n < size.deductionCategories; ++n) b->deductions.push_back(Deduction(static_cast<std::size_t>(n), b->payable));
  for (int n = 0; n < 2; ++n) b->accruals.push_back(Category(payroll_category::kAccruals, "Leave " + std::to_string(n + 1), 0, 0));
  b->federal = TaxCategory("FED ", 1, 0);
  b->state = TaxCategory("PA  ", 2, kStateArea);
  b->medicare = TaxCategory("FMED", 4, 0);
  b->socialSecurity = TaxCategory("FSOC", 5, 0);
  // The id of the tax record itself, which the employee cards refer to; b->state is the id of the
  // category made for that tax.
  b->stateTax = PayrollTax_FindByCode("PA  ");
  EndUpdate();
}

// Eighty salaries in turn, from 41,600 to 82,680. The steps of 520 make whole weekly wages:
// employee 3 earns 43,160 a year, 830.00 a week. A twelfth is often not a whole cent, so monthly
// amounts need rounding.
double Salary(int e) { return 41600.0 + 520.0 * (e % 80); }
int PeriodsOf(bool weekly) { return weekly ? 52 : 12; }

// Used both for the list stored with a card and for the reads of PaycheckReads, so the two cover
// the same categories. With 9 wages and 4 deductions it gives 9 + 4 + 2 + 4 = 19.
std::vector<std::int32_t> EmployeeCategories(const PayrollBooks& b) {
  std::vector<std::int32_t> all = b.wages;
  all.insert(all.end(), b.deductions.begin(), b.deductions.end());
  all.insert(all.end(), b.accruals.begin(), b.accruals.end());
  for (const std::int32_t tax : {b.federal, b.socialSecurity, b.medicare, b.state}) all.push_back(tax);
  return all;
}

std::int32_t Employee(const PayrollBooks& b, int e, bool weekly) {
  std::uint8_t* r = nullptr;
  const std::int32_t card = NewFilled(kRecordTypeCard, card::kEmployee, card::kRecordLength, &r);
  char name[32];
  std::snprintf(name, sizeof name, "Employee %05d", e);
  PutFieldText(r, card::kName, name, card::kCompanyNameLength);
  PutField<std::int16_t>(r, card::kType, card::kEmployee);
  PutField<std::int32_t>(r, card::kAccount, b.wageExpense);
  PutField<std::int16_t>(r, card::kLayout, weekly ? 1 : 4);
  PutField<double>(r, card::kSalary, Salary(e));
  // Status and allowances vary with the number, so that neighbours differ: employee 5 gets status
  // 1 and 1 allowance, employee 6 status 0 and 2 allowances.
  PutField<std::int16_t>(r, card::kFilingStatus, static_cast<std::int16_t>(e % 2));
  PutField<double>(r, card::kAllowances, e % 4);
  PutField<std::int32_t>(r, card::kTaxRef312, b.stateTax);
  ReleaseRecord(kRecordTypeCard, card);
  // The list is stored under the card's id, after the card is filled and released.
  StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, EmployeeCategories(b));
  return card;
}

// One yearly history record with the same amount in each month paid.
std::int32_t History(std::int32_t employee, std::int32_t category, std::int16_t selector, double monthly) {
  std::uint8_t* r = nullptr;
  const std::int32_t id = NewFilled(kRecordTypePayrollHistory, payroll_history::kKind, payroll_history::kSize, &r);
  PutField<std::int32_t>(r, payroll_history::kCategory, category);
  PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
  PutField<std::int16_t>(r, payroll_history::kSelector, selector);
  // The months are doubles in a row, 8 bytes apart. November and December are not written here.
  for (int m = 0; m < kMonthsPaid; ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, monthly);
  ReleaseRecord(kRecordTypePayrollHistory, id);
  return id;
}

// Two records per wage, one per deduction and accrual, two per tax: 18 + 4 + 2 + 8 = 32 with the
// default counts. The pay run benchmark stops unless 3,125 employees give exactly 100,000, so a
// record added here changes that check too.
void WriteEmployeeHistory(PayrollBooks* b, std::size_t e, double monthlyWage) {
  const std::int32_t card = b->employees[e];
  std::vector<std::int32_t>& h = b->history[e];
  for (std::size_t w = 0; w < b->wages.size(); ++w) {
    const double amount = w == 0 ? RoundToDecimals(2, monthlyWage) : 10.0;
    h.push_back(History(card, b->wages[w], 0, amount));
    h.push_back(History(card, b->wages[w], 1, w == 0 ? 173.33 : 0.5));
  }
  for (std::size_t d = 0; d < b->deductions.size(); ++d) h.push_back(History(card, b->deductions[d], 0, DeductionAmount(d)));
  for (const std::int32_t accrual : b->accruals) h.push_back(History(card, accrual, 1, 6.67));
  const std::int32_t taxes[4] = {b->federal, b->socialSecurity, b->medicare, b->state};
  for (int t = 0; t < 4; ++t) {
    // The tax is worked out from the unrounded wage and then rounded. For employee 0, 41,600 / 12
    // = 3,466.67 gives 346.67 federal, 214.93 social security, 50.27 Medicare and 106.43 state.
    h.push_back(History(card, taxes[t], 0, RoundToDecimals(2, monthlyWage * kTaxRates[t])));
    h.push_back(History(card, taxes[t], 2, RoundToDecimals(2, monthlyWage)));
  }
  // The month is rounded before it is multiplied, to match the ten stored amounts: 3,466.67 times
  // 10 is 34,666.70, where the unrounded wage would give 34,666.67.
  b->federalWages += RoundToDecimals(2, RoundToDecimals(2, monthlyWage) * kMonthsPaid);
}

void WriteEmployees(const BooksSize& size, PayrollBooks* b) {
  // Sized beforehand because WriteEmployeeHistory fills history[e] by index. It also reads
  // employees[e], so the card has to be pushed before the history is written.
  b->history.resize(static_cast<std::size_t>(size.employees));
  // Updates of 500 employees: 3,125 make six full ones and a last one of 125.
  for (int e = 0; e < size.employees; e += 500) {
    BeginUpdate();
    for (int i = e; i < std::min(size.employees, e + 500); ++i) {
      const bool weekly = i < size.weekly;
      b->employees.push_back(Employee(*b, i, weekly));
      WriteEmployeeHistory(b, static_cast<std::size_t>(i), Salary(i) / 12.0);
    }
    EndUpdate();
  }
}

// Writes journal lines as the posting stores them, in updates of many.
class JournalWriter {
 public:
  // Keeps a pointer to the books and counts into them, so they must outlive the writer.
  explicit JournalWriter(PayrollBooks* b) : b_(b) {}
  // Ends the last, partly filled update. The lines are complete only once the writer is gone,
  // which in WriteJournal is at its return.
  ~JournalWriter() {
    if (inUpdate_) EndUpdate();
  }
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  struct Line {
    DayNumber date;
    std::int32_t account;
    double amount;  // a debit when above 0
    std::int32_t card = 0;
    std::int32_t category = 0;
    bool owed = false;  // counts toward the pay: a liability line
    bool paycheck = false;
  };
  void Write(const Line& l) {
    // An update is opened by the first line that needs it, so a count that is an exact multiple of
    // 20,000 leaves no empty update behind.
    if (!inUpdate_) {
      BeginUpdate();
      inUpdate_ = true;
    }
    std::int32_t yearIndex = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(l.date, false, &yearIndex, &period);
    std::uint8_t* r = nullptr;
    const std::int32_t id = NewFilled(kRecordTypeJournal, kKindJournalLine, journal::kSize, &r);
    // The amount is stored without its sign and the side goes into the flags: -49.60 becomes 49.60
    // with kCredit. Zero counts as a debit.
    PutField<double>(r, journal::kAmount, std::fabs(l.amount));
    PutField<std::int32_t>(r, journal::kAccount, l.account);
    PutField<DayNumber>(r, journal::kDate, l.date);
    PutField<std::uint32_t>(r, journal::kFlags, (l.amount < 0 ? journal::kCredit : 0) | (l.owed ? journal::kFlagI : 0));
    PutField<std::int16_t>(r, journal::kPeriod, period);
    PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(yearIndex));
    // Card and category are stored for paycheck lines alone; on a plain line they are ignored even
    // when set.
    if (l.paycheck) {
      PutField<std::int16_t>(r, journal::kJournalClass, kPayrollJournal);
      PutField<std::int16_t>(r, journal::kSourceKind, kPaycheckKind);
      PutField<std::int16_t>(r, journal::kSecondKind, kPaycheckKind);
      PutField<std::int32_t>(r, journal::kCard, l.card);
      PutField<std::int32_t>(r, journal::kPayrollCategory, l.category);
    }
    ReleaseRecord(kRecordTypeJournal, id);
    ++b_->journalLines;
    if (l.owed) {
      DateRec d{};
      DayNumberToDateRec(l.date, &d);
      // Months count from 1, the array from 0, so October is owedLines[9]. The Pay Liabilities
      // benchmark compares its listing with that entry.
      ++b_->owedLines[d.month - 1];
    }
    if (++inThisUpdate_ == kLinesPerUpdate) {
      EndUpdate();
      inUpdate_ = false;
      inThisUpdate_ = 0;
    }
  }

 private:
  PayrollBooks* b_;
  bool inUpdate_ = false;
  int inThisUpdate_ = 0;
};

// A paycheck's lines: the net on the bank, the salary, each deduction and
// each tax withheld.
void WritePaycheck(JournalWriter& w, const PayrollBooks& b, std::int32_t card, DayNumber date, double wage) {
  // The lines add up to zero. A wage of 800.00 less deductions of 70.00 and taxes of 80.00, 49.60,
  // 11.60 and 24.56 leaves a net of 564.24. With four deductions that makes 10 lines, 8 of them
  // owed.
  double net = wage;
  w.Write({date, b.wageExpense, wage, card, b.wages[0], false, true});
  for (std::size_t d = 0; d < b.deductions.size(); ++d) {
    w.Write({date, b.payable, -DeductionAmount(d), card, b.deductions[d], true, true});
    net -= DeductionAmount(d);
  }
  const std::int32_t taxes[4] = {b.federal, b.socialSecurity, b.medicare, b.state};
  for (int t = 0; t < 4; ++t) {
    const double tax = RoundToDecimals(2, wage * kTaxRates[t]);
    w.Write({date, b.payable, -tax, card, taxes[t], true, true});
    net -= tax;
  }
  // Repeated subtraction of doubles can leave a tiny remainder, so the net is rounded to cents
  // before it is stored.
  w.Write({date, b.bank, -RoundToDecimals(2, net), card, 0, false, true});
}

// Paychecks are written first and plain lines fill the rest. The count is a target, not a limit:
// when the paychecks alone exceed it, none are dropped and no plain line is added.
void WriteJournal(const BooksSize& size, PayrollBooks* b) {
  JournalWriter w(b);
  const DayNumber first = DayNumberOf(kYear, 1, 2);
  for (std::size_t e = 0; e < b->employees.size(); ++e) {
    const bool weekly = static_cast<int>(e) < size.weekly;
    const double wage = RoundToDecimals(2, Salary(static_cast<int>(e)) / PeriodsOf(weekly));
    if (weekly) {
      // From January 2 in steps of seven days to October 30, which makes 44 paychecks, five of
      // them in October.
      for (DayNumber d = first; d <= DayNumberOf(kYear, kMonthsPaid, 31); d += 7) WritePaycheck(w, *b, b->employees[e], d, wage);
    } else {
      // Day 28 exists in every month, so no month needs a special case.
      for (int m = 1; m <= kMonthsPaid; ++m) WritePaycheck(w, *b, b->employees[e], DayNumberOf(kYear, m, 28), wage);
    }
  }
  const DayNumber span = DayNumberOf(kYear, 12, 31) - first;
  // A fixed start makes the same lines in every run, so timings compare like with like. The
  // unsigned arithmetic wraps around by definition.
  std::uint32_t seed = 17;
  for (std::int64_t n = b->journalLines; n < size.journalLines; ++n) {
    seed = seed * 1103515245u + 12345u;
    // The remainder stays below span, which is 363, so the days run from January 2 to December 30.
    const DayNumber day = first + static_cast<DayNumber>((seed >> 4) % static_cast<std::uint32_t>(span));
    const double amount = static_cast<double>((seed >> 12) % 100000) / 100.0;
    // Multiplier and increment are both odd, so the lowest bit flips at each step and debits and
    // credits take turns, starting with a debit. Each line stands alone, without a matching entry
    // on another account.
    w.Write({day, (seed & 2) != 0 ? b->bank : b->wageExpense, (seed & 1) != 0 ? -amount : amount});
  }
}

}  // namespace

std::int64_t PayrollBooks::historyRecords() const {
  std::int64_t n = 0;
  for (const std::vector<std::int32_t>& h : history) n += static_cast<std::int64_t>(h.size());
  return n;
}

void Fail(const char* what) {
  // Goes to the error stream, apart from the results on standard output. The exit does not unwind
  // the stack, so destructors of the callers' locals do not run.
  std::fprintf(stderr, "benchmark aborted: %s\n", what);
  std::exit(1);
}

std::string ShippedTaxTableBytes() {
  // Opened as binary so that no byte is translated on the way. When the file cannot be opened the
  // result is empty, and it is left to the loader to report that.
  std::ifstream in(ResourceFilesFolder() + GetIndString(kTaxTableTexts, kItemFileName).c_str(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The order is fixed: tax categories look up loaded tax records, employees hold the categories,
// and paychecks name both.
PayrollBooks WritePayrollBooks(const BooksSize& size) {
  if (LoadTaxTableFileBytes(ShippedTaxTableBytes(), GetIndString(kTaxTableTexts, kItemKey).c_str()) != TaxTableFault::kNone) {
    Fail("the shipped tax tables did not load");
  }
  PayrollBooks b;
  WriteChartAndCategories(size, &b);
  WriteEmployees(size, &b);
  if (size.journalLines > 0) WriteJournal(size, &b);
  return b;
}

namespace {
std::int16_t lastAlert = 0;
// Called in place of showing an alert, so a headless run does not wait for a button. The id is
// kept for LastAlert, each new alert replacing the one before.
std::int16_t Answer(std::int16_t alertId) {
  lastAlert = alertId;
  return 1;
}
}  // namespace

void OpenPayrollProgram() {
  OpenProgramResources();
  SetAlertResponder(Answer);
}

std::unique_ptr<PayrollCompany> NewPayrollCompany(const BooksSize& size) {
  // Comes before the company is made, so that alerts during its creation and filling are answered
  // too.
  OpenPayrollProgram();
  auto company = std::make_unique<PayrollCompany>();
  // The member file opens the company in its constructor; the books can be written only after
  // that.
  company->books = WritePayrollBooks(size);
  return company;
}

std::int16_t LastAlert() { return lastAlert; }

PlainReader::PlainReader(const std::string& path) {
  sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  // Both statements are prepared once here, so the timed reads bind and step them without parsing
  // SQL again.
  sqlite3_prepare_v2(db_, "SELECT body FROM rec WHERE type=? AND id=?", -1, &one_, nullptr);
  sqlite3_prepare_v2(db_, "SELECT body FROM rec WHERE type=?", -1, &all_, nullptr);
}

PlainReader::~PlainReader() {
  // Statements are finalized before the connection they belong to is closed.
  sqlite3_finalize(one_);
  sqlite3_finalize(all_);
  sqlite3_close_v2(db_);
}

namespace {
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
std::int64_t total = 0;
void Take(sqlite3_stmt* q) {
  // The blob belongs to SQLite and stays valid only until the next step or reset, so its byte is
  // taken at once. The length check keeps index 16 inside the body.
  const void* body = sqlite3_column_blob(q, 0);
  const int bytes = sqlite3_column_bytes(q, 0);
  if (body != nullptr && bytes >= 20) total += static_cast<const std::uint8_t*>(body)[16];
}
}  // namespace

double PlainReader::ReadSeconds(const std::vector<std::pair<int, std::int32_t>>& records) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& [type, id] : records) {
    sqlite3_bind_int(one_, 1, type);
    sqlite3_bind_int(one_, 2, id);
    if (sqlite3_step(one_) == SQLITE_ROW) Take(one_);
    // A statement that has been stepped must be reset before it can be bound again. Outside a
    // transaction the reset also ends the read, so each record costs a transaction of its own.
    sqlite3_reset(one_);
  }
  return Seconds(start);
}

double PlainReader::ReadSecondsInOneTransaction(const std::vector<std::pair<int, std::int32_t>>& records) {
  const auto start = std::chrono::steady_clock::now();
  // A plain BEGIN takes no lock yet; the first read opens the snapshot that the following ones
  // share. The time returned includes BEGIN and COMMIT, and the inner ReadSeconds result is
  // dropped.
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  ReadSeconds(records);
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return Seconds(start);
}

double PlainReader::ReadTypeSeconds(int type) {
  const auto start = std::chrono::steady_clock::now();
  sqlite3_bind_int(all_, 1, type);
  while (sqlite3_step(all_) == SQLITE_ROW) Take(all_);
  sqlite3_reset(all_);
  return Seconds(start);
}

std::vector<std::pair<int, std::int32_t>> PaycheckReads(const PayrollBooks& books, std::size_t employee) {
  // With the default counts the list has 1 card, 19 categories, 32 history records and 4 taxes, 56
  // reads in all. An employee index out of range throws from at().
  std::vector<std::pair<int, std::int32_t>> reads = {{kRecordTypeCard, books.employees.at(employee)}};
  for (const std::int32_t category : EmployeeCategories(books)) reads.emplace_back(kRecordTypePayrollCategory, category);
  for (const std::int32_t history : books.history.at(employee)) reads.emplace_back(kRecordTypePayrollHistory, history);
  // The tax ids are looked up through the program's own records, so the company has to be open.
  // The lookup happens while the list is made, outside the plain reader's timing.
  for (const char* code : {"FED ", "FSOC", "FMED", "PA  "}) reads.emplace_back(payroll_tax::kRecordType, PayrollTax_FindByCode(code));
  return reads;
}

}  // namespace benchpay

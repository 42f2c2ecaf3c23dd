// The payroll information export; see payroll_export.h.
#include "payroll/payroll_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "core/alerts.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "payroll/payroll_export_codes.h"
#include "payroll/payroll_export_file.h"
#include "payroll/payroll_tax_records.h"

namespace {

// Line tags and fixed values (string list 16229).
constexpr std::int16_t kTags = 16229;
constexpr std::int16_t kPeriodTag = 5, kEmployerTag = 6, kEmployeeTag = 7, kSalaryItem = 8, kHourlyItem = 9,
                       kCategoryTag = 10, kEmployeeTotalsTag = 11, kEmployeeAmountTag = 12, kCompanyTotalsTag = 14,
                       kCompanyAmountTag = 15, kDefaultCodeItem = 17, kTrailerTag = 18, kTrailerValueItem = 19;
constexpr std::int16_t kTrailerTexts = 16241;
constexpr std::int16_t kTrailerItems[] = {1, 2, 9, 10, 11};
constexpr std::int16_t kFilingStatusNames = 568;
constexpr std::int16_t kFileNameItem = 33, kFileExtensionItem = 38, kNotWrittenItem = 37;
constexpr std::int16_t kHistoryByCategory = 2;
constexpr std::int16_t kCardsOfKindByName = 4;
constexpr int kCategoryLimit = 92;
constexpr int kCategoryRecordSize = 100;
// The company's W-3 record (record type 12, kind 44, no card) and its texts.
constexpr std::int16_t kW2Kind = 44;
constexpr std::int16_t kCardRecordsByKindAndCard = 2;
constexpr int kW2Text = 220;
// Employee card fields.
constexpr int kCardBirth = card::kDate324, kCardStart = card::kDate328, kCardEnd = card::kTermination;
constexpr std::int16_t kSsnItem = 7;

std::string Tag(std::int16_t item) { return GetIndString(kTags, item).c_str(); }

double Add(double total, double amount) { return RoundToDecimals(2, total + amount); }

std::string DigitsOnly(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

std::string Line(const std::string& text, int n) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) return std::string();
    start = end + 2;
  }
  const std::size_t end = text.find("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

struct HistoryRow {
  std::int32_t category = 0, employee = 0;
  std::int16_t selector = 0;
  std::array<double, 12> months{};
};

// Every history record in the order of the category index.
std::vector<HistoryRow> HistoryRows() {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FirstRecordId(kRecordTypePayrollHistory, kHistoryByCategory); id != 0;
       id = NextRecordId(kRecordTypePayrollHistory, kHistoryByCategory)) {
    ids.push_back(id);
  }
  std::vector<HistoryRow> rows;
  for (std::int32_t id : ids) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    if (r == nullptr) continue;
    HistoryRow row;
    row.category = GetField<std::int32_t>(r, payroll_history::kCategory);
    row.employee = GetField<std::int32_t>(r, payroll_history::kEmployee);
    row.selector = GetField<std::int16_t>(r, payroll_history::kSelector);
    for (int m = 0; m < 12; ++m) row.months[m] = GetField<double>(r, payroll_history::kMonthly + 8 * m);
    ReleaseRecord(kRecordTypePayrollHistory, id);
    rows.push_back(row);
  }
  return rows;
}

double YearToDate(const HistoryRow& row, int month) {
  double total = 0;
  for (int m = 0; m <= month; ++m) total = Add(total, row.months[m]);
  return total;
}

// The part of a month's wages under the limit, given the year to date.
double Capped(double amount, double toDate, double limit) {
  if (toDate <= limit) return amount;
  const double before = toDate - amount;
  return before < limit ? limit - before : 0;
}

// A line of a recorded paycheck (journal class 3, source kind 113): line 0
// is the payment, naming the employee as its balance card.
struct PaycheckLine {
  std::int32_t set = 0, lineNumber = 0, category = 0, employee = 0;
  DayNumber date = 0;
  double signedAmount = 0;  // credits negative
  bool excluded = false;    // a wage kept out of gross wages
};

constexpr std::int16_t kPaycheckSource = 113;
constexpr std::int16_t kPaymentClass = 3;
constexpr std::int16_t kJournalByClass = 4;

// The paychecks' lines from the first day to the last, by date.
std::vector<PaycheckLine> PaycheckLines(DayNumber first, DayNumber last) {
  const std::int16_t lineClass = kPaymentClass;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&lineClass);
  std::vector<PaycheckLine> lines;
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, kJournalByClass, prefix, 2, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, kJournalByClass, prefix, 2, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    PaycheckLine line;
    line.date = GetField<DayNumber>(r, journal::kDate);
    if (GetField<std::int16_t>(r, journal::kSourceKind) == kPaycheckSource && line.date >= first && line.date <= last) {
      line.set = GetField<std::int32_t>(r, journal::kSetId);
      line.lineNumber = GetField<std::int32_t>(r, journal::kLineNumber);
      line.category = GetField<std::int32_t>(r, journal::kPayrollCategory);
      line.employee = GetField<std::int32_t>(r, journal::kBalanceCard);
      line.signedAmount = journal::SignedAmount(r);
      line.excluded = (journal::Flags(r) & journal::kFlagI) != 0;
      lines.push_back(line);
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  std::stable_sort(lines.begin(), lines.end(), [](const PaycheckLine& a, const PaycheckLine& b) { return a.date < b.date; });
  return lines;
}

struct Sums {
  double subject = 0, taxable = 0, amount = 0, employer = 0;
  bool Any() const { return subject != 0 || taxable != 0 || amount != 0 || employer != 0; }
};

struct Totals {
  double gross = 0, net = 0, withholding = 0, socialSecurity = 0, medicare = 0, credit = 0, modeOne = 0;
  double federalWages = 0, medicareWages = 0, ssWages = 0, ssTips = 0, modeOneSubject = 0, modeOneTaxable = 0;
  bool Any() const {
    for (double v : {gross, net, withholding, socialSecurity, medicare, credit, modeOne, federalWages, medicareWages,
                     ssWages, ssTips, modeOneSubject, modeOneTaxable}) {
      if (v != 0) return true;
    }
    return false;
  }
};

class Exporter {
 public:
  Exporter(const PayrollExportRequest& request, PayrollExportFile* file) : request_(request), file_(*file) {}
  void Write();

 private:
  const ExportCategory& Category(std::int32_t id);
  void HeaderAndPeriod();
  void CategoryLines();
  void EmployerLine();
  void EmployeeLine(std::int32_t card);
  void TrailerLines();
  void MonthLines(const std::vector<const HistoryRow*>& rows, int month, bool company);
  void ApplyAmount(const ExportCategory& c, double a, bool fromHistory, Sums* s, Totals* t) const;
  void ApplyWages(const ExportCategory& c, double a, double toDate, Sums* s, Totals* t) const;
  void SocialSecurityCap(const std::vector<const HistoryRow*>& rows, int month, bool company, Totals* t) const;
  void PaycheckMonth(int month, std::int32_t employee);
  void IndexPaychecks();
  void PaycheckDate(DayNumber day);
  void Paycheck(std::int32_t set, Totals* reported);
  void WageMonth(const std::vector<const HistoryRow*>& rows, int month, bool company, const Totals& reported);
  void PaycheckAmountLine(const ExportCategory& c, const Sums& s, DayNumber day, bool company);
  void PaycheckTotalsLine(const Totals& t, DayNumber day, bool company);
  void WageLine(const ExportCategory& c, const Sums& s, int month, bool company);
  void WageTotalsLine(const Totals& t, int month, bool company);
  std::string AmountCode(const ExportCategory& c, bool anyLinkedTax) const;
  void AmountLineHead(const ExportCategory& c, const std::string& code, const std::string& date, bool company);
  void AmountLine(const ExportCategory& c, const Sums& s, int month, bool company);
  void TotalsLine(const Totals& t, int month, bool company);
  std::string MonthEnd(int month) const;
  std::string W3Text(std::int16_t n) const;

  const PayrollExportRequest& request_;
  PayrollExportFile& file_;
  std::vector<HistoryRow> rows_;
  std::vector<PaycheckLine> paychecks_;
  // Where each paycheck's lines, and each employee's payment lines, stand
  // in paychecks_, in its order: a paycheck is found without a walk of
  // every line.
  std::map<std::int32_t, std::vector<std::size_t>> linesOfSet_;
  std::map<std::int32_t, std::vector<std::size_t>> paymentsOfEmployee_;
  DayNumber first_ = 0, last_ = 0;
  std::map<std::int32_t, ExportCategory> categories_;
  std::int32_t socialSecurityExpense_ = 0;
  double socialSecurityBase_ = 0;
  std::int32_t w3Text_ = 0;
};

const ExportCategory& Exporter::Category(std::int32_t id) {
  auto found = categories_.find(id);
  if (found == categories_.end()) found = categories_.emplace(id, ReadExportCategory(id)).first;
  return found->second;
}

std::string Exporter::MonthEnd(int month) const {
  const std::int16_t year = request_.period.year;
  return FormatExportDay(DayNumberOf(year, month + 1, DaysInMonth(month + 1, year)));
}

std::string Exporter::W3Text(std::int16_t n) const {
  return w3Text_ > 0 ? std::string(GetType2Text(n, w3Text_).c_str()) : std::string();
}

void Exporter::HeaderAndPeriod() {
  for (std::int16_t item = 1; item <= 3; ++item) file_.Text(Tag(item));
  file_.LastText(Tag(4));
  file_.EndLine();
  const TaxFormsPeriod& p = request_.period;
  file_.Text(Tag(kPeriodTag));
  file_.Integer(p.year);
  file_.Integer(TaxForms_SelectedQuarter(p));
  file_.Integer(TaxForms_SelectedMonth(p));
  file_.Text(FormatExportDay(TaxForms_PeriodStart(p)));
  file_.LastText(FormatExportDay(TaxForms_PeriodEnd(p)));
  file_.EndLine();
}

void Exporter::CategoryLines() {
  std::int32_t last = 0;
  for (const HistoryRow& row : rows_) {
    if (row.category == last) continue;
    last = row.category;
    const ExportCategory& c = Category(row.category);
    if (!c.read) continue;
    const CategoryCodes codes = CategoryFormCodes(c);
    const bool second = c.type == payroll_category::kExpenses && c.mode == 2;
    file_.Text(Tag(kCategoryTag));
    file_.Text(c.name);
    file_.Integer(c.id);
    file_.Text(codes.box14Label);
    file_.Text(codes.formCode);
    file_.Text(codes.stateCode);
    file_.Empty();
    file_.Text(second ? TaxSecondIdTextForCode(codes.stateCode) : TaxIdTextForCode(codes.stateCode));
    file_.EndLine();
  }
}

void Exporter::EmployerLine() {
  file_.Text(Tag(kEmployerTag));
  file_.Text(GetCompanyName().c_str());
  file_.Empty(14);
  file_.Text(DigitsOnly(GetCompanyText(2).c_str()));
  file_.Empty();
  file_.Text(request_.w2Form ? DigitsOnly(W3Text(6) + W3Text(7)) : DigitsOnly(GetCompanyText(18).c_str()));
  file_.Empty();
  file_.Text(request_.employerId);
  file_.Empty(3);
  file_.Text(W3Text(3));
  file_.Text(DigitsOnly(W3Text(4) + W3Text(5)));
  file_.Empty(4);
  file_.Text(request_.w2Form ? W3Text(8) : std::string(GetCompanyText(19).c_str()));
  file_.Empty(4);
  file_.EndLine();
}

void Exporter::EmployeeLine(std::int32_t cardId) {
  const std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, cardId, card::kRecordLength);
  if (card == nullptr) return;
  const bool individual = (GetField<std::uint32_t>(card, card::kFlags) & card::kFlagIndividual) != 0;
  const bool hourly = (GetField<std::uint32_t>(card, card::kFlags) & card::kFlagHourly) != 0;
  const std::string name = RecordText(kRecordTypeCard, cardId, card::kName,
                                      individual ? card::kLastNameLength : card::kCompanyNameLength);
  const std::string first =
      individual ? RecordText(kRecordTypeCard, cardId, card::kFirstName, card::kFirstNameLength) : std::string();
  const std::int32_t text = GetField<std::int32_t>(card, card::kMainText);
  const std::int32_t address = GetField<std::int32_t>(card, card::kAddressBase);
  const DayNumber birth = GetField<DayNumber>(card, kCardBirth), start = GetField<DayNumber>(card, kCardStart),
                  end = GetField<DayNumber>(card, kCardEnd);
  const double rate = GetField<double>(card, card::kSalary);
  const double allowances = GetField<double>(card, card::kAllowances);
  const std::int16_t status = GetField<std::int16_t>(card, card::kFilingStatus);
  const std::int32_t tax = GetField<std::int32_t>(card, card::kTaxRef308);
  ReleaseRecord(kRecordTypeCard, cardId);
  const std::string street = GetType18Text(1, address).c_str();
  const std::string state = GetType18Text(3, address).c_str();
  const std::string taxState = std::string(PayrollTax_GetText(tax).c_str()).substr(0, 2);
  file_.Text(Tag(kEmployeeTag));
  file_.Text(first);
  file_.Empty();
  file_.Text(name);
  file_.Empty();
  file_.Text(DigitsOnly(GetType2Text(kSsnItem, text).c_str()));
  file_.Text(Line(street, 0));
  file_.Text(GetType18Text(2, address).c_str());
  file_.Empty(2);
  file_.Text(state.size() >= 3 ? std::string() : state);
  file_.Text(DigitsOnly(GetType18Text(4, address).c_str()));
  file_.Text(GetType18Text(5, address).c_str());
  file_.Empty(11);
  file_.Text(FormatExportDay(start));
  file_.Text(FormatExportDay(end));
  file_.Empty();
  file_.Text(FormatExportDay(birth));
  file_.Amount(rate);
  file_.Integer(std::llround(allowances));
  file_.Text(Tag(hourly ? kHourlyItem : kSalaryItem));
  file_.Empty(2);
  file_.Text(taxState);
  file_.Empty(3);
  file_.Text(DigitsOnly(GetType18Text(7, address).c_str()));
  file_.Empty(3);
  file_.Text(taxState);
  file_.Text(GetIndString(kFilingStatusNames, status + 1).c_str());
  file_.Empty(5);
  file_.Text(Line(street, 1));
  file_.Empty();
  file_.EndLine();
}

void Exporter::TrailerLines() {
  const std::string values[] = {W2SetupEmployerId(), Tag(kTrailerValueItem), std::string(), W3Text(1), W3Text(2)};
  std::set<std::int32_t> employees;
  for (const HistoryRow& row : rows_) employees.insert(row.employee);
  for (int i = 0; i < 5; ++i) {
    file_.Text(Tag(kTrailerTag));
    file_.Text(request_.formName);
    file_.Text(GetIndString(kTrailerTexts, kTrailerItems[i]).c_str());
    file_.Empty();
    if (i == 2) file_.Integer(static_cast<std::int64_t>(employees.size()));
    else file_.Text(values[i]);
    file_.EndLine();
  }
}

void Exporter::ApplyAmount(const ExportCategory& c, double a, bool fromHistory, Sums* s, Totals* t) const {
  const double net = fromHistory ? 1.0 : 0.0;
  switch (c.type) {
    case payroll_category::kWages:
      t->gross = Add(t->gross, a);
      t->net = Add(t->net, net * a);
      s->amount = Add(s->amount, a);
      return;
    case payroll_category::kDeductions:
      t->net = Add(t->net, -net * a);
      s->amount = Add(s->amount, a);
      return;
    case payroll_category::kTaxes:
      t->net = Add(t->net, -net * a);
      if (c.taxCode == "FED ") t->withholding = Add(t->withholding, a);
      if (c.taxCode == "FMED") t->medicare = Add(t->medicare, a);
      if (c.taxCode == "FSOC") t->socialSecurity = Add(t->socialSecurity, a);
      if (c.taxCode == "EIC ") t->credit = Add(t->credit, -a);
      if (IsStateOrLocalKind(c.kind)) s->employer = Add(s->employer, a);
      else s->amount = Add(s->amount, c.taxCode == "EIC " ? -a : a);
      return;
    case payroll_category::kExpenses:
      if (c.mode == 0) {
        if (c.id == socialSecurityExpense_) t->socialSecurity = Add(t->socialSecurity, a);
        else t->medicare = Add(t->medicare, a);
        s->amount = Add(s->amount, a);
      } else if (c.mode == 4) {
        s->amount = Add(s->amount, a);
      } else if (c.mode == 1) {
        t->modeOne = Add(t->modeOne, a);
        s->employer = Add(s->employer, a);
      } else if (c.mode <= 3) {
        s->employer = Add(s->employer, a);
      }
      return;
    default: return;
  }
}

void Exporter::ApplyWages(const ExportCategory& c, double a, double toDate, Sums* s, Totals* t) const {
  if (c.type == payroll_category::kTaxes) {
    if (c.taxCode == "FED ") t->federalWages = Add(t->federalWages, a);
    if (c.taxCode == "FMED") t->medicareWages = Add(t->medicareWages, a);
    if (!IsStateOrLocalKind(c.kind)) return;
    s->subject = Add(s->subject, a);
    if (c.kind == 1 || c.kind == 2) s->taxable = s->subject;
    else s->taxable = Add(s->taxable, Capped(a, toDate, TaxWageBase(c.taxCode)));
    return;
  }
  if (c.type != payroll_category::kExpenses || c.mode < 1 || c.mode > 3) return;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, c.id, kCategoryRecordSize);
  const double limit = r != nullptr ? GetField<double>(r, kCategoryLimit) : 0;
  if (r != nullptr) ReleaseRecord(kRecordTypePayrollCategory, c.id);
  const double capped = Capped(a, toDate, limit);
  if (c.mode == 1) {
    t->modeOneSubject = Add(t->modeOneSubject, a);
    t->modeOneTaxable = Add(t->modeOneTaxable, capped);
  }
  s->subject = Add(s->subject, a);
  s->taxable = Add(s->taxable, capped);
}

// Social security wages and tips of the month within the wage base, each
// employee's year to date cut at the base.
void Exporter::SocialSecurityCap(const std::vector<const HistoryRow*>& rows, int month, bool company,
                                 Totals* t) const {
  std::vector<std::int32_t> employees;
  for (const HistoryRow* row : rows) {
    if (std::find(employees.begin(), employees.end(), row->employee) == employees.end()) {
      employees.push_back(row->employee);
    }
  }
  for (std::int32_t employee : employees) {
    const HistoryRow* wages = nullptr;
    const HistoryRow* tips = nullptr;
    for (const HistoryRow* row : rows) {
      if (row->employee != employee) continue;
      const auto c = categories_.find(row->category);
      if (c == categories_.end() || c->second.taxCode != "FSOC") continue;
      if (row->selector == 2) wages = row;
      if (row->selector == 3) tips = row;
    }
    if (wages == nullptr && tips == nullptr) continue;
    double a = wages != nullptr ? YearToDate(*wages, month) : 0;
    double am = wages != nullptr ? wages->months[month] : 0;
    double y = tips != nullptr ? YearToDate(*tips, month) : 0;
    double tm = tips != nullptr ? tips->months[month] : 0;
    if (!company && am <= 0 && tm <= 0) {
      t->ssTips = Add(t->ssTips, tm);
      t->ssWages = Add(t->ssWages, am - tm);
      continue;
    }
    const double base = socialSecurityBase_;
    if (a > base) {
      y = y - base / a * y;
      a = a - base;
    } else {
      a = 0;
      y = 0;
    }
    am = std::max(0.0, am - a);
    tm = std::max(0.0, tm - y);
    t->ssTips = Add(t->ssTips, tm);
    t->ssWages = Add(t->ssWages, am - tm);
  }
}

void Exporter::AmountLine(const ExportCategory& c, const Sums& s, int month, bool company) {
  const bool ownAmount = s.amount != 0;
  AmountLineHead(c, AmountCode(c, false), MonthEnd(month), company);
  if (ownAmount) {
    file_.Empty(2);
  } else {
    file_.Amount(s.subject);
    file_.Amount(s.taxable);
  }
  file_.Empty();
  file_.Amount(ownAmount ? s.amount : s.employer);
  if (company) {
    file_.Text(CategoryRateText(c));
    file_.Empty(5);
  } else {
    file_.Empty(5);
  }
  file_.EndLine();
}

void Exporter::TotalsLine(const Totals& t, int month, bool company) {
  if (company) {
    file_.Text(Tag(kCompanyTotalsTag));
    file_.Empty();
    file_.Text(MonthEnd(month));
    file_.Amount(t.gross);
    file_.Amount(t.net);
    file_.Empty();
  } else {
    file_.Text(Tag(kEmployeeTotalsTag));
    file_.Text(MonthEnd(month));
    file_.Amount(t.gross);
    file_.Empty();
    file_.Amount(t.net);
  }
  for (double v : {t.ssWages, t.socialSecurity, t.medicareWages, t.medicare, t.federalWages, t.withholding,
                   t.modeOneTaxable}) {
    file_.Amount(v);
  }
  if (company) {
    file_.Amount(t.modeOne);
    file_.Empty(4);
    file_.Amount(t.credit);
    file_.Amount(t.ssTips);
    file_.Amount(t.modeOneSubject);
    file_.Empty(9);
  } else {
    file_.Empty(3);
    file_.Amount(t.credit);
    file_.Amount(t.ssTips);
    file_.Amount(t.modeOne);
    file_.Amount(t.modeOneSubject);
    file_.Empty(2);
  }
  file_.EndLine();
}

void Exporter::MonthLines(const std::vector<const HistoryRow*>& rows, int month, bool company) {
  Totals totals;
  Sums sums;
  std::int32_t current = 0;
  for (const HistoryRow* row : rows) {
    if (row->category != current) {
      if (current != 0 && sums.Any()) AmountLine(Category(current), sums, month, company);
      sums = Sums{};
      current = row->category;
    }
    const ExportCategory& c = Category(row->category);
    if (!c.read) continue;
    const double a = row->months[month];
    if (row->selector == 0) ApplyAmount(c, a, true, &sums, &totals);
    if (row->selector == 2) ApplyWages(c, a, YearToDate(*row, month), &sums, &totals);
  }
  SocialSecurityCap(rows, month, company, &totals);
  if (current != 0 && sums.Any()) AmountLine(Category(current), sums, month, company);
  if (totals.Any()) TotalsLine(totals, month, company);
}


// The amount a paycheck line adds: deductions and taxes withheld count
// the other way round; a wage kept out of gross wages adds nothing.
double PaycheckAmount(const ExportCategory& c, const PaycheckLine& line) {
  if (c.type == payroll_category::kWages && line.excluded) return 0;
  const bool withheld = c.type == payroll_category::kDeductions || c.type == payroll_category::kTaxes;
  return withheld ? -line.signedAmount : line.signedAmount;
}

std::string Exporter::AmountCode(const ExportCategory& c, bool anyLinkedTax) const {
  std::string code = Tag(kDefaultCodeItem);
  if (c.type == payroll_category::kTaxes && IsStateOrLocalKind(c.kind)) code = c.taxCode;
  const bool linked = anyLinkedTax ? !c.linkedTax.empty() : (c.mode == 2 || c.mode == 3);
  if (c.type == payroll_category::kExpenses && linked) code = c.linkedTax;
  return code.substr(0, 2);
}

void Exporter::AmountLineHead(const ExportCategory& c, const std::string& code, const std::string& date,
                              bool company) {
  const bool local = IsLocalStyleCategory(c);
  file_.Text(Tag(static_cast<std::int16_t>((company ? kCompanyAmountTag : kEmployeeAmountTag) + (local ? 1 : 0))));
  file_.Text(code);
  file_.Text(date);
  file_.Integer(c.id);
  if (company) {
    const bool second = c.type == payroll_category::kExpenses && c.mode == 2;
    file_.Text(second ? TaxSecondIdTextForCode(code) : TaxIdTextForCode(code));
  }
}

void Exporter::PaycheckAmountLine(const ExportCategory& c, const Sums& s, DayNumber day, bool company) {
  AmountLineHead(c, AmountCode(c, !company), FormatExportDay(day), company);
  file_.Empty(3);
  file_.Amount(s.amount != 0 ? s.amount : s.employer);
  if (company) file_.Text(CategoryRateText(c));
  file_.Empty(5);
  file_.EndLine();
}

void Exporter::PaycheckTotalsLine(const Totals& t, DayNumber day, bool company) {
  const std::string date = FormatExportDay(day);
  if (company) {
    file_.Text(Tag(kCompanyTotalsTag));
    file_.Empty();
    file_.Text(date);
    file_.Amount(t.gross);
    file_.Amount(t.net);
    file_.Empty(2);
  } else {
    file_.Text(Tag(kEmployeeTotalsTag));
    file_.Text(date);
    file_.Amount(t.gross);
    file_.Empty();
    file_.Amount(t.net);
    file_.Empty();
  }
  file_.Amount(t.socialSecurity);
  file_.Empty();
  file_.Amount(t.medicare);
  file_.Empty();
  file_.Amount(t.withholding);
  if (company) {
    file_.Empty();
    file_.Amount(t.modeOne);
    file_.Empty(4);
    file_.Amount(t.credit);
    file_.Empty(11);
  } else {
    file_.Empty(4);
    file_.Amount(t.credit);
    file_.Empty();
    file_.Amount(t.modeOne);
    file_.Empty(3);
  }
  file_.EndLine();
}

void Exporter::WageLine(const ExportCategory& c, const Sums& s, int month, bool company) {
  AmountLineHead(c, AmountCode(c, false), MonthEnd(month), company);
  file_.Amount(s.subject);
  file_.Amount(s.taxable);
  if (company) {
    file_.Empty(2);
    file_.Text(CategoryRateText(c));
    file_.Empty(3);
  } else {
    file_.Empty(5);
  }
  file_.Text(FormatExportDay(DayNumberOf(request_.period.year, month + 1, 1)));
  file_.Text(MonthEnd(month));
  file_.EndLine();
}

void Exporter::WageTotalsLine(const Totals& t, int month, bool company) {
  file_.Text(Tag(company ? kCompanyTotalsTag : kEmployeeTotalsTag));
  if (company) file_.Empty();
  file_.Text(MonthEnd(month));
  file_.Empty(3);
  file_.Amount(t.ssWages);
  file_.Empty();
  file_.Amount(t.medicareWages);
  file_.Empty();
  file_.Amount(t.federalWages);
  if (company) {
    file_.Empty();
    file_.Amount(t.modeOneTaxable);
    file_.Empty(6);
    file_.Amount(t.ssTips);
    file_.Amount(t.modeOneSubject);
  } else {
    file_.Amount(t.withholding);
    file_.Amount(t.modeOneTaxable);
    file_.Empty(3);
    file_.Amount(t.credit);
    file_.Amount(t.ssTips);
    file_.Empty();
    file_.Amount(t.modeOneSubject);
  }
  file_.Text(FormatExportDay(DayNumberOf(request_.period.year, month + 1, 1)));
  file_.Text(MonthEnd(month));
  if (company) file_.Empty(7);
  file_.EndLine();
}

// A paycheck date of the company: its net pay, then each category met on
// the day with its amount, and the day's totals.
void Exporter::PaycheckDate(DayNumber day) {
  Totals totals;
  std::vector<std::int32_t> categories;
  for (const PaycheckLine& line : paychecks_) {
    if (line.date != day) continue;
    if (line.lineNumber == 0) totals.net = Add(totals.net, -line.signedAmount);
    if (line.category != 0 && std::find(categories.begin(), categories.end(), line.category) == categories.end()) {
      categories.push_back(line.category);
    }
  }
  for (std::int32_t id : categories) {
    const ExportCategory& c = Category(id);
    if (!c.read) continue;
    Sums sums;
    for (const PaycheckLine& line : paychecks_) {
      if (line.date == day && line.category == id) ApplyAmount(c, PaycheckAmount(c, line), false, &sums, &totals);
    }
    if (sums.amount != 0 || sums.employer != 0) PaycheckAmountLine(c, sums, day, true);
  }
  PaycheckTotalsLine(totals, day, true);
}

// One paycheck of an employee: a line per category line with an amount,
// then its totals; its withholding and credit count as reported.
void Exporter::Paycheck(std::int32_t set, Totals* reported) {
  Totals totals;
  DayNumber day = 0;
  for (const std::size_t at : linesOfSet_[set]) {
    const PaycheckLine& line = paychecks_[at];
    day = line.date;
    if (line.lineNumber == 0) totals.net = -line.signedAmount;
    if (line.category == 0) continue;
    const ExportCategory& c = Category(line.category);
    if (!c.read) continue;
    Sums sums;
    ApplyAmount(c, PaycheckAmount(c, line), false, &sums, &totals);
    if (sums.amount != 0 || sums.employer != 0) PaycheckAmountLine(c, sums, line.date, false);
  }
  reported->withholding = Add(reported->withholding, totals.withholding);
  reported->credit = Add(reported->credit, totals.credit);
  PaycheckTotalsLine(totals, day, false);
}

// The wages of a month from the payroll history beside the paychecks:
// subject and taxable wages per category, social security cut at its
// base; an employee's also the withholding and credit not yet reported.
void Exporter::WageMonth(const std::vector<const HistoryRow*>& rows, int month, bool company, const Totals& reported) {
  Totals totals;
  Sums sums;
  std::int32_t current = 0;
  for (const HistoryRow* row : rows) {
    if (row->category != current) {
      if (current != 0 && (sums.subject != 0 || sums.taxable != 0)) WageLine(Category(current), sums, month, company);
      sums = Sums{};
      current = row->category;
    }
    const ExportCategory& c = Category(row->category);
    if (!c.read) continue;
    const double a = row->months[month];
    if (row->selector == 2) ApplyWages(c, a, YearToDate(*row, month), &sums, &totals);
    const bool federal = c.taxCode == "FED " || c.taxCode == "EIC ";
    if (!company && row->selector == 0 && federal) {
      Sums ignored;
      ApplyAmount(c, a, false, &ignored, &totals);
    }
  }
  if (current != 0 && (sums.subject != 0 || sums.taxable != 0)) WageLine(Category(current), sums, month, company);
  SocialSecurityCap(rows, month, company, &totals);
  if (!company) {
    totals.withholding = totals.withholding > reported.withholding ? Add(totals.withholding, -reported.withholding) : 0;
    totals.credit = totals.credit > reported.credit ? Add(totals.credit, -reported.credit) : 0;
  }
  const bool any = totals.ssWages != 0 || totals.medicareWages != 0 || totals.federalWages != 0 ||
                   totals.modeOneTaxable != 0 || totals.ssTips != 0 || totals.modeOneSubject != 0 ||
                   (!company && (totals.withholding != 0 || totals.credit != 0));
  if (any) WageTotalsLine(totals, month, company);
}

// The paychecks of a month of the period: the company's by paycheck date,
// or one employee's by paycheck (0 for the company); with whole months the
// history's wages follow.
void Exporter::PaycheckMonth(int month, std::int32_t employee) {
  const std::int16_t year = request_.period.year;
  const DayNumber from = std::max(first_, DayNumberOf(year, month + 1, 1));
  const DayNumber to = std::min(last_, DayNumberOf(year, month + 1, DaysInMonth(month + 1, year)));
  Totals reported;
  if (employee == 0) {
    std::vector<std::int32_t> done;
    for (const PaycheckLine& line : paychecks_) {
      if (line.lineNumber != 0 || line.date < from || line.date > to) continue;
      if (std::find(done.begin(), done.end(), line.date) != done.end()) continue;
      done.push_back(line.date);
      PaycheckDate(line.date);
    }
  } else {
    for (const std::size_t at : paymentsOfEmployee_[employee]) {
      const PaycheckLine& line = paychecks_[at];
      if (line.date >= from && line.date <= to) Paycheck(line.set, &reported);
    }
  }
  DateRec a, b;
  DayNumberToDateRec(first_, &a);
  DayNumberToDateRec(last_, &b);
  if (a.day != 1 || b.day != DaysInMonth(b.month, b.year)) return;
  std::vector<const HistoryRow*> rows;
  for (const HistoryRow& row : rows_) {
    if (employee == 0 || row.employee == employee) rows.push_back(&row);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const HistoryRow* x, const HistoryRow* y) {
    return x->category < y->category;
  });
  WageMonth(rows, month, employee == 0, reported);
}

void Exporter::IndexPaychecks() {
  for (std::size_t at = 0; at < paychecks_.size(); ++at) {
    const PaycheckLine& line = paychecks_[at];
    linesOfSet_[line.set].push_back(at);
    if (line.lineNumber == 0) paymentsOfEmployee_[line.employee].push_back(at);
  }
}

void Exporter::Write() {
  rows_ = HistoryRows();
  for (const HistoryRow& row : rows_) Category(row.category);
  socialSecurityExpense_ = GetPayrollCategoryIdB();
  socialSecurityBase_ = TaxWageBase("FSOC");
  std::uint8_t key[6];
  PutField<std::int16_t>(key, 0, kW2Kind);
  PutField<std::int32_t>(key, 2, 0);
  const std::int32_t w3 = FindRecordId(12, kCardRecordsByKindAndCard, key, 6, kRelationEqual);
  if (const std::uint8_t* r = w3 != 0 ? UseRecordAtLeast(12, w3, kW2Text + 4) : nullptr) {
    w3Text_ = GetField<std::int32_t>(r, kW2Text);
    ReleaseRecord(12, w3);
  }
  first_ = TaxForms_PeriodStart(request_.period);
  last_ = TaxForms_PeriodEnd(request_.period);
  const bool monthly = TaxForms_UsesMonthlyHistory(request_.period);
  if (!monthly) {
    paychecks_ = PaycheckLines(first_, last_);
    IndexPaychecks();
  }
  HeaderAndPeriod();
  CategoryLines();
  EmployerLine();
  DateRec first, last;
  DayNumberToDateRec(first_, &first);
  DayNumberToDateRec(last_, &last);
  std::vector<const HistoryRow*> all;
  for (const HistoryRow& row : rows_) all.push_back(&row);
  for (int m = first.month - 1; m <= last.month - 1; ++m) {
    if (monthly) MonthLines(all, m, true);
    else PaycheckMonth(m, 0);
  }
  std::int16_t employeeKind = kKindEmployeeCard;
  std::vector<std::int32_t> cards;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&employeeKind);
  for (std::int32_t id = FindRecordId(kRecordTypeCard, kCardsOfKindByName, prefix, 2, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, kCardsOfKindByName, prefix, 2, kRelationEqual)) {
    cards.push_back(id);
  }
  for (std::int32_t card : cards) {
    std::vector<const HistoryRow*> own;
    for (const HistoryRow& row : rows_) {
      if (row.employee == card) own.push_back(&row);
    }
    if (own.empty()) continue;
    std::stable_sort(own.begin(), own.end(), [](const HistoryRow* a, const HistoryRow* b) {
      return a->category < b->category;
    });
    EmployeeLine(card);
    for (int m = first.month - 1; m <= last.month - 1; ++m) {
      if (monthly) MonthLines(own, m, false);
      else PaycheckMonth(m, card);
    }
  }
  if (request_.w2Form) TrailerLines();
}

}  // namespace

std::string TaxForms_ExportPayrollInfo(const PayrollExportRequest& request) {
  const std::string name = std::string(GetIndString(kTaxFormsTexts, kFileNameItem).c_str()) +
                           GetIndString(kTaxFormsTexts, kFileExtensionItem).c_str();
  PayrollExportFile file;
  const bool created = file.Create(request.folder, name);
  if (created) Exporter(request, &file).Write();
  const std::string path = created ? file.Path() : std::string();
  if (created && file.Finish()) return path;
  AlertListStringParams(kTaxFormsTexts, kNotWrittenItem, (path.empty() ? request.folder : path).c_str(), "", "", "");
  return std::string();
}

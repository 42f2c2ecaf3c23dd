// The accountants' files (see the design notes in the header).
#include "interchange/accountant_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/company_links.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "interchange/export_run.h"
#include "interchange/export_writer.h"
#include "interchange/import_reader.h"
#include "ledger/account_period_balances.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "sys/codepage.h"

namespace {

// Turns accounts and journal lines into the lines of four accountants' file layouts: the
// account-balance file with its C1, CA and JE lines, the tilde file, the eight-field journal and
// the quoted journal. Writers given an id copy the record into a JournalLine or AccountFigures and
// return false, with nothing written, when it cannot be read. They then format the copy, send it
// through Field or WriteBytes, and close each line with EndExportRecord. Amounts stay
// debit-positive until the quoted journal splits them into a figure and a letter. ExportChoices,
// the lock date and the company's fiscal settings decide which periods count.
constexpr std::int16_t kJournalTypeNames = 525;
constexpr std::int16_t kPeriodTexts = 20510;
constexpr std::int16_t kItemPeriodMemo = 7;
constexpr std::int16_t kJournalIndexByAccountPeriod = 5;
constexpr std::int16_t kJournalIndexByLine = 2;
constexpr std::int16_t kYearEndJournalType = 6;
constexpr std::int16_t kDisbursementsJournal = 3;
constexpr std::int16_t kReceiptsJournal = 4;
// Classifications from 3 up are treated as profit and loss: their balance is a total of the year's
// periods and they show no earlier-years figure. Classes 0 to 2 carry a period-end balance from
// year to year.
constexpr std::int16_t kFirstProfitAndLossClass = 3;
// Sizes the per-period arrays for the longest year. PeriodCount gives the number of periods the
// company really uses, 12 or 13.
constexpr int kPeriodsPerYear = 13;
constexpr std::size_t kCompanyLineWidth = 40;
constexpr std::size_t kMemoWidth = 60;
constexpr std::size_t kQuotedMemoWidth = 25;

std::string Cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

std::string WithoutChars(std::string text, const char* chars) {
  text.erase(std::remove_if(text.begin(), text.end(), [chars](char c) { return std::strchr(chars, c) != nullptr; }),
             text.end());
  return text;
}

std::string Amount(double value, bool keepZeros) {
  sys::CString text;
  FormatDouble(text, value, 2, keepZeros);
  return text.c_str();
}

std::string Number(long value) { return std::to_string(value); }

// Text written as it stands, in the file's encoding.
void WriteBytes(const std::string& text) {
  const std::string bytes = sys::Utf8FromAnsi(text.c_str());
  WriteExportBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void Field(const std::string& text, char separator) {
  WriteExportField(text.c_str(), separator, ExportValueKind::kProgramValue);
}

// The fields of a journal line the files use.
struct JournalLine {
  std::int32_t id = 0;
  double amount = 0;  // debit-positive
  std::int32_t account = 0;
  std::int32_t set = 0;
  std::int32_t lineNumber = 0;
  DayNumber date = 0;
  std::int16_t journalType = 0;
  std::int16_t period = 0;
  std::string reference;
  std::string memo;
};

// Copies what the files need out of the journal record and releases it before fetching the memo,
// which lies in a separate text record. On false the caller's JournalLine is untouched and no
// record is held.
bool ReadJournalLine(std::int32_t id, JournalLine* line) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
  if (r == nullptr) return false;
  const std::uint32_t flags = GetField<std::uint32_t>(r, journal::kFlags);
  line->id = id;
  const double amount = GetField<double>(r, journal::kAmount);
  // The stored amount gets its sign from the credit flag: 50.00 with the flag set becomes -50.00,
  // without it 50.00.
  line->amount = (flags & journal::kCredit) != 0 ? -amount : amount;
  line->account = GetField<std::int32_t>(r, journal::kAccount);
  line->set = GetField<std::int32_t>(r, journal::kSetId);
  line->lineNumber = GetField<std::int32_t>(r, journal::kLineNumber);
  line->date = GetField<std::int32_t>(r, journal::kDate);
  // The year-end flag overrides the stored journal class, so such a line is named as type 6 and
  // gets the letter J.
  line->journalType = (flags & journal::kYearEnd) != 0 ? kYearEndJournalType : GetField<std::int16_t>(r, journal::kJournalClass);
  line->period = GetField<std::int16_t>(r, journal::kPeriod);
  const char* reference = reinterpret_cast<const char*>(r + journal::kReference);
  line->reference.assign(reference, strnlen(reference, journal::kReferenceLength));
  const std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
  ReleaseRecord(kRecordTypeJournal, id);
  line->memo = texts != 0 ? GetType3Text(1, texts).c_str() : "";
  return true;
}

std::string AccountNumberText(std::int32_t account) { return Account_GetNumberText(account, true).c_str(); }

std::string SignedAmount(double amount) { return Amount(amount, false); }

std::string JournalLetter(std::int16_t type) {
  return type == kDisbursementsJournal ? "P" : type == kReceiptsJournal ? "R" : "J";
}

// The account record's figures the account-balance file uses.
struct AccountFigures {
  std::int16_t classification = 0;
  bool creditNormal = false;
  std::string name;
  double earlier = 0;
  double lastYear[kPeriodsPerYear] = {};
  double thisYear[kPeriodsPerYear] = {};
  // Must start at zero, because ReadAccountFigures adds the thirteen budget figures onto it.
  double budget = 0;
  double balance = 0;  // debit-positive (as stored), for the file's period
};

// Any stored count other than 13 is taken as 12, so callers never see a zero or odd number of
// periods.
std::int16_t PeriodCount() { return static_cast<std::int16_t>(CompanyFiscal.periodCount == 13 ? 13 : 12); }

// Year index 1 is the current fiscal year. True asks for the first day of period 1, false for the
// last day of the last period.
DayNumber FiscalYearEdge(bool first) {
  DayNumber day = 0;
  std::int32_t is13 = 0;
  FiscalPeriodToDate(first ? 1 : PeriodCount(), 1, first, &day, &is13);
  return day;
}

// The balance the "CA" line shows, in the stored sign.
double FileBalance(const std::uint8_t* r, std::int16_t classification) {
  const bool profitAndLoss = classification >= kFirstProfitAndLossClass;
  std::int16_t period = ExportPeriodFromMonth(ExportChoices.month, GetLastFiscalMonth());
  std::int16_t yearIndex = 1;
  // With period records chosen, the balance stops just before the period that holds the lock date,
  // since the JE lines supply the movements from there on. Otherwise it runs to the end of the
  // chosen export period.
  if (ExportChoices.periodRecords) {
    const DayNumber lock = GetLockPeriodDate();
    if (lock > FiscalYearEdge(false)) {
      period = PeriodCount();
    } else if (lock > FiscalYearEdge(true)) {
      std::int32_t lockYear = 0;
      std::int16_t lockPeriod = 0;
      Date_ToFiscalPeriod(lock, false, &lockYear, &lockPeriod);
      // A lock date in period 4 gives 3. One in period 1 gives 0, which the check below turns into
      // the opening position of the year.
      period = static_cast<std::int16_t>(lockPeriod - 1);
    } else {
      // The lock date is not past the first day of the year, so no current period goes into the
      // balance: profit and loss shows nothing, other accounts show last year's closing balance.
      if (profitAndLoss) return 0;
      yearIndex = 0;
      period = PeriodCount();
    }
  }
  if (period < 1) return profitAndLoss ? 0 : Account_PeriodEndBalance(r, 0, PeriodCount());
  return profitAndLoss ? Account_PeriodsTotal(r, yearIndex, 1, period) : Account_PeriodEndBalance(r, yearIndex, period);
}

// Keeps the account record in use while FileBalance reads from the same pointer, so the release
// has to stay after that call. Pass a fresh AccountFigures, as the budget is accumulated.
bool ReadAccountFigures(std::int32_t account, AccountFigures* f) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return false;
  f->classification = GetField<std::int16_t>(r, account::kClassification);
  f->creditNormal = (GetField<std::uint32_t>(r, account::kFlags) & account::kCreditNormalBit) != 0;
  const char* name = reinterpret_cast<const char*>(r + account::kName);
  f->name.assign(name, strnlen(name, account::kNameLength));
  f->earlier = GetField<double>(r, account::kEarlierYears);
  for (int p = 0; p < kPeriodsPerYear; ++p) {
    f->lastYear[p] = GetField<double>(r, account::kLastYearPeriods + 8 * p);
    f->thisYear[p] = GetField<double>(r, account::kCurrentYearPeriods + 8 * p);
    f->budget += GetField<double>(r, account::kFirstBudgets + 8 * p);
  }
  f->balance = FileBalance(r, f->classification);
  ReleaseRecord(kRecordTypeAccount, account);
  return true;
}

// The history date: the first day of the month the company's records
// start in, in the fiscal year of the company's first records.
DayNumber HistoryDate() {
  const std::int16_t month = CompanyReloaded.conversionMonth;
  if (month < 1 || month > 12) return 0;
  // A starting month after the fiscal year's last month falls in the calendar year before. With
  // fiscal year 2024 ending in March, month 10 gives 1 October 2023 and month 2 gives 1 February
  // 2024.
  const std::int32_t year = CompanyReloaded.fiscalYear - (month > CompanyReloaded.lastFiscalMonth ? 1 : 0);
  return DayNumberOf(year, month, 1);
}

void WriteJournalDetailLine(const JournalLine& l, const std::string& accountText) {
  DateRec rec{};
  DayNumberToDateRec(l.date, &rec);
  Field("JE", ',');
  Field(l.reference, ',');
  Field(Number(rec.day), ',');
  Field(Number(rec.month), ',');
  Field(Number(rec.year), ',');
  Field(Number(l.period), ',');
  Field(GetIndString(kJournalTypeNames, static_cast<std::int16_t>(l.journalType + 1)).c_str(), ',');
  Field(Cut(l.memo, kMemoWidth), ',');
  Field(accountText, ',');
  Field(SignedAmount(l.amount), ',');
  EndExportRecord();
}

// The journal lines of the account in the current year's periods first to
// last, in index order.
void WriteJournalDetail(std::int32_t account, std::int16_t first, std::int16_t last) {
  std::uint8_t key[4];
  std::memcpy(key, &account, sizeof key);
  const std::string accountText = AccountNumberText(account);
  // The ids are collected first so that the index walk is finished before the loop below reads
  // journal and text records and writes lines.
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalIndexByAccountPeriod, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJournal, kJournalIndexByAccountPeriod, key, 4, kRelationEqual)) {
    // Meeting an id again ends the walk, so an index that leads back to a collected line can
    // neither loop forever nor write that line twice.
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) break;
    ids.push_back(id);
  }
  for (const std::int32_t id : ids) {
    if (ProgramFailureFlag != 0) return;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    // The search key holds just the account, so lines of other years and periods match as well and
    // are filtered out here. The record is released before ReadJournalLine takes it again.
    const std::int16_t yearIndex = GetField<std::int16_t>(r, journal::kYearIndex);
    const std::int16_t period = GetField<std::int16_t>(r, journal::kPeriod);
    ReleaseRecord(kRecordTypeJournal, id);
    JournalLine l;
    if (yearIndex == 1 && period >= first && period <= last && ReadJournalLine(id, &l)) WriteJournalDetailLine(l, accountText);
  }
}

// Stands in for the detail of a whole period: one JE line dated on the period's last day, with a
// made-up reference such as PER-3 and the period number added to the memo. Period 13 is marked AJ,
// the others GJ.
void WritePeriodTotal(const std::string& accountText, std::int16_t period, double amount) {
  DayNumber day = 0;
  std::int32_t is13 = 0;
  FiscalPeriodToDate(period, 1, false, &day, &is13);
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  Field("JE", ',');
  Field("PER-" + Number(period), ',');
  Field(Number(rec.day), ',');
  Field(Number(rec.month), ',');
  Field(Number(rec.year), ',');
  Field(Number(period), ',');
  Field(period == 13 ? "AJ" : "GJ", ',');
  Field(std::string(GetIndString(kPeriodTexts, kItemPeriodMemo).c_str()) + Number(period), ',');
  Field(accountText, ',');
  Field(SignedAmount(amount), ',');
  EndExportRecord();
}

// The tilde file's reference: "~" removed, and past 7 characters the first
// digit among the first seven dropped, then cut to 7.
std::string TildeReference(std::string text) {
  text = WithoutChars(text, "~");
  // "INV12345" has eight characters, so its first digit goes and "INV2345" is left. At least seven
  // characters remain after the erase, so the resize only cuts and never pads.
  if (text.size() > 7) {
    for (std::size_t i = 0; i < 7; ++i) {
      if (std::isdigit(static_cast<unsigned char>(text[i]))) {
        text.erase(i, 1);
        break;
      }
    }
    text.resize(7);
  }
  return text;
}

// The quoted journal file's reference: digits only; a non-digit in the
// first two places reads as 0, one later empties it; leading zeros go.
std::string DigitsReference(const std::string& text) {
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    // "AB0123" becomes "000123" and ends as "123", while "A1B2" is given up at its third character
    // and yields an empty reference.
    if (!digit && i >= 2) return "";
    digits += digit ? text[i] : '0';
  }
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "" : digits.substr(first);
}

std::string Last(const std::string& text, std::size_t count) {
  return text.size() > count ? text.substr(text.size() - count) : text;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A line of the quoted journal file: each field trimmed, without quotes
// and commas, between quotes.
void WriteQuotedLine(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) {
    // An empty field still adds its pair of quotes, so the line is empty only before the first
    // field and the comma test holds even when leading fields are blank.
    line += (line.empty() ? "\"" : ",\"") + WithoutChars(Trimmed(field), "\",") + "\"";
  }
  WriteBytes(line);
  EndExportRecord();
}

// Looks up the same set with the next line number; finding none means this line is the last. This
// relies on line numbers running without gaps inside a set, as a gap would count as an end.
bool IsLastLineOfTransaction(const JournalLine& l) {
  std::uint8_t key[8];
  const std::int32_t next = l.lineNumber + 1;
  std::memcpy(key, &l.set, 4);
  std::memcpy(key + 4, &next, 4);
  return FindRecordId(kRecordTypeJournal, kJournalIndexByLine, key, sizeof key, kRelationEqual) == 0;
}

// Returns the stored number without the formatting of AccountNumberText, or 0 when the account
// cannot be read.
std::int32_t AccountPlainNumber(std::int32_t account) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return 0;
  const std::int32_t number = GetField<std::int32_t>(r, account::kNumber);
  ReleaseRecord(kRecordTypeAccount, account);
  return number;
}

}  // namespace

bool IsAccountantExportKind(std::int32_t kind) {
  return kind == kAccountBalanceFileKind || kind == kTildeFileKind || kind == kEightFieldJournalKind ||
         kind == kQuotedJournalKind;
}

// For 5 March 2024 the flags give "05/03/24" with separators and a two-digit year, "05/03/2024"
// with the full year, and "240305" without separators and year first.
std::string FormatExportDate(DayNumber day, bool separators, bool twoDigitYear, bool yearFirst) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  char dd[8], mm[8], yy[8];
  std::snprintf(dd, sizeof dd, "%02d", rec.day);
  std::snprintf(mm, sizeof mm, "%02d", rec.month);
  if (twoDigitYear) std::snprintf(yy, sizeof yy, "%02d", rec.year % 100);
  else std::snprintf(yy, sizeof yy, "%d", rec.year);
  const std::string joint = separators ? "/" : "";
  return yearFirst ? std::string(yy) + joint + mm + joint + dd : std::string(dd) + joint + mm + joint + yy;
}

std::string FormatDateYYMMDD(DayNumber day) { return FormatExportDate(day, false, true, true); }

// The month counts from 0 and lastMonth from 1, while month 12 stands for period 13. With a year
// ending in March, April (3) gives 4 - 3 = period 1, March (2) gives 2 + 13 - 3 = period 12, and
// January (0) gives period 10.
std::int16_t ExportPeriodFromMonth(std::int32_t month, std::int32_t lastMonth) {
  if (month == 12 || lastMonth == 12) return static_cast<std::int16_t>(month + 1);
  if (month + 1 > lastMonth) return static_cast<std::int16_t>(month + 1 - lastMonth);
  std::int32_t period = month + 13 - lastMonth;
  if (period > 12) period -= 12;
  return static_cast<std::int16_t>(period);
}

// The result is the zero-based month that ExportPeriodFromMonth expects. In a thirteen-period year
// it is 12, which that function turns into period 13 whatever today's date is.
std::int32_t DefaultExportMonth() {
  if (PeriodCount() == 13) return 12;
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  return today.month - 1;
}

void WriteAccountBalanceCompanyLine() {
  ImportReader.delimiterType = kImportComma;
  Field("C1", ',');
  const std::string name = GetCompanyName().c_str();
  const bool readable = GetCompanyInfoRecord() != 0;
  Field(Cut(name, kCompanyLineWidth), ',');
  std::vector<std::string> lines;
  const std::string address = GetCompanyText(1).c_str();
  // The address is split at its line breaks into at most five lines; further lines are dropped.
  std::size_t start = 0;
  while (lines.size() < 5 && start <= address.size()) {
    const std::size_t end = address.find_first_of("\r\n", start);
    lines.push_back(address.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    // A carriage return followed by a line feed is one break and skips two characters, otherwise
    // an empty line would appear between address lines.
    start = end + (address.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  // Pads short addresses with empty lines so that the fields after the address keep their
  // positions.
  lines.resize(5);
  for (const std::string& line : lines) Field(Cut(line, kCompanyLineWidth), ',');
  // When the company record cannot be read, the line ends after the address fields.
  if (readable) {
    Field(Cut(GetCompanyText(2).c_str(), 20), ',');
    Field(Cut(GetCompanyText(3).c_str(), 19), ',');
    char two[8];
    std::snprintf(two, sizeof two, "%02d", PeriodCount());
    Field(two, ',');
    const std::int16_t lastMonth = GetLastFiscalMonth();
    std::snprintf(two, sizeof two, "%02d", lastMonth);
    Field(two, ',');
    const std::int16_t year = GetCurrentFiscalYear();
    std::snprintf(two, sizeof two, "%02d", DaysInMonth(lastMonth, year));
    Field(two, ',');
    Field(Number(year), ',');
  }
  EndExportRecord();
}

// Each date left at 0 is filled in on its own, so a caller may give just one end of the range. For
// a year from April 2023 the dates read "01/04/23~31/03/24".
void WriteTildeHeaderLine(DayNumber start, DayNumber end) {
  // Without a range the file covers the current fiscal year.
  if (start == 0) start = FiscalYearEdge(true);
  if (end == 0) end = FiscalYearEdge(false);
  const std::string line = "CDS1~" + WithoutChars(GetCompanyName().c_str(), "~") + "~" +
                           FormatExportDate(start, true, true, false) + "~" + FormatExportDate(end, true, true, false);
  WriteBytes(line);
  EndExportRecord();
}

// Writes one CA line: the balance from FileBalance, the year's budget total and then thirteen
// last-year figures, also when the company uses twelve periods.
bool WriteAccountantExportAccounts(std::int32_t account) {
  AccountFigures f;
  if (!ReadAccountFigures(account, &f)) return false;
  ImportReader.delimiterType = kImportComma;
  const bool profitAndLoss = f.classification >= kFirstProfitAndLossClass;
  Field("CA", ',');
  Field(AccountNumberText(account), ',');
  Field(Cut(f.name, 30), ',');
  Field(SignedAmount(f.balance), ',');
  // The stored classes count from 0 and the file's from 1, so class 3, the first profit and loss
  // class, is written as 4.
  Field(Number(f.classification + 1), ',');
  Field(f.creditNormal ? "CR" : "DB", ',');
  Field(SignedAmount(f.budget), ',');
  Field(SignedAmount(profitAndLoss ? 0 : f.earlier), ',');
  for (const double amount : f.lastYear) Field(SignedAmount(amount), ',');
  EndExportRecord();
  return true;
}

// Splits the account's movements at the history date: periods before it get one total each, later
// ones their single journal lines. With the lock date in period 4, the history date in period 6
// and export period 8, totals are written for 4 and 5 and detail for 6 to 8.
bool WriteAccountantExportJournal(std::int32_t account) {
  AccountFigures f;
  if (!ReadAccountFigures(account, &f)) return false;
  ImportReader.delimiterType = kImportComma;
  const std::int16_t exportPeriod = ExportPeriodFromMonth(ExportChoices.month, GetLastFiscalMonth());
  std::int32_t y1 = 0, y2 = 0;
  std::int16_t p1 = 0, p2 = 0;
  const DayNumber history = HistoryDate();
  Date_ToFiscalPeriod(GetLockPeriodDate(), false, &y1, &p1);
  Date_ToFiscalPeriod(history, false, &y2, &p2);
  // Year 1 is the current year, and a date in a later year leaves no current lines to detail.
  // Detail begins at the later of the two periods; a date in an earlier year sets no limit.
  if (y1 <= 1 && y2 <= 1) {
    std::int16_t first = 1;
    if (y2 == 1) first = p2;
    if (y1 == 1 && p1 > first) first = p1;
    WriteJournalDetail(account, first, exportPeriod);
  }
  if (history > FiscalYearEdge(true)) {
    // Totals start at the lock period. A lock date beyond this year gives 14, past the last
    // period, so the loop writes nothing.
    const std::int16_t from = y1 > 1 ? 14 : y1 == 1 ? p1 : 1;
    // The history period itself is left out because its lines are written as detail; including it
    // would count the period twice.
    const std::int16_t to = y2 == 1 ? p2 : static_cast<std::int16_t>(exportPeriod + 1);
    const std::string accountText = AccountNumberText(account);
    for (std::int16_t i = from; i < to && i <= kPeriodsPerYear && ProgramFailureFlag == 0; ++i) {
      if (f.thisYear[i - 1] != 0) WritePeriodTotal(accountText, i, f.thisYear[i - 1]);
    }
  }
  return true;
}

bool WriteTildeAccountLine(std::int32_t account) {
  AccountFigures f;
  if (!ReadAccountFigures(account, &f)) return false;
  WriteBytes("AC~" + AccountNumberText(account) + "~" + WithoutChars(f.name, "~"));
  EndExportRecord();
  return true;
}

// The tilde kind gets the TR layout; any other kind gets the eight comma-separated fields. Tildes
// are stripped from reference and memo because they would split a field.
bool WriteAccountantJournalLine(std::int32_t kind, std::int32_t line) {
  JournalLine l;
  if (!ReadJournalLine(line, &l)) return false;
  ImportReader.delimiterType = kImportComma;
  const std::string amount = SignedAmount(l.amount);
  if (kind == kTildeFileKind) {
    char id[16];
    std::snprintf(id, sizeof id, "%02d", l.id);
    Field("TR", '~');
    Field(FormatDateYYMMDD(l.date) + id, '~');
    Field(FormatExportDate(l.date, true, true, false), '~');
    Field(AccountNumberText(l.account), '~');
    Field(TildeReference(l.reference), '~');
    Field(amount, '~');
    Field("", '~');
    Field(Cut(WithoutChars(l.memo, "~"), kMemoWidth), '~');
    KeepExportSeparator();
  } else {
    // A reference starting with 1 to 9 is written whole. Any other loses its first two characters,
    // so "CH0451" becomes "0451", and one of two characters or fewer becomes blank.
    const bool numbered = !l.reference.empty() && l.reference[0] >= '1' && l.reference[0] <= '9';
    Field(FormatExportDate(l.date, true, true, false), ',');
    Field(JournalLetter(l.journalType), ',');
    Field("", ',');
    Field(numbered ? l.reference : l.reference.size() > 2 ? l.reference.substr(2) : "", ',');
    Field(AccountNumberText(l.account), ',');
    Field(amount, ',');
    Field("", ',');
    Field(Cut(l.memo, kMemoWidth), ',');
  }
  EndExportRecord();
  return true;
}

bool WriteQuotedJournalLine(std::int32_t line) {
  JournalLine l;
  if (!ReadJournalLine(line, &l)) return false;
  ImportReader.delimiterType = kImportComma;
  // The reference is cut to its last eight digits here and a later field takes the last six of
  // those: "1234567890" gives "34567890" and "567890".
  const std::string reference = Last(DigitsReference(l.reference), 8);
  const bool banking = l.journalType == kDisbursementsJournal || l.journalType == kReceiptsJournal;
  // The amount is written without a sign and the next field carries the side, so -50.00 becomes
  // 50.00 with C. Zero counts as D.
  WriteQuotedLine({reference, Number(AccountPlainNumber(l.account)), "00", JournalLetter(l.journalType),
                   FormatExportDate(l.date, true, false, false), "", Last(reference, 6), Cut(l.memo, kQuotedMemoWidth),
                   Amount(l.amount < 0 ? -l.amount : l.amount, true), l.amount < 0 ? "C" : "D", banking ? "C" : "", "", ""});
  // A closing line follows the last line of each transaction. It has the same thirteen fields as a
  // journal line, all empty but the account number, which is 9999.
  if (IsLastLineOfTransaction(l)) {
    std::vector<std::string> closing(13);
    closing[1] = "9999";
    WriteQuotedLine(closing);
  }
  return true;
}

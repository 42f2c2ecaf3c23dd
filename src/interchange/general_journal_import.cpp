// The general journal importer: one entry of a delimited file, checked
// record by record and posted as a whole or not at all.
#include "interchange/general_journal_import.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/tax_summary.h"
#include "data/updates.h"
#include "interchange/account_import.h"
#include "interchange/import_category_field.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/journal_import_taxes.h"
#include "interchange/qif_accounts.h"
#include "interchange/qif_import.h"
#include "interchange/qif_quick_add_window.h"
#include "ledger/account_tree.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "ledger/job_object.h"
#include "objects/currency_records.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

constexpr std::int32_t kGeneralJournalSource = 19;
constexpr std::int16_t kJournalTexts = 1130;
constexpr std::int16_t kItemImportedMemo = 27;
constexpr std::int16_t kItemImportedTaxedMemo = 42;
constexpr std::int16_t kItemPayrollServiceMemo = 44;
constexpr std::int16_t kItemLetterMemo = 28;
constexpr std::int32_t kLastField = 29;
constexpr std::int32_t kTextLimit = 255;
constexpr std::int32_t kTaxCodeLimit = 3;
constexpr std::int16_t kJobsPreference = 953;
constexpr std::int32_t kRateLimit = 11;
constexpr std::int32_t kRateDecimals = 6;
constexpr double kRateCeiling = 1000000;

// Status codes.
constexpr std::int32_t kBadDate = -10;
constexpr std::int32_t kDateBeforeYear = -11;
constexpr std::int32_t kDateLockedOut = -12;
constexpr std::int32_t kBadAccount = -14;
constexpr std::int32_t kAccountNotFound = -15;
constexpr std::int32_t kBadDebit = -16;
constexpr std::int32_t kBadCredit = -17;
constexpr std::int32_t kDebitAndCredit = -18;
constexpr std::int32_t kOutOfBalance = -19;
constexpr std::int32_t kAmountWithoutAccount = -27;
constexpr std::int32_t kNegativeDebit = -28;
constexpr std::int32_t kNegativeCredit = -29;
constexpr std::int32_t kDateDiffers = -30;
constexpr std::int32_t kMemoDiffers = -31;
constexpr std::int32_t kNothingToRecord = -32;
constexpr std::int32_t kNotRecorded = -33;
constexpr std::int32_t kBadCurrency = -70;
constexpr std::int32_t kCurrencyNotFound = -72;
constexpr std::int32_t kSecondForeignCurrency = -73;
constexpr std::int32_t kAccountNotInCurrency = -80;
constexpr std::int32_t kNoTaxAmounts = -90;
constexpr std::int32_t kRowJobNotFound = -169;
constexpr std::int32_t kRowJobDiffers = -170;
constexpr std::int32_t kSecondThresholdLine = -91;
constexpr std::int32_t kCategoryRequired = -171;
constexpr std::int32_t kNumberTooLong = 80;
constexpr std::int32_t kMemoCut = 81;
constexpr std::int32_t kMemoRefused = 82;
constexpr std::int32_t kBadJob = 84;
constexpr std::int32_t kJobNotFound = 85;
constexpr std::int32_t kTaxCodeCheckBase = 107;
constexpr std::int32_t kTaxCodeNotFound = 110;
constexpr std::int32_t kNoAmount = 138;
constexpr std::int32_t kTaxedTaxCodeNotFound = 168;
constexpr std::int32_t kNotesCut = 172;
constexpr std::int32_t kBadRate = 247;
constexpr std::int32_t kRateCut = 248;
constexpr std::int32_t kCurrencyRateTaken = 251;
constexpr std::int32_t kRateDiffers = 273;
constexpr std::int32_t kCurrencyFieldOff = 275;
constexpr std::int32_t kExclusiveAmountTaken = 300;
constexpr std::int32_t kExclusiveAmountReplaced = 301;
constexpr std::int32_t kInclusiveAmountTaken = 302;
constexpr std::int32_t kBadSide = 371;
constexpr std::int32_t kNoJobGiven = 576;
constexpr std::int32_t kRegisterImportKind = 33;
constexpr std::int32_t kSecondRegisterImportKind = 34;
constexpr std::int32_t kChequeSource = 22;
constexpr std::int32_t kChequeAccountRole = 3;
constexpr std::int16_t kEntryTexts = 20071;
constexpr std::int16_t kItemChequePayee = 47;
constexpr std::int32_t kPayeeLimit = 18;

bool IsTaxKind(std::int32_t kind) {
  return kind == kTaxInclusiveJournalImportKind || kind == kTaxedJournalImportKind ||
         kind == kCombinedJournalImportKind;
}

// Kinds whose lines may carry tax-inclusive amounts (fields 18, 20, 25).
bool MarksInclusive(std::int32_t kind) {
  return kind == kTaxedJournalImportKind || kind == kCombinedJournalImportKind;
}

// One record: the fields it gave and their values.
struct JournalImportRecord {
  bool given[kLastField + 1] = {};
  // The account column held text, even one that names no account.
  bool accountText = false;
  bool any = false;
  sys::CString number;
  DayNumber date = 0;
  sys::CString memo;
  sys::CString notes;
  std::int32_t account = 0;
  // Fields 5/17 and 6/19, and the tax-inclusive 18 and 20.
  double debit = 0;
  double credit = 0;
  double inclusiveDebit = 0;
  double inclusiveCredit = 0;
  sys::CString lineMemo;
  std::int32_t job = 0;
  std::int32_t currency = 0;
  double rate = 0;
  std::int32_t taxCode = 0;
  std::int32_t side = 0;
};

// The lines of one currency, that currency and, for the tax kinds, the
// tax summary of the lines.
struct JournalImportLines {
  TransactionLine* lines = nullptr;
  TransactionCurrency currency;
  bool rateGiven = false;
  TaxSummary summary;
  TaxCodeLinks links;
};

// The entry being read.
struct JournalImportEntry {
  std::int32_t kind = kGeneralJournalImportKind;
  TransactionHeader* header = nullptr;
  JournalImportLines local;
  JournalImportLines foreign;
  bool dated = false;
  bool any = false;
  bool inclusive = false;
  bool jobGiven = false;
  bool firstRowRead = false;
  std::int32_t firstRowJob = 0;
  // The first date and memo a record gave, refused or not.
  DayNumber firstDate = 0;
  sys::CString firstMemo;
  std::int32_t side = 0;
  std::int32_t category = 0;
  sys::CString memo;
  sys::CString notes;
  std::int32_t documentKind = kDocumentJournal;
  // The letter format's dialect (2 or 3); 0 for delimited files.
  std::int32_t letterFormat = 0;
  // The register's account (letter format), and the payee text a cheque
  // written from it takes instead of the notes.
  std::int32_t bankAccount = 0;
  sys::CString payee;
};

bool ReadText(sys::CString text, std::int32_t cut, std::int32_t refused, sys::CString* value) {
  AllowAnyImportChars(kTextLimit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    NoteImportError(refused);
    return false;
  }
  if (check == kImportFieldCut) NoteImportError(cut);
  *value = text;
  return true;
}

// An amount: a negative or malformed one refuses the line with its own
// reason; zero counts as no amount.
bool ReadAmount(sys::CString text, std::int32_t malformed, std::int32_t negative, double* value) {
  AllowAmountImportChars(15, true, true);
  const bool multiCurrency = IsMultiCurrencyEnabled();
  sys::CString checked = text;
  double amount = 0;
  const std::int32_t read = multiCurrency || CheckImportFieldChars(checked) == kImportFieldOk
                                ? ReadImportAmount(text, 2, multiCurrency, &amount)
                                : kImportAmountMalformed;
  if (read != kImportAmountOk) {
    NoteImportError(read == kImportAmountNegative ? negative : malformed);
    return false;
  }
  *value = amount;
  return amount != 0;
}

bool ReadDate(sys::CString text, DayNumber* day) {
  AllowDateImportChars(11, false, false);
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseDate(text, 0) == 0) {
    NoteImportError(kBadDate);
    return false;
  }
  *day = ParsedDayNumber;
  return true;
}

// The date's refusal, or 0 when entries may be dated so.
std::int32_t DateRefusal(DayNumber day) {
  switch (ClassifyDate(day, false)) {
    case kDateAllowed: return 0;
    case kDateLocked: return kDateLockedOut;
    default: return kDateBeforeYear;
  }
}

bool ReadAccount(const sys::CString& text, std::int32_t* account) {
  std::int16_t classification = 0;
  std::int32_t number = 0;
  if (ParseImportAccountNumber(text, &classification, &number) != 0) {
    NoteImportError(kBadAccount);
    return false;
  }
  const std::int32_t id = FindAccountByNumber(classification, number);
  const std::uint8_t* record = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  const bool detail = record != nullptr && GetField<std::int16_t>(record, account::kHeader) == 0;
  if (record != nullptr) ReleaseRecord(kRecordTypeAccount, id);
  if (!detail) {
    NoteImportError(kAccountNotFound);
    return false;
  }
  *account = id;
  return true;
}

// A detail job by its number; a job that is no detail job is not found,
// which refuses a row of the combined import.
bool ReadJob(sys::CString text, std::int32_t kind, std::int32_t* job) {
  AllowAnyImportChars(15);
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    NoteImportError(kBadJob);
    return false;
  }
  JobObject found;
  JobObject_Construct(found, Job_FindByNumber(text.c_str()));
  *job = JobObject_GetId(found);
  if (*job == 0 || JobObject_IsHeader(found)) {
    NoteImportError(kind == kCombinedJournalImportKind ? kRowJobNotFound : kJobNotFound);
    return false;
  }
  return true;
}

// The currency by its code, only with multiple currencies on.
bool ReadCurrency(sys::CString text, std::int32_t* currency) {
  if (!IsMultiCurrencyEnabled()) {
    NoteImportError(kCurrencyFieldOff);
    return false;
  }
  text.MakeUpper();
  AllowAnyImportChars(3);
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    NoteImportError(kBadCurrency);
    return false;
  }
  *currency = FindCurrencyByCode(text, true);
  if (*currency == 0) NoteImportError(kCurrencyNotFound);
  return *currency != 0;
}

bool ReadRate(sys::CString text, double* rate) {
  if (!IsMultiCurrencyEnabled()) {
    NoteImportError(kCurrencyFieldOff);
    return false;
  }
  AllowDigitImportChars(kRateLimit, true, false);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldCut) NoteImportError(kRateCut);
  if (check == kImportFieldRefused || ParseFractionNumber(text, kRateDecimals) == 0 || ParsedNumberValue <= 0 ||
      ParsedNumberValue >= kRateCeiling) {
    NoteImportError(kBadRate);
    return false;
  }
  *rate = ParsedNumberValue;
  return true;
}

bool ReadTaxCode(sys::CString text, std::int32_t kind, std::int32_t* code) {
  text.MakeUpper();
  AllowAnyImportChars(kTaxCodeLimit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check != kImportFieldOk) {
    NoteImportError(kTaxCodeCheckBase + check);
    return false;
  }
  *code = FindTaxCodeByCode(text);
  if (*code == 0) NoteImportError(MarksInclusive(kind) ? kTaxedTaxCodeNotFound : kTaxCodeNotFound);
  return *code != 0;
}

bool ReadSide(const sys::CString& text, std::int32_t* side) {
  const char first = text.c_str()[0];
  if (first == 'S' || first == 's') *side = kJournalTaxSale;
  if (first == 'P' || first == 'p') *side = kJournalTaxPurchase;
  if (*side == 0) NoteImportError(kBadSide);
  return *side != 0;
}

// Applies one non-empty field; false when it refused the record.
bool ReadJournalField(std::int32_t kind, std::int16_t field, const sys::CString& text, JournalImportRecord& r) {
  bool given = true;
  switch (field) {
    case 1:
      if (text.GetLength() > 8) {
        NoteImportError(kNumberTooLong);
        given = false;
      } else {
        r.number = text;
      }
      break;
    case 2: given = ReadDate(text, &r.date); break;
    case 3: given = ReadText(text, kMemoCut, kMemoRefused, &r.memo); break;
    case 4:
      r.accountText = true;
      given = ReadAccount(text, &r.account);
      break;
    case 5: case 17: given = ReadAmount(text, kBadDebit, kNegativeDebit, &r.debit); break;
    case 6: case 19: given = ReadAmount(text, kBadCredit, kNegativeCredit, &r.credit); break;
    case 18: given = ReadAmount(text, kBadDebit, kNegativeDebit, &r.inclusiveDebit); break;
    case 20: given = ReadAmount(text, kBadCredit, kNegativeCredit, &r.inclusiveCredit); break;
    case 7: given = ReadJob(text, kind, &r.job); break;
    case 8: given = ReadCurrency(text, &r.currency); break;
    case 9: given = ReadRate(text, &r.rate); break;
    case 10: given = ReadText(text, kNotesCut, kNotesCut, &r.notes); break;
    case 16: given = IsTaxKind(kind) && ReadTaxCode(text, kind, &r.taxCode); break;
    case 25: break;
    case 26: given = ReadSide(text, &r.side); break;
    case 28: given = ReadText(text, kMemoCut, kMemoRefused, &r.lineMemo); break;
    default: given = false; break;
  }
  if (field > 0 && field <= kLastField) r.given[field] = given;
  return ImportStatusCode >= 0;
}

// The category field reads into the entry: a record may only repeat the
// category an earlier record gave.
void ReadJournalRecord(const ImportFieldList& fields, JournalImportEntry& e, JournalImportRecord& r) {
  r.any = ReadMatchedImportFields(fields, true, [&](std::int16_t field, const sys::CString& text) {
    if (field == 29) {
      const std::int32_t code = ImportCategoryField(text, &e.category);
      if (code != 0) NoteImportError(code);
      return;
    }
    ReadJournalField(e.kind, field, text, r);
  });
  if (ProgramFailureFlag == 0) BeginImportRecord();
}

// Whether the row ahead of a combined import is a journal row (code 3) or
// a blank row, which the entry reads as its end.
bool NextRowIsJournalRow() {
  sys::CString code;
  return !PeekImportRowCode(&code) || code == "3";
}

bool GaveDebit(const JournalImportRecord& r) { return r.given[5] || r.given[17] || r.given[18]; }
bool GaveCredit(const JournalImportRecord& r) { return r.given[6] || r.given[19] || r.given[20]; }

// Settles one side's pair of amounts of a tax-inclusive record (whose line
// taxes are not given, so they count as 0).
void ReconcileTaxInclusiveAmount(double* exclusive, double* inclusive, bool exclusiveGiven, bool inclusiveGiven) {
  if (exclusiveGiven && !inclusiveGiven) {
    NoteImportError(kInclusiveAmountTaken);
    *inclusive = *exclusive;
  } else if (exclusiveGiven && RoundToDecimals(2, std::fabs(*inclusive - *exclusive)) != 0) {
    NoteImportError(kExclusiveAmountReplaced);
    *exclusive = *inclusive;
  } else if (!exclusiveGiven) {
    NoteImportError(kExclusiveAmountTaken);
    *exclusive = *inclusive;
  }
}

// Kind 21: the amounts come in pairs, and the line takes the inclusive one.
void SettleTaxInclusiveRecord(JournalImportRecord& r) {
  if (r.taxCode == 0 && !r.given[17] && !r.given[19]) {
    NoteImportError(kNoTaxAmounts);
    return;
  }
  if (r.given[17] || r.given[18]) {
    ReconcileTaxInclusiveAmount(&r.debit, &r.inclusiveDebit, r.given[17], r.given[18]);
    r.given[18] = true;
  } else if (r.given[19] || r.given[20]) {
    ReconcileTaxInclusiveAmount(&r.credit, &r.inclusiveCredit, r.given[19], r.given[20]);
    r.given[20] = true;
  } else {
    NoteImportError(kNoTaxAmounts);
  }
}

std::int32_t AccountDefaultTaxCode(std::int32_t accountId) {
  const std::uint8_t* a = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  if (a == nullptr) return 0;
  const std::int32_t code = GetField<std::int32_t>(a, account::kTaxCode);
  ReleaseRecord(kRecordTypeAccount, accountId);
  return code;
}

// The tax code and side of a line of the tax kinds.
void TakeTaxCode(JournalImportEntry& e, JournalImportRecord& r) {
  if (e.kind == kTaxedJournalImportKind && r.taxCode == 0 && r.account != 0) r.taxCode = AccountDefaultTaxCode(r.account);
  if (r.given[26] && e.side == 0) e.side = r.side;
  if (r.taxCode == 0) return;
  const std::int32_t refusal = CheckJournalImportTaxCode(r.taxCode, e.side);
  if (refusal != 0) NoteImportError(refusal);
}

// The lines the record joins: the foreign currency's when the record is in
// it, else the local ones. With multiple currencies on, a record is in the
// currency it names, which its account must be in, or else in its
// account's.
JournalImportLines* LinesOfRecord(JournalImportEntry& e, const JournalImportRecord& r) {
  if (!IsMultiCurrencyEnabled() || r.account == 0) return &e.local;
  const std::int32_t own = GetAccountCurrency(r.account);
  const bool combined = e.kind == kCombinedJournalImportKind;
  const std::int32_t entryCurrency = r.given[8] ? r.currency : e.foreign.currency.currency;
  if ((r.given[8] || combined) && !IsSameCurrency(own, entryCurrency)) {
    NoteImportError(kAccountNotInCurrency);
    return nullptr;
  }
  const std::int32_t currency = r.given[8] || combined ? entryCurrency : own;
  if (IsLocalCurrency(currency)) return &e.local;
  JournalImportLines& f = e.foreign;
  if (f.currency.currency != 0 && f.currency.currency != currency) {
    NoteImportError(kSecondForeignCurrency);
    return nullptr;
  }
  if (f.currency.currency == 0) {
    f.currency.currency = currency;
    f.currency.rate = GetCurrencyRate(currency);
  }
  if (r.given[9] && f.rateGiven && RoundToDecimals(kRateDecimals, r.rate - f.currency.rate) != 0) {
    NoteImportError(kRateDiffers);
  } else if (r.given[9] && !f.rateGiven) {
    f.currency.rate = r.rate;
    f.rateGiven = true;
  } else if (!r.given[9] && !f.rateGiven) {
    NoteImportError(kCurrencyRateTaken);
  }
  return &f;
}

// A record that gave a tax-inclusive amount is a line of that amount; the
// others take their plain debit or credit.
void AppendLine(JournalImportLines& target, const JournalImportRecord& r) {
  const std::int32_t n = LineCount(target.lines);
  Lines_Insert(&target.lines, n);
  TransactionLine& line = target.lines[n];
  line.account = r.account;
  const bool inclusive = r.given[18] || r.given[20];
  line.debit = inclusive ? r.inclusiveDebit : r.debit;
  line.credit = inclusive ? r.inclusiveCredit : r.credit;
  line.taxCode = r.taxCode;
  if (r.given[28]) line.memo = NewTextBlock(r.lineMemo);
  if (r.given[7]) {
    NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
    if (line.jobAllocations != nullptr) line.jobAllocations[0] = {line.debit, line.credit, r.job, 0, 0};
  }
}

// The first record that gives them sets the entry's date, number and memo.
void TakeHeaderFields(JournalImportEntry& e, const JournalImportRecord& r) {
  if (!e.dated && r.given[2]) {
    const std::int32_t refusal = DateRefusal(r.date);
    if (refusal != 0) {
      NoteImportError(refusal);
      return;
    }
    e.header->date = r.date;
    e.dated = true;
  }
  if (e.header->reference[0] == 0 && r.given[1]) {
    std::strncpy(e.header->reference, r.number, sizeof e.header->reference - 1);
  }
  if (e.memo.IsEmpty() && r.given[3]) e.memo = r.memo;
  if (r.given[10]) {
    if (!e.notes.IsEmpty()) e.notes += "\r\n";
    e.notes += r.notes;
  }
}

// The rows of a combined-import entry all take the first row's job.
void TakeRowJob(JournalImportEntry& e, const JournalImportRecord& r) {
  if (!e.firstRowRead) {
    e.firstRowRead = true;
    e.firstRowJob = r.given[7] ? r.job : 0;
  } else if (r.given[7] && r.job != e.firstRowJob) {
    NoteImportError(kRowJobDiffers);
  }
}

// Checks the record as a line and adds it to the entry; the status code is
// the record's own meanwhile.
void TakeRecord(JournalImportEntry& e, JournalImportRecord& r) {
  const bool debit = GaveDebit(r);
  const bool credit = GaveCredit(r);
  if (debit && credit) NoteImportError(kDebitAndCredit);
  if ((debit || credit) && !r.accountText) NoteImportError(kAmountWithoutAccount);
  if (ImportStatusCode >= 0 && !debit && !credit) NoteImportError(kNoAmount);
  if (ImportStatusCode < 0) return;
  if (e.kind == kTaxInclusiveJournalImportKind && (debit || credit)) SettleTaxInclusiveRecord(r);
  if (MarksInclusive(e.kind) && (r.given[18] || r.given[20] || r.given[25])) e.inclusive = true;
  if (e.kind == kCombinedJournalImportKind) TakeRowJob(e, r);
  if (IsTaxKind(e.kind) && (debit || credit)) TakeTaxCode(e, r);
  if (ImportStatusCode < 0) return;
  TakeHeaderFields(e, r);
  if (ImportStatusCode < 0 || !(debit || credit)) return;
  JournalImportLines* target = LinesOfRecord(e, r);
  if (target != nullptr && ImportStatusCode >= 0) AppendLine(*target, r);
  if (r.given[7]) e.jobGiven = true;
}

// More than one line whose code taxes above a threshold.
bool HasSecondThresholdLine(const TransactionLine* lines) {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    const std::int32_t code = lines[i].taxCode;
    if (code > 0 && (GetTaxCodeType(code) == tax_code::kThresholdType || HasThresholdComponent(code))) ++count;
  }
  return count > 1;
}

void BuildEntryTaxLines(JournalImportEntry& e, JournalImportLines& target) {
  if (!IsTaxKind(e.kind) || LineCount(target.lines) == 0) return;
  if (e.kind == kTaxInclusiveJournalImportKind && HasSecondThresholdLine(target.lines)) {
    NoteImportError(kSecondThresholdLine);
    return;
  }
  for (std::int32_t i = 0; i < LineCount(target.lines); ++i) {
    const std::int32_t code = target.lines[i].taxCode;
    if (code > 0) TaxSummary_ChangeLineCode(&target.summary, &target.links, code, 0, -1);
  }
  BuildTaxLines(&target.summary, &target.links, &target.lines, e.side, e.inclusive);
}

// The entry's tax summary kept with its first line, its amounts counted as
// the general journal window counts them: credit less debit.
void StoreTaxSummary(JournalImportLines& target, std::int32_t side, std::int32_t firstLine) {
  if (target.summary.empty() || firstLine == 0) return;
  if (side == kJournalTaxPurchase) NegateTaxSummaryAmounts(&target.summary);
  const TaxSummaryArray entries{target.summary.data(),
                                static_cast<std::int32_t>(target.summary.size() / kTaxLineEntrySize)};
  const ComponentPairs pairs{target.links.data(), static_cast<std::int32_t>(target.links.size() / kComponentPairSize)};
  RebuildAmountHistory(kRecordTypeJournal, firstLine, &entries, &pairs);
}

sys::CString DefaultMemo(const JournalImportEntry& e) {
  if (!e.notes.IsEmpty()) {
    std::string first(e.notes.c_str());
    return sys::CString(first.substr(0, first.find('\r')).c_str());
  }
  std::int16_t item = kItemImportedMemo;
  if (e.letterFormat == kImportQif) item = kItemLetterMemo;
  if (e.kind == kTaxedJournalImportKind) item = kItemImportedTaxedMemo;
  if (e.kind == kPayrollServiceJournalImportKind) item = kItemPayrollServiceMemo;
  return GetIndString(kJournalTexts, item);
}

std::int32_t PostLines(JournalImportEntry& e, JournalImportLines& target) {
  if (LineCount(target.lines) == 0) return 0;
  e.header->memo = NewTextBlock(e.memo.IsEmpty() ? DefaultMemo(e) : e.memo);
  if (!e.payee.IsEmpty()) {
    e.header->secondText = NewTextBlock(e.payee);
  } else if (!e.notes.IsEmpty()) {
    e.header->secondText = NewTextBlock(e.notes);
  }
  if (e.category > 0) Transaction_AssignCategories(target.lines, e.category);
  const std::int32_t first = PostTransactionLines(e.header, &target.lines, target.currency);
  StoreTaxSummary(target, e.side, first);
  return first;
}

// Spending from the cheque account in a register import is a cheque: its
// payee text names the cheque by its number.
void TakeChequePayee(JournalImportEntry& e) {
  const bool registerKind = e.kind == kRegisterImportKind || e.kind == kSecondRegisterImportKind;
  if (!registerKind || e.header->sourceKind != kChequeSource || e.bankAccount == 0 ||
      e.bankAccount != GetLinkedAccount(kChequeAccountRole, 0)) {
    return;
  }
  sys::CString text;
  LoadListStringParams(text, kEntryTexts, kItemChequePayee, e.header->reference, "", "", "");
  e.payee = sys::CString(text.Left(kPayeeLimit));
}

// Builds the tax lines and checks what only the whole entry shows.
void CheckEntry(JournalImportEntry& e) {
  if (!e.dated && ImportStatusCode >= 0) {
    e.header->date = CalendarDayNumber;
    const std::int32_t refusal = DateRefusal(e.header->date);
    if (refusal != 0) NoteImportError(refusal);
  }
  if (ImportStatusCode < 0) return;
  BuildEntryTaxLines(e, e.local);
  BuildEntryTaxLines(e, e.foreign);
  if (LinesBalanceCents(e.local.lines) != 0 || LinesBalanceCents(e.foreign.lines) != 0) NoteImportError(kOutOfBalance);
  if (e.category == 0 && CategoryPromptEnabled(true)) NoteImportError(kCategoryRequired);
  if (!e.jobGiven && GetPreferenceFlag(kJobsPreference) != 0) NoteImportError(kNoJobGiven);
}

// Numbers, dates and posts the entry in one update; the first line posted.
// An entry left without lines, or one the company file did not take, is
// refused, so that only entries recorded count as imported.
std::int32_t PostEntry(JournalImportEntry& e) {
  const bool empty = LineCount(e.local.lines) == 0 && LineCount(e.foreign.lines) == 0;
  if (empty && ImportStatusCode >= 0) NoteImportError(kNothingToRecord);
  CheckEntry(e);
  if (ImportStatusCode < 0 || ProgramFailureFlag != 0) return 0;
  if (!BeginUpdate()) {
    NoteImportError(kNotRecorded);
    return 0;
  }
  std::int32_t first = 0;
  std::string number = e.header->reference;
  const bool automatic = number.empty();
  if (automatic) number = FormatNextDocumentNumber(e.documentKind);
  if (!automatic || ClaimDocumentNumber(e.documentKind, &number, true) != 0) {
    if (automatic) SetNextDocumentNumber(e.documentKind, number.c_str());
    std::strncpy(e.header->reference, number.c_str(), sizeof e.header->reference - 1);
    TakeChequePayee(e);
    first = PostLines(e, e.local);
    const std::int32_t foreign = PostLines(e, e.foreign);
    if (first == 0) first = foreign;
  }
  if (first == 0 || ProgramFailureFlag != 0) {
    MarkUpdateForAbort();
    NoteImportError(kNotRecorded);
    first = 0;
  }
  EndUpdate();
  return first;
}


// The letter format: one field per line, its first character the field's
// code, a "^" line ending each transaction.

constexpr std::int16_t kQifCodes = 20510;
constexpr std::int16_t kItemAccountBlock = 76;
constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kItemOpeningBalancePayee = 113;
constexpr std::int32_t kCategoryLimit = 30;
constexpr std::int32_t kCategoryCut = 1;
constexpr std::int32_t kBadCategory = -48;
constexpr std::int32_t kBadTotal = -49;
constexpr std::int32_t kCategoryPathDropped = 173;
constexpr std::int32_t kTransferTaken = 174;
constexpr std::int32_t kTransferRole = 2;
constexpr std::int32_t kCardSpendSource = 22;
constexpr std::int32_t kCardReceiveSource = 23;
constexpr std::int32_t kIncomeClass = 3;
constexpr std::int32_t kExpenseClass = 5;
constexpr std::int32_t kDebitSideOrder[] = {3, 7, 5, 8, 4, 0, 1, 2};
constexpr std::int32_t kCreditSideOrder[] = {5, 8, 3, 7, 4, 0, 1, 2};

// One split: its category text and amount (positive: money in).
struct LetterSplit {
  sys::CString category;
  double amount = 0;
};

// One transaction as its lines gave it.
struct LetterTransaction {
  JournalImportRecord fields;
  bool any = false;
  bool openingBalance = false;
  bool accountBlock = false;
  // The "N" line as it stands: an account block's account name.
  sys::CString name;
  double total = 0;
  bool categoryGiven = false;
  sys::CString category;
  std::vector<LetterSplit> splits;
};

// Accounts the quick-add window handed back for category names no account
// carries, kept for the rest of the import; and the name it was asked for.
std::vector<std::pair<std::string, std::int32_t>> letterChoices;
std::string pendingCategory;

sys::CString Trimmed(sys::CString text) {
  TrimString(text, true);
  return text;
}

bool IsAccountBlockLine(const sys::CString& line) {
  const sys::CString block = GetIndString(kQifCodes, kItemAccountBlock);
  return !block.IsEmpty() && EqualStrings(line, block, false);
}

// An amount in the letter format: "-" or parentheses make it negative; one
// with stray characters is refused.
bool ReadLetterAmount(const sys::CString& text, std::int32_t refusal, double* value) {
  if (ReadImportAmount(text, 2, IsMultiCurrencyEnabled(), value) == kImportAmountMalformed) {
    NoteImportError(refusal);
    return false;
  }
  return true;
}

// Letter-format dates may give the year after an apostrophe.
bool ReadLetterDate(sys::CString text, DayNumber* day) {
  text.Replace('\'', '/');
  return ReadDate(Trimmed(text), day);
}

void TakeLetterLine(const sys::CString& line, std::int32_t format, LetterTransaction& t) {
  const sys::CString value = line.Mid(1);
  JournalImportRecord& r = t.fields;
  const bool given = !value.IsEmpty();
  switch (GetCharAt(line, 0)) {
    case 'N':
      t.name = value;
      if (value.GetLength() > 8) {
        NoteImportError(kNumberTooLong);
      } else if (given) {
        r.number = value;
        r.given[1] = true;
      }
      break;
    case 'D': r.given[2] = given && ReadLetterDate(value, &r.date); break;
    case 'M':
    case 'E': r.given[3] = given && ReadText(value, kMemoCut, kMemoRefused, &r.memo); break;
    case 'A':
    case 'P': {
      if (format == kImportQif &&
          EqualStrings(Trimmed(value), GetIndString(kRunTexts, kItemOpeningBalancePayee), false)) {
        t.openingBalance = true;
      }
      sys::CString note;
      if (given && ReadText(value, kNotesCut, kNotesCut, &note)) {
        r.notes = r.given[10] ? r.notes + "\r\n" + note : note;
        r.given[10] = true;
      }
      break;
    }
    case 'T':
      if (given) ReadLetterAmount(value, kBadTotal, &t.total);
      break;
    case 'L':
      t.category = Trimmed(value);
      t.categoryGiven = !t.category.IsEmpty();
      break;
    case 'S': t.splits.push_back({Trimmed(value), 0}); break;
    case '$':
      if (t.splits.empty()) t.splits.push_back({"", 0});
      if (given) ReadLetterAmount(value, kBadCredit, &t.splits.back().amount);
      break;
    case '!': t.accountBlock = t.accountBlock || IsAccountBlockLine(line); return;
    default: return;
  }
  t.any = true;
}

// Reads the transaction's lines up to its "^" line.
LetterTransaction ReadLetterTransaction(std::int32_t format) {
  LetterTransaction t;
  while (!AtImportRecordEnd() && ProgramFailureFlag == 0) TakeLetterLine(ReadImportField(), format, t);
  return t;
}

// The category text as accounts are named: the part after its last ":",
// at most 30 characters; a category that names nothing is refused.
bool CategoryName(sys::CString text, sys::CString* name) {
  text = Trimmed(text);
  const std::int32_t colon = text.ReverseFind(':');
  if (colon >= 0) {
    NoteImportError(kCategoryPathDropped);
    text = text.Mid(colon + 1);
  }
  AllowAnyImportChars(kCategoryLimit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused || text.IsEmpty()) {
    NoteImportError(kBadCategory);
    return false;
  }
  if (check == kImportFieldCut) NoteImportError(kCategoryCut);
  *name = text;
  return true;
}

std::int32_t ChosenForCategory(const sys::CString& name) {
  for (const auto& [chosenName, account] : letterChoices) {
    if (EqualsText(name, chosenName.c_str())) return account;
  }
  return 0;
}

std::int32_t FindCategoryAccount(const sys::CString& name, bool bankCredit) {
  const std::int32_t chosen = ChosenForCategory(name);
  if (chosen != 0) return chosen;
  for (const std::int32_t classification : bankCredit ? kCreditSideOrder : kDebitSideOrder) {
    const std::int32_t account = FindAccountByName(classification, name);
    if (account != 0) return account;
  }
  return 0;
}

// The account a category text names: 0 with a refusal noted, -1 when the
// quick-add window was opened for it.
std::int32_t CategoryAccount(const sys::CString& text, std::int32_t format, bool bankCredit) {
  sys::CString name;
  if (!CategoryName(text, &name)) return 0;
  if (GetCharAt(name, 0) == '[') {
    if (format == kImportQif) {
      NoteImportError(kTransferTaken);
      return GetLinkedAccount(kTransferRole, 0);
    }
    name = name.Mid(1, name.GetLength() - (GetCharAt(name, name.GetLength() - 1) == ']' ? 2 : 1));
  }
  const std::int32_t account = FindCategoryAccount(name, bankCredit);
  if (account != 0) return account;
  pendingCategory = name.c_str();
  QifImport_AskForAccount(name, bankCredit ? kExpenseClass : kIncomeClass);
  return kJournalImportReadAgain;
}

// A line joins the lines of its account's currency, as a delimited record
// without a currency column does: a register kept in a foreign currency
// posts in that currency at its rate, and a transaction mixing it with
// accounts of another currency does not balance in either.
void AppendLetterLine(JournalImportEntry& e, std::int32_t account, double amount) {
  JournalImportRecord r;
  r.account = account;
  r.debit = amount > 0 ? amount : 0;
  r.credit = amount < 0 ? -amount : 0;
  JournalImportLines* target = LinesOfRecord(e, r);
  if (target != nullptr) AppendLine(*target, r);
}

// A credit card's register posts its charges as spending and its payments
// as receipts, each numbered and journaled as its kind.
void TakeBankAccountKind(JournalImportEntry& e, std::int32_t bank, double total) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bank, account::kSize);
  if (r == nullptr) return;
  const bool card = GetField<std::int16_t>(r, account::kBanking) != 0 &&
                    (GetField<std::uint32_t>(r, account::kFlags) & account::kCreditNormalBit) != 0;
  ReleaseRecord(kRecordTypeAccount, bank);
  if (!card || total == 0) return;
  const bool debit = total > 0;
  e.header->sourceKind = e.header->secondKind = debit ? kCardReceiveSource : kCardSpendSource;
  e.documentKind = debit ? kDocumentReceive : kDocumentSpend;
  e.header->journalClass = e.documentKind;
}

// Builds the lines: a categorised transaction is the bank line and the
// category's opposite line; a split one is each split's line and then the
// bank line. -1 when an account had to be asked for.
std::int32_t BuildLetterLines(JournalImportEntry& e, const LetterTransaction& t, std::int32_t bank) {
  const bool bankCredit = t.total < 0;
  if (t.splits.empty()) {
    if (t.total != 0) AppendLetterLine(e, bank, t.total);
    if (!t.categoryGiven) return 0;
    const std::int32_t account = CategoryAccount(t.category, e.letterFormat, bankCredit);
    if (account == kJournalImportReadAgain) return account;
    if (account != 0 && t.total != 0) AppendLetterLine(e, account, -t.total);
    return 0;
  }
  std::int32_t previous = 0;
  for (const LetterSplit& split : t.splits) {
    std::int32_t account = previous;
    if (!split.category.IsEmpty()) account = CategoryAccount(split.category, e.letterFormat, bankCredit);
    if (account == kJournalImportReadAgain) return account;
    if (account != 0 && split.amount != 0) AppendLetterLine(e, account, -split.amount);
    previous = account;
  }
  if (t.total != 0) AppendLetterLine(e, bank, t.total);
  return 0;
}

// Steps over the "^" line that ends the transaction.
void StepOverLetterEnd() {
  if (AtImportFieldEnd() && !AtImportFileEnd()) AdvanceImportChar();
  BeginImportRecord();
}

std::int32_t ImportLetterTransaction(std::int32_t bank, std::int32_t created) {
  BeginImportStatus();
  if (created != 0 && !pendingCategory.empty()) letterChoices.emplace_back(pendingCategory, created);
  pendingCategory.clear();
  const std::int32_t entryStart = ImportReader.recordStart;
  PushImportPosition();
  JournalImportEntry e;
  e.kind = ImportSettings.importKind;
  e.letterFormat = ImportReader.delimiterType;
  e.bankAccount = bank;
  const LetterTransaction t = ReadLetterTransaction(e.letterFormat);
  const bool atHeader = QifImport.atHeader;
  QifImport.atHeader = false;
  auto readAgain = [entryStart] {
    PopImportPosition();
    ImportReader.recordStart = entryStart;
    BeginImportStatus();
    return kJournalImportReadAgain;
  };
  if (t.accountBlock && !atHeader) {
    QifImport.furtherAccount = true;
    QuickAdd_SetName(Trimmed(t.name));
    return readAgain();
  }
  std::int32_t first = 0;
  const bool posts = t.any && !t.accountBlock && !t.openingBalance;
  if (posts) {
    NewZeroedBlock(&e.header, sizeof(TransactionHeader));
    e.header->sourceKind = kGeneralJournalSource;
    e.header->secondKind = kGeneralJournalSource;
    TakeBankAccountKind(e, bank, t.total);
    if (ImportStatusCode >= 0) TakeHeaderFields(e, t.fields);
    const std::int32_t built = ImportStatusCode >= 0 ? BuildLetterLines(e, t, bank) : 0;
    if (built == kJournalImportReadAgain) {
      FreeTransaction(&e.header, &e.foreign.lines);
      FreeTransaction(&e.header, &e.local.lines);
      return readAgain();
    }
    first = PostEntry(e);
    FreeTransaction(&e.header, &e.foreign.lines);
    FreeTransaction(&e.header, &e.local.lines);
  }
  StepOverLetterEnd();
  DropImportPosition();
  if (posts) {
    ImportReader.previousRecordStart = entryStart;
    LogImportRecord();
  }
  return first;
}

}  // namespace

// A record that gives another date or memo than the entry's first most
// likely starts a new entry without the blank line between: it is refused
// for that, whatever else is wrong with either record.
void CheckSameEntry(JournalImportEntry& e, const JournalImportRecord& r) {
  if (r.given[2] && e.firstDate != 0 && r.date != e.firstDate) NoteImportError(kDateDiffers);
  if (r.given[3] && !e.firstMemo.IsEmpty() && r.memo != e.firstMemo) NoteImportError(kMemoDiffers);
  if (r.given[2] && e.firstDate == 0) e.firstDate = r.date;
  if (r.given[3] && e.firstMemo.IsEmpty()) e.firstMemo = r.memo;
}

// Reads one record of the entry with a status code of its own, so that
// each record's refusals are noted at its line, and keeps the most serious
// code for the entry.
bool ReadEntryRecord(const ImportFieldList& fields, JournalImportEntry& e) {
  const std::int32_t entryCode = ImportStatusCode;
  const std::int32_t lineStart = ImportReader.recordStart;
  ImportStatusCode = 0;
  JournalImportRecord r;
  ReadJournalRecord(fields, e, r);
  if (r.any) {
    e.any = true;
    CheckSameEntry(e, r);
    TakeRecord(e, r);
  }
  PlaceImportReasons(lineStart);
  const std::int32_t recordCode = ImportStatusCode;
  ImportStatusCode = entryCode;
  KeepImportStatusCode(recordCode);
  return r.any;
}

std::int32_t ImportGeneralJournal() {
  BeginImportStatus();
  JournalImportEntry e;
  e.kind = ImportSettings.importKind;
  e.inclusive = e.kind == kTaxInclusiveJournalImportKind;
  NewZeroedBlock(&e.header, sizeof(TransactionHeader));
  e.header->sourceKind = kGeneralJournalSource;
  e.header->secondKind = kGeneralJournalSource;
  // The entry's status code is the most serious of its records', and the
  // log shows all its records.
  const std::int32_t entryStart = ImportReader.recordStart;
  const ImportFieldList fields(e.kind);
  while (!AtImportFileEnd() && ProgramFailureFlag == 0) {
    if (e.any && e.kind == kCombinedJournalImportKind && !NextRowIsJournalRow()) break;
    if (!ReadEntryRecord(fields, e)) break;
  }
  std::int32_t first = 0;
  if (e.any) first = PostEntry(e);
  FreeTransaction(&e.header, &e.foreign.lines);
  FreeTransaction(&e.header, &e.local.lines);
  if (e.any) {
    ImportReader.previousRecordStart = entryStart;
    LogImportRecord();
  }
  return first;
}

std::int32_t ImportGeneralJournal(std::int32_t bankAccount, std::int32_t createdAccount) {
  const std::int32_t format = ImportReader.delimiterType;
  if (format == kImportQif || format == kImportQifVariant) return ImportLetterTransaction(bankAccount, createdAccount);
  return ImportGeneralJournal();
}

void ClearLetterCategoryChoices() {
  letterChoices.clear();
  pendingCategory.clear();
}

void ImportGeneralJournalRecord() { ImportGeneralJournal(); }

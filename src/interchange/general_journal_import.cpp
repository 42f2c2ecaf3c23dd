// The general journal importer: one entry of a delimited file, checked
// record by record and posted as a whole or not at all.
#include "interchange/general_journal_import.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "interchange/account_import.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "ledger/account_tree.h"
#include "ledger/job_object.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kGeneralJournalSource = 19;
constexpr std::int16_t kJournalTexts = 1130;
constexpr std::int16_t kItemImportedMemo = 27;
constexpr std::int32_t kLastField = 29;
constexpr std::int32_t kTextLimit = 255;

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
constexpr std::int32_t kNumberTooLong = 80;
constexpr std::int32_t kMemoCut = 81;
constexpr std::int32_t kMemoRefused = 82;
constexpr std::int32_t kNoAmount = 138;
constexpr std::int32_t kBadJob = 84;
constexpr std::int32_t kJobNotFound = 85;

// One record: the fields it gave and their values.
struct JournalImportRecord {
  bool given[kLastField + 1] = {};
  bool any = false;
  sys::CString number;
  DayNumber date = 0;
  sys::CString memo;
  std::int32_t account = 0;
  double debit = 0;
  double credit = 0;
  sys::CString lineMemo;
  std::int32_t job = 0;
};

// The entry being read.
struct JournalImportEntry {
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  std::int64_t balanceCents = 0;
  bool dated = false;
  bool any = false;
  sys::CString memo;
};

bool ReadText(sys::CString text, sys::CString* value) {
  AllowAnyImportChars(kTextLimit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    NoteImportError(kMemoRefused);
    return false;
  }
  if (check == kImportFieldCut) NoteImportError(kMemoCut);
  *value = text;
  return true;
}

bool ReadAmount(sys::CString text, std::int32_t refusal, double* value) {
  AllowAmountImportChars(15, true, true);
  sys::CString plain = text;
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseFractionNumber(plain, 2) == 0) {
    NoteImportError(refusal);
    return false;
  }
  *value = RoundToDecimals(2, ParsedNumberValue);
  return *value != 0;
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

// A detail job by its number; a job that is no detail job is not found.
bool ReadJob(sys::CString text, std::int32_t* job) {
  AllowAnyImportChars(15);
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    NoteImportError(kBadJob);
    return false;
  }
  JobObject found;
  JobObject_Construct(found, Job_FindByNumber(text.c_str()));
  *job = JobObject_GetId(found);
  if (*job == 0 || JobObject_IsHeader(found)) {
    NoteImportError(kJobNotFound);
    return false;
  }
  return true;
}

// Applies one non-empty field; false when it refused the record.
bool ReadJournalField(std::int16_t field, const sys::CString& text, JournalImportRecord& r) {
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
    case 3: given = ReadText(text, &r.memo); break;
    case 4: given = ReadAccount(text, &r.account); break;
    case 5: given = ReadAmount(text, kBadDebit, &r.debit); break;
    case 6: given = ReadAmount(text, kBadCredit, &r.credit); break;
    case 7: given = ReadJob(text, &r.job); break;
    case 28: given = ReadText(text, &r.lineMemo); break;
    default: given = false; break;
  }
  if (field > 0 && field <= kLastField) r.given[field] = given;
  return ImportStatusCode >= 0;
}

void ReadJournalRecord(const ImportFieldList& fields, JournalImportRecord& r) {
  std::int32_t column = 0;
  bool refused = false;
  do {
    sys::CString text = ReadImportField();
    ++column;
    text.Trim();
    const std::int16_t field = ImportFieldOfColumn(fields, column);
    if (text.IsEmpty() || field == 0) continue;
    r.any = true;
    if (!refused) refused = !ReadJournalField(field, text, r);
  } while (!AtImportRecordEnd() && ProgramFailureFlag == 0);
  if (ProgramFailureFlag == 0) BeginImportRecord();
}

void AppendLine(JournalImportEntry& e, const JournalImportRecord& r) {
  const std::int32_t n = LineCount(e.lines);
  Lines_Insert(&e.lines, n);
  TransactionLine& line = e.lines[n];
  line.account = r.account;
  line.debit = r.debit;
  line.credit = r.credit;
  if (r.given[28]) line.memo = NewTextBlock(r.lineMemo);
  if (r.given[7]) {
    NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
    if (line.jobAllocations != nullptr) line.jobAllocations[0] = {r.debit, r.credit, r.job, 0, 0};
  }
  e.balanceCents += std::llround(r.debit * 100) - std::llround(r.credit * 100);
}

// Checks the record as a line and adds it to the entry.
void TakeRecord(JournalImportEntry& e, const JournalImportRecord& r) {
  const bool debit = r.given[5];
  const bool credit = r.given[6];
  if (ImportStatusCode >= 0 && debit && credit) NoteImportError(kDebitAndCredit);
  if (ImportStatusCode >= 0 && (debit || credit) && !r.given[4]) NoteImportError(kAmountWithoutAccount);
  if (ImportStatusCode >= 0 && !debit && !credit) NoteImportError(kNoAmount);
  if (ImportStatusCode < 0) return;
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
  if (debit || credit) AppendLine(e, r);
}

// Numbers, dates and posts the entry in one update; the first line posted.
std::int32_t PostEntry(JournalImportEntry& e) {
  if (!e.dated && ImportStatusCode >= 0) {
    e.header->date = CalendarDayNumber;
    const std::int32_t refusal = DateRefusal(e.header->date);
    if (refusal != 0) NoteImportError(refusal);
  }
  if (e.balanceCents != 0) NoteImportError(kOutOfBalance);
  if (ImportStatusCode < 0 || LineCount(e.lines) == 0 || ProgramFailureFlag != 0 || !BeginUpdate()) return 0;
  std::int32_t first = 0;
  std::string number = e.header->reference;
  const bool automatic = number.empty();
  if (automatic) number = FormatNextDocumentNumber(kDocumentJournal);
  if (!automatic || ClaimDocumentNumber(kDocumentJournal, &number, true) != 0) {
    if (automatic) SetNextDocumentNumber(kDocumentJournal, number.c_str());
    std::strncpy(e.header->reference, number.c_str(), sizeof e.header->reference - 1);
    e.header->memo = NewTextBlock(e.memo.IsEmpty() ? GetIndString(kJournalTexts, kItemImportedMemo) : e.memo);
    first = PostTransactionLines(e.header, &e.lines, TransactionCurrency{});
  }
  if (first == 0 || ProgramFailureFlag != 0) {
    MarkUpdateForAbort();
    first = 0;
  }
  EndUpdate();
  return first;
}

}  // namespace

std::int32_t ImportGeneralJournal() {
  ImportStatusCode = 0;
  ImportFieldList fields(ImportSettings.importKind);
  JournalImportEntry e;
  NewZeroedBlock(&e.header, sizeof(TransactionHeader));
  e.header->sourceKind = kGeneralJournalSource;
  e.header->secondKind = kGeneralJournalSource;
  // The entry's status code is the most serious of its records', and the
  // log shows all its records.
  const std::int32_t entryStart = ImportReader.recordStart;
  while (!AtImportFileEnd() && ProgramFailureFlag == 0) {
    JournalImportRecord r;
    ReadJournalRecord(fields, r);
    if (!r.any) break;
    e.any = true;
    TakeRecord(e, r);
  }
  std::int32_t first = 0;
  if (e.any) first = PostEntry(e);
  FreeTransaction(&e.header, &e.lines);
  if (e.any) {
    ImportReader.previousRecordStart = entryStart;
    LogImportRecord();
  }
  return first;
}

void ImportGeneralJournalRecord() { ImportGeneralJournal(); }

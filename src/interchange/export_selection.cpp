// Record list 379, the records of an export (see the header).
#include "interchange/export_selection.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/failure.h"
#include "data/list_entries.h"
#include "data/record_access.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "interchange/import_dialogs.h"
#include "interchange/import_run.h"
#include "inventory/adjustment_recording.h"
#include "objects/card_updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"

namespace {

constexpr std::int16_t kAccountIndexByNumber = 2;
constexpr std::int16_t kItemIndexByNumber = 2;
constexpr std::int16_t kJournalIndexById = 1;
constexpr std::int16_t kJobIndex = 5;
constexpr std::int16_t kListEntryIndex = 2;
constexpr std::int16_t kContactLogIndex = 1;
constexpr std::int16_t kTaxCodeIndex = 2;
constexpr std::int16_t kSalesWindowKind = 26;
constexpr std::int16_t kPurchasesWindowKind = 27;
// The line-kind word: lines of another kind are not exported.
constexpr int kLineKindOffset = 94;

constexpr std::int16_t kItemKind = 8;
constexpr std::int16_t kActivityKind = 57;
// Slip records: activity slips and timesheet entries, by date on index 9;
// the card of the one who did the work at byte 72, the date at 104.
constexpr std::int16_t kRecordTypeSlip = 32;
constexpr std::int16_t kSlipIndexByDate = 9;
constexpr std::int16_t kActivitySlipKind = 59;
constexpr std::int16_t kTimesheetEntryKind = 220;
constexpr int kSlipCard = 72;
constexpr int kSlipDate = 104;
constexpr std::int16_t kFirstCustomList = 110;
constexpr std::int16_t kLastCustomList = 124;
// The journal option that takes every journal.
constexpr std::int32_t kAllJournals = 7;

// The journal lines the file holds no next line of the same transaction
// after, noted as the selection walks every line in transaction and line
// order.
std::unordered_set<std::int32_t> LastLinesOfTransactions;

// A field of a record's body of that length, 0 past its end (an older,
// shorter record).
template <typename T>
T FieldIn(const std::uint8_t* record, std::int32_t size, int offset) {
  return offset + static_cast<int>(sizeof(T)) <= size ? GetField<T>(record, offset) : T{};
}

// A field of a used record, 0 past its end.
template <typename T>
T FieldOf(const std::uint8_t* record, int offset) {
  return FieldIn<T>(record, GetRecordSize(record), offset);
}

// Appends, in the index's order, every record of the type the test keeps.
template <typename Test>
// The ids are appended at once: the list's block grows once.
void AppendWhere(std::int16_t n, std::int16_t recordType, std::int16_t index, Test keep) {
  std::vector<std::int32_t> kept;
  for (std::uint8_t* r = FirstRecord(recordType, index); r != nullptr && ProgramFailureFlag == 0;
       r = NextRecord(recordType, index)) {
    const std::int32_t id = RecordImageId(r);
    const bool wanted = keep(r);
    ReleaseRecord(recordType, id);
    if (wanted) kept.push_back(id);
  }
  AppendIntArrayToArray(kept.data(), static_cast<std::int32_t>(kept.size()), RecordListArray(n));
}

bool InDateRange(std::int32_t day) {
  if (ExportFilters.startDate != 0 && day < ExportFilters.startDate) return false;
  return ExportFilters.endDate == 0 || day <= ExportFilters.endDate;
}

// The transaction kind (the window a line was entered in) a journal
// export takes; 0 any.
std::int16_t TransactionKindOf(std::int32_t kind) {
  switch (kind) {
    case 21: return 19;
    case 22:
    case 23: return static_cast<std::int16_t>(kind);
    case 27: return kAdjustmentKind;
    default: return 0;
  }
}

bool JournalLineWanted(const std::uint8_t* line, std::int32_t size, std::int32_t kind) {
  const std::int16_t transactionKind = TransactionKindOf(kind);
  if (transactionKind != 0 && FieldIn<std::int16_t>(line, size, journal::kSecondKind) != transactionKind) return false;
  // An adjustment's account lines go out as the account and job of its
  // item lines, so that the file imports again.
  if (kind == 27 && FieldIn<std::int32_t>(line, size, journal::kItem) == 0) return false;
  const std::int32_t option = ImportSettings.journalOption;
  const bool byJournal = kind == 5 || kind == 43 || kind == 44 || kind == 46;
  if (byJournal && option != kAllJournals && FieldIn<std::int16_t>(line, size, journal::kJournalClass) != option) return false;
  return InDateRange(FieldIn<std::int32_t>(line, size, journal::kDate));
}

bool CardPassesFilters(const std::uint8_t* card) {
  const std::int32_t id = RecordImageId(card);
  if (ExportFilters.letters != 0) {
    if ((FieldOf<std::uint32_t>(card, card::kIdentifiers) & ExportFilters.letters) == 0) return false;
  }
  if (ExportFilters.text1.GetLength() > 0 || ExportFilters.text2.GetLength() > 0) {
    const std::string name = RecordText(kRecordTypeCard, id, card::kName, card::kCompanyNameLength);
    if (!IsTextBetween(name.c_str(), ExportFilters.text1.c_str(), ExportFilters.text2.c_str())) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const std::int32_t wanted = ExportFilters.listEntries[i];
    if (wanted != 0 && FieldOf<std::int32_t>(card, card::kCustomListBase + 4 * i) != wanted) return false;
  }
  return true;
}

// A slip of the export's kind whose card passes the letter filter.
bool SlipWanted(const std::uint8_t* slip, std::int32_t kind) {
  if (RecordImageKind(slip) != (kind == 4 ? kActivitySlipKind : kTimesheetEntryKind)) return false;
  if (!InDateRange(FieldOf<std::int32_t>(slip, kSlipDate))) return false;
  if (ExportFilters.letters == 0) return true;
  const std::int32_t id = FieldOf<std::int32_t>(slip, kSlipCard);
  const std::uint8_t* card = id != 0 ? UseRecord(kRecordTypeCard, id) : nullptr;
  if (card == nullptr) return false;
  const bool passes = (FieldOf<std::uint32_t>(card, card::kIdentifiers) & ExportFilters.letters) != 0;
  ReleaseRecord(kRecordTypeCard, id);
  return passes;
}

// Cards of the kind in name order that pass the filters.
void AppendCards(std::int16_t n, std::int16_t cardKind) {
  CardKeyFind(n, cardKind, 0, false);
  std::vector<std::int32_t> kept;
  const std::int32_t* block = RecordListBlock(n);
  for (std::int32_t i = 0; i < RecordListCount(n); ++i) {
    const std::int32_t id = block[i];
    const std::uint8_t* card = UseRecord(kRecordTypeCard, id);
    if (card == nullptr) {
      kept.push_back(id);  // the writer counts it as unreadable
      continue;
    }
    const bool passes = CardPassesFilters(card);
    ReleaseRecord(kRecordTypeCard, id);
    if (passes) kept.push_back(id);
  }
  SetRecordListFromArray(kept.data(), static_cast<std::int32_t>(kept.size()), n);
}

// The statuses a status choice of the dialog takes: quotes, orders, open
// invoices (open and credit), all invoices, closed invoices.
bool StatusChosen(std::int16_t status) {
  switch (ImportSettings.statusOption) {
    case 0: return status == kStatusQuote;
    case 1: return status == kStatusOrder;
    case 2: return status == kStatusOpen || status == kStatusCredit;
    case 4: return status == kStatusClosed;
    default: return status >= kStatusOpen && status <= kStatusClosed;
  }
}

bool DocumentWanted(const std::uint8_t* document, std::int32_t kind) {
  const bool sale = kind <= 14;
  const std::int16_t layout = static_cast<std::int16_t>(sale ? kind - 10 : (kind == 18 ? 4 : kind - 15));
  if (RecordImageKind(document) != (sale ? kKindSale : kKindPurchase)) return false;
  if (FieldOf<std::int16_t>(document, sale::kSourceKind) != (sale ? kSalesWindowKind : kPurchasesWindowKind)) return false;
  if (FieldOf<std::int16_t>(document, sale::kLayout) != layout) return false;
  if (!StatusChosen(FieldOf<std::int16_t>(document, sale::kStatus))) return false;
  if (!InDateRange(FieldOf<std::int32_t>(document, sale::kDate))) return false;
  if (ExportFilters.letters == 0) return true;
  const std::int32_t card = FieldOf<std::int32_t>(document, sale::kCard);
  const std::uint8_t* r = card != 0 ? UseRecord(kRecordTypeCard, card) : nullptr;
  if (r == nullptr) return false;
  const bool carries = (FieldOf<std::uint32_t>(r, card::kIdentifiers) & ExportFilters.letters) != 0;
  ReleaseRecord(kRecordTypeCard, card);
  return carries;
}

// The exported lines of the chosen documents, document by document.
void AppendDocumentLines(std::int16_t n, std::int32_t kind) {
  std::vector<std::int32_t> documents;
  for (std::uint8_t* r = FirstRecord(kRecordTypeDocument, 1); r != nullptr && ProgramFailureFlag == 0; r = NextRecord(kRecordTypeDocument, 1)) {
    const std::int32_t id = RecordImageId(r);
    const bool wanted = DocumentWanted(r, kind);
    ReleaseRecord(kRecordTypeDocument, id);
    if (wanted) documents.push_back(id);
  }
  for (const std::int32_t document : documents) {
    std::uint8_t prefix[4];
    std::memcpy(prefix, &document, sizeof prefix);
    for (std::uint8_t* r = FindRecord(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual); r != nullptr;
         r = NextMatchingRecord(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual)) {
      const std::int32_t id = RecordImageId(r);
      const bool exported = GetRecordSize(r) >= sale_line::kSize && FieldOf<std::int16_t>(r, kLineKindOffset) == 0;
      ReleaseRecord(kRecordTypeDocumentLine, id);
      if (exported) AppendToRecordList(n, id);
    }
  }
}

// What the selection needs of a journal line: its key on the index of
// transactions and lines (set id, then line number, compared unsigned)
// and whether the export takes it.
struct JournalLineFacts {
  std::uint32_t set;
  std::uint32_t line;
  std::int32_t id;
  bool wanted;
};

// The chosen journal lines in transaction and line order, each line that
// ends its transaction noted: one the next line of the walk does not follow.
// Every line's body is read at once, in id ranges, without taking it into
// use; the lines are then put in the order of their transaction index.
void AppendJournalLines(std::int16_t n, std::int32_t kind) {
  LastLinesOfTransactions.clear();
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FirstKeyRecordId(kRecordTypeJournal, kJournalIndexById); id != 0 && ProgramFailureFlag == 0;
       id = FollowingKeyRecordId(kRecordTypeJournal, kJournalIndexById)) {
    ids.push_back(id);
  }
  std::vector<JournalLineFacts> lines;
  lines.reserve(ids.size());
  if (ProgramFailureFlag == 0) {
    VisitRecords(kRecordTypeJournal, ids.data(), static_cast<std::int32_t>(ids.size()),
                 [&](const std::uint8_t* r, std::int32_t size) {
                   lines.push_back({FieldIn<std::uint32_t>(r, size, journal::kSetId),
                                    FieldIn<std::uint32_t>(r, size, journal::kLineNumber), RecordImageId(r),
                                    JournalLineWanted(r, size, kind)});
                 });
  }
  std::sort(lines.begin(), lines.end(), [](const JournalLineFacts& a, const JournalLineFacts& b) {
    return std::tie(a.set, a.line, a.id) < std::tie(b.set, b.line, b.id);
  });
  std::vector<std::int32_t> kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const JournalLineFacts& f = lines[i];
    const bool followed = i + 1 < lines.size() && lines[i + 1].set == f.set && lines[i + 1].line == f.line + 1;
    if (!followed) LastLinesOfTransactions.insert(f.id);
    if (f.wanted) kept.push_back(f.id);
  }
  AppendIntArrayToArray(kept.data(), static_cast<std::int32_t>(kept.size()), RecordListArray(n));
}

// The components of the consolidated codes, code by code in position order.
void AppendTaxComponents(std::int16_t n) {
  AppendWhere(n, tax_component::kRecordType, tax_component::kIndexOwner, [](const std::uint8_t*) { return true; });
}

void BuildExportSelection(std::int16_t n) {
  const std::int32_t kind = ImportSettings.importKind;
  const auto all = [](const std::uint8_t*) { return true; };
  switch (kind) {
    case 1:
    case 25:
      AppendWhere(n, kRecordTypeAccount, kAccountIndexByNumber, all);
      break;
    case 2:
    case 3:
      AppendWhere(n, kRecordTypeItem, kItemIndexByNumber, [kind](const std::uint8_t* r) {
        return RecordImageKind(r) == (kind == 2 ? kItemKind : kActivityKind);
      });
      break;
    case 4:
    case 26:
      AppendWhere(n, kRecordTypeSlip, kSlipIndexByDate, [kind](const std::uint8_t* r) { return SlipWanted(r, kind); });
      break;
    case 41:
      AppendWhere(n, kRecordTypeAccount, kAccountIndexByNumber, all);
      break;
    case 5:
    case 21:
    case 22:
    case 23:
    case 27:
    case 43:
    case 44:
    case 46:
      AppendJournalLines(n, kind);
      break;
    case 6:
    case 7:
    case 8:
    case 9:
      AppendCards(n, static_cast<std::int16_t>(kind + 9));
      break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
      AppendDocumentLines(n, kind);
      break;
    case 19:
      AppendWhere(n, kRecordTypeTaxCode, kTaxCodeIndex, [](const std::uint8_t* r) { return FieldOf<char>(r, tax_code::kCode) != 0; });
      break;
    case 20:
      AppendTaxComponents(n);
      break;
    case 24:
      AppendWhere(n, kRecordTypeJob, kJobIndex, [](const std::uint8_t* r) { return RecordImageKind(r) == job::kKind; });
      break;
    case 28:
      AppendWhere(n, kRecordTypeListEntry, kListEntryIndex, [](const std::uint8_t* r) {
        const std::int16_t list = RecordImageKind(r);
        return list >= kFirstCustomList && list <= kLastCustomList;
      });
      break;
    case 29:
      AppendWhere(n, kRecordTypeContactLog, kContactLogIndex,
                  [](const std::uint8_t* r) { return InDateRange(FieldOf<std::int32_t>(r, contact_log::kDate)); });
      break;
    default:
      break;
  }
}

}  // namespace

void RegisterExportSelection() { SetRecordListCase(kExportRecordList, BuildExportSelection); }

bool EndsItsTransaction(std::int32_t journalLine) { return LastLinesOfTransactions.count(journalLine) != 0; }

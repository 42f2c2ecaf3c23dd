// Transaction, journal-line and job fields (transaction_job_fields.h).
#include "reports/fields/transaction_job_fields.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/intl_settings.h"
#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "objects/transaction_amounts.h"
#include "ledger/allocation_lookups.h"
#include "reports/fields/due_date_aging_fields.h"
#include "reports/fields/job_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/tax_summary_fields.h"

namespace {

// Sale and purchase record offsets.
constexpr int kDocumentSecondCard = 92;
constexpr int kDocumentListEntry = 100;
constexpr int kDocumentTerms = 108;
constexpr int kDocumentDate = 116;
constexpr int kInvoiceNumber = 140;
constexpr int kInvoiceNumberLength = 8;
constexpr int kOrderText = 150;
constexpr int kOrderTextLength = 20;

constexpr int kJobNameLength = 15;
constexpr int kReferenceLength = 8;
constexpr std::int16_t kPreferenceMemoFirst = 746;
constexpr std::int16_t kPayrollSourceKind = 19;
constexpr std::int32_t kAllocationReferenceReport = 175;

// Transaction tax records: the owner's record type and id.
constexpr std::int16_t kTaxRecordType = 19;
constexpr int kOwnerType = 12;
constexpr int kOwner = 56;
constexpr int kDocumentKind = 12;
constexpr std::int16_t kSaleKind = 22;
constexpr std::int16_t kPurchaseKind = 23;
constexpr int kDocumentPostedDate = 120;

// Recurring and scheduled records: dates with their year-end bits.
constexpr std::int16_t kScheduleType = 8;
constexpr int kScheduleFirstDate = 64;
constexpr int kScheduleSecondDate = 68;
constexpr int kScheduleFlags = 76;
constexpr std::uint32_t kScheduleYearEnd = 1u << 3;

// Audit-log entries.
constexpr std::int16_t kAuditType = 40;
constexpr int kAuditDate = 20;
constexpr int kAuditFlags = 32;
constexpr std::uint32_t kAuditYearEnd = 1u << 0;
constexpr std::uint32_t kAuditMarked = 1u << 1;
constexpr std::int16_t kAuditMarkItem = 129;

// The texts of the line's payment status word: the current-year and
// previous-year items of the report filter's year list.
constexpr std::int16_t kYearChoiceTexts = 9148;

constexpr int kShipToText = 96;
constexpr std::int16_t kShipToString = 3;
constexpr std::int16_t kRecurringType = 21;
constexpr int kListItem = 84;

// Item units: the selling unit when it is in use and counts one, else the
// buying unit on the same terms.
constexpr int kBuyingUnitSet = 116;
constexpr int kSellingUnitSet = 118;
constexpr int kBuyingUnitCount = 122;
constexpr int kSellingUnitCount = 124;
constexpr int kBuyingUnit = 126;
constexpr int kSellingUnit = 132;
constexpr int kUnitLength = 6;

// Jobs: the header bit and the word that hides the job's captions.
constexpr int kJobWord = 780;
constexpr int kJobShown = 786;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kYesItem = 94;
constexpr std::int16_t kNoItem = 95;

const ReportRequest& Request() { return CurrentReportRequest; }

RecordImage Journal(std::int32_t id) { return RecordImage(kRecordTypeJournal, id); }

void WriteEmptyText(char* out) { out[0] = 0; }

bool IsDocumentSourceKind(std::int16_t kind) { return kind == 8 || kind == 9 || kind == 26 || kind == 27; }

std::int16_t SourceKind(const RecordImage& line) { return line.Get<std::int16_t>(journal::kSourceKind); }

bool IsCredit(const RecordImage& line) { return (line.Get<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0; }

// The sale or purchase that wrote the line's transaction: named by the
// transaction's first line; 0 for other transactions.
std::int32_t TransactionDocument(std::int32_t lineId) {
  const RecordImage line = Journal(lineId);
  if (!line.Exists() || !IsDocumentSourceKind(SourceKind(line))) return 0;
  return Journal(GetTransactionFirstLine(lineId)).IdAt(journal::kDocument);
}

RecordImage Document(std::int32_t lineId) { return RecordImage(kRecordTypeDocument, TransactionDocument(lineId)); }

// String 2 or string 1 of a memo text record by the order asked, the other
// when the first is empty, cut at the first line break.
sys::CString MemoOfText(std::int32_t text, bool secondFirst) {
  if (text == 0) return {};
  sys::CString memo = GetType3Text(secondFirst ? 2 : 1, text);
  if (memo.IsEmpty()) memo = GetType3Text(secondFirst ? 1 : 2, text);
  return GetNthFieldDefault(memo, 1);
}

std::string JobName(std::int32_t job) {
  return RecordImage(kRecordTypeJob, job).Text(job::kNumber, kJobNameLength);
}

// The row's job by the report's rows (journal lines, allocations or job
// budgets, or the prepared pairs).
std::int32_t RowJob(std::int32_t row) {
  char value[kReportValueSize] = {};
  RowJobField(row, value);
  std::int32_t job = 0;
  std::memcpy(&job, value, sizeof job);
  return job;
}

std::string DateText(const RecordImage& record, int offset, std::uint32_t flags, std::uint32_t yearEndBit) {
  const auto day = record.Get<DayNumber>(offset);
  if (day == 0) return {};
  return FormatDate(day, (flags & yearEndBit) != 0 ? 1 : 0).c_str();
}

}  // namespace

std::string JournalLine_GetMemoText(std::int32_t lineId) {
  return MemoOfText(Journal(lineId).IdAt(journal::kHeaderText), GetPreferenceFlag(kPreferenceMemoFirst) != 0).c_str();
}

std::int32_t JobOfJournalLine(std::int32_t lineId) {
  if (lineId <= 0) return 0;
  return RecordImage(kRecordTypeAllocation, FindCategoryAllocationId(lineId, true, 0)).IdAt(allocation::kTarget);
}

bool IsMoneyOutLine(std::int32_t lineId) {
  const std::int16_t kind = SourceKind(Journal(lineId));
  return kind == 22 || kind == 31 || kind == 33;
}

bool IsMoneyInLine(std::int32_t lineId) {
  const std::int16_t kind = SourceKind(Journal(lineId));
  return kind == 23 || kind == 30 || kind == 32;
}

std::string TransactionMemoText(std::int32_t lineId) {
  const RecordImage line = Journal(lineId);
  if (!line.Exists()) return {};
  const std::int16_t kind = SourceKind(line);
  if (IsDocumentSourceKind(kind)) {
    const std::int32_t card = Document(lineId).IdAt(document::kCard);
    return card == 0 ? std::string() : Card_GetFullName(card).c_str();
  }
  const std::int32_t text = line.IdAt(journal::kHeaderText);
  if (text == 0) return {};
  if (kind == kPayrollSourceKind) return GetNthFieldDefault(GetType3Text(1, text), 1).c_str();
  return JournalLine_GetMemoText(lineId);
}

namespace {

struct Owner {
  RecordImage record;
  bool isLine = false;
};

Owner OwnerOf(std::int32_t taxRecordId) {
  const RecordImage tax(kTaxRecordType, taxRecordId);
  const std::int16_t type = tax.Get<std::int16_t>(kOwnerType);
  if (type != kRecordTypeJournal && type != kRecordTypeDocument) return {};
  return {RecordImage(type, tax.IdAt(kOwner)), type == kRecordTypeJournal};
}

std::string OwnerCardText(std::int32_t taxRecordId, std::int16_t n) {
  const Owner owner = OwnerOf(taxRecordId);
  const std::int32_t card = owner.record.IdAt(owner.isLine ? journal::kBalanceCard : document::kCard);
  const std::int32_t text = RecordImage(kRecordTypeCard, card).IdAt(card::kMainText);
  return text == 0 ? std::string() : GetType2Text(n, text).c_str();
}

}  // namespace

bool IsPurchaseSide(std::int32_t taxRecordId) {
  const Owner owner = OwnerOf(taxRecordId);
  if (!owner.record.Exists()) return false;
  if (owner.isLine) return IsMoneyOutLine(owner.record.Id());
  return owner.record.Get<std::int16_t>(kDocumentKind) == kPurchaseKind;
}

bool IsSaleSide(std::int32_t taxRecordId) {
  const Owner owner = OwnerOf(taxRecordId);
  if (!owner.record.Exists()) return false;
  if (owner.isLine) return IsMoneyInLine(owner.record.Id());
  return owner.record.Get<std::int16_t>(kDocumentKind) == kSaleKind;
}

double NegateForPurchaseSide(std::int32_t taxRecordId, double value) {
  return IsPurchaseSide(taxRecordId) ? -value : value;
}

void LineJobNameField(std::int32_t lineId, char* out) {
  WriteTextValue(JobName(Journal(lineId).IdAt(journal::kJob)), out);
}

void RowJobNameField(std::int32_t row, char* out) {
  if (Request().jobDetailOff != 0 || row == 0) return WriteEmptyText(out);
  WriteTextValue(JobName(RowJob(row)), out);
}

void AllocationJobNameField(std::int32_t id, char* out) {
  if (Request().jobDetailOff != 0) return WriteEmptyText(out);
  WriteTextValue(JobName(RecordImage(kRecordTypeAllocation, id).IdAt(allocation::kTarget)), out);
}

void RowJobDescriptionField(std::int32_t row, char* out) {
  if (Request().jobDetailOff != 0 || row == 0) return WriteEmptyText(out);
  const std::int32_t job = RowJob(row);
  WriteTextValue(job == 0 ? sys::CString() : Job_GetDescription(job), out);
}

void JobRootField(std::int32_t job, char* out) {
  std::int32_t root = job;
  // A damaged file may hold a parent loop: a chain longer than any real one ends the walk.
  for (int depth = 0; depth < 64; ++depth) {
    const std::int32_t parent = RecordImage(kRecordTypeJob, root).IdAt(job::kParent);
    if (parent == 0 || !RecordImage(kRecordTypeJob, parent).Exists()) break;
    root = parent;
  }
  WriteLongValue(root, out);
}

void AllocationAmountField(std::int32_t id, char* out) {
  const RecordImage record(kRecordTypeAllocation, id);
  const double amount = record.Get<double>(allocation::kAmount);
  const bool credit = (record.Get<std::uint32_t>(allocation::kFlags) & allocation::kCredit) != 0;
  WriteMoneyValue(credit ? amount : -amount, out);
}

void LineQuantityField(std::int32_t lineId, char* out) {
  WriteMoneyValue(lineId > 0 ? Journal(lineId).Get<double>(journal::kQuantity) : 0, out);
}

void SaleSideAmountField(std::int32_t lineId, char* out) {
  const RecordImage line = Journal(lineId);
  const double amount = line.Get<double>(journal::kAmount);
  WriteMoneyValue((SourceKind(line) == 22) != IsCredit(line) ? -amount : amount, out);
}

void TransactionCounterField(std::int32_t lineId, char* out) {
  const RecordImage line = Journal(lineId < 0 ? -lineId : lineId);
  if (line.Exists() && line.Get<std::int32_t>(journal::kLineNumber) == 0) ++TransactionCounter;
  WriteShortValue(TransactionCounter, out);
}

void LineMemoFallbackField(std::int32_t lineId, char* out) {
  WriteTextValue(MemoOfText(Journal(lineId < 0 ? -lineId : lineId).IdAt(journal::kHeaderText), true), out);
}

void TransactionMemoField(std::int32_t lineId, char* out) {
  if (!Journal(lineId).Exists()) return WriteEmptyText(out);
  WriteTextValue(TransactionMemoText(GetTransactionFirstLine(lineId)), out);
}

void LineDateTextField(std::int32_t lineId, char* out) {
  const RecordImage line = Journal(lineId < 0 ? -lineId : lineId);
  WriteTextValue(DateText(line, journal::kDate, line.Get<std::uint32_t>(journal::kFlags), journal::kYearEnd), out);
}

void AllocationDateTextField(std::int32_t id, char* out) {
  const RecordImage record(kRecordTypeAllocation, id);
  const std::uint32_t flags = record.Get<std::uint32_t>(allocation::kFlags);
  WriteTextValue(DateText(record, allocation::kDate, flags, allocation::kYearEnd), out);
}

void LineSecondDateField(std::int32_t lineId, char* out) {
  WriteLongValue(Journal(lineId).Get<std::int32_t>(journal::kValueS), out);
}

void DocumentOrderTextField(std::int32_t lineId, char* out) {
  WriteTextValue(Document(lineId).Text(kOrderText, kOrderTextLength), out);
}

void DocumentInvoiceNumberField(std::int32_t lineId, char* out) {
  WriteTextValue(Document(lineId).Text(kInvoiceNumber, kInvoiceNumberLength), out);
}

void DocumentSecondCardNameField(std::int32_t lineId, char* out) {
  const std::int32_t card = Document(lineId).IdAt(kDocumentSecondCard);
  WriteTextValue(card == 0 ? sys::CString() : Card_GetFullName(card), out);
}

void DocumentDateField(std::int32_t lineId, char* out) {
  WriteLongValue(Document(lineId).Get<std::int32_t>(kDocumentDate), out);
}

void DocumentDueDateField(std::int32_t lineId, char* out) {
  const std::int32_t documentId = TransactionDocument(lineId);
  WriteLongValue(documentId == 0 ? 0 : DueDate(documentId), out);
}

void DocumentListEntryField(std::int32_t lineId, char* out) {
  const std::int32_t entry = Document(lineId).IdAt(kDocumentListEntry);
  WriteTextValue(entry == 0 ? sys::CString() : ListEntry_GetName(entry), out);
}

void DocumentTermsTextField(std::int32_t lineId, char* out) {
  const std::int32_t terms = Document(lineId).IdAt(kDocumentTerms);
  WriteTextValue(terms == 0 ? sys::CString() : PaymentTerms_GetText(terms), out);
}

void LineCardNameField(std::int32_t lineId, char* out) {
  const std::int32_t card = Journal(lineId).IdAt(journal::kCard);
  WriteTextValue(card == 0 ? sys::CString() : Card_GetFullName(card), out);
}

void TransactionFirstLineField(std::int32_t lineId, char* out) {
  WriteLongValue(lineId > 0 && Journal(lineId).Exists() ? GetTransactionFirstLine(lineId) : 0, out);
}

void FirstLineOrDocumentField(std::int32_t lineId, char* out) {
  const std::int32_t id = lineId < 0 ? -lineId : lineId;
  if (!Journal(id).Exists()) return WriteLongValue(0, out);
  const std::int32_t first = GetTransactionFirstLine(id);
  const std::int16_t mark = Journal(first).Get<std::int16_t>(journal::kJournalClass);
  WriteLongValue(mark == 1 || mark == 2 ? GetTransactionSourceDocument(first) : first, out);
}

void LineSourceRecordTypeField(std::int32_t lineId, char* out) {
  WriteShortValue(IsDocumentSourceKind(SourceKind(Journal(lineId))) ? kRecordTypeDocument : kRecordTypeJournal, out);
}

void ReportReferenceField(std::int32_t row, char* out) {
  if (row <= 0 || Request().showReferences == 0) return WriteEmptyText(out);
  const bool allocations = Request().reportId == kAllocationReferenceReport;
  const RecordImage record(allocations ? kRecordTypeAllocation : kRecordTypeJournal, row);
  const std::string text = record.Text(allocations ? allocation::kReference : journal::kReference, kReferenceLength);
  sys::CString shown(text.c_str());
  if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    PadLeftZeros(shown, kReferenceLength);
  }
  WriteTextValue(shown, out);
}

void MoneyOutLineField(std::int32_t lineId, char* out) { WriteFlagValue(IsMoneyOutLine(lineId), out); }

void LineCurrencyAmountField(std::int32_t lineId, char* out) {
  const RecordImage line = Journal(lineId);
  const double amount = line.Exists() ? JournalLine_GetAmountValue(lineId, true) : 0;
  WriteMoneyValue(IsCredit(line) ? amount : -amount, out);
}

void LinePaymentStatusTextField(std::int32_t lineId, char* out) {
  const std::int16_t choice = Journal(lineId).Get<std::int16_t>(journal::kPaymentStatus);
  if (choice == 0 || choice == 1) return WriteTextValue(GetIndString(kYearChoiceTexts, 3), out);
  if (choice == 2) return WriteTextValue(GetIndString(kYearChoiceTexts, 2), out);
  WriteEmptyText(out);
}

void ScheduleListEmptyField(std::int32_t id, char* out) {
  WriteFlagValue(RecordImage(kScheduleType, id).Get<std::int16_t>(kListItem) == 0, out);
}

void RecurringListEmptyField(std::int32_t id, char* out) {
  WriteFlagValue(RecordImage(kRecurringType, id).Get<std::int16_t>(kListItem) == 0, out);
}

void ItemUnitTextField(std::int32_t item, char* out) {
  const RecordImage record(kRecordTypeItem, item);
  if (record.Get<std::int16_t>(kSellingUnitSet) != 0 && record.Get<std::int16_t>(kSellingUnitCount) == 1) {
    return WriteTextValue(record.Text(kSellingUnit, kUnitLength), out);
  }
  if (record.Get<std::int16_t>(kBuyingUnitSet) != 0 && record.Get<std::int16_t>(kBuyingUnitCount) == 1) {
    return WriteTextValue(record.Text(kBuyingUnit, kUnitLength), out);
  }
  WriteEmptyText(out);
}

void JobHeaderMarkField(std::int32_t job, char* out) {
  const RecordImage record(kRecordTypeJob, job);
  if (!record.Exists() || record.Get<std::int16_t>(kJobShown) != 0) return WriteEmptyText(out);
  WriteTextValue(GetIndString(kFieldTexts, (record.Get<std::uint32_t>(kJobWord) & 1) != 0 ? kYesItem : kNoItem), out);
}

void OwnerPurchaseSideField(std::int32_t taxRecordId, char* out) { WriteFlagValue(IsPurchaseSide(taxRecordId), out); }

void OwnerDateField(std::int32_t taxRecordId, char* out) {
  const Owner owner = OwnerOf(taxRecordId);
  WriteLongValue(owner.record.Get<std::int32_t>(owner.isLine ? journal::kDate : kDocumentPostedDate), out);
}

void OwnerNumberTextField(std::int32_t taxRecordId, char* out) {
  const Owner owner = OwnerOf(taxRecordId);
  WriteTextValue(owner.isLine ? owner.record.Text(journal::kReference, kReferenceLength)
                              : owner.record.Text(kInvoiceNumber, kInvoiceNumberLength),
                 out);
}

void OwnerCardText20Field(std::int32_t taxRecordId, char* out) { WriteTextValue(OwnerCardText(taxRecordId, 20), out); }

void OwnerCardText21Field(std::int32_t taxRecordId, char* out) { WriteTextValue(OwnerCardText(taxRecordId, 21), out); }

void OwnerMemoField(std::int32_t taxRecordId, char* out) {
  const Owner owner = OwnerOf(taxRecordId);
  if (owner.isLine) return WriteTextValue(TransactionMemoText(owner.record.Id()), out);
  const std::int32_t card = owner.record.IdAt(document::kCard);
  WriteTextValue(card == 0 ? sys::CString() : Card_GetFullName(card), out);
}

void LineMemoField(std::int32_t lineId, char* out) { WriteTextValue(JournalLine_GetMemoText(lineId), out); }

void AllocationLineMemoField(std::int32_t id, char* out) {
  WriteTextValue(JournalLine_GetMemoText(RecordImage(kRecordTypeAllocation, id).IdAt(allocation::kJournalLine)), out);
}

void TaxRowTransactionMemoField(std::int32_t row, char* out) {
  if (!IsTaxSummaryRow(row)) return WriteEmptyText(out);
  WriteTextValue(TransactionMemoText(TaxSummaryRowAt(row).journalRecordId), out);
}

void ScheduleSecondDateField(std::int32_t id, char* out) {
  const RecordImage record(kScheduleType, id);
  const std::uint8_t flags = record.Get<std::uint8_t>(kScheduleFlags);
  WriteTextValue(DateText(record, kScheduleSecondDate, flags, kScheduleYearEnd), out);
}

void ScheduleFirstDateField(std::int32_t id, char* out) {
  const RecordImage record(kScheduleType, id);
  const std::uint8_t flags = record.Get<std::uint8_t>(kScheduleFlags);
  WriteTextValue(DateText(record, kScheduleFirstDate, flags, kScheduleYearEnd), out);
}

void AuditDateField(std::int32_t id, char* out) {
  const RecordImage record(kAuditType, id);
  WriteTextValue(DateText(record, kAuditDate, record.Get<std::uint8_t>(kAuditFlags), kAuditYearEnd), out);
}

void AuditMarkField(std::int32_t id, char* out) {
  const bool marked = (RecordImage(kAuditType, id).Get<std::uint8_t>(kAuditFlags) & kAuditMarked) != 0;
  WriteTextValue(marked ? GetIndString(kFieldTexts, kAuditMarkItem) : sys::CString(), out);
}

void DocumentShipToTextField(std::int32_t lineId, char* out) {
  const std::int32_t text = Document(lineId).IdAt(kShipToText);
  WriteTextValue(text == 0 ? sys::CString() : GetType27Text(kShipToString, text), out);
}

void OwnerJobNameField(std::int32_t taxRecordId, char* out) {
  // Sales and purchases keep no job of their own: only a journal-line owner names one.
  const Owner owner = OwnerOf(taxRecordId);
  WriteTextValue(owner.isLine ? JobName(JobOfJournalLine(owner.record.Id())) : std::string(), out);
}

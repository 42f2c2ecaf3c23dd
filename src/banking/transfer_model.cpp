// The model of one money transfer (see transfer_model.h).
#include "banking/transfer_model.h"

#include <cstring>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "ledger/category_allocation.h"
#include "ledger/category_controls.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_templates.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/transaction_currency.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kRecordTypeJournal7 = 7;
constexpr std::int16_t kRecordTypeTemplate = 8;
constexpr std::int32_t kTransferJournalClass = 3;
constexpr std::int16_t kReversalMemoBefore = 35;
constexpr std::int16_t kReversalMemoAfter = 34;
constexpr std::int16_t kDateWordingErase = 60;
constexpr std::int16_t kDateWordingReversal = 61;
constexpr std::int16_t kDateWordingRecord = 58;
constexpr std::int32_t kCheckLineMode = 2;

}  // namespace

bool Account_QualifiesForTransfer(std::int32_t windowKind, std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool banking = GetField<std::int16_t>(r, account::kBanking) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return banking && IsAccountInCurrency(account, GetWindowCurrency(windowKind), true);
}

void TransferModel_BuildLines(const TransferMoneyModel& model, TransactionLine** lines) {
  const std::int32_t first = LineCount(*lines);
  Lines_Insert(lines, first);
  Lines_Insert(lines, first + 1);
  TransactionLine& from = (*lines)[first];
  from.account = model.fromAccount;
  from.credit = model.amount;
  from.taxCredit = model.amount;
  TransactionLine& to = (*lines)[first + 1];
  to.account = model.toAccount;
  to.debit = model.amount;
  to.taxDebit = model.amount;
}

std::int32_t TransferModel_Validate(const TransferMoneyModel& model, const TransactionLine* lines) {
  if (LineCount(lines) < 2 || (lines[0].debit == 0 && lines[0].credit == 0)) return kTransferNoAmount;
  if (lines[0].account == lines[1].account) return kTransferSameAccount;
  for (int i = 0; i < 2; ++i) {
    if (!Account_QualifiesForTransfer(kTransferMoneyKind, lines[i].account)) return kTransferNotBanking;
  }
  if (model.mode > kTransferFromTemplate && model.recordId > 0) {
    if (GetKey(kRecordTypeJournal7, model.recordId) == 0) return kTransferStale;
    const bool changeable = IsTransactionChangeable(kRecordTypeJournal7, model.recordId) != 0;
    if (changeable != (model.mode == kTransferChangeable)) return kTransferStale;
  }
  if (!CheckLineAccounts(lines, kCheckLineMode, GetWindowCurrency(kTransferMoneyKind))) return kTransferBadLines;
  const CategoryRecordRef ref{model.mode == kTransferFromTemplate ? kRecordTypeTemplate : kRecordTypeJournal7,
                              model.recordId};
  if (!CategoryControls_FromRecord(ref, false, true, CurrentWindow)) return kTransferCategory;
  if (model.paymentFlag && model.paymentReference.empty()) return kTransferNoReference;
  return kTransferOk;
}

std::int32_t TransferModel_Post(TransferMoneyModel& model, TransactionLine** lines) {
  const bool generated = model.idNumber.empty();
  if (generated) model.idNumber = FormatNextListNumber(0);
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = model.date;
  header->memo = model.memo.empty() ? nullptr : NewTextBlock(model.memo.c_str());
  header->journalClass = kTransferJournalClass;
  header->sourceKind = kTransferMoneyKind;
  header->secondKind = kTransferMoneyKind;
  header->yearEnd = model.yearEnd ? 1 : 0;
  std::strncpy(header->reference, model.idNumber.c_str(), sizeof header->reference - 1);
  header->flagW = model.paymentFlag ? 1 : 0;
  if (model.paymentFlag) header->secondText = NewTextBlock(model.paymentReference.c_str());
  Transaction_AssignCategories(*lines, CategoryIdForWindow(0, CurrentWindow));
  const std::int32_t first = PostTransactionLinesForCurrentWindow(header, lines);
  if (generated && ProgramFailureFlag == 0) SetNextListNumber(model.idNumber.c_str());
  TransactionLine* noLines = nullptr;
  FreeTransaction(&header, &noLines);
  return first;
}

void TransferModel_EraseOrReverse(TransferMoneyModel& model) {
  if (model.mode == kTransferLocked) {
    model.memo = std::string(GetIndString(kTransferTexts, kReversalMemoBefore).c_str()) + model.idNumber +
                 GetIndString(kTransferTexts, kReversalMemoAfter).c_str() +
                 FormatDate(model.date, model.yearEnd ? 1 : 0).c_str();
    model.idNumber.clear();
    std::swap(model.fromAccount, model.toAccount);
    model.mode = kTransferReversal;
  } else if (model.mode == kTransferChangeable) {
    const std::int32_t id = model.recordId;
    model.recordId = 0;
    UnpostTransactionWithCopy(id, true, false);
  }
}

bool TransferModel_LoadFromJournal(TransferMoneyModel& model, std::int32_t firstLine) {
  model.recordId = firstLine;
  CategoryField_FromJournalEntry(firstLine, CurrentWindow);
  const std::uint8_t* first = UseRecordAtLeast(kRecordTypeJournal7, firstLine, journal::kSize);
  if (first == nullptr) return false;
  std::uint8_t key[4];
  std::memcpy(key, first + journal::kSetId, 4);
  ReleaseRecord(kRecordTypeJournal7, firstLine);
  const std::uint8_t* r = FindRecord(kRecordTypeJournal7, journal::kIndexSet, key, 4, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    if (id == firstLine) {
      const std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
      const char* reference = reinterpret_cast<const char*>(r + journal::kReference);
      model.idNumber.assign(reference, strnlen(reference, journal::kReferenceLength));
      model.fromAccount = GetField<std::int32_t>(r, journal::kAccount);
      model.amount = GetField<double>(r, journal::kAmount);
      model.date = GetField<DayNumber>(r, journal::kDate);
      model.yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0;
      model.paymentFlag = (journal::Flags(r) & journal::kFlagW) != 0;
      const std::int32_t currency = GetField<std::int32_t>(r, journal::kCurrencyRecord);
      ReleaseRecord(kRecordTypeJournal7, id);
      model.memo = texts != 0 ? GetType3Text(1, texts).c_str() : "";
      if (currency != 0) SetCurrentWindowCurrency(GetRecordCurrency(kRecordTypeTransactionCurrency, currency, true));
    } else {
      model.toAccount = GetField<std::int32_t>(r, journal::kAccount);
      ReleaseRecord(kRecordTypeJournal7, id);
    }
    r = NextMatchingRecord(kRecordTypeJournal7, journal::kIndexSet, key, 4, kRelationEqual);
  }
  return true;
}

namespace {

// The lines a template keeps: those that name an account.
TransactionLine* LinesForRecurring(const TransactionLine* lines) {
  TransactionLine* kept = nullptr;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    if (lines[i].account == 0) continue;
    const std::int32_t n = LineCount(kept);
    Lines_Insert(&kept, n);
    kept[n].account = lines[i].account;
    kept[n].debit = lines[i].debit;
    kept[n].credit = lines[i].credit;
  }
  return kept;
}

void FreeLines(TransactionLine** lines) {
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, lines);
}

}  // namespace

bool TransferModel_LoadFromRecurring(TransferMoneyModel& model, std::int32_t templateId) {
  model.recordId = templateId;
  TransactionLine* lines = nullptr;
  std::string memo;
  RecurringSchedule schedule;
  const bool found = LoadRecurringLines(templateId, &lines, &memo) > 0 && LoadRecurringSchedule(templateId, &schedule);
  if (found) {
    CategoryField_FromType8(templateId, CurrentWindow);
    model.fromAccount = lines[0].account;
    model.amount = lines[0].credit != 0 ? lines[0].credit : lines[0].debit;
    for (std::int32_t i = 1; i < LineCount(lines); ++i) model.toAccount = lines[i].account;
    model.memo = memo;
    model.idNumber = schedule.useGivenNumber ? schedule.numberText : std::string();
    SetCurrentWindowCurrency(schedule.currency);
  }
  FreeLines(&lines);
  return found;
}

bool TransferModel_FillRecurringBuffer(const TransferMoneyModel& model, const TransactionLine* lines) {
  TransactionLine* kept = LinesForRecurring(lines);
  const bool any = LineCount(kept) > 0;
  if (any) {
    OpenSaveAsRecurring(kTransferMoneyKind, kept, model.memo, model.date, CategoryIdForWindow(0, CurrentWindow),
                        GetWindowSlotCurrency(CurrentWindow));
  }
  FreeLines(&kept);
  return any;
}

bool TransferModel_SaveToRecurring(const TransferMoneyModel& model, const TransactionLine* lines) {
  TransactionLine* kept = LinesForRecurring(lines);
  const bool saved = ReplaceRecurringTemplate(model.recordId, LineCount(kept) > 0, kept, model.memo,
                                              CategoryIdForWindow(0, CurrentWindow));
  FreeLines(&kept);
  return saved;
}

std::int32_t TransferModel_CheckDate(const TransferMoneyModel& model, bool eraseWording, bool alert) {
  const std::int32_t dateClass = ClassifyDate(model.date, model.yearEnd);
  if (alert && dateClass != kDateAllowed) {
    const std::int16_t wording = eraseWording               ? kDateWordingErase
                                 : model.mode == kTransferReversal ? kDateWordingReversal
                                                                   : kDateWordingRecord;
    AlertDateClass(dateClass, wording);
  }
  return dateClass;
}

// The To Do List's tab actions (todo_list_actions.h).
#include "analysis/todo_list_actions.h"

#include <vector>

#include "analysis/todo_list_entries.h"
#include "analysis/todo_list_marks.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/recurring_recording.h"
#include "objects/card_updates.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "trade/payment_application.h"
#include "trade/payment_recording.h"
#include "windows/posted_commands.h"

namespace {

constexpr std::int32_t kFollowUpField = 7356;
constexpr std::int32_t kBillSide = 1;
constexpr double kLeastPayment = 0.01;

DayNumber actionDate = 0;
IntArray pending;

std::vector<std::int32_t> MarkedIds() {
  const IntArray& marked = ToDoList_MarkedList();
  return marked.block == nullptr ? std::vector<std::int32_t>{}
                                 : std::vector<std::int32_t>(marked.block, marked.block + marked.count);
}

void AddPending(std::int32_t id) {
  if (!IsValueInArray(pending.block, pending.count, id)) AppendToIntArray(pending, id);
}

// The date every recording tab writes with; refused, nothing is recorded.
bool ActionDateAccepted() {
  ValidateTransactionDate(ToDoList_ActionDate(), false, 0);
  return ProgramFailureFlag == 0;
}

// One payment to the vendor for its marked purchases, each paid in full
// after the discount it still has on the action date; a purchase whose
// discount exceeds what it owes is paid the least amount. True when the
// payment was recorded.
bool PayVendor(std::int32_t vendor, const std::vector<std::int32_t>& purchases) {
  PaymentEntry entry;
  PaymentEntry_New(&entry, kBillSide, 0, ToDoList_ActionDate());
  PaymentEntry_SetCard(&entry, vendor);
  if (entry.account == 0) entry.account = Payments_AccountForCurrency(kBillSide, entry.currency.currency);
  double total = 0;
  for (const std::int32_t purchase : purchases) {
    const std::int32_t i = PaymentSet_IndexOf(entry.set.documents, purchase);
    if (i < 0) return false;
    double paid = RoundToDecimals(2, PaymentSet_DueAfterDiscount(kBillSide, i, entry.set));
    if (paid < 0) paid = kLeastPayment;
    PaymentEntry_SetApplied(&entry, i, paid);
    total = RoundToDecimals(2, total + paid);
  }
  PaymentEntry_SetAmount(&entry, total, true);
  return Payments_Record(&entry) != 0;
}

void ReplaceMarksWithPending() {
  ToDoList_MarkAllRows(false);
  for (std::int32_t i = 0; i < pending.count; ++i) ToDoList_SetMark(1, pending.block[i]);
}

}  // namespace

DayNumber& ToDoList_ActionDate() {
  if (actionDate == 0) actionDate = TodayDayNumber;
  return actionDate;
}

IntArray& ToDoList_PendingList() { return pending; }

bool ToDoList_TabHasAction(std::int32_t tab) { return (tab >= 1 && tab <= 5) || tab == 8; }

void ToDoList_PayBills() {
  if (!ActionDateAccepted()) return;
  std::vector<std::int32_t> work = MarkedIds();
  while (!work.empty()) {
    const std::int32_t vendor = PaymentDocument_Read(work.front()).card;
    std::vector<std::int32_t> purchases;
    std::vector<std::int32_t> others;
    for (const std::int32_t purchase : work) {
      (PaymentDocument_Read(purchase).card == vendor ? purchases : others).push_back(purchase);
    }
    if (vendor == 0 || !PayVendor(vendor, purchases)) {
      for (const std::int32_t purchase : purchases) AddPending(purchase);
    }
    ProgramFailureFlag = 0;
    work = others;
  }
}

void ToDoList_RecordRecurring(std::int32_t tab) {
  if (!ActionDateAccepted()) return;
  for (const std::int32_t id : MarkedIds()) {
    // Sale and purchase templates are named by their negated ids.
    const std::int32_t templateId = tab == 2 ? id : -id;
    if (!RecordRecurringTemplateOnce(templateId, false, ToDoList_ActionDate())) AddPending(id);
    ProgramFailureFlag = 0;
  }
}

// An entry whose update cannot begin keeps its date and is not pending:
// it stays listed, unmarked.
void ToDoList_ClearFollowUps() {
  for (const std::int32_t id : MarkedIds()) {
    if (BeginUpdate() == 0) {
      ProgramFailureFlag = 0;
      continue;
    }
    if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeContactLog, id, contact_log::kSize)) {
      PutField<DayNumber>(r, contact_log::kRecontactDate, 0);
      MarkRecordChanged(kFollowUpField, id);
      ReleaseRecord(kRecordTypeContactLog, id);
    }
    EndUpdate();
  }
}

bool ToDoList_DoTabAction(std::int32_t tab) {
  FreeIntArray(pending);
  if (!ToDoList_TabHasAction(tab)) return false;
  ProgramFailureFlag = 0;
  if (LockFileWithRetry() == 0) return false;
  switch (tab) {
    case 1:
    case 5: ToDoList_PayBills(); break;
    case 2:
    case 3:
    case 4: ToDoList_RecordRecurring(tab); break;
    default: ToDoList_ClearFollowUps(); break;
  }
  EndLockOnly();
  const bool ran = ProgramFailureFlag == 0;
  if (ran) {
    ReplaceMarksWithPending();
    if (pending.count > 0) AlertKind1(kToDoNotProcessedAlert);
  }
  FreeIntArray(pending);
  PostRefreshAndRecord(kToDoList, false);
  return ran;
}

// Voiding and refunding a charged customer payment; see card_reversal.h.
#include "trade/card_reversal.h"

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/card_updates.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "trade/payment_window.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kFieldVoidApprovalCode = 3761;
constexpr std::int16_t kVoidApprovalText = 5;
constexpr std::int16_t kItemOwnerClosed = 25;
constexpr std::int16_t kItemServiceOff = 55;
constexpr std::int16_t kItemVoidNoAnswer = 57;
constexpr std::int16_t kItemVoidNotReversed = 58;

// The first line of a shown payment whose card is charged; 0 for any other.
std::int32_t ChargedLine(const PaymentEntry& e) {
  const std::int32_t line = e.side == 0 && e.mode == 3 ? GetTransactionFirstLine(e.payment) : 0;
  return line != 0 && JournalLine_GetCardStatus(line) == kCardStatusCharged ? line : 0;
}

// The card transaction of a recorded transaction's charge, for the amount given.
void PrepareFromLine(std::int32_t line, std::int32_t sourceKind, std::int32_t card, double amount) {
  PaymentDetailsBlock block;
  PaymentDetails_LoadFromLine(line, &block);
  block.card = card;
  block.amount = amount;
  block.forced = block.approvalCode.empty() ? 0 : 1;
  CardPayment_Prepare(block, sourceKind, 3, 0, true);
}

// Records the shown payment's reversal, dated today.
bool RecordReversal(PaymentEntry* e, std::int32_t processing) {
  if (!Payments_BuildReversal(e)) return false;
  e->date = TodayDayNumber;
  SetCardProcessingMode(processing);
  const std::int32_t first = Payments_Record(e);
  SetCardProcessingMode(kCardProcessingNone);
  return first != 0;
}

// Marks the charge voided with the service's code and notes it on the
// customer's card (as a sale unless it refunded a credit), in one update.
bool StoreVoid(std::int32_t line, bool sale) {
  if (BeginUpdate() == 0) return false;
  JournalLine_SetCardStatus(line, kCardStatusVoided);
  JournalLine_SetText(line, kVoidApprovalText, kFieldVoidApprovalCode,
                      CurrentCardTransaction.voidApprovalCode.c_str());
  JournalLine_AddContactLogEntry(line, sale, false);
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  return ProgramFailureFlag == 0;
}

bool ServiceOn() {
  if (GetPreferenceFlag(kPrefCardServiceOn) != 0) return true;
  AlertFromStringList(kCardTexts, kItemServiceOff);
  return false;
}

PaymentWindow* ReceivePaymentsWindow() {
  if (FindWindowSlot(kReceivePaymentsKind) == -1) return nullptr;
  return dynamic_cast<PaymentWindow*>(GetKindController(kReceivePaymentsKind));
}

}  // namespace

std::int32_t CardPayment_AskBeforeChange(std::int32_t payment, bool reversing) {
  const std::int32_t line = GetTransactionFirstLine(payment);
  if (line == 0 || JournalLine_GetCardStatus(line) != kCardStatusCharged) return kCardChangeGoOn;
  const std::int16_t alert = static_cast<std::int16_t>(kAlertChargedBeforeDelete + (reversing ? 1 : 0));
  switch (ShowAlert(alert, 1)) {
    case 1: return kCardChangeVoid;
    case 2: return kCardChangeStop;
    default: return kCardChangeGoOn;
  }
}

namespace {

// Sends the void of the charge on the line (prepared) and, once the service
// approves it, stores it and records the reversal.
template <class Reverse>
bool VoidCharge(std::int32_t line, bool sale, Reverse reverse) {
  const std::int32_t status = CardPayment_SendRequest(line, true);
  SetCardProcessingMode(kCardProcessingNone);
  if (status == 0) {
    // The charge stays as it was: the void may be tried again.
    AlertFromStringList(kCardTexts, kItemVoidNoAnswer);
    return false;
  }
  if (status != 3) {
    PostOpenWindowOfKind(kCardResultKind);
    return false;
  }
  if (!StoreVoid(line, sale) || !reverse()) {
    // The money went back, but the books still hold the payment: say so
    // instead of the result window's "reversed".
    ProgramFailureFlag = 0;
    AlertListStringParams(kCardTexts, kItemVoidNotReversed, CurrentCardTransaction.voidApprovalCode.c_str(), "", "",
                          "");
    return true;
  }
  PostOpenWindowOfKind(kCardResultKind);
  return true;
}

}  // namespace

bool CardPayment_VoidPayment(PaymentEntry* e) {
  const std::int32_t line = ChargedLine(*e);
  if (line == 0 || IsInTransaction() != 0) return false;
  PrepareFromLine(line, kReceivePaymentsKind, e->card, e->amount);
  return VoidCharge(line, true, [e] { return RecordReversal(e, kCardProcessingReverseAfterVoid); });
}

bool CardPayment_VoidSettlement(CreditSettlement* s) {
  const std::int32_t line = s->side == 0 && s->refund && s->mode == 3 ? GetTransactionFirstLine(s->journalId) : 0;
  if (line == 0 || JournalLine_GetCardStatus(line) != kCardStatusCharged || IsInTransaction() != 0) return false;
  PrepareFromLine(line, kSettleCreditKind, s->card, s->creditAmount);
  return VoidCharge(line, false, [s] {
    if (!CreditSettlement_BuildReversal(s)) return false;
    s->date = TodayDayNumber;
    return CreditSettlement_Record(s) != 0;
  });
}

bool CardPayment_RefundPayment(PaymentEntry* e) {
  const std::int32_t line = ChargedLine(*e);
  if (line == 0 || IsInTransaction() != 0) return false;
  PrepareFromLine(line, kReceivePaymentsKind, e->card, -e->amount);
  if (BeginUpdate() == 0) return false;
  // With its reversal the charge no longer stands: it is never voided or
  // refunded again, whatever the service answers to the refund.
  JournalLine_SetCardStatus(line, kCardStatusVoided);
  const bool recorded = RecordReversal(e, kCardProcessingCharge);
  if (!recorded) MarkUpdateForAbort();
  EndUpdate();
  // The refund goes once the reversal and the mark have committed together.
  if (recorded) CardPayment_ChargeCommitted();
  return recorded;
}

namespace {

// Runs the Receive Payments window's step with that window current.
void InReceivePayments(bool (PaymentWindow::*step)()) {
  PaymentWindow* window = ReceivePaymentsWindow();
  if (window == nullptr) {
    AlertFromStringList(kCardTexts, kItemOwnerClosed);
    return;
  }
  const std::int32_t self = CurrentWindow;
  CurrentWindow = FindWindowSlot(kReceivePaymentsKind);
  (window->*step)();
  CurrentWindow = self;
}

}  // namespace

void CardPayment_VoidCommand() {
  if (ServiceOn()) InReceivePayments(&PaymentWindow::VoidCard);
}

void CardPayment_ReverseWithRefund() { InReceivePayments(&PaymentWindow::RefundCard); }

// The payment recorded with a sale or purchase (payment_with_document.h).
#include "trade/payment_with_document.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kList = 20007;
constexpr std::int16_t kStartupTexts = 20045;
constexpr std::int16_t kAutomaticNumberItem = 46;
constexpr std::int32_t kLinkedPurchasePayment = 13;
constexpr std::int32_t kLinkedUndepositedFunds = 4;
constexpr std::int16_t kPrefReceiptAccountNeeded = 860;
constexpr std::int32_t kReceiptNumbers = 4;
constexpr std::int32_t kSetupKind = 4;
constexpr std::int32_t kLinkedAccountsPage = 4;
constexpr int kCardMemoText = 236;
constexpr std::int32_t kChequeDialog = 1370;
enum ChequeItem { kChequeCancel = 2, kChequeNumber = 7, kChequePayee = 8, kChequeMemo = 9 };

// The account the payment is made from: the register's own, else the
// purchases payment account of the card's currency.
std::int32_t PayingAccount(const SalePurchaseHeader& h, bool fromRegister) {
  if (fromRegister && h.PaymentDetails != nullptr) {
    std::int32_t account = 0;
    std::memcpy(&account, h.PaymentDetails + 4, sizeof account);
    return account;
  }
  return LinkedAccounts_Get(LinkedAccounts_Construct(GetCardCurrency(h.CardId)), kLinkedPurchasePayment);
}

std::string PaymentMemo(const SalePurchaseHeader& h) {
  std::int32_t textId = 0;
  const std::uint8_t* c = h.CardId != 0 ? UseRecordAtLeast(kRecordTypeCard, h.CardId, card::kSize) : nullptr;
  if (c != nullptr) {
    textId = GetField<std::int32_t>(c, kCardMemoText);
    ReleaseRecord(kRecordTypeCard, h.CardId);
  }
  const sys::CString memo = textId != 0 ? GetType2Text(1, textId) : sys::CString();
  if (!memo.IsEmpty()) return memo.c_str();
  return std::string(Card_GetDisplayName(h.CardId).c_str()) + GetIndString(kList, 13).c_str() + h.DocumentNumber;
}

void CopyNumber(char* field, const char* text) {
  SalePurchase_CopyText(field, kPaymentNumberSize, text, kPaymentNumberSize - 1);
}

// The cheque as it will be written; false when the user cancels.
bool ConfirmCheque(const SalePurchaseHeader& h) {
  win::HWND dialog = OpenDialogWindow(kChequeDialog, 1, false);
  if (dialog == nullptr) return false;
  SetDialogItemText(dialog, kChequeNumber, h.PaymentNumber);
  SetDialogItemText(dialog, kChequePayee, h.PayeeAddressText.c_str());
  SetDialogItemText(dialog, kChequeMemo, h.PaymentMemoText.c_str());
  win::ShowWindow(dialog, win::SW_SHOW);
  std::int16_t item = 0;
  RunDialogLoop(true, &item);
  CloseModelessDialog(dialog);
  return item != kChequeCancel;
}

}  // namespace

sys::CString SalePurchase_AutomaticNumberText() { return GetIndString(kStartupTexts, kAutomaticNumberItem); }

void SalePurchase_PreparePayment(SalePurchaseHeader* header, bool fromRegister) {
  SalePurchaseHeader& h = *header;
  if (ProgramFailureFlag != 0 || h.PaidToday == 0) return;
  const bool purchase = h.IsPurchase != 0;
  const std::int32_t account = PayingAccount(h, fromRegister);
  if (!purchase && GetCardCurrency(h.CardId) == 0 &&
      LinkedAccounts_Get(LinkedAccounts_Construct(0), kLinkedUndepositedFunds) == 0 &&
      GetPreferenceValue(kPrefReceiptAccountNeeded) != 0) {
    AlertFromStringList(kList, 47);
    PostAppEvent(kOpenKindForValueQueue, kSetupKind, kLinkedAccountsPage);
    ProgramFailureFlag = 1;
  }
  h.PaymentMemoText = PaymentMemo(h);
  const bool drawNumber = !fromRegister || SalePurchase_AutomaticNumberText() == h.PaymentNumber;
  if (purchase && drawNumber) {
    char number[kPaymentNumberSize] = {};
    NextFreeNumberText(account, number, static_cast<int>(sizeof number));
    CopyNumber(h.PaymentNumber, number);
    h.PayeeAddressText = Card_FormatNameAndAddress1(h.CardId).c_str();
  } else if (!purchase && drawNumber) {
    CopyNumber(h.PaymentNumber, FormatNextDocumentNumber(kReceiptNumbers).c_str());
    SetNextDocumentNumber(kReceiptNumbers, h.PaymentNumber);
  }
  if (purchase && !fromRegister && ProgramFailureFlag == 0) {
    if (!ConfirmCheque(h)) ProgramFailureFlag = 1;
    if (ProgramFailureFlag == 0) WarnIfNumberUsed(account, h.PaymentNumber, 0);
  }
  if (ProgramFailureFlag != 0) {
    h.PaymentMemoText.clear();
    h.PayeeAddressText.clear();
    if (!purchase) ReleaseDocumentNumber(kReceiptNumbers, h.PaymentNumber);
  } else if (purchase) {
    Account_SetNextChequeNumber(account, h.PaymentNumber);
  }
}

// The payment recorded with a sale or purchase (payment_with_document.h).
#include "trade/payment_with_document.h"

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/file_spec.h"
#include "data/updates.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/reversal.h"
#include "objects/record_fields.h"
#include "objects/payment_text_popup.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/transaction_currency.h"
#include "trade/payment_details_window.h"
#include "trade/sales_window.h"
#include "trade/sales_window_state.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"

namespace {

// Fills in the payment that goes with a sale or purchase and finds it again once recorded.
// SalePurchase_PreparePayment sets the header's payment number, memo and payee, and signals
// refusal through ProgramFailureFlag. For sales, one static details block holds the method and
// card data; the pre-recording check, the attaching to the header, the details window and the
// display of a recorded sale share it. The deposit account travels separately, in a static block
// the header's PaymentDetails points at. The last method and grouping choice are kept for the
// current company file.
constexpr std::int16_t kList = 20007;
constexpr std::int16_t kStartupTexts = 20045;
constexpr std::int16_t kAutomaticNumberItem = 46;
constexpr std::int32_t kLinkedPurchasePayment = 13;
constexpr std::int32_t kLinkedUndepositedFunds = 4;
constexpr std::int32_t kLinkedSaleReceipts = 7;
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
  // PaymentDetails is read here as raw memory with the account id in its second four bytes, the
  // layout SaleAccountBlock also uses. The bytes are copied because a char pointer promises no
  // alignment for a 32-bit read. Without details the linked account is used.
  if (fromRegister && h.PaymentDetails != nullptr) {
    std::int32_t account = 0;
    std::memcpy(&account, h.PaymentDetails + 4, sizeof account);
    return account;
  }
  return LinkedAccounts_Get(LinkedAccounts_Construct(GetCardCurrency(h.CardId)), kLinkedPurchasePayment);
}

std::string PaymentMemo(const SalePurchaseHeader& h) {
  std::int32_t textId = 0;
  // The record must reach card::kSize bytes for the memo field to be readable. The text id is
  // copied out before the release, as the record pointer must not be used afterwards. Card 0 has
  // no record and leaves the id at 0.
  const std::uint8_t* c = h.CardId != 0 ? UseRecordAtLeast(kRecordTypeCard, h.CardId, card::kSize) : nullptr;
  if (c != nullptr) {
    textId = GetField<std::int32_t>(c, kCardMemoText);
    ReleaseRecord(kRecordTypeCard, h.CardId);
  }
  const sys::CString memo = textId != 0 ? GetType2Text(1, textId) : sys::CString();
  // A memo text that is missing or blank gives way to one built from the card's name, a list text
  // and the document number.
  if (!memo.IsEmpty()) return memo.c_str();
  return std::string(Card_GetDisplayName(h.CardId).c_str()) + GetIndString(kList, 13).c_str() + h.DocumentNumber;
}

void CopyNumber(char* field, const char* text) {
  // The limit is one less than the field's size, which leaves room for the terminating zero.
  SalePurchase_CopyText(field, kPaymentNumberSize, text, kPaymentNumberSize - 1);
}

// The cheque as it will be written; false when the user cancels.
bool ConfirmCheque(const SalePurchaseHeader& h) {
  win::HWND dialog = OpenDialogWindow(kChequeDialog, 1, false);
  // A dialog that cannot be opened counts as a cancel, so no cheque goes ahead unseen.
  if (dialog == nullptr) return false;
  SetDialogItemText(dialog, kChequeNumber, h.PaymentNumber);
  SetDialogItemText(dialog, kChequePayee, h.PayeeAddressText.c_str());
  SetDialogItemText(dialog, kChequeMemo, h.PaymentMemoText.c_str());
  win::ShowWindow(dialog, win::SW_SHOW);
  std::int16_t item = 0;
  RunDialogLoop(true, &item);
  CloseModelessDialog(dialog);
  // Leaving by an item other than Cancel confirms. The dialog's texts are not read back into the
  // header.
  return item != kChequeCancel;
}

constexpr std::int16_t kSalePaymentSource = 30;
constexpr std::int32_t kSaleOwnerKind = 26;
constexpr std::int16_t kItemNoMethod = 59;
constexpr std::int16_t kPaymentMethodsList = 202;
constexpr std::int32_t kCashMethod = 0;
// The payment recorded with a sale is written in the sale's update: its
// entry time is the sale's within this many seconds.
constexpr std::int32_t kSameUpdateSeconds = 2;

// Values copied out of a journal record, so that they can be compared after the record has been
// released.
struct LineFacts {
  std::int32_t id = 0;
  DayNumber date = 0;
  DayNumber entryDate = 0;
  std::int32_t entryTime = 0;
  std::int16_t source = 0;
  std::uint32_t documentIndex = 0;
};

LineFacts ReadFacts(const std::uint8_t* r) {
  LineFacts f;
  f.id = RecordImageId(r);
  f.date = GetField<DayNumber>(r, journal::kDate);
  f.entryDate = GetField<DayNumber>(r, journal::kEntryDate);
  f.entryTime = GetField<std::int32_t>(r, journal::kEntryTime);
  f.source = GetField<std::int16_t>(r, journal::kSourceKind);
  // Four bits of the flags hold the index, so it runs from 0 to 15; the mask drops the flags above
  // them.
  f.documentIndex = (journal::Flags(r) >> journal::kDocumentIndexShift) & 15;
  return f;
}

// The document's journal lines in id order: its own (document index 0)
// and those of the payments applied to it.
std::vector<LineFacts> DocumentLines(std::int32_t documentId) {
  std::vector<LineFacts> lines;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, documentId);
  // The four-byte document id is the search key in the document index. Each record is released as
  // soon as its facts are copied, before the scan moves on, so the loop holds one record at a
  // time.
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual)) {
    lines.push_back(ReadFacts(r));
    ReleaseRecord(kRecordTypeJournal, lines.back().id);
  }
  return lines;
}

// What was last chosen for a sale in the company file of that path: the
// payment method and whether the money is grouped with undeposited funds;
// -1 until worked out.
struct RememberedChoices {
  std::string file;
  std::int32_t method = -1;
  std::int32_t group = -1;
};

RememberedChoices& Remembered() {
  static RememberedChoices remembered;
  const std::string file = CompanyFileSpec.GetPathText();
  // A different path resets both choices to -1, so a method id from one company file is not used
  // in another. Just one file is remembered: going from A to B and back to A starts afresh.
  if (remembered.file != file) remembered = {file, -1, -1};
  return remembered;
}

std::int32_t& LastSaleMethod() { return Remembered().method; }

// The sales window's payment-account block: its window kind, the account
// the money of the sale being recorded goes to, and the in-use mark.
std::int32_t* SaleAccountBlock() {
  // Static, because the header keeps a bare pointer to it. There is one block for all sales, so
  // naming the account for the next sale overwrites this one's.
  static std::int32_t block[3] = {};
  return block;
}

bool NamesSaleAccountBlock(const SalePurchaseHeader& h) {
  // Compares addresses, not contents: true once SalePayment_NameDepositAccount has run on this
  // header and its pointer has not been replaced.
  return h.PaymentDetails == reinterpret_cast<const char*>(SaleAccountBlock());
}

}  // namespace

// Tries the remembered method first, then the first cash method in the list, then the first entry,
// and gives 0 when the list is empty. The result is written through the reference, so the next
// call starts from it.
std::int32_t SalesWindow_DefaultPaymentMethod() {
  std::int32_t& last = LastSaleMethod();
  if (!IsRecordListBuilt(kPaymentMethodsList)) BuildRecordList(kPaymentMethodsList);
  // The list has to be built before this test. A remembered method that is no longer in it is
  // dropped and chosen anew.
  if (last > 0 && IsInRecordList(last, kPaymentMethodsList)) return last;
  last = 0;
  const std::int32_t* methods = RecordListBlock(kPaymentMethodsList);
  const std::int32_t count = RecordListCount(kPaymentMethodsList);
  for (std::int32_t i = 0; methods != nullptr && i < count; ++i) {
    if (ListEntry_GetEntryKind(methods[i]) == kCashMethod) return last = methods[i];
  }
  if (methods != nullptr && count > 0) last = methods[0];
  return last;
}

PaymentDetailsBlock& SalesWindow_PaymentDetails() {
  static PaymentDetailsBlock details;
  return details;
}

void SalePayment_FollowCard(std::int32_t card, std::int32_t fallbackMethod) {
  PaymentDetailsBlock& details = SalesWindow_PaymentDetails();
  // The same card is not loaded again, so details changed for this customer survive repeated
  // calls. Card 0 is reloaded each time.
  if (details.card == card && card != 0) return;
  PaymentDetails_LoadFromCard(card, fallbackMethod, &details);
}

void SalePayment_ClearDetails() { PaymentDetails_LoadFromCard(0, 0, &SalesWindow_PaymentDetails()); }

bool SalePayment_GroupsWithUndeposited() {
  std::int32_t& group = Remembered().group;
  // The preference is the starting value, read while the choice is still -1. After
  // SalePayment_SetGrouping(false), for example, the stored 0 wins even if the preference is on.
  if (group < 0) group = GetPreferenceValue(kPrefReceiptAccountNeeded) != 0 ? 1 : 0;
  return group == 1;
}

void SalePayment_SetGrouping(bool group) { Remembered().group = group ? 1 : 0; }

std::int32_t SalePayment_DepositAccount(std::int32_t currency, bool group) {
  // In a foreign currency the grouping is ignored: the money goes to that currency's own receipts
  // account.
  if (currency != 0) return LinkedAccounts_Get(LinkedAccounts_Construct(currency), kLinkedSaleReceipts);
  return LinkedAccounts_Get(LinkedAccounts_Construct(0), group ? kLinkedUndepositedFunds : kLinkedSaleReceipts);
}

void SalePayment_NameDepositAccount(SalePurchaseHeader* header) {
  if (header->IsPurchase != 0) return;
  std::int32_t* block = SaleAccountBlock();
  block[0] = kSaleOwnerKind;
  // The second element is the one PayingAccount and SalePayment_AttachDetails read as the account.
  block[1] = SalePayment_DepositAccount(GetCardCurrency(header->CardId), SalePayment_GroupsWithUndeposited());
  block[2] = 1;
  header->PaymentDetails = reinterpret_cast<const char*>(block);
}

namespace {

// A new sale's details: its customer's, with the sale's method or the
// default one when the customer names none.
void FollowSale(const SalePurchaseHeader& h) {
  const std::int32_t method = h.PaymentMethodId > 0 ? h.PaymentMethodId : SalesWindow_DefaultPaymentMethod();
  SalePayment_FollowCard(h.CardId, method);
  // A method made since the details were taken from the card.
  if (SalesWindow_PaymentDetails().method <= 0) SalesWindow_PaymentDetails().method = method;
}

}  // namespace

bool SalePayment_CheckCard(const SalePurchaseHeader& header, std::int32_t entryMode, std::int32_t currency) {
  // Purchases, and sales with nothing paid today, have no card to check and pass at once.
  if (header.IsPurchase != 0 || header.PaidToday == 0) return true;
  FollowSale(header);
  PaymentDetailsBlock& details = SalesWindow_PaymentDetails();
  // A sale's amount paid today carries the purchase sign.
  if (currency == 0) return CardPayment_CheckBeforeRecording(&details, kSaleOwnerKind, entryMode, -header.PaidToday);
  // Another currency's card is never charged here.
  SetCardProcessingMode(kCardProcessingNone);
  return CardPayment_ConfirmUnprocessedData(details);
}

void SalePayment_AfterRecording(bool recorded) {
  // The charge waits until the sale is recorded and no transaction is open, since an open one
  // could still be undone. It comes before the mode is reset and the secrets are wiped; those two
  // steps run whether or not the sale was recorded.
  if (recorded && IsInTransaction() == 0) CardPayment_ChargeCommitted();
  SetCardProcessingMode(kCardProcessingNone);
  CardPayment_WipeSecrets();
}

void SalePayment_AttachDetails(SalePurchaseHeader* header, PaymentDetails* posted) {
  PaymentDetailsBlock& details = SalesWindow_PaymentDetails();
  // This and the wipe come before the early return, so the secrets are also cleared for a sale
  // that has no payment.
  FollowSale(*header);
  // The security code and the track are never recorded.
  PaymentDetails_WipeSecrets(&details);
  if (header->IsPurchase != 0 || header->PaidToday == 0) return;
  // Must run before the next line, which reads the account it puts in the block.
  SalePayment_NameDepositAccount(header);
  details.depositAccount = SaleAccountBlock()[1];
  // Without a method the header keeps its deposit account but gets no payment details.
  if (details.method <= 0) return;
  PaymentDetails_FillPosting(details, posted);
  header->PaymentMethodId = details.method;
  // The header stores just the pointer, so the caller's posted details must outlive its use of the
  // header.
  header->PaidTodayDetails = posted;
}

bool SalePayment_LoadRecorded(std::int32_t documentId, PaymentDetailsBlock* block) {
  *block = PaymentDetailsBlock{};
  const std::vector<LineFacts> lines = DocumentLines(documentId);
  // The document's own first line is the reference for date and entry time; with no such line
  // there is nothing to match against.
  const auto own = std::find_if(lines.begin(), lines.end(), [](const LineFacts& f) { return f.documentIndex == 0; });
  if (own == lines.end()) return false;
  for (const LineFacts& f : lines) {
    // Skips the document's own lines, lines from another source, and payments whose id is lower
    // than the document's.
    if (f.documentIndex == 0 || f.source != kSalePaymentSource || f.id < own->id) continue;
    // Tells the payment made with the sale from one applied later. With the same dates, entry
    // times 36000 and 36002 match, while 36003 is taken as a separate payment.
    const bool sameUpdate = f.date == own->date && f.entryDate == own->entryDate &&
                            std::abs(f.entryTime - own->entryTime) <= kSameUpdateSeconds;
    if (!sameUpdate) continue;
    // The matching line can be any line of the payment's transaction; the details, account and
    // amount are taken from its first line.
    const std::int32_t first = GetTransactionFirstLine(f.id);
    PaymentDetails_LoadFromLine(first, block);
    if (const std::uint8_t* r = first > 0 ? UseRecord(kRecordTypeJournal, first) : nullptr) {
      block->depositAccount = GetField<std::int32_t>(r, journal::kAccount);
      block->amount = journal::SignedAmount(r);
      ReleaseRecord(kRecordTypeJournal, first);
    }
    return true;
  }
  return false;
}

void SalePayment_ShowRecorded(std::int32_t documentId, std::int32_t card) {
  PaymentDetailsBlock& details = SalesWindow_PaymentDetails();
  SalePayment_LoadRecorded(documentId, &details);
  // Set after loading, because loading replaces the whole block. When no payment is found, the
  // details stay empty under this card.
  details.card = card;
}

void SalesWindow_OpenPaymentDetails() {
  const SalesWindowState& s = SalesWindow_State(0);
  const SalePurchaseHeader& h = s.document.header;
  // A new sale takes up its customer's details first; a recorded one keeps those loaded from its
  // payment.
  if (s.recordMode == kRecordModeNew) FollowSale(h);
  if (SalesWindow_PaymentDetails().method <= 0) {
    AlertFromStringList(kCardTexts, kItemNoMethod);
    return;
  }
  PostRegistryCommand(kPaymentDetailsKind, kSaleOwnerKind);
}

// The callbacks capture nothing and read the sales window's state when called, so one registration
// serves each sale shown later.
void SalesWindow_RegisterPaymentDetailsOwner() {
  PaymentDetailsOwner owner;
  owner.details = [] { return &SalesWindow_PaymentDetails(); };
  owner.card = [] { return SalesWindow_State(0).document.header.CardId; };
  // A sale's amount paid today carries the purchase sign; a recorded one's
  // is what its payment received.
  owner.amount = [] {
    const SalesWindowState& s = SalesWindow_State(0);
    if (s.recordMode != kRecordModeNew) return SalesWindow_PaymentDetails().amount;
    return s.document.header.PaidToday != 0 ? -s.document.header.PaidToday : 0.0;
  };
  owner.editable = [] { return SalesWindow_State(0).recordMode == kRecordModeNew; };
  owner.stored = [] {
    // The chosen method goes back to the sale's header and, when it is a real one, becomes the
    // default for the next sale.
    SalesWindow_State(0).document.header.PaymentMethodId = SalesWindow_PaymentDetails().method;
    if (SalesWindow_PaymentDetails().method > 0) LastSaleMethod() = SalesWindow_PaymentDetails().method;
  };
  owner.record = [] {
    auto* window = dynamic_cast<SalesWindow*>(GetKindController(kSaleOwnerKind));
    // The cast gives null when there is no sales window controller, and recording is then reported
    // as failed.
    return window != nullptr && window->Record();
  };
  owner.currency = [] { return SalesWindow_State(0).currency.currency; };
  // A recorded sale shows where its money went.
  owner.depositChoice = [] {
    const SalesWindowState& s = SalesWindow_State(0);
    // -1 means there is no choice to offer: a foreign currency has a single deposit account.
    if (s.currency.currency != 0) return -1;
    if (s.recordMode == kRecordModeNew) return SalePayment_GroupsWithUndeposited() ? 1 : 0;
    const std::int32_t account = SalesWindow_PaymentDetails().depositAccount;
    // The account is compared with the undeposited funds account as linked now. The test for 0
    // keeps a missing account from matching an unset link.
    return account != 0 && account == SalePayment_DepositAccount(0, true) ? 1 : 0;
  };
  owner.depositAccount = [](std::int32_t choice) {
    const SalesWindowState& s = SalesWindow_State(0);
    if (s.recordMode != kRecordModeNew) return SalesWindow_PaymentDetails().depositAccount;
    return SalePayment_DepositAccount(s.currency.currency, choice == 1);
  };
  owner.chooseDeposit = [](std::int32_t choice) { SalePayment_SetGrouping(choice == 1); };
  PaymentDetails_SetOwner(kSaleOwnerKind, owner);
}

sys::CString SalePurchase_AutomaticNumberText() { return GetIndString(kStartupTexts, kAutomaticNumberItem); }

void SalePurchase_PreparePayment(SalePurchaseHeader* header, bool fromRegister) {
  SalePurchaseHeader& h = *header;
  // Does nothing when an earlier step has failed or nothing is paid today, so the header is left
  // as it was.
  if (ProgramFailureFlag != 0 || h.PaidToday == 0) return;
  const bool purchase = h.IsPurchase != 0;
  const std::int32_t account = PayingAccount(h, fromRegister);
  // Undeposited funds are needed when the company groups its receipts
  // there, and when the user chose to group this sale's money there.
  const bool grouped = GetPreferenceValue(kPrefReceiptAccountNeeded) != 0 ||
                       (NamesSaleAccountBlock(h) && SalePayment_GroupsWithUndeposited());
  // Concerns just sales in the local currency, the case where grouping can send money to
  // undeposited funds. If that account is not linked, the user is alerted, the linked accounts
  // page is queued to open and the recording is refused.
  if (!purchase && GetCardCurrency(h.CardId) == 0 &&
      LinkedAccounts_Get(LinkedAccounts_Construct(0), kLinkedUndepositedFunds) == 0 && grouped) {
    AlertFromStringList(kList, 47);
    PostAppEvent(kOpenKindForValueQueue, kSetupKind, kLinkedAccountsPage);
    ProgramFailureFlag = 1;
  }
  h.PaymentMemoText = PaymentMemo(h);
  // A number typed in the register is kept. It is replaced by a drawn one when the field still
  // shows the automatic text, or when the payment does not come from the register.
  const bool drawNumber = !fromRegister || SalePurchase_AutomaticNumberText() == h.PaymentNumber;
  if (purchase && drawNumber) {
    char number[kPaymentNumberSize] = {};
    NextFreeNumberText(account, number, static_cast<int>(sizeof number));
    CopyNumber(h.PaymentNumber, number);
    h.PayeeAddressText = Card_FormatNameAndAddress1(h.CardId).c_str();
  } else if (!purchase && drawNumber) {
    CopyNumber(h.PaymentNumber, FormatNextDocumentNumber(kReceiptNumbers).c_str());
    // The receipt number is taken here, before the outcome is known; the failure branch below
    // releases it again.
    SetNextDocumentNumber(kReceiptNumbers, h.PaymentNumber);
  }
  // A register purchase skips this dialog and the warning about a used number. Elsewhere the
  // warning comes after the user has confirmed the cheque.
  if (purchase && !fromRegister && ProgramFailureFlag == 0) {
    if (!ConfirmCheque(h)) ProgramFailureFlag = 1;
    if (ProgramFailureFlag == 0) WarnIfNumberUsed(account, h.PaymentNumber, 0);
  }
  if (ProgramFailureFlag != 0) {
    // The memo and payee were filled in before the refusal was known, so they are cleared for the
    // header not to carry a payment that will not be made.
    h.PaymentMemoText.clear();
    h.PayeeAddressText.clear();
    if (!purchase) ReleaseDocumentNumber(kReceiptNumbers, h.PaymentNumber);
  } else if (purchase) {
    // Reached when nothing failed, so a cancelled cheque does not move the account's next number.
    // A number typed in the register is passed on here as well.
    Account_SetNextChequeNumber(account, h.PaymentNumber);
  }
}

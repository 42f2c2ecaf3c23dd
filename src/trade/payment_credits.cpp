// Applying a card's credits to its open documents (see payment_credits.h).
#include "trade/payment_credits.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "trade/payment_application.h"
#include "windows/posted_commands.h"

namespace {

constexpr std::int16_t kPrefCategories = 937;
constexpr std::int16_t kItemSettled = 25;
constexpr std::int16_t kItemNothingSettled = 30;
constexpr std::int16_t kDateRestrictionNoun = 6;
constexpr std::int32_t kSettleWindowKind = 32;
constexpr std::int32_t kRegisterKind = 183;  // + side: the sales and purchases registers
constexpr std::int16_t kPrefOfferCredits[2] = {744, 745};
constexpr std::int16_t kAskApplyAlert[2] = {1220, 1320};
constexpr std::int16_t kAskNoInvoicesAlert[2] = {1221, 1321};
// The answers of the credits question (1220 sales, 1320 purchases).
constexpr std::int16_t kCreditsApply = 1;
constexpr std::int16_t kCreditsShow = 2;
constexpr std::int16_t kCreditsNotNow = 3;
// The answer of the credits notice of a card with only orders (1221, 1321)
// that shows them; OK is the default.
constexpr std::int16_t kCreditsNoInvoicesShow = 1;
// The answer each item of 1220 and 1320 gives: item 1, the default, is Not Now.
constexpr std::int16_t kApplyAnswerOfItem[4] = {kCreditsNotNow, kCreditsNotNow, kCreditsApply, kCreditsShow};

double R2(double x) { return RoundToDecimals(2, x); }

// The open documents the credit settles, in key order, until it is used up.
std::vector<std::int32_t> DocumentsForCredit(std::int32_t side, const PaymentDocument& credit) {
  std::vector<std::int32_t> taken;
  double remaining = credit.balance;
  const bool byCategory = GetPreferenceFlag(kPrefCategories) != 0;
  for (const std::int32_t id : Card_DocumentsWithStatus(credit.card, kStatusOpen)) {
    if (remaining == 0) break;
    const PaymentDocument d = PaymentDocument_Read(id);
    if (byCategory && d.category != credit.category) continue;
    const double x = R2(remaining + d.balance);
    remaining = side == 0 ? (x < 0 ? x : 0) : (x >= 0 ? x : 0);
    taken.push_back(id);
  }
  return taken;
}

bool HasAny(std::int32_t card, std::int16_t status) { return !Card_DocumentsWithStatus(card, status).empty(); }

// The side's register on the card's credits.
void ShowCardCredits(std::int32_t side, std::int32_t card) { PostRegistryCommand(kRegisterKind + side, -card); }

// Asks whether the card's credits, totalled as the text says, are applied
// to its open documents; Not Now is the default.
std::int16_t AskApplyCredits(std::int32_t side, const char* amountText) {
  ParamText(amountText, "", "", "");
  const std::int16_t item = AlertKind0(kAskApplyAlert[side]);
  return item >= 1 && item <= 3 ? kApplyAnswerOfItem[item] : kCreditsNotNow;
}

// Says the card has credits of the text's total and no open document to
// apply them to.
std::int16_t AskCreditsNoInvoices(std::int32_t side, const char* amountText) {
  ParamText(amountText, "", "", "");
  return AlertKind0(kAskNoInvoicesAlert[side]);
}

}  // namespace

std::int32_t Payments_ApplyCredit(std::int32_t side, std::int32_t credit, std::int32_t document, double combined,
                                  DayNumber date) {
  const PaymentDocument c = PaymentDocument_Read(credit);
  const PaymentDocument d = PaymentDocument_Read(document);
  const TransactionCurrency currency = Payments_CardCurrency(c.card);
  const LinkedAccountBlock linked = LinkedAccounts_Construct(currency.currency);
  const std::int32_t trade = LinkedAccounts_Get(linked, kRoleTrade[side]);
  if (!c.found || !d.found || trade == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  const bool creditSmaller = side == 0 ? combined >= 0 : combined < 0;
  const double amount = R2(std::fabs(creditSmaller ? c.balance : d.balance));
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = date;
  header->journalClass = side + 1;
  header->sourceKind = kSettleWindowKind + side;
  header->secondKind = header->sourceKind;
  const std::string number = FormatNextDocumentNumber(side + 1);
  SetNextDocumentNumber(side + 1, number.c_str());
  std::strncpy(header->reference, number.c_str(), sizeof header->reference - 1);
  const std::string memo = std::string(Card_GetDisplayName(c.card).c_str()) +
                           GetIndString(kSettlementTexts, static_cast<std::int16_t>(2 - side)).c_str() +
                           Document_GetNumber(credit);
  header->memo = NewTextBlock(memo.c_str());
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  for (std::int32_t k = 0; k < 2; ++k) {
    std::memset(&lines[k], 0, sizeof lines[k]);
    lines[k].account = trade;
    lines[k].card = c.card;
    lines[k].cardBalanceKind = 1;
    lines[k].documentBalanceIndex = kApplySettlement;
  }
  lines[0].document = credit;
  lines[1].document = document;
  // A customer's credit is debited and the invoice credited; a vendor's debit the reverse.
  (side == 0 ? lines[0].debit : lines[0].credit) = amount;
  (side == 0 ? lines[1].credit : lines[1].debit) = amount;
  // Credit and document each leave at the rate they were booked at.
  PaymentApplicationSet set;
  set.settledDocument = credit;
  set.settledAmount = -amount;
  set.documents = {document};
  set.applied = {amount};
  set.discount = {0};
  PaymentSet_UpdateExchangeDifference(&set, side, currency);
  PaymentLines_AddCurrencyExchangeLines(set.exchangeDifference, &lines, side, currency);
  Transaction_AssignCategories(lines, c.category);
  const std::int32_t first = PostTransactionLinesWithCurrency(header, &lines, currency);
  FreeTransaction(&header, &lines);
  return first;
}

std::int32_t Payments_ApplyCardCredits(std::int32_t side, std::int32_t card) {
  ValidateTransactionDate(TodayDayNumber, false, kDateRestrictionNoun);
  if (ProgramFailureFlag != 0 || BeginUpdate() == 0) return 0;
  std::int32_t posted = 0;
  for (const std::int32_t credit : Card_DocumentsWithStatus(card, kStatusCredit)) {
    if (ProgramFailureFlag != 0) break;
    const PaymentDocument c = PaymentDocument_Read(credit);
    for (const std::int32_t document : DocumentsForCredit(side, c)) {
      const double combined = R2(PaymentDocument_Read(document).balance + PaymentDocument_Read(credit).balance);
      if (Payments_ApplyCredit(side, credit, document, combined, TodayDayNumber) == 0) break;
      ++posted;
    }
  }
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) posted = 0;
  AlertFromStringList(kPaymentWindowTexts, static_cast<std::int16_t>((posted > 0 ? kItemSettled : kItemNothingSettled) + side));
  return posted;
}

double Card_CreditTotal(std::int32_t side, std::int32_t card) {
  double total = 0;
  for (const std::int32_t credit : Card_DocumentsWithStatus(card, kStatusCredit)) {
    total = R2(total + PaymentDocument_Read(credit).balance);
  }
  return R2(NegateIf(side == 0, total));
}

bool Payments_OfferCardCredits(std::int32_t side, std::int32_t card) {
  if (card == 0 || GetPreferenceFlag(kPrefOfferCredits[side]) == 0 || !HasAny(card, kStatusCredit)) return false;
  const bool open = HasAny(card, kStatusOpen);
  if (!open && !HasAny(card, kStatusOrder)) return false;
  const sys::CString total =
      FormatCurrencyAmount(Card_CreditTotal(side, card), 2, Payments_CardCurrency(card).currency);
  if (!open) {
    if (AskCreditsNoInvoices(side, total.c_str()) == kCreditsNoInvoicesShow) ShowCardCredits(side, card);
    return false;
  }
  switch (AskApplyCredits(side, total.c_str())) {
    case kCreditsApply: return Payments_ApplyCardCredits(side, card) > 0;
    case kCreditsShow: ShowCardCredits(side, card); return false;
    default: return false;
  }
}

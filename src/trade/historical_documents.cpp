// Historical sales and purchases (see historical_documents.h).
#include "trade/historical_documents.h"


#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/key_walks.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "trade/sales_lines.h"

namespace {

constexpr std::int16_t kDocumentsByKindStatus = 3;
constexpr std::int16_t kMemoItem = 1;         // + side
constexpr std::int16_t kDescriptionItem = 5;
constexpr std::int32_t kReceivablesRole = 6;
constexpr std::int32_t kPayablesRole = 12;
constexpr std::uint32_t kCreditKeptFlag = 1;
constexpr std::int16_t kCardsOfKind = 4;
constexpr int kCardBalance = card::kBalanceBase + 8;

// Turns a stored amount into the shown one and back again, since negating twice restores it: for
// side 1, -750 becomes 750, and 750 becomes -750. Zero is passed through untouched so that it
// never becomes a negative zero.
double Signed(std::int32_t side, double value) { return side == 1 && value != 0 ? -value : value; }

std::int32_t LinkedAccountOf(std::int32_t side, std::int32_t currency) {
  return GetLinkedAccount(side == 1 ? kPayablesRole : kReceivablesRole, currency);
}

// The balances due of the side's documents of one status, in the currency
// when several currencies are kept.
double BalancesDue(std::int32_t side, std::int16_t status, std::int32_t currency) {
  // With the preference off, the currency argument is ignored for the documents and each one of
  // the status counts.
  const bool byCurrency = GetPreferenceFlag(kPrefMultiCurrency) != 0;
  std::uint8_t prefix[4];
  // The four prefix bytes must match the key's layout: the kind (sale plus side) at offset 0, the
  // status at offset 2.
  PutField<std::int16_t>(prefix, 0, static_cast<std::int16_t>(kKindSale + side));
  PutField<std::int16_t>(prefix, 2, status);
  double total = 0;
  std::int32_t first = 0;
  for (std::uint8_t* r = FindRecord(kRecordTypeDocument, kDocumentsByKindStatus, prefix, 4, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeDocument, kDocumentsByKindStatus, prefix, 4, kRelationEqual)) {
    // The id and balance are copied out before the release, as the image must not be read after
    // it.
    const std::int32_t id = RecordImageId(r);
    const double due = GetField<double>(r, sale::kBalanceDue);
    ReleaseRecord(kRecordTypeDocument, id);
    // Ends the walk if it comes round to the first document again, so no balance is added twice
    // and the loop cannot run on.
    if (id == first) break;
    if (first == 0) first = id;
    if (byCurrency && GetDocumentCurrency(id) != currency) continue;
    // Rounding after each addition keeps binary fractions from building up over many documents.
    total = RoundToDecimals(2, total + due);
  }
  return total;
}

// Gives the account's balance with its sign turned when the account carries the credit flag, so
// -700 on a flagged account comes back as 700. A zero id or an account that cannot be read counts
// as 0.
double OpeningBalance(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecord(kRecordTypeAccount, account) : nullptr;
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, account::kBalance);
  const bool credit = (GetField<std::uint32_t>(r, account::kFlags) & kCreditKeptFlag) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return RoundToDecimals(2, credit ? -balance : balance);
}

// The balances of the side's cards in the currency, each added in turn.
double CardBalances(std::int32_t side, std::int32_t currency) {
  double total = 0;
  for (const std::int32_t card : Historical_CardsOfCurrency(side, currency)) {
    const double balance = Historical_CardBalance(card);
    if (balance != 0) total = RoundToDecimals(2, total + balance);
  }
  return total;
}

HistoricalHandOver handOvers[2];

}  // namespace

// Side 1 has its own slot; any other value falls to slot 0, so the index stays in range. The
// reference is to shared state that lasts until it is taken or overwritten.
HistoricalHandOver& Historical_HandOver(std::int32_t side) { return handOvers[side == 1 ? 1 : 0]; }

// Copies the slot, then resets it to defaults, so a hand-over is used once and a second take gets
// an empty one.
HistoricalHandOver Historical_TakeHandOver(std::int32_t side) {
  const HistoricalHandOver taken = Historical_HandOver(side);
  Historical_HandOver(side) = HistoricalHandOver{};
  return taken;
}

std::vector<std::int32_t> Historical_CardsOfCurrency(std::int32_t side, std::int32_t currency) {
  const std::int16_t kind = side == 1 ? card::kVendor : card::kCustomer;
  // The walk compares the raw two bytes of the kind, so the variable must stay 16 bits wide and
  // outlive the loop below.
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  std::vector<std::int32_t> cards;
  for (std::int32_t id = GetRecordRefByKey(kRecordTypeCard, kCardsOfKind, prefix, 2, kRelationEqual); id != 0;
       id = NextKeyRecordId(kRecordTypeCard, kCardsOfKind, prefix, 2, kRelationEqual)) {
    cards.push_back(id);
  }
  std::erase_if(cards, [currency](std::int32_t card) {
    const std::int32_t own = GetCardCurrency(card);
    // Local currency is normalised to 0 on the card's side only. Callers must pass 0 for it, since
    // the local currency's own nonzero id would match no card.
    return (IsLocalCurrency(own) ? 0 : own) != currency;
  });
  return cards;
}

// Answers false for a zero id, and for a record that is not found or is shorter than a full card.
bool Historical_IsCardOfSide(std::int32_t card, std::int32_t side) {
  const std::uint8_t* r = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (r == nullptr) return false;
  const std::int16_t kind = GetField<std::int16_t>(r, card::kType);
  ReleaseRecord(kRecordTypeCard, card);
  return kind == (side == 1 ? card::kVendor : card::kCustomer);
}

double Historical_CardBalance(std::int32_t card) {
  const std::uint8_t* r = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, kCardBalance);
  ReleaseRecord(kRecordTypeCard, card);
  return RoundToDecimals(2, balance);
}

HistoricalTotals Historical_CardTotals(std::int32_t side, std::int32_t currency) {
  HistoricalTotals t;
  // For side 1, card balances of -500 and -250 add up to -750 and show as 750; against an opening
  // balance of 700 the difference is 50.
  t.documents = RoundToDecimals(2, Signed(side, CardBalances(side, currency)));
  t.openingBalance = OpeningBalance(LinkedAccountOf(side, currency));
  t.difference = RoundToDecimals(2, t.documents - t.openingBalance);
  return t;
}

SalePurchaseDocument HistoricalDocument_New(std::int32_t side, std::int32_t card, std::int32_t date,
                                            std::int32_t currency) {
  SalePurchaseDocument d;
  SalePurchaseHeader& h = d.header;
  h.DocumentStage = kStageInvoice;
  h.Date = date;
  h.Layout = kLayoutService;
  h.SourceKind = side == 1 ? kHistoricalPurchaseKind : kHistoricalSaleKind;
  // Holds the side itself, which is why the total functions below can pass it to Signed.
  h.IsPurchase = side;
  h.OptionFlag1 = 1;
  h.TaxInclusive = 1;
  h.JournalMemoText = GetIndString(kHistoricalTexts, static_cast<std::int16_t>(kMemoItem + side)).c_str();
  SalePurchaseLine line;
  line.DescriptionText = GetIndString(kHistoricalTexts, kDescriptionItem).c_str();
  line.HasTaxInclusiveValues = 1;
  line.AccountId = LinkedAccountOf(side, currency);
  d.lines.push_back(line);
  SalesDocument_ApplyCard(&d, card);
  // Copied only after the card has been applied, so the line gets the tax code the header ends up
  // with; the totals are worked out last, from the finished line.
  d.lines[0].TaxCodeId = h.TaxCodeId;
  SalesDocument_RecalcTotals(&d);
  return d;
}

// Only the first line takes the typed total, and a document without lines is left alone. On a
// purchase, 100 typed is set as -100, which HistoricalDocument_ShownTotal turns back into 100.
void HistoricalDocument_SetTotal(SalePurchaseDocument* document, double typed) {
  if (document->lines.empty()) return;
  SalesLine_SetAmount(document, 0, RoundToDecimals(2, Signed(document->header.IsPurchase, typed)));
  SalesDocument_RecalcTotals(document);
}

double HistoricalDocument_ShownTotal(const SalePurchaseDocument& document) {
  const SalePurchaseHeader& h = document.header;
  return Signed(h.IsPurchase, RoundToDecimals(2, h.Subtotal + h.TaxTotal));
}

HistoricalTotals Historical_Totals(std::int32_t side, std::int32_t currency) {
  HistoricalTotals t;
  double due = 0;
  // Open documents and credits are summed in the stored sign, and the side's sign is applied once
  // to the result.
  for (const std::int16_t status : {kStatusOpen, kStatusCredit}) {
    due = RoundToDecimals(2, due + BalancesDue(side, status, currency));
  }
  t.documents = RoundToDecimals(2, Signed(side, due));
  t.openingBalance = OpeningBalance(LinkedAccountOf(side, currency));
  t.difference = RoundToDecimals(2, t.documents - t.openingBalance);
  return t;
}

// Expects a difference already rounded to cents, as both totals functions give, so the exact test
// against 0 is reliable. A negative one, where the documents still fall short of the opening
// balance, gives 0 for no alert.
std::int16_t Historical_TotalsAlert(std::int32_t side, double difference) {
  if (difference == 0) return static_cast<std::int16_t>(kHistoricalBalancedAlert + side);
  if (difference > 0) return static_cast<std::int16_t>(kHistoricalExceededAlert + side);
  return 0;
}

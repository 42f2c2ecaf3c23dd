// Payment application (see payment_application.h).
#include "trade/payment_application.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "objects/shared_operations.h"
#include "windows/menu_command_list.h"

namespace {

// Divides a payment or settled credit over the documents of a card and turns the result into
// journal lines. A PaymentApplicationSet carries parallel vectors of documents, applied amounts
// and discounts; it is filled from a card or record list, given amounts by hand, AutoApply or
// PayAll, and read by the checks and PaymentLines_Build. Side 0 is sales and side 1 purchases,
// whose balances are stored negative; NegateIf turns them so that amounts in the set read positive
// when paid. Building with post set posts the payment first, then discounts and the finance charge
// as transactions of their own. Failures are signalled through ProgramFailureFlag.
constexpr std::int16_t kDocumentsByCardStatus = 4;
constexpr std::int16_t kKindPurchaseDocument = 23;
constexpr std::int32_t kLineClassPayment = 1;
constexpr std::int32_t kLineClassDeposit = 2;
constexpr int kDiscountTakenSlot = 6;
constexpr std::int32_t kDocumentsReadAtOnce = 64;
constexpr std::int16_t kItemRestLeft = 38;
constexpr std::int16_t kItemDocumentGone = 43;
constexpr std::int16_t kItemOverpaid = 25;
constexpr std::int16_t kItemDiscountsLeft = 10;
constexpr std::int16_t kItemDiscountMemo = 26;
constexpr std::int16_t kItemFinanceMemo = 27;

// Money sums go through this so that binary remainders don't upset the later tests against 0.
double R2(double x) { return RoundToDecimals(2, x); }

double Slot(const std::uint8_t* r, int k) { return GetField<double>(r, document::kBalanceBase + 8 * k); }

// At the start of each chunk of entries their documents are read ahead in
// one go; the walks over the set call it for each entry inside a held
// read, so the whole walk reads one snapshot of the file.
void ReadAheadFrom(const PaymentApplicationSet& set, std::int32_t i) {
  // Acts at entries 0, 64, 128 and so on; a set of 150 entries is read as 64, 64 and 22.
  if (i % kDocumentsReadAtOnce != 0) return;
  const std::int32_t left = PaymentSet_Count(set) - i;
  ReadRecordsAhead(kRecordTypeDocument, set.documents.data() + i, std::min(kDocumentsReadAtOnce, left));
}

// Entry i's document, read once.
PaymentDocument EntryDocument(const PaymentApplicationSet& set, std::int32_t i) {
  return PaymentDocument_Read(set.documents[static_cast<std::size_t>(i)]);
}

// The document's amount still due after the discount, in the user's sign.
double DueOf(std::int32_t side, const PaymentDocument& d, double discount) {
  // A sale with balance 100 and discount -2 gives 98; a purchase with -100 and 2 also gives 98. A
  // document that is gone counts with balance 0.
  return NegateIf(side, (d.found ? d.balance : 0) + discount);
}

// Zeroes the allocation pointers without freeing them, so a line that may own allocations must
// have them disposed first.
void ClearLine(TransactionLine* line) { std::memset(line, 0, sizeof *line); }

// Puts |amount| on the debit when the amount is 0 or more, else the credit.
void Book(TransactionLine* line, double amount) {
  // Fills one of the two amounts and leaves the other as it is, so the line should have been
  // cleared.
  if (amount >= 0) {
    line->debit = R2(std::fabs(amount));
  } else {
    line->credit = R2(std::fabs(amount));
  }
}

std::int32_t AppendLine(TransactionLine** lines) {
  const std::int32_t n = LineCount(*lines);
  // The insert receives the address of the block pointer and may move the block. Take references
  // to lines after the append and not before.
  Lines_Insert(lines, n);
  ClearLine(&(*lines)[n]);
  return n;
}

// A header like the payment's for a following transaction of kind side + 1,
// numbered and given its memo when posted.
TransactionHeader* FollowingHeader(const TransactionHeader& payment, std::int32_t side, std::int16_t memoItem,
                                   std::int32_t card, bool post) {
  TransactionHeader* header = nullptr;
  // The block starts zeroed, which the reference copy below relies on for its terminator.
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = payment.date;
  header->yearEnd = payment.yearEnd;
  header->journalClass = side + 1;
  header->sourceKind = payment.sourceKind;
  header->secondKind = payment.secondKind;
  // Without posting, no number is drawn and the header stays without memo and reference.
  if (!post) return header;
  const std::string memo = std::string(GetIndString(kPaymentTexts, memoItem).c_str()) + Card_GetFullName(card).c_str();
  header->memo = NewTextBlock(memo.c_str());
  const std::string number = FormatNextDocumentNumber(side + 1);
  SetNextDocumentNumber(side + 1, number.c_str());
  // Copies at most one byte less than the field holds, so the last byte stays zero and a long
  // number is cut off but still terminated.
  std::strncpy(header->reference, number.c_str(), sizeof header->reference - 1);
  return header;
}

std::int32_t PostFollowing(TransactionHeader* header, TransactionLine** lines, std::int32_t category,
                           bool assignCategories, const TransactionCurrency& currency) {
  if (assignCategories) Transaction_AssignCategories(*lines, category);
  const std::int32_t first = PostTransactionLinesWithCurrency(header, lines, currency);
  // Header and lines belong to this function once passed in, and are freed whatever posting
  // returned.
  FreeTransaction(&header, lines);
  return first;
}

// Whether entry i's discount is really taken: its document is paid in full.
bool DiscountTaken(std::int32_t side, const PaymentDocument& d, double discount, double applied) {
  // The applied amount gets the sign that brings the balance towards 0. For a sale of 100 with
  // discount -2, applying 98 gives -2 + 100 - 98 = 0 and the discount is taken; applying 50 leaves
  // 48 and it is not.
  const double a = NegateIf(side == 0, applied);
  return discount != 0 && R2(NegateIf(side, discount + (d.found ? d.balance : 0) + a)) <= 0;
}

// A line of the exchange pair: marked processed and without currency, but
// not as the exchange lines posting inserts after each line; posting leaves
// the pair alone and adds its own exchange lines to the other lines.
bool IsExchangeLine(const TransactionLine& line) {
  return line.exchangeProcessed != 0 && line.noCurrency != 0 && line.exchangeLine == 0;
}

// The document's own transaction currency (the local one when it has none).
TransactionCurrency DocumentCurrency(const PaymentDocument& d) {
  TransactionCurrency currency;
  if (d.found) TransactionCurrency_Construct(&currency, d.currencyRecord);
  return currency;
}

// The rate difference of an amount in the user's sign paid at the payment's
// rate for a document booked at its own: what the trade account's exchange
// counterpart must take so that the document leaves at the value it came in.
double RateDifference(std::int32_t side, double amount, const TransactionCurrency& payment,
                      const PaymentDocument& d) {
  if (!d.found || amount == 0) return 0;
  // If 100 is worth 110 at the payment's rate and 105 at the document's, the difference is 5 for
  // side 0 and -5 for side 1.
  const double difference =
      R2(TransactionCurrency_ApplyRate(payment, amount, 2) - TransactionCurrency_ApplyRate(DocumentCurrency(d), amount, 2));
  return NegateIf(side, difference);
}



}  // namespace

PaymentDocument PaymentDocument_Read(std::int32_t id) {
  // Id 0 means no document and gives the same result as one that can't be read: found is false and
  // callers must test it.
  if (id == 0) return PaymentDocument{};
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
  if (r == nullptr) return PaymentDocument{};
  const PaymentDocument d = PaymentDocument_FromRecord(r, sale::kSize);
  // The fields were copied into d, so the record can be released before returning.
  ReleaseRecord(kRecordTypeDocument, id);
  return d;
}

PaymentDocument PaymentDocument_FromRecord(const std::uint8_t* r, std::int32_t length) {
  if (length < sale::kSize) {
    // A shorter record reads as one grown to the full size with zeros.
    std::vector<std::uint8_t> grown(sale::kSize, 0);
    // The lower bound keeps a negative length from becoming a huge copy. The padded copy has full
    // size, so the call below does not recurse again.
    std::memcpy(grown.data(), r, static_cast<std::size_t>(std::max(length, 0)));
    return PaymentDocument_FromRecord(grown.data(), sale::kSize);
  }
  PaymentDocument d;
  d.found = true;
  d.balance = GetField<double>(r, document::kAmountDue);
  // This sum, and not the balance, is the base of the early payment discount.
  d.total = Slot(r, 0) + Slot(r, 3) + Slot(r, 5);
  d.discountTaken = Slot(r, kDiscountTakenSlot);
  d.date = GetField<DayNumber>(r, sale::kDate);
  d.kind = RecordImageKind(r);
  d.status = GetField<std::int16_t>(r, sale::kStatus);
  d.terms = GetField<std::int32_t>(r, sale::kTerms);
  d.category = GetField<std::int32_t>(r, sale::kCategory);
  d.card = GetField<std::int32_t>(r, sale::kCard);
  d.currencyRecord = GetField<std::int32_t>(r, sale::kCurrencyRecord);
  return d;
}

std::int32_t PaymentSet_Count(const PaymentApplicationSet& set) {
  // The documents vector stands for the length of the set; applied and discount must be kept
  // equally long, since loops index the three by one counter.
  return static_cast<std::int32_t>(set.documents.size());
}

// Replacing the whole set also resets the settled document and amount and the exchange difference,
// not just the vectors.
void PaymentSet_Clear(PaymentApplicationSet* set) { *set = PaymentApplicationSet{}; }

void PaymentSet_Append(PaymentApplicationSet* set, std::int32_t document, DayNumber paymentDate, bool withDiscount) {
  // Id 0 is skipped, but a document already in the set is not looked for and would be added a
  // second time.
  if (document == 0) return;
  set->documents.push_back(document);
  set->applied.push_back(0);
  set->discount.push_back(withDiscount ? Document_EarlyPaymentDiscount(document, paymentDate) : 0);
}

void PaymentSet_RemoveAt(PaymentApplicationSet* set, std::int32_t i) {
  // An index out of range is ignored. Otherwise the three vectors lose the same position and stay
  // aligned.
  if (i < 0 || i >= PaymentSet_Count(*set)) return;
  set->documents.erase(set->documents.begin() + i);
  set->applied.erase(set->applied.begin() + i);
  set->discount.erase(set->discount.begin() + i);
}

std::int32_t PaymentSet_IndexOf(const std::vector<std::int32_t>& documents, std::int32_t document) {
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (documents[i] == document) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Rebuilds the set in the order of the record list. Documents that stay keep their applied amount
// and discount, new ones start with 0 applied and a fresh discount, and amounts on documents that
// left go back to outOfBalance. If 30 and 20 were applied and the second document is gone from the
// list, outOfBalance rises by 20.
void PaymentSet_SyncWithList(PaymentApplicationSet* set, std::int16_t listNumber, DayNumber paymentDate,
                             double* outOfBalance) {
  if (!IsRecordListBuilt(listNumber)) BuildRecordList(listNumber);
  PaymentApplicationSet old = *set;
  // Just the vectors are emptied; the settled document and the exchange difference stay in the
  // set.
  set->documents.clear();
  set->applied.clear();
  set->discount.clear();
  const std::int32_t* ids = RecordListBlock(listNumber);
  const std::int32_t count = RecordListCount(listNumber);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t at = PaymentSet_IndexOf(old.documents, ids[k]);
    if (at < 0) {
      PaymentSet_Append(set, ids[k], paymentDate, true);
      continue;
    }
    set->documents.push_back(ids[k]);
    set->applied.push_back(old.applied[static_cast<std::size_t>(at)]);
    set->discount.push_back(old.discount[static_cast<std::size_t>(at)]);
    // Matched entries leave the old copy, so what remains after the loop is exactly the documents
    // no longer listed.
    PaymentSet_RemoveAt(&old, at);
  }
  double returned = 0;
  for (const double applied : old.applied) returned += applied;
  if (returned != 0) *outOfBalance = R2(*outOfBalance + returned);
}

bool PaymentDocument_CardFits(std::int32_t card, std::int32_t side) {
  const std::uint8_t* r = card != 0 ? UseRecord(kRecordTypeCard, card) : nullptr;
  if (r == nullptr) return false;
  const std::int16_t kind = RecordImageKind(r);
  ReleaseRecord(kRecordTypeCard, card);
  // Relies on the supplier side's card kind directly following the customer kind: side 0 must
  // match the first, side 1 the next.
  return kind == kKindCustomerCard + side;
}

std::vector<std::int32_t> Card_DocumentsWithStatus(std::int32_t card, std::int16_t status) {
  // The index key is packed by hand: four bytes of card, then two of status, with a length of 6 to
  // match.
  std::uint8_t key[6];
  std::memcpy(key, &card, 4);
  std::memcpy(key + 4, &status, 2);
  std::vector<std::int32_t> found;
  const std::uint8_t* r = FindRecord(kRecordTypeDocument, kDocumentsByCardStatus, key, 6, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    // The id is taken before the release, because r must not be read afterwards.
    ReleaseRecord(kRecordTypeDocument, id);
    found.push_back(id);
    r = NextMatchingRecord(kRecordTypeDocument, kDocumentsByCardStatus, key, 6, kRelationEqual);
  }
  return found;
}

void PaymentSet_AddOpenDocuments(PaymentApplicationSet* set, std::int32_t card, DayNumber paymentDate) {
  // The index walk has finished and its ids are copied before Append starts reading documents and
  // terms.
  for (const std::int32_t id : Card_DocumentsWithStatus(card, kStatusOpen)) PaymentSet_Append(set, id, paymentDate, true);
}

// Recomputes the discounts for a new payment date and tells whether one changed. Applied amounts
// are left alone, so a caller may need to apply again. An entry appended without a discount gets
// one here if its document qualifies.
bool PaymentSet_UpdateDiscounts(PaymentApplicationSet* set, DayNumber paymentDate) {
  bool changed = false;
  // Held reads must be paired with EndHeldReads, so the loop has no return inside it.
  BeginHeldReads();
  for (std::int32_t i = 0; i < PaymentSet_Count(*set); ++i) {
    ReadAheadFrom(*set, i);
    const double discount = Document_EarlyPaymentDiscount(set->documents[static_cast<std::size_t>(i)], paymentDate);
    if (discount == set->discount[static_cast<std::size_t>(i)]) continue;
    set->discount[static_cast<std::size_t>(i)] = discount;
    changed = true;
  }
  EndHeldReads();
  return changed;
}

// Gives the discount in the document's own sign, so that adding it to the balance brings the
// balance nearer to 0. The result is 0 when the document is missing, has another status than order
// or open, has no fitting terms, or is paid too late.
double Document_EarlyPaymentDiscount(std::int32_t document, DayNumber paymentDate) {
  const PaymentDocument d = PaymentDocument_Read(document);
  if (!d.found || (d.status != kStatusOrder && d.status != kStatusOpen)) return 0;
  const bool purchase = d.kind == kKindPurchaseDocument;
  // Sales must have total and balance of 0 or more and purchases both below 0; credits and
  // overpaid documents therefore earn no discount.
  const bool signsFit = purchase ? d.total < 0 && d.balance < 0 : d.total >= 0 && d.balance >= 0;
  if (!signsFit) return 0;
  std::int32_t days = 0;
  std::int16_t rule = 0;
  double percentage = 0;
  if (d.terms != 0) {
    const std::uint8_t* t = UseRecordAtLeast(terms::kRecordType, d.terms, terms::kSize);
    if (t != nullptr) {
      days = GetField<std::int16_t>(t, terms::kDays1);
      rule = GetField<std::int16_t>(t, terms::kRule);
      percentage = GetField<double>(t, terms::kDiscount);
      ReleaseRecord(terms::kRecordType, d.terms);
    }
  }
  // Documents without terms end here, as do terms with neither days nor percentage. Terms with 0
  // days but a percentage go on to the date test.
  if (days == 0 && percentage == 0) return 0;
  // Passes days by address, since the schedule rule may change the number of days before the last
  // day is worked out.
  AdjustDateForSchedule(d.date, rule, &days);
  const auto lastDay = static_cast<std::uint32_t>(d.date + days);
  // The last day itself still counts: with a document date of 1000 and 10 days, a payment on 1010
  // gets the discount and one on 1011 does not.
  if (lastDay < static_cast<std::uint32_t>(paymentDate)) return 0;
  // At 2 percent a sale of 100 gives -2 and a purchase of -100 gives 2. Subtracting what was taken
  // before leaves the rest: -2 less an earlier -2 is 0.
  return R2(R2(-percentage * d.total / 100) - d.discountTaken);
}

// Takes the sign from the document's kind and not from a side, and doesn't round, unlike
// PaymentSet_DueAfterDiscount. A missing document yields its stored discount as it stands.
double PaymentSet_OwedAfterDiscount(std::int32_t i, const PaymentApplicationSet& set) {
  const PaymentDocument d = EntryDocument(set, i);
  const double discount = set.discount[static_cast<std::size_t>(i)];
  if (!d.found) return discount;
  return NegateIf(d.kind == kKindPurchaseDocument, d.balance + discount);
}

double PaymentSet_DueAfterDiscount(std::int32_t side, std::int32_t i, const PaymentApplicationSet& set) {
  return R2(DueOf(side, EntryDocument(set, i), set.discount[static_cast<std::size_t>(i)]));
}

// Starts over on each call: amounts applied earlier and the finance charge return to outOfBalance,
// which is then spent on the entries in set order. With 150 to spend and dues of 98 and 80, the
// first gets 98, the second 52 and nothing is left.
void PaymentSet_AutoApply(std::int32_t side, double* outOfBalance, double* financeCharge,
                          PaymentApplicationSet* set, bool quiet) {
  for (double& applied : set->applied) {
    if (applied == 0) continue;
    *outOfBalance = R2(*outOfBalance + applied);
    applied = 0;
  }
  if (*financeCharge != 0) {
    *outOfBalance = R2(*outOfBalance + *financeCharge);
    *financeCharge = 0;
  }
  BeginHeldReads();
  for (std::int32_t i = 0; i < PaymentSet_Count(*set) && *outOfBalance > 0; ++i) {
    ReadAheadFrom(*set, i);
    const PaymentDocument d = EntryDocument(*set, i);
    // A document that exists but isn't open ends the walk, so entries after it get nothing even if
    // they are open. A missing document does not end it.
    if (d.found && d.status != kStatusOpen) break;
    double due = DueOf(side, d, set->discount[static_cast<std::size_t>(i)]);
    // The last document reached may be paid in part, with whatever is left.
    if (*outOfBalance < due) due = R2(*outOfBalance);
    // Credits and settled documents have nothing due; applying them would add to the money to
    // spend.
    if (due <= 0) continue;
    *outOfBalance = R2(*outOfBalance - due);
    set->applied[static_cast<std::size_t>(i)] = R2(due);
  }
  EndHeldReads();
  // What remains is reported but stays in outOfBalance for the caller.
  if (!quiet && *outOfBalance > 0) {
    AlertListParams(FormatAmount(*outOfBalance, 0).c_str(), "", "", "", kPaymentTexts, kItemRestLeft);
  }
}

// Unlike PaymentSet_AutoApply it has no amount to spend: it applies the full due of the open
// documents and returns the payment needed. Earlier amounts and the finance charge are dropped
// without being credited anywhere.
double PaymentSet_PayAll(std::int32_t side, double* financeCharge, PaymentApplicationSet* set) {
  for (double& applied : set->applied) applied = 0;
  *financeCharge = 0;
  double total = 0;
  BeginHeldReads();
  for (std::int32_t i = 0; i < PaymentSet_Count(*set); ++i) {
    ReadAheadFrom(*set, i);
    const PaymentDocument d = EntryDocument(*set, i);
    // Stops at the same point as PaymentSet_AutoApply, at the first found document that isn't
    // open.
    if (d.found && d.status != kStatusOpen) break;
    const double due = R2(DueOf(side, d, set->discount[static_cast<std::size_t>(i)]));
    if (due <= 0) continue;
    set->applied[static_cast<std::size_t>(i)] = due;
    total = R2(total + due);
  }
  EndHeldReads();
  return total;
}

double PaymentSet_EntryExchangeDifference(std::int32_t i, const PaymentApplicationSet& set, std::int32_t side,
                                         const TransactionCurrency& paymentCurrency) {
  // A negative index stands for the settled document, which is kept beside the vectors; callers
  // pass -1 for it.
  if (i < 0) {
    if (set.settledDocument == 0) return 0;
    return RateDifference(side, set.settledAmount, paymentCurrency, PaymentDocument_Read(set.settledDocument));
  }
  const double applied = set.applied[static_cast<std::size_t>(i)];
  // Tested first, so that unpaid entries cost no record read.
  if (applied == 0) return 0;
  return RateDifference(side, applied, paymentCurrency, EntryDocument(set, i));
}

bool PaymentSet_UpdateExchangeDifference(PaymentApplicationSet* set, std::int32_t side,
                                         const TransactionCurrency& paymentCurrency) {
  if (!IsMultiCurrencyEnabled()) return false;
  // A card's documents are in its currency: a local payment has no difference.
  double total = 0;
  // With a local payment the total stays 0, which also wipes a difference left from an earlier
  // foreign currency.
  if (TransactionCurrency_IsActive(paymentCurrency)) {
    total = PaymentSet_EntryExchangeDifference(-1, *set, side, paymentCurrency);
    BeginHeldReads();
    for (std::int32_t i = 0; i < PaymentSet_Count(*set); ++i) {
      ReadAheadFrom(*set, i);
      total = R2(total + PaymentSet_EntryExchangeDifference(i, *set, side, paymentCurrency));
    }
    EndHeldReads();
  }
  // Both numbers were rounded in the same way, so an exact comparison tells whether anything
  // changed.
  if (total == set->exchangeDifference) return false;
  set->exchangeDifference = total;
  return true;
}

double PaymentSet_TotalApplied(const PaymentApplicationSet& set) {
  double total = 0;
  for (const double applied : set.applied) total = R2(total + applied);
  return total;
}

// Guards against documents deleted since they were added. Entries with nothing applied may be gone
// without harm, as they make no lines.
bool PaymentSet_CheckDocuments(const PaymentApplicationSet& set, std::int32_t side) {
  for (std::int32_t i = 0; i < PaymentSet_Count(set); ++i) {
    if (set.applied[static_cast<std::size_t>(i)] == 0 || EntryDocument(set, i).found) continue;
    AlertFromStringList(kPaymentTexts, static_cast<std::int16_t>(kItemDocumentGone + side));
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

// Checks, before any line is built, that the accounts this payment will use are set up. The trade
// account is required in any case, the exchange account for a foreign currency, and the others
// when an entry or the finance charge calls for them.
bool Payments_CheckLinkedAccounts(const PaymentApplicationSet& set, double financeCharge, std::int32_t side,
                                  std::int32_t currency) {
  const LinkedAccountBlock linked = LinkedAccounts_Construct(currency);
  const auto fail = [] {
    ProgramFailureFlag = 1;
    return false;
  };
  if (LinkedAccounts_CheckRole(linked, kRoleTrade[side], false) == 0) return fail();
  const bool foreign = IsMultiCurrencyEnabled() && currency != 0 && !IsLocalCurrency(currency);
  if (foreign && LinkedAccounts_CheckRole(linked, kRoleExchange, false) == 0) return fail();
  bool needsDeposits = false;
  bool needsDiscount = false;
  for (std::int32_t i = 0; i < PaymentSet_Count(set); ++i) {
    const double applied = set.applied[static_cast<std::size_t>(i)];
    if (applied == 0) continue;
    const PaymentDocument d = EntryDocument(set, i);
    if (!d.found) continue;
    if (d.status == kStatusOrder) needsDeposits = true;
    // Uses the same test as PaymentLines_BuildDiscounts, so the discount account is demanded
    // exactly when a discount line would be made. The two must stay in step.
    if (DiscountTaken(side, d, set.discount[static_cast<std::size_t>(i)], applied)) needsDiscount = true;
  }
  if (needsDiscount && LinkedAccounts_CheckRole(linked, kRoleDiscount[side], false) == 0) return fail();
  if (needsDeposits && LinkedAccounts_CheckRole(linked, kRoleDeposits[side], false) == 0) return fail();
  if (financeCharge != 0 && LinkedAccounts_CheckRole(linked, kRoleFinanceCharge[side], false) == 0) return fail();
  return true;
}

double PaymentSet_CheckDiscountsLeft(std::int32_t side, const PaymentApplicationSet& set) {
  double total = 0;
  for (std::int32_t i = 0; i < PaymentSet_Count(set); ++i) {
    const double applied = set.applied[static_cast<std::size_t>(i)];
    if (applied <= 0) continue;
    const PaymentDocument d = EntryDocument(set, i);
    // Discounts taken on sales are stored negative, so side 0 is turned round to make an earlier
    // discount positive.
    const double taken = NegateIf(side == 0, d.discountTaken);
    if (d.found && taken > 0 && NegateIf(side, d.balance) + applied > 0) total = R2(total + taken);
  }
  // Gives a message and the total but does not set ProgramFailureFlag; whether to go on is up to
  // the caller.
  if (total != 0) Payments_AlertDiscountsLeft(side, total);
  return total;
}

void Payments_WarnOverpaid(std::int32_t side, std::int32_t count) {
  // The texts for side 1 come directly before those for side 0. The noun is item 17 or 16 for one
  // document and 46 or 45 for several.
  const std::int16_t noun = static_cast<std::int16_t>(count < 2 ? 17 - side : 46 - side);
  const std::string first = std::to_string(count) + GetIndString(kPaymentTexts, noun).c_str();
  AlertListParams(first.c_str(), GetIndString(kPaymentTexts, static_cast<std::int16_t>(19 - side)).c_str(),
                  GetIndString(kPaymentTexts, static_cast<std::int16_t>(21 - side)).c_str(),
                  GetIndString(kPaymentTexts, static_cast<std::int16_t>(23 - side)).c_str(), kPaymentTexts,
                  kItemOverpaid);
}

void Payments_AlertDiscountsLeft(std::int32_t side, double amount) {
  AlertListParams(FormatAmount(amount, 0).c_str(), GetIndString(kPaymentTexts, static_cast<std::int16_t>(9 - side)).c_str(),
                  "", "", kPaymentTexts, kItemDiscountsLeft);
}

void PaymentLines_BuildDiscounts(std::int32_t side, const PaymentApplicationSet& set, std::int32_t card,
                                 const TransactionCurrency& currency, TransactionLine** lines) {
  const LinkedAccountBlock linked = LinkedAccounts_Construct(currency.currency);
  double sum = 0;
  double exchange = 0;
  for (std::int32_t i = 0; i < PaymentSet_Count(set); ++i) {
    const double applied = set.applied[static_cast<std::size_t>(i)];
    const double discount = set.discount[static_cast<std::size_t>(i)];
    if (applied == 0 || !DiscountTaken(side, EntryDocument(set, i), discount, applied)) continue;
    if (LineCount(*lines) == 0) {
      AppendLine(lines);
      (*lines)[0].account = LinkedAccounts_Get(linked, kRoleDiscount[side]);
    }
    const std::int32_t n = AppendLine(lines);
    TransactionLine& line = (*lines)[n];
    Book(&line, discount);
    line.account = LinkedAccounts_Get(linked, kRoleTrade[side]);
    line.card = card;
    line.document = set.documents[static_cast<std::size_t>(i)];
    line.cardBalanceKind = kLineClassPayment;
    line.documentBalanceIndex = kApplyDiscount;
    sum = R2(sum + discount);
    // RateDifference expects the user's sign, and a sales discount is negative, so side 0 is
    // turned first.
    exchange = R2(exchange + RateDifference(side, NegateIf(side == 0, discount), currency, EntryDocument(set, i)));
  }
  if (LineCount(*lines) == 0) return;
  // The discount account takes the other side of the documents' total.
  Book(&(*lines)[0], -sum);
  // A discount in a foreign currency leaves the document at its own rate too.
  if (exchange != 0) PaymentLines_AddCurrencyExchangeLines(exchange, lines, side, currency);
}

// Appends the payment's lines to those the caller already has and, with post set, posts them and
// the transactions that follow. Without post the lines are just built, for example to show them,
// and 0 is returned. After posting the result is what the payment's own posting returned, or 0 if
// ProgramFailureFlag is set at the end.
std::int32_t PaymentLines_Build(std::int32_t side, const PaymentApplicationSet& set, double financeCharge,
                                TransactionHeader* header, TransactionLine** lines, std::int32_t card,
                                std::int32_t applicationKind, bool post, const TransactionCurrency& currency,
                                bool warn) {
  // A failure raised earlier stops the work before a line is added.
  if (ProgramFailureFlag != 0) return 0;
  const LinkedAccountBlock linked = LinkedAccounts_Construct(currency.currency);
  const std::int32_t trade = LinkedAccounts_Get(linked, kRoleTrade[side]);
  std::int32_t overpaid = 0;
  std::int32_t category = 0;
  // A settlement's lines take the category of the credit it settles.
  const bool settles = header->sourceKind == kSettleCreditKind || header->sourceKind == kSettleCreditKind + 1;
  const std::int32_t defaultCategory =
      settles && LineCount(*lines) > 0 ? PaymentDocument_Read((*lines)[0].document).category : 0;
  for (std::int32_t i = 0; i < PaymentSet_Count(set); ++i) {
    const double applied = set.applied[static_cast<std::size_t>(i)];
    if (applied == 0) continue;
    const PaymentDocument d = EntryDocument(set, i);
    const double a = NegateIf(side == 0, applied);
    // Counts documents that the payment takes past 0: a sale of 100 with discount -2 and 120
    // applied ends at -22.
    if (R2(NegateIf(side, set.discount[static_cast<std::size_t>(i)] + (d.found ? d.balance : 0) + a)) < 0) ++overpaid;
    // The first category other than 0 among the paid documents is kept for the discount
    // transaction.
    if (category == 0) category = d.category;
    const std::int32_t n = AppendLine(lines);
    TransactionLine& line = (*lines)[n];
    Book(&line, a);
    line.card = card;
    line.document = set.documents[static_cast<std::size_t>(i)];
    const bool order = d.found && d.status == kStatusOrder;
    // Money on an order is a deposit, not a payment of trade debt, so its account, card balance
    // class and document balance all differ from those of other documents.
    line.account = order ? LinkedAccounts_Get(linked, kRoleDeposits[side]) : trade;
    line.cardBalanceKind = order ? kLineClassDeposit : kLineClassPayment;
    line.documentBalanceIndex = order ? kApplyOrderDeposit : applicationKind;
  }
  // A warning alone: the overpayment is still posted.
  if (post && warn && overpaid > 0) Payments_WarnOverpaid(side, overpaid);
  // Side 0 turns the charge negative, so Book puts it on the credit of the trade account like the
  // payment itself.
  const double f = R2(NegateIf(side == 0, financeCharge));
  if (financeCharge != 0) {
    const std::int32_t n = AppendLine(lines);
    TransactionLine& line = (*lines)[n];
    Book(&line, f);
    line.account = trade;
    line.card = card;
    line.cardBalanceKind = kLineClassPayment;
  }
  if (set.exchangeDifference != 0) PaymentLines_AddCurrencyExchangeLines(set.exchangeDifference, lines, side, currency);
  if (!post) return 0;
  // Which discounts are taken depends on the balances before this payment.
  TransactionLine* discounts = nullptr;
  PaymentLines_BuildDiscounts(side, set, card, currency, &discounts);
  std::int32_t first = 0;
  // A single line has nothing to balance it, so the payment is posted from two lines up.
  if (LineCount(*lines) > 1) {
    // The pair takes its categories with the other lines; posting then
    // adds each line's own exchange line, copying its categories.
    Transaction_AssignCategories(*lines, defaultCategory);
    first = PostTransactionLines(header, lines, currency);
  }
  // Follows the payment as a transaction with its own number and memo, so the payment's lines show
  // just the money paid.
  if (LineCount(discounts) > 0) {
    PostFollowing(FollowingHeader(*header, side, kItemDiscountMemo, card, true), &discounts, category, true, currency);
  }
  if (financeCharge != 0) {
    TransactionLine* charge = nullptr;
    AppendLine(&charge);
    // Both lines are appended before either is filled, because the second append may move the
    // block.
    AppendLine(&charge);
    charge[0].account = LinkedAccounts_Get(linked, kRoleFinanceCharge[side]);
    Book(&charge[0], f);
    charge[1].account = trade;
    charge[1].card = card;
    charge[1].cardBalanceKind = kLineClassPayment;
    // Takes back the trade amount the payment booked. With a charge of 5 on side 0, the payment
    // credits trade by 5, this line debits it by 5, and the finance charge account keeps the
    // credit of 5.
    Book(&charge[1], -f);
    PostFollowing(FollowingHeader(*header, side, kItemFinanceMemo, card, true), &charge, category, false, currency);
  }
  return ProgramFailureFlag != 0 ? 0 : first;
}

// Searches from the end and returns the index of the pair's first line. If the last exchange line
// has no other directly before it, the result is -1: with the pair at 3 and 4 it is 3.
std::int32_t PaymentLines_FindExchangePair(const TransactionLine* lines) {
  for (std::int32_t i = LineCount(lines) - 1; i >= 0; --i) {
    if (!IsExchangeLine(lines[i])) continue;
    return i > 0 && IsExchangeLine(lines[i - 1]) ? i - 1 : -1;
  }
  return -1;
}

// Keeps at most one pair up to date: an existing pair is rewritten in place, a missing one is
// appended, and a difference of 0 removes it. This lets the lines be rebuilt repeatedly without
// piling up pairs.
void PaymentLines_AddExchangeLines(double difference, TransactionLine** lines, std::int32_t tradeAccount,
                                   std::int32_t exchangeAccount) {
  std::int32_t at = PaymentLines_FindExchangePair(*lines);
  if (difference == 0) {
    if (at < 0) return;
    // The second line goes first, so that the index of the first is still right.
    Lines_Delete(lines, at + 1);
    Lines_Delete(lines, at);
    return;
  }
  if (at < 0) {
    at = AppendLine(lines);
    AppendLine(lines);
  }
  for (std::int32_t k = at; k <= at + 1; ++k) {
    TransactionLine& line = (*lines)[k];
    // The allocations must be freed before ClearLine wipes the pointers to them.
    DisposeAndClear(&line.categoryAllocations);
    DisposeAndClear(&line.jobAllocations);
    ClearLine(&line);
    // Together with exchangeLine, which clearing left at 0, these two flags are how
    // PaymentLines_FindExchangePair knows the pair next time.
    line.exchangeProcessed = 1;
    line.noCurrency = 1;
  }
  (*lines)[at].account = tradeAccount;
  (*lines)[at + 1].account = exchangeAccount;
  // The two lines take opposite amounts, so the pair never unbalances the transaction: 5 gives a
  // debit of 5 on trade and a credit of 5 on exchange.
  Book(&(*lines)[at], difference);
  Book(&(*lines)[at + 1], -difference);
}

void PaymentLines_AddCurrencyExchangeLines(double difference, TransactionLine** lines, std::int32_t side,
                                           const TransactionCurrency& currency) {
  // For a local payment this returns without touching the lines, so a pair already there is not
  // removed either.
  if (!TransactionCurrency_IsActive(currency)) return;
  const LinkedAccountBlock linked = LinkedAccounts_Construct(currency.currency);
  // The trade account is mapped through the currency before use, while the exchange account is
  // taken as linked.
  const std::int32_t trade = TransactionCurrency_MapAccount(LinkedAccounts_Get(linked, kRoleTrade[side]), true);
  PaymentLines_AddExchangeLines(difference, lines, trade, LinkedAccounts_Get(linked, kRoleExchange));
}

TransactionCurrency Payments_CardCurrency(std::int32_t card) {
  TransactionCurrency currency;
  const std::int32_t own = card != 0 && IsMultiCurrencyEnabled() ? GetCardCurrency(card) : 0;
  // The local currency is passed as 0, the same as for a card without one, so later code has one
  // form of "local" to test.
  TransactionCurrency_SetCurrency(&currency, IsLocalCurrency(own) ? 0 : own, true);
  return currency;
}

std::int32_t JournalLine_GetCardId(std::int32_t lineId) {
  // A line id may come in negative; its absolute value names the record.
  if (lineId < 0) lineId = -lineId;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return 0;
  const std::int32_t card = GetField<std::int32_t>(r, journal::kCard);
  const std::int32_t setId = GetField<std::int32_t>(r, journal::kSetId);
  ReleaseRecord(kRecordTypeJournal, lineId);
  // The line's own card wins. Lines without one, such as a discount account's line, fall back to
  // the card found elsewhere in their set.
  return card != 0 ? card : GetJournalSetCard(setId);
}

// Walks the lines of the set in index order and returns the first card that isn't 0, or 0 when no
// line has one.
std::int32_t GetJournalSetCard(std::int32_t setId) {
  std::uint8_t key[4];
  std::memcpy(key, &setId, 4);
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    // A record too short to hold the card field counts as having no card, which avoids reading
    // past its end.
    const std::int32_t card = GetRecordSize(r) >= journal::kCard + 4 ? GetField<std::int32_t>(r, journal::kCard) : 0;
    // Released before the early return as well, so no record stays in use when a card is found.
    ReleaseRecord(kRecordTypeJournal, id);
    if (card != 0) return card;
  }
  return 0;
}

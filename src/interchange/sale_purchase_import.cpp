// The importer of sales and purchases (see sale_purchase_import.h).
#include "interchange/sale_purchase_import.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <strings.h>

#include <cctype>

#include "cards/payment_details.h"
#include "cards/card_codes.h"
#include "cards/card_creation.h"
#include "cards/card_fields.h"
#include "data/record_navigation.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "interchange/account_import.h"
#include "interchange/card_import.h"
#include "interchange/import_category_field.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/document_lookup.h"
#include "interchange/imported_tax_amounts.h"
#include "ledger/account_tree.h"
#include "ledger/category_object.h"
#include "ledger/job_object.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "inventory/location_object.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_document.h"
#include "objects/tax_codes.h"
#include "objects/tax_summary_window.h"
#include "objects/transaction_currency.h"
#include "trade/card_payment.h"
#include "trade/payment_with_document.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sales_lines.h"
#include "trade/typed_taxes.h"

namespace {

// Refusals.
constexpr std::int32_t kNoLineAccount = -1;
constexpr std::int32_t kItemAmountWithoutItem = -6;
constexpr std::int32_t kItemCut = -8;
constexpr std::int32_t kItemBad = -9;
constexpr std::int32_t kBadDate = -10;
constexpr std::int32_t kDateBeforeYear = -11;
constexpr std::int32_t kDateLocked = -12;
constexpr std::int32_t kBadAccount = -14;
constexpr std::int32_t kAccountNotFound = -15;
constexpr std::int32_t kLinkedReceivables = 6;
constexpr std::int32_t kLinkedPayables = 12;
constexpr std::int32_t kBadTotal = -25;
constexpr std::int32_t kAmountWithoutAccount = -27;
constexpr std::int32_t kSaleItemNotFound = -28;
constexpr std::int32_t kBadTaxAmount = -29;
constexpr std::int32_t kBadQuantity = -30;
constexpr std::int32_t kPurchaseItemNotFound = -32;
constexpr std::int32_t kBadLineDate = -33;
constexpr std::int32_t kBadFreight = -36;
constexpr std::int32_t kNoFreightAccount = -38;
constexpr std::int32_t kNoIncomeAccount = -39;
constexpr std::int32_t kNoAssetAccount = -40;
constexpr std::int32_t kNoExpenseAccount = -41;
constexpr std::int32_t kNoCostAccount = -42;
constexpr std::int32_t kActivityNotFound = -50;
constexpr std::int32_t kTimeAmountWithoutActivity = -56;
constexpr std::int32_t kBadActivity = -60;
constexpr std::int32_t kCurrencyCut = -70;
constexpr std::int32_t kCurrencyNotFound = -72;
constexpr std::int32_t kSecondCurrency = -73;
constexpr std::int32_t kSaleCardCurrency = -74;
constexpr std::int32_t kAccountCurrency = -80;
constexpr std::int32_t kPurchaseCardCurrency = -82;
constexpr std::int32_t kSalespersonCurrency = -83;
constexpr std::int32_t kLinkedAccountsMissing = -84;
constexpr std::int32_t kNotChargeable = -85;
constexpr std::int32_t kBadAmountPaid = -94;
constexpr std::int32_t kNoPayingAccount = -96;
constexpr std::int32_t kNoPurchasePayingAccount = -100;
constexpr std::int32_t kNotRecorded = -33;
constexpr std::int32_t kCategoryRequired = -171;
constexpr std::int32_t kSaleNumberUsed = -183;
constexpr std::int32_t kPurchaseNumberUsed = -188;
constexpr std::int32_t kSaleReferenceUsed = -184;
constexpr std::int32_t kPurchaseReferenceUsed = -192;
constexpr std::int32_t kSaleCardRefused = -190;
constexpr std::int32_t kPurchaseCardRefused = -241;
constexpr std::int32_t kStockShort = -225;
constexpr std::int32_t kBadLocationSale = -220;
constexpr std::int32_t kLocationNotFoundSale = -221;
constexpr std::int32_t kNoKeyByName = -235;
constexpr std::int32_t kNoKeyByCardId = -237;
constexpr std::int32_t kNoKeyByRecordId = -239;
constexpr std::int32_t kSaleCardsAmbiguous = -242;

// Warnings.
constexpr std::int32_t kShipToCut = 88;
constexpr std::int32_t kShipViaCut = 144;
constexpr std::int32_t kShipViaNotFound = 148;
constexpr std::int32_t kReferralCut = 288;
constexpr std::int32_t kReferralNotFound = 290;
constexpr std::int32_t kShipToBad = 89;
constexpr std::int32_t kNameCut = 102;
constexpr std::int32_t kJobCut = 83;
constexpr std::int32_t kJobBad = 84;
constexpr std::int32_t kJobNotFound = 85;
constexpr std::int32_t kMemoCut = 81;
constexpr std::int32_t kMemoBad = 82;
constexpr std::int32_t kSalespersonCut = 112;
constexpr std::int32_t kSalespersonNotFound = 114;
constexpr std::int32_t kDescriptionCut = 134;
constexpr std::int32_t kDescriptionBad = 135;
constexpr std::int32_t kTaxCodeReplaced = 136;
constexpr std::int32_t kPriceCorrected = 145;
constexpr std::int32_t kBadDiscount = 146;
constexpr std::int32_t kDiscountCorrected = 147;
constexpr std::int32_t kBadPromisedDate = 149;
constexpr std::int32_t kCommentCut = 150;
constexpr std::int32_t kCommentBad = 151;
constexpr std::int32_t kQuantitySignTurned = 151;
constexpr std::int32_t kNoTaxCodeForAmounts = 166;
constexpr std::int32_t kLineTaxCodeTaken = 168;
constexpr std::int32_t kTimeRateSet = 206;
constexpr std::int32_t kTermsCodeBad = 252;
constexpr std::int32_t kTermsDiscountDaysBad = 253;
constexpr std::int32_t kTermsBalanceDaysBad = 254;
constexpr std::int32_t kTermsPercentBad = 255;
constexpr std::int32_t kTermsChargeBad = 256;
constexpr std::int32_t kCurrencyIgnored = 275;
constexpr std::int32_t kRateCut = 248;
constexpr std::int32_t kRateBad = 247;
constexpr std::int32_t kSecondRate = 273;
constexpr std::int32_t kSaleCardCurrencyTaken = 249;
constexpr std::int32_t kRateMissing = 251;
constexpr std::int32_t kSaleNumberUsedWarning = 279;
constexpr std::int32_t kPurchaseNumberUsedWarning = 280;
constexpr std::int32_t kSaleReferenceUsedWarning = 444;
constexpr std::int32_t kPurchaseReferenceUsedWarning = 445;
constexpr std::int32_t kPriceSet = 282;
constexpr std::int32_t kQuoteNotPaid = 307;
constexpr std::int32_t kPaymentMethodNotFound = 331;
constexpr std::int32_t kNoteCut = 332, kNameOnCardCut = 334, kCardNumberCut = 336, kPaymentNameCut = 336;
constexpr std::int32_t kExpiryCut = 338, kDetailTextCut = 340, kApprovalCut = 538, kChequeNumberCut = 540;
constexpr std::int32_t kAccountNameLong = 394;
constexpr std::size_t kAccountNameLength = 25;
constexpr std::int32_t kBankMethodType = 1;
constexpr std::int32_t kBankAccountCut = 389;
constexpr std::int32_t kBankAccountBad = 390;
constexpr std::int32_t kBranchCut = 391;
constexpr std::int32_t kBranchBad = 392;
constexpr std::int32_t kCardCreated = 543;
constexpr std::int32_t kPaymentRefused = 461;
constexpr std::int32_t kCreditNotPaid = 462;
constexpr std::int32_t kDeliveryUnknown = 595;
constexpr std::int32_t kStockShortWarning = 843;

constexpr std::int32_t kByName = 0;
constexpr std::int32_t kByCardId = 1;
constexpr std::int32_t kByRecordId = 2;
// Field codes index the two bitsets of SaleImport, so 1 to 84 are usable and ReadRecord passes
// over others. A new code 85 needs this raised first.
constexpr int kFieldCodeCount = 85;
constexpr double kPurchaseQuantityLimit = 99999999.999;
constexpr std::int16_t kSalespersonLookup = 19;
constexpr std::int16_t kShipViaLookup = 67;
constexpr std::int16_t kReferralLookup = 200;
constexpr std::int16_t kSaleItemLookup = 2;
constexpr std::int16_t kPurchaseItemLookup = 3;
constexpr std::int16_t kItemLookup = 1;
constexpr std::int16_t kActivityLookup = 136;
constexpr std::int16_t kTimeBillingItemsPreference = 910;
constexpr std::int16_t kStockBelowZeroPreference = 1019;
constexpr std::int16_t kUndepositedPreference = 860;
constexpr std::int16_t kMultipleCurrenciesPreference = 735;
constexpr std::int16_t kEntryTexts = 20006;
constexpr std::int16_t kItemJournalMemo = 27;
constexpr std::int16_t kItemSaleWord = 3;
constexpr std::int16_t kItemPurchaseWord = 2;
constexpr std::int16_t kNoIdTexts = 1710;
constexpr std::int16_t kItemNoId = 287;
// Linked account roles.
constexpr std::int32_t kUndepositedRole = 4;
constexpr std::int32_t kFreightIncomeRole = 8;
constexpr std::int32_t kReceiptRole = 7;
constexpr std::int32_t kChequeRole = 13;
constexpr std::int32_t kFreightExpenseRole = 15;

// The values of the record being read; the line values are cleared for
// each record, the header values kept across the transaction.
struct LineValues {
  // For a purchase these hold negated values, as Signed turns them round on reading: a file
  // quantity of 3 is stored as -3.
  double quantity = 0, hours = 0, received = 0, billed = 0, ordered = 0;
  // The price keeps the file's own sign on both sides; the quantity and the total carry the sign
  // of a purchase. A purchase of 3 at 20 is held as -3, 20 and -60.
  double price = 0, discount = 0, total = 0;
  double tax[kImportedTaxSlots] = {};
  std::int32_t account = 0, item = 0, job = 0, taxCode = 0, location = 0;
  // Set when the file gave a code that was cut or is not on the list; SettleLineTaxCode then drops
  // the line's tax amounts instead of booking them under another code.
  bool taxCodeUnusable = false;
  std::string description;
  DayNumber date = 0;
};

// The working state of one transaction, created by ImportSalesPurchases and filled record by
// record. Header values gather here until Complete moves them into the document, while lines go
// into the document as soon as their record has passed its checks.
struct SaleImport {
  std::int32_t kind = 0;
  bool purchase = false;
  std::int32_t layout = 0;
  SalePurchaseDocument document;
  std::bitset<kFieldCodeCount> present;  // for the whole transaction
  std::bitset<kFieldCodeCount> inRecord;  // for the record being read
  LineValues line;
  // Header values.
  std::string lastName, firstName, cardIdText, number, reference, comment, memo, salesLast, salesFirst;
  std::string shipVia, referral;
  std::string shipTo[4];
  // The file said in words that the card has no ID. The field then does not count as given, so
  // SettleCard goes by name and CardByName prefers cards without an ID of their own.
  bool noCardId = false;
  std::int64_t cardRecordId = 0;
  DayNumber date = 0, promised = 0;
  // -1 until a record gives a status; the first one given holds for the whole transaction.
  std::int32_t status = -1;
  std::int32_t termsCode = 0, termsDiscountDays = 0, termsBalanceDays = 0;
  double termsDiscount = 0, termsCharge = 0;
  double freight = 0, paid = 0;
  std::int32_t freightTaxCode = 0;
  bool freightTaxUnusable = false;
  double freightTax[kImportedTaxSlots] = {};
  // Each line's tax as the file gives it, slot by slot added up.
  std::vector<double> lineTaxes;
  std::int32_t paymentMethod = 0;
  // How the amount paid was paid; the account name of a bank payment; and
  // the details as they are posted with the payment.
  PaymentDetailsBlock details;
  std::string accountName;
  ::PaymentDetails posted{};
  // The transaction's currency: local until the file or the card names one.
  TransactionCurrency currency;
  // Tells a currency the file named from one taken over from the card: the first must match the
  // card's, and lacks its rate with a warning when the file gives none.
  bool currencyGiven = false;
  double rate = 0;  // the rate the file gives, 0 for none
  bool cardCreated = false;
  bool inclusive = false;
  bool anyField = false;
  std::int32_t card = 0;
  // Set once a card is found or created, so that later records of the transaction do not search
  // again or create a second card.
  bool cardSettled = false;
  // The first taxable code a line took. Later taxable lines are brought to it, and Complete makes
  // it the document's code.
  std::int32_t previousTaxCode = 0;
  bool numberChecked = false;
  bool referenceChecked = false;
  bool inUpdate = false;  // the transaction's update is open
};

// Reading the purchase rows (code 2) of the combined import: the
// transaction also ends at a row of another code.
bool CombinedRows = false;

// Looks at the next row's code without using it up. A row that cannot be peeked counts as another
// code, which ends the transaction too.
bool AtOtherRowCode() {
  if (!CombinedRows) return false;
  sys::CString code;
  return !PeekImportRowCode(&code) || code != "2";
}

bool Sale(const SaleImport& s) { return !s.purchase; }
// Sales keep the file's sign and purchases are negated. Adding 0.0 turns the negative zero that
// negating 0 gives into a plain zero.
double Signed(const SaleImport& s, double value) { return s.purchase ? RoundToDecimals(3, -value) + 0.0 : value; }
double SignedAmount(const SaleImport& s, double value) { return s.purchase ? RoundToDecimals(2, -value) : value; }

bool Quote(const SaleImport& s) { return s.document.header.DocumentStage == kStageQuote; }
bool Order(const SaleImport& s) { return s.document.header.DocumentStage == kStageOrder; }

// Answers with a record only for an exact match. A partial match is treated as not found, so an
// import does not book to an item or person the file did not quite name.
std::int32_t Lookup(const std::string& text, std::int16_t kind) {
  std::int32_t id = 0, count = 0;
  bool exact = false;
  LookupRecordByText(false, text.c_str(), kind, &id, &count, &exact);
  return exact ? id : 0;
}

// The rule's answer for the text: kImportFieldOk, Cut (text cut) or
// Refused.
std::int32_t CheckAny(std::string& text, std::int32_t limit) {
  // The Allow call sets the rule that the following CheckImportFieldChars applies, so the two
  // belong together in this order. The checked text is copied back because a cut shortens it.
  AllowAnyImportChars(limit);
  sys::CString checked = text.c_str();
  const std::int32_t answer = CheckImportFieldChars(checked);
  text = checked.c_str();
  return answer;
}

// A text field with its cut and bad statuses: a cut text is kept, a bad
// one dropped (false).
bool ReadText(std::string text, std::int32_t limit, std::int32_t cut, std::int32_t bad, std::string* into) {
  // The text comes in by value, so the cut happens on a copy. A status of 0 for cut or bad means
  // that the case passes without a note, which the card name and ID fields use; a refused text
  // leaves the target as it was.
  const std::int32_t answer = CheckAny(text, limit);
  if (answer == kImportFieldRefused) {
    if (bad != 0) NoteImportError(bad);
    return false;
  }
  if (answer == kImportFieldCut && cut != 0) NoteImportError(cut);
  *into = text;
  return true;
}

// A number of the given decimals; false for a text that is not one. A
// leading minus sign makes it negative (credits carry negative
// quantities).
bool ReadNumber(const std::string& text, std::int32_t decimals, double* value) {
  // The sign is taken off before the character check and put back on the parsed value: "-2.5" is
  // checked as "2.5" and stored as -2.5. A lone "-" leaves no digits and is refused.
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  AllowDateImportChars(18, true, false);
  sys::CString checked = digits.c_str();
  if (digits.empty() || CheckImportFieldChars(checked) != kImportFieldOk) return false;
  sys::CString parsed = digits.c_str();
  if (ParseFractionNumber(parsed, decimals) == 0) return false;
  *value = RoundToDecimals(decimals, negative ? -ParsedNumberValue : ParsedNumberValue);
  return true;
}

// With multiple currencies switched off the text must first pass a 15-character amount rule;
// otherwise ReadImportAmount judges it alone. A malformed amount leaves the target unset.
bool ReadAmount(const std::string& text, std::int32_t decimals, double* value) {
  if (GetPreferenceFlag(kMultipleCurrenciesPreference) == 0) {
    AllowAmountImportChars(15, true, true);
    sys::CString checked = text.c_str();
    if (CheckImportFieldChars(checked) != kImportFieldOk) return false;
  }
  const std::int32_t read = ReadImportAmount(text.c_str(), decimals, false, value);
  if (read == kImportAmountMalformed) return false;
  // fabs makes the result negative whichever sign the reader left in the value.
  if (read == kImportAmountNegative) *value = -std::fabs(*value);
  return true;
}

// Checks the form and rounds to 2 decimals but sets no range; ReadTermsField adds its own limits
// of 0 to 99.99.
bool ReadPercent(const std::string& text, std::int32_t limit, double* value) {
  AllowPercentImportChars(limit, true, false);
  sys::CString checked = text.c_str();
  if (CheckImportFieldChars(checked) != kImportFieldOk) return false;
  sys::CString parsed = text.c_str();
  if (ParseFractionNumber(parsed, 2) == 0) return false;
  *value = RoundToDecimals(2, ParsedNumberValue);
  return true;
}

// Accepts digits up to the given length and then the range, both ends included. The callers'
// limits of 1 and 3 characters keep the converted number small, so the long cannot overflow.
bool ReadWhole(const std::string& text, std::int32_t limit, std::int32_t low, std::int32_t high, std::int32_t* value) {
  AllowDigitImportChars(limit, false, false);
  sys::CString checked = text.c_str();
  if (text.empty() || CheckImportFieldChars(checked) != kImportFieldOk) return false;
  const long parsed = std::strtol(text.c_str(), nullptr, 10);
  if (parsed < low || parsed > high) return false;
  *value = static_cast<std::int32_t>(parsed);
  return true;
}

// Unlike most texts a date that would be cut is refused, since a shortened date could still parse
// as a different day. ParseDate leaves its result in ParsedDayNumber, which is copied at once.
bool ReadDay(std::string text, DayNumber* day) {
  if (CheckAny(text, 11) != kImportFieldOk) return false;
  sys::CString parsed = text.c_str();
  if (ParseDate(parsed, 0) == 0) return false;
  *day = ParsedDayNumber;
  return true;
}

// A date that parses still has to lie where posting is allowed. One in a locked period and one
// outside the permitted years are refused with different statuses, and s.date is then left alone.
void ReadDate(const std::string& text, SaleImport& s) {
  DayNumber day = 0;
  if (!ReadDay(text, &day)) {
    NoteImportError(kBadDate);
    return;
  }
  switch (ClassifyDate(day, false)) {
    case kDateAllowed: s.date = day; break;
    // The leading colons pick the program-wide classification result; the plain name in the same
    // line is this namespace's refusal status -12.
    case ::kDateLocked: NoteImportError(kDateLocked); break;
    default: NoteImportError(kDateBeforeYear); break;
  }
}

void ReadLineAccount(std::string text, SaleImport& s) {
  // Drops one separator after the classification digit, so "4-1000" and "41000" are parsed alike.
  // Any other character in second place that is not a digit is dropped too.
  if (text.size() > 1 && !std::isdigit(static_cast<unsigned char>(text[1]))) text.erase(1, 1);
  std::int16_t classification = 0;
  std::int32_t number = 0;
  if (ParseImportAccountNumber(text.c_str(), &classification, &number) != 0) {
    NoteImportError(kBadAccount);
    return;
  }
  s.line.account = FindAccountByNumber(classification, number);
  // As the sales window: a line goes to a detail account, never to the
  // side's receivables (payables) account itself.
  const std::int32_t trade = GetLinkedAccount(s.purchase ? kLinkedPayables : kLinkedReceivables, 0);
  const std::uint8_t* r =
      s.line.account != 0 ? UseRecordAtLeast(kRecordTypeAccount, s.line.account, account::kSize) : nullptr;
  const bool header = r != nullptr && GetField<std::int16_t>(r, account::kHeader) != 0;
  // What is needed from the record is read before this release; the test below uses r only to see
  // whether there was a record.
  if (r != nullptr) ReleaseRecord(kRecordTypeAccount, s.line.account);
  if (r == nullptr || header || s.line.account == trade) {
    s.line.account = 0;
    NoteImportError(kAccountNotFound);
  }
}

void ReadItem(std::string text, SaleImport& s) {
  const std::int32_t answer = CheckAny(text, 30);
  if (answer != kImportFieldOk) {
    NoteImportError(answer == kImportFieldCut ? kItemCut : kItemBad);
    return;
  }
  // Sales and purchases search different item lists, so an item that exists but is missing from
  // the side's list is refused as not found.
  s.line.item = Lookup(text, s.purchase ? kPurchaseItemLookup : kSaleItemLookup);
  if (s.line.item == 0) NoteImportError(s.purchase ? kPurchaseItemNotFound : kSaleItemNotFound);
}

// Activities are searched first and items second, the latter only when the time billing preference
// allows items. A name carried by both therefore means the activity. Either one ends up in the
// line's item, and CheckItemAccounts later tells them apart with Item_IsItemKind.
void ReadActivity(std::string text, SaleImport& s) {
  if (CheckAny(text, 30) == kImportFieldRefused) {
    NoteImportError(kBadActivity);
    return;
  }
  const bool items = GetPreferenceFlag(kTimeBillingItemsPreference) != 0;
  std::int32_t found = Lookup(text, kActivityLookup);
  if (found == 0 && items) found = Lookup(text, kItemLookup);
  if (found == 0) {
    NoteImportError(items ? -105 : kActivityNotFound);
    return;
  }
  s.line.item = found;
}

// The limit is checked on the size without the sign, before Signed turns a purchase round, so
// large negative quantities are caught as well. A refused text leaves the target at 0.
void ReadQuantity(const std::string& text, std::int32_t decimals, std::int32_t bad, const SaleImport& s, double* into) {
  double value = 0;
  if (!ReadNumber(text, decimals, &value) ||
      (s.purchase && std::fabs(value) > kPurchaseQuantityLimit)) {
    NoteImportError(bad);
    return;
  }
  *into = Signed(s, value);
}

// Serves lines and freight, which is why the statuses are passed in. A cut code is not looked up,
// as its first 3 characters could be the code of a different tax.
void ReadTaxCode(std::string text, std::int32_t* code, bool* unusable, std::int32_t cut, std::int32_t bad,
                 std::int32_t missing) {
  const std::int32_t answer = CheckAny(text, 3);
  if (answer == kImportFieldRefused) {
    NoteImportError(bad);
    return;
  }
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  *code = answer == kImportFieldCut ? 0 : FindTaxCodeByCode(text.c_str());
  if (answer == kImportFieldCut) NoteImportError(cut);
  else if (*code == 0) NoteImportError(missing);
  *unusable = *code == 0;
}

// Goes through SignedAmount like the totals, so a purchase tax of 5.00 is held as -5.00 and adds
// up with negative line amounts.
void ReadTaxAmount(const std::string& text, SaleImport& s, double* slot) {
  double value = 0;
  if (!ReadAmount(text, 2, &value)) {
    NoteImportError(kBadTaxAmount);
    return;
  }
  *slot = SignedAmount(s, value);
}

// The bank branch code: up to 7 digits or "-"; a longer text of those is
// cut to 7 and kept, one with other characters dropped.
void ReadBranchCode(std::string text) {
  AllowSignedDigitImportChars(7);
  sys::CString checked = text.c_str();
  const std::int32_t answer = CheckImportFieldChars(checked);
  if (answer == kImportFieldRefused || text.find_first_not_of("0123456789-") != std::string::npos) {
    NoteImportError(kBranchBad);
    return;
  }
  if (answer == kImportFieldCut) NoteImportError(kBranchCut);
}

// A text of the payment details: the first one given wins; a cut text is
// kept with its status, a bad one (lower-case letters where they are not
// allowed) dropped with the next.
void ReadDetail(const std::string& text, std::int32_t limit, std::int32_t cut, bool upperOnly, std::string* into) {
  if (!into->empty() || text.empty()) return;
  // Lower-case letters are searched for before the normal check, and such a text skips that check,
  // so it gets one status instead of two.
  const bool lower = upperOnly && std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  std::string kept;
  if (lower || !ReadText(text, limit, cut, cut + 1, &kept)) {
    if (lower) NoteImportError(cut + 1);
    return;
  }
  *into = kept;
}

// A line's location by its code: a fault refuses a sale and is only
// remarked on for a purchase, which then has none.
void ReadLocation(std::string text, SaleImport& s) {
  const std::int32_t answer = CheckAny(text, 10);
  if (answer != kImportFieldOk) {
    const bool cut = answer == kImportFieldCut;
    NoteImportError(s.purchase ? (cut ? 607 : 606) : (cut ? -219 : kBadLocationSale));
    return;
  }
  // A code that is not found leaves 0, which a purchase line carries on to SettleLocation; there
  // the item's own receiving location can take its place.
  s.line.location = Location_FindByCode(text);
  if (s.line.location == 0) NoteImportError(s.purchase ? 608 : kLocationNotFoundSale);
}

void ReadStatus(const std::string& text, std::int16_t code, SaleImport& s) {
  // The first status holds: repeated columns on the following records of a transaction do not
  // change the stage after lines were built for it.
  if (s.status >= 0) return;
  switch (std::toupper(static_cast<unsigned char>(text[0]))) {
    case 'Q': s.status = kStageQuote; break;
    case 'O': s.status = kStageOrder; break;
    // "R" stands for received items in field 46 alone; in field 45 it counts as an order. Other
    // letters than Q, O and R, and an empty text, give an invoice.
    case 'R': s.status = code == 46 ? kStageReceiveItems : kStageOrder; break;
    default: s.status = kStageInvoice; break;
  }
}

// Notes the status of a field that is dropped; false.
bool Refused(std::int32_t status) {
  NoteImportError(status);
  return false;
}

// A terms field; false when it is not good, which counts as not given.
bool ReadTermsField(std::int16_t code, const std::string& text, SaleImport& s) {
  double percent = 0;
  switch (code) {
    case 49: return ReadWhole(text, 1, 0, 5, &s.termsCode) || Refused(kTermsCodeBad);
    case 50: return ReadWhole(text, 3, 0, 999, &s.termsDiscountDays) || Refused(kTermsDiscountDaysBad);
    case 51: return ReadWhole(text, 3, 0, 999, &s.termsBalanceDays) || Refused(kTermsBalanceDaysBad);
    default:
      // Both ends of the range are allowed. Out-of-range values are dropped, and SettleTerms then
      // sees the field as not given and works with 0.
      if (!ReadPercent(text, 6, &percent) || percent < 0 || percent > 99.99) {
        return Refused(code == 52 ? kTermsPercentBad : kTermsChargeBad);
      }
      (code == 52 ? s.termsDiscount : s.termsCharge) = percent;
      return true;
  }
}

bool MultipleCurrencies() { return GetPreferenceFlag(kMultipleCurrenciesPreference) != 0; }

bool IsLocal(std::int32_t currency) { return IsLocalCurrency(currency); }

// The currency code: the transaction takes it while its currency is still
// the local one; another one after that refuses the transaction.
bool ReadCurrency(std::string text, SaleImport& s) {
  if (!MultipleCurrencies()) {
    NoteImportError(kCurrencyIgnored);
    return false;
  }
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::int32_t answer = CheckAny(text, 3);
  if (answer == kImportFieldRefused) return false;
  if (answer == kImportFieldCut) NoteImportError(kCurrencyCut);
  // The code is compared in capitals, so "usd" finds USD.
  const std::int32_t found = FindCurrencyByCode(text.c_str(), true);
  if (found == 0) {
    NoteImportError(kCurrencyNotFound);
    return false;
  }
  // Repeating the same code on each record is fine. A different one is accepted just while the
  // transaction is still in local currency; after that it would mix two currencies in one
  // document.
  if (!IsSameCurrency(found, s.currency.currency)) {
    if (!IsLocal(s.currency.currency)) {
      NoteImportError(kSecondCurrency);
      return false;
    }
    TransactionCurrency_SetCurrency(&s.currency, found, true);
  }
  s.currencyGiven = true;
  return true;
}

// The exchange rate: the first one given holds; a different one later is
// left out with a warning.
bool ReadRate(const std::string& text, SaleImport& s) {
  if (!MultipleCurrencies()) {
    NoteImportError(kCurrencyIgnored);
    return false;
  }
  AllowDateImportChars(11, true, false);
  sys::CString checked = text.c_str();
  const std::int32_t answer = CheckImportFieldChars(checked);
  if (answer == kImportFieldCut) {
    NoteImportError(kRateCut);
    return false;
  }
  sys::CString parsed = text.c_str();
  if (answer != kImportFieldOk || ParseFractionNumber(parsed, 6) == 0 || !IsAcceptableRate(ParsedNumberValue)) {
    NoteImportError(kRateBad);
    return false;
  }
  const double rate = RoundToDecimals(6, ParsedNumberValue);
  // Compared after rounding to 6 decimals, so 0.65 and 0.6500001 count as the same rate. The rate
  // kept is applied later, in SettleCurrency, once the currency itself is known.
  if (s.rate != 0 && s.rate != rate) {
    NoteImportError(kSecondRate);
    return false;
  }
  s.rate = rate;
  return true;
}

// Handles one field's text; false when the field was not accepted.
bool ReadField(std::int16_t code, const std::string& text, SaleImport& s) {
  LineValues& l = s.line;
  // True until a line has been added. Card names and IDs are taken from these records alone, so a
  // following record cannot change whom the transaction belongs to.
  const bool firstRecord = s.document.lines.empty();
  double value = 0;
  std::string kept;
  switch (code) {
    case 1: return firstRecord && ReadText(text, 50, 0, 0, &s.lastName);
    case 2: return firstRecord && ReadText(text, 20, 0, 0, &s.firstName);
    case 77:
      if (!firstRecord || !ReadText(text, 15, 0, 0, &kept)) return false;
      // The program's own wording for a missing card ID is recognised here. Returning false keeps
      // field 77 from counting as given, otherwise SettleCard would search for a card with that
      // text as its ID.
      if (kept == GetIndString(kNoIdTexts, kItemNoId).c_str()) {
        s.noCardId = true;
        return false;
      }
      s.cardIdText = kept;
      return true;
    case 84:
      // Up to 10 digits fit, which is more than a 32-bit record number holds; hence the 64-bit
      // conversion here and the INT_MAX test in SettleCard.
      if (!firstRecord || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
      s.cardRecordId = std::strtoll(text.c_str(), nullptr, 10);
      return true;
    // Codes 3 to 6 are the four address lines and map to the indexes 0 to 3.
    case 3: case 4: case 5: case 6: return ReadText(text, 255, kShipToCut, kShipToBad, &s.shipTo[code - 3]);
    case 7: case 8:
      if (!ReadText(text, 8, s.purchase ? 141 : 139, s.purchase ? 142 : 140, &kept)) return false;
      // Numbers made of digits alone go through ZeroPadDigits8; one with letters, such as "A123",
      // keeps its form. This happens before CheckNumber, so the duplicate test sees the form that
      // is stored.
      if (kept.find_first_not_of("0123456789") == std::string::npos) {
        sys::CString padded = kept.c_str();
        ZeroPadDigits8(padded);
        kept = padded.c_str();
      }
      // The first number of the transaction holds; those on its other records are checked for form
      // but change nothing.
      if (s.number.empty()) s.number = kept;
      return true;
    case 9: ReadDate(text, s); return s.date != 0;
    case 10: case 11: return ReadText(text, 20, s.purchase ? 419 : 418, s.purchase ? 421 : 420, &s.reference);
    case 12: return ReadText(text, 20, kShipViaCut, kShipViaCut + 1, &s.shipVia);
    case 54: return ReadText(text, 20, kReferralCut, kReferralCut + 1, &s.referral);
    case 13:
      if (text != "E" && text != "B" && text != "A" && text != "P") NoteImportError(kDeliveryUnknown);
      return true;
    case 14:
      if (!ReadDay(text, &l.date)) NoteImportError(kBadLineDate);
      return l.date != 0;
    case 15: case 16: return ReadText(text, 255, kDescriptionCut, kDescriptionBad, &l.description);
    case 17: case 18: ReadLineAccount(text, s); return l.account != 0;
    case 19: ReadItem(text, s); return l.item != 0;
    case 20: ReadActivity(text, s); return l.item != 0;
    case 21: ReadQuantity(text, 3, kBadQuantity, s, &l.quantity); return true;
    case 22: ReadQuantity(text, 2, kBadQuantity, s, &l.hours); return true;
    case 79: ReadQuantity(text, 3, -228, s, &l.received); return true;
    case 80: ReadQuantity(text, 3, -223, s, &l.billed); return true;
    case 83: ReadQuantity(text, 3, -222, s, &l.ordered); return true;
    case 23: case 24:
      if (!ReadAmount(text, 4, &value)) return Refused(kPriceCorrected);
      // Stored without SignedAmount, because the quantity already carries the sign of a purchase;
      // turning both would make the product positive again.
      l.price = value;
      return true;
    case 25:
      if (!ReadPercent(text, 10, &value)) return Refused(kBadDiscount);
      l.discount = value;
      return true;
    case 26: case 27:
      if (!ReadAmount(text, 2, &value)) return Refused(kBadTotal);
      l.total = SignedAmount(s, value);
      return true;
    case 28:
      if (!ReadText(text, 15, kJobCut, kJobBad, &kept)) return false;
      l.job = Job_FindByNumber(kept);
      if (l.job == 0) NoteImportError(kJobNotFound);
      return l.job != 0;
    case 29: return ReadText(text, 255, kCommentCut, kCommentBad, &s.comment);
    case 30: case 31: return ReadText(text, 255, kMemoCut, kMemoBad, &s.memo);
    case 32: return ReadText(text, 50, kSalespersonCut, kSalespersonCut + 1, &s.salesLast);
    case 33: return ReadText(text, 20, kSalespersonCut, kSalespersonCut + 1, &s.salesFirst);
    case 34: case 35:
      if (!ReadDay(text, &s.promised)) return Refused(kBadPromisedDate);
      return true;
    // Counts as accepted even when the code was unusable. SettleLineTaxCode relies on this: a line
    // whose code was faulty must not silently fall back on the card's code.
    case 36: ReadTaxCode(text, &l.taxCode, &l.taxCodeUnusable, 108, 109, 110); return true;
    case 37: ReadTaxAmount(text, s, &l.tax[2]); return true;
    case 39: ReadTaxAmount(text, s, &l.tax[1]); return true;
    case 57: ReadTaxAmount(text, s, &l.tax[6]); return true;
    case 42: ReadTaxAmount(text, s, &s.freightTax[2]); return true;
    case 44: ReadTaxAmount(text, s, &s.freightTax[1]); return true;
    case 59: ReadTaxAmount(text, s, &s.freightTax[6]); return true;
    case 40:
      if (!ReadAmount(text, 2, &value)) return Refused(kBadFreight);
      // The first amount other than zero holds, so freight repeated on each record of a
      // transaction is charged once. A zero is reported as not given.
      if (value != 0 && s.freight == 0) s.freight = SignedAmount(s, value);
      return value != 0;
    case 41:
      ReadTaxCode(text, &s.freightTaxCode, &s.freightTaxUnusable, 164, 165, 165);
      return true;
    case 45: case 46: ReadStatus(text, code, s); return true;
    case 47: return ReadCurrency(text, s);
    case 48: return ReadRate(text, s);
    case 49: case 50: case 51: case 52: case 53: return ReadTermsField(code, text, s);
    case 55: if (firstRecord) s.inclusive = true; return true;
    case 62:
      if (!ReadAmount(text, 2, &value)) return Refused(kBadAmountPaid);
      // As with freight, the amount paid is taken once although each record may repeat it; adding
      // them up would multiply the payment by the number of lines.
      if (s.paid == 0) s.paid = value;
      return true;
    case 63:
      if (!ReadText(text, 20, 329, 330, &kept) || s.paymentMethod != 0) return false;
      s.paymentMethod = FindPaymentMethodByName(kept.c_str());
      if (s.paymentMethod == 0) NoteImportError(kPaymentMethodNotFound);
      return true;
    case 64: ReadDetail(text, 255, kNoteCut, false, &s.details.notes); return true;
    case 65: ReadDetail(text, 50, kNameOnCardCut, false, &s.details.nameOnCard); return true;
    case 66: ReadDetail(text, 25, kCardNumberCut, true, &s.details.cardNumber); return true;
    case 67: ReadDetail(text, 5, kExpiryCut, false, &s.details.expiry); return true;
    case 68: ReadDetail(text, 255, kDetailTextCut, false, &s.details.methodReference); return true;
    case 69: {
      std::string name;
      ReadDetail(text, 50, kPaymentNameCut, true, &name);
      return true;
    }
    case 72:
      if (s.accountName.empty()) {
        // A name above 25 characters gets a warning but is kept whole.
        if (text.size() > kAccountNameLength) NoteImportError(kAccountNameLong);
        s.accountName = text;
      }
      return true;
    case 74: ReadDetail(text, 28, kApprovalCut, false, &s.details.approvalCode); return true;
    case 75: ReadDetail(text, 10, kChequeNumberCut, false, &s.details.reference); return true;
    case 76: s.details.swiped = IsImportYes(text) ? 1 : 0; return true;
    case 82: s.details.securityCodeGiven = IsImportYes(text) ? 1 : 0; return true;
    case 70: ReadBranchCode(text); return true;
    case 73: {
      const std::int32_t status = ImportCategoryField(text.c_str(), &s.document.header.CategoryId);
      return status == 0 || Refused(status);
    }
    case 81: ReadLocation(text, s); return s.line.location != 0;
    case 71:
      AllowDigitImportChars(9, false, false);
      {
        sys::CString checked = text.c_str();
        const std::int32_t answer = CheckImportFieldChars(checked);
        if (answer != kImportFieldOk) NoteImportError(answer == kImportFieldCut ? kBankAccountCut : kBankAccountBad);
      }
      return true;
    default: return true;
  }
}

// Reads one record; false at a blank record.
bool ReadRecord(const ImportFieldList& fields, SaleImport& s) {
  // Line values start afresh for each record, while header values stay in s. Without the reset a
  // record lacking a field would take over the previous line's account, price or tax.
  s.line = LineValues{};
  s.inRecord.reset();
  const bool any = ReadMatchedImportFields(fields, true, [&](std::int16_t code, const sys::CString& text) {
    if (code <= 0 || code >= kFieldCodeCount) return;
    std::string value = text.c_str();
    // The longest limit checked below is 255 characters, so this cut cannot make a text that is
    // too long look as if it fits. The bank account name, which has no limit of its own, ends up
    // at no more than 1024.
    if (value.size() > 1024) value.resize(1024);
    // Accepted fields alone are marked, so the later tests for a given field mean one that was
    // read and kept, not just one that stood in the file.
    if (ReadField(code, value, s)) {
      s.present.set(static_cast<std::size_t>(code));
      s.inRecord.set(static_cast<std::size_t>(code));
    }
  });
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (any) s.anyField = true;
  return any;
}

bool Given(const SaleImport& s, std::int16_t code) { return s.present.test(static_cast<std::size_t>(code)); }
bool InRecord(const SaleImport& s, std::int16_t code) { return s.inRecord.test(static_cast<std::size_t>(code)); }

std::int16_t SideCardType(const SaleImport& s) { return s.purchase ? card::kVendor : card::kCustomer; }
std::int32_t CardRefused(const SaleImport& s) { return s.purchase ? kPurchaseCardRefused : kSaleCardRefused; }

// A card ID or record number from the file may belong to a card of the other side, or to none.
// Both are ruled out here, so a sale cannot be booked to a vendor.
bool CardOfSide(const SaleImport& s, std::int32_t id) {
  return id > 0 && GetKey(kRecordTypeCard, id) != 0 && Card_GetType(id) == SideCardType(s);
}

std::string NameText(const SaleImport& s) {
  return ImportedCardDisplayName(s.lastName, s.firstName, !s.firstName.empty());
}

// The card the record names by name, 0 for none or several (noted).
std::int32_t CardByName(const SaleImport& s) {
  std::string last = s.lastName;
  // last is a copy, checked for the kNameCut warning alone; the search below builds its name from
  // the unchanged fields.
  if (!s.firstName.empty() && CheckAny(last, 30) != kImportFieldOk) NoteImportError(kNameCut);
  std::vector<std::int32_t> matches;
  for (std::int32_t id : CardsOfTypeNamed(SideCardType(s), NameText(s), 1000)) {
    const std::string cardId = Card_GetCardId(id).c_str();
    // Among cards of the same name an ID given in the file, compared without regard to case,
    // decides. Two cards "Smith" with the IDs C1 and C2 are thus told apart by "c1".
    if (!s.cardIdText.empty() && strcasecmp(cardId.c_str(), s.cardIdText.c_str()) != 0) continue;
    // A record that says the card has no ID passes over cards with one.
    if (s.cardIdText.empty() && s.noCardId && !cardId.empty() && !IsDefaultCardId(cardId.c_str())) continue;
    matches.push_back(id);
  }
  // Several matches are a refusal, not a guess: the status is negative, and SettleCard leaves
  // before it could take the empty answer as a reason to create yet another card.
  if (matches.size() > 1) NoteImportError(s.purchase ? kSaleCardsAmbiguous - 1 : kSaleCardsAmbiguous);
  return matches.size() == 1 ? matches[0] : 0;
}

// Creates the missing card inside the transaction's update.
std::int32_t QuickAddImportCard(SaleImport& s) {
  // A transaction found by ID or record number may come without a last name; the card then gets a
  // stock name from the text list, one for customers and the next for vendors.
  const std::string unnamed = GetIndString(20007, static_cast<std::int16_t>(97 + s.purchase)).c_str();
  const std::string name = !s.lastName.empty() ? s.lastName : unnamed;
  std::int32_t id = 0;
  CreateCard(&id, s.purchase ? 2 : 1, name.c_str(), "", !s.firstName.empty(), false, false);
  if (id != 0 && !s.firstName.empty()) {
    if (std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, id, card::kSize)) {
      CardRecord_StoreFirstName(c, s.firstName.c_str());
      ReleaseRecord(kRecordTypeCard, id);
      // The sort name is built after the record was released with its first name in place, as it
      // was made from the last name alone before.
      Card_StoreSortName(id);
    }
  }
  if (id != 0) NoteImportError(kCardCreated);
  return id;
}

// Whether a matched card agrees with the names and ids the file gives.
bool CardAgrees(const SaleImport& s, std::int32_t id, std::int32_t by) {
  // Empty fields are not compared, so a file that gives just the ID matches on the ID. A name that
  // differs shows that the key points at someone else, and the transaction is refused.
  if (by == kByRecordId && !s.cardIdText.empty() && s.cardIdText != Card_GetCardId(id).c_str()) return false;
  if (!s.lastName.empty() && s.lastName != Card_GetName(id).c_str()) return false;
  if (!s.firstName.empty() && s.firstName != Card_GetFirstName(id).c_str()) return false;
  return true;
}

void SettleCard(SaleImport& s) {
  // The strongest key given wins: record number, then card ID, then last name. The weaker ones are
  // then used by CardAgrees to check the card that was found.
  const std::int32_t by = Given(s, 84) ? kByRecordId : Given(s, 77) ? kByCardId : Given(s, 1) ? kByName : -1;
  if (by < 0) {
    const std::int32_t option = ImportSettings.identificationOption;
    const std::int32_t base = option == kByCardId     ? kNoKeyByCardId
                              : option == kByRecordId ? kNoKeyByRecordId
                                                      : kNoKeyByName;
    // The refusal follows the identification the person chose for the run, and a purchase uses the
    // next lower number: by card ID that is -237 for a sale and -238 for a purchase.
    NoteImportError(base - (s.purchase ? 1 : 0));
    return;
  }
  std::int32_t found = 0;
  if (by == kByName) {
    found = CardByName(s);
    if (ImportStatusCode < 0) return;
  } else {
    found = by == kByCardId ? CardWithCardId(s.cardIdText)
            : s.cardRecordId > 0 && s.cardRecordId <= INT_MAX ? static_cast<std::int32_t>(s.cardRecordId)
                                                               : 0;
    // An unusable ID ends as 0, the same as a name that matched nothing, so the choice to add
    // missing cards covers all three keys.
    if (!CardOfSide(s, found)) found = 0;
  }
  if (found != 0) {
    if (!CardAgrees(s, found, by)) {
      NoteImportError(CardRefused(s));
      return;
    }
  } else if (ImportSettings.addMissingCards) {
    // Writes to the company file, which is why CheckRecord opens the update before it calls here.
    // When the transaction is refused later, aborting that update takes the new card away again.
    found = QuickAddImportCard(s);
    s.cardCreated = found != 0;
  } else {
    NoteImportError(CardRefused(s));
    return;
  }
  s.card = found;
  s.cardSettled = found != 0;
}

void SettleSalesperson(SaleImport& s) {
  if (s.purchase || s.salesLast.empty() || s.document.header.SalespersonId != 0) return;
  std::string last = s.salesLast;
  std::string text = last;
  if (!s.salesFirst.empty()) {
    // With a first name the last name is cut to 30 characters before the two are joined; alone it
    // is looked up as it was read, up to 50 characters.
    if (CheckAny(last, 30) != kImportFieldOk) NoteImportError(kSalespersonCut);
    text = ImportedCardDisplayName(last, s.salesFirst, true);
  }
  const std::int32_t id = Lookup(text, kSalespersonLookup);
  if (id == 0) NoteImportError(kSalespersonNotFound);
  s.document.header.SalespersonId = id;
}

// The first record that gives a status fixes the document's stage.
void SettleStage(SaleImport& s) {
  SalePurchaseHeader& h = s.document.header;
  if (s.status < 0) return;
  std::int32_t stage = s.status;
  // Receiving items exists for item purchases alone; a sale or another layout with that status
  // becomes an order.
  if (stage == kStageReceiveItems && (s.purchase == false || s.layout != kLayoutItem)) stage = kStageOrder;
  h.DocumentStage = stage;
  // Quotes, orders and received items all count as not yet invoiced.
  h.Uninvoiced = stage != kStageInvoice ? 1 : 0;
}

// The shipping method and referral source the file names, looked up once
// per transaction; one that is not on its list is left out with a warning.
void SettleListEntries(SaleImport& s) {
  SalePurchaseHeader& h = s.document.header;
  // The test for 0 keeps a successful lookup from being repeated when several records pass before
  // the first line is added.
  if (!s.shipVia.empty() && h.ShipViaId == 0) {
    h.ShipViaId = Lookup(s.shipVia, kShipViaLookup);
    if (h.ShipViaId == 0) NoteImportError(kShipViaNotFound);
  }
  if (!s.referral.empty() && h.ReferralSourceId == 0) {
    h.ReferralSourceId = Lookup(s.referral, kReferralLookup);
    if (h.ReferralSourceId == 0) NoteImportError(kReferralNotFound);
  }
}

constexpr std::int32_t kCardCurrencyField = 5799;

// A card quick-added for the transaction keeps the transaction's currency.
void SetCardCurrency(std::int32_t id, std::int32_t currency) {
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  if (c == nullptr) return;
  PutField<std::int32_t>(c, card::kCurrency, currency);
  MarkRecordChanged(kCardCurrencyField, id);
  ReleaseRecord(kRecordTypeCard, id);
}

// The transaction's currency against the card's: a card made by this
// import takes the file's currency; otherwise a file's currency must be
// the card's, and without one the transaction takes the card's.
void SettleCurrency(SaleImport& s) {
  if (!MultipleCurrencies()) return;
  if (s.currencyGiven) {
    // Comes before the card's currency is read, so a card made a moment ago agrees with the file.
    // An existing card is left as it is and has to match.
    if (s.cardCreated && !IsLocal(s.currency.currency)) SetCardCurrency(s.card, s.currency.currency);
    const std::int32_t own = GetCardCurrency(s.card);
    // Two local currencies are let through first because the local one can be held in more than
    // one form, as Currency's mapping to 0 shows.
    if (!(IsLocal(own) && IsLocal(s.currency.currency)) && !IsSameCurrency(own, s.currency.currency)) {
      NoteImportError(s.purchase ? kPurchaseCardCurrency : kSaleCardCurrency);
      return;
    }
  } else {
    const std::int32_t own = GetCardCurrency(s.card);
    if (!IsLocal(own)) {
      // The status is a warning, 249 for a sale and 250 for a purchase, so the transaction goes on
      // in the card's currency.
      NoteImportError(kSaleCardCurrencyTaken + (s.purchase ? 1 : 0));
      TransactionCurrency_SetCurrency(&s.currency, own, true);
    }
  }
  if (IsLocal(s.currency.currency)) {
    // Local transactions get the rate 1 even if the file gave another. For a foreign one the
    // file's rate replaces what TransactionCurrency_SetCurrency left, and a missing rate is
    // remarked on when the file named the currency itself.
    s.currency.rate = 1.0;
  } else if (s.rate != 0) {
    s.currency.rate = s.rate;
  } else if (s.currencyGiven) {
    NoteImportError(kRateMissing);
  }
  const std::int32_t salesperson = s.document.header.SalespersonId;
  if (!s.purchase && salesperson != 0) {
    const std::int32_t theirs = GetCardCurrency(salesperson);
    // A salesperson without a foreign currency suits any sale; one with a foreign currency has to
    // share the customer's, or the sale is refused.
    if (!IsLocal(theirs) && !IsSameCurrency(theirs, GetCardCurrency(s.card))) NoteImportError(kSalespersonCurrency);
  }
}

// The linked-account calls take 0 for the local currency, so the local currency's own record
// number is mapped to 0.
std::int32_t Currency(const SaleImport& s) { return IsLocal(s.currency.currency) ? 0 : s.currency.currency; }

void CheckLinkedAccounts(SaleImport& s) {
  const LinkedAccountBlock block = LinkedAccounts_Construct(Currency(s));
  const bool ok = s.purchase ? LinkedAccounts_Check(block, 12, 12, false, true) != 0
                             : LinkedAccounts_Check(block, 6, 6, false, true) != 0;
  if (!ok) NoteImportError(kLinkedAccountsMissing);
  // Quotes and orders do not need the freight account here, since the check is limited to stages
  // beyond them. The stage must therefore be settled before this runs, as CheckRecord does.
  const bool freight = s.freight != 0 && !Quote(s) && !Order(s);
  if (freight && LinkedAccounts_Get(block, s.purchase ? kFreightExpenseRole : kFreightIncomeRole) == 0) {
    NoteImportError(kNoFreightAccount);
  }
}

// The account the amount paid goes to or comes from, 0 when missing (noted).
// The payment made with a sale keeps what its method's type uses: the card
// fields for a card (types 2 and 3), the account name for a bank payment
// (type 1, kept as its reference, as the payments import keeps it); the
// note always. Posted with the payment's first line.
void AttachPaymentDetails(SaleImport& s) {
  SalePurchaseHeader& h = s.document.header;
  if (s.purchase || h.PaidToday == 0 || Quote(s)) return;
  PaymentDetailsBlock kept;
  kept.notes = s.details.notes;
  kept.method = s.paymentMethod;
  const std::int32_t type = s.paymentMethod != 0 ? PaymentMethodKind(s.paymentMethod) : -1;
  kept.methodKind = static_cast<std::int16_t>(type);
  if (IsPaymentCardKind(type)) {
    const std::string notes = kept.notes;
    // Copying the whole block also brings the file's untouched method fields, so the note, the
    // method and its kind are put back afterwards.
    kept = s.details;
    kept.notes = notes;
    kept.method = s.paymentMethod;
    kept.methodKind = static_cast<std::int16_t>(type);
  } else if (type == kBankMethodType) {
    kept.methodReference = s.accountName;
  }
  PaymentDetails_FillPosting(kept, &s.posted);
  // The header keeps a pointer into s, not a copy. s has to stay in place until
  // SalePurchase_Record is done, which holds because it lives in ImportSalesPurchases for the
  // whole transaction.
  h.PaidTodayDetails = &s.posted;
}

// Finds the linked account for the payment: the cheque account for a purchase; for a sale the
// undeposited funds account when the preference asks for it and the currency is local, otherwise
// the receipt account. A missing one is noted as a refusal, with the next lower number for a
// foreign currency, such as -97 instead of -96.
std::int32_t PayingAccount(const SaleImport& s) {
  const LinkedAccountBlock block = LinkedAccounts_Construct(Currency(s));
  const std::int32_t foreign = Currency(s) != 0 ? 1 : 0;
  if (s.purchase) {
    const std::int32_t account = LinkedAccounts_Get(block, kChequeRole);
    if (account == 0) NoteImportError(kNoPurchasePayingAccount - foreign);
    return account;
  }
  const bool undeposited = foreign == 0 && GetPreferenceValue(kUndepositedPreference) != 0;
  const std::int32_t account = LinkedAccounts_Get(block, undeposited ? kUndepositedRole : kReceiptRole);
  if (account == 0) NoteImportError(undeposited ? -95 : kNoPayingAccount - foreign);
  return account;
}

// The refusal of an item (or activity) record that lacks an account the
// line needs, 0 when it has them.
std::int32_t ItemAccountFault(const SaleImport& s, const std::uint8_t* r, bool isItem, bool inventoried) {
  const auto missing = [r](int offset) { return GetField<std::int32_t>(r, offset) == 0; };
  // The accounts a line needs depend on what it posts. An item sold needs an income account, and
  // an inventoried one an asset and a cost account besides. An inventoried purchase needs the
  // asset account, any other item purchase the cost account.
  const bool selling = !s.purchase && (s.layout == kLayoutItem || s.layout == kLayoutTimeBilling) && isItem;
  if (selling && missing(item::kIncomeAccount)) return kNoIncomeAccount;
  if (isItem && inventoried && missing(item::kAssetAccount)) return kNoAssetAccount;
  if (selling && inventoried && missing(item::kCostAccount)) return kNoCostAccount;
  if (s.purchase && isItem && !inventoried && missing(item::kCostAccount)) return kNoExpenseAccount;
  // An activity on a time billing line has no accounts to test here, but it must be marked as
  // charged to customers.
  if (s.layout == kLayoutTimeBilling && !isItem && GetField<std::int16_t>(r, item::kSold) == 0) return kNotChargeable;
  return 0;
}

void CheckItemAccounts(const SaleImport& s, std::int32_t item) {
  // A quote is exempt from these account checks, so one is imported even when its items are not
  // fully set up.
  if (item == 0 || Quote(s)) return;
  const bool isItem = Item_IsItemKind(item);
  const bool inventoried = Item_IsInventoried(item) != 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  if (r == nullptr) return;
  const std::int32_t fault = ItemAccountFault(s, r, isItem, inventoried);
  // The record is released before the fault is noted, so no way out of this step leaves it in use.
  ReleaseRecord(kRecordTypeItem, item);
  if (fault != 0) NoteImportError(fault);
}

// The item's price when the file gives none.
double DefaultPrice(const SaleImport& s, const LineValues& l, double quantity) {
  if (l.item == 0) return 0;
  // Purchases take the last purchase price. Sales ask for the price of this card at this quantity,
  // so the card must be settled and the quantity known before ReconcileAmounts calls here.
  if (s.purchase) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, l.item, item::kSize);
    const double price = r != nullptr ? GetField<double>(r, item::kLastPurchasePrice) : 0;
    if (r != nullptr) ReleaseRecord(kRecordTypeItem, l.item);
    return RoundToDecimals(4, price);
  }
  return RoundToDecimals(4, Item_PriceForCard(l.item, s.card, quantity));
}

// Fills in the line's price, total, discount and hours so that they agree,
// with the warnings of each correction.
void ReconcileAmounts(SaleImport& s, LineValues& l) {
  const bool time = s.layout == kLayoutTimeBilling;
  const bool counted = s.purchase && s.layout == kLayoutItem && Order(s) && s.status == kStageReceiveItems;
  double& q = counted ? l.received : (time ? l.hours : l.quantity);
  const bool priceGiven = InRecord(s, 23) || InRecord(s, 24);
  // Time billing gets no default price: a missing rate is worked out below from the total and the
  // hours.
  if (!priceGiven && !time) l.price = DefaultPrice(s, l, q);
  if (priceGiven && RoundToDecimals(2, l.price) < 0 && q != 0 && l.discount != 100) {
    const double solved = RoundToDecimals(2, l.total / (1 - l.discount / 100) / q);
    if (solved != l.price) NoteImportError(kPriceCorrected);
    l.price = solved;
  }
  const bool totalGiven = InRecord(s, 26) || InRecord(s, 27);
  if (!totalGiven) {
    // The discount is a percentage: 4 at 25 with 10 off gives (100 - 10) * 4 * 25 / 100 = 90.
    l.total = time ? RoundToDecimals(2, q * l.price) : RoundToDecimals(2, (100 - l.discount) * q * l.price / 100);
  }
  // The total decides the direction. A sale of 2 with a total of -50 becomes -2, a credit, so that
  // quantity, price and total agree in sign.
  if (q != 0 && l.total != 0 && (q < 0) != (l.total < 0)) {
    q = RoundToDecimals(3, -q);
    NoteImportError(kQuantitySignTurned);
  }
  if (time) {
    const double hours = RoundToDecimals(3, q), rate = RoundToDecimals(4, l.price);
    // Hours and rate win over the total: 1.5 hours at 80 with a file total of 130 become 120, with
    // a warning.
    if (hours != 0 && rate != 0 && RoundToDecimals(2, hours * rate) != l.total) {
      NoteImportError(kPriceSet);
      l.total = RoundToDecimals(2, hours * rate);
    } else if (l.total != 0 && rate == 0 && hours != 0) {
      NoteImportError(kTimeRateSet);
      if (l.total < 0 && hours > 0) q = -q;
      // The rate follows from the total when the file gives none: 120 for 1.5 hours makes 80.
      // hours is known not to be 0 here, so the division is sound.
      l.price = RoundToDecimals(2, l.total / q);
    }
    return;
  }
  // The steps below divide by the quantity, so a line without one keeps its price, discount and
  // total as they are.
  if (q == 0) return;
  if (l.price != 0 && RoundToDecimals(2, q * l.price * (100 - l.discount) / 100) != l.total) {
    // Quantity, price and total are kept and the discount gives way: 4 at 25 with a total of 90
    // yields 100 - 90 * 100 / 100 = 10. This also applies when the price is the item's default, so
    // a lower file total shows up as a discount.
    const double discount = RoundToDecimals(2, 100 - l.total * 100 / (q * l.price));
    if (discount != l.discount) NoteImportError(kDiscountCorrected);
    l.discount = discount;
  } else if (l.total != 0 && l.price == 0) {
    NoteImportError(kPriceSet);
    const bool discounted = RoundToDecimals(2, l.discount) != 0 && l.discount != 100;
    // Without any price it is solved from the total: 60 for 4 makes 15, or 20 with a discount of
    // 25, as 4 * 75 / 100 is 3. A discount of 100 is left out of the division, which would
    // otherwise be by zero.
    l.price = RoundToDecimals(2, discounted ? l.total / (q * (100 - l.discount) / 100) : l.total / q);
  }
}

std::int32_t CardTaxCode(std::int32_t id) {
  const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  if (c == nullptr) return 0;
  const std::int32_t code = GetField<std::int32_t>(c, card::kTaxCode);
  ReleaseRecord(kRecordTypeCard, id);
  return code;
}

// The line's tax code, and the transaction's first one that all lines
// then follow.
void SettleLineTaxCode(SaleImport& s, LineValues& l) {
  const bool amounts = l.tax[1] != 0 || l.tax[2] != 0 || l.tax[3] != 0 || l.tax[6] != 0;
  if (amounts && l.taxCodeUnusable) {
    // The file named a code that cannot be used, so its amounts have nowhere to go. They are
    // cleared instead of being moved to another code.
    for (double& a : l.tax) a = 0;
  } else if (amounts && l.taxCode == 0) {
    NoteImportError(kLineTaxCodeTaken);
    // Amounts without a code take the code of the earlier lines or, failing that, the freight's;
    // if there is neither, they are dropped with a second warning.
    l.taxCode = s.previousTaxCode != 0 ? s.previousTaxCode : s.freightTaxCode;
    if (l.taxCode == 0) {
      NoteImportError(kNoTaxCodeForAmounts);
      for (double& a : l.tax) a = 0;
    }
  }
  // The card's code steps in when the record had no tax code field. A field that was there but
  // unusable ends as not taxable instead.
  if (l.taxCode == 0 && !InRecord(s, 36) && s.card != 0) {
    l.taxCode = CardTaxCode(s.card);
  }
  // Set before the comparison below, so the first taxable line is not replaced by itself. With
  // codes A, B and not taxable on three lines, the second becomes A and the third stays as it is.
  if (s.previousTaxCode == 0 && l.taxCode > kTaxCodeNotTaxable) s.previousTaxCode = l.taxCode;
  if (l.taxCode > kTaxCodeNotTaxable && l.taxCode != s.previousTaxCode) {
    NoteImportError(kTaxCodeReplaced);
    l.taxCode = s.previousTaxCode;
  }
  if (l.taxCode <= 0) l.taxCode = kTaxCodeNotTaxable;
  CheckImportedTaxAmounts(&l.taxCode, l.tax, Sale(s));
  // CheckImportedTaxAmounts receives the code by address and may change it, so a 0 is turned into
  // not taxable once more.
  if (l.taxCode == 0) l.taxCode = kTaxCodeNotTaxable;
}

void SettleLocation(SaleImport& s, LineValues& l) {
  if (l.item == 0 || Quote(s) || s.layout != kLayoutItem) return;
  if (Item_IsInventoried(l.item) == 0) {
    if (l.location != 0) NoteImportError(611);
    // Stock locations have no meaning for an item that is not inventoried; a location the file
    // gave is dropped with a remark.
    l.location = 0;
    return;
  }
  // Without a location in the file the item's own receiving or selling location is used. If that
  // is missing too, a company with several locations has the line refused, and one with a single
  // location uses number 1.
  if (l.location == 0) l.location = s.purchase ? Item_GetReceiveLocation(l.item) : Item_GetSellLocation(l.item);
  if (l.location == 0 && HasSeveralLocations()) {
    NoteImportError(-226);
    return;
  }
  if (l.location == 0) l.location = 1;
}

// Runs for each record, as a number may first appear on a later one. numberChecked keeps the
// warning from being repeated when duplicates are allowed; when they are not, the transaction is
// refused.
void CheckNumber(SaleImport& s) {
  if (s.number.empty()) return;
  const bool taken = IsDocumentNumberTaken(s.purchase ? kDocumentPurchase : kDocumentSale, s.number);
  if (!taken) return;
  if (ImportSettings.duplicateOption == 0) {
    NoteImportError(s.purchase ? kPurchaseNumberUsed : kSaleNumberUsed);
  } else if (!s.numberChecked) {
    NoteImportError(s.purchase ? kPurchaseNumberUsedWarning : kSaleNumberUsedWarning);
  }
  s.numberChecked = true;
}

// A reference the card already carries on another document of the side:
// refused, or a warning once when duplicates are allowed.
void CheckReference(SaleImport& s) {
  if (s.referenceChecked || s.reference.empty() || s.card == 0) return;
  // Marked as checked before the search, so the comparison with the card's other documents is made
  // once per transaction. It needs the card, hence its place after SettleCard.
  s.referenceChecked = true;
  if (!IsReferenceUsedForCard(s.purchase ? 1 : 0, s.card, s.reference)) return;
  if (ImportSettings.duplicateOption == 0) {
    NoteImportError(s.purchase ? kPurchaseReferenceUsed : kSaleReferenceUsed);
  } else {
    NoteImportError(s.purchase ? kPurchaseReferenceUsedWarning : kSaleReferenceUsedWarning);
  }
}

// The tax of a line or of the freight as the file gives it: every slot
// but the total.
double SlotsTotal(const double (&tax)[kImportedTaxSlots]) {
  double total = 0;
  for (int slot = 1; slot < kImportedTaxSlots; ++slot) total = RoundToDecimals(2, total + tax[slot]);
  return total;
}

// Whether the file gave any tax amount for the transaction's lines or
// freight.
bool TaxAmountsGiven(const SaleImport& s) {
  for (const std::int16_t code : {37, 39, 57, 42, 44, 59}) {
    if (Given(s, code)) return true;
  }
  return false;
}

// The taxes the file gives replace those the codes compute: each code's
// entry takes the sum of its lines' and the freight's typed tax and the
// document's figures follow from the summary.
void KeepGivenTaxes(SaleImport& s) {
  // Works on the summary that SalesDocument_RecalcTotals has built, so it has to follow that call.
  // perCode collects the file's tax for each code first, because a code has one entry in the
  // summary however many lines use it.
  SalePurchaseDocument& d = s.document;
  TaxSummary& summary = d.header.TaxSummary;
  std::vector<std::pair<std::int32_t, double>> perCode;
  const auto add = [&](std::int32_t code, double tax) {
    if (code <= 0) return;
    auto it = perCode.begin();
    while (it != perCode.end() && it->first != code) ++it;
    if (it == perCode.end()) perCode.emplace_back(code, RoundToDecimals(2, tax));
    else it->second = RoundToDecimals(2, it->second + tax);
  };
  if (d.header.FreightTaxCodeId > 0 && (d.header.Freight != 0 || d.header.FreightIncludingTax != 0)) {
    add(d.header.FreightTaxCodeId, SlotsTotal(s.freightTax));
  }
  // Line and tax belong together by index; AppendLine adds to both vectors at the same time to
  // keep them in step.
  for (std::size_t i = 0; i < d.lines.size() && i < s.lineTaxes.size(); ++i) add(d.lines[i].TaxCodeId, s.lineTaxes[i]);
  for (const auto& [code, tax] : perCode) {
    const std::int32_t index = TaxSummary_FindCode(summary, code);
    if (index < 0) continue;
    std::uint8_t* e = summary.data() + static_cast<std::size_t>(index) * kTaxLineEntrySize;
    // The difference, not the new tax, is carried to the inclusive amount and to the linked codes.
    // With 10.00 computed and 9.98 in the file it is -0.02, and the inclusive amount drops by the
    // same 0.02.
    const double difference = RoundToDecimals(2, tax - GetField<double>(e, tax_entry::kTax));
    PutField<double>(e, tax_entry::kTax, tax);
    PutField<double>(e, tax_entry::kInclusive, RoundToDecimals(2, GetField<double>(e, tax_entry::kInclusive) + difference));
    // Marks the entry as typed before SalePurchase_ApplyTypedTaxes takes the document's figures
    // from the summary.
    PutField<std::int32_t>(e, tax_entry::kEdited, 1);
    TaxSummary_SpreadTypedTax(&summary, d.header.TaxCodeLinks, code, difference);
  }
  SalePurchase_ApplyTypedTaxes(&d);
}

// Adds the record's line to the document.
void AppendLine(SaleImport& s, const LineValues& l) {
  SalePurchaseDocument& d = s.document;
  SalePurchaseLine line;
  const bool time = s.layout == kLayoutTimeBilling;
  line.Quantity = time ? l.hours : l.quantity;
  if (s.purchase && s.layout == kLayoutItem) {
    if (Order(s)) line.ReceivedNow = l.received;
    // An invoiced item purchase counts its whole quantity as already received; an order records
    // what the file says was received now.
    if (s.document.header.DocumentStage == kStageInvoice) line.PreviouslyReceived = line.Quantity;
  }
  line.DiscountPercent = l.discount;
  line.AccountId = l.account;
  line.JobId = l.job;
  line.ItemId = l.item;
  line.LocationId = l.location;
  line.LineDate = l.date;
  // A line with neither item nor account is text alone, so it gets no tax code at all, which
  // differs from being not taxable.
  line.TaxCodeId = l.item == 0 && l.account == 0 ? kTaxCodeNone : l.taxCode;
  line.HasTaxInclusiveValues = s.inclusive ? 1 : 0;
  line.DescriptionText = l.description;
  // The file's price and total go to the side, with or without tax, that the transaction uses, and
  // the other price is derived from the tax code. The code must be final by now, which is why
  // SettleLineTaxCode runs first.
  if (s.inclusive) {
    line.PriceIncludingTax = l.price;
    line.Price = RemoveTaxFromAmountSimple(l.price, line.TaxCodeId, 1.0);
    line.AmountIncludingTax = l.total;
  } else {
    line.Price = l.price;
    line.PriceIncludingTax = AddTaxToAmount(l.price, line.TaxCodeId);
    line.Amount = l.total;
  }
  line.BaseAmount = l.total;
  d.lines.push_back(line);
  s.lineTaxes.push_back(SlotsTotal(l.tax));
}

// Opens the update the transaction is written in: a card quick-added for
// it is made inside, so a refused transaction keeps none.
bool OpenUpdate(SaleImport& s) {
  // Called for each record that still lacks a card, so an update already open is kept; a second
  // one would not be closed by Record, which ends just one.
  if (s.inUpdate) return true;
  if (!BeginUpdate()) {
    ProgramFailureFlag = 0;
    NoteImportError(kNotRecorded);
    return false;
  }
  s.inUpdate = true;
  return true;
}

// Turns one record into a line in fixed steps: number, card, header values, payment, accounts,
// amounts, tax code, location. Later steps use what earlier ones settled, such as the card for
// prices and the currency for linked accounts, so their order matters.
void CheckRecord(SaleImport& s) {
  LineValues& l = s.line;
  if (l.total != 0 && l.account == 0 && l.item == 0) {
    const bool items = GetPreferenceFlag(kTimeBillingItemsPreference) != 0;
    NoteImportError(s.layout == kLayoutItem ? kItemAmountWithoutItem
                    : s.layout == kLayoutTimeBilling ? (items ? -129 : kTimeAmountWithoutActivity)
                                                     : kAmountWithoutAccount);
  }
  // Refusals are negative and warnings positive throughout. Each test of this kind ends the record
  // at the first refusal, while warnings let it go on.
  if (ImportStatusCode < 0) return;
  CheckNumber(s);
  if (!s.cardSettled && OpenUpdate(s)) SettleCard(s);
  if (ImportStatusCode < 0 || s.card == 0) return;
  CheckReference(s);
  if (ImportStatusCode < 0) return;
  // Header values are settled until the first line exists, so a leading record that adds no line
  // leaves the next one free to supply them.
  if (s.document.lines.empty()) {
    SettleStage(s);
    SettleSalesperson(s);
    SettleListEntries(s);
    SettleCurrency(s);
    if (ImportStatusCode < 0) return;
    CheckLinkedAccounts(s);
  }
  if (ImportStatusCode < 0) return;
  if (s.paid != 0 && s.document.header.PaidToday == 0) {
    if (Quote(s)) {
      NoteImportError(kQuoteNotPaid);
      s.paid = 0;
    } else if (PayingAccount(s) != 0) {
      // Payments run against the document: a sale's is held negative and a purchase's positive,
      // the opposite of their totals. SettlePayment tests for these signs.
      s.document.header.PaidToday = s.purchase ? s.paid : -s.paid;
    }
  }
  if (l.account != 0 && !IsAccountInCurrency(l.account, GetCardCurrency(s.card), true)) NoteImportError(kAccountCurrency);
  if (s.layout != kLayoutItem && s.layout != kLayoutTimeBilling && l.account == 0 && l.total != 0) {
    NoteImportError(kNoLineAccount);
  }
  if (ImportStatusCode < 0) return;
  // An item purchase may give ordered, received and billed quantities apart. An order takes the
  // ordered one and other stages the billed one; field 21 counts when it stands without the
  // ordered and billed fields.
  if (s.purchase && s.layout == kLayoutItem && !Quote(s) && (InRecord(s, 83) || InRecord(s, 80) || !InRecord(s, 21))) {
    l.quantity = Order(s) ? l.ordered : l.billed;
  }
  CheckItemAccounts(s, l.item);
  if (ImportStatusCode < 0) return;
  // Reconciling comes first because the tax check and the line need final amounts; the location
  // does not affect either.
  ReconcileAmounts(s, l);
  SettleLineTaxCode(s, l);
  SettleLocation(s, l);
  if (ImportStatusCode < 0) return;
  // A record without item, account, text or date adds no line. Should no record of the transaction
  // add one, Record refuses it.
  if (l.item == 0 && l.account == 0 && l.description.empty() && l.date == 0) return;
  // The item's name fills in when the file has no description field; a description that was read
  // and accepted is kept even if it is empty.
  if (l.item != 0 && !InRecord(s, 15) && !InRecord(s, 16)) l.description = Item_GetName(l.item).c_str();
  AppendLine(s, l);
}

std::string JoinedShipTo(const SaleImport& s) {
  // Trailing empty lines are dropped while empty ones in between stay: "A", "", "C", "" become
  // three lines with a blank one in the middle.
  std::size_t last = 4;
  while (last > 0 && s.shipTo[last - 1].empty()) --last;
  std::string text;
  for (std::size_t i = 0; i < last; ++i) text += (i ? "\r\n" : "") + s.shipTo[i];
  // Each part may hold 255 characters, so the joined text is limited once more.
  if (text.size() > 255) {
    NoteImportError(kShipToCut);
    text.resize(255);
  }
  return text;
}

// Service and item sales get the customer's name and second address, or the first address when the
// second is empty. Purchases and other layouts stay without one.
std::string DefaultShipTo(const SaleImport& s) {
  if (s.layout != kLayoutService && s.layout != kLayoutItem) return "";
  if (s.purchase) return "";
  std::string text = Card_GetFullName(s.card).c_str();
  std::string address = Card_FormatAddress2(s.card).c_str();
  if (address.empty()) address = Card_FormatAddress1(s.card).c_str();
  if (!address.empty()) text += "\r\n" + address;
  return text;
}

void TakeCardTerms(SalePurchaseHeader* h, std::int32_t id) {
  const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  if (c == nullptr) return;
  const std::int32_t termsId = GetField<std::int32_t>(c, card::kTerms);
  // The card is released as soon as its terms number is read, before the terms record is taken
  // into use.
  ReleaseRecord(kRecordTypeCard, id);
  const std::uint8_t* t = termsId != 0 ? UseRecordAtLeast(terms::kRecordType, termsId, terms::kSize) : nullptr;
  if (t == nullptr) return;
  h->TermsDueType = GetField<std::int16_t>(t, terms::kRule);
  h->TermsDiscountDays = GetField<std::int16_t>(t, terms::kDays1);
  h->TermsBalanceDueDays = GetField<std::int16_t>(t, terms::kDays2);
  h->TermsDiscountPercent = GetField<double>(t, terms::kDiscount);
  h->TermsLateChargePercent = GetField<double>(t, terms::kLateCharge);
  ReleaseRecord(terms::kRecordType, termsId);
}

void SettleTerms(SaleImport& s) {
  SalePurchaseHeader& h = s.document.header;
  if (!Given(s, 49)) {
    NoteImportError(kTermsCodeBad);
    // Without a terms code the other terms fields of the file are ignored, as the card's terms are
    // taken as a whole.
    TakeCardTerms(&h, s.card);
    return;
  }
  h.TermsDueType = static_cast<std::int16_t>(s.termsCode);
  // With the rules 3 and 5 the days mean a day of the month. They must lie between 1 and 31 and
  // are stored counted from 0, so day 15 is kept as 14; with the other rules they are a plain
  // number of days.
  const bool dayOfMonth = s.termsCode == 3 || s.termsCode == 5;
  const auto fits = [&](std::int32_t days) { return !dayOfMonth || (days >= 1 && days <= 31); };
  h.TermsDiscountDays = 0;
  if (Given(s, 50) && fits(s.termsDiscountDays)) {
    h.TermsDiscountDays = static_cast<std::int16_t>(s.termsDiscountDays - (dayOfMonth ? 1 : 0));
  } else if (Given(s, 50)) {
    NoteImportError(kTermsDiscountDaysBad);
  }
  if (Given(s, 51) && fits(s.termsBalanceDays)) {
    h.TermsBalanceDueDays = static_cast<std::int16_t>(s.termsBalanceDays - (dayOfMonth ? 1 : 0));
  } else if (Given(s, 51) || dayOfMonth) {
    NoteImportError(kTermsBalanceDaysBad);
    // In the form counted from 0 this is day 31. It is used when a day-of-month rule comes with a
    // missing or impossible day.
    h.TermsBalanceDueDays = 30;
  } else {
    h.TermsBalanceDueDays = 0;
  }
  if (!Given(s, 52)) NoteImportError(kTermsPercentBad);
  h.TermsDiscountPercent = s.termsDiscount;
  if (!s.purchase) {
    if (!Given(s, 53)) NoteImportError(kTermsChargeBad);
    h.TermsLateChargePercent = s.termsCharge;
  }
}

bool Miscellaneous(const SaleImport& s) { return s.layout == kLayoutMiscellaneous; }

void SettleNumber(SaleImport& s) {
  SalePurchaseHeader& h = s.document.header;
  std::string number = s.number;
  // Miscellaneous documents draw on the general numbering and hand the number used back to it; the
  // other layouts get theirs from SalePurchaseNumber_Next. A number from the file bypasses both.
  if (number.empty() && Miscellaneous(s)) {
    const std::int32_t kind = s.purchase ? kDocumentPurchase : kDocumentSale;
    number = FormatNextDocumentNumber(kind);
    SetNextDocumentNumber(kind, number.c_str());
  } else if (number.empty()) {
    number = SalePurchaseNumber_Next(s.purchase ? 1 : 0);
  }
  SalePurchase_CopyText(h.DocumentNumber, kDocumentNumberSize, number.c_str(), sale::kMaxNumberCharacters);
}

// Per item, the quantity the document takes out beyond what is on hand.
void CheckStock(SaleImport& s) {
  const SalePurchaseDocument& d = s.document;
  // Sales invoices alone are tested, as the code treats orders, quotes and purchases as taking
  // nothing from stock here.
  if (s.purchase || d.header.DocumentStage != kStageInvoice || d.lines.empty() ||
      (s.layout != kLayoutItem && s.layout != kLayoutTimeBilling)) {
    return;
  }
  std::vector<std::pair<std::int32_t, double>> left;
  for (const SalePurchaseLine& line : d.lines) {
    if (line.ItemId == 0 || line.Quantity == 0 || Item_IsInventoried(line.ItemId) == 0) continue;
    auto it = left.begin();
    while (it != left.end() && it->first != line.ItemId) ++it;
    if (it == left.end()) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, line.ItemId, item::kSize);
      const double onHand = r != nullptr ? RoundToDecimals(3, GetField<double>(r, item::kOnHand)) : 0;
      if (r != nullptr) ReleaseRecord(kRecordTypeItem, line.ItemId);
      left.emplace_back(line.ItemId, onHand);
      it = left.end() - 1;
    }
    // Quantities are counted in selling units, so one box of 12 takes 12 off. Lines of the same
    // item share one balance: with 5 on hand, lines of 3 and 4 leave 2 and then -2, which is short
    // although each line alone would fit. A negative quantity adds to the balance.
    it->second = RoundToDecimals(3, it->second - line.Quantity * Item_GetItemsPerUnit(line.ItemId, false));
  }
  for (const auto& entry : left) {
    if (entry.second >= 0) continue;
    // One short item is enough; the preference decides between a warning and a refusal.
    NoteImportError(GetPreferenceFlag(kStockBelowZeroPreference) != 0 ? kStockShortWarning : kStockShort);
    return;
  }
}

void SettlePayment(SaleImport& s) {
  SalePurchaseHeader& h = s.document.header;
  if (h.PaidToday == 0) return;
  const double total = RoundToDecimals(2, h.Subtotal + h.Freight + h.TaxTotal);
  // Purchase totals are negative, so a total that is fine for paying is at most 0 there and at
  // least 0 for a sale. A credit has the other sign and keeps no payment, and neither does a
  // payment with the wrong sign; the document itself is still recorded.
  const bool totalOk = s.purchase ? total <= 0 : total >= 0;
  const bool paidOk = s.purchase ? h.PaidToday > 0 : h.PaidToday < 0;
  if (!totalOk || !paidOk) {
    NoteImportError(totalOk ? kPaymentRefused : kCreditNotPaid);
    h.PaidToday = 0;
    h.PaymentMethodId = 0;
    // The totals were computed with the payment in place, so they are worked out again without it,
    // keeping the taxes the file gave.
    SalePurchase_RecalcKeepingTypedTaxes(&s.document);
    return;
  }
  SalePurchase_CopyText(h.PaymentNumber, kPaymentNumberSize, SalePurchase_AutomaticNumberText().c_str(),
                        kPaymentNumberSize - 1);
  SalePurchase_PreparePayment(&h, true);
}

// Completes the document and records it inside the caller's update.
std::int32_t Complete(SaleImport& s) {
  SalePurchaseDocument& d = s.document;
  SalePurchaseHeader& h = d.header;
  h.CardId = s.card;
  if (s.status < 0) SettleStage(s);
  h.CardId = s.card;
  if (s.date == 0) s.date = TodayDayNumber;
  // A date from the file passed this test in ReadDate already; it matters for today's date, which
  // is used when the file gives none. The refusal takes effect at the status test after
  // CheckStock.
  if (ClassifyDate(s.date, false) != kDateAllowed) NoteImportError(-127);
  h.Date = s.date;
  h.PromisedDate = s.promised;
  SettleNumber(s);
  if (!s.reference.empty()) {
    SalePurchase_CopyText(h.CustomerReference, kCustomerReferenceSize, s.reference.c_str(),
                          sale::kMaxReferenceCharacters);
  }
  if (s.memo.empty()) {
    sys::CString memo;
    LoadListStringParams(memo, kEntryTexts, kItemJournalMemo,
                         GetIndString(kEntryTexts, s.purchase ? kItemPurchaseWord : kItemSaleWord).c_str(), "", "", "");
    // Without a memo one is made from the program's text for a sale or a purchase, followed by the
    // card's name.
    s.memo = std::string(memo.c_str()) + Card_GetDisplayName(s.card).c_str();
  }
  h.JournalMemoText = s.memo;
  h.CommentText = s.comment;
  const std::string shipTo = JoinedShipTo(s);
  h.ShipToText = shipTo.empty() ? DefaultShipTo(s) : shipTo;
  SettleTerms(s);
  // The method is stored just for a document that has a payment, so a method without an amount
  // leaves no trace.
  if (s.paymentMethod != 0 && h.PaidToday != 0) h.PaymentMethodId = s.paymentMethod;
  AttachPaymentDetails(s);
  // The lines keep their own codes; the card's code went to lines that had one.
  h.TaxInclusive = s.inclusive ? 1 : 0;
  h.TaxCodeId = s.previousTaxCode != 0 ? s.previousTaxCode : kTaxCodeNotTaxable;
  // Freight exists in the service and item layouts alone; for the others it is cleared before the
  // totals are computed, so it cannot slip into them.
  const bool freightLayout = s.layout == kLayoutService || s.layout == kLayoutItem;
  if (freightLayout) {
    h.FreightTaxCodeId = s.freightTaxCode > 0 ? s.freightTaxCode : kTaxCodeNotTaxable;
    (s.inclusive ? h.FreightIncludingTax : h.Freight) = s.freight;
  } else {
    h.FreightTaxCodeId = kTaxCodeNone;
    h.Freight = h.FreightIncludingTax = 0;
  }
  // Totals come first: the typed taxes correct the summary built here, and the payment is judged
  // against the resulting total.
  SalesDocument_RecalcTotals(&d);
  if (TaxAmountsGiven(s)) KeepGivenTaxes(s);
  CheckStock(s);
  if (ImportStatusCode < 0) return 0;
  SettlePayment(s);
  if (ProgramFailureFlag != 0) return 0;
  // When a category is required and the file gave none, the transaction is refused, as an import
  // cannot stop to ask for it.
  if (h.CategoryId == 0 && CategoryPromptEnabled(true)) {
    NoteImportError(kCategoryRequired);
    return 0;
  }
  h.SourceKind = 26 + (s.purchase ? 1 : 0);
  std::int32_t id = 0;
  if (SalePurchase_Record(&d, s.currency, &id) != kRecorded) {
    ProgramFailureFlag = 0;
    NoteImportError(kNotRecorded);
    return 0;
  }
  return id;
}

// A kind's distance from the first kind of its side is the layout value itself, apart from the
// fourth purchase kind: there the value 3 is replaced by the miscellaneous layout.
std::int32_t LayoutOfKind(std::int32_t kind) {
  const bool purchase = kind >= kFirstPurchaseImportKind;
  const std::int32_t n = kind - (purchase ? kFirstPurchaseImportKind : kFirstSaleImportKind);
  if (purchase && n == 3) return kLayoutMiscellaneous;
  return n;
}

// Records the transaction in its update, or leaves nothing of it.
std::int32_t Record(SaleImport& s) {
  if (ImportStatusCode >= 0 && s.card == 0 && !s.cardSettled && OpenUpdate(s)) SettleCard(s);
  // A transaction whose records gave a card but no line is refused, so no empty document is
  // recorded.
  if (ImportStatusCode >= 0 && s.card != 0 && s.document.lines.empty()) NoteImportError(kAmountWithoutAccount);
  // Remembers a failure that was there before recording began, such as one that ended the reading.
  // It must survive so that the run ends, whereas a failure met while recording is cleared below
  // and costs just this transaction.
  const bool stopped = ProgramFailureFlag != 0;
  std::int32_t id = 0;
  if (ImportStatusCode >= 0 && s.card != 0 && !stopped) id = Complete(s);
  if (!s.inUpdate) return 0;
  // Any refusal noted, even after the document was written, undoes the whole update, including a
  // card created for it.
  const bool failed = id == 0 || ImportStatusCode < 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  s.inUpdate = false;
  if (failed && !stopped) {
    ProgramFailureFlag = 0;
    // Gives the log a reason when recording failed without having noted a refusal itself.
    if (ImportStatusCode >= 0) NoteImportError(kNotRecorded);
    return 0;
  }
  return id;
}

}  // namespace

// Imports one transaction, which may span several records, and returns its record number or 0. It
// reads records until a blank one, the file's end, a failure or, in a combined file, a row of
// another code; CheckRecord turns each into a line, and Record then completes and writes the
// document in a single update. The transaction is logged whether it was recorded or refused.
std::int32_t ImportSalesPurchases() {
  BeginImportStatus();
  SaleImport s;
  s.kind = ImportSettings.importKind;
  s.purchase = s.kind >= kFirstPurchaseImportKind;
  s.layout = LayoutOfKind(s.kind);
  s.document.header.IsPurchase = s.purchase ? 1 : 0;
  s.document.header.Layout = s.layout;
  s.document.header.SourceKind = 26 + (s.purchase ? 1 : 0);
  s.document.header.DocumentStage = kStageInvoice;
  // Taken before reading, as the reader moves on with each record. It goes into
  // previousRecordStart just before logging, so a transaction of several records is represented by
  // its first.
  const std::int32_t start = ImportReader.recordStart;
  const ImportFieldList fields(s.kind);
  while (!AtImportFileEnd() && ProgramFailureFlag == 0 && !AtOtherRowCode()) {
    if (!ReadRecord(fields, s)) break;
    // After a refusal the remaining records are still read, without being checked, so that the
    // next transaction starts at its own first record and not in the middle of this one.
    if (ImportStatusCode < 0) continue;
    CheckRecord(s);
  }
  std::int32_t id = 0;
  // An open update must reach Record even without any field read, since that is where it is
  // closed.
  if (s.anyField || s.inUpdate) id = Record(s);
  SalePurchase_FreeDocument(&s.document);
  if (s.anyField) {
    ImportReader.previousRecordStart = start;
    LogImportRecord();
  }
  return id;
}

void ImportSalePurchaseRecord() { ImportSalesPurchases(); }

// CombinedRows is switched on for this one call. Left on, it would make a later plain sales or
// purchases import stop at rows that carry no such code.
std::int32_t ImportCombinedPurchase() {
  CombinedRows = true;
  const std::int32_t id = ImportSalesPurchases();
  CombinedRows = false;
  return id;
}

// The importer of customer and bill payments (see payment_import.h).
#include "interchange/payment_import.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cards/card_codes.h"
#include "cards/card_fields.h"
#include "cards/payment_details.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/rounding.h"
#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "interchange/account_import.h"
#include "interchange/card_import.h"
#include "interchange/document_lookup.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "ledger/account_tree.h"
#include "objects/display_names.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "trade/payment_application.h"
#include "trade/payment_recording.h"

namespace {

constexpr std::int32_t kBadAccountCut = -2;
constexpr std::int32_t kBadAccount = -3;
constexpr std::int32_t kAccountNotFound = -15;
constexpr std::int32_t kNotBankingAccount = -142;
constexpr std::int32_t kBadDate = -10;
constexpr std::int32_t kDateBeforeYear = -11;
constexpr std::int32_t kDateLocked = -12;
constexpr std::int32_t kNotRecorded = -33;
constexpr std::int32_t kCurrencyIgnored = 275;
constexpr std::int32_t kCurrencyCut = -70;
constexpr std::int32_t kCurrencyNotFound = -72;
constexpr std::int32_t kSecondCurrency = -73;
constexpr std::int32_t kMemoCut = 81;
constexpr std::int32_t kDeliveryUnknown = 850;
constexpr std::int32_t kBadAmount = -156;
constexpr std::int32_t kPaymentMethodNotFound = 331;
constexpr std::int16_t kMultipleCurrenciesPreference = 735;
constexpr std::int16_t kNoIdTexts = 1710;
constexpr std::int16_t kItemNoId = 287;
constexpr std::int32_t kReceiptNumbers = 4;
constexpr std::int32_t kReferenceMethodType = 1;

// Codes that differ by side: the customer's, the vendor's one further
// from zero.
std::int32_t BySide(std::int32_t code, std::int32_t v) { return code < 0 ? code - v : code + v; }

struct PaymentImport {
  std::int32_t side = 0;
  std::string lastName, firstName, cardIdText, number, memo;
  std::int64_t cardRecordId = 0;
  bool cardGiven = false;
  std::int32_t card = 0;
  std::int32_t account = 0;
  DayNumber date = 0;
  std::int32_t paymentMethod = 0;
  PaymentDetailsBlock details;
  std::string accountName;
  std::int32_t currency = 0;  // a foreign currency the file names
  std::vector<std::int32_t> documents;
  std::vector<double> amounts;
  bool any = false;
};

// One record's application.
struct PaymentRow {
  std::string invoice, reference;
  bool invoiceBad = false, referenceBad = false;
  DayNumber invoiceDate = 0;
  double amount = 0;
  bool amountGiven = false;
};

bool ReadText(std::string text, std::int32_t limit, std::string* into, std::int32_t* answer) {
  AllowAnyImportChars(limit);
  sys::CString checked = text.c_str();
  *answer = CheckImportFieldChars(checked);
  if (*answer == kImportFieldRefused) return false;
  *into = checked.c_str();
  return true;
}

bool ReadDay(const std::string& text, DayNumber* day) {
  std::string kept;
  std::int32_t answer = 0;
  if (!ReadText(text, 11, &kept, &answer) || answer != kImportFieldOk) return false;
  sys::CString parsed = kept.c_str();
  if (ParseDate(parsed, 0) == 0) return false;
  *day = ParsedDayNumber;
  return true;
}

void ReadAccount(std::string text, PaymentImport& p) {
  if (p.account != 0) return;
  if (text.size() > 1 && !std::isdigit(static_cast<unsigned char>(text[1]))) text.erase(1, 1);
  std::int16_t classification = 0;
  std::int32_t number = 0;
  const std::int32_t refused = ParseImportAccountNumber(text.c_str(), &classification, &number);
  if (refused != 0) {
    NoteImportError(refused == -2 ? kBadAccountCut : refused == -4 ? -4 : kBadAccount);
    return;
  }
  p.account = FindAccountByNumber(classification, number);
  const std::uint8_t* r = p.account != 0 ? UseRecordAtLeast(kRecordTypeAccount, p.account, account::kSize) : nullptr;
  if (r == nullptr) {
    p.account = 0;
    NoteImportError(kAccountNotFound);
    return;
  }
  const bool banking = GetField<std::int16_t>(r, account::kBanking) != 0;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, p.account);
  // A payment goes into a detail banking account, as the payment windows
  // offer.
  if (!banking || header) {
    p.account = 0;
    NoteImportError(!banking ? BySide(kNotBankingAccount, p.side) : kAccountNotFound);
  }
}

void ReadDate(const std::string& text, PaymentImport& p) {
  if (p.date != 0) return;
  DayNumber day = 0;
  if (!ReadDay(text, &day)) {
    NoteImportError(kBadDate);
    return;
  }
  switch (ClassifyDate(day, false)) {
    case kDateAllowed: p.date = day; break;
    case ::kDateLocked: NoteImportError(kDateLocked); break;
    default: NoteImportError(kDateBeforeYear); break;
  }
}

void ReadInvoice(const std::string& text, PaymentRow& r) {
  std::int32_t answer = 0;
  if (!ReadText(text, 8, &r.invoice, &answer)) {
    r.invoiceBad = true;
    return;
  }
  if (r.invoice.find_first_not_of("0123456789") == std::string::npos) {
    sys::CString padded = r.invoice.c_str();
    ZeroPadDigits8(padded);
    r.invoice = padded.c_str();
  }
}

// A text of the payment details: the first one given wins; a cut text is
// kept with its warning, a bad one dropped with the next.
void ReadDetailText(const std::string& text, std::int32_t limit, std::int32_t cut, bool upperOnly, std::string* into) {
  if (!into->empty()) return;
  std::int32_t answer = 0;
  std::string kept;
  const bool lower = upperOnly && std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (lower || !ReadText(text, limit, &kept, &answer)) {
    NoteImportError(cut + 1);
    return;
  }
  if (answer == kImportFieldCut) NoteImportError(cut);
  *into = kept;
}

// The payment's currency: the local one is accepted without being kept; a
// second foreign one refuses the payment.
void ReadCurrency(std::string text, PaymentImport& p) {
  if (GetPreferenceFlag(kMultipleCurrenciesPreference) == 0) {
    NoteImportError(kCurrencyIgnored);
    return;
  }
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string kept;
  std::int32_t answer = 0;
  if (!ReadText(text, 3, &kept, &answer) || answer != kImportFieldOk) {
    NoteImportError(kCurrencyCut);
    return;
  }
  const std::int32_t found = FindCurrencyByCode(kept.c_str(), true);
  if (found == 0) {
    NoteImportError(kCurrencyNotFound);
  } else if (!IsLocalCurrency(found) && p.currency != 0 && p.currency != found) {
    NoteImportError(kSecondCurrency);
  } else if (!IsLocalCurrency(found)) {
    p.currency = found;
  }
}

void ReadField(std::int16_t code, const std::string& text, PaymentImport& p, PaymentRow& r) {
  const bool beforeFirst = p.documents.empty();
  const std::int32_t v = p.side;
  std::string kept;
  std::int32_t answer = 0;
  double value = 0;
  switch (code) {
    case 1: if (beforeFirst) p.lastName = text, p.cardGiven = true; break;
    case 2: if (beforeFirst) p.firstName = text; break;
    case 42:
      if (beforeFirst && ReadText(text, 15, &kept, &answer) && kept != GetIndString(kNoIdTexts, kItemNoId).c_str()) {
        p.cardIdText = kept;
        p.cardGiven = true;
      }
      break;
    case 43:
      if (beforeFirst && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos) {
        p.cardRecordId = std::strtoll(text.c_str(), nullptr, 10);
        p.cardGiven = true;
      }
      break;
    case 7: case 8: ReadAccount(text, p); break;
    case 9: case 27:
      if (!p.number.empty()) break;
      if (!ReadText(text, 8, &kept, &answer)) NoteImportError(BySide(368, v));
      else p.number = kept;
      if (answer == kImportFieldCut) NoteImportError(BySide(393, v));
      break;
    case 10: case 32: ReadDate(text, p); break;
    case 11: case 28: ReadInvoice(text, r); break;
    case 12: case 13: r.referenceBad = !ReadText(text, 20, &r.reference, &answer); break;
    case 14: case 29:
      if (!ReadDay(text, &r.invoiceDate)) NoteImportError(BySide(-150, v));
      break;
    case 15: {
      AllowAmountImportChars(15, true, true);
      sys::CString checked = text.c_str();
      const bool clean =
          GetPreferenceFlag(kMultipleCurrenciesPreference) != 0 || CheckImportFieldChars(checked) == kImportFieldOk;
      const std::int32_t read = clean ? ReadImportAmount(text.c_str(), 2, false, &value) : kImportAmountMalformed;
      // Only a payment received (or made) is applied, as the payment windows
      // take it: a negative amount, however written, is refused.
      if (read != kImportAmountOk || RoundToDecimals(2, value) == 0) {
        NoteImportError(kBadAmount);
        break;
      }
      r.amount = RoundToDecimals(2, value);
      r.amountGiven = true;
      break;
    }
    case 16:
      if (!p.memo.empty()) break;
      if (!ReadText(text, 255, &p.memo, &answer)) NoteImportError(422);
      else if (answer == kImportFieldCut) NoteImportError(kMemoCut);
      break;
    case 17: ReadCurrency(text, p); break;
    case 18:
      if (GetPreferenceFlag(kMultipleCurrenciesPreference) == 0) NoteImportError(kCurrencyIgnored);
      break;
    case 19:
      if (p.paymentMethod != 0 || !ReadText(text, 20, &kept, &answer)) break;
      p.paymentMethod = FindPaymentMethodByName(kept.c_str());
      if (p.paymentMethod == 0) NoteImportError(kPaymentMethodNotFound);
      break;
    case 20: ReadDetailText(text, 255, 332, false, &p.details.notes); break;
    case 21: ReadDetailText(text, 50, 334, false, &p.details.nameOnCard); break;
    case 22: ReadDetailText(text, 25, 336, true, &p.details.cardNumber); break;
    case 23: ReadDetailText(text, 5, 338, false, &p.details.expiry); break;
    case 24: ReadDetailText(text, 255, 340, false, &p.details.methodReference); break;
    case 34: ReadDetailText(text, 25, 436, false, &p.accountName); break;
    case 38: ReadDetailText(text, 28, 538, false, &p.details.approvalCode); break;
    case 39: ReadDetailText(text, 10, 540, false, &p.details.reference); break;
    case 40: p.details.swiped = IsImportYes(text) ? 1 : 0; break;
    case 41: p.details.securityCodeGiven = IsImportYes(text) ? 1 : 0; break;
    case 44:
      if (std::string("EBAP").find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])))) ==
          std::string::npos) {
        NoteImportError(kDeliveryUnknown);
      }
      break;
    default: break;
  }
}

std::int16_t SideCardType(const PaymentImport& p) { return p.side == 1 ? card::kVendor : card::kCustomer; }

// The payment's card; none is ever added.
void SettleCard(PaymentImport& p) {
  const std::int32_t v = p.side;
  const std::int32_t option = ImportSettings.identificationOption;
  if (p.cardRecordId > 0 || !p.cardIdText.empty()) {
    const std::int32_t found = p.cardRecordId > 0 && p.cardRecordId <= INT_MAX ? static_cast<std::int32_t>(p.cardRecordId)
                                                                              : CardWithCardId(p.cardIdText);
    const bool agrees = found > 0 && GetKey(kRecordTypeCard, found) != 0 && Card_GetType(found) == SideCardType(p) &&
                        (p.cardIdText.empty() || p.cardIdText == Card_GetCardId(found).c_str()) &&
                        (p.lastName.empty() || p.lastName == Card_GetName(found).c_str()) &&
                        (p.firstName.empty() || p.firstName == Card_GetFirstName(found).c_str());
    if (!agrees) NoteImportError(BySide(-250, v));
    else p.card = found;
    return;
  }
  if (p.lastName.empty()) {
    NoteImportError(BySide(option == 1 ? -246 : option == 2 ? -248 : -244, v));
    return;
  }
  const std::vector<std::int32_t> named =
      CardsOfTypeNamed(SideCardType(p), ImportedCardDisplayName(p.lastName, p.firstName, !p.firstName.empty()), 2);
  if (named.size() > 1) NoteImportError(BySide(-252, v));
  else if (named.empty()) NoteImportError(BySide(-250, v));
  else p.card = named[0];
}

// The documents found by the number (or, without one, by the reference),
// open ones first, then orders, closed ones and the rest.
std::vector<std::int32_t> Candidates(std::int32_t side, const PaymentRow& r) {
  std::vector<std::int32_t> found =
      r.invoice.empty() ? DocumentsWithReference(side, r.reference) : DocumentsWithNumber(side, r.invoice);
  const auto rank = [](std::int32_t id) {
    const std::int16_t status = PaymentDocument_Read(id).status;
    return status == kStatusOpen ? 0 : status == kStatusOrder ? 1 : status == kStatusClosed ? 2 : 3;
  };
  std::stable_sort(found.begin(), found.end(), [&](std::int32_t a, std::int32_t b) { return rank(a) < rank(b); });
  return found;
}

// The document the row pays, 0 when none fits (noted).
std::int32_t DocumentPaid(const PaymentImport& p, const PaymentRow& r) {
  const std::int32_t v = p.side;
  if (r.invoice.empty() && r.reference.empty()) {
    NoteImportError(BySide(r.referenceBad ? -154 : r.invoiceBad ? -146 : -138, v));
    return 0;
  }
  std::int32_t fault = 0;
  for (std::int32_t id : Candidates(p.side, r)) {
    const PaymentDocument d = PaymentDocument_Read(id);
    if (!r.reference.empty() && r.reference != Document_GetReferenceText(id)) fault = BySide(-163, v);
    else if (d.card != p.card) fault = BySide(-136, v);
    else if (d.status == kStatusQuote || d.status == kStatusCredit) fault = BySide(-134, v);
    else if (r.invoiceDate != 0 && r.invoiceDate != d.date) fault = BySide(-150, v);
    else return id;
  }
  NoteImportError(fault != 0 ? fault : BySide(r.invoice.empty() ? -152 : -132, v));
  return 0;
}

void TakeRow(PaymentImport& p, const PaymentRow& r) {
  if (!r.amountGiven) NoteImportError(kBadAmount);
  if (ImportStatusCode < 0) return;
  if (p.card == 0) SettleCard(p);
  if (ImportStatusCode < 0) return;
  const std::int32_t document = DocumentPaid(p, r);
  if (document == 0) return;
  // Payments are recorded in the local currency only.
  const std::int32_t currency = GetDocumentCurrency(document);
  if (!IsLocalCurrency(currency) || p.currency != 0) {
    NoteImportError(BySide(-157, p.side));
    return;
  }
  if (std::find(p.documents.begin(), p.documents.end(), document) != p.documents.end()) {
    NoteImportError(BySide(-148, p.side));
    return;
  }
  p.documents.push_back(document);
  p.amounts.push_back(r.amount);
}

bool ReadRow(const ImportFieldList& fields, PaymentImport& p) {
  PaymentRow r;
  const bool any = ReadMatchedImportFields(fields, true, [&](std::int16_t code, const sys::CString& text) {
    ReadField(code, text.c_str(), p, r);
  });
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (!any) return false;
  p.any = true;
  TakeRow(p, r);
  return true;
}

// A payment number given must not be in use: refused, or a warning when
// duplicates are allowed.
void CheckNumberFree(const PaymentImport& p) {
  const bool used = p.side == 1 ? IsReferenceNumberUsed(p.account, p.number.c_str(), 0)
                                : IsDocumentNumberTaken(kReceiptNumbers, p.number);
  if (!used) return;
  if (ImportSettings.duplicateOption == 0) NoteImportError(BySide(-119, p.side));
  else NoteImportError(p.side == 1 ? 370 : 367);
}

void Drop(std::string* text, std::int32_t warning) {
  if (text->empty()) return;
  text->clear();
  NoteImportError(warning);
}

// The payment details keep what the payment method's type uses: card
// fields for a card, the account name for a reference type; the rest is
// dropped with a warning, and without a method the note too.
void SettleDetails(PaymentImport& p) {
  PaymentDetailsBlock& d = p.details;
  const std::int32_t type = PaymentMethodKind(p.paymentMethod);
  if (p.paymentMethod == 0) Drop(&d.notes, 423);
  if (!IsPaymentCardKind(type)) {
    Drop(&d.nameOnCard, 424);
    Drop(&d.cardNumber, 425);
    Drop(&d.expiry, 426);
    Drop(&d.methodReference, 427);
    Drop(&d.approvalCode, 565);
    Drop(&d.reference, 566);
  }
  if (type != kReferenceMethodType) Drop(&p.accountName, 438);
  else d.methodReference = p.accountName;
  d.method = p.paymentMethod;
  d.methodKind = static_cast<std::int16_t>(type);
}

// The defaults of what the file left out, with their warnings.
void Complete(PaymentImport& p) {
  const std::int32_t v = p.side;
  if (p.account == 0) {
    p.account = GetLinkedAccount(v == 0 ? 7 : 13, 0);
    if (p.account == 0) NoteImportError(v == 0 ? -96 : -100);
    else NoteImportError(BySide(410, v));
  }
  if (p.date == 0) {
    p.date = TodayDayNumber;
    NoteImportError(BySide(412, v));
  }
  if (p.number.empty()) NoteImportError(BySide(368, v));
  else CheckNumberFree(p);
  SettleDetails(p);
}

std::int32_t Record(PaymentImport& p) {
  if (ImportStatusCode < 0 || p.documents.empty()) return 0;
  Complete(p);
  if (ImportStatusCode < 0) return 0;
  PaymentEntry e;
  PaymentEntry_New(&e, p.side, p.account, p.date);
  PaymentEntry_SetCard(&e, p.card);
  if (!p.memo.empty()) e.memo = p.memo;
  else NoteImportError(422);
  e.number = p.number;
  if (p.side == 0) e.details = p.details;
  double total = 0;
  for (std::size_t k = 0; k < p.documents.size(); ++k) {
    std::int32_t i = PaymentSet_IndexOf(e.set.documents, p.documents[k]);
    if (i < 0) {
      PaymentSet_Append(&e.set, p.documents[k], p.date, false);
      i = PaymentSet_IndexOf(e.set.documents, p.documents[k]);
    }
    if (i < 0) {
      NoteImportError(BySide(-132, p.side));
      return 0;
    }
    PaymentEntry_SetDiscount(&e, i, 0);
    PaymentEntry_SetApplied(&e, i, p.amounts[k]);
    const double due = PaymentSet_DueAfterDiscount(p.side, i, e.set);
    if (RoundToDecimals(2, due - p.amounts[k]) < 0) NoteImportError(BySide(439, p.side));
    total = RoundToDecimals(2, total + p.amounts[k]);
  }
  PaymentEntry_SetAmount(&e, total, true);
  const std::int32_t first = Payments_Record(&e);
  if (first == 0) {
    ProgramFailureFlag = 0;
    NoteImportError(kNotRecorded);
  }
  return first;
}

}  // namespace

std::int32_t ImportPaymentsReceipts() {
  BeginImportStatus();
  PaymentImport p;
  p.side = ImportSettings.importKind == kVendorPaymentImportKind ? 1 : 0;
  const std::int32_t start = ImportReader.recordStart;
  const ImportFieldList fields(ImportSettings.importKind);
  while (!AtImportFileEnd() && ProgramFailureFlag == 0) {
    if (!ReadRow(fields, p)) break;
  }
  const std::int32_t first = p.any && ProgramFailureFlag == 0 ? Record(p) : 0;
  if (p.any) {
    ImportReader.previousRecordStart = start;
    LogImportRecord();
  }
  return first;
}

void ImportPaymentRecord() { ImportPaymentsReceipts(); }

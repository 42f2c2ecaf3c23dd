// The importer of Spend Money and Receive Money transactions (see
// bank_transaction_import.h).
#include "interchange/bank_transaction_import.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/tax_summary.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "interchange/account_import.h"
#include "interchange/card_import.h"
#include "interchange/import_category_field.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/imported_tax_amounts.h"
#include "interchange/journal_import_taxes.h"
#include "ledger/account_tree.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "ledger/job_object.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "objects/transaction_tax_summary.h"
#include "trade/card_payment.h"
#include "trade/info_list_entries.h"

namespace {

constexpr std::int32_t kBadDate = -10;
constexpr std::int32_t kDateBeforeYear = -11;
constexpr std::int32_t kDateLocked = -12;
constexpr std::int32_t kBadAccount = -14;
constexpr std::int32_t kAccountNotFound = -15;
constexpr std::int32_t kUnbalanced = -19;
constexpr std::int32_t kBadAmount = -25;
constexpr std::int32_t kAmountWithoutAccount = -27;
constexpr std::int32_t kCategoryRequired = -171;
constexpr std::int32_t kNotPosted = -33;
constexpr std::int32_t kIdNumberIgnored = 80;
constexpr std::int32_t kBadJob = 84;
constexpr std::int32_t kJobNotFound = 85;
constexpr std::int32_t kIdNumberAssigned = 368;
constexpr std::int32_t kChequeNumberAssigned = 369;
constexpr std::int32_t kCardNotFound = 441;
constexpr std::int32_t kTextCut = 81;
constexpr std::int32_t kAddressCut = 88;
constexpr std::int32_t kAddressBadCharacters = 89;
constexpr std::int32_t kMethodCut = 329;
constexpr std::int32_t kMethodBadCharacters = 330;
constexpr std::int32_t kMethodNotFound = 331;
constexpr std::int32_t kSeveralCardsNamed = 542;
constexpr std::int32_t kPayeeNotAllowed = -131;
constexpr std::int32_t kClearingPaymentUnnamedByName = -254;
constexpr std::int32_t kClearingPaymentUnnamedByCardId = -255;
constexpr std::int32_t kClearingPaymentUnnamedById = -256;
constexpr std::int32_t kClearingPayeeNotFound = -257;
constexpr std::int32_t kClearingPayeeAmbiguous = -258;
constexpr std::int32_t kRoutingNotNineCharacters = 392;
constexpr std::int32_t kMethodReferenceCut = 394;
constexpr std::int32_t kLodgementTextCut = 406;
constexpr std::int32_t kLodgementTextBad = 407;
constexpr std::int32_t kLodgementTextBadKept = 408;
constexpr std::int32_t kCurrencyWithoutMultiCurrency = 275;
constexpr std::int32_t kBadTaxAmount = -29;
constexpr std::int32_t kTaxCodeCut = 108;
constexpr std::int32_t kTaxCodeBad = 109;
constexpr std::int32_t kTaxCodeNotFound = 110;
constexpr int kTaxCodeLimit = 3;
// The bank line carries no tax: a tax code on it, and a positive tax
// amount of fields 19, 20 and 22, refuse the group (payments, receipts).
constexpr std::int32_t kBankLineTaxCode[] = {-200, -205};
constexpr std::int32_t kBankLineTaxAmount[][3] = {{-201, -202, -203}, {-206, -207, -208}};
// The bank line's amounts before and with tax must agree.
constexpr std::int32_t kBankLineAmountsDiffer[] = {-199, -204};
constexpr std::int32_t kTaxCodeUnlinked = -81;
constexpr std::int32_t kReceiptTaxCodeType = -87;
constexpr std::int32_t kSecondThresholdCode = -118;
// Linked account 3: the clearing account electronic payments are paid from.
constexpr std::int32_t kClearingAccountRole = 3;
constexpr int kMethodReferenceLimit = 25;
constexpr int kLodgementTextLimit = 18;
constexpr int kExpiryLimit = 11;
constexpr std::int32_t kUnknownPaymentType = 850;
constexpr int kCardNameLimit = 50;
constexpr int kFirstNameLimit = 20;
constexpr int kCardIdTextLimit = 15;
constexpr int kMethodLimit = 20;
constexpr int kAddressLines = 4;
constexpr std::int16_t kCardKinds[] = {card::kCustomer, card::kVendor, card::kEmployee, card::kPersonal};
constexpr std::int16_t kReceiveMoneyTexts = 1410;
constexpr std::int16_t kDefaultReceiptMemo = 57;
constexpr int kNumberLimit = 8;
constexpr int kTextLimit = 255;
constexpr int kCardIdDigits = 10;
constexpr std::int32_t kSpendJournalClass = 3;
constexpr std::int32_t kReceiveJournalClass = 4;

// One record as read: what it gives of the group and of its own line.
struct BankImportRecord {
  bool bankGiven = false;
  std::int32_t bankAccount = 0;
  bool lineGiven = false;
  std::int32_t lineAccount = 0;
  // Signed amounts: the side follows from the kind and the line. Field 15
  // gives the amount before tax, 16 the amount with tax, 37 either one as
  // the tax-inclusive mark (field 6) says.
  bool exclusiveGiven = false;
  double exclusive = 0;
  bool inclusiveGiven = false;
  double inclusive = 0;
  bool markedGiven = false;
  double marked = 0;
  std::int32_t job = 0;
  sys::CString number;
  sys::CString memo;
  sys::CString lineMemo;
  DayNumber date = 0;
  std::int32_t card = 0;
  bool taxInclusive = false;
  sys::CString cardName;
  sys::CString firstName;
  sys::CString cardIdText;
  sys::CString address[kAddressLines];
  bool paymentTypeGiven = false;
  std::int32_t paymentType = 0;
  bool taxCodeGiven = false;
  std::int32_t taxCode = 0;
  double taxAmounts[4] = {};  // fields 19 to 22
};

// How the group names its card: by record id (field 48), by card ID (47)
// or by name (7, with the first name of 8); the first of each given wins.
struct CardNaming {
  std::int32_t id = 0;
  sys::CString cardId;
  sys::CString name;
  sys::CString firstName;
};

// The payment texts a group gives (fields 27 to 36, 38 to 40 and 43 to
// 46): the first of each wins, of the two flags the last. A receipt keeps
// the method's details; the further method texts (27 to 29) and the
// electronic payment texts (34, 38 to 40) are checked only, since no
// payment of this program stores them.
struct PaymentTexts {
  sys::CString nameOnCard;
  sys::CString cardNumber;
  sys::CString expiry;
  sys::CString reference;
  sys::CString notes;
  sys::CString methodReference;
  sys::CString billingAddress;
  sys::CString postalCode;
  std::int32_t securityCodeGiven = 0;
  std::int32_t entryMethod = 0;
  bool lodgementTextBad = false;
};

struct BankImportGroup {
  std::int32_t kind = 0;
  std::int32_t bankAccount = 0;
  // A payment out of the electronic payments' clearing account must name
  // a payee who may be paid electronically.
  bool fromClearing = false;
  PaymentTexts payment;
  DayNumber date = 0;
  sys::CString number;
  sys::CString memo;
  CardNaming card;
  sys::CString address;
  std::int32_t paymentType = 0;
  std::int32_t method = 0;
  bool categoryGiven = false;
  std::int32_t category = 0;
  bool any = false;
  std::int32_t records = 0;
  long balanceCents = 0;
  TransactionLine* lines = nullptr;
  // The tax codes of the allocation lines, and how many of them tax above
  // a threshold (a receipt allows one).
  TaxSummary taxSummary;
  TaxCodeLinks taxLinks;
  std::int32_t thresholdLines = 0;
};

sys::CString CheckedText(sys::CString text, int limit, bool* cut) {
  AllowAnyImportChars(limit);
  *cut = CheckImportFieldChars(text) == kImportFieldCut;
  return text;
}

void ReadAccount(const sys::CString& text, std::int32_t* account) {
  std::int16_t classification = 0;
  std::int32_t number = 0;
  if (ParseImportAccountNumber(text, &classification, &number) != 0) {
    NoteImportError(kBadAccount);
    return;
  }
  const std::int32_t id = FindAccountByNumber(classification, number);
  const std::uint8_t* record = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  const bool detail = record != nullptr && GetField<std::int16_t>(record, account::kHeader) == 0;
  if (record != nullptr) ReleaseRecord(kRecordTypeAccount, id);
  // A header account holds no transactions: it is refused as not found.
  *account = detail ? id : 0;
}

// An account the spend and receive money windows offer to pay from or
// into: a banking account, or one reconciled before.
bool IsBankingAccount(std::int32_t id) {
  const std::uint8_t* record = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  const bool banking = record != nullptr && (GetField<std::int16_t>(record, account::kBanking) != 0 ||
                                             GetField<std::int32_t>(record, account::kReconciledDate) != 0);
  if (record != nullptr) ReleaseRecord(kRecordTypeAccount, id);
  return banking;
}

void ReadDate(sys::CString text, DayNumber* day) {
  AllowDateImportChars(11, false, false);
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseDate(text, 0) == 0) {
    NoteImportError(kBadDate);
    return;
  }
  switch (ClassifyDate(ParsedDayNumber, false)) {
    case kDateAllowed: *day = ParsedDayNumber; break;
    case kDateLocked: NoteImportError(kDateLocked); break;
    default: NoteImportError(kDateBeforeYear); break;
  }
}

// An amount of field 15, 16 or 37; a zero or unreadable one of field 37
// refuses the group, of the others it is ignored.
void ReadAmount(std::int16_t field, sys::CString text, BankImportRecord* r) {
  AllowAmountImportChars(15, true, true);
  sys::CString checked = text;
  double value = 0;
  const std::int32_t read = CheckImportFieldChars(checked) == kImportFieldOk ? ReadImportAmount(text, 2, false, &value)
                                                                              : kImportAmountMalformed;
  const bool readable = read == kImportAmountOk || read == kImportAmountNegative;
  if (read == kImportAmountNegative) value = -std::fabs(value);
  if (!readable || value == 0) {
    if (field == 37) NoteImportError(kBadAmount);
    return;
  }
  switch (field) {
    case 15: r->exclusiveGiven = true; r->exclusive = value; break;
    case 16: r->inclusiveGiven = true; r->inclusive = value; break;
    default: r->markedGiven = true; r->marked = value; break;
  }
}

// Up to ten digits, read as a 64-bit number: one that no 32-bit card id
// can hold refuses the group rather than naming another card.
void ReadCardId(const sys::CString& text, std::int32_t* card) {
  const std::string digits = text.c_str();
  if (digits.empty() || digits.size() > static_cast<std::size_t>(kCardIdDigits) ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return;
  }
  const long long id = std::strtoll(digits.c_str(), nullptr, 10);
  if (id <= 0 || id > INT_MAX) {
    NoteImportError(kImportCardIdOutOfRange);
    return;
  }
  if (GetKey(kRecordTypeCard, static_cast<std::int32_t>(id)) == 0) {
    NoteImportError(kCardNotFound);
    return;
  }
  *card = static_cast<std::int32_t>(id);
}

// A text of any characters up to the limit: cut, it notes cutCode and is
// kept; with characters outside the rule it notes badCode and is ignored
// (a code of 0 notes nothing).
bool ReadLimitedText(sys::CString text, int limit, std::int32_t cutCode, std::int32_t badCode, sys::CString* out) {
  AllowAnyImportChars(limit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    if (badCode != 0) NoteImportError(badCode);
    return false;
  }
  if (check == kImportFieldCut && cutCode != 0) NoteImportError(cutCode);
  *out = text;
  return true;
}

// The payment method named, the group's first one only.
void ReadMethod(const sys::CString& text, BankImportGroup& g) {
  if (g.method != 0) return;
  sys::CString name;
  if (!ReadLimitedText(text, kMethodLimit, kMethodCut, kMethodBadCharacters, &name)) return;
  const InfoListMember* methods = InfoListMemberOfTab(kInfoTabPayment);
  const std::int32_t method = methods != nullptr ? InfoListEntry_FindByName(*methods, name.c_str()) : 0;
  if (method == 0) NoteImportError(kMethodNotFound);
  g.method = method;
}

// The group's first category; codes as the other transaction imports.
void ReadCategory(const sys::CString& text, BankImportGroup& g) {
  if (g.categoryGiven) return;
  const std::int32_t code = ImportCategoryField(text, &g.category);
  if (code != 0) NoteImportError(code);
  g.categoryGiven = g.category != 0;
}

// "E", "B" and "A" are payment types 1 to 3, "P" type 0; any other letter
// notes 850 and is taken as "P".
void ReadPaymentType(const sys::CString& text, BankImportRecord* r) {
  if (text.IsEmpty()) return;
  r->paymentTypeGiven = true;
  switch (std::toupper(static_cast<unsigned char>(text[0]))) {
    case 'E': r->paymentType = 1; break;
    case 'B': r->paymentType = 2; break;
    case 'A': r->paymentType = 3; break;
    case 'P': r->paymentType = 0; break;
    default: NoteImportError(kUnknownPaymentType); r->paymentType = 0; break;
  }
}

// A text under the rule set up: cut, it notes cutCode; with characters
// outside the rule, badCode (a code of 0 notes nothing). Gives the check.
std::int32_t CheckRuled(sys::CString* text, std::int32_t cutCode, std::int32_t badCode) {
  const std::int32_t check = CheckImportFieldChars(*text);
  if (check == kImportFieldRefused && badCode != 0) NoteImportError(badCode);
  if (check == kImportFieldCut && cutCode != 0) NoteImportError(cutCode);
  return check;
}

// Any characters up to the limit, letters only in capitals.
void AllowUpperOnlyImportChars(int limit) {
  AllowAnyImportChars(limit);
  for (int c = 'a'; c <= 'z'; ++c) RemoveCharFromSet(ImportRule.allowed, static_cast<std::uint8_t>(c));
}

// A text of field 27 to 33, 35, 36, 43 or 44 under its rule, with the codes
// of its cut and of a bad character; it is kept either way.
struct PaymentTextRule {
  std::int16_t field;
  int limit;
  bool upperOnly;
  std::int32_t cutCode;
  std::int32_t badCode;
  sys::CString PaymentTexts::*kept;  // null: checked only
};

constexpr PaymentTextRule kPaymentTextRules[] = {
    {27, 50, true, 337, 337, nullptr},
    {30, 25, true, 336, 337, &PaymentTexts::cardNumber},
    {31, 50, false, 334, 335, &PaymentTexts::nameOnCard},
    {32, 5, false, 338, 339, &PaymentTexts::expiry},
    {33, 255, false, 340, 341, &PaymentTexts::reference},
    {35, 255, false, 332, 333, &PaymentTexts::notes},
    {43, 28, false, 538, 539, &PaymentTexts::billingAddress},
    {44, 10, false, 540, 541, &PaymentTexts::postalCode},
};

// The electronic payment texts of fields 38 to 40: upper-cased, no small
// letters, commas, tabs or line breaks, 12 characters.
constexpr std::int32_t kElectronicTextCutCodes[] = {448, 450, 452};

void TakeFirst(sys::CString* kept, const sys::CString& text) {
  if (kept->IsEmpty()) *kept = text;
}

void ReadRuledPaymentText(const PaymentTextRule& rule, sys::CString text, PaymentTexts* p) {
  if (rule.upperOnly) AllowUpperOnlyImportChars(rule.limit);
  else AllowAnyImportChars(rule.limit);
  CheckRuled(&text, rule.cutCode, rule.badCode);
  if (rule.kept != nullptr) TakeFirst(&(p->*rule.kept), text);
}

// Field 28: digits and hyphens, exactly nine characters.
void ReadRoutingText(sys::CString text) {
  AllowDigitImportChars(9, false, false);
  AddCharToSet(ImportRule.allowed, '-');
  if (CheckRuled(&text, 391, 392) == kImportFieldOk && text.GetLength() != 9) NoteImportError(kRoutingNotNineCharacters);
}

// Field 34, upper-cased: capitals, digits, blanks and - / & * . only, 18
// characters; a bad character is noted when the group is posted, where it
// is known whether the payment is an electronic one.
void ReadLodgementText(sys::CString text, PaymentTexts* p) {
  text.MakeUpper();
  AllowDigitImportChars(kLodgementTextLimit, false, false);
  for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-/&*. "; *c != 0; ++c) {
    AddCharToSet(ImportRule.allowed, static_cast<std::uint8_t>(*c));
  }
  const std::int32_t check = CheckRuled(&text, kLodgementTextCut, 0);
  if (check == kImportFieldRefused) p->lodgementTextBad = true;
}

void ReadPaymentText(std::int16_t field, sys::CString text, PaymentTexts* p) {
  for (const PaymentTextRule& rule : kPaymentTextRules) {
    if (rule.field == field) {
      ReadRuledPaymentText(rule, text, p);
      return;
    }
  }
  switch (field) {
    case 28: ReadRoutingText(text); break;
    case 29:
      AllowDigitImportChars(9, false, false);
      CheckRuled(&text, 390, 390);
      break;
    case 34: ReadLodgementText(text, p); break;
    case 36:
      if (text.GetLength() > kMethodReferenceLimit) NoteImportError(kMethodReferenceCut);
      TakeFirst(&p->methodReference, text.Left(kMethodReferenceLimit));
      break;
    case 38:
    case 39:
    case 40:
      text.MakeUpper();
      AllowUpperTextImportChars(12);
      CheckRuled(&text, kElectronicTextCutCodes[field - 38], kElectronicTextCutCodes[field - 38] + 1);
      break;
    case 45: p->securityCodeGiven = IsImportYes(text.c_str()) ? 1 : 0; break;
    case 46: p->entryMethod = IsImportYes(text.c_str()) ? 1 : 0; break;
    default: break;
  }
}

bool IsPaymentTextField(std::int16_t field) {
  return (field >= 27 && field <= 36) || (field >= 38 && field <= 40) || (field >= 43 && field <= 46);
}

// A tax code of up to three characters, upper-cased; cut it notes 108,
// with a bad character 109 (and is none), not found 110.
void ReadTaxCode(sys::CString text, BankImportRecord* r) {
  r->taxCodeGiven = true;
  text.MakeUpper();
  AllowAnyImportChars(kTaxCodeLimit);
  if (CheckRuled(&text, kTaxCodeCut, kTaxCodeBad) == kImportFieldRefused) return;
  r->taxCode = FindTaxCodeByCode(text.c_str());
  if (r->taxCode == 0) NoteImportError(kTaxCodeNotFound);
}

// A tax amount of field 19 to 22; one that cannot be read refuses the
// group.
void ReadTaxAmount(std::int16_t field, const sys::CString& text, BankImportRecord* r) {
  AllowAmountImportChars(15, true, true);
  sys::CString checked = text;
  double value = 0;
  const std::int32_t read = CheckImportFieldChars(checked) == kImportFieldOk ? ReadImportAmount(text, 2, false, &value)
                                                                              : kImportAmountMalformed;
  if (read == kImportAmountMalformed) {
    NoteImportError(kBadTaxAmount);
    return;
  }
  r->taxAmounts[field - 19] = read == kImportAmountNegative ? -std::fabs(value) : value;
}

void ReadField(std::int32_t kind, std::int16_t field, const sys::CString& text, BankImportRecord* r) {
  bool cut = false;
  switch (field) {
    case 1:
    case 2:
      r->bankGiven = true;
      ReadAccount(text, &r->bankAccount);
      break;
    case 3:
    case 4:
      if ((field == 3) != (kind == kReceiveMoneyImportKind)) break;
      if (text.GetLength() > kNumberLimit) NoteImportError(kind == kReceiveMoneyImportKind ? kIdNumberIgnored : 369);
      else r->number = text;
      break;
    case 5: ReadDate(text, &r->date); break;
    case 6: r->taxInclusive = true; break;
    case 7: r->cardName = text.Left(kCardNameLimit); break;
    case 8: ReadLimitedText(text, kFirstNameLimit, 0, 0, &r->firstName); break;
    case 9:
    case 10:
    case 11:
    case 12:
      ReadLimitedText(text, kTextLimit, kAddressCut, kAddressBadCharacters, &r->address[field - 9]);
      break;
    case 13:
      r->memo = CheckedText(text, kTextLimit, &cut);
      if (cut) NoteImportError(kTextCut);
      break;
    case 14:
      r->lineGiven = true;
      ReadAccount(text, &r->lineAccount);
      break;
    case 15:
    case 16:
    case 37: ReadAmount(field, text, r); break;
    case 17: {
      AllowAnyImportChars(15);
      sys::CString checked = text;
      if (CheckImportFieldChars(checked) != kImportFieldOk) {
        NoteImportError(kBadJob);
        break;
      }
      r->job = Job_FindByNumber(text.c_str());
      if (r->job == 0) NoteImportError(kJobNotFound);
      break;
    }
    case 41:
      r->lineMemo = CheckedText(text, kTextLimit, &cut);
      if (cut) NoteImportError(kTextCut);
      break;
    case 18: ReadTaxCode(text, r); break;
    case 19:
    case 20:
    case 21:
    case 22: ReadTaxAmount(field, text, r); break;
    case 24:
    case 25:
      if (!IsMultiCurrencyEnabled()) NoteImportError(kCurrencyWithoutMultiCurrency);
      break;
    case 47: ReadLimitedText(text, kCardIdTextLimit, 0, 0, &r->cardIdText); break;
    case 48: ReadCardId(text, &r->card); break;
    case 49: ReadPaymentType(text, r); break;
    default: break;
  }
}

// The payee's address of a payment: the lines joined by line breaks, a
// break only before a line that is followed by text.
sys::CString JoinedAddress(const sys::CString (&lines)[kAddressLines]) {
  int last = -1;
  for (int i = 0; i < kAddressLines; ++i) {
    if (!lines[i].IsEmpty()) last = i;
  }
  sys::CString address;
  for (int i = 0; i <= last; ++i) {
    if (i > 0) address += "\r\n";
    address += lines[i];
  }
  return address;
}

// The group's header values a record gives, each while not yet set.
void TakeHeaderValues(BankImportGroup& g, const BankImportRecord& r, bool firstRecord) {
  if (g.date == 0 && r.date != 0) g.date = r.date;
  if (g.number.IsEmpty() && !r.number.IsEmpty()) g.number = r.number;
  if (g.memo.IsEmpty() && !r.memo.IsEmpty()) g.memo = r.memo;
  if (g.card.id == 0 && r.card != 0) g.card.id = r.card;
  if (g.card.cardId.IsEmpty()) g.card.cardId = r.cardIdText;
  if (g.card.name.IsEmpty()) g.card.name = r.cardName;
  if (g.card.firstName.IsEmpty()) g.card.firstName = r.firstName;
  if (firstRecord && r.paymentTypeGiven) g.paymentType = r.paymentType;
  const sys::CString address = JoinedAddress(r.address);
  if (g.kind == kSpendMoneyImportKind && g.address.IsEmpty() && !address.IsEmpty()) {
    if (address.GetLength() > kTextLimit) NoteImportError(kAddressCut);
    g.address = address.Left(kTextLimit);
  }
}

// Whether a positive amount of the line is a debit: the bank line of a
// receipt and the allocation lines of a payment.
bool PositiveIsDebit(std::int32_t kind, bool bankLine) { return (kind == kReceiveMoneyImportKind) == bankLine; }

// The tax fields 19, 20 and 22 in that order of the refusal codes.
constexpr int kBankLineTaxFields[] = {0, 1, 3};

void RefuseBankLineTax(std::int32_t kind, const BankImportRecord& r) {
  const int side = kind == kReceiveMoneyImportKind ? 1 : 0;
  if (r.taxCodeGiven) NoteImportError(kBankLineTaxCode[side]);
  for (int i = 0; i < 3; ++i) {
    if (r.taxAmounts[kBankLineTaxFields[i]] > 0) NoteImportError(kBankLineTaxAmount[side][i]);
  }
}

std::int32_t SideIndex(std::int32_t kind) { return kind == kReceiveMoneyImportKind ? 1 : 0; }

// Fills in the pair of amounts the record did not give: through the tax
// code on a taxed allocation line, else the same amount. Tax amounts
// without a code are dropped.
void SettleAmounts(std::int32_t kind, bool bankLine, BankImportRecord& r) {
  if (r.markedGiven && r.taxInclusive) {
    r.inclusiveGiven = true;
    r.inclusive = r.marked;
  } else if (r.markedGiven) {
    r.exclusiveGiven = true;
    r.exclusive = r.marked;
  }
  if (bankLine && r.exclusiveGiven && r.inclusiveGiven &&
      RoundToDecimals(2, r.exclusive) != RoundToDecimals(2, r.inclusive)) {
    NoteImportError(kBankLineAmountsDiffer[SideIndex(kind)]);
  }
  const std::int32_t code = bankLine ? 0 : r.taxCode;
  if (code == 0) {
    for (double& a : r.taxAmounts) a = 0;
  }
  if (r.inclusiveGiven && (r.taxInclusive || !r.exclusiveGiven)) {
    r.exclusive = code != 0 ? RoundToDecimals(2, RemoveTaxFromAmountSimple(r.inclusive, code, 1)) : r.inclusive;
  } else {
    r.inclusive = code != 0 ? RoundToDecimals(2, AddTaxToAmount(r.exclusive, code)) : r.exclusive;
  }
}

bool AmountGiven(const BankImportRecord& r) { return r.exclusiveGiven || r.inclusiveGiven || r.markedGiven; }

bool TaxesAboveThreshold(std::int32_t code) {
  return GetTaxCodeType(code) == tax_code::kThresholdType || HasThresholdComponent(code);
}

// The allocation line's tax code as the side allows it: a payment's code
// of a type carried apart needs its linked purchases account; a receipt's
// code may be of none of types 1, 4 and 9, taxes above a threshold on one
// line only, and needs its linked sales account. The typed tax amounts
// must then fit the code. Gives the code kept, 0 when it is dropped.
std::int32_t CheckLineTaxCode(BankImportGroup& g, BankImportRecord& r) {
  std::int32_t code = r.taxCode;
  TaxSummary_ChangeLineCode(&g.taxSummary, &g.taxLinks, code, 0, -1);
  if (g.kind == kSpendMoneyImportKind) {
    if (TaxCode_HasTypeIn13578(code, g.taxSummary, g.taxLinks) &&
        !TaxCode_CheckLinkedAccounts(0, code, g.taxSummary, g.taxLinks, -1, false)) {
      NoteImportError(kTaxCodeUnlinked);
      return 0;
    }
  } else {
    if (!TaxCode_ExcludesTypes1_4_9(code)) NoteImportError(kReceiptTaxCodeType);
    if (TaxesAboveThreshold(code) && g.thresholdLines++ > 0) NoteImportError(kSecondThresholdCode);
    if (!TaxCode_CheckLinkedAccounts(1, code, g.taxSummary, g.taxLinks, -1, false)) {
      NoteImportError(kTaxCodeUnlinked);
      return 0;
    }
  }
  if (ImportStatusCode < 0) return code;
  // Fields 19, 20, 22 and 21 carry the tax of types 2, 3, 1 and 6.
  double typed[kImportedTaxSlots] = {};
  typed[2] = r.taxAmounts[0];
  typed[3] = r.taxAmounts[1];
  typed[6] = r.taxAmounts[2];
  typed[1] = r.taxAmounts[3];
  typed[0] = RoundToDecimals(2, typed[1] + typed[2] + typed[3] + typed[6]);
  CheckImportedTaxAmounts(&code, typed, g.kind == kReceiveMoneyImportKind);
  // A code the amounts do not fit leaves the line untaxed, its amount whole.
  if (code == 0) TaxSummary_ChangeLineCode(&g.taxSummary, &g.taxLinks, 0, r.taxCode, -1);
  return code;
}

// Adds the record's line to the group; the first record is the bank line.
// A group refused by its first records is only read to its end: a later
// record is never taken for its bank line.
void TakeRecord(BankImportGroup& g, BankImportRecord& r) {
  const std::int32_t k = LineCount(g.lines);
  const bool bankLine = g.records++ == 0;
  if (ImportStatusCode < 0) return;
  if (bankLine && !IsBankingAccount(r.bankAccount)) NoteImportError(kAccountNotFound);
  if (bankLine) RefuseBankLineTax(g.kind, r);
  SettleAmounts(g.kind, bankLine, r);
  if (!bankLine && r.lineGiven && r.lineAccount == 0) NoteImportError(kAccountNotFound);
  if (!bankLine && AmountGiven(r) && r.lineAccount == 0) NoteImportError(kAmountWithoutAccount);
  TakeHeaderValues(g, r, bankLine);
  if (ImportStatusCode < 0) return;
  // A later record with neither account nor amount only adds to the
  // group's header fields; it makes no line.
  if (!bankLine && r.lineAccount == 0) return;
  const std::int32_t taxCode = !bankLine && r.taxCode != 0 ? CheckLineTaxCode(g, r) : 0;
  if (ImportStatusCode < 0) return;
  Lines_Insert(&g.lines, k);
  TransactionLine& line = g.lines[k];
  line.account = bankLine ? r.bankAccount : r.lineAccount;
  // The line holds its amount with tax; the tax lines take the tax out of
  // it when the group is posted.
  const double value = RoundToDecimals(2, std::fabs(r.inclusive));
  if ((r.inclusive >= 0) == PositiveIsDebit(g.kind, bankLine)) line.debit = value;
  else line.credit = value;
  line.taxCode = taxCode;
  if (bankLine) {
    g.bankAccount = r.bankAccount;
    g.fromClearing = g.kind == kSpendMoneyImportKind && r.bankAccount == GetLinkedAccount(kClearingAccountRole, 0);
    if (g.kind == kReceiveMoneyImportKind) line.flagG = 1;
    else line.flagF = 1;
  }
  if (r.taxInclusive) line.flagK = 1;
  if (!r.lineMemo.IsEmpty()) line.memo = NewTextBlock(r.lineMemo.c_str());
  if (r.job != 0) {
    NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
    if (line.jobAllocations != nullptr) line.jobAllocations[0] = {line.debit, line.credit, r.job, 0, 0};
  }
  g.balanceCents += std::lround(line.debit * 100) - std::lround(line.credit * 100);
}

// Reads one record into the group; false at a blank record.
bool ReadGroupRecord(const ImportFieldList& fields, BankImportGroup& g) {
  BankImportRecord r;
  const bool any = ReadMatchedImportFields(fields, true, [&](std::int16_t field, const sys::CString& text) {
    if (field == 26) ReadMethod(text, g);
    else if (field == 42) ReadCategory(text, g);
    else if (IsPaymentTextField(field)) ReadPaymentText(field, text, &g.payment);
    else ReadField(g.kind, field, text, &r);
  });
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (!any) return false;
  g.any = true;
  TakeRecord(g, r);
  return true;
}

// The number still to be drawn: the next receipt number, or the bank
// account's next cheque number, which the account then keeps.
void AssignNumber(BankImportGroup& g) {
  if (g.kind == kReceiveMoneyImportKind) {
    if (!g.number.IsEmpty()) return;
    const std::string next = FormatNextDocumentNumber(kDocumentReceive);
    SetNextDocumentNumber(kDocumentReceive, next.c_str());
    g.number = next.c_str();
    NoteImportError(kIdNumberAssigned);
    return;
  }
  if (g.number.IsEmpty()) {
    char text[16] = {};
    NextFreeNumberText(g.bankAccount, text, sizeof text);
    g.number = text;
    NoteImportError(kChequeNumberAssigned);
  }
  Account_SetNextChequeNumber(g.bankAccount, g.number.c_str());
}

// Whether the card has the name and first name the group gives (each
// compared only when given, letter case included).
bool CardHasNames(std::int32_t card, const CardNaming& naming) {
  if (!naming.name.IsEmpty() && naming.name != Card_GetName(card)) return false;
  return naming.firstName.IsEmpty() || naming.firstName == Card_GetFirstName(card);
}

// The codes of a card not named, not found or named twice: an electronic
// payment out of the clearing account cannot go without its payee.
std::int32_t CardNotFoundCode(bool fromClearing) { return fromClearing ? kClearingPayeeNotFound : kCardNotFound; }

std::int32_t UnnamedPayeeCode() {
  switch (ImportSettings.identificationOption) {
    case 0: return kClearingPaymentUnnamedByName;
    case 1: return kClearingPaymentUnnamedByCardId;
    default: return kClearingPaymentUnnamedById;
  }
}

// Only a vendor or an employee is paid electronically.
bool MayBePaidElectronically(std::int32_t card) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  if (r == nullptr) return false;
  const std::int16_t type = GetField<std::int16_t>(r, card::kType);
  ReleaseRecord(kRecordTypeCard, card);
  return type != card::kCustomer && type != card::kPersonal;
}

// The group's card: by record id, else by card ID, else by name; a card
// that does not bear the other names given, or none found, notes 441, and
// several of the name 542; the transaction then has no card. A payment out
// of the clearing account refuses the group instead (-254 to -258), and
// refuses a payee who is a customer or a personal card (-131).
std::int32_t MatchCard(const CardNaming& naming, bool fromClearing) {
  std::int32_t card = 0;
  if (naming.id != 0) {
    card = naming.id;
    if (!naming.cardId.IsEmpty() && naming.cardId != Card_GetCardId(card)) card = 0;
  } else if (!naming.cardId.IsEmpty()) {
    card = CardWithCardId(naming.cardId.c_str());
  } else if (!naming.name.IsEmpty()) {
    const std::string name =
        ImportedCardDisplayName(naming.name.c_str(), naming.firstName.c_str(), !naming.firstName.IsEmpty());
    std::vector<std::int32_t> found;
    for (const std::int16_t kind : kCardKinds) {
      for (const std::int32_t id : CardsOfTypeNamed(kind, name, 2)) found.push_back(id);
    }
    if (found.size() > 1) {
      NoteImportError(fromClearing ? kClearingPayeeAmbiguous : kSeveralCardsNamed);
      return 0;
    }
    card = found.empty() ? 0 : found[0];
  } else {
    if (fromClearing) NoteImportError(UnnamedPayeeCode());
    return 0;
  }
  if (card == 0 || !CardHasNames(card, naming)) {
    NoteImportError(CardNotFoundCode(fromClearing));
    return 0;
  }
  if (fromClearing && !MayBePaidElectronically(card)) NoteImportError(kPayeeNotAllowed);
  return card;
}

// A receipt's payment details as the method's payment type keeps them:
// type 1 its reference, types 2 and 3 the card's details with the number
// masked; every type the notes. Nothing for a payment or without a method.
void FillPaymentDetails(const BankImportGroup& g, PaymentDetails* out) {
  PaymentDetailsBlock block;
  block.method = g.method;
  if (g.kind == kReceiveMoneyImportKind && g.method != 0) {
    const PaymentTexts& p = g.payment;
    const std::int32_t type = ListEntry_GetEntryKind(g.method);
    block.notes = p.notes.c_str();
    if (type == 1) block.methodReference = p.methodReference.c_str();
    if (type == 2 || type == 3) {
      block.nameOnCard = p.nameOnCard.c_str();
      block.cardNumber = MaskNumberText(p.cardNumber.c_str(), ListEntry_GetName(g.method).c_str()).c_str();
      block.expiry = p.expiry.Left(kExpiryLimit).c_str();
      block.reference = p.reference.c_str();
      block.billingAddress = p.billingAddress.c_str();
      block.postalCode = p.postalCode.c_str();
      block.securityCodeGiven = p.securityCodeGiven;
      block.entryMethod = p.entryMethod;
    }
  }
  PaymentDetails_FillPosting(block, out);
}

// Receipts are taxed on the sale side, payments on the purchase side.
std::int32_t TaxSide(std::int32_t kind) {
  return kind == kReceiveMoneyImportKind ? kJournalTaxSale : kJournalTaxPurchase;
}

// The tax summary kept with the transaction's first line, each code's
// amounts counted positive on the side's own column.
void StoreTaxSummary(const BankImportGroup& g, std::int32_t firstLine) {
  if (g.taxSummary.empty()) return;
  const TaxSummaryArray entries{g.taxSummary.data(),
                                static_cast<std::int32_t>(g.taxSummary.size() / kTaxLineEntrySize)};
  const ComponentPairs pairs{g.taxLinks.data(),
                             static_cast<std::int32_t>(g.taxLinks.size() / kComponentPairSize)};
  RebuildAmountHistory(kRecordTypeJournal, firstLine, &entries, &pairs);
}

std::int32_t Post(BankImportGroup& g) {
  if (ImportStatusCode >= 0 && g.balanceCents != 0) NoteImportError(kUnbalanced);
  if (ImportStatusCode >= 0 && !g.categoryGiven && CategoryPromptEnabled(true)) NoteImportError(kCategoryRequired);
  if (g.payment.lodgementTextBad) NoteImportError(g.fromClearing ? kLodgementTextBadKept : kLodgementTextBad);
  if (ImportStatusCode < 0 || LineCount(g.lines) == 0) return 0;
  const std::int32_t card = MatchCard(g.card, g.fromClearing);
  if (ImportStatusCode < 0) return 0;
  BuildTaxLines(&g.taxSummary, &g.taxLinks, &g.lines, TaxSide(g.kind), true);
  if (!BeginUpdate()) {
    NoteImportError(kNotPosted);
    return 0;
  }
  AssignNumber(g);
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = g.date != 0 ? g.date : TodayDayNumber;
  sys::CString memo = g.memo;
  if (memo.IsEmpty() && g.kind == kReceiveMoneyImportKind) memo = GetIndString(kReceiveMoneyTexts, kDefaultReceiptMemo);
  header->memo = memo.IsEmpty() ? nullptr : NewTextBlock(memo.c_str());
  header->journalClass = g.kind == kReceiveMoneyImportKind ? kReceiveJournalClass : kSpendJournalClass;
  header->sourceKind = g.kind;
  header->secondKind = g.kind;
  std::strncpy(header->reference, g.number.c_str(), sizeof header->reference - 1);
  if (g.kind == kSpendMoneyImportKind) {
    header->secondText = g.address.IsEmpty() ? nullptr : NewTextBlock(g.address.c_str());
    header->valueR = g.paymentType;
  }
  PaymentDetails details{};
  FillPaymentDetails(g, &details);
  if (g.method != 0) header->payment = &details;
  for (std::int32_t i = 0; i < LineCount(g.lines); ++i) g.lines[i].card = card;
  Transaction_AssignCategories(g.lines, g.category);
  const std::int32_t first = PostTransactionLines(header, &g.lines, TransactionCurrency{});
  if (first != 0) StoreTaxSummary(g, first);
  header->payment = nullptr;
  TransactionLine* noLines = nullptr;
  FreeTransaction(&header, &noLines);
  const bool failed = first == 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) {
    ProgramFailureFlag = 0;
    NoteImportError(kNotPosted);
    return 0;
  }
  return first;
}

}  // namespace

std::int32_t ImportBankTransaction() {
  BeginImportStatus();
  BankImportGroup g;
  g.kind = ImportSettings.importKind;
  const std::int32_t groupStart = ImportReader.recordStart;
  const ImportFieldList fields(g.kind);
  while (!AtImportFileEnd() && ProgramFailureFlag == 0) {
    if (!ReadGroupRecord(fields, g)) break;
  }
  const std::int32_t first = g.any ? Post(g) : 0;
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &g.lines);
  if (g.any) {
    ImportReader.previousRecordStart = groupStart;
    LogImportRecord();
  }
  return first;
}

void ImportBankTransactionRecord() { ImportBankTransaction(); }

// The account importer: one record of an accounts import file becomes a new
// account, or changes the account with the same number when updating was
// chosen.
#include "interchange/account_import.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "core/failure.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "ledger/account_checks.h"
#include "ledger/account_classification.h"
#include "ledger/account_combine.h"
#include "ledger/account_history.h"
#include "ledger/account_routines.h"
#include "ledger/account_tree.h"
#include "objects/currency_records.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/transaction_lines.h"

namespace {

// Turns one record of an accounts file into a new account or into changes to an existing one.
// ReadAccountField collects the columns in AccountImportValues, where a given-flag is set for what
// was accepted, and StoreAccount then checks the currency and goes on to CreateAccount or
// UpdateAccount. Both write through the same detail, text, currency and balance steps. Problems go
// to NoteImportError: a negative ImportStatusCode aborts the update, while positive codes are
// warnings that let the record through. Several column readers use values read before them, so the
// order of the columns matters.
constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kItemNo = 122;
constexpr std::int16_t kItemOperating = 129;
constexpr std::int16_t kTaxCodeLookup = 47;
constexpr std::int32_t kLastField = 30;

// Status codes.
constexpr std::int32_t kNoNumber = -1;
constexpr std::int32_t kNumberTooLong = -2;
constexpr std::int32_t kNumberNotDigits = -3;
constexpr std::int32_t kBadClassification = -4;
constexpr std::int32_t kAccountExists = -5;
constexpr std::int32_t kTypeOfOtherClassification = -182;
constexpr std::int32_t kBadTypeText = -185;
constexpr std::int32_t kNameCut = 1;
constexpr std::int32_t kNameRefused = 2;
constexpr std::int32_t kBalanceRefused = 6;
constexpr std::int32_t kBalanceOfEarnings = 7;
constexpr std::int32_t kBalanceOfHeader = 8;
constexpr std::int32_t kBalanceNotAllowed = 9;
constexpr std::int32_t kChequeOfOtherAccount = 10;
constexpr std::int32_t kHeaderCannotBeBank = 11;
constexpr std::int32_t kReconciledBankAccount = 12;
constexpr std::int32_t kHeaderStateKept = 19;
constexpr std::int32_t kDefaultName = 39;
constexpr std::int32_t kChequeTooLong = 3;
constexpr std::int32_t kChequeNotDigits = 4;
constexpr std::int32_t kTaxCodeNotFound = 68;
constexpr std::int32_t kTaxCodeBadText = 107;
constexpr std::int32_t kCurrencyFieldOff = 275;
constexpr std::int32_t kCurrencyTooLong = -70;
constexpr std::int32_t kCurrencyNotFound = -72;
constexpr std::int32_t kCurrencyWithBalance = -75;
constexpr std::int32_t kNoCounterpart = -76;
constexpr std::int32_t kCounterpartOtherClass = -77;
constexpr std::int32_t kCounterpartForeign = -78;
constexpr std::int32_t kCounterpartNotFound = -79;
constexpr std::int32_t kCurrencyOfClassification = -86;
constexpr std::int32_t kHeaderWithCurrency = -88;
constexpr std::int32_t kCounterpartPaired = -89;
constexpr std::int32_t kCurrencyOfLinkedAccount = -130;
constexpr std::int32_t kCounterpartHeader = -186;
constexpr std::int32_t kNoCurrencyGiven = 246;
constexpr std::int32_t kCounterpartWithoutCurrency = 284;
constexpr std::int32_t kHeaderMadeDetail = 285;
constexpr std::int32_t kCounterpartOfHeader = 560;
constexpr std::int32_t kCounterpartHeaderKept = 558;
constexpr std::int32_t kUsedAsCounterpart = 568;
constexpr std::int16_t kIndexCounterpart = 12;
constexpr std::int32_t kLinkedRoles = 24;
constexpr std::int32_t kHeaderOptionOfDetail = 287;
constexpr std::int32_t kBadHeaderLetter = 350;
constexpr std::int32_t kBadInactiveFlag = 401;
constexpr std::int32_t kBadBankLetter = 443;
constexpr std::int32_t kUnknownHeaderType = 531;
constexpr std::int32_t kDefaultAssetType = 532;
constexpr std::int32_t kDefaultLiabilityType = 533;
constexpr std::int32_t kCashFlowNotUsed = 563;
// Indexed by the cash-flow class the default gave, so that class must be 0, 1 or 2.
constexpr std::int32_t kCashFlowDefault[3] = {564, 534, 535};
constexpr std::int32_t kBankFileDetailsOff = 527;
constexpr std::int32_t kNotesCut = 530;
constexpr std::int32_t kShortTextChanged = 403;
constexpr std::int16_t kItemNewAccountName = 38;
constexpr std::int32_t kEarningsRole = 0;

// The record's values as read, with a given-flag per field.
struct AccountImportValues {
  // Counted from 0: an account number starting with 1 has classification 0, one starting with 2
  // has 1.
  std::int16_t classification = 0;
  // The four digits after the classification digit.
  std::int32_t number = 0;
  sys::CString name;
  bool header = false;
  bool bank = false;
  double balance = 0;
  std::int16_t type = 0;
  std::int16_t cashFlow = 0;
  std::int32_t cheque = 0;
  std::int32_t taxCode = 0;
  bool inactive = false;
  bool headerOption = false;
  std::int32_t currency = 0;  // 0 for the local currency
  std::int32_t counterpart = 0;
  bool bankFileBit7 = false;
  bool bankFileBit8 = false;
  // Texts of the account's text record by their item.
  std::map<std::int16_t, std::string> texts;
  // Indexed by field number. The store steps look here first, so a refused or absent column leaves
  // the stored value alone.
  bool given[kLastField + 1] = {};
};

// The character rules of the account's texts.
enum class TextRule { kAny, kAnyUpper, kDigits, kCapitals, kCode };

// A text field: its item in the account's text record, rule, limit, the
// warnings of a cut and a refusal, and the record field it marks.
struct AccountTextField {
  std::int16_t field;
  std::int16_t item;
  TextRule rule;
  std::int32_t limit;
  std::int32_t cut;
  std::int32_t refused;
  std::int32_t mark;
  bool bankOnly;
};
// Some items are fed by two fields with different rules: 15 and 30 share item 3, 16 and 25 item 4,
// 19 and 27 item 6. The texts are kept by item, so when a record has both columns the one read
// later stands.
constexpr AccountTextField kTextFields[] = {
    {12, 1, TextRule::kAny, 9, 404, 405, 2194, false},       {14, 2, TextRule::kDigits, 9, 428, 428, 2200, true},
    {15, 3, TextRule::kDigits, 17, 511, 511, 2201, true},    {30, 3, TextRule::kDigits, 9, 511, 511, 2201, true},
    {16, 4, TextRule::kAnyUpper, 30, 512, 513, 2202, true},  {25, 4, TextRule::kAnyUpper, 30, 512, 513, 2202, true},
    {17, 5, TextRule::kAnyUpper, 50, 514, 515, 2203, true},  {19, 6, TextRule::kCapitals, 3, 517, 517, 2204, true},
    {27, 6, TextRule::kCode, 9, 517, 517, 2204, true},       {20, 7, TextRule::kDigits, 6, 518, 518, 2205, true},
    {22, 8, TextRule::kAny, 255, kNotesCut, 0, 2207, false}, {26, 9, TextRule::kAnyUpper, 30, 512, 513, 2210, true},
    {28, 10, TextRule::kAny, 9, 548, 549, 2211, true},       {29, 11, TextRule::kAny, 9, 550, 551, 2212, true},
};
// The banking roles an account keeps its bank flag for, each with its
// warning.
struct BankRole {
  std::int32_t role;
  std::int32_t warning;
};
// Tried in this order by BankFlagKept, so an account filling two of the roles reports the warning
// of the earlier one.
constexpr BankRole kBankRoles[] = {{7, 17}, {13, 18}, {20, 176}, {4, 561}, {3, 562}};

// The bank-file fields that need flag bit 8.
constexpr std::int16_t kBankFileFields[] = {19, 20, 21};

// Null means the field is not a text field, and ReadAccountField then ignores the column.
const AccountTextField* TextFieldOf(std::int16_t field) {
  for (const AccountTextField& f : kTextFields) {
    if (f.field == field) return &f;
  }
  return nullptr;
}

// Sets the shared ImportRule that the next CheckImportFieldChars goes by, so it must run directly
// before that check. The kAnyUpper rule allows the same characters as kAny; its capitals are made
// in ReadAccountText.
void SetTextRule(TextRule rule, std::int32_t limit) {
  switch (rule) {
    case TextRule::kAny:
    case TextRule::kAnyUpper: AllowAnyImportChars(limit); break;
    case TextRule::kDigits: AllowDigitImportChars(limit, false, false); break;
    case TextRule::kCapitals: AllowUpperLetterImportChars(limit); break;
    case TextRule::kCode:
      AllowDigitImportChars(limit, false, false);
      // Dash and space are added after the digit rule has set up the allowed characters.
      AddCharToSet(ImportRule.allowed, '-');
      AddCharToSet(ImportRule.allowed, ' ');
      break;
  }
}

// A cut note text replaces any warning the record had.
void ReadAccountText(const AccountTextField& f, sys::CString text, AccountImportValues& v) {
  // Raised before the check, so small letters in a kCapitals field become acceptable instead of
  // being refused.
  if (f.rule == TextRule::kAnyUpper || f.rule == TextRule::kCapitals) text.MakeUpper();
  SetTextRule(f.rule, f.limit);
  const std::int32_t check = CheckImportFieldChars(text);
  // Field 14 must also pass the nine-character test, even when each of its characters is an
  // allowed digit.
  const bool refused = check == kImportFieldRefused || (f.field == 14 && !CheckNineCharCode(text, false));
  if (refused) {
    NoteImportError(f.refused);
    return;
  }
  // Clears positive codes only, so a refusal noted earlier still stops the record.
  if (check == kImportFieldCut && f.cut == kNotesCut && ImportStatusCode > 0) ImportStatusCode = 0;
  if (check == kImportFieldCut) NoteImportError(f.cut);
  v.texts[f.item] = text.c_str();
  // Set together with the text; StoreTexts relies on this when it fetches the text with at(),
  // which throws for a missing item.
  v.given[f.field] = true;
}

bool TextIsNo(const sys::CString& text) { return EqualStrings(text, GetIndString(kRunTexts, kItemNo), false); }

// A name that is too long is kept in its cut form with a warning. A refused one leaves given[2]
// unset, so a new account gets the default name and an existing one keeps its own.
void ReadName(sys::CString text, AccountImportValues& v) {
  AllowAnyImportChars(30);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    NoteImportError(kNameRefused);
    return;
  }
  if (check == kImportFieldCut) NoteImportError(kNameCut);
  v.name = text;
  v.given[2] = true;
}

void ReadBalance(sys::CString text, AccountImportValues& v) {
  AllowAmountImportChars(15, true, true);
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    NoteImportError(kBalanceRefused);
    return;
  }
  sys::CString plain = text;
  if (ParseFractionNumber(plain, 2) == 0) {
    NoteImportError(kBalanceRefused);
    return;
  }
  v.balance = RoundToDecimals(2, ParsedNumberValue);
  v.given[4] = true;
}

// Reads the text against the header flag and classification gathered so far, so the columns giving
// those must come before the type.
void ReadType(sys::CString text, AccountImportValues& v) {
  AllowLetterImportChars(25, true);
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    NoteImportError(kBadTypeText);
    return;
  }
  std::int16_t type = ParseAccountTypeText(v.header, text);
  if (v.header) {
    if (type == 0) {
      // An unknown type does not refuse a header: it takes the default type of its classification
      // with a warning.
      type = DefaultAccountType(v.classification, false);
      NoteImportError(kUnknownHeaderType);
    }
  } else if (type == 0 || ClassificationOfType(type) != v.classification) {
    // A detail type must belong to the classification in the account number, otherwise the record
    // is refused.
    NoteImportError(kTypeOfOtherClassification);
    return;
  } else {
    // The type decides the bank flag and replaces what the letter of field 13 set earlier.
    v.bank = IsBankOrCardType(type);
  }
  v.type = type;
  v.given[5] = true;
}

void ReadCheque(sys::CString text, AccountImportValues& v) {
  AllowDigitImportChars(7, false, false);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check != kImportFieldOk) {
    // A number over seven digits is dropped rather than cut, since a shortened cheque number would
    // be a different one.
    NoteImportError(check == kImportFieldCut ? kChequeTooLong : kChequeNotDigits);
    return;
  }
  v.cheque = static_cast<std::int32_t>(ParseLong(text));
  v.given[6] = true;
}

void ReadTaxCode(sys::CString text, AccountImportValues& v) {
  // A header takes no tax code, and the column is passed over without a warning.
  if (v.header) return;
  AllowAnyImportChars(3);
  if (CheckImportFieldChars(text) == kImportFieldRefused) {
    NoteImportError(kTaxCodeBadText);
    return;
  }
  text.MakeUpper();
  std::int32_t id = 0;
  std::int32_t count = 0;
  bool exact = false;
  LookupRecordByText(false, text, kTaxCodeLookup, &id, &count, &exact);
  // The lookup may come back with a near match, so an id alone is not enough; the match must be
  // exact.
  if (id == 0 || !exact) {
    NoteImportError(kTaxCodeNotFound);
    return;
  }
  v.taxCode = id;
  v.given[7] = true;
}

void ReadInactive(const sys::CString& text, AccountImportValues& v) {
  if (text.GetLength() > 1) {
    NoteImportError(kBadInactiveFlag);
    return;
  }
  // Of the single characters, N and n mean active and every other one marks the account inactive.
  v.inactive = text[0] != 'N' && text[0] != 'n';
  v.given[10] = true;
}

// A blank clears the flag without complaint. The letter must be a capital: a small h for 'H'
// leaves the flag off and notes the refusal.
void ReadLetterFlag(const sys::CString& text, char letter, std::int32_t refusal, bool* flag) {
  *flag = text[0] == letter;
  if (text.GetLength() > 1 || (text[0] != letter && text[0] != ' ')) NoteImportError(refusal);
}

void ReadCashFlow(const sys::CString& text, AccountImportValues& v) {
  // When no type has been read yet, the question is put with the default type of the
  // classification and bank flag.
  if (!Account_HasCashFlowClassification(v.header, v.classification, v.type != 0 ? v.type : DefaultAccountType(v.classification, v.bank), 0)) {
    NoteImportError(kCashFlowNotUsed);
    return;
  }
  v.given[23] = true;
  for (std::int16_t k = 0; k < 3; ++k) {
    // The three names stand next to each other in the list from item 129, so k = 1 compares with
    // item 130, and k itself is the stored class.
    if (EqualStrings(text, GetIndString(kRunTexts, static_cast<std::int16_t>(kItemOperating + k)), false)) {
      v.cashFlow = k;
      return;
    }
  }
  v.cashFlow = DefaultCashFlowClassification(v.classification, v.type);
  NoteImportError(kCashFlowDefault[v.cashFlow]);
}

// The account's currency by its code, only with multiple currencies on; the
// local currency is kept as none.
void ReadCurrency(sys::CString text, AccountImportValues& v) {
  if (!IsMultiCurrencyEnabled()) {
    NoteImportError(kCurrencyFieldOff);
    return;
  }
  text.MakeUpper();
  AllowAnyImportChars(3);
  const std::int32_t check = CheckImportFieldChars(text);
  // Leaves without noting anything here, and given[8] stays unset.
  if (check == kImportFieldRefused) return;
  if (check == kImportFieldCut) NoteImportError(kCurrencyTooLong);
  const std::int32_t currency = FindCurrencyByCode(text, true);
  if (currency == 0) {
    NoteImportError(kCurrencyNotFound);
    return;
  }
  // The local currency becomes 0 but given[8] is still set, which lets later checks tell "local
  // currency named" from "no currency column".
  v.currency = IsLocalCurrency(currency) ? 0 : currency;
  v.given[8] = true;
}

// The exchange account that balances a foreign-currency account: a detail
// account of classification 1 to 3.
void ReadCounterpart(const sys::CString& text, AccountImportValues& v) {
  if (!IsMultiCurrencyEnabled()) {
    NoteImportError(kCurrencyFieldOff);
    return;
  }
  if (v.header) {
    NoteImportError(kCounterpartOfHeader);
    return;
  }
  // Needs the currency already read, so the currency column must come before this one.
  if (v.currency == 0) {
    // Picks the reason for a missing currency. A record that named the local currency gets 284.
    // Without a currency column, classification 3 gets 246 and classification 4 gets -86.
    NoteImportError(v.given[8] || v.classification <= 3 ? (v.given[8] ? kCounterpartWithoutCurrency : kNoCurrencyGiven)
                                                         : kCurrencyOfClassification);
    return;
  }
  std::int16_t classification = 0;
  std::int32_t number = 0;
  // Parsed into local variables, so the account's own number and classification in v stay
  // untouched.
  const std::int32_t code = ParseImportAccountNumber(text, &classification, &number);
  // Classifications count from 0, so up to 2 means account numbers that start with 1, 2 or 3.
  if (code != 0 || classification > 2) {
    NoteImportError(code != 0 ? code : kCurrencyOfClassification);
    return;
  }
  const std::int32_t id = FindAccountByNumber(classification, number);
  if (id == 0) {
    NoteImportError(kCounterpartNotFound);
    return;
  }
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  // A record that cannot be read counts as a header and is not accepted as counterpart.
  const bool header = record == nullptr || GetField<std::int16_t>(record, account::kHeader) != 0;
  if (record != nullptr) ReleaseRecord(kRecordTypeAccount, id);
  if (header) {
    // With updating chosen and the account already there, the counterpart is dropped with a
    // warning; otherwise the record is refused.
    const bool kept = ImportSettings.duplicateOption != 0 && IsAccountNumberTaken(v.number, v.classification);
    NoteImportError(kept ? kCounterpartHeaderKept : kCounterpartHeader);
    return;
  }
  v.counterpart = id;
  v.given[9] = true;
}

// Interprets one non-empty column of the record by its field number.
void ReadAccountField(std::int16_t field, const sys::CString& text, AccountImportValues& v) {
  switch (field) {
    case 1: {
      const std::int32_t code = ParseImportAccountNumber(text, &v.classification, &v.number);
      if (code != 0) NoteImportError(code);
      // Set even when the number was bad, so ImportAccounts does not report it as missing as well.
      v.given[1] = true;
      break;
    }
    case 2: ReadName(text, v); break;
    // Any text in field 3 makes the account a header, while field 11 asks for the letter H.
    case 3: v.header = true; v.given[3] = true; break;
    case 4: ReadBalance(text, v); break;
    case 5: ReadType(text, v); break;
    case 6: ReadCheque(text, v); break;
    case 7: ReadTaxCode(text, v); break;
    case 8: ReadCurrency(text, v); break;
    case 9: ReadCounterpart(text, v); break;
    case 10: ReadInactive(text, v); break;
    case 11: {
      bool header = false;
      ReadLetterFlag(text, 'H', kBadHeaderLetter, &header);
      // Joined with the earlier value, so a blank in field 11 does not undo a header set by field
      // 3.
      v.header = v.header || header;
      v.given[3] = true;
      break;
    }
    case 13: ReadLetterFlag(text, 'C', kBadBankLetter, &v.bank); v.given[13] = true; break;
    case 18: v.bankFileBit8 = !TextIsNo(text); v.given[18] = true; break;
    case 21: v.bankFileBit7 = !TextIsNo(text); v.given[21] = true; break;
    case 23: ReadCashFlow(text, v); break;
    case 24:
      if (!v.header) {
        NoteImportError(kHeaderOptionOfDetail);
      } else {
        v.headerOption = !TextIsNo(text);
        v.given[24] = true;
      }
      break;
    default:
      if (const AccountTextField* f = TextFieldOf(field)) ReadAccountText(*f, text, v);
      break;
  }
}

// Reads the columns of the current record; false when none held text.
bool ReadAccountRecord(AccountImportValues& v) {
  return ReadMatchedImportFields([&v](std::int16_t field, const sys::CString& text) { ReadAccountField(field, text, v); });
}

// True when the earliest entry date falls after the first day of fiscal year 1, that is, when the
// books were begun partway through the year.
bool BooksStartAfterYearStart() { return static_cast<DayNumber>(GetEarliestEntryDate()) > GetFiscalYearStartDate(1); }

// Classifications 0 to 2 may have an opening balance at any time; the others only when the books
// start after the beginning of the year.
bool OpeningBalanceAllowed(std::int16_t classification) { return classification <= 2 || BooksStartAfterYearStart(); }

// Sets the imported opening balance (in the account's display sign).
void ApplyOpeningBalance(std::int32_t id, double imported) {
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return;
  const bool header = GetField<std::int16_t>(record, account::kHeader) != 0;
  const std::int16_t classification = GetField<std::int16_t>(record, account::kClassification);
  const bool creditNormal = (GetField<std::uint32_t>(record, account::kFlags) & account::kCreditNormalBit) != 0;
  const double stored = GetField<double>(record, account::kOpeningBalance);
  ReleaseRecord(kRecordTypeAccount, id);
  if (header) {
    NoteImportError(kBalanceOfHeader);
    return;
  }
  if (!OpeningBalanceAllowed(classification)) {
    NoteImportError(kBalanceNotAllowed);
    return;
  }
  const double change = RoundToDecimals(2, NegateIf(creditNormal ? 1 : 0, imported) - stored);
  if (change != 0) Account_ChangeOpeningBalance(id, change);
}

// Replaces just the bits in the mask: flags 3 with mask 6 and bits 4 give 1 | 4 = 5. It does not
// mark the record as changed, so the caller must.
void StoreFlagBits(std::uint8_t* record, std::uint32_t mask, std::uint32_t bits) {
  std::uint32_t flags = GetField<std::uint32_t>(record, account::kFlags);
  PutField<std::uint32_t>(record, account::kFlags, (flags & ~mask) | (bits & mask));
}

bool IsBankFileField(std::int16_t field) {
  return std::find(std::begin(kBankFileFields), std::end(kBankFileFields), field) != std::end(kBankFileFields);
}

// Writes one text item when it differs; true when it changed.
bool StoreText(std::uint8_t* record, std::int16_t item, std::int32_t mark, const std::string& text) {
  const std::int32_t id = RecordImageId(record);
  const std::int32_t old = GetField<std::int32_t>(record, account::kTextRecord);
  // An account without a text record reads as empty, so an empty text for it counts as no change
  // and creates nothing.
  if ((old != 0 ? GetType2Text(item, old) : sys::CString()) == sys::CString(text.c_str())) return false;
  const std::int32_t now = SetType2Text(item, kRecordTypeAccount, id, old, text.c_str());
  // The text may have gone into another text record than before, and the account must then point
  // to that one or the text would be lost to it.
  if (now != old) {
    PutField<std::int32_t>(record, account::kTextRecord, now);
    MarkRecordChanged(account::kFieldTextRecord, id);
  }
  MarkRecordChanged(mark, id);
  return true;
}

// The texts and bank-file options: the bank ones only for an account of a
// bank or credit card type, the bank-file details only with bit 8 on.
void StoreTexts(std::uint8_t* record, const AccountImportValues& v, bool created) {
  const std::int32_t id = RecordImageId(record);
  const bool header = GetField<std::int16_t>(record, account::kHeader) != 0;
  const bool bankType = !header && IsBankOrCardType(GetField<std::int16_t>(record, account::kType));
  // Comes before the flag is read back, so a record that turns bit 8 on can bring its bank-file
  // details along, and one that turns it off has them left out.
  if (bankType && v.given[18]) {
    StoreFlagBits(record, account::kBankFileBit8, v.bankFileBit8 ? account::kBankFileBit8 : 0);
    MarkRecordChanged(2197, id);
  }
  const bool bankFile = (GetField<std::uint32_t>(record, account::kFlags) & account::kBankFileBit8) != 0;
  for (const std::int16_t field : kBankFileFields) {
    // Each detail column given while bit 8 is off draws the warning, and the steps below then skip
    // its value.
    if (bankType && v.given[field] && !bankFile) NoteImportError(kBankFileDetailsOff);
  }
  if (bankType && bankFile && v.given[21]) {
    StoreFlagBits(record, account::kBankFileBit7, v.bankFileBit7 ? account::kBankFileBit7 : 0);
    MarkRecordChanged(2198, id);
  }
  for (const AccountTextField& f : kTextFields) {
    // Three reasons to leave a text alone: it was not given, it is a bank text on another kind of
    // account, or it is a bank-file detail with bit 8 off.
    if (!v.given[f.field] || (f.bankOnly && !bankType) || (IsBankFileField(f.field) && !bankFile)) continue;
    // When two given fields share an item, the second pass finds the text already stored and
    // reports no change.
    const bool changed = StoreText(record, f.item, f.mark, v.texts.at(f.item));
    if (changed && f.field == 12 && !created) NoteImportError(kShortTextChanged);
  }
}

// Returns early on an equal type, so an unchanged account is not marked as changed.
void StoreType(std::uint8_t* record, std::int32_t id, std::int16_t type) {
  if (GetField<std::int16_t>(record, account::kType) == type) return;
  PutField<std::int16_t>(record, account::kType, type);
  MarkRecordChanged(account::kFieldType, id);
}

// Why an account may not stop being a bank account: its reconciled lines,
// or a banking role of its currency that it fills; 0 when it may.
std::int32_t BankFlagKept(std::int32_t id, std::int32_t currency) {
  // Reconciled lines are looked at first, so their warning stands even when the account also fills
  // a banking role.
  if (Account_HasReconciledLines(id)) return kReconciledBankAccount;
  for (const BankRole& role : kBankRoles) {
    if (GetLinkedAccount(role.role, currency) == id) return role.warning;
  }
  return 0;
}

// A new type whose bank flag differs from the stored one: a header is no
// bank account; a detail account takes the flag and the type, unless the
// flag may not go, when both stay as they were.
void ChangeBankType(std::int32_t id, const AccountImportValues& v) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return;
  const bool header = GetField<std::int16_t>(record, account::kHeader) != 0;
  const bool bank = GetField<std::int16_t>(record, account::kBanking) != 0;
  const std::int32_t currency = GetField<std::int32_t>(record, account::kCurrency);
  ReleaseRecord(kRecordTypeAccount, id);
  const bool wanted = IsBankOrCardType(v.type);
  // Nothing to switch: StoreDetailFields writes a new type that leaves the bank flag as it is.
  if (bank == wanted) return;
  if (header) {
    if (wanted) NoteImportError(kHeaderCannotBeBank);
    return;
  }
  // Gaining the flag needs no check; only losing it can be blocked.
  const std::int32_t kept = wanted ? 0 : BankFlagKept(id, currency);
  if (kept != 0) {
    NoteImportError(kept);
    return;
  }
  Account_StoreBankFlag(wanted ? 1 : 0, id);
  // The record was released before the flag was stored, so it is fetched again instead of using
  // the old pointer.
  std::uint8_t* changed = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (changed == nullptr) return;
  StoreType(changed, id, v.type);
  ReleaseRecord(kRecordTypeAccount, id);
  for (std::int16_t list : {11, 213, 151, 225, 247}) NotifyListUpdate(list, nullptr, false);
}

// The fields the new account's creation does not set.
void StoreDetailFields(std::int32_t id, const AccountImportValues& v, bool created) {
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return;
  const bool header = GetField<std::int16_t>(record, account::kHeader) != 0;
  const bool bank = GetField<std::int16_t>(record, account::kBanking) != 0;
  // A new account already got its name in CreateAccount.
  if (v.given[2] && !created) {
    PutFieldText(record, account::kName, v.name, account::kNameLength);
    MarkRecordChanged(account::kFieldName, id);
  }
  if (v.given[6] && bank) {
    PutField<std::int32_t>(record, account::kLastChequeNumber, v.cheque);
    MarkRecordChanged(account::kFieldLastCheque, id);
  }
  if (v.given[7] && !header) {
    PutField<std::int32_t>(record, account::kTaxCode, v.taxCode);
    MarkRecordChanged(account::kFieldTaxCode, id);
  }
  if (v.given[10]) {
    // A header is stored as active whatever the column said.
    PutField<std::int16_t>(record, account::kInactive, v.inactive && !header ? 1 : 0);
    MarkRecordChanged(account::kFieldInactive, id);
  }
  if (v.given[23] && !header) {
    // The class is shifted to its place in the flags word and the mask protects the other flags.
    StoreFlagBits(record, account::kCashFlowMask, static_cast<std::uint32_t>(v.cashFlow) << account::kCashFlowShift);
    MarkRecordChanged(account::kFieldCashFlow, id);
  }
  if (v.given[24] && header) {
    StoreFlagBits(record, account::kHeaderOptionBit, v.headerOption ? account::kHeaderOptionBit : 0);
    MarkRecordChanged(account::kFieldHeaderOption, id);
  }
  // Skipped when the type asks for another bank flag than the stored one. ChangeBankType has then
  // refused the switch, and the old type has to stay with the old flag.
  if (v.given[5] && !created && !header && bank == IsBankOrCardType(v.type)) StoreType(record, id, v.type);
  StoreTexts(record, v, created);
  ReleaseRecord(kRecordTypeAccount, id);
  // The lists are told after the release, once for the name, and not for a new account.
  if (v.given[2] && !created) {
    for (std::int16_t list : {72, 212, 224, 278, 277, 279, 296}) NotifyListUpdate(list, nullptr, false);
  }
  if (v.given[6] && !bank) NoteImportError(kChequeOfOtherAccount);
}

// Copies one field out and releases the record, so the caller holds nothing. Id 0 or an unreadable
// account gives a zero value, which looks the same as a stored zero.
template <typename T>
T AccountField(std::int32_t id, int offset) {
  const std::uint8_t* record = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return T{};
  const T value = GetField<T>(record, offset);
  ReleaseRecord(kRecordTypeAccount, id);
  return value;
}

// The account other than this one that uses the counterpart; 0 for none.
std::int32_t OtherUserOfCounterpart(std::int32_t counterpart, std::int32_t self) {
  std::uint8_t key[4];
  std::memcpy(key, &counterpart, sizeof counterpart);
  const std::int32_t first = FindRecordId(kRecordTypeAccount, kIndexCounterpart, key, sizeof key, kRelationEqual);
  if (first != self) return first;
  return NextMatchingRecordId(kRecordTypeAccount, kIndexCounterpart, key, sizeof key, kRelationEqual);
}

// The currency rules of a record before anything is written.
void CheckCurrency(AccountImportValues& v, std::int32_t existing) {
  if (v.currency == 0) {
    // Warns for a new detail account without a currency column while multiple currencies are on.
    // Naming the local currency sets given[8] and avoids the warning.
    if (existing == 0 && !v.header && IsMultiCurrencyEnabled() && !v.given[8]) NoteImportError(kNoCurrencyGiven);
    return;
  }
  if (v.classification > 2) NoteImportError(kCurrencyOfClassification);
  if (!v.given[9]) NoteImportError(kNoCounterpart);
  // Without updating, a foreign currency outweighs the header flag and the account becomes a
  // detail account. This changes v, so CreateAccount sees it too. With updating chosen the record
  // is refused instead.
  if (v.header && ImportSettings.duplicateOption == 0) {
    NoteImportError(kHeaderMadeDetail);
    v.header = false;
  } else if (v.header) {
    NoteImportError(kHeaderWithCurrency);
  }
  // The tests below read the counterpart, which is missing when the record has just been refused
  // for lack of one.
  if (ImportStatusCode < 0) return;
  // The counterpart must itself be in the local currency, of the same classification, and not yet
  // paired with another account.
  if (!IsLocalCurrency(AccountField<std::int32_t>(v.counterpart, account::kCurrency))) NoteImportError(kCounterpartForeign);
  if (AccountField<std::int16_t>(v.counterpart, account::kClassification) != v.classification) NoteImportError(kCounterpartOtherClass);
  if (OtherUserOfCounterpart(v.counterpart, existing) != 0) NoteImportError(kCounterpartPaired);
  // An existing account may change its currency only while its balance is zero.
  if (existing != 0 && AccountField<std::int32_t>(existing, account::kCurrency) != v.currency &&
      AccountField<double>(existing, account::kBalance) != 0) {
    NoteImportError(kCurrencyWithBalance);
  }
}

bool IsLinkedAccountOfCurrency(std::int32_t id, std::int32_t currency) {
  for (std::int32_t role = 0; role < kLinkedRoles; ++role) {
    if (GetLinkedAccount(role, currency) == id) return true;
  }
  return false;
}

// Stores the currency and counterpart of a new account, or of an existing
// one when nothing depends on its old currency.
void StoreCurrency(std::int32_t id, const AccountImportValues& v, bool created) {
  // The local currency is 0 here, so naming it leaves an existing account's foreign currency and
  // counterpart as they are.
  if (!v.given[8] || v.currency == 0) return;
  const std::int32_t stored = AccountField<std::int32_t>(id, account::kCurrency);
  // Giving the stored currency again skips both checks, so the counterpart alone can be replaced.
  if (!created && stored != v.currency) {
    if (IsLinkedAccountOfCurrency(id, stored)) {
      // A negative code, so the whole record is undone, while an account that serves as a
      // counterpart merely keeps its currency with a warning.
      NoteImportError(kCurrencyOfLinkedAccount);
      return;
    }
    // Asks whether another account uses this one as its counterpart; self is 0 because no user is
    // to be left out.
    if (OtherUserOfCounterpart(id, 0) != 0) {
      NoteImportError(kUsedAsCounterpart);
      return;
    }
  }
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return;
  PutField<std::int32_t>(record, account::kCurrency, v.currency);
  PutField<std::int32_t>(record, account::kExchangeAccount, v.counterpart);
  ReleaseRecord(kRecordTypeAccount, id);
  MarkRecordChanged(account::kFieldCurrency, id);
  MarkRecordChanged(account::kFieldExchangeAccount, id);
}

// Switches an existing account between header and detail as the record
// asks. An account in use stays a detail account with the reason of the
// use as the record's warning; so does one too deep in the tree.
void SwitchHeaderDetail(std::int32_t id, bool header) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return;
  const bool stored = GetField<std::int16_t>(record, account::kHeader) != 0;
  const std::int16_t level = GetField<std::int16_t>(record, account::kLevel);
  ReleaseRecord(kRecordTypeAccount, id);
  if (stored == header) return;
  // Only the way to a header is tested here: the account must be unused and at level 3 or higher
  // up in the tree. Turning a header into a detail account is left to Account_SetHeaderDetail.
  if (header) {
    const std::int32_t reason = Account_FindUse(id, true);
    if (reason != 0 || level > 3) {
      NoteImportError(reason != 0 ? reason : kHeaderStateKept);
      return;
    }
  }
  if (!Account_SetHeaderDetail(id, header)) NoteImportError(kHeaderStateKept);
}

// The order matters. The header switch comes first because the later steps read the stored header
// flag, and the bank flag is settled before StoreDetailFields compares the type with it. The
// balance of current earnings is not imported; it gets a warning instead.
std::int32_t UpdateAccount(std::int32_t id, const AccountImportValues& v) {
  if (v.given[3]) SwitchHeaderDetail(id, v.header);
  StoreCurrency(id, v, false);
  if (v.given[4] && id == GetLinkedAccount(kEarningsRole, 0)) NoteImportError(kBalanceOfEarnings);
  if (v.given[5]) ChangeBankType(id, v);
  StoreDetailFields(id, v, false);
  if (v.given[4] && id != GetLinkedAccount(kEarningsRole, 0)) ApplyOpeningBalance(id, v.balance);
  return id;
}

std::int32_t CreateAccount(AccountImportValues& v) {
  NewAccount fields;
  fields.number = v.number;
  fields.classification = v.classification;
  fields.header = v.header;
  // A header cannot be a bank account, so the flag is dropped with a warning and the account is
  // still created.
  if (v.header && v.bank) {
    NoteImportError(kHeaderCannotBeBank);
    v.bank = false;
  }
  // A new header is created with type 0, even if a header type was read.
  fields.type = v.header ? 0 : v.type;
  fields.inactive = v.inactive;
  fields.headerOption = v.headerOption;
  if (!v.given[2]) {
    NoteImportError(kDefaultName);
    v.name = GetIndString(kAccountMessages, kItemNewAccountName);
  }
  fields.name = v.name;
  const std::int32_t id = Account_CreateRecord(fields);
  // No problem code is noted here; ImportAccounts takes an id of 0 without a refusal as a program
  // failure.
  if (id == 0) return 0;
  StoreCurrency(id, v, true);
  StoreDetailFields(id, v, true);
  // A zero balance is skipped, which also spares a new header the warning about balances.
  if (v.given[4] && v.balance != 0) ApplyOpeningBalance(id, v.balance);
  return id;
}

// CheckCurrency runs before anything is written and may turn v.header off, so it has to come
// before the choice between updating and creating. An existing account is refused when updating
// was not chosen.
std::int32_t StoreAccount(AccountImportValues& v) {
  const std::int32_t existing = FindAccountByNumber(v.classification, v.number);
  CheckCurrency(v, existing);
  if (ImportStatusCode < 0) return 0;
  if (existing != 0) {
    if (ImportSettings.duplicateOption == 0) {
      NoteImportError(kAccountExists);
      return 0;
    }
    return UpdateAccount(existing, v);
  }
  return CreateAccount(v);
}

}  // namespace

// Accepts the number with or without a separator after its first digit: "1-1234" and "11234" both
// give classification 0 and number 1234. The results are written only on success, so after an
// error code the caller's values are unchanged.
std::int32_t ParseImportAccountNumber(const sys::CString& text, std::int16_t* classification,
                                      std::int32_t* number) {
  sys::CString digits = text;
  // Drops one character, and only when the second is not a digit; a separator anywhere else fails
  // the digit test below.
  if (digits.GetLength() > 1 && std::isdigit(static_cast<unsigned char>(digits[1])) == 0) digits.Delete(1);
  if (digits.IsEmpty()) return kNoNumber;
  if (digits.GetLength() > 5) return kNumberTooLong;
  if (!IsAllDigits(digits)) return kNumberNotDigits;
  PadString(digits, 5, '0', false);
  if (digits[0] == '0' || digits[0] == '7') return kBadClassification;
  *classification = static_cast<std::int16_t>(digits[0] - '1');
  *number = static_cast<std::int32_t>(ParseLong(digits.Mid(1)));
  return 0;
}

// Handles one record from reading to logging. The missing number and type are settled before the
// update is opened, and the account is stored only if nothing has refused the record by then.
// Returns the account's id, or 0 for a blank, refused or failed record.
std::int32_t ImportAccounts() {
  ImportStatusCode = 0;
  AccountImportValues v;
  const bool any = ReadAccountRecord(v);
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (!any) return 0;
  if (!v.given[1]) NoteImportError(kNoNumber);
  // A detail account without an accepted type gets the default for its classification and bank
  // flag, and the flag is then taken again from that type so the two agree. Classifications 0 and
  // 1 draw a warning for it.
  if (!v.given[5] && !v.header) {
    v.type = DefaultAccountType(v.classification, v.bank);
    if (v.classification == 0) NoteImportError(kDefaultAssetType);
    if (v.classification == 1) NoteImportError(kDefaultLiabilityType);
    v.bank = IsBankOrCardType(v.type);
  }
  std::int32_t id = 0;
  // BeginUpdate is tested last, so an update is opened only for a record that will be stored and
  // then closed below.
  if (ProgramFailureFlag == 0 && ImportStatusCode >= 0 && BeginUpdate()) {
    id = StoreAccount(v);
    // No account and no refusal means the creation itself failed, which is raised as a program
    // failure so that the update is aborted.
    if (id == 0 && ImportStatusCode >= 0) ProgramFailureFlag = 1;
    // The ledger transfer link sends the chart again.
    if (id != 0) MarkChartOfAccountsChanged();
    // Has to come before EndUpdate, or the changes of a record refused halfway through storing
    // would be kept.
    if (ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
  }
  LogImportRecord();
  return ImportStatusCode < 0 ? 0 : id;
}

void ImportAccountRecord() { ImportAccounts(); }

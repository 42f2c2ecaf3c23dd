// The tax code importer: one record of a tax codes file becomes a new plain
// tax code, or changes the code with the same text when updating was
// chosen.
#include "interchange/tax_code_import.h"

#include "core/failure.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "interchange/account_import.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "ledger/account_tree.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/tax_codes.h"

namespace {

// Turns one file record into a new or changed tax code in stages that share one
// TaxCodeImportValues. The field readers check the texts and keep what is usable, with a flag per
// field. CheckAccounts then clears the flags of accounts and cards that do not fit the code type,
// which needs the whole record read first. Last, UpdateTaxCode or CreateCode writes the flagged
// values inside one update, aborted when the status is negative or the failure flag is set. A
// negative status code refuses the record; a positive one is a remark and the import goes on.
constexpr std::int16_t kTypeList = 1700;
constexpr std::int16_t kCardLookup = 18;
constexpr std::int32_t kLastField = 20;
constexpr double kInvalidThreshold = 57123.0;
constexpr std::int16_t kRecordTypeItem = 5;
constexpr std::int16_t kRecordTypeTaxAmount = 19;
constexpr std::int16_t kTypeListForChange = 201;
constexpr std::int16_t kAccountsListForChange = 209;

// Status codes.
constexpr std::int32_t kNoCode = -106;
constexpr std::int32_t kBadCode = -107;
constexpr std::int32_t kNoType = -108;
constexpr std::int32_t kBadType = -109;
constexpr std::int32_t kNoRate = -110;
constexpr std::int32_t kCodeExists = -124;
constexpr std::int32_t kTypeNotImported = -126;
constexpr std::int32_t kBadCardText = -365;
constexpr std::int32_t kCardNotFound = -358;
constexpr std::int32_t kCardCut = 357;
constexpr std::int32_t kDescriptionCut = 359;
constexpr std::int32_t kDescriptionRefused = 362;
constexpr std::int32_t kBadThreshold = 364;
constexpr std::int32_t kTypeUsedByAmounts = 374;
constexpr std::int32_t kTypeUsedByItemsSales = 375;
constexpr std::int32_t kTypeUsedByCardsSales = 376;
constexpr std::int32_t kTypeIsSalesDefault = 377;
constexpr std::int32_t kTypeUsedByItemsPurchases = 378;
constexpr std::int32_t kTypeUsedByCardsPurchases = 379;
constexpr std::int32_t kTypeIsPurchasesDefault = 380;
constexpr std::int32_t kTypeNotAllowed = 381;
constexpr std::int32_t kBadRateOnCreate = 383;
constexpr std::int32_t kBadRateOnUpdate = 384;
constexpr std::int32_t kSalesAccountIgnored = 385;
constexpr std::int32_t kPurchasesAccountIgnored = 386;
constexpr std::int32_t kCardIgnored = 387;
constexpr std::int32_t kThresholdIgnored = 388;
constexpr std::int32_t kNoSalesAccount = 395;
constexpr std::int32_t kNoPurchasesAccountNoTax = 396;
constexpr std::int32_t kNoPurchasesAccount = 397;
constexpr std::int32_t kSalesAccountNotFound = 398;
constexpr std::int32_t kPurchasesAccountNotFoundNoTax = 399;
constexpr std::int32_t kPurchasesAccountNotFound = 400;

// The values of one record. A value counts only while its given flag is set, because 0 and an
// empty text are also the defaults of fields the file did not carry.
struct TaxCodeImportValues {
  bool given[kLastField + 1] = {};
  sys::CString code;
  sys::CString description;
  std::int16_t type = 0;
  // Kept apart from given[4], so that an unreadable rate is told from a missing one: a missing
  // rate refuses the record with -110, an unreadable one only gets a remark when the code is
  // written.
  bool rateValid = false;
  double rate = 0;
  std::int32_t salesAccount = 0;
  std::int32_t purchasesAccount = 0;
  std::int32_t card = 0;
  double threshold = 0;
};

bool TypeIn(std::int16_t type, std::initializer_list<std::int16_t> types) {
  for (std::int16_t t : types) {
    if (t == type) return true;
  }
  return false;
}

// Types 1 and 4 have no sales-side account and types 2, 4 and 6 no purchases-side one, so type 1
// keeps only a purchases account, type 2 only a sales account and type 4 neither.
bool HasSalesAccount(std::int16_t type) { return !TypeIn(type, {4, 1}); }
bool HasPurchasesAccount(std::int16_t type) { return !TypeIn(type, {2, 4, 6}); }
bool IsImportableType(std::int16_t type) { return !TypeIn(type, {0, 5, 9, 10}); }
bool IsNegatedType(std::int16_t type) { return type == 7 || type == 8; }

// Goes through the list from item 1 to the first empty one, so a gap in the list would hide the
// items after it.
bool TypeListed(const sys::CString& text) {
  for (std::int16_t item = 1;; ++item) {
    const sys::CString listed = GetIndString(kTypeList, item);
    if (listed.IsEmpty()) return false;
    if (listed == text) return true;
  }
}

void ReadType(sys::CString text, TaxCodeImportValues& v) {
  AllowDigitImportChars(1, false, false);
  if (CheckImportFieldChars(text) != kImportFieldOk || !TypeListed(text)) {
    NoteImportError(kBadType);
    return;
  }
  v.type = static_cast<std::int16_t>(ParseLong(text));
  v.given[3] = true;
}

void ReadRate(sys::CString text, TaxCodeImportValues& v) {
  AllowDigitImportChars(8, true, false);
  v.given[4] = true;
  // The check may change its text, for instance by cutting it, so the number is parsed from a copy
  // made before.
  sys::CString plain = text;
  v.rateValid = CheckImportFieldChars(text) == kImportFieldOk && ParseFractionNumber(plain, 4) != 0;
  if (v.rateValid) v.rate = RoundToDecimals(4, ParsedNumberValue);
}

// A detail account's id by its number text; 0 when none.
std::int32_t AccountOfText(const sys::CString& text) {
  std::int16_t classification = 0;
  std::int32_t number = 0;
  if (ParseImportAccountNumber(text, &classification, &number) != 0) return 0;
  const std::int32_t id = FindAccountByNumber(classification, number);
  const std::uint8_t* record = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  // An account with a nonzero header field is no detail account. It gives 0 like a number that
  // does not parse or is not found, and CheckAccounts reports the three alike.
  const bool detail = record != nullptr && GetField<std::int16_t>(record, account::kHeader) == 0;
  if (record != nullptr) ReleaseRecord(kRecordTypeAccount, id);
  return detail ? id : 0;
}

// A refused or unknown name refuses the record, since -365 and -358 are negative. A name that is
// too long is remarked with 357 and looked up as cut, and still needs an exact match.
void ReadCard(sys::CString text, TaxCodeImportValues& v) {
  AllowAnyImportChars(52);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    NoteImportError(kBadCardText);
    return;
  }
  if (check == kImportFieldCut) NoteImportError(kCardCut);
  std::int32_t id = 0;
  std::int32_t count = 0;
  bool exact = false;
  LookupRecordByText(false, text, kCardLookup, &id, &count, &exact);
  if (id == 0 || !exact) {
    NoteImportError(kCardNotFound);
    return;
  }
  v.card = id;
  v.given[7] = true;
}

void ReadThreshold(sys::CString text, TaxCodeImportValues& v) {
  AllowAmountImportChars(19, true, false);
  sys::CString plain = text;
  v.given[8] = true;
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseFractionNumber(plain, 2) == 0) {
    NoteImportError(kBadThreshold);
    v.threshold = kInvalidThreshold;
    return;
  }
  v.threshold = RoundToDecimals(2, ParsedNumberValue);
}

void ReadTaxCodeField(std::int16_t field, sys::CString text, TaxCodeImportValues& v) {
  switch (field) {
    case 1:
      AllowAnyImportChars(3);
      // A code over the limit is taken as cut, without a remark. A code of blanks is empty after
      // trimming, so it counts as not given and ends in -106.
      if (CheckImportFieldChars(text) == kImportFieldRefused) {
        NoteImportError(kBadCode);
      } else {
        v.code = text;
        v.code.Trim();
        v.given[1] = !v.code.IsEmpty();
      }
      break;
    case 2: {
      AllowAnyImportChars(30);
      const std::int32_t check = CheckImportFieldChars(text);
      if (check == kImportFieldRefused) {
        NoteImportError(kDescriptionRefused);
      } else {
        if (check == kImportFieldCut) NoteImportError(kDescriptionCut);
        v.description = text;
        v.given[2] = true;
      }
      break;
    }
    case 3: ReadType(text, v); break;
    case 4: ReadRate(text, v); break;
    case 5:
      // The account is looked up at once but judged later: a given field with id 0 lets
      // CheckAccounts tell an unknown account from one the type does not take.
      v.salesAccount = AccountOfText(text);
      v.given[5] = true;
      break;
    case 6:
      v.purchasesAccount = AccountOfText(text);
      v.given[6] = true;
      break;
    case 7: ReadCard(text, v); break;
    case 8: ReadThreshold(text, v); break;
    default: break;
  }
}

// The account fields' remarks, which depend on the type read from the file.
void CheckAccounts(TaxCodeImportValues& v) {
  // With type 1 a sales account is remarked with 385 whether or not it exists; with type 3 only an
  // unknown one is, with 398. Clearing the flag keeps StoreCommonFields from writing it.
  if (v.given[5]) {
    if (!HasSalesAccount(v.type)) {
      NoteImportError(kSalesAccountIgnored);
      v.given[5] = false;
    } else if (v.salesAccount == 0) {
      NoteImportError(kSalesAccountNotFound);
      v.given[5] = false;
    }
  }
  if (v.given[6]) {
    if (!HasPurchasesAccount(v.type)) {
      NoteImportError(kPurchasesAccountIgnored);
      v.given[6] = false;
    } else if (v.purchasesAccount == 0) {
      NoteImportError(v.type == 1 ? kPurchasesAccountNotFoundNoTax : kPurchasesAccountNotFound);
      v.given[6] = false;
    }
  }
  if (v.given[7] && v.type == 4) {
    NoteImportError(kCardIgnored);
    v.given[7] = false;
  }
  if (v.given[8] && v.threshold != 0 && v.type != tax_code::kThresholdType) NoteImportError(kThresholdIgnored);
}

bool ReadTaxCodeRecord(TaxCodeImportValues& v) {
  return ReadMatchedImportFields([&v](std::int16_t field, const sys::CString& text) { ReadTaxCodeField(field, text, v); });
}

bool KeyUsed(std::int16_t type, std::int16_t index, std::int32_t value) {
  std::uint8_t key[4];
  PutField<std::int32_t>(key, 0, value);
  return FindRecordId(type, index, key, 4, kRelationEqual) != 0;
}

// Why the code may not take the new type; 0 when it may.
std::int32_t TypeChangeRefusal(std::int32_t code, std::int16_t type) {
  if (KeyUsed(kRecordTypeTaxAmount, 3, code)) return kTypeUsedByAmounts;
  if (type == 1 || type == 4) {
    if (GetSalesPurchasesDefaultId(0) == code) return kTypeIsSalesDefault;
    if (KeyUsed(kRecordTypeCard, 7, code) || KeyUsed(kRecordTypeCard, 8, code)) return kTypeUsedByCardsSales;
    if (KeyUsed(kRecordTypeItem, 15, code)) return kTypeUsedByItemsSales;
  }
  if (type == tax_code::kThresholdType) {
    if (GetSalesPurchasesDefaultId(1) == code) return kTypeIsPurchasesDefault;
    if (KeyUsed(kRecordTypeCard, 7, code) || KeyUsed(kRecordTypeCard, 8, code)) return kTypeUsedByCardsPurchases;
    if (KeyUsed(kRecordTypeItem, 14, code)) return kTypeUsedByItemsPurchases;
  }
  if (!IsImportableType(type)) return kTypeNotAllowed;
  return 0;
}

// A rate of 10 is stored as -10 for types 7 and 8 and as 10 for the others. The callers let no
// negative rate through, so the sign comes from the type alone.
double StoredRate(double rate, std::int16_t type) { return IsNegatedType(type) ? -rate : rate; }

void StoreCommonFields(std::int32_t code, const TaxCodeImportValues& v) {
  if (v.given[5]) SetTaxCodeAccount40(code, v.salesAccount);
  if (v.given[6]) SetTaxCodeAccount44(code, v.purchasesAccount);
  if (v.given[7]) SetTaxCodeCard(code, v.card);
  if (v.given[8] && v.type == tax_code::kThresholdType) SetTaxCodeThreshold(code, v.threshold);
  if (v.given[5] || v.given[6]) NotifyListUpdate(kAccountsListForChange, nullptr, false);
}

std::int32_t UpdateTaxCode(std::int32_t code, const TaxCodeImportValues& v) {
  if (v.given[2]) SetTaxCodeDescription(code, v.description);
  if (v.type != GetTaxCodeType(code)) {
    const std::int32_t refusal = TypeChangeRefusal(code, v.type);
    if (refusal != 0) {
      NoteImportError(refusal);
    } else {
      SetTaxCodeType(code, v.type);
      NotifyListUpdate(kTypeListForChange, nullptr, false);
    }
  }
  if (v.rateValid && v.rate >= 0) {
    SetTaxCodeRate(code, StoredRate(v.rate, v.type));
  } else {
    NoteImportError(kBadRateOnUpdate);
  }
  StoreCommonFields(code, v);
  return code;
}

std::int32_t CreateCode(const TaxCodeImportValues& v) {
  // CheckAccounts has cleared the flag of an account it could not find, so such a record notes 398
  // there and 395 here. Neither stops the code from being created without that account.
  if (HasSalesAccount(v.type) && !v.given[5]) NoteImportError(kNoSalesAccount);
  if (TypeIn(v.type, {3, 7, 8}) && !v.given[6]) NoteImportError(kNoPurchasesAccount);
  if (v.type == 1 && !v.given[6]) NoteImportError(kNoPurchasesAccountNoTax);
  // Comes after the account remarks, which are positive; -126 is negative, so it refuses the
  // record and the caller aborts the update.
  if (!IsImportableType(v.type)) {
    NoteImportError(kTypeNotImported);
    return 0;
  }
  const std::int32_t code = CreateTaxCode(v.code, v.type);
  if (code == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (v.given[2]) SetTaxCodeDescription(code, v.description);
  if (v.rateValid && v.rate >= 0) {
    SetTaxCodeRate(code, StoredRate(v.rate, v.type));
  } else {
    NoteImportError(kBadRateOnCreate);
  }
  StoreCommonFields(code, v);
  return code;
}

}  // namespace

std::int32_t ImportRecordsKind19() {
  ImportStatusCode = 0;
  TaxCodeImportValues v;
  const bool any = ReadTaxCodeRecord(v);
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (!any) return 0;
  // Each test asks for a status that is not yet negative, so the first refusal stands: a code
  // refused with -107 leaves its flag unset, but is not followed by -106.
  if (!v.given[1] && ImportStatusCode >= 0) NoteImportError(kNoCode);
  if (!v.given[3] && ImportStatusCode >= 0) NoteImportError(kNoType);
  if (!v.given[4] && ImportStatusCode >= 0) NoteImportError(kNoRate);
  if (ImportStatusCode >= 0) CheckAccounts(v);
  std::int32_t id = 0;
  if (ProgramFailureFlag == 0 && ImportStatusCode >= 0 && BeginUpdate()) {
    const std::int32_t existing = FindTaxCodeByCode(v.code);
    if (existing != 0 && ImportSettings.duplicateOption != 1) {
      NoteImportError(kCodeExists);
    } else {
      id = existing != 0 ? UpdateTaxCode(existing, v) : CreateCode(v);
    }
    // Must come before EndUpdate, so that values already set for a refused record are not kept.
    if (ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
  }
  LogImportRecord();
  return ImportStatusCode < 0 ? 0 : id;
}

void ImportTaxCodeRecord() { ImportRecordsKind19(); }

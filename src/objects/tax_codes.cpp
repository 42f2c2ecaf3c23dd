// Tax code records: reading and writing one code, its components, the
// predicates on where it may stand, and the tax arithmetic.
#include "objects/tax_codes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/notifications.h"
#include "data/tax_summary.h"
#include "objects/currency_records.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_tax_summary.h"
#include "objects/transaction_windows.h"
#include "core/memory.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// The code's record when it is long enough to hold every field; null else.
const std::uint8_t* UseTaxCode(std::int32_t code) {
  if (code <= 0) return nullptr;
  const std::uint8_t* r = UseRecord(kRecordTypeTaxCode, code);
  if (r == nullptr) return nullptr;
  // A record shorter than the 94 bytes of the layout is given back here, because a null result
  // tells the caller there is nothing to release. A non-null result stays in use until the caller
  // releases it under the same type and code.
  if (GetRecordSize(r) >= tax_code::kSize) return r;
  ReleaseRecord(kRecordTypeTaxCode, code);
  return nullptr;
}

}  // namespace

// A missing record and one too short both give -1, which stays apart from 0, the consolidated
// type. Callers test for a negative type to learn that a code does not exist.
std::int16_t GetTaxCodeType(std::int32_t code) {
  const std::uint8_t* r = UseTaxCode(code);
  if (r == nullptr) return -1;
  const auto type = GetField<std::int16_t>(r, tax_code::kType);
  ReleaseRecord(kRecordTypeTaxCode, code);
  return type;
}

std::string GetTaxCodeName(std::int32_t code) {
  if (code <= 0) return {};
  return RecordText(kRecordTypeTaxCode, code, tax_code::kCode, tax_code::kCodeLength);
}

// Type and rate are copied out before the release, so the components are read with the code's own
// record no longer held. A consolidated code's stored rate is ignored: components of 10 and 5 give
// 15 whatever its own field holds.
double GetTaxCodeRate(std::int32_t code) {
  const std::uint8_t* r = UseTaxCode(code);
  if (r == nullptr) return 0;
  const auto type = GetField<std::int16_t>(r, tax_code::kType);
  const auto rate = GetField<double>(r, tax_code::kRate);
  ReleaseRecord(kRecordTypeTaxCode, code);
  return type == tax_code::kConsolidated ? SumComponentRates(code) : rate;
}

// Adds the components' stored rate fields as they are, without looking at their types, so nothing
// compounds and nothing recurses. A component that cannot be read adds 0.
double SumComponentRates(std::int32_t code) {
  double sum = 0;
  for (std::int32_t component : TaxCode_ComponentIds(code)) {
    if (const std::uint8_t* r = UseTaxCode(component)) {
      sum += GetField<double>(r, tax_code::kRate);
      ReleaseRecord(kRecordTypeTaxCode, component);
    }
  }
  return sum;
}

// Scans the component index by the owner, the first four bytes of its key. Only ids are collected,
// so callers look the components up after the scan has ended. A code without component records
// gives an empty list.
std::vector<std::int32_t> TaxCode_ComponentIds(std::int32_t code) {
  std::vector<std::int32_t> components;
  if (code <= 0) return components;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, code);
  using namespace tax_component;
  for (std::uint8_t* r = FindRecord(kRecordType, kIndexOwner, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordType, kIndexOwner, prefix, 4, kRelationEqual)) {
    // The id is taken while the record is held, since the release needs it. A record too short for
    // the component field is left out of the result but still released.
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= kSize) components.push_back(GetField<std::int32_t>(r, kComponent));
    ReleaseRecord(kRecordType, id);
  }
  return components;
}

void RegisterTaxCodeReaders() {
  // A missing code has type -1 and so counts as not consolidated.
  SetConsolidatedTaxCodeProc([](std::int32_t code) { return GetTaxCodeType(code) == tax_code::kConsolidated; });
}

namespace {

constexpr double kThresholdFactor = 1.1;
constexpr std::int16_t kCodeList = 47;
constexpr std::int16_t kCodeTypeList = 201;
constexpr std::int16_t kAccountList = 209;
constexpr std::int16_t kNewCodeListA = 273;
constexpr std::int16_t kNewCodeListB = 274;
// The company record's default tax code of sales, then of purchases.
constexpr int kCompanyDefaultTaxCode = 244;
// The company record's comment tax code of sales, then of purchases.
constexpr int kCompanyCommentTaxCode = 508;

// T must have the stored width of the field at the offset: a double for the threshold, 32 bits for
// the accounts and the card.
template <typename T>
T ReadTaxCodeField(std::int32_t code, int offset, T fallback) {
  const std::uint8_t* r = UseTaxCode(code);
  if (r == nullptr) return fallback;
  const T value = GetField<T>(r, offset);
  ReleaseRecord(kRecordTypeTaxCode, code);
  return value;
}

// Writes through fill when the code can be used, marks the field and tells
// the lists.
template <typename Fill>
void WriteTaxCode(std::int32_t code, std::int32_t fieldId, Fill fill, std::initializer_list<std::int16_t> lists) {
  if (code <= 0) return;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeTaxCode, code, tax_code::kSize);
  if (r == nullptr) return;
  // The field is filled and marked while the record is held, and the lists are told only after the
  // release, when the new value is in place. A code that cannot be used returns earlier, so no
  // list is told of a change that did not happen.
  fill(r);
  MarkRecordChanged(fieldId, code);
  ReleaseRecord(kRecordTypeTaxCode, code);
  for (std::int16_t list : lists) NotifyListUpdate(list, nullptr, false);
}

// Every component's type, in position order.
std::vector<std::int16_t> ComponentTypes(std::int32_t code) {
  std::vector<std::int16_t> types;
  for (std::int32_t component : TaxCode_ComponentIds(code)) types.push_back(GetTaxCodeType(component));
  return types;
}

// A plain code is judged by its own type, a consolidated one by its components' types, where a
// single refused type is enough for false. A missing code gives true, and a missing component's -1
// matches none of the refused types.
bool ExcludesTypes(std::int32_t code, std::initializer_list<std::int16_t> refused) {
  const std::int16_t type = GetTaxCodeType(code);
  if (type < 0) return true;
  auto hit = [&](std::int16_t t) { return std::find(refused.begin(), refused.end(), t) != refused.end(); };
  if (type != tax_code::kConsolidated) return !hit(type);
  for (std::int16_t t : ComponentTypes(code)) {
    if (hit(t)) return false;
  }
  return true;
}

// Asks only for an id, so there is no record to release afterwards.
bool HasKey(std::int16_t type, std::int16_t index, std::int32_t value) {
  std::uint8_t key[4];
  PutField<std::int32_t>(key, 0, value);
  return FindRecordId(type, index, key, 4, kRelationEqual) != 0;
}

// A value of the amount's sign and the limit's size.
double Signed(double limit, double amount) { return amount < 0 ? -limit : limit; }

// Rounding also catches divisors that are merely close to 0. A rate of -99.7 % gives 0.003, which
// rounds to 0, and the callers return 0 instead of an amount about 333 times too large.
bool IsZeroAtCents(double divisor) { return RoundToDecimals(2, divisor) == 0; }

}  // namespace

std::string GetTaxCodeDescription(std::int32_t code) {
  if (code <= 0) return {};
  return RecordText(kRecordTypeTaxCode, code, tax_code::kDescription, tax_code::kDescriptionLength);
}

double GetTaxCodeThreshold(std::int32_t code) { return ReadTaxCodeField<double>(code, tax_code::kThreshold, 0); }
std::int32_t GetTaxCodeAccount40(std::int32_t code) {
  return ReadTaxCodeField<std::int32_t>(code, tax_code::kSalesAccount, 0);
}
std::int32_t GetTaxCodeAccount44(std::int32_t code) {
  return ReadTaxCodeField<std::int32_t>(code, tax_code::kPurchasesAccount, 0);
}
std::int32_t GetTaxCodeCard(std::int32_t code) { return ReadTaxCodeField<std::int32_t>(code, tax_code::kCard, 0); }

std::int32_t FindTaxCodeByCode(const char* text) {
  // The key starts as zeros and is searched over the field's full four bytes, so a shorter text is
  // compared together with its padding and not as a prefix.
  std::uint8_t key[tax_code::kCodeLength] = {};
  PutFieldText(key, 0, text, tax_code::kCodeLength);
  return FindRecordId(kRecordTypeTaxCode, tax_code::kIndexCode, key, tax_code::kCodeLength, kRelationEqual);
}

void SetTaxCodeCode(std::int32_t code, const char* text) {
  WriteTaxCode(
      code, tax_code::kFieldCode, [&](std::uint8_t* r) { PutFieldText(r, tax_code::kCode, text, tax_code::kCodeLength); },
      {kCodeList, kCodeTypeList});
}

void SetTaxCodeDescription(std::int32_t code, const char* text) {
  WriteTaxCode(
      code, tax_code::kFieldDescription,
      [&](std::uint8_t* r) { PutFieldText(r, tax_code::kDescription, text, tax_code::kDescriptionLength); }, {});
}

void SetTaxCodeRate(std::int32_t code, double rate) {
  WriteTaxCode(code, tax_code::kFieldRate, [&](std::uint8_t* r) { PutField<double>(r, tax_code::kRate, rate); }, {});
}

void SetTaxCodeType(std::int32_t code, std::int16_t type) {
  WriteTaxCode(
      code, tax_code::kFieldType, [&](std::uint8_t* r) { PutField<std::int16_t>(r, tax_code::kType, type); },
      {kCodeTypeList});
}

void SetTaxCodeAccount40(std::int32_t code, std::int32_t account) {
  WriteTaxCode(
      code, tax_code::kFieldSalesAccount,
      [&](std::uint8_t* r) { PutField<std::int32_t>(r, tax_code::kSalesAccount, account); }, {kAccountList});
}

void SetTaxCodeAccount44(std::int32_t code, std::int32_t account) {
  WriteTaxCode(
      code, tax_code::kFieldPurchasesAccount,
      [&](std::uint8_t* r) { PutField<std::int32_t>(r, tax_code::kPurchasesAccount, account); }, {kAccountList});
}

void SetTaxCodeThreshold(std::int32_t code, double amount) {
  WriteTaxCode(
      code, tax_code::kFieldThreshold, [&](std::uint8_t* r) { PutField<double>(r, tax_code::kThreshold, amount); }, {});
}

void SetTaxCodeCard(std::int32_t code, std::int32_t card) {
  WriteTaxCode(code, tax_code::kFieldCard, [&](std::uint8_t* r) { PutField<std::int32_t>(r, tax_code::kCard, card); },
               {});
}

// Fills in only the type and the text; rate, threshold, accounts and card are left to the setters.
// One field number marks the whole record as changed, and the four lists are told once the record
// is released.
std::int32_t CreateTaxCode(const char* text, std::int16_t type) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeTaxCode, tax_code::kNewKind, &id);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeTaxCode, id, tax_code::kSize) : nullptr;
  if (r == nullptr) return 0;
  PutField<std::int16_t>(r, tax_code::kType, type);
  PutFieldText(r, tax_code::kCode, text, tax_code::kCodeLength);
  MarkRecordChanged(tax_code::kFieldWhole, id);
  ReleaseRecord(kRecordTypeTaxCode, id);
  for (std::int16_t list : {kCodeList, kCodeTypeList, kNewCodeListA, kNewCodeListB}) {
    NotifyListUpdate(list, nullptr, false);
  }
  return id;
}

std::int32_t TaxCodeComponent_NextPosition(std::int32_t consolidated) {
  using namespace tax_component;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, consolidated);
  // The last record under the owner has the highest position, so positions 0, 1 and 4 give 5: gaps
  // are not filled again.
  const std::uint8_t* last = FindLastRecord(kRecordType, kIndexOwner, prefix, 4, kRelationEqual);
  if (last == nullptr) return 0;
  const std::int32_t position = GetRecordSize(last) >= kSize ? GetField<std::int32_t>(last, kPosition) + 1 : 0;
  ReleaseRecord(kRecordType, RecordImageId(last));
  return position;
}

std::int32_t TaxCodeComponent_Create(std::int32_t consolidated, std::int32_t component) {
  using namespace tax_component;
  // The position is worked out before the new record exists, so that record cannot be taken for
  // the last one.
  const std::int32_t position = TaxCodeComponent_NextPosition(consolidated);
  std::int32_t id = 0;
  NewRecord(kRecordType, kNewKind, &id);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordType, id, kSize) : nullptr;
  if (r == nullptr) return 0;
  PutField<std::int32_t>(r, kOwner, consolidated);
  PutField<std::int32_t>(r, kComponent, component);
  PutField<std::int32_t>(r, kPosition, position);
  // The number for a whole record is its type times 525: here 36 * 525 = 18900, just as tax codes
  // have 30 * 525 = 15750, kFieldWhole.
  MarkRecordChanged(kRecordType * 525, id);
  ReleaseRecord(kRecordType, id);
  return id;
}

void TaxCode_DeleteComponents(std::int32_t consolidated) {
  using namespace tax_component;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, consolidated);
  // The search starts afresh after each deletion instead of stepping on from a record that is
  // gone. The loop ends when the index has no entry left for the owner, so it relies on
  // DeleteRecord removing that entry.
  for (std::int32_t id = FindRecordId(kRecordType, kIndexOwner, prefix, 4, kRelationEqual); id != 0;
       id = FindRecordId(kRecordType, kIndexOwner, prefix, 4, kRelationEqual)) {
    DeleteRecord(kRecordType, id);
  }
}

// Sums the rates that apply to an amount from its first cent. Type 6 is left out because it taxes
// only the part above its limit, and type 1 because it adds no tax: components of 10 (type 3) and
// 25 (type 6) give 10.
double SumRatesExceptThresholdTypes(std::int32_t code) {
  double sum = 0;
  for (std::int32_t component : TaxCode_ComponentIds(code)) {
    const std::int16_t type = GetTaxCodeType(component);
    if (type != tax_code::kThresholdType && type != tax_code::kNoTax) sum += GetTaxCodeRate(component);
  }
  return sum;
}

bool HasThresholdComponent(std::int32_t code) { return FindThresholdComponent(code) != -1; }

// Gives the first threshold component in position order, or -1 for none, not the 0 that other
// lookups here use. The code's own type is not looked at, so callers test for a plain type 6 code
// separately.
std::int32_t FindThresholdComponent(std::int32_t code) {
  for (std::int32_t component : TaxCode_ComponentIds(code)) {
    if (GetTaxCodeType(component) == tax_code::kThresholdType) return component;
  }
  return -1;
}

// Looks at the components alone; a code without any gives false even when its own type is the one
// asked for.
bool TaxCode_HasComponentOfType(std::int32_t code, std::int16_t type) {
  const std::vector<std::int16_t> types = ComponentTypes(code);
  return std::find(types.begin(), types.end(), type) != types.end();
}

// Only a consolidated code needs components, so every other type passes, and so does a missing
// code with its type of -1.
bool TaxCode_HasComponents(std::int32_t code) {
  if (GetTaxCodeType(code) != tax_code::kConsolidated) return true;
  return HasKey(tax_component::kRecordType, tax_component::kIndexOwner, code);
}

bool TaxCode_IsComponentOf(std::int32_t consolidated, std::int32_t component) {
  const std::vector<std::int32_t> ids = TaxCode_ComponentIds(consolidated);
  return std::find(ids.begin(), ids.end(), component) != ids.end();
}

bool TaxCode_ExcludesTypes1_4_9(std::int32_t code) { return ExcludesTypes(code, {1, 4, 9}); }
bool TaxCode_ExcludesTypes6_10(std::int32_t code) { return ExcludesTypes(code, {6, 10}); }

std::int32_t GetSalesPurchasesDefaultId(std::int32_t side) {
  // The side is checked first because it becomes part of the field offset: 244 for sales, 248 for
  // purchases.
  if (side < 0 || side > 1 || GetCompanyInfoRecord() == 0) return 0;
  return GetCompanyLong(kCompanyDefaultTaxCode + 4 * side);
}

std::int32_t GetSalesPurchasesCommentId(std::int32_t side) {
  if (side < 0 || side > 1 || GetCompanyInfoRecord() == 0) return 0;
  return GetCompanyLong(kCompanyCommentTaxCode + 4 * side);
}

bool TaxCode_IsSalesPurchasesDefault(std::int32_t code) {
  // The test for a positive code matters because an unreadable default reads as 0, which would
  // otherwise match a code of 0.
  return code > 0 && (GetSalesPurchasesDefaultId(0) == code || GetSalesPurchasesDefaultId(1) == code);
}

bool TaxCode_IsInUse(std::int32_t code) {
  if (code <= 0 || GetKey(kRecordTypeTaxCode, code) == 0) return false;
  // The defaults are fields of the company record, which the index searches below do not cover.
  if (TaxCode_IsSalesPurchasesDefault(code)) return true;
  // Each pair is a record type and the number of an index of that type whose key begins with the
  // tax code. The first match settles the answer.
  static constexpr std::int16_t kUses[][2] = {{5, 14},  {5, 15}, {19, 3}, {19, 4}, {8, 11}, {11, 7},
                                              {21, 2},  {22, 6}, {7, 12}, {15, 8}, {16, 6}};
  for (const auto& use : kUses) {
    if (HasKey(use[0], use[1], code)) return true;
  }
  return false;
}

// Walks the tax codes in the order of the code index, so the first match is first by code text and
// not by id. Id 1 is passed over even when it has type 2, and 0 means there is none.
std::int32_t TaxCode_FindFirstOfType2() {
  std::uint8_t key[8] = {' ', 0, 0, 0, ' ', 0, 0, 0};
  for (const std::uint8_t* r = FindRecord(kRecordTypeTaxCode, tax_code::kIndexCode, key, 8, kRelationGreater);
       r != nullptr; r = NextRecord(kRecordTypeTaxCode, tax_code::kIndexCode)) {
    const std::int32_t id = RecordImageId(r);
    const bool found = id != 1 && GetRecordSize(r) >= tax_code::kSize && GetField<std::int16_t>(r, tax_code::kType) == 2;
    // Released before the return, so that the match is not left in use either.
    ReleaseRecord(kRecordTypeTaxCode, id);
    if (found) return id;
  }
  return 0;
}

// Made to be called once per code with a shared counter that the caller sets to 0. With two codes
// of the type, the first call leaves 1 and gives true, the second leaves 2 and gives false; codes
// of other types leave the counter alone.
bool TaxCode_CountOfType(std::int32_t code, std::int16_t type, std::int32_t* counter) {
  if (GetTaxCodeType(code) != type) return true;
  ++*counter;
  return *counter <= 1;
}

bool Transaction_AtMostOneThresholdLine(std::int32_t code, std::int32_t kind, std::int32_t currentLine) {
  const TransactionWindowState* state = GetTransactionWindowState(kind);
  if (state == nullptr) return true;
  auto taxesAboveThreshold = [](std::int32_t c) {
    return GetTaxCodeType(c) == tax_code::kThresholdType || HasThresholdComponent(c);
  };
  // The handle holds whole line records end to end, so its size in bytes divided by the size of
  // one gives the number of lines.
  const std::int32_t lines =
      state->lines != nullptr ? GetHandleSize(state->lines) / static_cast<std::int32_t>(sizeof(TransactionLine)) : 0;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < lines; ++i) {
    if (taxesAboveThreshold(i == currentLine ? code : state->lines[i].taxCode)) ++count;
  }
  // A current line past the stored ones is a new line the loop never met, so its code is counted
  // here. With one stored threshold line and another such code on the new line, the count is 2 and
  // the answer false.
  if (currentLine >= lines && taxesAboveThreshold(code)) ++count;
  return count < 2;
}

// Type 5 components tax the amount plus the type 3 tax, hence the extra product at the end. With
// 10 of type 3 and 5 of type 5 the result is 15 + 5 * 10 / 100 = 15.5.
double GetEffectiveTaxRate(std::int32_t code) {
  if (code <= 0) return 0;
  const std::int16_t type = GetTaxCodeType(code);
  if (type == tax_code::kNoTax) return 0;
  if (type != tax_code::kConsolidated) return GetTaxCodeRate(code);
  double total = 0;
  double compounding = 0;
  double base = 0;
  for (std::int32_t component : TaxCode_ComponentIds(code)) {
    const std::int16_t componentType = GetTaxCodeType(component);
    if (componentType == tax_code::kNoTax) continue;
    const double rate = GetTaxCodeRate(component);
    total += rate;
    if (componentType == tax_code::kCompounding) compounding += rate;
    if (componentType == tax_code::kCompoundBase) base += rate;
  }
  return total + compounding * base / 100;
}

// Local currency, and a window with no transaction currency held for its slot, both count as a
// rate of 1.
double GetWindowExchangeRate(std::int32_t windowKind) {
  if (IsLocalCurrency(GetWindowCurrency(windowKind))) return 1.0;
  const TransactionCurrency* held = GetWindowTransactionCurrency(FindWindowSlot(windowKind));
  return held != nullptr ? held->rate : 1.0;
}

double TaxThresholdLimit(std::int32_t thresholdCode) {
  const double divisor = GetWindowExchangeRate(GetWindowKind(CurrentWindow)) * kThresholdFactor;
  // Written as a negated comparison so that a divisor that is not a number is caught as well. No
  // amount exceeds the infinite limit, so the callers need no case of their own for it.
  if (!(divisor > 0) || !std::isfinite(divisor)) return HUGE_VAL;
  // A threshold of 1100 at an exchange rate of 2 gives 1100 / (2 * 1.1) = 500.
  return GetTaxCodeThreshold(thresholdCode) / divisor;
}

// The amount without tax goes in, the amount with tax comes out. A code that is missing or of type
// 1 has an effective rate of 0, so the amount only gets rounded.
double AddTaxToAmount(double x, std::int32_t code) {
  const double f = 1 + GetEffectiveTaxRate(code) / 100;
  if (IsZeroAtCents(f)) return 0;
  const std::int16_t type = GetTaxCodeType(code);
  double result = x * f;
  if (type == tax_code::kConsolidated) {
    const double s = SumRatesExceptThresholdTypes(code);
    result = x * (1 + s / 100);
    const std::int32_t t = FindThresholdComponent(code);
    if (t != -1) {
      const double limit = TaxThresholdLimit(t);
      if (std::fabs(x) > limit) {
        // Only the part beyond the limit bears the threshold rate, and Signed makes this hold for
        // negative amounts too. With 1500, a limit of 1000, other rates of 10 and a threshold rate
        // of 25, the result is 150 + 1500 + 0.25 * 500 = 1775.
        const double excess = x - Signed(limit, x);
        result = x * (s / 100) + x + (GetEffectiveTaxRate(t) / 100) * excess;
      }
    }
  } else if (type == tax_code::kThresholdType) {
    const double limit = TaxThresholdLimit(code);
    // A plain threshold code leaves amounts up to the limit untouched. At 25 % and a limit of
    // 1000, 1500 becomes 1500 + 0.25 * 500 = 1625.
    result = std::fabs(x) > limit ? x + (GetTaxCodeRate(code) / 100) * (x - Signed(limit, x)) : x;
  }
  return RoundToDecimals(4, result);
}

// The reverse of AddTaxToAmount: a is the amount with tax for all units together, and r is a rate
// in percent. Threshold limits apply to one unit, so a is divided by units for the test and
// multiplied back after it. No units gives 0.
double RemoveTaxFromAmount(double a, std::int32_t code, double r, const TaxSummaryRates* summary, bool plainRate,
                           double units) {
  double e = 1 + r / 100;
  if (IsZeroAtCents(e) || units == 0) return 0;
  const std::int16_t type = GetTaxCodeType(code);
  double result = a / e;
  if (type == tax_code::kConsolidated) {
    const std::int32_t t = FindThresholdComponent(code);
    if (t != -1) {
      // The summary's rate without the threshold type is in percent like the sum of the codes'
      // rates, so both are divided by 100. TaxSummary_GetRate, used further down, is taken as a
      // fraction already.
      const double s = (summary != nullptr ? TaxSummary_GetRateExcludingType(*summary, code, tax_code::kThresholdType)
                                           : SumRatesExceptThresholdTypes(code)) /
                       100;
      const double v = a / units;
      const double w = 1 + s;
      if (IsZeroAtCents(w)) return 0;
      const double limit = TaxThresholdLimit(t);
      result = a / w;
      // The limit is for amounts without tax, so the other rates are taken out of the unit amount
      // before the comparison.
      if (std::fabs(v / w) > limit) {
        const double rt = summary != nullptr ? TaxSummary_GetRate(*summary, t) : GetTaxCodeRate(t) / 100;
        const double divisor = rt + s + 1;
        if (IsZeroAtCents(divisor)) return 0;
        // Solves the formula of AddTaxToAmount for the amount without tax. For 1775 with one unit,
        // a limit of 1000 and rates of 0.1 and 0.25: (0.25 * 1000 + 1775) / 1.35 = 1500.
        result = ((rt * Signed(limit, a) + v) * units) / divisor;
      }
    } else if (!plainRate && summary != nullptr && TaxCode_HasComponentOfType(code, tax_code::kNoTax)) {
      // With a type 1 component the transaction's own summary rate replaces r, unless the caller
      // asked for the plain rate.
      e = 1 + TaxSummary_GetRate(*summary, code);
      if (IsZeroAtCents(e)) return 0;
      result = a / e;
    }
  } else if (type == tax_code::kThresholdType) {
    const double v = a / units;
    const double limit = TaxThresholdLimit(code);
    // Up to the limit the amount holds no tax, so it replaces the quotient worked out at the top.
    result = a;
    if (std::fabs(v) > limit) {
      const double rt = summary != nullptr ? TaxSummary_GetRate(*summary, code) : GetTaxCodeRate(code) / 100;
      if (IsZeroAtCents(rt + 1)) return 0;
      // With 1625 for one unit, a limit of 1000 and a rate of 0.25 this gives (250 + 1625) / 1.25
      // = 1500.
      result = ((rt * Signed(limit, a) + v) * units) / (rt + 1);
    }
  } else if (type == tax_code::kNoTax && !plainRate) {
    // A type 1 code returns the amount whatever r says; with plainRate set, the division by r at
    // the top stands.
    result = a;
  }
  return RoundToDecimals(4, result);
}

// Takes every rate from the tax codes themselves, for callers without a transaction summary.
double RemoveTaxFromAmountSimple(double a, std::int32_t code, double units) {
  return RemoveTaxFromAmount(a, code, GetEffectiveTaxRate(code), nullptr, true, units);
}

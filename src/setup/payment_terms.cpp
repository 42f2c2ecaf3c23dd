// Payment-terms records shared by content; see payment_terms.h.
#include "setup/payment_terms.h"

#include <cstring>

#include "data/company_record.h"
#include "data/record_navigation.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"

namespace {

constexpr int kLateChargeOffset = 16;
constexpr int kDiscountOffset = 24;
constexpr int kTypeOffset = 32;
constexpr int kDiscountDaysOffset = 34;
constexpr int kBalanceDueOffset = 36;
constexpr std::int32_t kTermsRecordLength = 38;
constexpr std::int16_t kContentIndex = 2;
constexpr int kDefaultTermsOffset = 252;  // + 4 x side
constexpr std::int32_t kFieldDefaultTerms = 611;  // + side
// Users of a terms record, keyed on its id: cards (type 11, index 6),
// sales and purchases (type 15, index 7), recurring transactions (21, 7).
struct TermsUser {
  std::int16_t type;
  std::int16_t index;
};
constexpr TermsUser kTermsUsers[] = {{11, 6}, {15, 7}, {21, 7}};

template <typename T>
void Put(std::uint8_t* bytes, int offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

template <typename T>
T Get(const std::uint8_t* bytes, int offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

}  // namespace

bool IsDayOfMonthTermsType(std::int16_t type) { return type == 3 || type == 5; }

PaymentTerms ChangeTermsType(const PaymentTerms& terms, std::int16_t newType) {
  PaymentTerms changed = terms;
  changed.type = newType;
  if (newType == 0 || newType == 1) {
    changed.discountDays = changed.balanceDueDays = 0;
    changed.discount = changed.lateCharge = 0;
  } else if (IsDayOfMonthTermsType(newType) != IsDayOfMonthTermsType(terms.type)) {
    changed.discountDays = 0;
    changed.balanceDueDays = IsDayOfMonthTermsType(newType) ? 30 : 0;
  }
  return changed;
}

std::int32_t GetSalesPurchasesDefaultValue(std::int16_t side) {
  if (side != 0 && side != 1) return 0;
  return GetCompanyLong(kDefaultTermsOffset + 4 * side);
}

bool ReadTermsRecord(std::int32_t id, PaymentTerms* terms) {
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeTerms, id);
  if (record == nullptr) return false;
  const bool whole = GetRecordSize(record) >= kTermsRecordLength;
  if (whole) {
    terms->lateCharge = Get<double>(record, kLateChargeOffset);
    terms->discount = Get<double>(record, kDiscountOffset);
    terms->type = Get<std::int16_t>(record, kTypeOffset);
    terms->discountDays = Get<std::int16_t>(record, kDiscountDaysOffset);
    terms->balanceDueDays = Get<std::int16_t>(record, kBalanceDueOffset);
  }
  ReleaseRecord(kRecordTypeTerms, id);
  return whole;
}

bool IsDayOfMonthTerms(std::int16_t side) {
  PaymentTerms terms{};
  return ReadTermsRecord(GetSalesPurchasesDefaultValue(side), &terms) && IsDayOfMonthTermsType(terms.type);
}

bool IsTermsRecordInUse(std::int32_t id) {
  if (id == GetSalesPurchasesDefaultValue(0) || id == GetSalesPurchasesDefaultValue(1)) return true;
  for (const TermsUser& user : kTermsUsers) {
    if (FindRecordId(user.type, user.index, reinterpret_cast<const std::uint8_t*>(&id), 4, kRelationEqual) != 0) {
      return true;
    }
  }
  return false;
}

std::int32_t FindOrCreateTermsRecord(const PaymentTerms& terms) {
  std::uint8_t key[22];
  Put(key, 0, terms.type);
  Put(key, 2, terms.balanceDueDays);
  Put(key, 4, terms.discountDays);
  Put(key, 6, terms.lateCharge);
  Put(key, 14, terms.discount);
  if (std::int32_t id = FindRecordId(kRecordTypeTerms, kContentIndex, key, sizeof key, kRelationEqual); id != 0) {
    return id;
  }
  std::int32_t id = 0;
  NewRecord(kRecordTypeTerms, kTermsKind, &id);
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeTerms, id);
  if (record == nullptr) {
    MarkUpdateForAbort();
    return 0;
  }
  if (GetRecordSize(record) < kTermsRecordLength) ResizeRecordBody(kRecordTypeTerms, id, &record, kTermsRecordLength);
  Put(record, kLateChargeOffset, terms.lateCharge);
  Put(record, kDiscountOffset, terms.discount);
  Put(record, kTypeOffset, terms.type);
  Put(record, kDiscountDaysOffset, terms.discountDays);
  Put(record, kBalanceDueOffset, terms.balanceDueDays);
  MarkRecordChanged(RecordFieldId(kRecordTypeTerms, 0), id);
  ReleaseRecord(kRecordTypeTerms, id);
  return id;
}

void SetSalesPurchasesDefaultValue(std::int16_t side, std::int32_t id) {
  if (side != 0 && side != 1) return;
  const std::int32_t previous = GetSalesPurchasesDefaultValue(side);
  if (previous == id) return;
  SetCompanyLong(kDefaultTermsOffset + 4 * side, kFieldDefaultTerms + side, id);
  if (previous != 0 && !IsTermsRecordInUse(previous)) DeleteRecord(kRecordTypeTerms, previous);
}

bool StoreDefaultTerms(std::int16_t side, const PaymentTerms& terms) {
  const std::int32_t id = FindOrCreateTermsRecord(terms);
  if (id == 0) return false;
  SetSalesPurchasesDefaultValue(side, id);
  return true;
}

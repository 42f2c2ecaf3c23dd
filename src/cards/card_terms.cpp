// Terms records: the reference test, finding or making the record of a set
// of values, and the card's and the company's pointers to them.
#include "cards/card_terms.h"

#include <cstring>

#include "cards/card_fields.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"

namespace {

// Keeps payment terms as shared records that are replaced, not edited. A change is made on a copy
// of the values, FindOrCreateTermsRecord turns the copy into a record number, and the card or
// company pointer is moved to it. The old record is then deleted if no pointer to it is found.
// There is no use count: references are looked up in the company defaults and in the indexes of
// cards and of types 15 and 21. The pointer therefore has to move before the old record is tested.
constexpr int kCompanyDefaultTermsOffset = 252;  // + 4 x side
constexpr std::int32_t kFieldCompanyDefaultTerms = 611;
constexpr std::int16_t kDocumentType = 15;
constexpr std::int16_t kDocumentTermsIndex = 7;
constexpr std::int16_t kRecurringType = 21;
constexpr std::int16_t kRecurringTermsIndex = 7;
// Three 2-byte numbers and two 8-byte doubles: 6 + 16.
constexpr int kValuesKeyLength = 22;

// The native prefix of the values key: rule, day value 2, day value 1,
// late charge, discount.
void MakeValuesKey(const TermsValues& v, std::uint8_t* key) {
  // The pieces must keep this order, which differs from that of TermsValues: days2 comes before
  // days1 and the late charge before the discount.
  std::memcpy(key, &v.rule, 2);
  std::memcpy(key + 2, &v.days2, 2);
  std::memcpy(key + 4, &v.days1, 2);
  std::memcpy(key + 6, &v.lateCharge, 8);
  std::memcpy(key + 14, &v.discount, 8);
}

// Whether a card other than the one given points to the terms record; the
// card in use may still be indexed by the terms it held before.
bool OtherCardUsesTerms(std::int32_t terms, std::int32_t exceptCard) {
  const auto* key = reinterpret_cast<const std::uint8_t*>(&terms);
  std::int32_t id = FindRecordId(kRecordTypeCard, card::kIndexTerms, key, 4, kRelationEqual);
  std::int32_t previous = 0;
  // Stops at the end of the matches, and also when the walk returns the same card again, which
  // would otherwise loop forever.
  while (id != 0 && id != previous) {
    // With exceptCard 0 the first card found already counts, as no id in this loop is 0.
    if (id != exceptCard) return true;
    previous = id;
    id = NextMatchingRecordId(kRecordTypeCard, card::kIndexTerms, key, 4, kRelationEqual);
  }
  return false;
}

bool IsTermsRecordReferencedBesides(std::int32_t terms, std::int32_t exceptCard) {
  // 0 means no terms, so there is no record that could be referenced.
  if (terms == 0) return false;
  if (terms == GetSalesPurchasesDefaultValue(0) || terms == GetSalesPurchasesDefaultValue(1)) return true;
  return OtherCardUsesTerms(terms, exceptCard) || KeyWithValueExists(kDocumentType, kDocumentTermsIndex, terms) ||
         KeyWithValueExists(kRecurringType, kRecurringTermsIndex, terms);
}

}  // namespace

bool IsDayOfMonthRule(std::int16_t rule) { return rule == 3 || rule == 5; }

bool IsTermsRecordReferenced(std::int32_t terms) { return IsTermsRecordReferencedBesides(terms, 0); }

void Card_SetTermsRecord(std::int32_t cardId, std::int32_t terms) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  const std::int32_t old = GetField<std::int32_t>(card, card::kTerms);
  if (terms != old) {
    PutField<std::int32_t>(card, card::kTerms, terms);
    MarkRecordChanged(card::FieldId(13), cardId);
  }
  // The card is released with its new pointer before the test below, which makes no exception for
  // it: if the card were still found under the old terms, the old record would be kept.
  ReleaseCard(cardId);
  // The test against the new number matters when nothing changed, since the card then still points
  // to this record.
  if (old != 0 && old != terms && !IsTermsRecordReferenced(old)) DeleteRecord(terms::kRecordType, old);
}

void CardRecord_SetTermsRecord(std::uint8_t* card, std::int32_t terms) {
  const std::int32_t cardId = RecordImageId(card);
  const std::int32_t old = GetField<std::int32_t>(card, card::kTerms);
  if (terms == old) return;
  PutField<std::int32_t>(card, card::kTerms, terms);
  MarkRecordChanged(card::FieldId(13), cardId);
  // The caller still has the card in use, so the index may list it under the old terms. Leaving
  // this card out of the search keeps it from holding on to a record it no longer points to.
  if (old != 0 && !IsTermsRecordReferencedBesides(old, cardId)) DeleteRecord(terms::kRecordType, old);
}

bool ReadTermsValues(std::int32_t terms, TermsValues* values) {
  *values = {};
  const std::uint8_t* record = terms > 0 ? UseRecord(terms::kRecordType, terms) : nullptr;
  if (record == nullptr) return false;
  values->rule = GetField<std::int16_t>(record, terms::kRule);
  values->days1 = GetField<std::int16_t>(record, terms::kDays1);
  values->days2 = GetField<std::int16_t>(record, terms::kDays2);
  values->discount = GetField<double>(record, terms::kDiscount);
  values->lateCharge = GetField<double>(record, terms::kLateCharge);
  ReleaseRecord(terms::kRecordType, terms);
  return true;
}

std::int32_t FindOrCreateTermsRecord(const TermsValues& v) {
  std::uint8_t key[kValuesKeyLength];
  MakeValuesKey(v, key);
  // The search comes before the creation so that equal values share one record. It matches the
  // whole key, so a difference in any one value leads to a record of its own.
  std::int32_t id = FindRecordId(terms::kRecordType, terms::kIndexValues, key, kValuesKeyLength, kRelationEqual);
  if (id != 0) return id;
  NewRecord(terms::kRecordType, terms::kKind, &id);
  std::uint8_t* record = UseRecordAtLeast(terms::kRecordType, id, terms::kSize);
  // 0 tells the caller that no record could be filled; Card_SetTermsValue then leaves the card's
  // pointer alone.
  if (record == nullptr) return 0;
  PutField<std::int16_t>(record, terms::kRule, v.rule);
  PutField<std::int16_t>(record, terms::kDays1, v.days1);
  PutField<std::int16_t>(record, terms::kDays2, v.days2);
  PutField<double>(record, terms::kDiscount, v.discount);
  PutField<double>(record, terms::kLateCharge, v.lateCharge);
  MarkRecordChanged(terms::kFieldWhole, id);
  ReleaseRecord(terms::kRecordType, id);
  return id;
}

void ApplyTermsChange(TermsValues* v, std::int32_t field, std::int16_t shortValue, double doubleValue) {
  switch (field) {
    case kTermsFieldRule: {
      // Taken before the rule is overwritten, as the comparison below needs the old kind.
      const bool wasDayKind = IsDayOfMonthRule(v->rule);
      v->rule = shortValue;
      if (shortValue == 0 || shortValue == 1) {
        *v = TermsValues{shortValue};
      } else if (IsDayOfMonthRule(shortValue) != wasDayKind) {
        // Day numbers of one kind mean nothing in the other. From rule 2 to 3 the days become 0
        // and 30, from 3 to 2 both become 0, and from 3 to 5 they stay. Discount and late charge
        // are kept in each case.
        v->days1 = 0;
        v->days2 = IsDayOfMonthRule(shortValue) ? 30 : 0;
      }
      break;
    }
    case kTermsFieldDays2:
    case kTermsFieldDays2Alt:
      v->days2 = shortValue;
      break;
    case kTermsFieldDays1:
      v->days1 = shortValue;
      break;
    case kTermsFieldDiscount:
      v->discount = doubleValue;
      break;
    case kTermsFieldLateCharge:
      v->lateCharge = doubleValue;
      break;
    default:
      break;
  }
}

// Works on a copy because other cards may share the current record; writing into it would change
// their terms too. On false the card still points to its old terms.
bool Card_SetTermsValue(std::uint8_t* card, std::int32_t field, std::int16_t shortValue, double doubleValue) {
  // A card without terms starts from no terms at all.
  TermsValues values;
  const std::int32_t current = GetField<std::int32_t>(card, card::kTerms);
  if (current != 0 && !ReadTermsValues(current, &values)) return false;
  ApplyTermsChange(&values, field, shortValue, doubleValue);
  const std::int32_t terms = FindOrCreateTermsRecord(values);
  if (terms == 0) return false;
  CardRecord_SetTermsRecord(card, terms);
  return true;
}

std::int32_t GetSalesPurchasesDefaultValue(std::int32_t side) {
  if (side < 0 || side > 1 || GetCompanyInfoRecord() == 0) return 0;
  // Two 4-byte numbers side by side: offset 252 for side 0 and 256 for side 1.
  return GetCompanyLong(kCompanyDefaultTermsOffset + 4 * side);
}

void SetSalesPurchasesDefaultValue(std::int32_t side, std::int32_t terms) {
  if (side < 0 || side > 1) return;
  const std::int32_t old = GetSalesPurchasesDefaultValue(side);
  if (old == terms) return;
  // Stored before the test below, which reads both defaults again: the side just changed no longer
  // counts, while the other side still protects a record it shares.
  SetCompanyLong(kCompanyDefaultTermsOffset + 4 * side, kFieldCompanyDefaultTerms + side, terms);
  if (old != 0 && !IsTermsRecordReferenced(old)) DeleteRecord(terms::kRecordType, old);
}

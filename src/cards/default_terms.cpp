// Loading and storing the default terms of a side.
#include "cards/default_terms.h"

#include "cards/card_codes.h"
#include "cards/card_creation.h"
#include "cards/card_services.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/tax_codes.h"

namespace {

// Loads a side's defaults from the company record into one struct and writes back only the values
// the user changed. A store works with three copies: what the window loaded, what the user edited
// and what the file holds now. DefaultTerms_Store makes its first checks and asks about another
// user's change before BeginUpdate, then reads the file again inside the update and hands all
// three copies to WriteChanges. A terms record that cannot be had sets ProgramFailureFlag, and the
// final result is read from that flag.
constexpr std::int16_t kTermsTexts = 1760;
constexpr std::int16_t kItemLateCharge = 27;
constexpr std::int16_t kItemDiscount = 28;
constexpr std::int16_t kItemChangedMeanwhile = 29;
constexpr std::int16_t kItemNoTaxCode = 30;
constexpr int kCompanyDefaultTaxCode = 244;
constexpr std::int32_t kFieldDefaultTaxCode = 609;
constexpr int kCompanyPriceLevel = 440;
constexpr std::int32_t kFieldPriceLevel = 674;
constexpr int kCompanyPriceLevelNames = 60;
constexpr std::int16_t kFirstPriceLevelName = 8;
// The card type whose tax-code check applies: customers on the sales side;
// on the purchases side only the check every code passes.
constexpr std::int32_t kTaxCheckBySide[] = {0, 3};

bool SameTerms(const TermsValues& a, const TermsValues& b) {
  return a.rule == b.rule && a.days1 == b.days1 && a.days2 == b.days2 && a.discount == b.discount &&
         a.lateCharge == b.lateCharge;
}

bool Refuse(std::int16_t item) {
  AlertFromStringList(kTermsTexts, item);
  ProgramFailureFlag = 1;
  return false;
}

// Each value the user changed replaces the stored one.
TermsValues MergeTerms(const TermsValues& stored, const TermsValues& loaded, const TermsValues& edited) {
  // Starting from the stored values keeps another user's change to a value this user left alone:
  // with days1 loaded as 10, stored now as 15 and only days2 edited, the merged terms keep 15.
  TermsValues merged = stored;
  if (edited.rule != loaded.rule) merged.rule = edited.rule;
  if (edited.days1 != loaded.days1) merged.days1 = edited.days1;
  if (edited.days2 != loaded.days2) merged.days2 = edited.days2;
  if (edited.discount != loaded.discount) merged.discount = edited.discount;
  if (edited.lateCharge != loaded.lateCharge) merged.lateCharge = edited.lateCharge;
  return merged;
}

// The side indexes a table of two entries, so it must be 0 or 1 by the time this is called;
// DefaultTerms_Store sees to that.
bool TaxCodeUsable(std::int32_t side, std::int32_t code) {
  return GetTaxCodeType(code) >= 0 && CheckCardTaxCode(kTaxCheckBySide[side], code);
}

void WriteChanges(std::int32_t side, const DefaultTerms& current, const DefaultTerms& loaded,
                  const DefaultTerms& edited) {
  // Both tests are needed: the first leaves a value the user did not touch to whoever changed it
  // meanwhile, the second avoids writing what the file already holds.
  if (edited.creditLimit != loaded.creditLimit && edited.creditLimit != current.creditLimit) {
    SetDefaultCreditLimit(side, edited.creditLimit);
  }
  if (edited.taxCode != loaded.taxCode && edited.taxCode != current.taxCode) {
    SetSalesPurchasesDefaultId(side, edited.taxCode);
  }
  if (side == 0 && edited.priceLevel != loaded.priceLevel) SetDefaultPriceLevel(edited.priceLevel);
  if (SameTerms(edited.terms, loaded.terms)) return;
  const TermsValues merged = MergeTerms(current.terms, loaded.terms, edited.terms);
  if (SameTerms(merged, current.terms)) return;
  // The side refers to its terms by record id, so changed terms are stored as another id. An id of
  // 0 means no record could be had; the side's id is then left as it was.
  const std::int32_t id = FindOrCreateTermsRecord(merged);
  if (id == 0) {
    MarkUpdateForAbort();
    ProgramFailureFlag = 1;
    return;
  }
  SetSalesPurchasesDefaultValue(side, id);
}

}  // namespace

bool DefaultTerms_Load(std::int32_t side, DefaultTerms* loaded) {
  *loaded = DefaultTerms{};
  // The struct is emptied before this test, so a refused side does not leave the values of an
  // earlier load behind.
  if (side < 0 || side > 1) return false;
  loaded->creditLimit = GetDefaultCreditLimit(side);
  loaded->taxCode = GetSalesPurchasesDefaultId(side);
  loaded->termsId = GetSalesPurchasesDefaultValue(side);
  if (side == 0) loaded->priceLevel = GetDefaultPriceLevel();
  // A company without default terms yet starts from empty ones.
  return loaded->termsId == 0 || ReadTermsValues(loaded->termsId, &loaded->terms);
}

bool DefaultTerms_AcceptPercent(double percent, bool lateCharge) {
  if (percent < 100.0) return true;
  return Refuse(lateCharge ? kItemLateCharge : kItemDiscount);
}

std::int16_t GetDefaultPriceLevel() {
  const std::int16_t level = GetCompanyShort(kCompanyPriceLevel);
  // A stored level outside 0 to 6 reads as 0, the base selling price.
  return level >= 0 && level <= kPriceLevelCount ? level : 0;
}

void SetDefaultPriceLevel(std::int16_t level) {
  // The comparison is with the raw stored value and not with GetDefaultPriceLevel: a stored 9
  // reads there as 0, and setting 0 must still replace it.
  if (level < 0 || level > kPriceLevelCount || level == GetCompanyShort(kCompanyPriceLevel)) return;
  SetCompanyShort(kCompanyPriceLevel, kFieldPriceLevel, level);
}

sys::CString PriceLevelName(std::int16_t level) {
  const std::int32_t names = GetCompanyLong(kCompanyPriceLevelNames);
  if (level < 1 || level > kPriceLevelCount || names == 0) return sys::CString();
  // The names are consecutive items of one text record, item 8 for level 1 to item 13 for level 6.
  return GetType2Text(static_cast<std::int16_t>(kFirstPriceLevelName + level - 1), names);
}

void SetSalesPurchasesDefaultId(std::int32_t side, std::int32_t code) {
  if (side < 0 || side > 1) return;
  // The sides lie next to each other: offset 244 and field 609 for sales, 248 and 610 for
  // purchases.
  SetCompanyLong(kCompanyDefaultTaxCode + 4 * side, kFieldDefaultTaxCode + side, code);
}

bool DefaultTerms_Store(std::int32_t side, const DefaultTerms& loaded, const DefaultTerms& edited) {
  if (side < 0 || side > 1) return false;
  const bool changed = edited.creditLimit != loaded.creditLimit || edited.taxCode != loaded.taxCode ||
                       edited.priceLevel != loaded.priceLevel || !SameTerms(edited.terms, loaded.terms);
  // Returning here before the checks means that a side whose stored tax code is 0 is not refused
  // as long as nothing was edited.
  if (!changed) return true;
  if (edited.taxCode == 0) return Refuse(kItemNoTaxCode);
  if (!CreditLimit_Accept(edited.creditLimit) || !DefaultTerms_AcceptPercent(edited.terms.discount, false) ||
      !DefaultTerms_AcceptPercent(edited.terms.lateCharge, true)) {
    return false;
  }
  // Asked with the lock let go; the update works from what it reads.
  DefaultTerms current;
  DefaultTerms_Load(side, &current);
  const bool meanwhile = current.creditLimit != loaded.creditLimit || current.taxCode != loaded.taxCode ||
                         current.termsId != loaded.termsId || current.priceLevel != loaded.priceLevel;
  if (meanwhile && !AskQuestion("", "", "", "", kTermsTexts, kItemChangedMeanwhile, 0, 1, false)) return false;
  if (BeginUpdate() == 0) return false;
  DefaultTerms_Load(side, &current);
  if (!TaxCodeUsable(side, edited.taxCode)) {
    // The update has to be ended on this way out too, or it would stay open.
    EndUpdate();
    ProgramFailureFlag = 1;
    return false;
  }
  WriteChanges(side, current, loaded, edited);
  EndUpdate();
  // WriteChanges returns nothing, so the flag is how its failure gets back here.
  return ProgramFailureFlag == 0;
}

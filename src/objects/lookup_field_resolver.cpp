// The lookup field resolver and its account and card forms
// (lookup_field_resolver.h).
#include "objects/lookup_field_resolver.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/record_lookup.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"

namespace {

// Turns the text of a lookup edit into a record id. BeginEdit sets up the current window and the
// edit text; EndEdit settles an empty text, and in some resolvers an unchanged one, and passes the
// rest to Resolve. Resolve normalises, searches, weighs a pending record, then either reports the
// choice or asks for the lookup list and returns the previous id.
constexpr std::int32_t kLookupEdit = 1;
constexpr std::int16_t kMessageList = 20071;
constexpr std::int16_t kOtherClassificationItem = 7;
constexpr std::int16_t kArticleItem = 8;

bool AccountsByName() { return GetPreferenceValue(kPrefAccountsByName) == 1; }

}  // namespace

void LookupFieldResolver::BeginEdit(const sys::CString& text, std::int32_t keyFilter) {
  AllowTextKeys(keyFilter != 0 ? keyFilter : keyFilter_);
  if (AppWindowSlot* slot = CurrentSlot()) {
    slot->editKind = kLookupEdit;
    slot->lookupListKind = lookupKind_;
  }
  EditString = text;
  pending_ = 0;
}

std::int32_t LookupFieldResolver::EndEdit(const sys::CString& previousText, std::int32_t previousId) {
  TrimLookupEdit();
  if (EditString.IsEmpty()) {
    EndLookupEdit();
    return 0;
  }
  // Only a resolver whose FirstFlag is false keeps the id of an unchanged text without a search;
  // by default the text is looked up again.
  if (!FirstFlag() && !IsLookupEditChanged()) {
    EditString = previousText;
    EndLookupEdit();
    return previousId;
  }
  const std::int32_t id = Resolve(EditString, previousText, previousId);
  // matches_ keeps the search's own count, not the 1 that a pending record may have put in its
  // place.
  if (matches_ == 0 && !IsLookupEditChanged()) EditString = previousText;
  return id;
}

std::int32_t LookupFieldResolver::Resolve(const sys::CString& typed, const sys::CString& previousText,
                                          std::int32_t previousId) {
  sys::CString text = typed;
  NormaliseText(&text);
  // The record handed over globally is taken only when this resolver has none pending.
  const std::int32_t pending = pending_ != 0 ? pending_ : TakeHandedLookupRecord();
  pending_ = 0;
  std::int32_t found = 0;
  std::int32_t count = -1;
  bool exactMatch = false;
  LookupRecordByText(SecondFlag(), text, lookupKind_, &found, &count, &exactMatch);
  matches_ = count;
  // With count 3, found 12 and pending 15, record 15 is taken if IsSameRecord(15, 12) holds. A
  // count of 0 is tested in the same way.
  if (count != 1 && pending != 0 && (pending == found || IsSameRecord(pending, found))) {
    found = pending;
    count = 1;
  }
  if (count != 1 || !Accepts(found)) {
    ShowLookupListInstead();
    return previousId;
  }
  RecordChosen(found, previousId);
  EndLookupEdit();
  return found;
}

bool AccountFieldResolver::FirstFlag() const { return AccountsByName(); }

bool AccountFieldResolver::IsSameRecord(std::int32_t a, std::int32_t b) const {
  return a == b || Account_GetDisplayName(a) == Account_GetDisplayName(b);
}

void AccountFieldResolver::NormaliseText(sys::CString* text) const {
  if (AccountsByName()) return;
  if (!text->IsEmpty()) {
    NormalizeAccountNumberInPlace(text);
  } else if (wanted_ != -1) {
    *text = FormatAccountNumber(-1, wanted_, true);
  }
}

void AccountFieldResolver::RecordChosen(std::int32_t chosen, std::int32_t previous) {
  // Keeping the previous account never warns, even when its classification differs.
  if (chosen == previous || IsWantedClassification(wanted_, Account_GetClassification(chosen))) return;
  WarnOfOtherClassification(text_.IsEmpty() ? Account_GetName(chosen) : text_, wanted_);
}

bool CardFieldResolver::IsSameRecord(std::int32_t a, std::int32_t b) const {
  return a == b || Card_GetDisplayNameOrId(a) == Card_GetDisplayNameOrId(b);
}

bool IsWantedClassification(std::int16_t wanted, std::int16_t actual) {
  if (wanted == -1 || actual == wanted) return true;
  return (wanted == 4 || wanted == 5) && (actual == 4 || actual == 5);
}

void WarnOfOtherClassification(const char* subject, std::int16_t wanted) {
  const sys::CString article = wanted == 1 || wanted == 4 ? sys::CString() : GetIndString(kMessageList, kArticleItem);
  // Names are read one place up: classification 4 takes string 5.
  AlertListParams(subject, article, GetIndString(kClassificationNames, wanted + 1), "", kMessageList,
                  kOtherClassificationItem);
}

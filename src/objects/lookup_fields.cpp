// The lookup field handlers: one display step and one commit sequence shared
// by every record family, with each family's display text, edit length,
// lookup-list kind and comparison rules.
#include "objects/lookup_fields.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/lookup_field_resolver.h"
#include "objects/record_fields.h"
#include "objects/record_list_card_forms.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"

// Runs the lookup fields in two modes: a nonzero mode starts the edit with the record's text, key
// filter and list kind, and mode 0 commits it. Most commits pass through CommitLookup, which
// settles empty, unchanged and shown texts and leaves the rest to a HandlerResolver;
// TypeAheadLookup does its own search. They share the edit text, the current window's slot, the
// failure flag and one handed record. A text that settles on no record keeps the current id,
// requests the lookup list and raises the failure flag.
std::int32_t LocationListContext = 0;

namespace {

// The record a lookup list handed to the field in edit; the next commit
// takes it and forgets it.
std::int32_t handedLookupRecord = 0;

// Passed as a kind, this leaves the slot's list kind as it is, whereas kNoLookupList overwrites it
// with -1.
constexpr std::int32_t kKeepKind = -2;
constexpr std::int32_t kNoLookupList = -1;
constexpr std::int32_t kLookupEdit = 1;
// The Show List command of the field's lookup list.
constexpr std::int32_t kShowListMenu = 203;
constexpr std::int32_t kShowListItem = 16;
constexpr std::int16_t kTaxCodeList = 47;
constexpr std::int16_t kUserList = 89;
constexpr std::int16_t kUserEntryList = 275;
// Every job (list 141 holds the categories, which share the jobs' index).
constexpr std::int16_t kJobList = 16;
constexpr std::int32_t kJobLookup = 7;
constexpr std::int16_t kInListAccounts = 209;
constexpr std::int16_t kPrefItemListKind = 910;
// The card catalogue's layouts by name.
constexpr std::int32_t kCardFormLookup = 87;
constexpr std::int32_t kFormNameLength = 50;

// When an unchanged text puts the shown text back (step 4 of the commit).
enum class Restore { kWhenShown, kWhenTyped, kNever };

// What one handler wants of CommitLookup. With the list alone given, the search is not exact, the
// shown text is compared case-sensitively, an unchanged text is put back whenever there was a
// shown one, and an empty text ends the commit only when no key caused it.
struct CommitRules {
  std::int16_t list;
  bool exact = false;            // the search compares as typed
  bool keepCaseSensitive = true;  // step 5 compares case-sensitively
  Restore restore = Restore::kWhenShown;
  bool emptyEndsOnKeys = false;
  bool emptyKeepsKind = false;  // an empty text left by a click keeps the list kind
};

// Matters for an empty text only: under these causes CommitLookup carries on with it instead of
// clearing the field, unless emptyEndsOnKeys is set.
bool IsKeyCommit() { return CommitCause == 11 || CommitCause == 12 || CommitCause == 13 || CommitCause == 15; }

void SetLookupListKind(std::int32_t kind) {
  if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && kind != kKeepKind) slot->lookupListKind = kind;
}

// The tax code field repeats these steps with its own key filter, so a change here may be needed
// there too.
void DisplayLookup(std::int32_t maxLength, const sys::CString& text, std::int32_t kind) {
  AllowTextKeys(maxLength);
  if (AppWindowSlot* slot = CurrentSlot()) slot->editKind = kLookupEdit;
  EditString = text;
  SetLookupListKind(kind);
}

bool SameText(const char* a, const char* b, bool caseSensitive) {
  return caseSensitive ? std::strcmp(a, b) == 0 : strcasecmp(a, b) == 0;
}

// The resolver of a handler's commit: the handler's lookup list, case
// rule, text preparation and acceptance; the record chosen in the lookup
// list is the one its text names, even where the text names several.
template <typename Prepare, typename Accept>
class HandlerResolver : public LookupFieldResolver {
 public:
  // The key filter and options are 0 because this resolver serves the commit alone; DisplayLookup
  // has already started the edit.
  HandlerResolver(const CommitRules& rules, Prepare prepare, Accept accept)
      : LookupFieldResolver(0, rules.list, 0), prepare_(prepare), accept_(accept) {
    secondFlag_ = rules.exact;
  }

 protected:
  // Keeps the prepared text for IsSameRecord, which gets only ids. Resolve calls this step first,
  // and text_ is mutable because the step is const.
  void NormaliseText(sys::CString* text) const override {
    prepare_(text);
    text_ = *text;
  }
  // The record the search found is ignored: what counts is whether the pending record's shown text
  // equals the prepared text, in any case. It relies on NormaliseText having run in the same
  // resolution.
  bool IsSameRecord(std::int32_t pending, std::int32_t) const override {
    return SameText(LookupListText(LookupKind(), pending), text_, false);
  }
  bool Accepts(std::int32_t id) const override { return accept_(id); }

 private:
  Prepare prepare_;
  Accept accept_;
  mutable sys::CString text_;
};

// The commit shared by the handlers: their rules for an empty, unchanged
// or shown text, then the resolver. Prepare turns the typed text into the
// text searched (an empty text included); accept may refuse the one match.
// True when a record other than the current one was found.
template <typename Prepare, typename Accept>
bool CommitLookup(const CommitRules& rules, std::int32_t current, const sys::CString& shown, std::int32_t* out,
                  Prepare prepare, Accept accept) {
  // Trimming comes first so that a text of spaces alone counts as empty below.
  TrimLookupEdit();
  // An empty text normally clears the field. After a key commit it may go on, which lets an
  // account field search for its classification's prefix.
  if (EditString.IsEmpty() && (!IsKeyCommit() || rules.emptyEndsOnKeys)) {
    *out = 0;
    if (!rules.emptyKeepsKind) EndLookupEdit();
    return false;
  }
  *out = current;
  // Tells an empty text from a typed one further down: two empty texts are not treated as equal,
  // so an empty text that gets that far reaches the resolver.
  const bool typed = !EditString.IsEmpty();
  const bool restore = rules.restore == Restore::kWhenShown || (rules.restore == Restore::kWhenTyped && typed);
  // Relies on the window's changed flag, not on a comparison, and writes the shown text back
  // whole, with any outer spaces the trim removed.
  if (restore && !shown.IsEmpty() && !IsLookupEditChanged()) {
    EditString = shown;
    EndLookupEdit();
    return false;
  }
  // With case-sensitive comparison, "acme" typed over "Acme" is searched again; without it the
  // commit ends here and keeps the current record.
  if (typed && SameText(EditString, shown, rules.keepCaseSensitive)) {
    EndLookupEdit();
    return false;
  }
  // A new resolver has no pending record of its own, so Resolve turns to the one handed over by
  // the lookup list.
  HandlerResolver<Prepare, Accept> resolver(rules, prepare, accept);
  *out = resolver.Resolve(EditString, shown, current);
  // AccountHandler warns on this result, so the warning is limited to a newly chosen account in a
  // commit without failure.
  return ProgramFailureFlag == 0 && *out != current;
}

void NoPreparation(sys::CString*) {}
bool AcceptAny(std::int32_t) { return true; }

bool AccountsByName() { return GetPreferenceValue(kPrefAccountsByName) != 0; }

// The classification warning names the field by its label; the account is
// kept whatever the answer.
void WarnIfOtherClassification(std::int32_t found, std::int32_t classification, const char* label) {
  // An empty label switches the warning off; the handlers that want no classification pass one.
  if (label == nullptr || label[0] == '\0') return;
  const auto wanted = static_cast<std::int16_t>(classification);
  if (!IsWantedClassification(wanted, Account_GetClassification(found))) WarnOfOtherClassification(label, wanted);
}

// Common body of the account handlers. By name the edit takes 30 characters and the search is not
// exact; by number it takes 6 and compares as typed, since the text has been normalised first.
void AccountHandler(std::int32_t mode, std::int32_t current, std::int32_t classification, std::int32_t* out,
                    const char* label, std::int16_t list, std::int32_t kind, bool emptyEndsOnKeys, bool inList) {
  const bool byName = AccountsByName();
  if (mode != 0) {
    DisplayLookup(byName ? 30 : 6, Account_GetDisplayName(current), kind);
    return;
  }
  CommitRules rules{list, !byName, true, Restore::kWhenShown, emptyEndsOnKeys};
  // By number, an empty text becomes the prefix of the wanted classification, and with -1 it stays
  // empty. By name the text is searched as typed.
  auto prepare = [&](sys::CString* text) {
    if (byName) return;
    if (!text->IsEmpty()) {
      NormalizeAccountNumberInPlace(text);
    } else if (classification != -1) {
      *text = FormatAccountNumber(-1, classification, true);
    }
  };
  // Membership is asked for only when both inList and list 209 are given. A refused account is
  // treated like a failed search: the lookup list is requested and the current account stays.
  auto accept = [&](std::int32_t found) {
    if (!inList || list != kInListAccounts) return true;
    // The list is built on demand, because the membership test below reads it.
    if (!IsRecordListBuilt(kInListAccounts)) BuildRecordList(kInListAccounts);
    return IsInRecordList(found, kInListAccounts);
  };
  if (CommitLookup(rules, current, Account_GetDisplayName(current), out, prepare, accept)) {
    WarnIfOtherClassification(*out, classification, label);
  }
}

// Lists without a case of their own get their kind by offset: list 150 would give 108 with withNew
// and 103 without. Lists 294, 307 and 326 have one kind and ignore withNew. For 329 withNew gives
// the lower number, for 184 the higher, so the pairs can't be folded into one formula.
std::int32_t CardListKind(std::int16_t list, bool withNew) {
  switch (list) {
    case 184:
      return withNew ? 147 : 146;
    case 294:
      return 148;
    case 307:
      return 149;
    case 326:
      return 151;
    case 329:
      return withNew ? 152 : 153;
    default:
      return withNew ? list - 42 : list - 47;
  }
}

// Only 200, 202 and 260 heed variant. A list not named here returns kKeepKind, so the display step
// leaves the slot's previous kind standing.
std::int32_t ListEntryKind(std::int16_t list, bool variant) {
  switch (list) {
    case 66:
      return 23;
    case 67:
      return 22;
    case 200:
      return variant ? 93 : 85;
    case 202:
      return variant ? 92 : 88;
    case 260:
      return variant ? 104 : 101;
    case 284:
      return 112;
    default:
      return kKeepKind;
  }
}

// The lists whose items are shown by number; ItemText uses the display name for the others.
bool IsItemNumberList(std::int16_t list) { return list == 134 || list == 136 || list == 241 || list == 300; }

// The default works by offset: list 7 gives 4, or 17 with variant. List 241 follows preference 910
// instead of variant, and 300 and 316 have one kind each.
std::int32_t ItemListKind(std::int16_t list, bool variant) {
  switch (list) {
    case 134:
      return variant ? 55 : 53;
    case 136:
      return variant ? 54 : 52;
    case 241:
      return GetPreferenceValue(kPrefItemListKind) != 0 ? 95 : 96;
    case 300:
      return 117;
    case 316:
      return 122;
    default:
      return variant ? list + 10 : list - 3;
  }
}

// Both the display and the commit take their text from here, so a commit compares the typed text
// with the same form the user was shown.
sys::CString ItemText(std::int32_t item, std::int16_t list) {
  return IsItemNumberList(list) ? Item_GetNumber(item) : Item_GetDisplayName(item);
}

sys::CString TaxCodeName(std::int32_t code) {
  return GetTaxCodeName(code).c_str();
}

std::int32_t LocationListKind(std::int16_t list) {
  switch (list) {
    case 302:
      return 124;
    case 313:
      return 121;
    case 459:
      return 118;
    default:
      return 119;
  }
}

}  // namespace

void PostShowListCommand() { PostAppEvent(kMenuCommandQueue, kShowListMenu, kShowListItem); }

// The raised flag also stops EndLookupEdit from clearing the list kind, so the slot still names
// the field's list after a failed commit.
void ShowLookupListInstead() {
  PostShowListCommand();
  ProgramFailureFlag = 1;
}

void AccountField_HandleEx(std::int32_t mode, std::int32_t current, std::int32_t classification, std::int32_t* out,
                           const char* label, std::int16_t list, std::int32_t kind, bool emptyEndsOnKeys) {
  AccountHandler(mode, current, classification, out, label, list, kind, emptyEndsOnKeys, false);
}

// The membership test acts for list 209 only; with another list this behaves as
// AccountField_HandleEx does with emptyEndsOnKeys false.
void AccountField_HandleInList(std::int32_t mode, std::int32_t current, std::int32_t classification,
                               std::int32_t* out, const char* label, std::int16_t list, std::int32_t kind) {
  AccountHandler(mode, current, classification, out, label, list, kind, false, true);
}

// Without multi-currency both values stay. Otherwise list 213 becomes 215 with kind 47, whatever
// kind came in, and any other list becomes 214.
void AdjustAccountListForCurrency(std::int16_t* list, std::int32_t* kind) {
  if (CompanyMultiCurrency() == 0) return;
  if (*list == 213) {
    *list = 215;
    *kind = 47;
    return;
  }
  *list = 214;
  // Only kinds 6 and 12 have a counterpart here; another kind, such as 76, goes with list 214
  // unchanged.
  if (*kind == 6) *kind = 46;
  if (*kind == 12) *kind = 57;
}

// Starts from list 212 and kind 6; with forCurrency in a multi-currency company these become 214
// and 46.
void AccountField_Handle(std::int32_t mode, std::int32_t current, std::int32_t classification, std::int32_t* out,
                         const char* label, bool emptyEndsOnKeys, bool forCurrency) {
  std::int16_t list = 212;
  std::int32_t kind = 6;
  if (forCurrency) AdjustAccountListForCurrency(&list, &kind);
  AccountField_HandleEx(mode, current, classification, out, label, list, kind, emptyEndsOnKeys);
}

// Differs from AccountField_Handle in its kind, 12 or 57 after the currency change, and in never
// ending on an empty text after a key commit.
void AccountField_HandleForCurrency(std::int32_t mode, std::int32_t current, std::int32_t classification,
                                    std::int32_t* out, const char* label, bool forCurrency) {
  std::int16_t list = 212;
  std::int32_t kind = 12;
  if (forCurrency) AdjustAccountListForCurrency(&list, &kind);
  AccountField_HandleEx(mode, current, classification, out, label, list, kind, false);
}

// There is no flag to pass: the company's setting alone chooses between lists 212 and 214, and the
// kind is 76 for both.
void AccountField_HandleList212Currency(std::int32_t mode, std::int32_t current, std::int32_t classification,
                                        std::int32_t* out, const char* label) {
  std::int16_t list = 212;
  std::int32_t kind = 76;
  AdjustAccountListForCurrency(&list, &kind);
  AccountField_HandleEx(mode, current, classification, out, label, list, kind, false);
}

// Uses list 213 with kind 14, or 215 with 47 after the currency change. Classification -1 and the
// empty label mean no prefix and no warning.
void AccountField_HandleList213Currency(std::int32_t mode, std::int32_t current, std::int32_t* out, bool forCurrency) {
  std::int16_t list = 213;
  std::int32_t kind = 14;
  if (forCurrency) AdjustAccountListForCurrency(&list, &kind);
  AccountField_HandleEx(mode, current, -1, out, "", list, kind, false);
}

// List and kind move together: n = 1 gives list 221 and kind 84.
void AccountField_HandleList220Plus(std::int32_t mode, std::int32_t current, std::int32_t* out, std::int32_t n) {
  AccountField_HandleEx(mode, current, -1, out, "", static_cast<std::int16_t>(220 + n), 83 + n, false);
}

// The same scheme from another base: n = 1 gives list 223 and kind 82, so the two functions are
// not interchangeable.
void AccountField_HandleList222Plus(std::int32_t mode, std::int32_t current, std::int32_t* out, std::int32_t n) {
  AccountField_HandleEx(mode, current, -1, out, "", static_cast<std::int16_t>(222 + n), 81 + n, false);
}

void AccountField_HandleA(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  AccountField_HandleEx(mode, current, -1, out, "", 213, 14, false);
}
// The one fixed-list handler here that tests membership: an account found by the search but absent
// from list 209 is not taken.
void AccountField_HandleList209(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  AccountField_HandleInList(mode, current, -1, out, "", kInListAccounts, 97);
}
void AccountField_HandleList217(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  AccountField_HandleEx(mode, current, -1, out, "", 217, 78, false);
}
// Has kind 78 in common with list 217; only the list searched at commit differs.
void AccountField_HandleList232(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  AccountField_HandleEx(mode, current, -1, out, "", 232, 78, false);
}
void AccountField_HandleB(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  AccountField_HandleEx(mode, current, -1, out, "", 219, 80, false);
}
void AccountField_HandleList218(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  AccountField_HandleEx(mode, current, -1, out, "", 218, 79, false);
}
// Unlike the other handlers with a fixed list, this one passes on a classification and a label, so
// it can fill in a prefix and warn.
void AccountField_HandleList216(std::int32_t mode, std::int32_t current, std::int32_t classification,
                                std::int32_t* out, const char* label) {
  AccountField_HandleEx(mode, current, classification, out, label, 216, 59, false);
}

// withNew affects the display step only, through the list kind; a commit gives the same result
// either way.
void CardField_HandleEx(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out, bool withNew) {
  if (mode != 0) {
    DisplayLookup(50, Card_GetDisplayNameOrId(current), CardListKind(list, withNew));
    return;
  }
  // Case counts neither in the search nor against the shown text, so retyping the same name in
  // capitals keeps the card without a search.
  CommitRules rules{list, false, false, Restore::kWhenShown, false};
  CommitLookup(rules, current, Card_GetDisplayNameOrId(current), out, NoPreparation, AcceptAny);
}
void CardField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out) {
  CardField_HandleEx(mode, current, list, out, true);
}
void CardField_HandleNoNew(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out) {
  CardField_HandleEx(mode, current, list, out, false);
}

// A document number typed as digits alone gets leading zeros up to eight;
// a longer one is kept whole.
void PadDocumentDigits(sys::CString* text) {
  constexpr std::int32_t kPaddedLength = 8;
  const std::string typed = text->c_str();
  // Padding an empty text would make it eight zeros, and with more than eight characters the
  // unsigned subtraction below would wrap to a huge length.
  if (typed.empty() || typed.size() >= static_cast<std::size_t>(kPaddedLength)) return;
  // One other character is enough to keep the text as typed: "42" becomes "00000042", while "A42"
  // stays.
  for (const char ch : typed) {
    if (ch < '0' || ch > '9') return;
  }
  *text = (std::string(kPaddedLength - typed.size(), '0') + typed).c_str();
}

void DocumentField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out) {
  constexpr std::int32_t kNumberLength = 8;
  constexpr std::int32_t kDocumentKindOffset = 18;
  const sys::CString shown = Document_GetNumber(current).c_str();
  if (mode != 0) {
    // The list kind is the list number less 18, so a new document list needs a kind at that
    // distance.
    DisplayLookup(kNumberLength, shown, list - kDocumentKindOffset);
    return;
  }
  // An empty text after a key commit goes on to the resolver instead of getting the old number
  // back. Padding runs only in the resolver, so "42" typed over a shown "00000042" is searched,
  // and finding the same document reports no change.
  CommitRules rules{list, false, false, Restore::kWhenTyped};
  CommitLookup(rules, current, shown, out, PadDocumentDigits, AcceptAny);
}

void ListEntryField_HandleEx(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out,
                             bool variant) {
  if (mode != 0) {
    // Entries of lists 66 and 284 may be up to 255 characters long, the others 20.
    DisplayLookup(list == 66 || list == 284 ? 255 : 20, ListEntry_GetName(current), ListEntryKind(list, variant));
    return;
  }
  CommitLookup(CommitRules{list}, current, ListEntry_GetName(current), out, NoPreparation, AcceptAny);
}
void ListEntryField_HandleList66(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  ListEntryField_HandleEx(mode, current, 66, out, false);
}
void ListEntryField_HandleList200(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  ListEntryField_HandleEx(mode, current, 200, out, false);
}
// Searches the same list as ListEntryField_HandleList200 but sets kind 93 instead of 85 at
// display.
void ListEntryField_HandleList200B(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  ListEntryField_HandleEx(mode, current, 200, out, true);
}
void ListEntryField_HandleA(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  ListEntryField_HandleEx(mode, current, 67, out, false);
}
void ListEntryField_Handle(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  ListEntryField_HandleEx(mode, current, 202, out, false);
}
// The variant of list 202: kind 92 instead of 88, with the same commit.
void ListEntryField_HandleB(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  ListEntryField_HandleEx(mode, current, 202, out, true);
}
void ListEntryField_HandleList284(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  ListEntryField_HandleEx(mode, current, 284, out, false);
}

// The caller supplies the shown text and must pass the same one in both modes, since the commit
// compares the typed text with it.
void FormListField_Handle(std::int32_t mode, std::int32_t current, const sys::CString& shown, std::int32_t* out) {
  if (mode != 0) {
    DisplayLookup(kFormNameLength, shown, kCardFormLookup);
    return;
  }
  CommitRules rules{kCardFormList};
  rules.keepCaseSensitive = false;
  // An empty text clears the field whatever ended the edit, so it is never searched.
  rules.emptyEndsOnKeys = true;
  CommitLookup(rules, current, shown, out, NoPreparation, AcceptAny);
}

void ItemField_HandleEx(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out, bool variant) {
  if (mode != 0) {
    DisplayLookup(30, ItemText(current, list), ItemListKind(list, variant));
    return;
  }
  CommitLookup(CommitRules{list}, current, ItemText(current, list), out, NoPreparation, AcceptAny);
}
void ItemField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out) {
  ItemField_HandleEx(mode, current, list, out, false);
}
void ItemField_HandleA(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out) {
  ItemField_HandleEx(mode, current, list, out, false);
}
void ItemField_HandleB(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out) {
  ItemField_HandleEx(mode, current, list, out, true);
}
// Selector 3 takes list 316 with kind 122; any other value takes list 7, whose kind comes out as 7
// - 3 = 4.
void ItemField_HandleBySelection(std::int32_t mode, std::int32_t current, std::int32_t selector, std::int32_t* out) {
  ItemField_HandleEx(mode, current, selector == 3 ? 316 : 7, out, false);
}

// Returns the id instead of writing it through a pointer. In display mode the caller gets
// resultOnDisplay back, so it can store the result in either mode.
std::int32_t TaxCodeField_HandleEx(std::int32_t mode, std::int32_t current, std::int32_t resultOnDisplay,
                                   bool secondKind, bool fixedKind, bool fixedChoice) {
  const sys::CString name = TaxCodeName(current);
  if (mode != 0) {
    AllowUpperCaseTextKeys(3);
    if (AppWindowSlot* slot = CurrentSlot()) slot->editKind = kLookupEdit;
    EditString = name;
    // fixedKind overrides secondKind: 109 or 108 by fixedChoice when it is set, otherwise 77 or
    // 19.
    SetLookupListKind(fixedKind ? (fixedChoice ? 109 : 108) : secondKind ? 77 : 19);
    return resultOnDisplay;
  }
  TrimLookupEdit();
  std::int32_t result = current;
  // An unchanged text gets the code's name back, an empty one gives 0 whatever ended the edit, and
  // one that differs from the name in case alone keeps the current code. Only what remains is
  // searched.
  if (!EditString.IsEmpty() && !name.IsEmpty() && !IsLookupEditChanged()) {
    EditString = name;
  } else if (EditString.IsEmpty()) {
    result = 0;
  } else if (!SameText(EditString, name, false)) {
    // The plain resolver compares ids, so among several matches a handed code is taken only if it
    // is the very one the search returned. Resolve clears the list kind itself, hence the direct
    // return.
    LookupFieldResolver resolver(0, kTaxCodeList, 0);
    return resolver.Resolve(EditString, name, current);
  }
  EndLookupEdit();
  return result;
}
// The current code doubles as the display result, so starting the edit leaves the field's value
// alone.
void TaxCodeField_Handle(std::int32_t mode, std::int32_t* taxCode) {
  *taxCode = TaxCodeField_HandleEx(mode, *taxCode, *taxCode, false, false, false);
}
void TaxCodeField_HandleAlt(std::int32_t mode, std::int32_t* taxCode) {
  *taxCode = TaxCodeField_HandleEx(mode, *taxCode, *taxCode, true, false, false);
}
void TaxCodeField_HandleKind108(std::int32_t mode, std::int32_t* taxCode, bool choice) {
  *taxCode = TaxCodeField_HandleEx(mode, *taxCode, *taxCode, true, true, choice);
}

// Displays like TaxCodeField_HandleAlt but commits through CommitLookup, so a code chosen in the
// lookup list is accepted by its text. The result of the display call is dropped and out stays
// untouched.
void TaxCodeField_HandleList47(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  if (mode != 0) {
    TaxCodeField_HandleEx(mode, current, current, true, false, false);
    return;
  }
  CommitRules rules{kTaxCodeList};
  // Emptying the field by other means than a key clears the code but leaves on the slot the kind
  // 77 set at display.
  rules.emptyKeepsKind = true;
  CommitLookup(rules, current, TaxCodeName(current), out, NoPreparation, AcceptAny);
}

void UserField_Handle(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  if (mode != 0) {
    DisplayLookup(25, User_GetName(current), 29);
    return;
  }
  // An empty text after a key commit is passed to the resolver; the user's name is put back only
  // over a typed but unchanged text.
  CommitRules rules{kUserList, false, true, Restore::kWhenTyped, false};
  CommitLookup(rules, current, User_GetName(current), out, NoPreparation, AcceptAny);
}

void UserEntryField_Handle(std::int32_t mode, std::int32_t current, std::int32_t* out) {
  if (mode != 0) {
    DisplayLookup(25, User_GetEntryName(current), 110);
    return;
  }
  // Same rules as for UserField_Handle, over list 275 and the entry name.
  CommitRules rules{kUserEntryList, false, true, Restore::kWhenTyped, false};
  CommitLookup(rules, current, User_GetEntryName(current), out, NoPreparation, AcceptAny);
}

void JobField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out) {
  if (mode != 0) {
    // The list kind is 7 whichever job list the commit will search.
    DisplayLookup(15, Job_GetText(current), kJobLookup);
    return;
  }
  // The list resolves the typed number: detail jobs (80), header jobs
  // (266) or every job (0).
  CommitLookup(CommitRules{list != 0 ? list : kJobList}, current, Job_GetText(current), out, NoPreparation,
               AcceptAny);
}

void LocationField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out,
                          std::int32_t context) {
  // Set in both modes, ahead of the search, so that a reader of this global finds the context of
  // the field now handled. It keeps its value after the call.
  LocationListContext = context;
  if (mode != 0) {
    DisplayLookup(10, Location_GetCode(current), LocationListKind(list));
    return;
  }
  CommitLookup(CommitRules{list}, current, Location_GetCode(current), out, NoPreparation, AcceptAny);
}

// Leaves the output untouched in both modes.
void EmptyFieldHandler(std::int32_t, std::int32_t, std::int32_t*) {}

sys::CString EmptyRecordText(std::int32_t) { return {}; }

// --- Type-ahead lookups -------------------------------------------------------------------

namespace {

// An empty prefix would match every text; TypeAheadLookup::Resolve has dealt with an empty edit
// before it gets here.
bool StartsWithNoCase(const sys::CString& text, const sys::CString& prefix) {
  return strncasecmp(text.c_str(), prefix.c_str(), std::strlen(prefix.c_str())) == 0;
}

}  // namespace

void SetHandedLookupRecord(std::int32_t id) { handedLookupRecord = id; }

// Reading empties the store, so one choice in a lookup list can settle one resolution at most.
std::int32_t TakeHandedLookupRecord() {
  const std::int32_t handed = handedLookupRecord;
  handedLookupRecord = 0;
  return handed;
}

// Without a current window slot the edit counts as unchanged.
bool IsLookupEditChanged() {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr && (slot->windowFlags & kWindowEditTextChanged) != 0;
}

void TrimLookupEdit() {
  std::string s = EditString.c_str();
  std::size_t first = s.find_first_not_of(' ');
  std::size_t last = s.find_last_not_of(' ');
  // Only spaces are cut, and inner ones stay: "  12 4 " becomes "12 4". A blank text is caught
  // first because substr would throw on npos as its start.
  EditString = first == std::string::npos ? "" : s.substr(first, last - first + 1).c_str();
}

// After a failure the list kind must survive, since the edit reopens and its lookup list has been
// asked for.
void EndLookupEdit() {
  if (ProgramFailureFlag == 0) SetLookupListKind(kNoLookupList);
}

// Any negative length means the lookup's own maximum; 0 is passed on as given.
void TypeAheadLookup::Begin(const sys::CString& text, std::int32_t maxLength) {
  DisplayLookup(maxLength < 0 ? maxLength_ : maxLength, text, listKind_);
}

std::int32_t TypeAheadLookup::Resolve(const sys::CString& currentText, std::int32_t currentId) {
  // Taken before the early returns, so that a handed record is forgotten even when the text turns
  // out empty or unchanged.
  const std::int32_t handed = TakeHandedLookupRecord();
  TrimLookupEdit();
  if (EditString.IsEmpty()) {
    EndLookupEdit();
    return 0;
  }
  if (SameText(EditString, currentText, false)) {
    EndLookupEdit();
    return currentId;
  }
  std::int32_t found = 0;
  std::int32_t count = 0;
  bool exactMatch = false;
  LookupRecordByText(false, EditString, list_, &found, &count, &exactMatch);
  // The handed record settles an ambiguous text only: if "ac" matches both Acme and Acorn and
  // Acorn was handed over, Acorn is taken. It must be in the list and begin with the typed text,
  // and with no match at all it is not considered.
  if (count > 1 && handed != 0 && IsInRecordList(handed, list_) &&
      StartsWithNoCase(LookupListText(list_, handed), EditString)) {
    found = handed;
    count = 1;
  }
  // Keeps the current id and returns before EndLookupEdit, so the slot still carries this lookup's
  // list kind.
  if (count != 1) {
    ShowLookupListInstead();
    return currentId;
  }
  EndLookupEdit();
  return found;
}

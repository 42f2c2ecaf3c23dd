// The category object's reading, checks and changes; see category_object.h.
#include "ledger/category_object.h"

#include <cstring>

#include "core/alerts.h"
#include "core/collation.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/category_controls.h"
#include "objects/record_fields.h"
#include "windows/posted_commands.h"
#include "windows/window_table.h"

namespace {

// Categories and jobs share one record type, so a nonzero id of this type may belong to a job.
// CategoryExists tells them apart by the record kind.
constexpr std::int16_t kRecordTypeCategory = kRecordTypeJob;
constexpr std::int16_t kCategoryDetailKind = 193;
constexpr std::int16_t kParamCategoryWindow = 1256;
constexpr std::int16_t kParamSearchBy = 615;
constexpr std::int16_t kWindowAlertList = 20510;
constexpr std::int16_t kWindowAlertItem = 66;

// The records that may name a category: record type, index keyed by the
// category id, the offset and field id to clear (offset -1: delete).
struct CategoryUse {
  std::int16_t recordType;
  std::int16_t index;
  int offset;
  std::int32_t fieldId;
};
// CategoryInUse and CategoryObject_Delete both go through this entry and kUses, so the records
// that raise the delete question are the ones the deletion changes. Another record type that names
// categories needs an entry here to take part in both.
constexpr CategoryUse kAllocations = {kRecordTypeAllocation, allocation::kIndexTarget, -1, 0};
constexpr CategoryUse kUses[] = {
    {kRecordTypeDocument, 12, 188, 7909},
    {28, 3, -1, 0},
    {8, 14, 136, 4228},
    {21, 10, 120, 11045},
};

// The windows told when a category is deleted, with the parameter each
// checks against the category it shows.
constexpr std::int16_t kDeletedCategoryWindows[][2] = {
    {193, 1256}, {19, 1266}, {22, 1360}, {23, 1298}, {1, 1224},  {165, 1220}, {26, 1275},
    {27, 1276},  {35, 1207}, {36, 1332}, {113, 1366}, {8, 1247}, {9, 1248},  {206, 1336}};

// Builds a parameter block with a single "equals" condition. The callers hand the block on to a
// notification or append to it first, and do not release it themselves.
void* Packed(std::int16_t parameterId, std::int64_t value) {
  void* block = nullptr;
  AppendPackedParameter(&block, parameterId, kCompareEqual, &value);
  return block;
}

void NotifyCategoryLists() {
  NotifyListUpdate(category::kListCategories, nullptr, false);
  NotifyListUpdate(category::kListCategoriesToo, nullptr, false);
}

// Tells the category information window holding the category, here and
// at the other users, to reload it.
void NotifyCategoryWindow(std::int32_t categoryId) {
  NotifyCheckWindow(kCategoryDetailKind, Packed(kParamCategoryWindow, categoryId));
}

std::string Trimmed(const std::string& text) {
  sys::CString s(text.c_str());
  TrimString(s, false);
  return s.c_str();
}

// Copies the value out before the record is released, because r points into the record. An id of 0
// or a record that cannot be used gives zero, which a caller cannot tell from a stored zero. The
// record kind is not checked here.
template <typename T>
T ReadCategoryField(std::int32_t id, int offset) {
  T value{};
  if (id == 0) return value;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCategory, id, category::kSize)) {
    value = GetField<T>(r, offset);
    ReleaseRecord(kRecordTypeCategory, id);
  }
  return value;
}

std::string CategoryText(std::int32_t id, std::int16_t item) {
  std::int32_t textId = ReadCategoryField<std::int32_t>(id, category::kTextRecord);
  return textId == 0 ? std::string() : std::string(GetType2Text(item, textId).c_str());
}

// Stores one text item of the category's text record, made when missing.
void StoreText(std::int32_t id, std::int16_t item, const std::string& text, std::int32_t fieldId) {
  std::int32_t textId = ReadCategoryField<std::int32_t>(id, category::kTextRecord);
  std::int32_t stored = SetType2Text(item, kRecordTypeCategory, id, textId, text.c_str());
  // The returned id differs from textId when the text went into another text record, for instance
  // the first one made for this category. The link in the category record must then follow, or the
  // text could not be found again.
  if (stored != textId) {
    if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeCategory, id, category::kSize)) {
      PutField<std::int32_t>(r, category::kTextRecord, stored);
      MarkRecordChanged(category::kFieldTextRecord, id);
      ReleaseRecord(kRecordTypeCategory, id);
    }
  }
  // The text lies outside the category record, so its own field id is marked even when the link
  // stayed the same.
  MarkRecordChanged(fieldId, id);
}

std::string Cut(const std::string& text, int limit) {
  return text.size() > static_cast<std::size_t>(limit) ? text.substr(0, limit) : text;
}

// Searches by the first four bytes of the index key, which are the id exactly as it lies in
// memory. One match is enough, and nothing is changed.
bool IsUsedBy(const CategoryUse& use, std::int32_t categoryId) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &categoryId, 4);
  return FindRecordId(use.recordType, use.index, prefix, 4, kRelationEqual) != 0;
}

// Deletes the records of a use, or clears the category in them; stops on
// a record met twice (the clearing failed).
void RemoveUses(const CategoryUse& use, std::int32_t categoryId) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &categoryId, 4);
  std::int32_t previous = 0;
  // Each pass searches from the start again, because a cleared or deleted record no longer matches
  // the id. With records 10 and 20 naming the category, the first search gives 10, the next 20 and
  // the last 0. If 10 still matched after its clearing, it would come back at once and equal
  // previous, which ends the loop.
  for (std::int32_t id = FindRecordId(use.recordType, use.index, prefix, 4, kRelationEqual);
       id != 0 && id != previous; id = FindRecordId(use.recordType, use.index, prefix, 4, kRelationEqual)) {
    previous = id;
    if (use.offset < 0) {
      if (DeleteRecord(use.recordType, id) == 0) return;
      continue;
    }
    // The record must reach past the four-byte field to be cleared: for the document entry that is
    // 188 + 4 = 192 bytes.
    std::uint8_t* r = UseRecordAtLeast(use.recordType, id, use.offset + 4);
    if (r == nullptr) return;
    PutField<std::int32_t>(r, use.offset, 0);
    MarkRecordChanged(use.fieldId, id);
    ReleaseRecord(use.recordType, id);
  }
}

void RefreshCategoryWindows(void*) {
  // The lists of the transaction windows follow the switch, and every open
  // window that carries category controls checks them again.
  NotifyListUpdate(34, nullptr, false);
  NotifyListUpdate(35, nullptr, false);
  UpdateCategoryWindows();
}

}  // namespace

// Reads the window table backwards, from parameter to window kind: 1224 gives 1. No parameter
// occurs twice in the table, so the first match is the only one, and a new row must keep it that
// way.
std::int16_t CategoryWindowOfParameter(std::int16_t parameterId) {
  for (const auto& entry : kDeletedCategoryWindows) {
    if (entry[1] == parameterId) return entry[0];
  }
  return -1;
}

bool CategoryTrackingOn() { return GetPreferenceFlag(kPrefCategoryTracking) != 0; }

// Without withTracking the stored preference is returned as it is, even while tracking is off.
bool CategoryPromptEnabled(bool withTracking) {
  bool required = GetPreferenceFlag(kPrefCategoryRequired) != 0;
  return withTracking ? required && CategoryTrackingOn() : required;
}

void SetCategoryTracking(bool on) {
  // Setting the state that already holds writes nothing and queues no refresh.
  if (CategoryTrackingOn() == on) return;
  SetPreferenceFlag(kPrefCategoryTracking, on ? 1 : 0);
  AfterUpdateCommits(RefreshCategoryWindows, nullptr);
}

bool CategoryExists(std::int32_t categoryId) {
  // Zero and negative ids are refused before any record is read, so callers may pass an unset id.
  if (categoryId <= 0) return false;
  const std::uint8_t* r = UseRecord(kRecordTypeCategory, categoryId);
  if (r == nullptr) return false;
  bool isCategory = RecordImageKind(r) == category::kKind;
  ReleaseRecord(kRecordTypeCategory, categoryId);
  return isCategory;
}

void CategoryObject_Construct(CategoryObject& cat, std::int32_t categoryId) {
  cat.categoryId = categoryId;
  cat.errorCode = 0;
}

// The length is measured after trimming, so 15 characters with blanks around them pass and a name
// of blanks counts as empty. The result is also left in errorCode, where a valid name overwrites
// an earlier error with 0.
std::int32_t CategoryObject_ValidateName(CategoryObject& cat, const std::string& name) {
  std::string trimmed = Trimmed(name);
  if (trimmed.empty()) return cat.errorCode = kCategoryNameEmpty;
  // This has to come before the lookup: CategoryLookupId gives 0 for a text over 15 characters,
  // which would read here as a name still free.
  if (trimmed.size() > static_cast<std::size_t>(category::kMaxName)) return cat.errorCode = kCategoryNameTooLong;
  std::int32_t other = CategoryLookupId(trimmed, true);
  // Finding the object's own category is no conflict, so a category can be saved under its present
  // name. A new object has id 0, so for it a hit on any category means the name is taken.
  if (other != 0 && other != cat.categoryId) return cat.errorCode = kCategoryNameTaken;
  return cat.errorCode = 0;
}

bool CategoryObject_CreateNamed(CategoryObject& cat, const std::string& name) {
  if (CategoryObject_ValidateName(cat, name) != 0) return false;
  bool exclusive = false;
  // Exclusive access is needed only when this creation will also switch tracking on. The flag then
  // decides both the switch and the release of the access, which comes after the update has ended.
  if (!CategoryTrackingOn()) {
    if (!BeginExclusiveAccess()) {
      cat.errorCode = kCategoryCancelled;
      return false;
    }
    exclusive = true;
  }
  std::int32_t id = 0;
  if (BeginUpdate()) {
    NewRecord(kRecordTypeCategory, category::kKind, &id);
    std::uint8_t* r = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeCategory, id, category::kSize);
    // A record that was not made or cannot be used aborts the update. The function still runs on
    // to EndUpdate and the check below, so both accesses are closed on this path too.
    if (r == nullptr) {
      MarkUpdateForAbort();
    } else {
      PutFieldText(r, category::kName, Trimmed(name).c_str(), category::kNameField);
      MarkRecordChanged(category::kFieldName, id);
      ReleaseRecord(kRecordTypeCategory, id);
      StoreText(id, category::kTextDescription, GetIndString(kCategoryMessageList, kCategoryItemNewDescription).c_str(),
                category::kFieldDescription);
      // Tracking is switched in the same update as the record: an update
      // that aborts leaves neither the category nor the switch.
      if (exclusive) SetCategoryTracking(true);
    }
    EndUpdate();
  }
  if (exclusive) EndExclusiveAccess();
  // One test covers the ways to fail: an update that never began or a record never made leaves id
  // at 0, and an aborted update leaves no record under the id. The object takes the id and the
  // lists are told only after this has passed.
  if (!CategoryExists(id)) {
    cat.errorCode = kCategoryCancelled;
    return false;
  }
  cat.categoryId = id;
  NotifyCategoryLists();
  return true;
}

std::string CategoryObject_GetName(const CategoryObject& cat) { return GetCategoryName(cat.categoryId); }
std::string CategoryObject_GetDescription(const CategoryObject& cat) {
  return CategoryText(cat.categoryId, category::kTextDescription);
}
std::string CategoryObject_GetNotes(const CategoryObject& cat) {
  return CategoryText(cat.categoryId, category::kTextNotes);
}
bool CategoryObject_IsInactive(const CategoryObject& cat) {
  return ReadCategoryField<std::int16_t>(cat.categoryId, category::kInactive) != 0;
}

std::int32_t CategoryObject_SetName(CategoryObject& cat, const std::string& name) {
  if (CategoryObject_ValidateName(cat, name) != 0) return cat.errorCode;
  std::string trimmed = Trimmed(name);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCategory, cat.categoryId, category::kSize);
  if (r == nullptr) return 0;
  // At most 15 bytes are copied into 16 zeroed ones, so the copy ends in a NUL even if the stored
  // field does not.
  char stored[category::kNameField] = {};
  std::memcpy(stored, r + category::kName, category::kNameField - 1);
  if (trimmed != stored) {
    // All 16 bytes are cleared first so that nothing of a longer old name stays behind the new
    // one. The name index is searched with a NUL-padded key: after "Groceries" is renamed to
    // "Food", only NULs may follow the "d".
    std::memset(r + category::kName, 0, category::kNameField);
    PutFieldText(r, category::kName, trimmed.c_str(), category::kNameField);
    NotifyCategoryLists();
    NotifyCategoryWindow(cat.categoryId);
    MarkRecordChanged(category::kFieldName, cat.categoryId);
  }
  ReleaseRecord(kRecordTypeCategory, cat.categoryId);
  return 0;
}

void CategoryObject_SetDescription(CategoryObject& cat, const std::string& text) {
  // The text is cut before it is compared, so a 40-character text whose first 30 characters are
  // already stored causes no write and no notices.
  std::string cut = Cut(text, category::kMaxDescription);
  if (cat.categoryId == 0 || cut == CategoryObject_GetDescription(cat)) return;
  StoreText(cat.categoryId, category::kTextDescription, cut, category::kFieldDescription);
  NotifyListUpdate(category::kListCategories, Packed(kParamSearchBy, 1), false);
  NotifyCategoryWindow(cat.categoryId);
}

void CategoryObject_SetNotes(CategoryObject& cat, const std::string& text) {
  std::string cut = Cut(text, category::kMaxNotes);
  if (cat.categoryId == 0 || cut == CategoryObject_GetNotes(cat)) return;
  StoreText(cat.categoryId, category::kTextNotes, cut, category::kFieldNotes);
  NotifyCategoryWindow(cat.categoryId);
}

void CategoryObject_SetInactive(CategoryObject& cat, bool inactive) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCategory, cat.categoryId, category::kSize);
  if (r == nullptr) return;
  std::int16_t flag = inactive ? 1 : 0;
  // An unchanged flag marks nothing and tells no window. Only the second category list is notified
  // of a change, while a new name goes to both.
  if (GetField<std::int16_t>(r, category::kInactive) != flag) {
    PutField<std::int16_t>(r, category::kInactive, flag);
    NotifyListUpdate(category::kListCategoriesToo, nullptr, false);
    NotifyCategoryWindow(cat.categoryId);
    MarkRecordChanged(category::kFieldInactive, cat.categoryId);
  }
  ReleaseRecord(kRecordTypeCategory, cat.categoryId);
}

bool CategoryObject_CheckExists(const CategoryObject& cat, std::int16_t windowKind, bool report) {
  if (cat.categoryId == 0 || CategoryExists(cat.categoryId)) return true;
  if (report) {
    sys::CString text = GetIndString(kCategoryMessageList, kCategoryItemMissing);
    // The category window shows the bare message. For other kinds the alert also carries the title
    // of the open window, or an empty title when no window of that kind is open.
    if (windowKind == kCategoryDetailKind) {
      ShowMessage(text.c_str());
    } else {
      std::int32_t slot = FindWindowSlot(windowKind);
      sys::CString title = slot < 0 ? sys::CString("") : GetWindowTextAsString(AppWindows[slot].hwnd);
      AlertListParams(text.c_str(), title.c_str(), "", "", kWindowAlertList, kWindowAlertItem);
    }
  }
  return false;
}

bool CategoryInUse(std::int32_t categoryId) {
  if (IsUsedBy(kAllocations, categoryId)) return true;
  for (const CategoryUse& use : kUses) {
    if (IsUsedBy(use, categoryId)) return true;
  }
  return false;
}

// An error already in the object is returned without asking, and a category not in use passes
// without a question. A declined question becomes kCategoryCancelled, for which
// CategoryObject_ReportError shows no message.
std::int32_t CategoryObject_CheckDeletable(CategoryObject& cat) {
  if (cat.categoryId == 0 || cat.errorCode != 0) return cat.errorCode;
  if (CategoryInUse(cat.categoryId) &&
      !AskQuestionFromList(kCategoryMessageList, kCategoryDeleteQuestion, 0, 0)) {
    cat.errorCode = kCategoryCancelled;
  }
  return cat.errorCode;
}

bool CategoryObject_Delete(CategoryObject& cat, bool check) {
  // The question comes before the update: no question while the file is
  // locked.
  if (check && CategoryObject_CheckDeletable(cat) != 0) return false;
  if (!BeginUpdate()) {
    cat.errorCode = kCategoryCancelled;
    return false;
  }
  std::int32_t id = cat.categoryId;
  // The link to the text record is read now because it is gone once the category record is
  // deleted.
  std::int32_t textId = ReadCategoryField<std::int32_t>(id, category::kTextRecord);
  // The category record goes first: if it cannot be deleted, the function leaves before its text,
  // its allocations or the records naming it are touched.
  if (!CategoryExists(id) || DeleteRecord(kRecordTypeCategory, id) == 0) {
    cat.errorCode = kCategoryCancelled;
    EndUpdate();
    return false;
  }
  if (textId != 0) DeleteRecord(kRecordTypeText2, textId);
  RemoveUses(kAllocations, id);
  for (const CategoryUse& use : kUses) RemoveUses(use, id);
  for (const auto& entry : kDeletedCategoryWindows) NotifyCheckWindow(entry[0], Packed(entry[1], id));
  // Window kind 57 is told through two conditions, 625 equal to 5 and 1271 equal to the category,
  // so it does not fit the table with its one parameter per window.
  void* find = Packed(625, 5);
  std::int64_t value = id;
  AppendPackedParameter(&find, 1271, kCompareEqual, &value);
  NotifyCheckWindow(57, find);
  NotifyCategoryLists();
  EndUpdate();
  // Success is judged after the update has ended, because a category that is still there means the
  // deletion did not take effect. Only then is the object's id cleared, so that it no longer names
  // a deleted record.
  if (CategoryExists(id)) {
    cat.errorCode = kCategoryCancelled;
    return false;
  }
  cat.categoryId = 0;
  return true;
}

void CategoryObject_ReportError(CategoryObject& cat) {
  // Error 1 maps to item 6 + 1 - 1 = 6 and error 4 to item 9, just below the delete question at
  // item 10. New error codes must not run into that item. Negative codes show nothing but are
  // cleared as well.
  if (cat.errorCode > 0) AlertFromStringList(kCategoryMessageList, kCategoryFirstError + cat.errorCode - 1);
  cat.errorCode = 0;
}

std::int32_t FindCategoryByName(const std::string& name) { return CategoryLookupId(name, true); }

// On failure the message is shown, the program failure flag is set and 0 is returned. A cancelled
// creation shows no message but sets the flag too.
std::int32_t CreateCategoryNamed(const std::string& name) {
  CategoryObject cat;
  CategoryObject_Construct(cat, 0);
  if (CategoryObject_CreateNamed(cat, name)) return cat.categoryId;
  CategoryObject_ReportError(cat);
  ProgramFailureFlag = 1;
  return 0;
}

std::string GetCategoryName(std::int32_t categoryId) {
  // The id of a job gives an empty name as well, since CategoryExists checks the kind.
  if (!CategoryExists(categoryId)) return {};
  return RecordText(kRecordTypeCategory, categoryId, category::kName, category::kNameField);
}

std::string GetCategoryDescription(std::int32_t categoryId) {
  return CategoryText(categoryId, category::kTextDescription);
}

std::int32_t CategoryLookupId(const std::string& text, bool exact) {
  if (exact) {
    // The length limit also keeps the copy below inside the first 16-byte half of the key, with at
    // least one NUL after it. The text is not trimmed here, so callers pass it trimmed if blanks
    // should not count.
    if (text.empty() || text.size() > static_cast<std::size_t>(category::kMaxName)) return 0;
    // The key is the NUL-padded name twice; the search transforms it.
    std::uint8_t key[category::kNameKeyLength] = {};
    std::memcpy(key, text.data(), text.size());
    // For "Food" the letters lie at bytes 0 to 3 and again at 16 to 19, and the other bytes of the
    // 32 are NUL.
    std::memcpy(key + category::kNameField, key, category::kNameField);
    // Jobs share the index: only a category of exactly this name counts.
    std::int32_t previous = 0;
    for (std::int32_t id = FindRecordId(kRecordTypeCategory, category::kIndexName, key, category::kNameKeyLength,
                                        kRelationEqual);
         id != 0 && id != previous; id = NextMatchingRecordId(kRecordTypeCategory, category::kIndexName, key,
                                                               category::kNameKeyLength, kRelationEqual)) {
      previous = id;
      // The name is compared again as stored, letter case included, because a match in the index
      // alone does not settle it.
      if (CategoryExists(id) && GetCategoryName(id) == text) return id;
    }
    return 0;
  }
  std::string wanted = Trimmed(text);
  if (wanted.empty()) return 0;
  std::int32_t previous = 0;
  // Walks the whole name index and takes the first category that matches. The full name must
  // agree, so "Foo" does not find "Food". The test against previous ends the walk if the same
  // record comes back.
  for (std::int32_t id = FirstRecordId(kRecordTypeCategory, category::kIndexName); id != 0 && id != previous;
       id = NextRecordId(kRecordTypeCategory, category::kIndexName)) {
    previous = id;
    if (CategoryExists(id) && CompareNoCase(GetCategoryName(id).c_str(), wanted.c_str()) == 0) return id;
  }
  return 0;
}

// Categories: the category record (record type 13, record kind 128, which
// shares its offsets with the job record) and the category object through
// which every change of one goes, with the company's category tracking
// switch. Categories tag whole transactions; a posted line keeps its
// category as an allocation record of kind 130 (category_allocation.h).
#pragma once

#include <cstdint>
#include <string>

namespace category {
constexpr std::int16_t kKind = 128;
constexpr int kTextRecord = 776;
constexpr int kName = 788;
constexpr int kNameField = 16;  // 15 characters and the terminator
constexpr int kMaxName = 15;
constexpr int kInactive = 804;
constexpr int kSize = 816;
constexpr std::int16_t kIndexName = 6;
constexpr int kNameKeyLength = 32;
constexpr std::int16_t kTextDescription = 1;
constexpr std::int16_t kTextNotes = 2;
constexpr int kMaxDescription = 30;
constexpr int kMaxNotes = 255;
constexpr std::int32_t kFieldTextRecord = 6925;
constexpr std::int32_t kFieldName = 6928;
constexpr std::int32_t kFieldDescription = 6929;
constexpr std::int32_t kFieldNotes = 6932;
constexpr std::int32_t kFieldInactive = 6955;
// Record lists: the categories, and the list refreshed with them.
constexpr std::int16_t kListCategories = 141;
constexpr std::int16_t kListCategoriesToo = 258;
constexpr std::int16_t kLookupKind = 141;
}  // namespace category

// The category messages: help, status, new description, missing, label,
// the errors from item kFirstError on and the delete question.
constexpr std::int16_t kCategoryMessageList = 5251;
constexpr std::int16_t kCategoryFirstError = 6;
constexpr std::int16_t kCategoryDeleteQuestion = 10;
constexpr std::int16_t kCategoryItemNewDescription = 3;
constexpr std::int16_t kCategoryItemMissing = 4;
constexpr std::int16_t kCategoryItemLabel = 5;

// Company preferences: category tracking on, and a category required.
constexpr std::int16_t kPrefCategoryTracking = 937;
constexpr std::int16_t kPrefCategoryRequired = 938;

enum CategoryError : std::int32_t {
  kCategoryCancelled = -1,
  kCategoryNameEmpty = 1,
  kCategoryNameTaken = 2,
  kCategoryNameTooLong = 3,
  kCategoryRequiredError = 4,
};

struct CategoryObject {
  std::int32_t categoryId = 0;
  std::int32_t errorCode = 0;
};

bool CategoryTrackingOn();
// withTracking: the required flag counts only while tracking is on.
bool CategoryPromptEnabled(bool withTracking);
// Switches tracking inside the caller's update; the windows showing
// category controls are refreshed once the update has committed.
void SetCategoryTracking(bool on);

// Id 0 makes an object for a new category.
void CategoryObject_Construct(CategoryObject& cat, std::int32_t categoryId);
std::int32_t CategoryObject_ValidateName(CategoryObject& cat, const std::string& name);
// Creates the category in its own update; the first category of a company
// switches tracking on under exclusive access.
bool CategoryObject_CreateNamed(CategoryObject& cat, const std::string& name);

std::string CategoryObject_GetName(const CategoryObject& cat);
std::string CategoryObject_GetDescription(const CategoryObject& cat);
std::string CategoryObject_GetNotes(const CategoryObject& cat);
bool CategoryObject_IsInactive(const CategoryObject& cat);

// The changes run inside an update opened by their caller; SetName gives
// 0 or the error code.
std::int32_t CategoryObject_SetName(CategoryObject& cat, const std::string& name);
void CategoryObject_SetDescription(CategoryObject& cat, const std::string& text);
void CategoryObject_SetNotes(CategoryObject& cat, const std::string& text);
void CategoryObject_SetInactive(CategoryObject& cat, bool inactive);

// True when the object has no category or its record exists; with report
// a missing one shows the missing-category message for the window kind.
bool CategoryObject_CheckExists(const CategoryObject& cat, std::int16_t windowKind, bool report);
// The in-use question; asked before the update that deletes.
std::int32_t CategoryObject_CheckDeletable(CategoryObject& cat);
// Deletes the category with its text record and allocations and clears it
// from the records that name it, in its own update.
bool CategoryObject_Delete(CategoryObject& cat, bool check);
// Shows the message of the object's error and clears it.
void CategoryObject_ReportError(CategoryObject& cat);
bool CategoryInUse(std::int32_t categoryId);
// The window kind told of a deleted category through the packed
// parameter; -1 for another parameter.
std::int16_t CategoryWindowOfParameter(std::int16_t parameterId);

std::int32_t FindCategoryByName(const std::string& name);
std::int32_t CreateCategoryNamed(const std::string& name);
std::string GetCategoryName(std::int32_t categoryId);
std::string GetCategoryDescription(std::int32_t categoryId);
// exact: by the name index; else the category whose name the text names,
// letter case aside.
std::int32_t CategoryLookupId(const std::string& text, bool exact);
bool CategoryExists(std::int32_t categoryId);

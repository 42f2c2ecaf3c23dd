// The category controls that every transaction window shares: the main set
// (group 996, category field 997, its list arrow 998 and label 999) and the
// second set (992 to 995). The chosen category lives in the value word of
// the category field until the window records. A window may lay out a
// set's category field and label without the group and the arrow; those
// parts are then left out.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kCategoryMainSet = 0;
constexpr std::int32_t kCategorySecondSet = 1;
constexpr std::int32_t kCategoryEditPrompt = 99;

// The set's group field (996 or 992) and category field (997 or 993).
std::int32_t CategoryGroupFieldId(std::int32_t flag);
std::int32_t CategoryFieldId(std::int32_t flag);
std::int32_t CategoryLabelFieldId(std::int32_t flag);

bool HasCategoryGroup(std::int32_t flag, std::int32_t window);
// The window has either group, or it is the categories list.
bool ShowsCategoryControls(std::int32_t window);
std::int32_t CategoryIdForWindow(std::int32_t flag, std::int32_t window);
// The id is nonzero and is the value of either category field.
bool WindowShowsCategory(std::int32_t categoryId, std::int32_t window);
// The window's field being edited is 993 or 997.
bool IsCategoryField(std::int32_t window);

// Enables both sets when state is nonzero (-1: follow the tracking
// preference) and tracking is on, else disables them. A value of -1 keeps
// the field's category, 0 clears it, any other is a category id. -1 when
// the window has no second set.
std::int32_t ShowCategoryControls(std::int32_t state, std::int32_t mainValue, std::int32_t window,
                                  std::int32_t secondValue);
std::int32_t ShowCategoryControlsWith(std::int32_t categoryId, std::int32_t window);

// The label of a category field: the category label text with ":" unless
// the label is aligned by code 2.
std::string CategoryLabelText(std::int32_t labelId, std::int32_t window);

// The category edit on the current window's edit field. Begin puts the
// name of categoryId into the edit (15 characters at most, prompt 99).
// End resolves the typed text: newCategoryId gets the category it names
// (categoryId when unchanged), also written into the field's value word
// when it differs; a text that names none, or an empty field left by
// Return or Tab while a category is required, restarts the edit with the
// category list and keeps categoryId. Always 1.
std::int32_t CategoryField_Edit(bool begin, std::int32_t categoryId, std::int32_t* newCategoryId);

// The category controls that every transaction window shares: the main set
// (group 996, category field 997, its list arrow 998 and label 999) and the
// second set (992 to 995). The chosen category lives in the value word of
// the category field until the window records. A window may lay out a
// set's category field and label without the group and the arrow; those
// parts are then left out. Besides showing, editing and checking the
// fields, these procedures keep the open windows in step when tracking is
// switched and when a category they show is deleted.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/category_allocation.h"
#include "win/window.h"

constexpr std::int32_t kCategoryMainSet = 0;
constexpr std::int32_t kCategorySecondSet = 1;
constexpr std::int32_t kCategoryEditPrompt = 99;

// The set's group field (996 or 992) and category field (997 or 993).
std::int32_t CategoryGroupFieldId(std::int32_t flag);
std::int32_t CategoryFieldId(std::int32_t flag);
std::int32_t CategoryLabelFieldId(std::int32_t flag);

bool HasCategoryGroup(std::int32_t flag, std::int32_t window);
// The window has either set (a category field without its group counts),
// or it is the card window.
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

// The category edit of the current window's category field (993 or 997),
// with the field's value word as the category: 0 when the edit is on
// another field.
std::int32_t CategoryField_Commit(bool begin);

// Checks the set's category (flag 0 main, 1 second) against the
// transaction ref names: with tracking on the category must exist (a
// missing one is reported for the window) and, with checkStored, be one
// the transaction may be recorded with; with tracking off no category may
// be set. On a refusal with refresh the window's kind is checked again and
// its category field, when it may be edited, becomes the field to edit.
// True when the category may stand; a window without the set passes.
bool CategoryField_CheckForWindow(std::int32_t categoryId, std::int32_t flag, const CategoryRecordRef& ref,
                                  bool refresh, bool checkStored, std::int32_t window);
// CategoryField_CheckForWindow for the main set and for the second set.
bool CategoryControls_FromRecord(const CategoryRecordRef& ref, bool refresh, bool checkStored, std::int32_t window);
bool CategoryField_CheckFirstSet(const CategoryRecordRef& ref, bool refresh, bool checkStored, std::int32_t window);

// Shows the category stored with a recorded transaction in the main set,
// enabled only where that transaction's category may still change (a
// template or a type-8 record follows the tracking preference). With
// tracking off the controls are only disabled.
void CategoryField_FromJournalEntry(std::int32_t journalLineId, std::int32_t window);
void CategoryField_FromSalePurchase(std::int32_t documentId, std::int32_t window);
void CategoryField_FromType8(std::int32_t id, std::int32_t window);
void CategoryField_FromRecurring(std::int32_t templateId, std::int32_t window);

// After the open window of the kind loaded the transaction ref names (an
// empty ref: a new one): a new or still changeable transaction keeps the
// categories that check out and loses the others; any other shows its
// stored category. Nothing while tracking is off, except for the windows
// still owed a refresh after tracking switched, which are cleared. The
// main set's check result.
bool CategoryControls_Update(std::int32_t windowKind, const CategoryRecordRef& ref);
// Redraws the current window's category labels and fields (a field being
// edited keeps its text).
void CategoryControls_Refresh();

// A click on a category field makes it the field to edit; one on its
// arrow tracks the arrow and opens the field's list. Only while tracking
// is on; true when handled.
bool CategoryField_Click(std::int32_t fieldIndex);
bool CategoryField_ClickControl(win::HWND control);
// A category chosen in the list goes into the category field being
// edited, which is committed again.
void CategoryField_Set(std::int32_t categoryId);

// Run when tracking switches: every open window that shows category
// controls is checked again, and counted until its controls were updated.
void UpdateCategoryWindows();
std::int32_t CategoryRefreshCounter();
void CategoryRefreshCounter_Take();
// Registers UpdateCategoryWindows as the numbered update procedure, and
// the window check that lets a deleted category's notice reach only the
// windows showing it.
void RegisterCategoryControlProcedures();

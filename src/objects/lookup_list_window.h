// The lookup list window: the list of the records a lookup field may take
// (an account, card, item, job, tax code, list entry and so on), searched by
// typing and handing the chosen record back to the window that asked.
//
// A field in edit names its lookup type (0 to 153) in its window's slot; the
// Display List command (Edit menu item 16, also posted by a field whose
// typed text names no single record) opens the list of that type over the
// field's text: kind 71 for types below 126, kind 182 for the rest. The
// type's descriptor ('Ints' 10000 + type) gives the lists searched and
// shown, the display kind of the rows and the roles of the buttons (Use,
// New, Cancel). Choosing a record (the Use button, Return, a double click,
// or closing the window while its search field is edited) posts the record
// to the asking window's kind (internal event 14); that window's controller
// answers AcceptHandedRecord and calls TakeLookupChoice, which gives it the
// record's text for its field edit and hands the record itself to the
// field's commit, so the field takes exactly the chosen record.
//
// A field that takes several records (its window named its choices with
// SetLookupChoices) opens kind 198 instead: a check column in front of the rows, a Select All box,
// and OK hands back the set of ids ticked (CurrentLookupSelection); every
// record ticked hands back none, meaning all, unless the field asked for
// explicit choices.
//
// One lookup list is open at a time; its state lives until the next opens.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/list_window_controller.h"
#include "sys/cstring.h"
#include "windows/window_table.h"

constexpr std::int32_t kLookupListKind = 71;
constexpr std::int32_t kLookupListLaterKind = 182;
constexpr std::int32_t kLookupListMultiKind = 198;
constexpr std::int32_t kFirstLaterLookupType = 126;
constexpr std::int32_t kLastLookupType = 153;
constexpr std::int32_t kLookupDescriptorBase = 10000;
// The edit kind of a lookup field (the slot's editKind).
constexpr std::int32_t kLookupEditKind = 1;
constexpr std::int32_t kLookupCaptionField = 54;
constexpr std::int32_t kLookupSearchField = 55;
constexpr std::int16_t kLookupCaptions = 8001;
constexpr std::int16_t kLookupButtonTexts = 8002;

// Button controls of the lookup layouts.
constexpr std::int32_t kLookupUseButton = 1;
constexpr std::int32_t kLookupNewButton = 2;
constexpr std::int32_t kLookupCancelButton = 3;
// Makes a record from the search text by the creator of the search list (a
// classification for list 284) and hands it back; for a list without a
// creator it makes nothing and only closes. From the account window to an
// accounts list it stands in New's place.
constexpr std::int32_t kLookupCreateButton = 8;
constexpr std::int32_t kLookupSelectAllBox = 25;

// The 23 words of a lookup descriptor.
struct LookupDescriptor {
  std::int16_t words[23] = {};

  std::int16_t SourceKind() const { return words[0]; }
  std::int16_t DetailKind() const { return words[1]; }
  std::int16_t ValidationList() const { return words[2]; }
  std::int16_t SearchList() const { return words[3]; }
  std::int16_t DisplayList() const { return words[4]; }
  std::int16_t SearchMode() const { return words[5]; }
  std::int16_t EmptyTextItem() const { return words[11]; }
  std::int16_t SearchFieldId() const { return words[12]; }
  std::int16_t KeyFilter() const { return words[13]; }
  // The control of role 0 (default), 1 (choose), 2 and 3.
  std::int16_t RoleControl(std::int32_t role) const { return words[14 + role]; }
  std::int16_t RoleCaption(std::int32_t role) const { return words[18 + role]; }
  std::int16_t DisplayKind() const { return words[22]; }
};

// A creator of records from a typed text (empty only from the account
// window), in its own update: the new record, or 0 with the refusal shown.
using LookupRecordCreator = std::int32_t (*)(const sys::CString& text);
// Gives the creator of the search list's records (nullptr: none).
void SetLookupRecordCreator(std::int16_t searchList, LookupRecordCreator creator);

// Reads the descriptor of the lookup type; false for a type outside 0-153,
// a missing or short resource, or list numbers outside 0-472.
bool LoadLookupDescriptor(std::int32_t lookupType, LookupDescriptor* descriptor);

// The text shown in the search field and searched for a record of the
// display kind.
sys::CString GetLookupDisplayText(std::int16_t displayKind, std::int32_t id);
// The typed text as searched: account numbers normalised (display kind 2,
// unless accounts are typed by name), document numbers of digits alone
// padded with zeros to eight (display kind 5).
sys::CString NormalizeLookupSearchText(std::int16_t displayKind, const sys::CString& text);
// The record type whose changes redraw a row of the display kind; 0 none.
std::int16_t LookupDisplayRecordType(std::int16_t displayKind);

// The lookup type of the window's field in edit: the lookup list of a
// lookup edit, else the field's prompt; -1 none.
std::int32_t FieldLookupType(const AppWindowSlot& slot);
// The text typed in the search field when New opened a window of the kind
// for a new record, given once (empty when none).
sys::CString TakeLookupNewText(std::int32_t kind);
// The Display List command of the current window's field in edit.
void ShowLookupListForCurrentField();
// Before the accounts list opens for the account field in edit (its
// account and the classification it expects, 0-based): a text that is not
// the account's own is the list's search text, normalised and shown in the
// field when accounts go by number, and an empty one searches from the
// classification's first number; the Display List command takes that text
// when the field's own is empty.
void AccountField_ShowSelection(std::int32_t account, std::int16_t classification);
// The text the Display List command searches when the field's own is empty.
sys::CString PendingLookupText();
// Opens the lookup list of the type for the source window kind, searched
// for the text; false when it could not open (no descriptor, an error).
bool OpenLookupList(std::int32_t lookupType, std::int32_t sourceKind, const sys::CString& text);
// Sets the lookup type and the text searched that the next open of a lookup
// list for an owner window kind (the open-for-value event of kind 71 or
// 198) shows: for a lookup asked for without a field in edit.
void SetPendingLookup(std::int32_t lookupType, const sys::CString& text);
// As OpenLookupList, in the window kind given (71, 182 or 198).
bool OpenLookupListOfKind(std::int32_t lookupType, std::int32_t sourceKind, const sys::CString& text,
                          std::int32_t kind);
// The choices of a window whose lookup field takes several records.
struct LookupChoices {
  std::vector<std::int32_t> ids;
  bool explicitChoices = false;
};
// Makes the window's lookup field take several records, starting from the
// choices; ClearLookupChoices (due when the window closes) makes it single
// choice again.
void SetLookupChoices(win::HWND window, const LookupChoices& choices);
void ClearLookupChoices(win::HWND window);
// The window's choices; null for single choice.
LookupChoices* FindLookupChoices(win::HWND window);

// Forgets the last choice and the ids chosen.
void FreeLookupCache();
// The ids ticked in the multiple-choice list (empty: all, or none chosen
// yet); the asking window copies them when the list hands back.
const std::vector<std::int32_t>& CurrentLookupSelection();

// For the asking window's AcceptHandedRecord: the text of the chosen record
// (the record the lookup handed, else empty), and the record handed to the
// next commit of its lookup field.
void TakeLookupChoice(sys::CString* text, std::int32_t value);

// The lookup type and descriptor of the open (or last) lookup list.
std::int32_t CurrentLookupType();
// Whether record list n is the one an open lookup list shows.
bool LookupListShows(std::int16_t n);
const LookupDescriptor& CurrentLookupDescriptor();

class LookupListWindow : public ListWindowController {
 public:
  explicit LookupListWindow(std::int32_t kind);

  // The open of the kind alone opens nothing: a lookup list opens for a
  // field (OpenFor).
  std::int32_t OnOpen() override;
  // Opens over the current lookup state, searched for the text.
  std::int32_t OpenFor(const sys::CString& text);
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnButtonHit(std::int32_t id) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  bool SelectRecord(std::int32_t id) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnKey(std::int32_t code) override;
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column == 0 || IsCheckColumn(column) ? 1 : 0; }
  std::int32_t IsCheckColumn(std::int32_t column) override { return multiple_ && column == 1 ? 1 : 0; }
  std::int32_t IgnoresDoubleClick(std::int32_t column) override { return IsCheckColumn(column); }
  std::int32_t IsCellChecked(std::int32_t recordId, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) override;

  // Searches the typed text and makes its record current (row 0 when none
  // matches); the text of an empty search selects the first row.
  void SearchTyped(const sys::CString& typed);
  // The Use button: hands the current record to the asking window (for
  // the multiple-choice list, the ids ticked).
  bool Choose();
  // Multiple choice: ticks every row (or clears them all), as the Select
  // All box does.
  void SelectAll(bool on);

 private:
  void SetUpButtons();
  void SetUpChoices(const sys::CString& text);
  // Ticks the current record alone.
  void SelectOnlyCurrent();
  void ClearSearchText();
  bool AllChecked() const;
  void ShowSelectAllState();
  std::int32_t CheckCellOfVisibleRow(std::int32_t visibleRow) const;
  bool IsSearchFieldEdited() const;
  std::int32_t DisplayRowOfSearch(const sys::CString& typed) const;

  bool multiple_;
  bool opening_ = false;
  bool dragging_ = false;
  sys::CString openingText_;
};

void RegisterLookupListProcedures();

// The controller object of a class-based window kind: one per kind, made on
// demand by the class factory and owned by the window procedure registry,
// which hands it every event the kind has no plain procedure for.
//
// RecordKeyHolder is the record a window shows; WindowController adds the
// default behaviour of every event, which derived classes override in part.
// A controller always works on the first open window of its own kind, found
// again by the kind each time. The program-wide failure flag is the only
// failure channel: operations that end an edit or open and close the
// window answer its negation, and a kind refuses a close by setting it.
#pragma once

#include <cstdint>

#include "base/wintypes.h"
#include "core/keyboard_events.h"
#include "gfx/gdi.h"
#include "sys/cstring.h"
#include "win/window.h"

// Reserved control ids of the class windows' standard buttons.
constexpr std::int32_t kCloseButtonId = 0x4000;
constexpr std::int32_t kOkButtonId = 0x4001;
constexpr std::int32_t kRecordButtonId = 0x4002;
constexpr std::int32_t kPrintButtonId = 0x4003;
constexpr std::int32_t kNewButtonId = 0x4004;
constexpr std::int32_t kOpenButtonId = 0x4005;
constexpr std::int32_t kSetupButtonFirstId = 0x4006;
constexpr std::int32_t kSetupButtonLastId = 0x4008;
constexpr std::int32_t kHelpMenuButtonId = 0x4009;
constexpr std::int32_t kUseButtonId = 0x400E;
constexpr std::int32_t kEditToggleButtonId = 0x400F;
constexpr std::int32_t kFilterIndicatorId = 0x4011;
// The shared child control of a list's cells.
constexpr std::int32_t kCellControlId = 399;
// The window kind that shows a report on screen.
constexpr std::int32_t kReportWindowKind = 67;
// Hover modes: 2 tracks the field under the mouse, 4 also draws it.
constexpr std::int32_t kHoverTracks = 2;
constexpr std::int32_t kHoverDraws = 4;

class RecordKeyHolder {
 public:
  RecordKeyHolder(std::int16_t recordType, std::int32_t recordId, std::int32_t kind)
      : recordId_(recordId), recordType_(recordType), kind_(kind) {}
  virtual ~RecordKeyHolder() = default;

  virtual std::int32_t BindRecord(RecordKeyHolder& other);
  virtual std::int32_t SetRecordType(std::int16_t type);
  virtual std::int32_t SetRecordId(std::int32_t id);
  virtual std::int32_t SetRecordKey(std::int16_t type, std::int32_t id);

  std::int32_t RecordId() const { return recordId_; }
  std::int16_t RecordType() const { return recordType_; }
  std::int32_t Kind() const { return kind_; }

 protected:
  std::int32_t recordId_;
  std::int16_t recordType_;
  std::int32_t kind_;
};

class WindowController : public RecordKeyHolder {
 public:
  explicit WindowController(std::int32_t kind = -1, std::int32_t firstFieldId = 0, std::int32_t lastFieldId = 0,
                            std::int16_t recordType = 0);

  // When the id changes: holds it and reloads the window.
  std::int32_t SetRecordId(std::int32_t id) override;

  virtual std::int32_t OnOpen();
  // 1 when the window may close.
  virtual std::int32_t OnClose();
  virtual std::int32_t OnOpenWithRecord(std::int32_t id, std::int32_t doOpen);
  virtual std::int32_t OnRefresh() { return 0; }
  // Whether the index is a field of the window.
  virtual std::int32_t LoadFieldText(std::int32_t fieldIndex, const sys::CString& text);
  virtual std::int32_t LoadAllFields();
  // rows >= 0: the first rows of the list; < 0 the last -rows.
  virtual std::int32_t LoadList(std::int32_t /*rows*/) { return 1; }
  virtual std::int32_t OnFieldEditBegin(sys::CString& text);
  virtual std::int32_t OnFieldEditEnd(std::int32_t failed);
  virtual std::int32_t OnFieldHit(std::int32_t fieldIndex);
  virtual std::int32_t OnItemHit(win::HWND control);
  virtual std::int32_t SetEraseItemText(sys::CString& text);
  virtual std::int32_t Revert();
  virtual std::int32_t OnFocusOutOfView() { return 0; }
  // The field that holds the edit of a list row scrolled out of view; the
  // kind's list refresh then keeps the editor with its row. 0: a scroll
  // that takes the edited row out of view ends the edit.
  virtual std::int32_t OutOfViewEditField() { return 0; }
  virtual std::int32_t OnTabKey();
  virtual std::int32_t SetFieldRange(std::int32_t lastFieldId, std::int32_t firstFieldId);
  // Selects the report of the catalogue key for the screen and opens the
  // report window when the report fits; 0 for key 0 or no such report.
  virtual std::int32_t ShowReportOnScreen(std::int32_t reportKey);
  virtual std::int32_t OnPrint() { return 0; }
  virtual std::int32_t OnRecap(std::int32_t /*query*/) { return 0; }
  virtual std::int32_t RefreshList(std::int32_t /*flag*/) { return 1; }
  virtual std::int32_t OnSelectAll(std::int32_t /*flag*/) { return 0; }
  virtual std::int32_t OnPaintExtra(std::int32_t /*queryOnly*/) { return 0; }
  virtual std::int32_t OnLineCommand(std::int32_t /*item*/) { return 0; }
  // The window's layout was loaded and its resources asked for move-down lists.
  virtual void OnLayoutLoaded() {}
  virtual std::int32_t ArrowTargetField(std::int32_t arrowFieldId);
  virtual std::int32_t OnPolygonButtonHit(std::int32_t fieldIndex);
  virtual std::int32_t OnButtonHit(std::int32_t /*id*/) { return 1; }
  virtual std::int32_t IsButtonOn(std::int32_t /*fieldIndex*/) { return 0; }
  virtual std::int32_t OnFieldType13Hit(std::int32_t fieldIndex);
  virtual std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly);
  virtual std::int32_t OnEnterField(std::int32_t /*fieldIndex*/) { return 0; }
  virtual std::int32_t OnEditFieldHit(std::int32_t fieldIndex);
  virtual std::int32_t SetEditFieldId(std::int32_t fieldId);
  virtual std::int32_t Reload(std::int32_t flag);
  virtual std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId);
  virtual std::int32_t UpdateItemState(std::int32_t /*itemIndex*/, std::int32_t /*flag*/) { return 0; }
  virtual std::int32_t UpdateControlState(win::HWND /*control*/, std::int32_t /*flag*/) { return 0; }
  virtual std::int32_t Validate() { return 1; }
  virtual std::int32_t CurrentRecordId() { return 0; }
  virtual std::int32_t OnFocusMoved(std::int32_t /*fieldId*/) { return 0; }
  // The text a controller-drawn field shows (and the title of a field's
  // companion radio button).
  virtual sys::CString FieldText(std::int32_t /*fieldId*/) { return sys::CString(); }
  virtual std::int32_t SelectRadio(std::int32_t fieldId);
  // The field's focus frame around its FieldText, bold while focused.
  virtual void DrawFocusFrame(std::int32_t fieldIndex, std::int32_t focused);
  // Asked with 1 whether the controller takes the window's keys; by
  // default it takes none.
  virtual std::int32_t AcceptsKeys(std::int32_t ask) { return ask == 0 ? 1 : 0; }
  // 1 when the key was handled.
  virtual std::int32_t OnKey(KeyEvent /*key*/) { return 0; }
  virtual std::int32_t AcceptText(const sys::CString& /*text*/) { return 1; }
  virtual std::int32_t ListFilterValue() { return 0; }
  virtual std::int32_t HelpItem();
  virtual std::int32_t WantsActivateNotice() { return 0; }
  // Called when the window comes to the front, for a controller that
  // answers WantsActivateNotice.
  virtual void OnActivateNotice() {}
  // Fills the text a hot field shows and may change its hover colour;
  // setting *fieldIdOut to -1 leaves the field undrawn.
  virtual void HotFieldStyle(std::int32_t /*fieldId*/, std::int32_t* /*fieldIdOut*/, sys::CString* /*text*/,
                             gdi::COLORREF* /*colour*/, gdi::COLORREF* /*hoverColour*/) {}
  virtual bool HasPreReload() { return false; }
  virtual std::int32_t UpdateAllFields(std::int32_t flag);
  virtual void DrawCheck(win::RECT rect, std::int32_t checked, std::int32_t a, std::int32_t b);

  // Closes the edit (validating it when asked); the failure flag's negation.
  std::int32_t CommitCurrentField(std::int32_t validate);
  std::int32_t BeginEditField(std::int32_t fieldId);
  // Whether this click on the field is the second of a double click.
  static std::int32_t IsSecondClickOnField(std::int32_t fieldId);
  void PostClose();
  // The table index of the first open window of the controller's kind, -1
  // when none is open.
  std::int32_t ControllerWindowIndex() const;
  std::int32_t SelectedRadioField() const { return selectedRadio_; }
  void SetHoverMode(std::int32_t mode) { hoverMode_ = mode; }
  void AddHotField(std::int32_t fieldId);
  void ClearHotFields();
  // The mouse moved onto another hot field (hoverField of the window) from
  // previousFieldId; with kHoverDraws the old one is drawn plain and the new
  // one hovered (a window that draws its hot fields itself does so here).
  virtual void OnHotFieldChanged(std::int32_t previousFieldId);
  void DrawHotField(std::int32_t fieldId, bool hovered);
  // Gives the field the focus and runs its pop-up of the string list; the
  // value chosen, or value when nothing was or the index is not a field.
  std::int32_t PopupFieldSelectAt(std::int32_t fieldIndex, std::int32_t stringListId, std::int32_t value);
  // Draws FieldText in the field, greyed when the field is not usable, and
  // its focus frame when both flags are set and the field has the focus.
  void DrawFieldTextFromController(std::int32_t fieldIndex, bool withFrame, bool frameIfFocused);
  // Sets or clears the field's framed bit, adding its rectangle to the
  // window's framed region or taking it out.
  void SetFieldFramed(std::int32_t fieldIndex, bool framed);
  void SetTitle(const char* text);
  void RedrawNow();
  std::int32_t CanLoadField(std::int32_t fieldIndex);
  bool Editing() const { return editing_ != 0; }
  // Handles the print, help-menu and setup buttons common to every kind
  // (for plain procedures too); 1 when the control was one of them.
  static std::int32_t HandleCommonWindowButton(win::HWND control);
  std::int32_t FirstFieldId() const { return firstFieldId_; }

 protected:
  std::int32_t UpdateAllItems(std::int32_t flag);
  std::int32_t UpdateAllControls(std::int32_t flag);

  std::int32_t editing_ = 0;
  std::int32_t loadSuppressed_ = 0;
  std::int32_t firstFieldId_;
  std::int32_t lastFieldId_;
  std::int32_t selectedRadio_ = 0;
  std::int32_t hoverMode_ = 1;
  std::int32_t radioIdBase_ = 50;
  std::uint8_t preReloadRunning_ = 0;
};

// The kind of the controller whose control was last clicked (the shell
// reads it).
extern std::int32_t LastItemHitKind;

// Opens a controller's window of the kind, or brings the open one to the
// front; it becomes the current window. Sets the failure flag when the open
// fails. The program installs its own opener (with the user's restrictions);
// until then the window comes plainly from the kind's entry of 'Fset' 1000,
// with OpenMarkedAlreadyOpen telling whether it was open before the call.
void OpenControllerWindow(std::int32_t kind);
void SetControllerWindowOpener(void (*opener)(std::int32_t kind));
// Whether fields can be committed: the failure flag is clear.
bool CanCommitFields();

// Finds the first hot field of window n whose rectangle holds the point
// (client coordinates); when that changed, the kind's controller is told.
// The window procedures call it on every mouse move.
void TrackHotField(std::int32_t n, win::POINT mouse);

// What showing a report on screen needs of the report engine: selecting the
// report of a catalogue key for the screen (negative when there is none)
// and whether the selected report fits the screen. Without them no report
// is found.
struct ScreenReportServices {
  std::int32_t (*selectReportForScreen)(std::int32_t reportKey) = nullptr;
  bool (*reportFitsScreen)() = nullptr;
};
void SetScreenReportServices(const ScreenReportServices& services);

// The help button's pop-up of help topics, shown under the button; the
// program installs it (none: the button does nothing).
void SetHelpButtonHandler(void (*handler)(win::HWND button));

// Whether the controller of the window's kind asks to be told when the
// window is activated; 0 when the window or its kind's controller is not
// there.
std::int32_t ControllerWantsActivateNotice(win::HWND window);

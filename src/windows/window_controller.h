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
#include "sys/cstring.h"
#include "win/window.h"

// Reserved control ids of the class windows' standard buttons.
constexpr std::int32_t kCloseButtonId = 0x4000;
constexpr std::int32_t kOkButtonId = 0x4001;
constexpr std::int32_t kRecordButtonId = 0x4002;
constexpr std::int32_t kPrintButtonId = 0x4003;
constexpr std::int32_t kNewButtonId = 0x4004;
constexpr std::int32_t kOpenButtonId = 0x4005;
constexpr std::int32_t kHelpMenuButtonId = 0x4009;
constexpr std::int32_t kUseButtonId = 0x400E;
constexpr std::int32_t kEditToggleButtonId = 0x400F;
constexpr std::int32_t kFilterIndicatorId = 0x4011;
// The shared child control of a list's cells.
constexpr std::int32_t kCellControlId = 399;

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
  virtual std::int32_t OnTabKey();
  virtual std::int32_t SetFieldRange(std::int32_t lastFieldId, std::int32_t firstFieldId);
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
  // Asked with 1 whether the controller takes the window's keys; by
  // default it takes none.
  virtual std::int32_t AcceptsKeys(std::int32_t ask) { return ask == 0 ? 1 : 0; }
  // 1 when the key was handled.
  virtual std::int32_t OnKey(KeyEvent /*key*/) { return 0; }
  virtual std::int32_t AcceptText(const sys::CString& /*text*/) { return 1; }
  virtual std::int32_t ListFilterValue() { return 0; }
  virtual std::int32_t HelpItem();
  virtual std::int32_t WantsActivateNotice() { return 0; }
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
  void ClearHotFields();
  void SetTitle(const char* text);
  void RedrawNow();
  std::int32_t CanLoadField(std::int32_t fieldIndex);
  bool Editing() const { return editing_ != 0; }
  std::int32_t FirstFieldId() const { return firstFieldId_; }

 protected:
  // Handles the print, help-menu and setup buttons common to every kind;
  // 1 when the id was one of them.
  std::int32_t HandleCommonWindowButton(std::int32_t controlId);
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

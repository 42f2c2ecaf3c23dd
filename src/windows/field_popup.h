// The base of the small pop-up windows that work on the value of the date or
// number field being edited in another window (the origin): the date pop-up
// and the calculator. It remembers the origin, takes over the field's text
// and number format, places itself below the field, and on Enter writes its
// value back into the origin's edit control, where the origin's own field
// editing commits it when the user leaves the field; Escape only closes.
//
// The open parameter is (origin window << 16) | the character typed.
#pragma once

#include <cstdint>

#include "core/keyboard_events.h"
#include "sys/cstring.h"
#include "win/window.h"
#include "windows/window_controller.h"

constexpr std::int32_t kDatePopupKind = 187;
constexpr std::int32_t kCalculatorKind = 188;
// The hidden control that holds the focus of a pop-up.
constexpr std::int32_t kHiddenFocusControlId = 0x4000;

class FieldPopupController : public WindowController {
 public:
  explicit FieldPopupController(std::int32_t kind);

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t flag) override;
  std::int32_t AcceptsKeys(std::int32_t ask) override { return ask == 1 ? 1 : 0; }
  std::int32_t OnKey(KeyEvent key) override;

  // Moves the pop-up so that its top-right corner sits under the field's
  // bottom-right corner, when it then lies wholly in the work area; true when
  // it moved.
  virtual bool PlaceBelowField(const win::RECT& fieldScreenRect);
  // Writes the text (null: the value text) into the origin's edit control
  // when it fits the origin field's length and key filter: 1; else a beep, 0.
  virtual std::int32_t PutValueBack(const char* text);

  std::int32_t kind() const { return kind_; }
  std::int32_t originWindow() const { return origin_; }
  const sys::CString& valueText() const { return valueText_; }

 protected:
  void SetOriginWindow(std::int32_t origin) { origin_ = origin; }
  // The pop-up's own window in the table, -1 while it is not open.
  std::int32_t OwnWindow() const;
  sys::CString valueText_;
  // Set by a pop-up whose value is committed in the origin as after Tab when
  // it is put back, rather than left in the origin's editor.
  bool commitOnPutBack_ = false;

 private:
  std::int32_t kind_;
  std::int32_t origin_;
};

// The window resource id of a kind, from the table of window ids per kind.
std::int32_t WindowResourceIdOfKind(std::int32_t kind);
// The window's screen rectangle for placement: mode 0 the caption-high strip
// above its top edge, mode 1 the window rectangle, any other an empty one.
void WindowRectForPlacement(win::HWND window, std::int32_t mode, win::RECT* rect);
void MoveWindowKeepSize(win::HWND window, int x, int y, bool repaint);

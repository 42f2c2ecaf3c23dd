// Tooltips of a window's child controls: a ToolTip owns one tooltip control
// for a window and a tip list ('LngU' n of the resource files). A list value
// of 10000 or more names the child control with id value - 10000; the tip
// text of value i is item i of the string list with the list's id. Values
// below 10000 are passed over.
#pragma once

#include <cstdint>

#include "sys/cstring.h"
#include "win/window.h"

constexpr std::int32_t kToolTipControlBase = 10000;

class ToolTip {
 public:
  ToolTip() = default;
  ~ToolTip();
  ToolTip(const ToolTip&) = delete;
  ToolTip& operator=(const ToolTip&) = delete;

  // Makes the tooltip control owned by the window; false when it cannot.
  bool Create(win::HWND owner);
  void SetTopmost(bool topmost);
  // Loads tip list id; false when there is none.
  bool LoadList(std::int32_t id);
  void ReleaseList();
  // Registers every listed control of the window that exists.
  void AddTools(win::HWND window);
  // The tip of the visible listed control under the mouse, the first listed
  // one winning; empty when there is none.
  sys::CString GetText(win::HWND window) const;
  void Destroy();

  win::HWND control() const { return control_; }
  std::int32_t listId() const { return listId_; }

 private:
  std::int32_t Count() const;
  std::int32_t Value(std::int32_t i) const;
  win::HWND ListedControl(win::HWND window, std::int32_t value) const;

  win::HWND control_ = nullptr;
  void* list_ = nullptr;
  std::int32_t listId_ = 0;
};

// Whether the common controls were initialised this run (tests).
bool CommonControlsInitialised();

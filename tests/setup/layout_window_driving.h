// Driving a window laid out by its resources as a person does, for the
// set-up pages' tests: the program's main loop run until nothing is left
// (each message with the failure flag cleared, keys through the windows'
// pre-translation, then the posted events), clicks on a control or a field
// of a window, typing over the text in edit, and the answer to the next
// pop-up list to drop.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/failure.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/timers.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {

inline void SettleLayoutWindows() {
  for (int i = 0; i < 3; ++i) {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      ProgramFailureFlag = 0;
      if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    ProcessAppEvents();
  }
}

inline void ClickLayoutControl(std::int32_t slot, int id) {
  win::HWND control = FindChildWindowById(id, slot);
  ASSERT_NE(control, nullptr) << id;
  win::RECT r{};
  win::GetWindowRect(control, &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  SettleLayoutWindows();
}

inline void ClickLayoutField(std::int32_t slot, std::int32_t field) {
  ASSERT_GE(slot, 0);
  win::RECT r = GetFieldRectById(field, slot);
  ClientRectToScreen(AppWindows[slot].hwnd, &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  SettleLayoutWindows();
}

// Empties the text in edit and types the text.
inline void TypeOverEditText(const std::string& text) {
  win::headless::PressKey(win::VK_END);
  for (int i = 0; i < 32; ++i) win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText(text);
  SettleLayoutWindows();
}

// The next pop-up list to drop takes its entry (from 1) by Home, Down and
// Return once it is down.
inline void AnswerNextPopupWith(int entry) {
  static int downs = 0;
  downs = entry;
  win::SetTimer(nullptr, 0, 20, [](win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
    win::KillTimer(nullptr, id);
    win::headless::PressKey(win::VK_HOME);  // from the first entry, whichever is shown
    for (int i = 1; i < downs; ++i) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
  });
}

}  // namespace datatest

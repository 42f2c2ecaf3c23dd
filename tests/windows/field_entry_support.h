// Typing into the field of the first window as a person would: the edit
// opened, the text typed over what it shows (none: left as shown) and the
// edit committed with a cause (Tab 12, a click 0); whether the commit held
// and whether the lookup list was asked for instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/failure.h"
#include "win/controls.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/window_test_support.h"

namespace window_test {

struct FieldEntryOutcome {
  bool committed;
  bool listOpened;
};

inline FieldEntryOutcome EnterInFirstWindow(const char* typed, std::int32_t cause) {
  ClearAppEventQueues();
  ProgramFailureFlag = 0;
  EXPECT_EQ(CommitFieldEdit(kStartEdit), 1);
  if (typed != nullptr) {
    win::SendMessage(AppWindows[0].editHwnd, win::EM_SETSEL, 0, -1);
    win::SendMessage(AppWindows[0].editHwnd, win::WM_CLEAR, 0, 0);
    win::headless::TypeText(typed);
    Pump();
  }
  CommitCause = cause;
  const bool committed = CommitFieldEdit(kCommitField) == 1;
  CommitCause = 0;
  const bool opened = AppEventQueueReady(kMenuCommandQueue);
  ProgramFailureFlag = 0;
  return {committed, opened};
}

inline std::string FirstWindowEditText() {
  char text[300] = {};
  win::GetWindowText(AppWindows[0].editHwnd, text, sizeof text);
  return text;
}

}  // namespace window_test

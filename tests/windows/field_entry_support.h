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
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace window_test {

// Opens the first window, of the kind the procedure draws, with its first
// field as the one being edited, as the field tests start.
inline void OpenFieldTestWindow(std::int32_t kind, KindProc procedure) {
  win::headless::Reset();
  ResetWindowTable();
  ClearFieldLinkIndex();
  WindowProcRegistry_Construct();
  InstallDialogManager();
  MakeFrame();
  WindowProcRegistry_Destruct();
  RegisterKindProc(9, kind, procedure);
  WindowProcRegistry_Construct();
  ASSERT_EQ(OpenAppWindow(kind, kTestWindow), 1);
  AppWindowSlot& slot = AppWindows[0];
  slot.editFieldId = slot.fields[0].id;
  slot.editHostFieldId = slot.fields[0].id;
  CurrentWindow = 0;
}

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

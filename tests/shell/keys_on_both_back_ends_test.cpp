// The keyboard gives the same result whichever back end delivers it: every
// printable character and every navigation key typed into a text, an
// amount and a date field of a window in edit (through the main loop's key
// handling), once as the headless back end sends keys and once as the SDL
// back end turns the display's key and text events into messages. The
// texts, selections and the field that has the edit afterwards must agree.
// Ctrl+A (Select All) selects the whole text of the field in edit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/port_text_style.h"
#include "shell/menu_commands.h"
#include "win/backend_sdl.h"
#include "win/controls.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace window_test {
namespace {

constexpr std::int32_t kEditingKind = 30;  // a kind with a field procedure
constexpr std::int32_t kNameField = 1;
constexpr std::int32_t kAmountField = 2;
constexpr std::int32_t kDateField = 3;

std::string storedText;

void FieldProcedure(std::int32_t mode) {
  if (mode != kStartEdit) return;
  EditString = storedText.c_str();
  AppWindowSlot& slot = AppWindows[CurrentWindow];
  if (slot.editFieldId == kDateField) {
    AllowDateKeys(10, 0, false);
  } else if (slot.editFieldId == kAmountField) {
    AllowNumberKeys(12, 2, true);
  } else {
    AllowTextKeys(200);
  }
}

// The SDL key of a character on a US keyboard, and whether Shift is held.
SDL_Keycode SdlKeyFor(char ch, bool* shift) {
  static const char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
  static const char kPlain[] = "`1234567890-=[]\\;',./";
  const char* at = ch != '\0' ? std::strchr(kShifted, ch) : nullptr;
  *shift = std::isupper(static_cast<unsigned char>(ch)) != 0 || at != nullptr;
  if (at != nullptr) return static_cast<SDL_Keycode>(kPlain[at - kShifted]);
  return static_cast<SDL_Keycode>(std::tolower(static_cast<unsigned char>(ch)));
}

void SdlKey(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  win::internal::QueueSdlKeyboardEvent(e);
}

// A key of the navigation keys, by its virtual key and its SDL key.
struct NavigationKey {
  win::UINT vk;
  SDL_Keycode sdl;
};
const NavigationKey kNavigationKeys[] = {
    {win::VK_HOME, SDLK_HOME},    {win::VK_END, SDLK_END},       {win::VK_LEFT, SDLK_LEFT},
    {win::VK_RIGHT, SDLK_RIGHT},  {win::VK_UP, SDLK_UP},         {win::VK_DOWN, SDLK_DOWN},
    {win::VK_PRIOR, SDLK_PAGEUP}, {win::VK_NEXT, SDLK_PAGEDOWN}, {win::VK_INSERT, SDLK_INSERT},
    {win::VK_DELETE, SDLK_DELETE}, {win::VK_BACK, SDLK_BACKSPACE}, {win::VK_TAB, SDLK_TAB},
    {win::VK_SHIFT, SDLK_LSHIFT},
};

SDL_Keycode SdlKeyOf(win::UINT vk) {
  for (const NavigationKey& k : kNavigationKeys) {
    if (k.vk == vk) return k.sdl;
  }
  return SDLK_UNKNOWN;
}

// One way of delivering input: characters typed, and a key pressed or let go.
struct Way {
  const char* name;
  void (*type)(char ch);
  void (*key)(win::UINT vk, bool down);
};

const Way kWays[] = {
    {"headless keys", [](char ch) { win::headless::TypeText(std::string(1, ch)); },
     [](win::UINT vk, bool down) { win::headless::InjectKey(vk, down); }},
    {"SDL events",
     [](char ch) {
       bool shift = false;
       const SDL_Keycode key = SdlKeyFor(ch, &shift);
       if (shift) SdlKey(SDLK_LSHIFT, true);
       SdlKey(key, true);
       SDL_Event text{};
       text.type = SDL_TEXTINPUT;
       text.text.text[0] = ch;
       win::internal::QueueSdlKeyboardEvent(text);
       SdlKey(key, false);
       if (shift) SdlKey(SDLK_LSHIFT, false);
     },
     [](win::UINT vk, bool down) { SdlKey(SdlKeyOf(vk), down); }},
};

// What a field in edit shows: its text, its selection and which field has the edit.
struct Seen {
  std::string text;
  std::pair<win::DWORD, win::DWORD> selection;
  std::int32_t editField = 0;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << '"' << s.text << "\" selected " << s.selection.first << "-" << s.selection.second << " in field "
             << s.editField;
}

class KeysOnBothBackEnds : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    WindowProcRegistry_Destruct();
    RegisterKindProc(9, kEditingKind, FieldProcedure);
    WindowProcRegistry_Construct();
    ASSERT_EQ(OpenAppWindow(kEditingKind, kTestWindow), 1);
    Pump();
  }
  void TearDown() override {
    ProgramFailureFlag = 0;
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    WindowTest::TearDown();
  }
  static void EditField(std::int32_t id, const std::string& text) {
    CurrentWindow = 0;
    storedText = text;
    AppWindows[0].editFieldId = id;
    AppWindows[0].editHostFieldId = id;
    ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
    win::SendMessage(AppWindows[0].editHwnd, win::EM_SETSEL, 0, 0);
  }
  static Seen Look() {
    PumpAsMainLoop();
    Seen seen;
    char text[300] = {};
    win::GetWindowText(AppWindows[0].editHwnd, text, sizeof text);
    seen.text = text;
    win::SendMessage(AppWindows[0].editHwnd, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&seen.selection.first),
                     reinterpret_cast<win::LPARAM>(&seen.selection.second));
    seen.editField = AppWindows[0].editFieldId;
    return seen;
  }
};

TEST_F(KeysOnBothBackEnds, EveryPrintableCharacterGivesTheSameTextInEachFieldType) {
  std::string printable;
  for (int ch = 0x20; ch < 0x7F; ++ch) printable += static_cast<char>(ch);
  for (const std::int32_t field : {kNameField, kAmountField, kDateField}) {
    std::vector<Seen> seen;
    for (const Way& way : kWays) {
      EditField(field, "");
      for (char ch : printable) way.type(ch);
      seen.push_back(Look());
      ClearAppEventQueues();
    }
    EXPECT_EQ(seen[0], seen[1]) << "field " << field;
    if (field == kNameField) {
      EXPECT_EQ(seen[0].text, printable);
    }
  }
}

TEST_F(KeysOnBothBackEnds, NavigationKeysMoveAndSelectAlike) {
  struct Step {
    std::vector<win::UINT> held;
    win::UINT key;
  };
  // Each navigation key alone and with Shift, from the middle of a text.
  std::vector<Step> steps;
  for (const NavigationKey& k : kNavigationKeys) {
    if (k.vk == win::VK_SHIFT || k.vk == win::VK_TAB) continue;
    steps.push_back({{}, k.vk});
    steps.push_back({{win::VK_SHIFT}, k.vk});
  }
  steps.push_back({{}, win::VK_TAB});
  steps.push_back({{win::VK_SHIFT}, win::VK_TAB});
  for (const Step& step : steps) {
    std::vector<Seen> seen;
    for (const Way& way : kWays) {
      EditField(kNameField, "Acme Tools");
      win::SendMessage(AppWindows[0].editHwnd, win::EM_SETSEL, 5, 5);
      for (win::UINT held : step.held) way.key(held, true);
      way.key(step.key, true);
      way.key(step.key, false);
      for (win::UINT held : step.held) way.key(held, false);
      seen.push_back(Look());
      ClearAppEventQueues();
    }
    EXPECT_EQ(seen[0], seen[1]) << "key " << step.key << (step.held.empty() ? "" : " with Shift");
  }
}

// Ctrl+A reaches the program as the Edit menu's Select All: in a field in
// edit of a kind without its own Select All, the field's text is selected.
TEST_F(KeysOnBothBackEnds, SelectAllSelectsTheWholeTextOfTheFieldInEdit) {
  EditField(kNameField, "Acme Tools");
  ASSERT_EQ(Look().selection, std::make_pair(win::DWORD{0}, win::DWORD{0}));
  DoMenuCommand(PackCommand(203, 15));
  EXPECT_EQ(Look().selection, std::make_pair(win::DWORD{0}, win::DWORD{10}));
}

}  // namespace
}  // namespace window_test

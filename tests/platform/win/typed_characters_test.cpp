// Every printable ASCII character typed into a field arrives as itself,
// whichever way the display delivers it: as keys the window system turns
// into characters, as characters alone, or as the SDL back end's key and
// text events. A character's code never counts as a key (0x79 "y" is the
// code of F10).
#include <SDL.h>

#include <cctype>
#include <cstring>

#include "controls_test_support.h"
#include "win/backend_sdl.h"

namespace win::testing {
namespace {

std::string PrintableAscii() {
  std::string all;
  for (int ch = 0x20; ch < 0x7F; ++ch) all += static_cast<char>(ch);
  return all;
}

// The key a US keyboard presses for the character, and whether Shift is held.
SDL_Keycode SdlKeyFor(char ch, bool* shift) {
  static const char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
  static const char kPlain[] = "`1234567890-=[]\\;',./";
  const char* at = std::strchr(kShifted, ch);
  *shift = std::isupper(static_cast<unsigned char>(ch)) != 0 || (ch != '\0' && at != nullptr);
  if (at != nullptr) return static_cast<SDL_Keycode>(kPlain[at - kShifted]);
  return static_cast<SDL_Keycode>(std::tolower(static_cast<unsigned char>(ch)));
}

void SdlKey(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  internal::QueueSdlKeyboardEvent(e);
}

void SdlType(char ch) {
  bool shift = false;
  SDL_Keycode key = SdlKeyFor(ch, &shift);
  if (shift) SdlKey(SDLK_LSHIFT, true);
  SdlKey(key, true);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = ch;
  internal::QueueSdlKeyboardEvent(text);
  SdlKey(key, false);
  if (shift) SdlKey(SDLK_LSHIFT, false);
}

class TypedCharactersTest : public ControlsTest {
 protected:
  HWND MakeField() {
    HWND edit = Child(WC_EDIT, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, RECT{10, 10, 400, 32});
    SendMessage(edit, EM_LIMITTEXT, 200, 0);
    SetFocus(edit);
    return edit;
  }
};

TEST_F(TypedCharactersTest, EveryPrintableCharacterReachesTheFieldOnBothBackEnds) {
  const std::string all = PrintableAscii();
  struct Way {
    const char* name;
    void (*type)(char);
  };
  const Way ways[] = {
      {"keys", [](char ch) { headless::TypeText(std::string(1, ch)); }},
      {"characters", [](char ch) { headless::InjectChar(ch); }},
      {"SDL events", SdlType},
  };
  for (const Way& way : ways) {
    HWND edit = MakeField();
    for (char ch : all) way.type(ch);
    Pump();
    EXPECT_EQ(TextOf(edit), all) << way.name;
    EXPECT_EQ(headless::BeepCount(), 0) << way.name;
    DestroyWindow(edit);
  }
}

TEST_F(TypedCharactersTest, AWordWithYsKeepsThem) {
  HWND edit = MakeField();
  for (char ch : std::string("mytestyy")) SdlType(ch);
  Pump();
  EXPECT_EQ(TextOf(edit), "mytestyy");
  EXPECT_EQ(GetFocus(), edit);
}

SDL_Event SdlKeyEvent(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

SDL_Event SdlFocusEvent(Uint8 which, Uint32 window) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  e.window.windowID = window;
  return e;
}

// A menu dropped by Alt+F takes the display's focus while Alt is still
// held: SDL lets Alt go and presses it again, which must not reach the menu.
TEST(SdlFocusMoves, ModifiersReleasedAndPressedAgainAsFocusMovesAreNoUsers) {
  const std::vector<SDL_Event> move = {
      SdlKeyEvent(SDL_KEYUP, SDLK_f),        SdlKeyEvent(SDL_KEYUP, SDLK_LALT),
      SdlFocusEvent(SDL_WINDOWEVENT_FOCUS_LOST, 1), SdlFocusEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 2),
      SdlKeyEvent(SDL_KEYDOWN, SDLK_LALT)};
  EXPECT_EQ(internal::SdlFocusMoveArtifacts(move), (std::vector<bool>{false, true, false, false, true}));
  // Ctrl let go as Ctrl+O's dialog takes the focus stays let go.
  const std::vector<SDL_Event> released = {SdlKeyEvent(SDL_KEYUP, SDLK_LCTRL), SdlKeyEvent(SDL_KEYUP, SDLK_o),
                                           SdlFocusEvent(SDL_WINDOWEVENT_FOCUS_LOST, 1),
                                           SdlFocusEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 2)};
  EXPECT_EQ(internal::SdlFocusMoveArtifacts(released), (std::vector<bool>(4, false)));
  // Without a move between two of the program's windows, every key is the user's.
  const std::vector<SDL_Event> typed = {SdlKeyEvent(SDL_KEYDOWN, SDLK_LALT), SdlKeyEvent(SDL_KEYDOWN, SDLK_f),
                                        SdlFocusEvent(SDL_WINDOWEVENT_FOCUS_LOST, 1), SdlKeyEvent(SDL_KEYUP, SDLK_LALT)};
  EXPECT_EQ(internal::SdlFocusMoveArtifacts(typed), (std::vector<bool>(4, false)));
}

}  // namespace
}  // namespace win::testing

// The welcome window (see welcome_window.h).
#include "shell/welcome_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/keyboard_events.h"
#include "core/pictures.h"
#include "core/string_lists.h"
#include "data/file_spec.h"
#include "objects/window_kinds.h"
#include "shell/help.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"
#include "shell/sign_on_window.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/window.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kFileMenu = 202;
constexpr std::int32_t kNewItem = 1;
constexpr std::int32_t kOpenItem = 2;
constexpr std::int32_t kExitItem = 23;
constexpr std::int32_t kHelpTopic = 5;
// Said when the sample company can be neither found nor made; its first
// button opens another company file instead.
constexpr std::int16_t kNoSampleAlert = 2230;
// Field 1 is the background picture; fields 2 to 6 are the buttons of
// controls 11 to 15, each drawn from three pictures: plain, under the
// pointer and pressed.
constexpr std::int32_t kBackgroundField = 1;
constexpr std::int32_t kFirstButtonField = kWelcomeOpenField;
constexpr std::int32_t kLastButtonField = kWelcomeExitField;
constexpr std::int32_t kControlOfField = kWelcomeOpenButton - kFirstButtonField;
constexpr std::int32_t kBackgroundPicture = 8000;
constexpr std::int32_t kFirstButtonPicture = 8100;
constexpr std::int32_t kPlain = 0;
constexpr std::int32_t kHovered = 1;
constexpr std::int32_t kPressed = 2;
// The pictures fill their fields, which the layout scales to the screen.
constexpr std::int32_t kFill = 1;
// The focus frame stands this far out from its button, in the teal of the
// pictures; without the focus it takes the panel's colour.
constexpr int kFocusMargin = 3;
constexpr gdi::COLORREF kFocusColour = 0x606000;
constexpr gdi::COLORREF kPanelColour = 0xF2F4EE;
// The texts are drawn over the pictures, at the size the layout gives the
// pictures' fields, so that they read as evenly as any other text: a
// picture's own letters, stretched with it, would not. Places and sizes are
// in the pictures' units (a button picture is 240 by 28, the background
// 360 by 292).
constexpr std::int16_t kWelcomeTexts = 58;
constexpr std::int16_t kHeadingItem = 1, kQuestionItem = 2;
constexpr int kButtonWidth = 240, kButtonHeight = 28;
constexpr int kBackgroundWidth = 360, kBackgroundHeight = 292;
constexpr gdi::COLORREF kInk = 0x202020, kPaper = 0xFFFFFF, kTeal = 0x606000;
struct PictureText {
  int x, y, size;
  bool bold;
};
constexpr PictureText kCaption{36, 7, 13, false};
constexpr PictureText kHeading{50, 12, 18, true};
constexpr PictureText kQuestion{50, 34, 12, false};

// Draws a text at its place in a picture drawn into the rectangle, the
// place and the size scaled as the picture is.
void DrawPictureText(const win::RECT& rect, int pictureWidth, int pictureHeight, const PictureText& at, int shift,
                     const std::string& text, gdi::COLORREF colour) {
  gdi::HDC dc = CurrentPortDC();
  if (dc == nullptr || text.empty()) return;
  const double across = static_cast<double>(rect.right - rect.left) / pictureWidth;
  const double down = static_cast<double>(rect.bottom - rect.top) / pictureHeight;
  gdi::LOGFONT font{};
  font.lfHeight = -std::max(1, static_cast<int>(std::lround(at.size * down)));
  font.lfWeight = at.bold ? gdi::FW_BOLD : gdi::FW_NORMAL;
  std::strcpy(font.lfFaceName, "Arial");
  gdi::HFONT made = gdi::CreateFontIndirect(&font);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, made);
  const int mode = gdi::SetBkMode(dc, gdi::TRANSPARENT);
  const gdi::COLORREF oldColour = gdi::SetTextColor(dc, colour);
  gdi::TextOut(dc, rect.left + static_cast<int>(std::lround((at.x + shift) * across)),
               rect.top + static_cast<int>(std::lround((at.y + shift) * down)), text.c_str(),
               static_cast<int>(text.size()));
  gdi::SetTextColor(dc, oldColour);
  gdi::SetBkMode(dc, mode);
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(made);
}

std::string WelcomeText(std::int16_t item) { return GetIndString(kWelcomeTexts, item).c_str(); }

win::HWND Button(int controlId) {
  const std::int32_t n = FindWindowSlot(kWelcomeWindowKind);
  return n >= 0 ? win::GetDlgItem(AppWindows[n].hwnd, controlId) : nullptr;
}

// Closes the window, then runs the File menu's command.
void HandToFileMenu(std::int32_t item) {
  PostAppEvent(kCloseKindQueue, kWelcomeWindowKind, 0);
  PostAppEvent(kMenuCommandQueue, kFileMenu, item);
}

// The sample company, made when it is missing, goes to the sign-on window
// with the last user of that file proposed. One that cannot be made is
// said, and the user may open another company file instead.
void OpenSample() {
  const std::string path = SampleCompanyPath();
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored) && !CreateSampleCompanyFile(path)) {
    CompanyFileSpec = FileSpec();
    ParamText(path.c_str(), "", "", "");
    if (AlertKind2(kNoSampleAlert) == 1) HandToFileMenu(kOpenItem);
    return;
  }
  CompanyFileSpec.SetPath(path.c_str());
  SignOnUserName = GetLastSignOnUserName();
  PostAppEvent(kCloseKindQueue, kWelcomeWindowKind, 0);
  PostAppEvent(kOpenKindQueue, kSignOnWindowKind);
}

// The push-button procedure: the control comes as its handle.
void WelcomeControlClick(std::int32_t control) {
  for (int id = kWelcomeOpenButton; id <= kWelcomeExitButton; ++id) {
    win::HWND button = Button(id);
    if (button != nullptr && static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(button)) == control) {
      RunWelcomeButton(id);
      return;
    }
  }
}

bool IsButtonField(std::int32_t id) { return id >= kFirstButtonField && id <= kLastButtonField; }

void RedrawWelcome() {
  const std::int32_t n = FindWindowSlot(kWelcomeWindowKind);
  if (n >= 0) win::InvalidateRect(AppWindows[n].hwnd, nullptr, 0);
}

// The button whose control has the keyboard, the open button when none has.
int FocusedButton() {
  for (int id = kWelcomeOpenButton; id <= kWelcomeExitButton; ++id) {
    if (win::GetFocus() == Button(id)) return id;
  }
  return kWelcomeOpenButton;
}

void MoveFocusToNextButton(bool back) {
  const int count = kWelcomeExitButton - kWelcomeOpenButton + 1;
  const int at = FocusedButton() - kWelcomeOpenButton;
  const int next = (at + (back ? count - 1 : 1)) % count;
  if (win::HWND button = Button(kWelcomeOpenButton + next)) win::SetFocus(button);
  RedrawWelcome();
}

// The window draws its pictures itself: the background, each button in
// the state the pointer gives it, and a frame round the button whose
// control has the keyboard.
class WelcomeWindow : public WindowController {
 public:
  WelcomeWindow() : WindowController(kWelcomeWindowKind) {}

  std::int32_t OnPaintExtra(std::int32_t queryOnly) override {
    if (queryOnly != 0) return 1;
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr) return 1;
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
      if (slot->fields[i].id != kBackgroundField) continue;
      const win::RECT& rect = slot->fields[i].rect;
      DrawPictureInRect(1, kBackgroundPicture, &rect, kFill, true);
      DrawPictureText(rect, kBackgroundWidth, kBackgroundHeight, kHeading, 0, WelcomeText(kHeadingItem), kTeal);
      DrawPictureText(rect, kBackgroundWidth, kBackgroundHeight, kQuestion, 0, WelcomeText(kQuestionItem), kInk);
    }
    for (std::int32_t id = kFirstButtonField; id <= kLastButtonField; ++id) {
      DrawButton(id, slot->hoverField == id ? kHovered : kPlain);
    }
    return 1;
  }

  // Tab and Shift+Tab move the keyboard round the five buttons, the frame
  // with it; Return presses the button the frame is on.
  std::int32_t AcceptsKeys(std::int32_t /*ask*/) override { return 1; }
  std::int32_t OnKey(KeyEvent key) override {
    if (key.key == win::VK_RETURN) {
      RunWelcomeButton(FocusedButton());
      return 1;
    }
    if (key.key != win::VK_TAB) return 0;
    MoveFocusToNextButton((win::GetKeyState(win::VK_SHIFT) & 0x8000) != 0);
    return 1;
  }

  void OnHotFieldChanged(std::int32_t previousFieldId) override {
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr) return;
    if (IsButtonField(previousFieldId)) DrawButton(previousFieldId, kPlain);
    if (IsButtonField(slot->hoverField)) DrawButton(slot->hoverField, kHovered);
  }

  // The button shows pressed while the mouse button stays down over it;
  // let go over it, its command runs.
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override {
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
    const std::int32_t id = slot->fields[fieldIndex].id;
    if (!IsButtonField(id)) return 0;
    if (win::HWND control = Button(id + kControlOfField)) win::SetFocus(control);
    win::RECT area = slot->fields[fieldIndex].rect;
    area.right += 2;
    area.bottom += 2;
    bool inside = true;
    DrawButton(id, kPressed);
    while (StillDown()) {
      gdi::POINT mouse{};
      GetMouse(&mouse);
      const bool now = win::PtInRect(&area, mouse) != 0;
      if (now != inside) DrawButton(id, now ? kPressed : kHovered);
      inside = now;
    }
    DrawButton(id, inside ? kHovered : kPlain);
    if (inside) RunWelcomeButton(id + kControlOfField);
    return 1;
  }

  void DrawButton(std::int32_t id, std::int32_t state) {
    const std::int32_t index = FindFieldIndexById(id, CurrentWindow);
    if (index < 0) return;
    const AppWindowSlot* slot = CurrentSlot();
    const win::RECT rect = slot->fields[index].rect;
    DrawPictureInRect(0, kFirstButtonPicture + 3 * (id - kFirstButtonField) + state, &rect, kFill, true);
    char caption[64] = {};
    if (win::HWND control = Button(id + kControlOfField)) win::GetWindowText(control, caption, sizeof caption);
    DrawPictureText(rect, kButtonWidth, kButtonHeight, kCaption, state == kPressed ? 1 : 0, caption,
                    state == kPressed ? kPaper : kInk);
    const bool focused = win::GetFocus() == Button(id + kControlOfField);
    const gdi::RECT frame{rect.left - kFocusMargin, rect.top - kFocusMargin, rect.right + kFocusMargin + 1,
                          rect.bottom + kFocusMargin + 1};
    gdi::HDC dc = CurrentPortDC();
    if (dc == nullptr) return;
    gdi::HBRUSH brush = gdi::CreateSolidBrush(focused ? kFocusColour : kPanelColour);
    gdi::FrameRect(dc, &frame, brush);
    gdi::DeleteObject(brush);
  }
};

WelcomeWindow* Controller() {
  WindowController** slot = KindControllerSlot(kWelcomeWindowKind);
  if (*slot == nullptr) *slot = new WelcomeWindow();
  return static_cast<WelcomeWindow*>(*slot);
}

}  // namespace

void OpenWelcomeWindow(std::int32_t) {
  ProgramFailureFlag = 0;
  WelcomeWindow* controller = Controller();
  OpenWindowOfKind(kWelcomeWindowKind);
  if (ProgramFailureFlag != 0 || WindowWasOpen != 0) return;
  for (std::int32_t id = kFirstButtonField; id <= kLastButtonField; ++id) controller->AddHotField(id);
  if (win::HWND open = Button(kWelcomeOpenButton)) win::SetFocus(open);
  RedrawWelcome();
}

void RunWelcomeButton(int controlId) {
  switch (controlId) {
    case kWelcomeOpenButton: HandToFileMenu(kOpenItem); break;
    case kWelcomeNewButton: HandToFileMenu(kNewItem); break;
    case kWelcomeSampleButton: OpenSample(); break;
    case kWelcomeHelpButton: DoHelpMenuCommand(kHelpTopic); break;
    case kWelcomeExitButton: HandToFileMenu(kExitItem); break;
    default: break;
  }
}

void RegisterWelcomeWindow() {
  RegisterKindProc(16, kWelcomeWindowKind, OpenWelcomeWindow);
  RegisterKindProc(4, kWelcomeWindowKind, WelcomeControlClick);
  RegisterKindProc(14, kWelcomeWindowKind, [](std::int32_t) { MoveFocusToNextButton(false); });
}

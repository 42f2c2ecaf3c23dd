// A small program that shows the window manager at work: a frame with the
// test window kind opened from its resources (a right click shows the
// window's context menu), an alert with its icon, a question, a question
// dialog run as a dialog object (three answers), or the date pop-up or the
// calculator opened below a field of the test window, the payment note
// pop-up over the window's Name field, or the payment notice, from the built
// resource files beside it.
//   toolboxdemo [window|alert|question|dialog|date|calculator|note|notice] [picture.png]
// With a picture name (headless) it writes the frame, or the alert, to a PNG
// and ends; without one it runs on the display until the window is closed.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "gfx/gdi.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/timers.h"
#include "objects/calculator_popup.h"
#include "objects/context_menus.h"
#include "objects/payment_text_popup.h"
#include "shell/calendar_popup.h"
#include "windows/control_drawing.h"
#include "windows/dialog_classes.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/menu_bar.h"
#include "windows/procedure_registry.h"
#include "windows/window_opening.h"
#include "windows/window_routing.h"

namespace {

constexpr std::int32_t kTestWindow = 9990;
constexpr std::int32_t kTestKind = 29;
constexpr std::int32_t kEditingKind = 30;  // the test window with a field procedure
constexpr std::int32_t kNameField = 1;
constexpr std::int32_t kAmountField = 2;
constexpr std::int32_t kDateField = 3;
constexpr std::int32_t kThreeWayQuestionDialog = 679;
constexpr std::int32_t kSaleKind = 26;
const char* picture = nullptr;

// A field procedure for the demo's editing window: the Amount field takes
// an amount, the Date field a date.
std::string storedText;
void FieldProcedure(std::int32_t mode) {
  if (mode != kStartEdit) {
    storedText = EditString.c_str();
    return;
  }
  EditString = storedText.c_str();
  AppWindowSlot& slot = AppWindows[CurrentWindow];
  if (slot.editFieldId == kDateField) {
    AllowDateKeys(10, 0, false);
    slot.editInputKind = kInputDate;
  } else if (slot.editFieldId == kNameField) {
    AllowTextKeys(255);
  } else {
    AllowNumberKeys(12, 2, true);
    slot.editInputKind = kInputAmount;
  }
}

win::LRESULT ChildProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (window_test::PaintLayoutOnPaint(hwnd, message)) return 0;
  if (window_test::RouteClicksToKind(hwnd, message, wParam, lParam)) return 0;
  if (message == win::WM_RBUTTONUP && SelectWindowByHwnd(hwnd)) {
    ShowContextMenu();
    return 0;
  }
  if (message == win::WM_CLOSE) {
    DisposeAppWindow(FindWindowByHwnd(hwnd));
    return 0;
  }
  return win::DefMDIChildProc(hwnd, message, wParam, lParam);
}

win::LRESULT DialogProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (window_test::PaintLayoutOnPaint(hwnd, message)) return 0;
  if (window_test::RouteClicksToKind(hwnd, message, wParam, lParam)) return 0;
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  if (message == win::WM_DESTROY) win::PostQuitMessage(0);
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    if (window_test::PassKeyToWindowController(msg)) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  ProcessAppEvents();
}

// Opens the editing window with the field in edit, then the pop-up as an
// operator typed into the field opens it (with no operator, as the field's
// own window asks for it).
bool OpenFieldPopup(std::int32_t field, const char* text, std::int32_t popupKind, char op) {
  if (OpenAppWindow(kEditingKind, kTestWindow) != 1) return false;
  Pump();
  storedText = text;
  AppWindows[0].editFieldId = field;
  AppWindows[0].editHostFieldId = field;
  if (CommitFieldEdit(kStartEdit) != 1) return false;
  PostAppEvent(kOpenKindForValueQueue, popupKind, (CurrentWindow << 16) | static_cast<std::uint8_t>(op));
  Pump();
  Pump();
  return FindWindowSlot(popupKind) != -1;
}

// Headless, pictures the alert while it is up and answers it.
void PictureAlert(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  win::headless::SaveWindowPNG(win::GetActiveWindow(), picture);
  win::headless::PressKey(win::VK_RETURN);
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "window";
  picture = argc > 2 ? argv[2] : nullptr;
  std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(folder.c_str());
  OpenApplicationResourceFiles();
  win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS childClass{0,       ChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                           nullptr, nullptr,   kChildWindowClass};
  win::WNDCLASS dialogClass{0,       DialogProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                            nullptr, nullptr,    kDialogWindowClass};
  win::RegisterClass(&frameClass);
  win::RegisterClass(&childClass);
  win::RegisterClass(&dialogClass);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Window manager demo",
                                  win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, 20, 20, 760, 520, nullptr, nullptr,
                                  nullptr, nullptr);
  if (FrameWindow == nullptr) return 1;
  win::ShowWindow(FrameWindow, win::SW_SHOW);
  SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
  InitStandardColours();
  LoadAllMenuRecords();
  RegisterKindProc(9, kEditingKind, FieldProcedure);
  RegisterCalendarPopupClass();
  RegisterCalculatorClass();
  RegisterPaymentTextClasses();
  WindowProcRegistry_Construct();
  InstallDialogManager();
  Pump();
  if (what == "date" || what == "calculator") {
    const bool date = what == "date";
    if (!OpenFieldPopup(date ? kDateField : kAmountField, date ? "3/30/2026" : "12.50",
                        date ? kDatePopupKind : kCalculatorKind, date ? '=' : '+')) {
      return 1;
    }
    if (picture != nullptr) {
      return win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(date ? kDatePopupKind : kCalculatorKind)].hwnd,
                                          picture)
                 ? 0
                 : 1;
    }
  } else if (what == "note" || what == "notice") {
    const std::int32_t kind = what == "note" ? kPaymentTextPopupKind : kPaymentNoticeKind;
    if (kind == kPaymentTextPopupKind && !OpenFieldPopup(kNameField, "Cheque 1042", kind, 0)) {
      return 1;
    }
    if (kind == kPaymentNoticeKind) {
      PaymentDetailsShared.sourceKind = kSaleKind;
      PostAppEvent(kOpenKindQueue, kind, 0);
      Pump();
      Pump();
      if (FindWindowSlot(kind) == -1) return 1;
    }
    if (picture != nullptr) return win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kind)].hwnd, picture) ? 0 : 1;
  } else if (what == "window") {
    if (OpenAppWindow(kTestKind, kTestWindow) != 1) return 1;
    Pump();
    if (picture != nullptr) return win::headless::SaveWindowPNG(FrameWindow, picture) ? 0 : 1;
  } else {
    if (picture != nullptr) win::SetTimer(nullptr, 0, 10, PictureAlert);
    if (what == "alert") {
      ParamText("The fiscal year has ended. Print your reports before you start the new year.", "", "", "");
      AlertKind1(kMessageAlert);
    } else if (what == "dialog") {
      ParamText("Record the changes to this card before you close it?", "", "", "");
      AlertDialogE question(kThreeWayQuestionDialog);
      std::printf("answer %d\n", question.Result());
    } else {
      AskQuestion("Do you want to record this transaction", "", "", "", 0, 0, 0, 0, false);
    }
    if (picture != nullptr) return 0;
  }
  win::MSG msg;
  while (win::GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (!window_test::PassKeyToWindowController(msg)) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    ProcessAppEvents();
  }
  WindowProcRegistry_Destruct();
  return 0;
}

// Program entry, the frame and child window procedures, the status bar, the
// main loop and the menu commands the program has so far.
#include "shell/program_entry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <ctime>

#include "core/alerts.h"
#include "core/collation.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/quit_flag.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/updates.h"
#include "shell/about_window.h"
#include "sys/codepage.h"
#include "win/accelerators.h"
#include "win/controls.h"
#include "win/mdi.h"
#include "win/menus.h"
#include "win/message_queue.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "win/program_resources.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_keys.h"
#include "windows/list_scrolling.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr int kStatusBarHeight = 22;
constexpr int kFirstChildId = 20806;
constexpr std::int16_t kTitleString = 261;
constexpr std::int16_t kHelpPromptString = 1;
constexpr std::int16_t kMessagesFailedString = 260;
constexpr std::int16_t kErrorCaptionString = 256;
constexpr std::int32_t kCommandCentreWindow = 999;

win::HWND statusBar = nullptr;
bool hiddenRun = false;
bool dataEngineStarted = false;
StartupHook startupHook = nullptr;

std::string StringResource(std::int16_t id) {
  char text[256] = {};
  win::LoadString(nullptr, id, text, sizeof text);
  return sys::Utf8FromAnsi(text);
}

void LayOutFrame(win::HWND frame) {
  win::RECT r{};
  win::GetClientRect(frame, &r);
  int statusTop = r.bottom - kStatusBarHeight;
  if (statusBar != nullptr) win::MoveWindow(statusBar, 0, statusTop, r.right, kStatusBarHeight, win::TRUE);
  if (MdiClientWindow != nullptr) win::MoveWindow(MdiClientWindow, 0, 0, r.right, statusTop, win::TRUE);
}

win::LRESULT FrameWndProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_CREATE: {
      win::CLIENTCREATESTRUCT ccs{nullptr, kFirstChildId};
      MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                          0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
      statusBar = win::CreateWindow("static", "", win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER, 0, 0, 0, 0, hwnd,
                                    nullptr, nullptr, nullptr);
      return 0;
    }
    case win::WM_SIZE:
      LayOutFrame(hwnd);
      return 0;
    case win::WM_COMMAND:
      DoMenuCommand(static_cast<std::int32_t>(win::LOWORD(wParam)));
      return 0;
    case win::WM_CLOSE:
      QuitFlag = 1;
      return 0;
    default:
      if (message != 0 && message == AppMessage(1)) {
        ApplyMenuChange(static_cast<std::int32_t>(wParam), lParam);
        return 0;
      }
      return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
  }
}

// The child and dialog windows of the table close through their kind; a
// click outside the controls goes to the field under it, a list's scroll
// bar scrolls its list and a push button's click goes to the kind.
win::LRESULT AppWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  bool dialog = IsDialogStyleWindow(hwnd);
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (message == win::WM_CLOSE && index != -1) {
    CloseAppWindow(hwnd);
    return 0;
  }
  if (index != -1 && message == win::WM_LBUTTONDOWN) {
    CurrentWindow = index;
    LastMousePosition = {static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))};
    HandleFieldClick();
    return 0;
  }
  if (index != -1 && message == win::WM_VSCROLL && lParam != 0) {
    CurrentWindow = index;
    HandleListScrollBar(reinterpret_cast<win::HWND>(lParam), win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (index != -1 && message == win::WM_COMMAND && lParam != 0 && win::HIWORD(wParam) == win::BN_CLICKED) {
    CurrentWindow = index;
    ClickControl(reinterpret_cast<win::HWND>(lParam));
    return 0;
  }
  return dialog ? win::DefWindowProc(hwnd, message, wParam, lParam)
                : win::DefMDIChildProc(hwnd, message, wParam, lParam);
}

bool RegisterAppWindowClasses() {
  win::WNDCLASS frame{0, FrameWndProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, kFrameWindowClass};
  win::WNDCLASS child{0,       AppWindowProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                      nullptr, nullptr,       kChildWindowClass};
  win::WNDCLASS dialog{0,       AppWindowProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                       nullptr, nullptr,       kDialogWindowClass};
  return win::RegisterClass(&frame) != 0 && win::RegisterClass(&child) != 0 && win::RegisterClass(&dialog) != 0;
}

bool CreateFrameWindow(int showCommand) {
  OpenApplicationResourceFiles();
  if (QuitFlag != 0) return false;
  std::string title = StringResource(kTitleString);
  FrameWindow = win::CreateWindow(kFrameWindowClass, title.c_str(), win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN,
                                  0, 0, 1000, 700, nullptr, nullptr, nullptr, nullptr);
  if (FrameWindow == nullptr) return false;
  win::SetMenu(FrameWindow, win::LoadMenu(nullptr, "ZORVMENU"));
  if (showCommand != 0) win::ShowWindow(FrameWindow, win::SW_SHOWMAXIMIZED);
  win::UpdateWindow(FrameWindow);
  return MdiClientWindow != nullptr;
}

void InitApplication() {
  CreatePointerBlockList();
  MakeMemoryReserve();
  GetIntlSettings();
  BuildCollationTable();
  WindowProcRegistry_Construct();
  if (!WindowProcRegistryExists()) QuitFlag = 1;
  InstallDialogManager();
  InstallMenuBar();
  AppEventEnvironment env;
  env.doMenuCommand = DoMenuCommand;
  SetAppEventEnvironment(env);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens the company file at path and signs the administrator on.
bool OpenCompanyAt(const std::string& path) {
  CompanyFileSpec.SetPath(path.c_str());
  CompanyFile.openMode = kOpenModeShared;
  if (OpenCompanyFile() != kOpenDone || !IsCompanyFileOpen()) return false;
  if (RegisterMultiUserSession(1) != 0) {
    CloseCompanyFile();
    return false;
  }
  ReloadCompanySettings();
  CompanyFile.userId = GetUserSettingsRecord();
  return true;
}

void ShowCompanyFileName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  std::string title = StringResource(kTitleString) + " - " + name;
  win::SetWindowText(FrameWindow, title.c_str());
}

void OpenStartupCompanyFile(const std::string& argumentText) {
  std::string path = argumentText.empty() ? SampleCompanyPath() : argumentText;
  bool opened = false;
  if (FileExists(path)) {
    opened = OpenCompanyAt(path);
  } else if (argumentText.empty()) {
    opened = CreateSampleCompanyFile(path);
  }
  if (!opened) {
    ShowMessage(("The company file " + path + " could not be opened.").c_str());
    return;
  }
  ShowCompanyFileName(path);
  OpenAppWindow(kCommandCentreKind, kCommandCentreWindow);
}

void CloseAllWindows() {
  while (WindowCount > 0) {
    std::int32_t before = WindowCount;
    CloseAppWindow(AppWindows[WindowCount - 1].hwnd);
    if (WindowCount == before) DisposeAppWindow(WindowCount - 1);
  }
}

}  // namespace

void CloseCompany() {
  CloseAllWindows();
  CloseCompanyFile();
  CompanyFile.userId = 0;
  ClearCompanySettingsCache();
  if (FrameWindow != nullptr) win::SetWindowText(FrameWindow, StringResource(kTitleString).c_str());
}

namespace {

void ShutdownApplication() {
  CloseCompany();
  if (dataEngineStarted) ExitDataEngine();
  dataEngineStarted = false;
  SetAppEventEnvironment({});
  ClearAppEventQueues();
  DiscardPendingMenuChanges();
  FreeMenuRecords();
  WindowProcRegistry_Destruct();
  ClearKindProcRegistrations();
  if (FrameWindow != nullptr) win::DestroyWindow(FrameWindow);
  FrameWindow = nullptr;
  MdiClientWindow = nullptr;
  statusBar = nullptr;
  for (const char* name : {kFrameWindowClass, kChildWindowClass, kDialogWindowClass}) win::UnregisterClass(name, nullptr);
  DisposeCollationTable();
  DestroyIntlSettings();
  CloseResourceFiles();
  ReleaseMemoryReserve();
  ReleasePointerBlocks();
}

int RunMainLoop() {
  win::MSG msg{};
  while (QuitFlag == 0) {
    ProcessAppEvents();
    if (QuitFlag != 0) break;
    if (win::GetMessage(&msg, nullptr, 0, 0) == 0) break;
    ProgramFailureFlag = 0;
    if (win::TranslateMDISysAccel(MdiClientWindow, &msg)) continue;
    if (win::TranslateAccelerator(FrameWindow, ProgramAccelerators, &msg) != 0) continue;
    if (HandleFieldKey(msg)) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

bool HiddenRun() { return hiddenRun; }

void SetStartupHook(StartupHook hook) { startupHook = hook; }

std::string StatusBarText() {
  char text[256] = {};
  if (statusBar != nullptr) win::GetWindowText(statusBar, text, sizeof text);
  return text;
}

std::string SampleCompanyPath() {
  std::string folder;
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data != nullptr && data[0] == '/') {
    folder = data;
  } else {
    folder = std::string(home != nullptr ? home : "") + "/.local/share";
  }
  folder += "/zorv";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder + "/" + kSampleCompanyName;
}

bool CreateSampleCompanyFile(const std::string& path) {
  CompanyFileSpec.SetPath(path.c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  if (!IsCompanyFileOpen()) return false;
  SetVersionBlockField(0);
  if (RegisterMultiUserSession(1) != 0 || !BeginUpdate()) {
    CloseCompanyFile();
    return false;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::int32_t company = CreateCompanyRecord(12, static_cast<std::int16_t>(local.tm_year + 1900));
  std::int32_t user = CreateUserSettingsRecord(kAdministratorName);
  EndUpdate();
  if (company == 0 || user == 0) {
    CloseCompanyFile();
    return false;
  }
  ReloadCompanySettings();
  CompanyFile.userId = user;
  return true;
}

void DoMenuCommand(std::int32_t command) {
  switch (command) {
    case kAboutCommand:
      OpenAboutWindow();
      break;
    case kCloseWindowCommand:
      if (CurrentSlot() != nullptr) CloseAppWindow(CurrentSlot()->hwnd);
      break;
    case kExitCommand:
      QuitFlag = 1;
      break;
    default:
      break;
  }
}

int WinMain(const std::string& argumentText, int showCommand) {
  QuitFlag = 0;
  hiddenRun = argumentText == "QUIET";
  if (hiddenRun) SetAlertCommandLine(" QUIET");
  if (!RegisterAppWindowClasses()) return 0;
  if (!RegisterAppMessages("ZORV")) {
    win::MessageBox(nullptr, StringResource(kMessagesFailedString).c_str(),
                    StringResource(kErrorCaptionString).c_str(), win::MB_ICONERROR);
    return 0;
  }
  if (!CreateFrameWindow(hiddenRun ? 0 : showCommand)) return 0;
  InitApplication();
  if (QuitFlag == 0) win::SetWindowText(statusBar, StringResource(kHelpPromptString).c_str());
  if (QuitFlag == 0) {
    InitDataEngine(FrameWindow, AppMessage(3), AppMessage(6), AppMessage(7));
    dataEngineStarted = true;
  }
  if (hiddenRun) {
    win::ShowWindow(FrameWindow, win::SW_HIDE);
  } else if (QuitFlag == 0) {
    OpenStartupCompanyFile(argumentText);
  }
  int code = 0;
  if (ProgramAccelerators == nullptr) QuitFlag = 1;
  if (QuitFlag == 0 && startupHook != nullptr) startupHook();
  if (QuitFlag == 0) code = RunMainLoop();
  ShutdownApplication();
  return code;
}

// The benchmarks' shared set-up: the frame window procedure, the pump, the
// program's resources and the company files they run over.
#include "objects/bench/bench_company.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/drawing_port.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/updates.h"
#include "objects/test_list_window.h"
#include "win/headless.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "windows/field_keys.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr int kMdiFirstChildId = 20806;

win::LRESULT BenchFrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, kMdiFirstChildId};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPCHILDREN,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

}  // namespace

void PumpMessages(bool keysAsMainLoop) {
  // A set-up whose windows keep asking to be painted would never get past
  // here: it stops, naming the window, instead.
  constexpr int kMostMessages = 10000;
  win::MSG msg;
  for (int n = 0; win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE); ++n) {
    if (n == kMostMessages) {
      char name[64] = "";
      win::GetClassName(msg.hwnd, name, sizeof name);
      std::fprintf(stderr, "bench: messages never end (message %u for a window of class %s)\n", msg.message, name);
      std::exit(1);
    }
    if (keysAsMainLoop) {
      if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
      win::TranslateMessage(&msg);
    }
    win::DispatchMessage(&msg);
  }
}

void OpenProgramResources() {
  const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(bin.c_str());
  OpenApplicationResourceFiles();
}

void SetUpHeadlessFrame(void (*registerProcedures)(), win::WNDPROC childProc) {
  setenv("ZORV_HEADLESS", "1", 1);
  win::headless::Reset();
  OpenProgramResources();
  SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
  win::WNDCLASS frame{0, BenchFrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS child{0,       childProc != nullptr ? childProc : listwindow::ListChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                      nullptr, nullptr,                   kChildWindowClass};
  win::RegisterClass(&frame);
  win::RegisterClass(&child);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE | win::WS_CLIPCHILDREN, 0, 0, 900,
                                  640, nullptr, nullptr, nullptr, nullptr);
  RegisterAppMessages("ZORV");
  ResetWindowTable();
  if (registerProcedures != nullptr) registerProcedures();
  WindowProcRegistry_Construct();
}

win::LRESULT KindPaintingChildProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message != win::WM_PAINT) return win::DefMDIChildProc(hwnd, message, wParam, lParam);
  win::PAINTSTRUCT ps;
  gdi::HDC dc = win::BeginPaint(hwnd, &ps);
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (index != -1) {
    const std::int32_t saved = CurrentWindow;
    const PortKey port = CurrentPortKey();
    CurrentWindow = index;
    SetPort(hwnd);
    SetPortHeldDC(hwnd, dc);
    DispatchKindTable2(AppWindows[index].kind);
    SetPortHeldDC(hwnd, nullptr);
    SetPort(port);
    CurrentWindow = saved;
  }
  win::EndPaint(hwnd, &ps);
  return 0;
}

void CreateEmptyCompanyFile(const TempFolder& folder) {
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(folder.Native("company.zrv").c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
}

void CreateCompanyFileOf2025(const TempFolder& folder) {
  CreateEmptyCompanyFile(folder);
  RegisterMultiUserSession(1);
  BeginUpdate();
  CreateCompanyRecord(12, 2025);
  EndUpdate();
  ReloadCompanySettings();
}

CompanyFileForBench::CompanyFileForBench(std::int16_t fiscalYear) {
  CreateEmptyCompanyFile(folder_);
  SetVersionBlockField(0);
  CloseCompanyFile();
  OpenCompanyFile();
  RegisterMultiUserSession(1);
  BeginUpdate();
  CreateCompanyRecord(12, fiscalYear);
  CompanyFile.userId = CreateUserSettingsRecord("Bench");
  EndUpdate();
  ReloadCompanySettings();
}

CompanyFileForBench::~CompanyFileForBench() {
  CloseCompanyFile();
  ExitDataEngine();
}

std::uintmax_t CompanyFileForBench::FileSize() const {
  std::uintmax_t size = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    if (entry.path().filename().string().rfind("company.zrv", 0) == 0) size += entry.file_size();
  }
  return size;
}

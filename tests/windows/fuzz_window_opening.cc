// Fuzz target of the window-opening path: the input is a resource file
// holding window resources ('WIND', 'Wlst', 'WinI' and the lists they name).
// Every window of a few ids it holds is opened headless into a frame and
// disposed of again; a bad resource must fail the open, never read past its
// block. A missing 'CNTL' ends the program by design, so windows naming a
// control the input does not hold are passed over.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "fuzz_scratch.h"
#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "win/headless.h"
#include "win/mdi.h"
#include "win/messages.h"
#include "windows/dialog_manager.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_opening.h"

namespace {

constexpr std::int32_t kWindowIds[] = {9990, 9991, 9992, 999};
constexpr std::int32_t kKind = 29;

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow =
        win::CreateWindow("mdiclient", nullptr, win::WS_CHILD, 0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

void MakeFrame() {
  win::headless::Reset();
  win::WNDCLASS frame{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS child{0, win::DefMDIChildProc, 0, kToolboxWindowExtraBytes, nullptr, nullptr, nullptr, nullptr,
                      nullptr, kChildWindowClass};
  win::WNDCLASS dialog{0, win::DefWindowProc, 0, kToolboxWindowExtraBytes, nullptr, nullptr, nullptr, nullptr,
                       nullptr, kDialogWindowClass};
  win::RegisterClass(&frame);
  win::RegisterClass(&child);
  win::RegisterClass(&dialog);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                  nullptr, nullptr, nullptr);
}

bool HasControl(std::int32_t id) {
  void* block = GetResource(MakeResType("CNTL"), id);
  ReleaseResource(block);
  return block != nullptr;
}

bool Contains(const void* block, const char* code) {
  const auto* data = static_cast<const std::uint8_t*>(block);
  std::int32_t size = GetHandleSize(block);
  for (std::int32_t i = 0; i + 4 <= size; ++i) {
    if (std::memcmp(data + i, code, 4) == 0) return true;
  }
  return false;
}

// Whether every control the window's layout may create is there.
bool ControlsPresent(std::int32_t id) {
  if (!HasControl(kCurrencyControlId)) return false;
  void* info = GetResource(MakeResType("WinI"), id);
  if (info != nullptr) {
    bool names = Contains(info, "CNTL") || Contains(info, "Cbtn") || Contains(info, "Dbtn") || Contains(info, "IncR");
    ReleaseResource(info);
    if (names) return false;
  }
  auto* list = static_cast<std::uint8_t*>(GetResource(MakeResType("Wlst"), id));
  if (list == nullptr) return true;
  std::int32_t size = GetHandleSize(list);
  std::int16_t count = 0;
  std::memcpy(&count, list, 2);
  bool present = true;
  for (std::int32_t i = 0; i < count && 2 + 6 * i + 6 <= size && present; ++i) {
    std::int16_t entry = 0;
    std::memcpy(&entry, list + 2 + 6 * i, 2);
    const auto* type = reinterpret_cast<const char*>(list + 4 + 6 * i);
    bool control = std::memcmp(type, "CNTL", 4) == 0 || std::memcmp(type, "Cbtn", 4) == 0 ||
                   std::memcmp(type, "Dbtn", 4) == 0;
    if (control) present = HasControl(entry);
  }
  ReleaseResource(list);
  return present;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzzscratch::File("windows.rsrc");
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (OpenResFile(path.c_str()) == sys::INVALID_HANDLE_VALUE) return 0;
  MakeFrame();
  ResetWindowTable();
  WindowProcRegistry_Construct();
  for (std::int32_t id : kWindowIds) {
    void* wind = GetResource(MakeResType("WIND"), id);
    ReleaseResource(wind);
    if (wind == nullptr || !ControlsPresent(id)) continue;
    if (OpenAppWindow(kKind, id) == 1) DisposeAppWindow(FindWindowSlot(kKind));
  }
  WindowProcRegistry_Destruct();
  ClearFieldLinkIndex();
  win::headless::Reset();
  FrameWindow = nullptr;
  MdiClientWindow = nullptr;
  CloseResourceFiles();
  return 0;
}

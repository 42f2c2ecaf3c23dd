// Accelerator tables (see accelerators.h). Handles are indexes into a
// table that only grows, so a destroyed table's handle finds nothing.
#include "win/accelerators.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "win/input.h"

namespace win {
namespace {

std::vector<std::unique_ptr<std::vector<ACCEL>>>& Tables() {
  static std::vector<std::unique_ptr<std::vector<ACCEL>>> tables;
  return tables;
}

std::vector<ACCEL>* Find(HACCEL table) {
  auto index = reinterpret_cast<std::uintptr_t>(table);
  if (index == 0 || index > Tables().size()) return nullptr;
  return Tables()[index - 1].get();
}

BYTE HeldModifiers() {
  return static_cast<BYTE>((GetKeyState(VK_SHIFT) < 0 ? FSHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? FCONTROL : 0) |
                           (GetKeyState(VK_MENU) < 0 ? FALT : 0));
}

bool Matches(const ACCEL& a, const MSG& msg) {
  constexpr BYTE kModifiers = FSHIFT | FCONTROL | FALT;
  if (a.fVirt & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    return a.key == msg.wParam && (a.fVirt & kModifiers) == HeldModifiers();
  }
  if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  bool alt = (a.fVirt & FALT) != 0;
  return a.key == msg.wParam && alt == (msg.message == WM_SYSCHAR);
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (entries == nullptr || count <= 0 || count > 32767) return nullptr;
  Tables().push_back(std::make_unique<std::vector<ACCEL>>(entries, entries + count));
  return reinterpret_cast<HACCEL>(static_cast<std::uintptr_t>(Tables().size()));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  if (Find(table) == nullptr) return FALSE;
  Tables()[reinterpret_cast<std::uintptr_t>(table) - 1].reset();
  return TRUE;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
  std::vector<ACCEL>* t = Find(table);
  if (t == nullptr) return 0;
  if (entries == nullptr) return static_cast<int>(t->size());
  int n = std::clamp(count, 0, static_cast<int>(t->size()));
  std::copy_n(t->begin(), n, entries);
  return n;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
  std::vector<ACCEL>* t = Find(table);
  if (t == nullptr || msg == nullptr || !IsWindow(hwnd)) return 0;
  for (const ACCEL& a : *t) {
    if (!Matches(a, *msg)) continue;
    SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(a.cmd, 1))), 0);
    return 1;
  }
  return 0;
}

}  // namespace win

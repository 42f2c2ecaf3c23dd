// Opening documents and files dropped on windows (see shell.h).
#include "win/shell.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sys/codepage.h"
#include "win/backend.h"
#include "win/shellInt.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

// Once stored, the point is in the receiving window's client coordinates.
struct Drop {
  std::vector<std::string> files;  // program code page
  POINT point;
};

// Keyed by the number that serves as the HDROP. Numbering starts at 1, so the first handle is not
// null, and an entry stays until DragFinish erases it.
std::map<std::uintptr_t, Drop> drops;
std::uintptr_t nextDrop = 1;

// The handle is a number cast to a pointer type and must not be dereferenced; an unknown or
// finished one gives null.
Drop* FindDrop(HDROP drop) {
  auto it = drops.find(reinterpret_cast<std::uintptr_t>(drop));
  return it != drops.end() ? &it->second : nullptr;
}

}  // namespace

bool DeliverDroppedFiles(POINT screen, const std::vector<std::string>& utf8Files) {
  HWND target = WindowFromPoint(screen);
  Window* w = FindLiveWindow(target);
  while (w != nullptr && (w->exStyle & WS_EX_ACCEPTFILES) == 0) w = FindLiveWindow(w->parent);
  if (w == nullptr) return false;
  Drop drop{{}, screen};
  for (const std::string& f : utf8Files) drop.files.push_back(sys::AnsiFromUtf8(f.c_str()));
  ScreenToClient(w->hwnd, &drop.point);
  // The drop is stored before the message is posted, so the receiver can look up the id it gets in
  // wParam.
  std::uintptr_t id = nextDrop++;
  drops[id] = drop;
  return PostMessage(w->hwnd, WM_DROPFILES, id, 0) != FALSE;
}

}  // namespace win::internal

namespace win {

using namespace internal;

// The answer is a number cast to a handle: 33 is the lowest value that means success. The window,
// parameters, directory and show arguments are ignored.
HINSTANCE ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int) {
  if (verb != nullptr && std::strcmp(verb, "open") != 0) return reinterpret_cast<HINSTANCE>(31);
  if (file == nullptr || *file == '\0') return reinterpret_cast<HINSTANCE>(2);
  if (!GetBackend().OpenDocument(sys::Utf8FromAnsi(file))) return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
  return reinterpret_cast<HINSTANCE>(33);
}

// Sets or clears the style bit that DeliverDroppedFiles looks for while climbing from the window
// under the point to its parents.
void DragAcceptFiles(HWND hwnd, BOOL accept) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return;
  if (accept) {
    w->exStyle |= WS_EX_ACCEPTFILES;
  } else {
    w->exStyle &= ~WS_EX_ACCEPTFILES;
  }
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  Drop* d = FindDrop(drop);
  if (d == nullptr) return 0;
  if (index == 0xFFFFFFFF) return static_cast<UINT>(d->files.size());
  if (index >= d->files.size()) return 0;
  const std::string& name = d->files[index];
  if (buffer == nullptr || size == 0) return static_cast<UINT>(name.size());
  // One byte is kept for the terminator, and a longer name is cut: "notes.txt" with size 5 copies
  // "note" and answers 4. Asking first with a null buffer gives the full length, to which the
  // caller adds one.
  size_t n = std::min<size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  Drop* d = FindDrop(drop);
  if (d == nullptr || point == nullptr) return FALSE;
  *point = d->point;
  return TRUE;
}

// Erasing an id that is not in the map does nothing, so a repeated call has no effect.
void DragFinish(HDROP drop) { drops.erase(reinterpret_cast<std::uintptr_t>(drop)); }

}  // namespace win

// Window text, window words, properties and subclassing.
#include <cstring>

#include "win/winInt.h"

namespace win::internal {
namespace {

// Gives access to the data a window carries. A negative index names a field of Window, while zero
// and up is a byte offset into the extra bytes, which this check must pass before ReadExtra or
// WriteExtra copies anything. Text is not touched directly but asked for by message, so the
// window's procedure has the last word on it. Look-ups use FindWindow, so a window that is being
// destroyed still answers.
bool ExtraFits(const Window* w, int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) + size <= w->extra.size();
}

// Copies bytes instead of casting the pointer, because an offset need not be aligned for T. There
// is no bounds check, so callers run ExtraFits first.
template <typename T>
T ReadExtra(const Window* w, int index) {
  T value{};
  std::memcpy(&value, w->extra.data() + index, sizeof(T));
  return value;
}

template <typename T>
T WriteExtra(Window* w, int index, T value) {
  T previous = ReadExtra<T>(w, index);
  std::memcpy(w->extra.data() + index, &value, sizeof(T));
  return previous;
}

LONG_PTR GetField(const Window* w, int index) {
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A window with a parent reports that parent; one without reports its owner.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent != nullptr ? w->parent : w->owner);
    case GWL_ID: return static_cast<LONG_PTR>(w->id);
    // Going through LONG keeps the sign, so a style with the top bit set, such as WS_POPUP, comes
    // back negative.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: return 0;
  }
}

// An index without a case, GWL_HWNDPARENT among them, changes nothing.
void SetField(Window* w, int index, LONG_PTR value) {
  switch (index) {
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_ID: w->id = static_cast<std::uintptr_t>(value); break;
    // Style bits affect the frame, so the non-client area is marked for repainting. No message is
    // sent from here.
    case GWL_STYLE: w->style = static_cast<DWORD>(value); w->ncDirty = true; break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); w->ncDirty = true; break;
    case GWL_USERDATA: w->userData = value; break;
    default: break;
  }
}

}  // namespace
}  // namespace win::internal

namespace win {

using namespace internal;

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (FindWindow(hwnd) == nullptr) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0 || FindWindow(hwnd) == nullptr) return 0;
  // Leaves a valid empty string should the window's procedure not fill the buffer.
  buffer[0] = '\0';
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  if (FindWindow(hwnd) == nullptr) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return 0;
  if (index < 0) return GetField(w, index);
  // With 8 extra bytes a LONG fits at offsets 0 to 4. A 0 result can mean a stored zero as well as
  // a bad offset.
  return ExtraFits(w, index, 4) ? ReadExtra<LONG>(w, index) : 0;
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return 0;
  if (index < 0) {
    LONG_PTR previous = GetField(w, index);
    SetField(w, index, value);
    return previous;
  }
  // Extra bytes take just the low 32 bits here; a pointer-sized value needs SetWindowLongPtr.
  return ExtraFits(w, index, 4) ? WriteExtra<LONG>(w, index, static_cast<LONG>(value)) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return 0;
  if (index < 0) return GetField(w, index);
  return ExtraFits(w, index, sizeof(LONG_PTR)) ? ReadExtra<LONG_PTR>(w, index) : 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return 0;
  // Fields are passed on as a full LONG_PTR, so pointers are not cut short on this path.
  if (index < 0) return SetWindowLong(hwnd, index, value);
  return ExtraFits(w, index, sizeof(LONG_PTR)) ? WriteExtra<LONG_PTR>(w, index, value) : 0;
}

WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = FindWindow(hwnd);
  return w != nullptr && ExtraFits(w, index, 2) ? ReadExtra<WORD>(w, index) : 0;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = FindWindow(hwnd);
  return w != nullptr && ExtraFits(w, index, 2) ? WriteExtra<WORD>(w, index, value) : 0;
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr || name == nullptr) return FALSE;
  // Names differing only in case share one entry. A handle already stored there is overwritten,
  // not released.
  w->props[UpperCase(name)] = data;
  return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it = w->props.find(UpperCase(name));
  return it != w->props.end() ? it->second : nullptr;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it = w->props.find(UpperCase(name));
  if (it == w->props.end()) return nullptr;
  // Copied out first, because erasing the entry ends the iterator's life.
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

}  // namespace win

// Window classes: registration, look-up by name or atom, class words.
#include <cstring>

#include "win/winInt.h"

namespace win::internal {
namespace {

// Keeps the registered window classes in a list in the shared state, searched by atom or by name
// without regard to case. Registration copies the caller's structure and strings into a heap
// object and numbers it from this counter, which ResetClasses leaves running. Windows point
// straight at their class, so a class word changed through one window shows in its other windows
// too, and a class stays registered while a window uses it.
ATOM nextAtom = 0xC000;

WNDCLASSEX ToEx(const WNDCLASS& wc) {
  return WNDCLASSEX{sizeof(WNDCLASSEX), wc.style, wc.lpfnWndProc, wc.cbClsExtra, wc.cbWndExtra, wc.hInstance,
                    wc.hIcon, wc.hCursor, wc.hbrBackground, wc.lpszMenuName, wc.lpszClassName, nullptr};
}

void EnsureSystemClasses() {
  static bool registered = false;
  if (registered) return;
  // Set before the call, so that a FindClass reached during the registration returns from here
  // instead of starting it again.
  registered = true;
  RegisterSystemClasses();
}

}  // namespace

// The list owns the result. The pointer survives further registrations, because only the
// unique_ptr moves, but not UnregisterClass or ResetClasses.
WindowClass* FindClass(LPCSTR name) {
  EnsureSystemClasses();
  if (name == nullptr) return nullptr;
  for (auto& cls : GetState().classes) {
    if (IS_INTRESOURCE(name) ? cls->atom == reinterpret_cast<std::uintptr_t>(name)
                             : UpperCase(cls->name.c_str()) == UpperCase(name)) {
      return cls.get();
    }
  }
  return nullptr;
}

// Windows must no longer use their classes, since their cls pointers die here. The direct call
// gets round the once-only flag in EnsureSystemClasses.
void ResetClasses() {
  GetState().classes.clear();
  RegisterSystemClasses();
}

}  // namespace win::internal

namespace win {

using namespace internal;

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  // Negative extra sizes must stop here, as the cast to size_t below would make them huge. The
  // look-up ignores case, so "myclass" is refused once "MyClass" exists.
  if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName) ||
      *wc->lpszClassName == '\0' || wc->lpfnWndProc == nullptr || wc->cbWndExtra < 0 || wc->cbClsExtra < 0 ||
      FindClass(wc->lpszClassName) != nullptr) {
    return 0;
  }
  auto cls = std::make_unique<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->info = *wc;
  if (wc->lpszMenuName != nullptr && !IS_INTRESOURCE(wc->lpszMenuName)) {
    cls->menuName = wc->lpszMenuName;
  }
  cls->classExtra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  cls->atom = nextAtom++;
  // The copied info still points at the caller's strings, so it is turned to the class's own
  // copies. These stay put when the unique_ptr moves into the list.
  cls->info.lpszClassName = cls->name.c_str();
  if (!cls->menuName.empty()) cls->info.lpszMenuName = cls->menuName.c_str();
  ATOM atom = cls->atom;
  GetState().classes.push_back(std::move(cls));
  return atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
  if (wc == nullptr) return 0;
  WNDCLASSEX ex = ToEx(*wc);
  return RegisterClassEx(&ex);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  WindowClass* cls = FindClass(className);
  if (cls == nullptr) return FALSE;
  // Slots in the window table can be empty, hence the test of w before its class is compared.
  for (auto& w : GetState().windows) {
    if (w && w->cls == cls) return FALSE;
  }
  std::erase_if(GetState().classes, [cls](const auto& c) { return c.get() == cls; });
  return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE, LPCSTR className, WNDCLASSEX* wc) {
  WindowClass* cls = FindClass(className);
  if (cls == nullptr || wc == nullptr) return FALSE;
  *wc = cls->info;
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
  WNDCLASSEX ex;
  if (wc == nullptr || !GetClassInfoEx(instance, className, &ex)) return FALSE;
  *wc = WNDCLASS{ex.style,         ex.lpfnWndProc,  ex.cbClsExtra,   ex.cbWndExtra, ex.hInstance,
                 ex.hIcon,         ex.hCursor,      ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr || buffer == nullptr || size <= 0) return 0;
  // One byte is kept for the terminator: "Button" with size 5 gives n = 4, the text "Butt" and a
  // return value of 4.
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
  std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

LONG_PTR GetClassLong(HWND hwnd, int index) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return 0;
  const WNDCLASSEX& info = w->cls->info;
  switch (index) {
    case GCL_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(info.hbrBackground);
    case GCL_HCURSOR: return reinterpret_cast<LONG_PTR>(info.hCursor);
    case GCL_HICON: return reinterpret_cast<LONG_PTR>(info.hIcon);
    case GCL_CBWNDEXTRA: return info.cbWndExtra;
    case GCL_CBCLSEXTRA: return info.cbClsExtra;
    case GCL_WNDPROC: return reinterpret_cast<LONG_PTR>(info.lpfnWndProc);
    case GCL_STYLE: return info.style;
    default: break;
  }
  // Other indices are byte offsets. With 8 extra bytes, offset 4 is the last that fits; 5 + 4
  // exceeds 8 and gives 0.
  if (index < 0 || static_cast<size_t>(index) + 4 > w->cls->classExtra.size()) return 0;
  LONG value;
  std::memcpy(&value, w->cls->classExtra.data() + index, 4);
  return value;
}

LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return 0;
  LONG_PTR previous = GetClassLong(hwnd, index);
  WNDCLASSEX& info = w->cls->info;
  switch (index) {
    case GCL_HBRBACKGROUND: info.hbrBackground = reinterpret_cast<HBRUSH>(value); break;
    case GCL_HCURSOR: info.hCursor = reinterpret_cast<HCURSOR>(value); break;
    case GCL_HICON: info.hIcon = reinterpret_cast<HICON>(value); break;
    case GCL_WNDPROC: info.lpfnWndProc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: info.style = static_cast<UINT>(value); break;
    default:
      // The two extra-size indices have no case above, so being negative they end here: the sizes
      // can be read but not changed.
      if (index < 0 || static_cast<size_t>(index) + 4 > w->cls->classExtra.size()) return 0;
      LONG v = static_cast<LONG>(value);
      std::memcpy(w->cls->classExtra.data() + index, &v, 4);
  }
  return previous;
}

}  // namespace win

// The clipboard (see clipboard.h).
#include "win/clipboard.h"

#include <map>

#include "gfx/gdi.h"
#include "sys/codepage.h"
#include "win/backend.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

struct Clipboard {
  bool open = false;
  HWND openedBy = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;
  std::string text;  // program code page
  bool hasText = false;
};

Clipboard board;

void FreeData() {
  auto bitmap = board.data.find(CF_BITMAP);
  if (bitmap != board.data.end() && bitmap->second != nullptr) gdi::DeleteObject(bitmap->second);
  board.data.clear();
  board.text.clear();
  board.hasText = false;
}

}  // namespace

void ClipboardOwnerDestroyed(HWND hwnd) {
  if (board.openedBy == hwnd) board.open = false;
  if (board.owner == hwnd) board.owner = nullptr;
}

void ResetClipboard() {
  FreeData();
  board = Clipboard{};
}

}  // namespace win::internal

namespace win {

using namespace internal;

BOOL OpenClipboard(HWND owner) {
  if (board.open || (owner != nullptr && FindLiveWindow(owner) == nullptr)) return FALSE;
  board.open = true;
  board.openedBy = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!board.open) return FALSE;
  board.open = false;
  board.openedBy = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!board.open) return FALSE;
  FreeData();
  board.owner = board.openedBy;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (!board.open || (format != CF_TEXT && format != CF_BITMAP)) return nullptr;
  auto old = board.data.find(format);
  if (format == CF_BITMAP && old != board.data.end() && old->second != data && old->second != nullptr) {
    gdi::DeleteObject(old->second);
  }
  board.data[format] = data;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  if (!board.open) return nullptr;
  auto it = board.data.find(format);
  return it != board.data.end() ? it->second : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (board.data.count(format) != 0) return TRUE;
  std::string text;
  return format == CF_TEXT && GetClipboardText(&text);
}

HWND GetClipboardOwner() { return FindLiveWindow(board.owner) != nullptr ? board.owner : nullptr; }

bool GetClipboardText(std::string* text) {
  if (board.hasText) {
    *text = board.text;
    return true;
  }
  std::string utf8;
  if (!GetBackend().GetClipboardText(&utf8)) return false;
  *text = sys::AnsiFromUtf8(utf8.c_str());
  return true;
}

void SetClipboardText(const std::string& text) {
  board.text = text;
  board.hasText = true;
  GetBackend().SetClipboardText(sys::Utf8FromAnsi(text.c_str(), text.size()));
}

}  // namespace win

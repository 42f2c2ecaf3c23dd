// The clipboard (see clipboard.h).
#include "win/clipboard.h"

#include <cstring>
#include <map>
#include <string>

#include "gfx/gdi.h"
#include "sys/codepage.h"
#include "sys/global_memory.h"
#include "win/backend.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

struct Clipboard {
  bool open = false;
  HWND openedBy = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;
};

Clipboard board;

HGLOBAL AsBlock(HANDLE data) { return static_cast<HGLOBAL>(data); }

bool IsObjectFormat(UINT format) { return format == CF_BITMAP || format == CF_PALETTE; }
bool IsBlockFormat(UINT format) { return format == CF_TEXT || format == CF_DIB; }

void FreeFormat(UINT format, HANDLE keep = nullptr) {
  auto it = board.data.find(format);
  if (it == board.data.end() || it->second == nullptr || it->second == keep) return;
  if (IsObjectFormat(format)) gdi::DeleteObject(it->second);
  if (IsBlockFormat(format)) sys::GlobalFree(AsBlock(it->second));
}

void FreeData() {
  for (const UINT format : {CF_TEXT, CF_BITMAP, CF_DIB, CF_PALETTE}) FreeFormat(format);
  board.data.clear();
}

// The block's text up to its zero or its end.
std::string BlockText(HANDLE block) {
  auto* bytes = static_cast<const char*>(sys::GlobalLock(AsBlock(block)));
  if (bytes == nullptr) return {};
  std::string text(bytes, strnlen(bytes, sys::GlobalSize(AsBlock(block))));
  sys::GlobalUnlock(AsBlock(block));
  return text;
}

HGLOBAL NewBlock(const std::string& text) {
  HGLOBAL block = sys::GlobalAlloc(sys::GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(sys::GlobalLock(block), text.c_str(), text.size() + 1);
  sys::GlobalUnlock(block);
  return block;
}

// The desktop's text as the clipboard's block: the block already held when
// it says the same, else a new one in its place.
HANDLE DesktopText() {
  std::string utf8;
  if (!GetBackend().GetClipboardText(&utf8)) return nullptr;
  std::string text = sys::AnsiFromUtf8(utf8.c_str());
  auto held = board.data.find(CF_TEXT);
  if (held != board.data.end() && held->second != nullptr && BlockText(held->second) == text) return held->second;
  FreeFormat(CF_TEXT);
  return board.data[CF_TEXT] = NewBlock(text);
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
  if (!board.open || (!IsObjectFormat(format) && !IsBlockFormat(format))) return nullptr;
  if (IsBlockFormat(format) && sys::GlobalSize(AsBlock(data)) == 0) return nullptr;
  FreeFormat(format, data);
  board.data[format] = data;
  if (format == CF_TEXT) {
    std::string text = BlockText(data);
    GetBackend().SetClipboardText(sys::Utf8FromAnsi(text.c_str(), text.size()));
  }
  return data;
}

HANDLE GetClipboardData(UINT format) {
  if (!board.open) return nullptr;
  if (format == CF_TEXT) return DesktopText();
  auto it = board.data.find(format);
  return it != board.data.end() ? it->second : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (board.data.count(format) != 0) return TRUE;
  std::string utf8;
  return format == CF_TEXT && GetBackend().GetClipboardText(&utf8);
}

HWND GetClipboardOwner() { return FindLiveWindow(board.owner) != nullptr ? board.owner : nullptr; }

}  // namespace win

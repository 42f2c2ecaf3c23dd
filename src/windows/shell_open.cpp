// Small shared window services; see shell_open.h.
#include "windows/shell_open.h"

#include <vector>

#include "core/toolbox_windows.h"
#include "win/painting.h"
#include "win/shell.h"

void ShellOpenFile(const char* path) {
  if (path == nullptr || *path == 0) return;
  win::ShellExecute(FrameWindow, nullptr, path, nullptr, nullptr, win::SW_HIDE);
}

void UpdateWindowNow(win::HWND window) {
  win::InvalidateRect(window, nullptr, win::TRUE);
  win::UpdateWindow(window);
}

std::string GetTextFaceString(gdi::HDC dc, int maxLength) {
  if (maxLength <= 0) return {};
  std::vector<char> face(static_cast<std::size_t>(maxLength) + 1, 0);
  gdi::GetTextFace(dc, maxLength + 1, face.data());
  return face.data();
}

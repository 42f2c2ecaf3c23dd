// The back end under the window system: what differs between running on a
// display (SDL2) and running without one (headless). The window system
// calls it on the user-interface thread, except Wake, which any thread may
// call.
#pragma once

#include <string>

#include "win/winInt.h"

namespace win::internal {

enum class CursorShape { kArrow, kIBeam, kWait, kCross, kHand, kSizeAll, kNone };

// A cursor of the program's own: its picture stays where the program's
// resources keep it.
struct CursorPicture {
  int width = 0;
  int height = 0;
  POINT hotSpot{};
  const std::uint8_t* bgra = nullptr;  // top row first, blue-green-red-alpha
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool IsHeadless() const = 0;
  // Takes in what the display has produced (input, resizes, closes).
  virtual void Poll() = 0;
  // Blocks until the display produces something, Wake is called or the
  // timeout (milliseconds; kForever for none) passes.
  virtual void Wait(DWORD timeoutMs) = 0;
  virtual void Wake() = 0;
  virtual RECT ScreenRect() = 0;
  virtual RECT WorkArea() = 0;

  // Top-level windows.
  virtual void WindowCreated(Window* w) = 0;
  virtual void WindowDestroyed(Window* w) = 0;
  virtual void WindowChanged(Window* w) = 0;  // shown, hidden, moved, sized, retitled
  virtual void Present(Window* w) = 0;        // its surface has new pixels

  virtual void SetCursorShape(CursorShape shape) = 0;
  virtual void SetCursorPicture(const CursorPicture& picture) = 0;
  virtual void SetClipboardText(const std::string& utf8) = 0;
  virtual bool GetClipboardText(std::string* utf8) = 0;
  // Hands the document or address to the desktop's opener; false when it
  // could not start or soon reported that it could not open it.
  virtual bool OpenDocument(const std::string& path) = 0;
  virtual void Beep() = 0;
  // The answer to a message box the back end answers without showing it
  // (a test run that says so); -1 when the window system is to show it.
  virtual int MessageBox(const std::string& textUtf8, const std::string& captionUtf8, UINT type) = 0;

  static constexpr DWORD kForever = 0xFFFFFFFF;
};

Backend& GetBackend();
// For tests: puts the headless back end in place (the clock turns virtual).
void UseHeadlessBackend();

std::unique_ptr<Backend> MakeHeadlessBackend();
std::unique_ptr<Backend> MakeSdlBackend();  // null when no display opens

}  // namespace win::internal

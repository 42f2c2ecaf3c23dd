/*
 * Wraps GDI and window calls so that callers need no failure test of their own: a wrapper returns
 * only once its call has succeeded. Each one passes its call as a lambda, with the string id of
 * the call's name, to CallChecked, which holds the whole retry policy. Objects created here belong
 * to the caller, just as with the plain call.
 */
#include "core/checked_calls.h"

#include "core/fatal.h"
#include "core/memory.h"

namespace {

// Retries the call while the purge frees something.
template <typename Call>
auto CallChecked(int callNameId, Call call) {
  for (;;) {
    auto result = call();
    // The only way out of the loop. It works for handles, where null is failure, and for int
    // results where 0 is.
    if (result) return result;
    // A purge that frees something earns another try, so one call may be made many times. The loop
    // has no failure exit and relies on ReportFailedCall to end the program.
    if (!TryPurgeMemory()) ReportFailedCall(callNameId);
  }
}

}  // namespace

gdi::HFONT CreateFontIndirectChecked(gdi::LOGFONT* logFont) {
  // Overwrites the character set in the caller's own structure, whatever was there before.
  logFont->lfCharSet = gdi::DEFAULT_CHARSET;
  return CallChecked(kStrCreateFontIndirect, [&] { return gdi::CreateFontIndirect(logFont); });
}

gdi::HGDIOBJ GetStockObjectChecked(int index) {
  return CallChecked(kStrGetStockObject, [&] { return gdi::GetStockObject(index); });
}

gdi::HDC CreateCompatibleDCChecked(gdi::HDC dc) {
  return CallChecked(kStrCreateCompatibleDC, [&] { return gdi::CreateCompatibleDC(dc); });
}

gdi::HPEN CreatePenChecked(int style, int width, gdi::COLORREF colour) {
  return CallChecked(kStrCreatePen, [&] { return gdi::CreatePen(style, width, colour); });
}

gdi::HDC CreateMetaFileChecked(gdi::LPCSTR file) {
  return CallChecked(kStrCreateMetaFile, [&] { return gdi::CreateMetaFile(file); });
}

// A successful close uses up the metafile DC, so dc must not be used afterwards; the returned
// metafile is what the caller has to free.
gdi::HMETAFILE CloseMetaFileChecked(gdi::HDC dc) {
  return CallChecked(kStrCloseMetaFile, [&] { return gdi::CloseMetaFile(dc); });
}

gdi::HBRUSH CreateSolidBrushChecked(gdi::COLORREF colour) {
  return CallChecked(kStrCreateSolidBrush, [&] { return gdi::CreateSolidBrush(colour); });
}

gdi::HBRUSH CreatePatternBrushChecked(gdi::HBITMAP bitmap) {
  return CallChecked(kStrCreatePatternBrush, [&] { return gdi::CreatePatternBrush(bitmap); });
}

gdi::HBRUSH CreateHatchBrushChecked(int hatch, gdi::COLORREF colour) {
  return CallChecked(kStrCreateHatchBrush, [&] { return gdi::CreateHatchBrush(hatch, colour); });
}

gdi::HRGN CreateRectRgnIndirectChecked(const gdi::RECT* rect) {
  return CallChecked(kStrCreateRectRgnIndirect, [&] { return gdi::CreateRectRgnIndirect(rect); });
}

gdi::HRGN CreateRectRgnChecked(int left, int top, int right, int bottom) {
  return CallChecked(kStrCreateRectRgn, [&] { return gdi::CreateRectRgn(left, top, right, bottom); });
}

// Shares its name id with CreateRectRgnChecked, so a failure here is reported under that call's
// name.
gdi::HRGN CreateUnionRgnChecked(const std::vector<gdi::RECT>& rects) {
  return CallChecked(kStrCreateRectRgn,
                     [&] { return gdi::CreateUnionRgn(rects.data(), static_cast<int>(rects.size())); });
}

// An empty combined region is not an error: its result is NULLREGION, which is 1, and it comes
// back to the caller like other region kinds. The dest region must exist beforehand.
int CombineRgnChecked(gdi::HRGN dest, gdi::HRGN source1, gdi::HRGN source2, int mode) {
  // The region error value is 0, so a plain truth test tells success here too.
  return CallChecked(kStrCombineRgn, [&] { return gdi::CombineRgn(dest, source1, source2, mode); });
}

gdi::HBITMAP CreateBitmapChecked(int width, int height, gdi::UINT planes, gdi::UINT bitsPerPixel, const void* bits) {
  return CallChecked(kStrCreateBitmap, [&] { return gdi::CreateBitmap(width, height, planes, bitsPerPixel, bits); });
}

gdi::HBITMAP CreateBitmapIndirectChecked(const gdi::BITMAP* bitmap) {
  return CallChecked(kStrCreateBitmapIndirect, [&] { return gdi::CreateBitmapIndirect(bitmap); });
}

win::HWND CreateWindowChecked(win::LPCSTR className, win::LPCSTR windowName, win::DWORD style, int x, int y,
                              int width, int height, win::HWND parent, win::HMENU menu, win::HINSTANCE instance,
                              void* param) {
  // A window procedure that refuses creation also yields null, so it is treated like a memory
  // shortage: purged, retried and at last fatal. Each retry sends the creation messages again,
  // which handlers must bear.
  return CallChecked(kStrCreateWindow, [&] {
    return win::CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
  });
}

win::HMENU CreatePopupMenuChecked() {
  return CallChecked(kStrCreatePopupMenu, [] { return win::CreatePopupMenu(); });
}

// The dialog is modeless, so this returns while it is still open and the caller must destroy it
// later. A bad template fails the same way as lack of memory does.
win::HWND CreateDialogChecked(win::HINSTANCE instance, const win::DLGTEMPLATE* dialogTemplate, win::HWND owner,
                              win::DLGPROC dialogProc) {
  return CallChecked(kStrCreateDialogIndirect,
                     [&] { return win::CreateDialogIndirectParam(instance, dialogTemplate, owner, dialogProc, 0); });
}

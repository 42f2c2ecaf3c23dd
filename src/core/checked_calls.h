// Checked creation of windows and drawing objects: each wrapper makes the platform call
// and, when it fails, frees what memory it can and tries again; when the
// purge frees nothing the program ends naming the failed call.
#pragma once

#include <vector>

#include "gfx/gdi.h"
#include "win/dialogs.h"
#include "win/menus.h"
#include "win/window.h"

gdi::HFONT CreateFontIndirectChecked(gdi::LOGFONT* logFont);
gdi::HGDIOBJ GetStockObjectChecked(int index);
gdi::HDC CreateCompatibleDCChecked(gdi::HDC dc);
gdi::HPEN CreatePenChecked(int style, int width, gdi::COLORREF colour);
gdi::HDC CreateMetaFileChecked(gdi::LPCSTR file);
gdi::HMETAFILE CloseMetaFileChecked(gdi::HDC dc);
gdi::HBRUSH CreateSolidBrushChecked(gdi::COLORREF colour);
gdi::HBRUSH CreatePatternBrushChecked(gdi::HBITMAP bitmap);
gdi::HBRUSH CreateHatchBrushChecked(int hatch, gdi::COLORREF colour);
gdi::HRGN CreateRectRgnIndirectChecked(const gdi::RECT* rect);
gdi::HRGN CreateRectRgnChecked(int left, int top, int right, int bottom);
gdi::HRGN CreateUnionRgnChecked(const std::vector<gdi::RECT>& rects);
// Any result but the region error counts as success.
int CombineRgnChecked(gdi::HRGN dest, gdi::HRGN source1, gdi::HRGN source2, int mode);
gdi::HBITMAP CreateBitmapChecked(int width, int height, gdi::UINT planes, gdi::UINT bitsPerPixel, const void* bits);
gdi::HBITMAP CreateBitmapIndirectChecked(const gdi::BITMAP* bitmap);

// Always with extended style 0.
win::HWND CreateWindowChecked(win::LPCSTR className, win::LPCSTR windowName, win::DWORD style, int x, int y,
                              int width, int height, win::HWND parent, win::HMENU menu, win::HINSTANCE instance,
                              void* param);
win::HMENU CreatePopupMenuChecked();
// Always with creation parameter 0.
win::HWND CreateDialogChecked(win::HINSTANCE instance, const win::DLGTEMPLATE* dialogTemplate, win::HWND owner,
                              win::DLGPROC dialogProc);

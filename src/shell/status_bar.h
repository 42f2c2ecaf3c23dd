// The frame's status bar: a bar along the frame's bottom edge with a
// separator line and two sunken text panes. Pane 0 shows the help text of
// the menu item under the pointer and otherwise its remembered text ("Press
// F1 to get help."); pane 1 shows the open company file's name. The frame
// lays the bar out again whenever it is sized.
#pragma once

#include <string>

#include "win/window.h"

constexpr const char* kStatusBarClass = "FrLocStatusBar";
constexpr const char* kStatusPaneClass = "ShadowFrame";

bool RegisterFrameHelperClasses();
void UnregisterFrameHelperClasses();
// Makes the bar over the frame's client area and lays it out.
win::HWND CreateStatusBar(win::HWND frame, win::HWND client);
// The frame's procedure while it has a bar: the frame's own procedure
// first, then a resized frame lays the bar out again; the own procedure is
// put back when the frame is destroyed.
win::LRESULT FrameStatusSubclassProc(win::HWND frame, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// Places the bar and its panes for the frame's client size; with moveClient
// the MDI client is also moved to end where the bar begins.
void LayoutStatusBar(win::HWND frame, win::HWND client, bool moveClient);
// Shows text in pane 0 or 1; a null text puts the remembered text back.
// With remember, the text becomes the pane's remembered text (an empty
// text forgets it).
void SetStatusText(int pane, const char* text, bool remember);
// The text the pane shows now.
std::string StatusPaneText(int pane);
// Forgets the bar (the frame is being destroyed).
void ForgetStatusBar();

// The dialog manager: turns the dialog resources of the resource files into
// real dialogs. An item list ('DITL') and a rectangle become an in-memory
// dialog template; 'ALRT' alerts run modally and answer the item that ended
// them, 'DLOG' dialogs run modelessly and report the item hit through
// ModelessDialogLoop. It also makes single controls from a control
// procedure id ('CNTL' resources and window layouts).
//
// Policy: 'ALRT', 'DITL' and 'DLOG' are read as stored (big-endian) and
// every count, length and offset in them is checked against the block; a
// missing or malformed 'DLOG' gives no dialog, a missing 'ALRT' or 'DITL'
// answers 0. A missing 'CNTL' ends the program after its message. The
// failure flag is cleared while an alert runs and put back afterwards.
#pragma once

#include <cstdint>

#include "gfx/gdi.h"
#include "sys/global_memory.h"
#include "win/dialogs.h"
#include "win/window.h"

constexpr std::int32_t kStrProgramTitle = 261;
constexpr std::int32_t kStrAlertTitle = 353;
constexpr std::int32_t kStrControlNotAvailable = 356;
// The icon item of an alert.
constexpr std::int32_t kAlertIconItem = 100;
constexpr std::int32_t kAlertIconOrdinal = 32516;
constexpr std::int32_t kFatalDialogId = 129;

// Item kinds of a 'DITL'.
constexpr std::int32_t kItemUser = 0;
constexpr std::int32_t kItemPushButton = 4;
constexpr std::int32_t kItemCheckBox = 5;
constexpr std::int32_t kItemRadioButton = 6;
constexpr std::int32_t kItemKind7 = 7;
constexpr std::int32_t kItemStaticText = 8;
constexpr std::int32_t kItemEditText = 16;

// The number of the item chosen (0 while none).
extern std::int16_t ItemHit;

// A rectangle of the dialog manager: left, top, right, bottom.
struct AppRect {
  std::int32_t left, top, right, bottom;
};

// One item of an item list, read and checked.
struct DialogItem {
  AppRect rect;
  std::int32_t kind;
  bool enabled;
  char text[256];
};

// Reads the item list; false for a missing or malformed one. A count below
// zero gives no items. items may be null to count only.
bool ReadDialogItems(std::int32_t ditlId, DialogItem* items, std::int32_t capacity, std::int32_t* count);

// Builds a dialog template (a global memory block, unlocked) from the item
// list; icon code 0 is a modeless dialog, 1 an alert without icon, 2 to 4 an
// alert with the icon item. Null when the item list is missing.
sys::HGLOBAL BuildDialogTemplate(std::int32_t resourceId, std::int32_t ditlId, const char* title, AppRect rect,
                                 std::int32_t refCon, std::int32_t iconCode, std::int32_t defaultItem,
                                 bool visible);

// Runs the alert modally under the alert dialog procedure; the item that
// ended it, 0 when the 'ALRT' or its item list is missing.
std::int16_t RunModalDialog(std::int16_t alertId, void* filter, std::int16_t iconCode);

// Replaces "^0" to "^3" by the alert parameters; true when any was replaced.
bool SubstituteDialogParams(char* text, std::size_t size);

// Modeless dialogs from 'DLOG' resources.
win::HWND OpenModelessDialog(std::int32_t dialogId);
// Runs the program file's dialog template modally over the owner; answers
// the result it ended with, -1 when the program file has no such template.
std::intptr_t RunProgramDialog(std::int32_t templateId, win::HWND owner, win::DLGPROC proc, win::LPARAM param);
using DialogFilter = bool (*)(win::HWND dialog, const win::MSG* msg, std::int16_t* itemHit);
void ModelessDialogLoop(DialogFilter filter, std::int16_t* result);
void CloseModelessDialog(win::HWND dialog);
using DialogItemHandler = void (*)(win::HWND dialog, std::int32_t item);
void SetDialogItemHandler(win::HWND dialog, std::int32_t item, DialogItemHandler handler);

// The item's window; when there is one, also the low word of its style as
// the type and its window rectangle in the dialog's client coordinates (a
// missing item leaves them as they were).
win::HWND GetDialogItemRect(win::HWND dialog, std::int32_t item, std::int16_t* type, win::RECT* rect);
// Hides the item and switches its access key off.
void HideDialogItem(win::HWND dialog, std::int32_t item);
// Moves the item onto the rectangle (right and bottom inclusive), repainting.
void MoveDialogItem(win::HWND dialog, std::int32_t item, const AppRect& rect);

win::HWND GetNewControl(std::int32_t id, win::HWND parent);
win::HWND NewControlWindow(win::HWND parent, const AppRect& rect, const char* title, bool visible,
                           std::int32_t value, std::int32_t minimum, std::int32_t maximum, std::int32_t procId,
                           std::int32_t controlId);

// Makes alerts and the fatal dialog run through this dialog manager.
void InstallDialogManager();
// The procedure the program's own buttons made by NewControlWindow are
// subclassed with; it finds their previous procedure through
// PreviousControlProc. None: they keep the standard one.
void SetControlSubclassProc(win::WNDPROC proc);
extern win::WNDPROC PreviousControlProc;

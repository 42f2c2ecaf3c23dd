// The table of open windows: one AppWindowSlot per open content window (at
// most nine at a time), the four kinds of entries its lists hold (fields,
// controls, display items, focus order), the window numbers, and the
// lookups that find a window, a field, a control, an item or a child window.
//
// Policy: the table is packed (entries 0 to WindowCount-1 are open, in the
// order they opened); almost every operation works on CurrentWindow.
// Lookups that must succeed end the program with internal errors 1100
// (field), 1101 (control), 1102 (item), 1103 (window number) and 1115
// (child window); a null window handle finds no window (-1).
#pragma once

#include <cstdint>

#include "base/wintypes.h"
#include "gfx/gdi.h"
#include "core/toolbox_windows.h"
#include "win/window.h"

constexpr int kWindowTableSize = 10;
constexpr int kMaxOpenWindows = 9;
constexpr int kWindowKindCount = 252;

// Control ids: list controls carry kControlIdBase; the shared edit control
// has kFieldEditControlId; child ids compare under kChildIdMask.
constexpr std::int32_t kControlIdBase = 0x4000000;
constexpr std::int32_t kFieldEditControlId = 0x8000000;
constexpr std::int32_t kChildIdMask = 0x1FFFFFFF;
// Field ids above this are list cells.
constexpr std::int32_t kListCellIdBase = 4000;

// FieldEntry flag bits.
constexpr std::uint32_t kFieldFilled = 0x1;
constexpr std::uint32_t kFieldFramed = 0x2;
constexpr std::uint32_t kFieldAlignmentMask = 0xC;
constexpr std::uint32_t kFieldInsetFrame = 0x20;
constexpr std::uint32_t kFieldClickable = 0x40;
constexpr std::uint32_t kFieldEnabled = 0x80;
constexpr std::uint32_t kFieldTypeMask = 0xFF00;
constexpr std::uint32_t kFieldChanged = 0x10000;
constexpr std::uint32_t kFieldEditGrows = 0x20000;
constexpr std::uint32_t kFieldHasColour = 0x40000;
constexpr std::uint32_t kFieldHasPicture = 0x80000;
constexpr std::uint32_t kFieldHidden = 0x100000;

// DisplayItemEntry flag bits.
constexpr std::uint32_t kItemDecoration = 0x10;
constexpr std::uint32_t kItemHighlight = 0x20;
constexpr std::uint32_t kItemBanded = 0x40;
constexpr std::uint32_t kItemShown = 0x80;

// ControlEntry flag bits.
constexpr std::uint32_t kControlUpdateWholeWindow = 0x1;
// The window painter draws no frame round the control.
constexpr std::uint32_t kControlNoFrame = 0x2;
constexpr std::uint32_t kControlWindowScrollArea = 0x40;
constexpr std::uint32_t kControlLaidOutToWindow = 0x80;

// How the window painter frames a control: a plain line (the default) or a
// bevel, raised or sunken by the entry's frameRaised.
constexpr std::uint8_t kControlFramePlain = 0;
constexpr std::uint8_t kControlFrameBevel = 2;

// windowFlags bits used by the window manager.
constexpr std::uint32_t kWindowContentsChanged = 0x1;
constexpr std::uint32_t kWindowDateValid = 0x4;
constexpr std::uint32_t kWindowEditTextChanged = 0x10;
constexpr std::uint32_t kWindowPlacementNotKept = 0x20;
constexpr std::uint32_t kWindowFlagNeither01 = 0x40;
constexpr std::uint32_t kWindowFlagNot1 = 0x80;

struct FieldEntry {
  win::RECT rect;
  std::int16_t linkKey;
  std::int32_t value;
  std::int16_t id;
  std::int16_t containerId;
  std::uint32_t flags;
  std::uint32_t colour;
  std::int16_t picture;
};

struct ControlEntry {
  win::RECT rect;
  std::int32_t id;
  std::int32_t firstRow;
  std::int32_t rowCount;
  std::uint32_t flags;
  std::int16_t rowHeight;
  std::int16_t scrollStep;
  std::int16_t margin;
  std::int16_t minRows;
  std::int16_t rows;
  std::int16_t maxRows;
  std::int16_t cellsPerRow;
  std::uint8_t frameStyle;
  bool frameRaised;
};

struct DisplayItemEntry {
  win::RECT rect;
  std::int16_t id;
  std::int16_t containerId;
  std::int16_t font;
  std::int16_t number;
  std::uint8_t style;
  std::uint8_t justification;
  std::uint32_t flags;
};

struct FocusOrderEntry {
  std::int16_t controlId;
  std::int16_t fieldId;
};

inline std::int32_t FieldType(const FieldEntry& field) { return static_cast<std::int32_t>((field.flags >> 8) & 0xFF); }
inline std::int32_t ItemType(const DisplayItemEntry& item) { return static_cast<std::int32_t>((item.flags >> 8) & 0xFF); }

// An object a window owns and deletes when it closes.
class WindowOwnedObject {
 public:
  virtual ~WindowOwnedObject() = default;
};

class ToolTip;

// The move-down (and move-right) lists, in this order.
enum MoveList { kMoveFields, kStretchFields, kMoveItems, kStretchItems, kMoveChildren, kMoveListCount };

struct AppWindowSlot {
  void* kindObject;
  ToolTip* tooltips;
  std::int32_t hoverField;
  std::int16_t* hotFields;
  std::int32_t backgroundPicture;
  win::HWND hwnd;
  win::HWND contentHwnd;
  FieldEntry* fields;
  ControlEntry* controls;
  DisplayItemEntry* items;
  FocusOrderEntry* focusOrder;
  win::HWND defaultButton;
  win::HWND cancelButton;
  std::int32_t kindWords[3];
  std::int32_t refreshObject;
  std::int32_t kindWords2[10];
  win::HWND editHwnd;
  win::HWND focusHwnd;
  std::int32_t focusFieldId;
  std::int32_t focusKind;
  std::int32_t focusPosition;
  std::int32_t focusListIndex;
  std::int32_t keyWord;
  gdi::HRGN frameRegion;
  gdi::HRGN fillRegion;
  WindowOwnedObject* ownedObject;
  win::RECT clientRect;
  win::RECT screenRect;
  std::int32_t fieldCount;
  std::int32_t controlCount;
  std::int32_t itemCount;
  std::int32_t focusOrderCount;
  std::int32_t labelsResourceId;
  std::int32_t editLineCount;
  std::int32_t editFieldId;
  std::int32_t editHostFieldId;
  std::int32_t kind;
  std::int32_t windowNumber;
  std::int32_t promptIndex;
  std::int32_t kindWords3[4];
  std::int32_t editInputKind;
  std::int32_t editDecimals;
  std::int32_t editMaxLength;
  std::int32_t focusFrameWord;
  std::int32_t commitWords[2];
  std::int32_t scaledValue;
  std::int32_t helpListId;
  // Added to the kind's help context, so that the modes or pages of one
  // window open their own help topics.
  std::int32_t helpSubContext;
  std::int32_t fieldsChanged;
  std::int32_t editCurrency;
  std::int32_t dateValue;
  std::uint8_t keyFilter[32];
  std::uint32_t windowFlags;
  char savedEditText[256];
  std::int32_t moveDown;
  void* moveDownLists[kMoveListCount];
  std::int32_t moveRight;
  void* moveRightLists[kMoveListCount];
  std::int32_t kindWord4;
  std::uint8_t kindByte;
  std::uint8_t editFlagByte;
  // The edit's kind (1 a lookup edit) and the lookup list the Show List
  // command opens for the field in edit (-1 none).
  std::int32_t editKind;
  std::int32_t lookupListKind;
  // The page button of the shown control page of a transaction window.
  win::HWND pageButton;
  // Set by a kind that paints its whole client area itself: the painter
  // leaves the background to it and a resize repaints everything.
  bool fullRedraw;
};

extern AppWindowSlot AppWindows[kWindowTableSize];
extern std::int32_t WindowCount;
extern std::int32_t CurrentWindow;

// The current window's slot; null when there is none.
AppWindowSlot* CurrentSlot();
bool IsOpenWindowIndex(std::int32_t index);

// The kinds-open set.
void MarkKindOpen(std::int32_t kind, bool open);
bool IsKindOpen(std::int32_t kind);

std::int32_t FindWindowSlot(std::int32_t kind);
std::int32_t FindWindowByHwnd(win::HWND hwnd);
bool SelectWindowByHwnd(win::HWND hwnd);
std::int32_t GetKindOfHwnd(win::HWND hwnd);
std::int32_t FindFieldIndex(std::int32_t fieldId);
std::int32_t FindControlIndex(std::int32_t controlId, std::int32_t windowIndex);
std::int32_t FindItemIndex(std::int32_t itemId);
win::HWND GetFieldWindow(std::int32_t id);
std::int32_t AllocWindowNumber();
void SetAllFieldsChanged(std::int32_t windowIndex, std::int32_t flag);

// The list control a list cell belongs to (n * 8 + 1 plus the base for a
// cell of list n); 0 for a field that is not a cell.
std::int32_t ListControlOfCell(std::int32_t fieldId);

// Style queries on the window's reference value (its first window word).
std::int32_t WindowStyleValue(win::HWND hwnd);
bool IsDialogStyleWindow(win::HWND hwnd);
bool HasScrollBars(win::HWND hwnd);
bool HasVerticalScrollBar(win::HWND hwnd);
bool HasHorizontalScrollBar(win::HWND hwnd);
bool IsPlainStyleWindow(win::HWND hwnd);

// Forgets every entry without freeing anything (tests start from it).
void ResetWindowTable();

// Makes the window at the index the current drawing port (none for an index
// outside the table).
void SelectWindowPort(std::int32_t index);

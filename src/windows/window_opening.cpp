// Opening windows from window resources (see window_opening.h).
#include "windows/window_opening.h"

#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/checked_calls.h"
#include "core/drawing_primitives.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "win/caret.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/sysmetrics.h"
#include "windows/control_drawing.h"
#include "windows/dialog_manager.h"
#include "windows/field_editing.h"
#include "windows/field_link_index.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/tooltips.h"
#include "windows/window_controller.h"

// Builds and tears down entries of the window table from resources. OpenAppWindow makes the
// window, counts its entry and makes it current, then runs the layout loaders, which find their
// target through CurrentSlot rather than a parameter. The loaders read resource bytes through
// Cursor and append fields, labels and scroll areas to blocks the entry owns, creating child
// controls as they go. A loader's failure travels back as false or 0 to OpenAppWindow, where
// FailOpen undoes the entry. DisposeAppWindow shares ReleaseEntry with that path. Since
// ReleaseEntry moves later entries down, an index held across it may name another window.
bool OpenMarkedAlreadyOpen = false;

bool NoFailureNorAlreadyOpen() { return ProgramFailureFlag == 0 && !OpenMarkedAlreadyOpen; }

namespace {

// A window closed with this flag does not leave its placement behind.
constexpr std::uint32_t kKeepPlacementFlag = 0x20;

constexpr std::int32_t kFormDesignerKind = 65;
constexpr std::int32_t kCompanionProcId = 8;
constexpr std::int32_t kCompanionRadioProcId = 10;
constexpr std::int32_t kListCellCompanionId = 399;
constexpr std::int32_t kScrollBarProcId = 16;
constexpr std::int32_t kScrollBand = 15;
constexpr std::int32_t kResourceNotFound = -192;
constexpr std::int32_t kCurrencyControlFirst = 16390;
// More fields or labels than this in one window can only come from a bad
// resource (repeat counts multiply records).
constexpr std::int32_t kMaxLayoutEntries = 8192;
constexpr std::int32_t kCurrencyControlLast = 16392;

// Reads converted resource data field by field, never past its block: once
// a read would run past the end, every later read gives 0 and ok() is false.
class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::int32_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  std::int32_t pos() const { return pos_; }
  const std::uint8_t* here() const { return data_ + pos_; }

  // Copies n bytes and advances, or skips them when out is null. The test compares n with the
  // bytes left instead of adding to pos_, so a huge n cannot overflow. With size 10 and position
  // 8, a read of 4 fails because 4 > 2, and the position stays at 8.
  bool Take(void* out, std::int32_t n) {
    if (!ok_ || n < 0 || n > size_ - pos_) {
      ok_ = false;
      return false;
    }
    if (out != nullptr) std::memcpy(out, data_ + pos_, static_cast<std::size_t>(n));
    pos_ += n;
    return true;
  }
  // The numeric readers copy bytes in the machine's own order and give 0 after a failed read, so
  // callers may read a whole record first and test ok() once before using it.
  std::int16_t I16() {
    std::int16_t v = 0;
    Take(&v, 2);
    return v;
  }
  std::int32_t I32() {
    std::int32_t v = 0;
    Take(&v, 4);
    return v;
  }
  std::uint8_t U8() {
    std::uint8_t v = 0;
    Take(&v, 1);
    return v;
  }
  // Type codes are read as big-endian, unlike the numbers, so that they compare equal to
  // MakeResType values.
  ResType TypeCode() {
    std::uint8_t b[4] = {};
    Take(b, 4);
    return ReadBigEndian(b, 4);
  }
  win::RECT Rect() {
    win::RECT r{};
    r.left = I32();
    r.top = I32();
    r.right = I32();
    r.bottom = I32();
    return r;
  }
  // A length-prefixed string into a 256-byte buffer.
  void PString(char (&out)[256]) {
    // A length byte is at most 255, so the terminator lands at out[255] at the furthest. If the
    // text does not fit in the block, out stays an empty string and the cursor has failed.
    std::uint8_t length = U8();
    out[0] = 0;
    if (Take(out, length)) out[length] = 0;
  }

 private:
  const std::uint8_t* data_;
  std::int32_t size_;
  std::int32_t pos_ = 0;
  bool ok_ = true;
};

// A stand-alone resource of the window's layout, released when done.
struct LayoutResource {
  LayoutResource(ResType type, std::int32_t id)
      : data(static_cast<std::uint8_t*>(GetResource(type, id))), size(data == nullptr ? 0 : GetHandleSize(data)) {}
  ~LayoutResource() {
    if (data != nullptr) ReleaseResource(data);
  }
  // The destructor releases the resource, so a copy would release the same block twice.
  LayoutResource(const LayoutResource&) = delete;
  LayoutResource& operator=(const LayoutResource&) = delete;
  Cursor cursor() const { return Cursor(data, size); }
  // data must stay declared before size: members are initialised in declaration order, and size is
  // computed from data.
  std::uint8_t* data;
  std::int32_t size;
};

bool IsFieldListType(ResType t) {
  return t == MakeResType("Disp") || t == MakeResType("Mdsp") || t == MakeResType("DspT") ||
         t == MakeResType("DisS") || t == MakeResType("MdsS");
}
bool IsLabelListType(ResType t) {
  return t == MakeResType("Labl") || t == MakeResType("Mlbl") || t == MakeResType("LabS") ||
         t == MakeResType("LblT") || t == MakeResType("MlbS");
}
bool IsControlType(ResType t) {
  return t == MakeResType("CNTL") || t == MakeResType("Cbtn") || t == MakeResType("Dbtn");
}

template <typename T>
void Append(T** block, std::int32_t* count, const T& entry) {
  // The block grows by one entry per call, and the count rises only after the entry is written.
  // Resizing gets the address of the caller's pointer, so don't keep a pointer to an entry across
  // an Append; index from the slot again.
  std::int32_t size = static_cast<std::int32_t>(sizeof(T)) * (*count + 1);
  if (*block == nullptr) {
    *block = static_cast<T*>(NewHandle(size));
  } else {
    SetHandleSize(block, size);
  }
  (*block)[*count] = entry;
  ++*count;
}

// ---- Controls ----------------------------------------------------------------

void SetUpControl(win::HWND control, ResType type) {
  AppWindowSlot* slot = CurrentSlot();
  auto id = static_cast<std::int32_t>(win::GetWindowLongPtr(control, win::GWL_ID));
  if ((id & kFieldEditControlId) != 0) {
    id &= ~kFieldEditControlId;
    win::SetWindowLongPtr(control, win::GWL_ID, id);
  }
  // Multiple currencies are not offered yet, so the currency controls stay
  // hidden.
  if (id < kCurrencyControlFirst || id > kCurrencyControlLast) win::ShowWindow(control, win::SW_SHOW);
  // Field companions and scroll controls don't come through here as buttons: a type of 0 matches
  // neither test. If a layout holds several buttons of one type, the last one created is the one
  // the slot remembers.
  if (type == MakeResType("Dbtn")) {
    slot->defaultButton = control;
    win::SendMessage(control, win::BM_SETSTYLE, win::BS_DEFPUSHBUTTON, 0);
  } else if (type == MakeResType("Cbtn")) {
    slot->cancelButton = control;
  }
}

bool CreateLayoutControl(ResType type, std::int32_t id) {
  AppWindowSlot* slot = CurrentSlot();
  win::HWND control = GetNewControl(id, slot->hwnd);
  if (control == nullptr) return false;
  SetUpControl(control, type);
  return true;
}

void CreateFieldControl(std::int32_t fieldId, std::int32_t fieldType, const win::RECT& rect) {
  AppWindowSlot* slot = CurrentSlot();
  // A type 4 field does not get a companion. The currency control is created from its own resource
  // and moved onto the field's rectangle.
  if (fieldType == 4) {
    win::HWND currency = GetNewControl(kCurrencyControlId, slot->hwnd);
    SetUpControl(currency, 0);
    win::MoveWindow(currency, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, win::TRUE);
    return;
  }
  std::int32_t procId = kCompanionProcId;
  std::int32_t controlId = fieldId;
  sys::CString title;
  switch (fieldType) {
    case 3:
    case 7:
    case 13:
    case 15: break;
    case 6:
      // List cells of type 6 share the single control id 399, whereas a type 6 field outside a
      // list keeps its own field id and the ordinary procedure id 8.
      if (fieldId > kListCellIdBase) {
        procId = kCompanionRadioProcId;
        controlId = kListCellCompanionId;
      }
      break;
    case 8: {
      procId = kCompanionRadioProcId;
      WindowController* controller = GetKindController(slot->kind);
      if (controller != nullptr) title = controller->FieldText(fieldId);
      break;
    }
    default: return;
  }
  // List cells of the other types get no control of their own. This test has to follow the switch,
  // which has already changed controlId, so it looks at fieldId.
  if (fieldId > kListCellIdBase && fieldType != 6) return;
  // The companion sits at -20 to -10, left of and above the client area, so showing it puts
  // nothing on screen. It exists as a child window with an id that can be looked up, while the
  // field itself is drawn from its entry.
  win::HWND control = NewControlWindow(slot->hwnd, AppRect{-20, -20, -10, -10}, title, true, 0, 0, 1, procId, controlId);
  SetUpControl(control, 0);
}

// ---- Field lists ---------------------------------------------------------------

void AppendField(FieldEntry field) {
  // Adds one entry for most fields, but splits types 1 and 2 into three: a frame with the field's
  // id, a text part with id + 1 and an arrow with id + 2. A field with id 10 therefore occupies
  // 10, 11 and 12, and the layout must leave the two ids after it free.
  AppWindowSlot* slot = CurrentSlot();
  std::int32_t type = FieldType(field);
  if (type != 1 && type != 2) {
    Append(&slot->fields, &slot->fieldCount, field);
    CreateFieldControl(field.id, type, field.rect);
    return;
  }
  constexpr std::uint32_t kActiveBits = kFieldFilled | kFieldFramed | kFieldClickable | kFieldEnabled;
  // The frame loses the filled, framed, clickable and enabled bits. The text part carries those
  // bits on, and the arrow keeps just the enabled one.
  FieldEntry frame = field;
  frame.flags &= ~kActiveBits;
  Append(&slot->fields, &slot->fieldCount, frame);

  FieldEntry text = field;
  text.id = static_cast<std::int16_t>(field.id + 1);
  text.flags = (field.flags & (kActiveBits | kFieldAlignmentMask | 0xFFFF0000u)) | (16u << 8);
  text.rect = type == 1 ? win::RECT{field.rect.left + 2, field.rect.top + 1, field.rect.right - 4, field.rect.bottom - 1}
                        : win::RECT{field.rect.left + 3, field.rect.top + 2, field.rect.right - 5, field.rect.bottom - 2};
  // Gives up a square at the right end for the arrow. A type 1 field of 0, 0, 100, 20 first gets
  // the text area 2, 1, 96, 19, which is 18 high, so its right edge moves to 78. The arrow then
  // runs from 81 to 99, again 18 wide.
  text.rect.right -= text.rect.bottom - text.rect.top;
  Append(&slot->fields, &slot->fieldCount, text);

  FieldEntry arrow = field;
  arrow.id = static_cast<std::int16_t>(field.id + 2);
  arrow.flags = (field.flags & (kFieldEnabled | kFieldAlignmentMask | 0xFFFF0000u)) | (7u << 8);
  arrow.rect = win::RECT{text.rect.right + 3, text.rect.top, field.rect.right - (type == 1 ? 1 : 2), text.rect.bottom};
  Append(&slot->fields, &slot->fieldCount, arrow);
  CreateFieldControl(arrow.id, 7, arrow.rect);
}

bool LoadFieldList(ResType type, Cursor& c) {
  bool repeated = type == MakeResType("Mdsp") || type == MakeResType("MdsS");
  bool masked = type == MakeResType("DspT");
  bool contained = type == MakeResType("DisS") || type == MakeResType("MdsS");
  // A zero or negative count skips the loop and the list loads as empty, provided the count itself
  // could be read.
  std::int16_t count = c.I16();
  for (std::int16_t i = 0; i < count && c.ok(); ++i) {
    std::int32_t repeat = 1, dx = 0, dy = 0;
    if (repeated) {
      repeat = c.I16();
      dx = c.I16();
      dy = c.I16();
    }
    FieldEntry field{};
    field.rect = c.Rect();
    std::int32_t mask = masked ? c.I16() : kAvailableAlways;
    field.linkKey = c.I16();
    field.id = c.I16();
    field.containerId = contained ? c.I16() : 0;
    std::uint8_t flags[4] = {};
    c.Take(flags, 4);
    if (!c.ok()) break;
    // All four flag bytes are consumed but just the first two are kept. Marking the field changed
    // is added here and does not come from the resource.
    field.flags = flags[0] | (static_cast<std::uint32_t>(flags[1]) << 8) | kFieldChanged;
    // This test comes after the whole record has been read. Skipping any earlier would leave the
    // cursor inside the record and misread the next one.
    if (!MatchesInstalledFiles(mask)) continue;
    // Reserves three entries per repetition because a type 1 or 2 field expands to three, so the
    // limit may be reached early for plain fields. With 8000 entries present, a repeat of 100 asks
    // for 8300, over 8192, and fails the load.
    if (CurrentSlot()->fieldCount + 3 * repeat > kMaxLayoutEntries) return false;
    for (std::int32_t r = 0; r < repeat; ++r) {
      AppendField(field);
      std::int32_t type = FieldType(field);
      // Steps past the ids the field has just used. Three repetitions of a type 1 field with id 10
      // take 10 to 12, 13 to 15 and 16 to 18, each moved by dx and dy from the one before.
      field.id = static_cast<std::int16_t>(field.id + ((type == 1 || type == 2) ? 3 : 1));
      win::OffsetRect(&field.rect, dx, dy);
    }
  }
  AppWindowSlot* slot = CurrentSlot();
  // Links name a field by its index in the slot, so they are added after the entries are in place.
  // The three parts of a type 1 or 2 field copy the same linkKey and each gets a link. After a
  // cut-short list the links are still added; ReleaseEntry takes them out by kind when the open
  // fails.
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    if (slot->fields[i].linkKey != 0) AddFieldLinkEntry(kWindowLinks, slot->fields[i].linkKey, slot->kind, i);
  }
  return c.ok();
}

// ---- Label lists ---------------------------------------------------------------

bool LoadLabelList(ResType type, Cursor& c) {
  bool repeated = type == MakeResType("Mlbl") || type == MakeResType("MlbS");
  bool masked = type == MakeResType("LblT");
  bool contained = type == MakeResType("LabS") || type == MakeResType("MlbS");
  char name[256];
  c.PString(name);
  std::int16_t defaultFont = GetFontNumber(name);
  AppWindowSlot* slot = CurrentSlot();
  std::int16_t count = c.I16();
  for (std::int16_t i = 0; i < count && c.ok(); ++i) {
    std::int32_t repeat = 1, dx = 0, dy = 0;
    if (repeated) {
      repeat = c.I16();
      dx = c.I16();
      dy = c.I16();
    }
    DisplayItemEntry item{};
    item.rect = c.Rect();
    std::int32_t mask = masked ? c.I16() : kAvailableAlways;
    item.id = c.I16();
    item.containerId = contained ? c.I16() : 0;
    item.number = c.I16();
    item.style = c.U8();
    item.justification = c.U8();
    std::uint8_t flags[4] = {};
    c.Take(flags, 4);
    c.PString(name);
    if (!c.ok()) break;
    // Just the high four bits of the first flag byte are kept, with the second byte placed above
    // them; the other two bytes are read to reach the font name.
    item.flags = (flags[0] & 0xF0u) | (static_cast<std::uint32_t>(flags[1]) << 8);
    // The name buffer is reused for each record, so the list's default font was looked up before
    // the loop. A record with an empty font name takes that default.
    item.font = name[0] == 0 ? defaultFont : GetFontNumber(name);
    if (!MatchesInstalledFiles(mask)) continue;
    if (slot->itemCount + repeat > kMaxLayoutEntries) return false;
    for (std::int32_t r = 0; r < repeat; ++r) {
      Append(&slot->items, &slot->itemCount, item);
      item.id = static_cast<std::int16_t>(item.id + 1);
      win::OffsetRect(&item.rect, dx, dy);
    }
  }
  return c.ok();
}

// ---- Scroll areas and focus order ------------------------------------------------

bool LoadScrollArea(std::int32_t id) {
  LayoutResource scrl(MakeResType("Scrl"), id);
  // A layout may name a scroll area that does not exist; that counts as success and adds nothing.
  // A block too short for its record does fail the open.
  if (scrl.data == nullptr) return true;
  Cursor c = scrl.cursor();
  ControlEntry control{};
  control.rect = c.Rect();
  control.id = c.I32();
  control.rowHeight = c.I16();
  control.margin = c.I16();
  control.minRows = c.I16();
  std::uint8_t b = c.U8();
  if (!c.ok()) return false;
  // Ids may be stored with or without the base. FindControlIndex applies the same adjustment to
  // the id it is given, so both forms find this entry.
  if (control.id < kControlIdBase) control.id += kControlIdBase;
  control.scrollStep = 1;
  // Rearranges the packed byte: bit 7 goes to bit 0, bits 2 to 6 move to bits 1 to 5 in the same
  // order, bit 1 goes to bit 6 and bit 0 to bit 7. For example, 0x8D gives 1 + 6 + 128, which is
  // 0x87.
  control.flags = ((b >> 7) & 1u) | (((b >> 2) & 0x1Fu) << 1) | (((b >> 1) & 1u) << 6) | ((b & 1u) << 7);
  if (control.flags & kControlLaidOutToWindow) {
    control.rows = 1;
  } else if (control.rowHeight > 0) {
    // A horizontal list's rows are columns across its width.
    const bool horizontal = ((control.id & ~kControlIdBase) % 8) == 2;
    // Both edges count as part of the area, hence the + 1. A rowHeight of 0 or less never gets
    // here, which keeps the divisions below from dividing by zero and leaves rows at 0.
    std::int32_t extent = horizontal ? control.rect.right - control.rect.left + 1 : control.rect.bottom - control.rect.top + 1;
    // Rounds to the nearest row, with exactly half rounded down. An extent of 100 with 13-unit
    // rows gives 7 and a remainder of 9, which exceeds 6, so 8 rows; with 16-unit rows the
    // remainder is 4 and the result stays 6.
    control.rows = static_cast<std::int16_t>(extent / control.rowHeight +
                                             (extent % control.rowHeight > control.rowHeight / 2 ? 1 : 0));
  }
  AppWindowSlot* slot = CurrentSlot();
  Append(&slot->controls, &slot->controlCount, control);
  return true;
}

bool AddWindowScrollAreas() {
  AppWindowSlot* slot = CurrentSlot();
  win::RECT client;
  win::GetClientRect(slot->hwnd, &client);
  std::int32_t width = client.right, height = client.bottom;
  std::int32_t band = ScaleHorizontal(kScrollBand);
  win::RECT area{0, 0, width - band, height - ScaleVertical(kScrollBand)};
  struct Bar {
    bool present;
    std::int32_t id;
    std::int16_t rowHeight;
    AppRect rect;
  } bars[2] = {
      {HasVerticalScrollBar(slot->hwnd), kControlIdBase + 1, 13, AppRect{width - 15, 0, width + 1, height - 14}},
      {HasHorizontalScrollBar(slot->hwnd), kControlIdBase + 2, 20, AppRect{0, height - 15, width - 14, height + 1}},
  };
  // Both scroll areas cover the same rectangle, the client area less the band on the right and at
  // the bottom, even when just one bar is present. The list entries are added first, before the
  // bar windows are created with the same ids.
  for (const Bar& bar : bars) {
    if (!bar.present) continue;
    ControlEntry control{};
    control.rect = area;
    control.id = bar.id;
    control.rowHeight = bar.rowHeight;
    control.scrollStep = 1;
    control.flags = kControlWindowScrollArea;
    Append(&slot->controls, &slot->controlCount, control);
  }
  for (const Bar& bar : bars) {
    if (!bar.present) continue;
    win::HWND scrollBar = NewControlWindow(slot->hwnd, bar.rect, "", false, 0, 0, 0, kScrollBarProcId, bar.id);
    if (scrollBar == nullptr) return false;
    // The bar is created hidden and shown once it exists. A bar that could not be made returns
    // false above, and OpenAppWindow then undoes the whole window.
    win::ShowWindow(scrollBar, win::SW_SHOW);
  }
  return true;
}

bool SetFocusOrderFrom(Cursor& c) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return true;
  std::int16_t count = c.I16();
  // A negative count is not an error: the current order is kept. A count of 0 goes on and clears
  // it.
  if (!c.ok() || count < 0) return c.ok();
  std::int32_t pairs = count / 2;
  std::vector<FocusOrderEntry> entries(static_cast<std::size_t>(pairs));
  // The pairs are read into a temporary first, so a block that is too short leaves the slot's
  // existing order untouched.
  if (!c.Take(entries.data(), pairs * 4)) return false;
  // Consumes the unpaired value of an odd count. With a count of 5, two pairs take 8 bytes and 2
  // more are skipped, so that inside a 'WinI' the cursor reaches the next type code. If that skip
  // fails, LoadWindowInfo sees it through ok().
  c.Take(nullptr, (count % 2) * 2);
  DisposeAndClear(&slot->focusOrder);
  slot->focusOrderCount = 0;
  if (pairs > 0) {
    NewZeroedBlock(&slot->focusOrder, pairs * 4);
    std::memcpy(slot->focusOrder, entries.data(), static_cast<std::size_t>(pairs) * 4);
    slot->focusOrderCount = pairs;
  }
  return true;
}

// ---- The two layout forms ----------------------------------------------------------

// Loads a stand-alone resource of a layout type; absent resources fail
// only for field and label lists.
bool LoadStandAlone(ResType type, std::int32_t id, std::int32_t resourceId) {
  if (IsControlType(type)) return CreateLayoutControl(type, id);
  if (type == MakeResType("Scrl")) return LoadScrollArea(id);
  if (type == MakeResType("Flst")) {
    LoadFocusOrderList(id);
    return true;
  }
  // A type that has no loader here is passed over as success, so one unknown entry does not stop a
  // window from opening.
  if (!IsFieldListType(type) && !IsLabelListType(type)) return true;
  LayoutResource list(type, id);
  if (list.data == nullptr) return false;
  Cursor c = list.cursor();
  if (IsFieldListType(type)) return LoadFieldList(type, c);
  if (!LoadLabelList(type, c)) return false;
  // Records the id of the window's layout, not the id of the label list that was read.
  CurrentSlot()->labelsResourceId = resourceId;
  return true;
}

// 'WinI': -1 when absent, else 1 or 0.
std::int32_t LoadWindowInfo(std::int32_t resourceId) {
  LayoutResource info(MakeResType("WinI"), resourceId);
  if (info.data == nullptr) return -1;
  Cursor c = info.cursor();
  std::int32_t count = c.I32();
  std::int32_t flags = 0;
  std::int32_t result = c.ok() ? 1 : 0;
  for (std::int32_t i = 0; i < count && result != 0; ++i) {
    ResType type = c.TypeCode();
    if (!c.ok()) {
      result = 0;
    } else if (type == MakeResType("WFlg")) {
      // Flags are collected here and applied once after the loop, so where the entry stands among
      // the others does not matter and the last one wins.
      flags = c.I32();
    } else if (IsFieldListType(type)) {
      result = LoadFieldList(type, c) ? 1 : 0;
    } else if (IsLabelListType(type)) {
      result = LoadLabelList(type, c) ? 1 : 0;
      if (result != 0) CurrentSlot()->labelsResourceId = resourceId;
    } else if (type == MakeResType("Flst")) {
      result = SetFocusOrderFrom(c) ? 1 : 0;
    } else if (IsControlType(type)) {
      std::int32_t id = c.I32();
      result = c.ok() && CreateLayoutControl(type, id) ? 1 : 0;
    } else if (type == MakeResType("IncR")) {
      // An included entry names a separate resource by type and id. LoadStandAlone reads it with
      // its own cursor, so this one moves just past the reference.
      ResType included = c.TypeCode();
      std::int32_t id = c.I32();
      result = c.ok() && LoadStandAlone(included, id, resourceId) ? 1 : 0;
    } else if (type == MakeResType("Mogs")) {
      CurrentSlot()->moveDown = 1;
      c.I32();
    }
    if (!c.ok()) result = 0;
  }
  // Runs even when no flags entry was found. The value is then 0, which makes ApplyWindowFlags set
  // both of its bits.
  ApplyWindowFlags(flags, CurrentWindow);
  return result;
}

std::int32_t LoadWindowList(std::int32_t resourceId) {
  LayoutResource list(MakeResType("Wlst"), resourceId);
  // A window without either layout resource is valid and opens empty. Only a file error other than
  // "not found" turns the missing list into a failure.
  if (list.data == nullptr) return FileError == 0 || FileError == kResourceNotFound ? 1 : 0;
  Cursor c = list.cursor();
  std::int16_t count = c.I16();
  std::int32_t flags = 0;
  bool failed = !c.ok();
  for (std::int16_t i = 0; i < count && c.ok(); ++i) {
    std::int16_t id = c.I16();
    ResType type = c.TypeCode();
    if (!c.ok()) {
      failed = true;
    } else if (type == MakeResType("Mogs")) {
      CurrentSlot()->moveDown = 1;
    } else if (type == MakeResType("WFlg")) {
      // For this entry the id field carries the flags value itself and names no resource.
      flags = id;
    } else if (type != MakeResType("MlbS") && !LoadStandAlone(type, id, resourceId)) {
      failed = true;
    }
  }
  ApplyWindowFlags(flags, CurrentWindow);
  return failed ? 0 : 1;
}

// ---- Taking the entry apart --------------------------------------------------------

// Frees what the entry owns and removes it from the table (later entries
// move down); the window itself is left to the caller.
void ReleaseEntry(std::int32_t index) {
  // This reference names a table position, not a window: after the shift below it refers to the
  // next entry. Everything that uses the slot's kind or owned pointers therefore has to come
  // before the shift.
  AppWindowSlot& slot = AppWindows[index];
  DisposeAndClear(&slot.controls);
  RemoveKindFromLinkIndex(slot.kind);
  DisposeAndClear(&slot.hotFields);
  DisposeAndClear(&slot.fields);
  DisposeAndClear(&slot.items);
  DisposeAndClear(&slot.focusOrder);
  for (void*& list : slot.moveDownLists) DisposeAndClear(&list);
  for (void*& list : slot.moveRightLists) DisposeAndClear(&list);
  if (slot.editHwnd != nullptr) win::DestroyWindow(slot.editHwnd);
  slot.editHwnd = nullptr;
  MarkKindOpen(slot.kind, false);
  if (slot.frameRegion != nullptr) gdi::DeleteObject(slot.frameRegion);
  if (slot.fillRegion != nullptr) gdi::DeleteObject(slot.fillRegion);
  delete slot.ownedObject;
  delete slot.tooltips;
  // Closes the gap by plain copying, so ownership of the blocks moves with the entry. The last
  // position is then reset without freeing, since its pointers now belong to the entry before it.
  // Releasing index 1 of 4 moves 2 to 1 and 3 to 2, clears 3 and leaves a count of 3.
  for (std::int32_t i = index; i + 1 < WindowCount; ++i) AppWindows[i] = AppWindows[i + 1];
  --WindowCount;
  AppWindows[WindowCount] = AppWindowSlot{};
}

void DestroyAppHwnd(win::HWND hwnd) {
  // The port record is looked up by window handle, so it goes before the window does. An MDI child
  // must be destroyed through its MDI client, which keeps its own list of children; other windows
  // are destroyed directly.
  DisposePortRecord(hwnd);
  if (IsDialogStyleWindow(hwnd)) {
    win::DestroyWindow(hwnd);
  } else if (MdiClientWindow != nullptr) {
    win::SendMessage(MdiClientWindow, win::WM_MDIDESTROY, reinterpret_cast<win::WPARAM>(hwnd), 0);
  } else {
    win::DestroyWindow(hwnd);
  }
}

// Has to follow any removal from the table, because CurrentWindow may still hold an index that has
// since shifted or gone. With no matching front window, CurrentWindow becomes -1 and no port is
// selected.
void SelectFrontWindow() {
  win::HWND front = FrontWindow();
  if (SelectWindowByHwnd(front)) {
    SelectWindowPort(CurrentWindow);
  } else {
    SelectWindowPort(-1);
  }
}

// Undoes a new window whose open failed and shows alert 200.
std::int32_t FailOpen(std::int32_t index) {
  // The handle is copied first because ReleaseEntry overwrites the entry that holds it.
  win::HWND hwnd = AppWindows[index].hwnd;
  ReleaseEntry(index);
  DestroyAppHwnd(hwnd);
  SelectFrontWindow();
  AlertKind0(kWindowFailedAlert);
  return 0;
}

void RunPostLoadProcedure(const AppWindowSlot& slot) {
  // moveDown is set by a 'Mogs' entry in the layout. Without one, even these three kinds skip
  // their controller's call.
  if (slot.moveDown == 0) return;
  if (slot.kind == 208 || slot.kind == 219 || slot.kind == 236) {
    WindowController* controller = GetKindController(slot.kind);
    if (controller != nullptr) controller->OnLayoutLoaded();
  }
}

// A new window's port draws in the program's window font, plain, black on
// white, and highlights in the system's highlight colour.
void SetNewWindowPortStyle() {
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  if (!ColourDrawing) return;
  const gdi::COLORREF highlight = StandardColours[kColourHighlight];
  SetPortHiliteColour(&highlight);
  SetPortColours(0, 0xFFFFFF);
}

bool CreateEditControl(AppWindowSlot& slot) {
  // The 1 by 1 rectangle is a placeholder, as no field is being edited yet.
  slot.editHwnd = CreateFieldEditControl(win::RECT{1, 1, 2, 2});
  if (slot.editHwnd == nullptr) return false;
  SubclassFieldEditor(slot.editHwnd);
  if (DataFont.font != nullptr) win::SendMessage(slot.editHwnd, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(DataFont.font), 0);
  win::RECT r;
  win::GetClientRect(slot.editHwnd, &r);
  // The caret is 4 units shorter than the edit area but at least 1 high, so a height of 20 gives
  // 16, and heights up to 5 give 1.
  win::CreateCaret(slot.editHwnd, nullptr, 1, r.bottom - r.top > 4 ? r.bottom - r.top - 4 : 1);
  win::ShowCaret(slot.editHwnd);
  return true;
}

void Activate(win::HWND hwnd) {
  if (IsDialogStyleWindow(hwnd)) {
    win::MSG msg;
    // Drops MDI activations already queued for any window of this thread; handled later, they
    // could activate another window over the dialog. Activation is posted, so it takes effect when
    // messages are next processed, after the open has returned.
    while (win::PeekMessage(&msg, nullptr, win::WM_MDIACTIVATE, win::WM_MDIACTIVATE, win::PM_REMOVE)) {
    }
    win::PostMessage(hwnd, win::WM_ACTIVATE, 1, reinterpret_cast<win::LPARAM>(hwnd));
  } else {
    win::PostMessage(hwnd, win::WM_MDIACTIVATE, 0, reinterpret_cast<win::LPARAM>(hwnd));
  }
}

}  // namespace

// Answers 1 with the kind's window current, or 0. A kind that is already open skips the building
// steps, so resourceId is not used for it and its contents stay as they are.
std::int32_t OpenAppWindow(std::int32_t kind, std::int32_t resourceId) {
  std::int32_t existing = FindWindowSlot(kind);
  std::int32_t index = existing;
  if (existing != -1) {
    CurrentWindow = existing;
    win::BringWindowToTop(AppWindows[existing].hwnd);
    SelectWindowPort(existing);
  } else {
    if (WindowCount >= kMaxOpenWindows) {
      AlertKind0(kWindowFailedAlert);
      return 0;
    }
    index = WindowCount;
    // The position past the last entry is cleared but not yet counted. If the window cannot be
    // made, returning 0 leaves the table unchanged, and no alert is shown here.
    AppWindows[index] = AppWindowSlot{};
    std::int32_t number = AllocWindowNumber();
    // Set just for the duration of GetNewWindow, while the new window has no table entry that
    // could tell its kind.
    KindBeingOpened = kind;
    win::HWND hwnd = GetNewWindow(static_cast<std::int16_t>(resourceId));
    KindBeingOpened = -1;
    if (hwnd == nullptr) return 0;
    win::SendMessage(hwnd, win::WM_SETREDRAW, 0, 0);
    AppWindowSlot& slot = AppWindows[index];
    slot.hwnd = hwnd;
    // From here the entry counts as open. SetWindowHelpListId, SelectWindowPort and CurrentSlot
    // all check the index against WindowCount, so the loaders would find no slot if the count were
    // raised later.
    CurrentWindow = index;
    ++WindowCount;
    slot.kind = kind;
    slot.windowNumber = number;
    slot.promptIndex = -1;
    slot.hoverField = -1;
    // Needs slot.kind, set above, because a negative id derives the help list from it.
    SetWindowHelpListId(-1, index);
    win::GetClientRect(hwnd, &slot.clientRect);
    SelectWindowPort(index);
    SetNewWindowPortStyle();
    MarkKindOpen(kind, true);
    slot.frameRegion = CreateRectRgnChecked(1, 1, 1, 1);
    slot.fillRegion = CreateRectRgnChecked(1, 1, 1, 1);
    if (!CreateEditControl(slot)) return FailOpen(index);
    std::int32_t loaded = LoadWindowLayout(resourceId);
    if (loaded != 0 && HasScrollBars(hwnd) && !AddWindowScrollAreas()) loaded = 0;
    if (loaded == 0) return FailOpen(index);
    // The loop variable is a shared global: the three calls take no arguments and work on the list
    // it selects.
    for (CurrentListControl = 0; CurrentListControl < AppWindows[index].controlCount; ++CurrentListControl) {
      FitListRowsToCells();
      ComputeListLimits();
      ComputeGridLimits();
    }
    RunPostLoadProcedure(AppWindows[index]);
    LayoutListsToWindow();
    if (kind == kFormDesignerKind && !IsDialogStyleWindow(hwnd)) {
      auto* tips = new ToolTip();
      delete AppWindows[index].tooltips;
      // The slot owns the tooltip object from here, even if its list does not load, and
      // ReleaseEntry deletes it. For kind 65 the list id is 14000 + 65 = 14065.
      AppWindows[index].tooltips = tips;
      if (tips->LoadList(kHelpListBase + kind) && tips->Create(hwnd)) tips->AddTools(hwnd);
    }
    RebuildFieldRegions();
    AppWindows[index].fieldsChanged = 1;
    SetAllFieldsChanged(index, 1);
  }
  win::HWND hwnd = AppWindows[index].hwnd;
  // Turns drawing back on after the layout is complete; it was switched off right after the window
  // was made so that half-built contents would not show.
  win::SendMessage(hwnd, win::WM_SETREDRAW, 1, 0);
  if (!OpenMarkedAlreadyOpen) win::InvalidateRect(hwnd, nullptr, win::TRUE);
  Activate(hwnd);
  return 1;
}

std::int32_t LoadWindowLayout(std::int32_t resourceId) {
  // Just -1, an absent 'WinI', leads on to the 'Wlst' form. A 'WinI' that failed answers 0 and is
  // not retried.
  std::int32_t result = LoadWindowInfo(resourceId);
  if (result != -1) return result;
  return LoadWindowList(resourceId);
}

void DisposeAppWindow(std::int32_t windowIndex) {
  if (!IsOpenWindowIndex(windowIndex)) return;
  CurrentWindow = windowIndex;
  // Handle and kind are copied because they are still needed after ReleaseEntry has overwritten
  // this position. The placement is saved while the window still exists.
  win::HWND hwnd = AppWindows[windowIndex].hwnd;
  std::int32_t kind = AppWindows[windowIndex].kind;
  if ((AppWindows[windowIndex].windowFlags & kKeepPlacementFlag) == 0) SaveWindowPlacement(kind, hwnd);
  ReleaseEntry(windowIndex);
  DestroyKindControllers(kind);
  if (IsDialogStyleWindow(hwnd)) {
    win::HWND parent = win::GetParent(hwnd);
    // A parent disabled for a modal dialog is enabled before the dialog is destroyed. Otherwise
    // Windows could not activate it and might bring another program's window forward.
    if (parent != nullptr && !win::IsWindowEnabled(parent)) {
      win::EnableWindow(parent, win::TRUE);
      win::SetFocus(parent);
    }
    win::DestroyWindow(hwnd);
    win::HWND front = FrontWindow();
    if (parent == FrameWindow && FindWindowByHwnd(front) != -1) {
      win::SendMessage(front, win::WM_MDIACTIVATE, 0, reinterpret_cast<win::LPARAM>(front));
    }
  } else {
    DestroyAppHwnd(hwnd);
  }
  SelectFrontWindow();
}

void LoadFocusOrderList(std::int32_t id) {
  LayoutResource list(MakeResType("Flst"), id);
  // A missing list leaves the current window's focus order as it was.
  if (list.data == nullptr) return;
  SetFocusOrderList(list.data, list.size);
}

void SetFocusOrderList(const void* data, std::int32_t size) {
  if (data == nullptr) return;
  Cursor c(static_cast<const std::uint8_t*>(data), size);
  SetFocusOrderFrom(c);
}

// Answers a position counted from 1, so 0 can mean no match or no such window. Passing -1 for
// either id matches any value, and the first fitting entry wins.
std::int32_t FindFocusOrderEntry(std::int32_t windowIndex, std::int32_t controlId, std::int32_t fieldId) {
  if (!IsOpenWindowIndex(windowIndex)) return 0;
  const AppWindowSlot& slot = AppWindows[windowIndex];
  for (std::int32_t i = 0; i < slot.focusOrderCount; ++i) {
    const FocusOrderEntry& e = slot.focusOrder[i];
    if ((controlId == -1 || e.controlId == controlId) && (fieldId == -1 || e.fieldId == fieldId)) return i + 1;
  }
  return 0;
}
std::int32_t FindFocusOrderByControl(std::int32_t windowIndex, std::int32_t controlId) {
  return FindFocusOrderEntry(windowIndex, controlId, -1);
}
std::int32_t FindFocusOrderByField(std::int32_t windowIndex, std::int32_t fieldId) {
  return FindFocusOrderEntry(windowIndex, -1, fieldId);
}

// A positive id is stored as given, 0 chooses a base by the installed files, and a negative id
// takes the standard base. For kind 12, an id of 0 gives 14512 with time billing but no directory
// file, and 14012 otherwise.
void SetWindowHelpListId(std::int32_t id, std::int32_t windowIndex) {
  if (!IsOpenWindowIndex(windowIndex)) return;
  AppWindowSlot& slot = AppWindows[windowIndex];
  if (id > 0) {
    slot.helpListId = id;
  } else if (id == 0) {
    std::int32_t installed = InstalledFilesCode();
    bool timeBilling = (installed & kInstalledTimeBillingFile) != 0;
    bool directory = (installed & kInstalledDirectoryFile) != 0;
    slot.helpListId = (timeBilling && !directory ? kTimeBillingHelpListBase : kHelpListBase) + slot.kind;
  } else {
    slot.helpListId = kHelpListBase + slot.kind;
  }
}

void SetWindowTitleForKind(std::int32_t kind, const char* title) {
  std::int32_t index = FindWindowSlot(kind);
  if (index != -1) win::SetWindowText(AppWindows[index].hwnd, title);
}

void ApplyWindowFlags(std::int32_t flags, std::int32_t windowIndex) {
  if (!IsOpenWindowIndex(windowIndex)) return;
  std::uint32_t& windowFlags = AppWindows[windowIndex].windowFlags;
  // Both bits are cleared first, so a repeated call replaces the earlier result. Flags of 0 set
  // both bits, 1 sets just kWindowFlagNot1, and 2 or 3 set neither.
  windowFlags &= ~(kWindowFlagNeither01 | kWindowFlagNot1);
  if ((flags & 2) == 0) windowFlags |= kWindowFlagNot1;
  if ((flags & 3) == 0) windowFlags |= kWindowFlagNeither01;
}

bool ReadPStringAdvance(void* destination, std::int32_t length, const void* data, std::int32_t size,
                        std::int32_t* position) {
  Cursor c(static_cast<const std::uint8_t*>(data), size);
  // Skips to the start position with the same bounds check as a read, so a negative position or
  // one past the end makes the next read fail too.
  c.Take(nullptr, *position);
  if (length != -1) {
    if (!c.Take(destination, length)) return false;
  } else {
    char text[256];
    c.PString(text);
    if (!c.ok()) return false;
    // Copies up to the first NUL, while the position advances by the full stored length plus its
    // length byte. The destination must have room for up to 256 bytes.
    std::memcpy(destination, text, std::strlen(text) + 1);
  }
  *position = c.pos();
  return true;
}

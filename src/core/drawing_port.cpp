// The port records, the current port and its device context, and the pen
// and colour setters. Records form a doubly linked list in creation order;
// a record is found by its key or by the context it holds.

#include "core/drawing_port.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "core/checked_calls.h"
#include "core/font_names.h"
#include "core/gdi_reference_table.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "win/menus.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace {

constexpr std::int32_t kFontAliasList = 2185;
constexpr std::int32_t kButtonFontAliasItem = 1;
constexpr std::int32_t kLabelFontAliasItem = 2;

PortRecord* gHead = nullptr;
PortKey gCurrentPort = nullptr;
gdi::HDC gCurrentDC = nullptr;
gdi::HBRUSH gBackgroundBrush = nullptr;

bool KeyIsWindow(PortKey key) { return win::IsWindow(static_cast<win::HWND>(key)) != 0; }

PortRecord* FindRecord(PortKey key) {
  for (PortRecord* r = gHead; r != nullptr; r = r->next)
    if (r->key == key || (r->heldDC != nullptr && static_cast<PortKey>(r->heldDC) == key)) return r;
  return nullptr;
}

void AppendRecord(PortRecord* record) {
  if (gHead == nullptr) {
    gHead = record;
    return;
  }
  PortRecord* tail = gHead;
  while (tail->next != nullptr) tail = tail->next;
  tail->next = record;
  record->previous = tail;
}

// Drops the holder's use of the object and deletes it when nobody else uses it.
void ReleaseAndDelete(gdi::HGDIOBJ object) {
  if (object == nullptr) return;
  ReleaseGdiObjectRef(object);
  if (FindGdiObjectRef(object) < 0) gdi::DeleteObject(object);
}

PortRecord* NewPortRecord(PortKey key) {
  auto* record = static_cast<PortRecord*>(NewPtr(sizeof(PortRecord)));
  std::memset(record, 0, sizeof *record);
  record->key = key;
  record->heldDC = KeyIsWindow(key) ? nullptr : static_cast<gdi::HDC>(key);
  record->fontNumber = DataFont.fontNumber;
  record->fontSize = DataFont.pointSize;
  record->styleFlags = 0;
  if (CurrentPrinterInfoContext != nullptr && key == static_cast<PortKey>(CurrentPrinterInfoContext)) {
    record->font = CreatePortFont(CurrentPrinterInfoContext, record->fontNumber, record->fontSize, 0, false);
  } else {
    gdi::HDC screen = GetScreenDC(nullptr);
    record->font = CreatePortFont(screen, record->fontNumber, record->fontSize, 0, false);
    ReleaseScreenDC(nullptr, screen);
  }
  RetainGdiObject(record->font);
  record->penWidth = 1;
  record->penStyle = gdi::PS_INSIDEFRAME;
  record->textColour = 0;
  record->backColour = 0xFFFFFF;
  record->hiliteColour = 0;
  record->pen = CreatePenChecked(gdi::PS_INSIDEFRAME, 1, 0);
  RetainGdiObject(record->pen);
  return record;
}

// Puts a new pen in place of the record's: the old one is let go (and
// deleted when unused), the new one selected into the held context.
void ReplacePen(PortRecord* record, int style, std::int32_t width, gdi::COLORREF colour) {
  ReleaseGdiObjectRef(record->pen);
  if (record->heldDC != nullptr) {
    ReleaseGdiObjectRef(record->pen);
    gdi::SelectObject(record->heldDC, gdi::GetStockObject(gdi::BLACK_PEN));
  }
  if (FindGdiObjectRef(record->pen) < 0) gdi::DeleteObject(record->pen);
  record->pen = CreatePenChecked(style, width, colour);
  record->penWidth = width;
  record->penStyle = static_cast<std::int16_t>(style);
  RetainGdiObject(record->pen);
  if (record->heldDC != nullptr) {
    gdi::SelectObject(record->heldDC, record->pen);
    RetainGdiObject(record->pen);
  }
}

}  // namespace

PortRecord* GetPortRecord(PortKey key) {
  PortRecord* record = FindRecord(key);
  if (record != nullptr) return record;
  record = NewPortRecord(key);
  AppendRecord(record);
  return record;
}

PortRecord* SetPort(PortKey key) {
  gCurrentPort = key;
  if (key == nullptr) {
    gCurrentDC = nullptr;
    return nullptr;
  }
  PortRecord* record = GetPortRecord(key);
  gCurrentDC = record->heldDC;
  return record;
}

void GetPort(PortKey* key) { *key = gCurrentPort; }

PortKey CurrentPortKey() { return gCurrentPort; }

PortRecord* CurrentPortRecord() { return gCurrentPort == nullptr ? nullptr : GetPortRecord(gCurrentPort); }

PortRecord* FirstPortRecord() { return gHead; }

void DisposePortRecord(PortKey key) {
  PortRecord* record = FindRecord(key);
  if (record == nullptr) return;
  if (record->previous != nullptr) record->previous->next = record->next;
  if (record->next != nullptr) record->next->previous = record->previous;
  if (gHead == record) gHead = record->next;
  ReleaseAndDelete(record->pen);
  ReleaseAndDelete(record->font);
  if (gCurrentPort == record->key) {
    gCurrentPort = nullptr;
    gCurrentDC = nullptr;
  }
  DisposePtr(record);
}

gdi::HDC GetPortDC(bool* mustRelease) {
  *mustRelease = false;
  if (gCurrentDC != nullptr) return gCurrentDC;
  PortRecord* record = CurrentPortRecord();
  if (record == nullptr) return nullptr;
  if (record->heldDC != nullptr) {
    gCurrentDC = record->heldDC;
    return gCurrentDC;
  }
  *mustRelease = true;
  gdi::HDC dc = GetScreenDC(static_cast<win::HWND>(record->key));
  record->heldDC = dc;
  gCurrentDC = dc;
  ReleaseGdiObjectRef(gdi::SelectObject(dc, record->font));
  RetainGdiObject(record->font);
  ReleaseGdiObjectRef(gdi::SelectObject(dc, record->pen));
  RetainGdiObject(record->pen);
  gdi::SetTextColor(dc, record->textColour);
  gdi::SetBkColor(dc, record->backColour);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  return dc;
}

void ReleasePortDC(gdi::HDC dc) {
  PortRecord* record = nullptr;
  for (PortRecord* r = gHead; r != nullptr; r = r->next)
    if (r->heldDC == dc) record = r;
  if (record == nullptr) return;
  gdi::SelectObject(dc, gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
  if (record->key == gCurrentPort || dc == gCurrentDC) gCurrentDC = nullptr;
  win::ReleaseDC(static_cast<win::HWND>(record->key), dc);
  ReleaseGdiObjectRef(record->font);
  ReleaseGdiObjectRef(record->pen);
  record->heldDC = nullptr;
}

gdi::HDC CurrentPortDC() { return gCurrentDC; }

void SetPortHeldDC(PortKey key, gdi::HDC dc) {
  PortRecord* record = GetPortRecord(key);
  record->heldDC = dc;
  if (key == gCurrentPort) gCurrentDC = dc;
}

void GetPortTextState(PortKey key, std::int16_t* fontNumber, std::uint16_t* styleFlags, std::int16_t* fontSize) {
  PortRecord* record = GetPortRecord(key);
  *fontNumber = record->fontNumber;
  *styleFlags = record->styleFlags;
  *fontSize = record->fontSize;
}

std::int16_t GetPortTextFont(PortKey key) { return GetPortRecord(key)->fontNumber; }
std::int16_t GetPortTextSize(PortKey key) { return GetPortRecord(key)->fontSize; }
std::uint16_t GetPortTextStyle(PortKey key) { return GetPortRecord(key)->styleFlags; }

void GetPortTextMetrics(gdi::TEXTMETRIC* metrics) {
  bool mustRelease = false;
  gdi::HDC dc = GetPortDC(&mustRelease);
  std::memset(metrics, 0, sizeof *metrics);
  if (dc == nullptr) return;
  gdi::GetTextMetrics(dc, metrics);
  if (mustRelease) ReleasePortDC(dc);
}

void SetPortTextColour(gdi::COLORREF colour) {
  PortRecord* record = CurrentPortRecord();
  if (record == nullptr || record->textColour == colour) return;
  record->textColour = colour;
  ReplacePen(record, record->penStyle, record->penWidth, colour);
  if (record->heldDC != nullptr) gdi::SetTextColor(record->heldDC, colour);
}

void SetPortBackColour(const gdi::COLORREF* colour) {
  PortRecord* record = CurrentPortRecord();
  if (record == nullptr || record->backColour == *colour) return;
  record->backColour = *colour;
  if (record->heldDC != nullptr) gdi::SetBkColor(record->heldDC, *colour);
}

void SetPortHiliteColour(const gdi::COLORREF* colour) {
  PortRecord* record = CurrentPortRecord();
  if (record != nullptr) record->hiliteColour = *colour;
}

void GetPortTextColour(gdi::COLORREF* colour) {
  PortRecord* record = CurrentPortRecord();
  *colour = record == nullptr ? 0 : record->textColour;
}

void GetPortBackColour(gdi::COLORREF* colour) {
  PortRecord* record = CurrentPortRecord();
  *colour = record == nullptr ? 0xFFFFFF : record->backColour;
}

gdi::COLORREF GetPortHiliteColour() {
  PortRecord* record = CurrentPortRecord();
  return record == nullptr ? 0 : record->hiliteColour;
}

void PenSize(std::int32_t width) {
  PortRecord* record = CurrentPortRecord();
  if (record != nullptr) ReplacePen(record, record->penStyle, width, record->textColour);
}

void PenNormal() {
  PortRecord* record = CurrentPortRecord();
  if (record == nullptr) return;
  ReplacePen(record, gdi::PS_INSIDEFRAME, 1, record->textColour);
  if (record->heldDC != nullptr) gdi::SetROP2(record->heldDC, gdi::R2_COPYPEN);
}

void PenLightGray() {
  PortRecord* record = CurrentPortRecord();
  if (record == nullptr) return;
  ReplacePen(record, gdi::PS_INSIDEFRAME, record->penWidth, kPenLightGrey);
  if (record->heldDC != nullptr) gdi::SetROP2(record->heldDC, gdi::R2_COPYPEN);
}

void ResetBackgroundBrush() {
  if (gBackgroundBrush != nullptr) gdi::DeleteObject(gBackgroundBrush);
  gBackgroundBrush = CreateSolidBrushChecked(win::GetSysColor(win::COLOR_BTNFACE));
}

gdi::HBRUSH BackgroundBrush() { return gBackgroundBrush; }

void RenumberPortFonts(win::HMENU fontMenu) {
  for (PortRecord* r = gHead; r != nullptr; r = r->next) {
    char name[gdi::LF_FACESIZE + 1] = {};
    win::GetMenuString(fontMenu, static_cast<win::UINT>(r->fontNumber), name, sizeof name, win::MF_BYPOSITION);
    std::int16_t number = FindFontNameIndex(name, true);
    if (number >= 0) r->fontNumber = number;
  }
}

std::int16_t GetFontNumber(const char* name) {
  sys::CString labelAlias = GetIndString(kFontAliasList, kLabelFontAliasItem);
  sys::CString buttonAlias = GetIndString(kFontAliasList, kButtonFontAliasItem);
  const char* chosen = name;
  if (!labelAlias.IsEmpty() && strcasecmp(name, labelAlias.c_str()) == 0)
    chosen = LabelFontName();
  else if (!buttonAlias.IsEmpty() && strcasecmp(name, buttonAlias.c_str()) == 0)
    chosen = ButtonFontName();
  return FindFontNameIndex(chosen, true);
}

int AppendFontEntry(const gdi::LOGFONT* logFont, const gdi::TEXTMETRIC* metrics, gdi::DWORD fontType,
                    gdi::LPARAM data) {
  auto** block = reinterpret_cast<std::uint8_t**>(data);
  std::int32_t size = GetHandleSize(*block);
  SetHandleSize(block, size + kFontEntrySize);
  std::uint8_t* entry = *block + size;
  std::memcpy(entry, logFont, sizeof(gdi::LOGFONT));
  std::uint8_t metricsBytes[kFontEntryTypeOffset - kFontEntryMetricsOffset] = {};
  std::memcpy(metricsBytes, metrics, std::min(sizeof metricsBytes, sizeof(gdi::TEXTMETRIC)));
  std::memcpy(entry + kFontEntryMetricsOffset, metricsBytes, sizeof metricsBytes);
  auto type = static_cast<std::uint16_t>(fontType & 0xFFFF);
  std::memcpy(entry + kFontEntryTypeOffset, &type, sizeof type);
  std::memset(entry + kFontEntryTypeOffset + 2, 0, kFontEntrySize - kFontEntryTypeOffset - 2);
  return 1;
}

void DisposeAllPortRecords() {
  while (gHead != nullptr) DisposePortRecord(gHead->key);
  gCurrentPort = nullptr;
  gCurrentDC = nullptr;
  if (gBackgroundBrush != nullptr) gdi::DeleteObject(gBackgroundBrush);
  gBackgroundBrush = nullptr;
}

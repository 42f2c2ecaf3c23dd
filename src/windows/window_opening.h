// Opening windows from window resources: OpenAppWindow turns a window
// resource id into an open window of a kind (or brings the kind's open
// window to the front), building its entry in the window table from the
// 'WIND' and the layout resources ('WinI', or 'Wlst' and the field, label,
// control, scroll-area and focus-order resources it names).
// DisposeAppWindow is the reverse.
//
// Design notes.
//  States of a new entry: free -> window made (redraw off) -> counted and
//  current -> regions and edit control -> layout loaded -> regions rebuilt
//  -> redraw on, activated.
//  1. At most nine windows are open; the tenth is refused with alert 200
//     and changes nothing.
//  2. An open that fails after the window was made (regions, edit control,
//     a missing list, a bad resource, a failed control) releases all the
//     entry took (window, blocks, regions, link-index pairs, kinds-open bit)
//     and leaves the table as it was, then shows alert 200 and answers 0.
//  3. Every count, length and offset of a layout resource is checked against
//     the resource's block before it is read; a resource that does not fit
//     fails the open (2).
#pragma once

#include <cstdint>

#include "windows/window_table.h"

constexpr std::int16_t kWindowFailedAlert = 200;
constexpr std::int32_t kHelpListBase = 14000;
constexpr std::int32_t kTimeBillingHelpListBase = 14500;
constexpr std::int32_t kCurrencyControlId = 1000;

// Set by the opener of windows by kind when the kind's window was open
// before the call: the window is then not invalidated again.
extern bool OpenMarkedAlreadyOpen;
// True when the last open neither failed nor found its window already
// open: the new window must be filled.
bool NoFailureNorAlreadyOpen();

std::int32_t OpenAppWindow(std::int32_t kind, std::int32_t resourceId);
std::int32_t LoadWindowLayout(std::int32_t resourceId);
void DisposeAppWindow(std::int32_t windowIndex);

void LoadFocusOrderList(std::int32_t id);
// Takes the focus order from data holding a 16-bit count and that many
// 16-bit values (size bytes in all); count / 2 pairs are kept.
void SetFocusOrderList(const void* data, std::int32_t size);
std::int32_t FindFocusOrderEntry(std::int32_t windowIndex, std::int32_t controlId, std::int32_t fieldId);
std::int32_t FindFocusOrderByControl(std::int32_t windowIndex, std::int32_t controlId);
std::int32_t FindFocusOrderByField(std::int32_t windowIndex, std::int32_t fieldId);

void SetWindowHelpListId(std::int32_t id, std::int32_t windowIndex);
void SetWindowTitleForKind(std::int32_t kind, const char* title);
void ApplyWindowFlags(std::int32_t flags, std::int32_t windowIndex);

// Copies length bytes at *position into destination and advances; length
// -1 copies a length-prefixed string as a NUL-terminated one. False (nothing
// copied) when the bytes run past size.
bool ReadPStringAdvance(void* destination, std::int32_t length, const void* data, std::int32_t size,
                        std::int32_t* position);

// The labels window (window kind 150), Lists > Custom List and Field
// Names: the six price level names on its first page, and on each of five
// more pages (items, customers, vendors, employees, personal cards) the
// names of that group's three custom lists and three custom fields. Each
// name is stored in its own update when its field is left; an empty name
// or one that repeats another of its group (whatever the case) is refused.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

constexpr std::int32_t kLabelsKind = 150;
constexpr int kLabelsPages = 6;
// Tab buttons 3 to 8 pick pages 0 to 5; the name fields are controls
// 108 to 113 (custom lists 1 to 3 and fields 1 to 3) and 114 to 119
// (price levels 1 to 6).
constexpr int kLabelsFirstTab = 3;
constexpr int kLabelsFieldBase = 100;
constexpr int kFirstListField = 8;
constexpr int kFirstPriceField = 14;
constexpr int kLabelsClose = 150;

// Opens the window, or brings it to the front, on the page last shown.
void OpenLabelsWindow(std::int32_t unused);
// Opens the window on the page (0 to 5), switching to it when it is open.
void ShowLabelsPage(std::int32_t page);
void CloseLabelsWindow();
win::HWND LabelsWindowHandle();
int CurrentLabelsPage();

// The stored name of a field (8 to 19) on a page.
std::string LabelName(int page, int field);
// Stores a name as leaving its field does: trimmed, refused (with its
// message and the error flag) when empty or equal, ignoring case, to
// another name of its group; true when stored or unchanged.
bool StoreLabelName(int page, int field, const char* text);

// The custom lists window (window kind 151), which shows the entries of
// one custom list of a group (items, customers, vendors, employees,
// personal cards), and the custom list entry window (kind 152), which
// names a new entry, renames one, or deletes it when its name is emptied.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kCustomListsKind = 151;
constexpr std::int32_t kCustomListEntryKind = 152;
// Kind 151: group radios 4 to 8, the list chooser, the entries, buttons.
constexpr int kCustomGroupFirstRadio = 4;
constexpr int kCustomListChooser = 10;
constexpr int kCustomEntries = 9;
constexpr int kCustomEditButton = 160;
constexpr int kCustomNewButton = 161;
constexpr int kCustomCloseButton = 150;
// Kind 152: the name field and its label.
constexpr int kEntryNameField = 101;
constexpr int kEntryListLabel = 202;
constexpr int kEntryNewButton = 162;

void OpenCustomListsWindow(std::int32_t group);
void CloseCustomListsWindow();
win::HWND CustomListsWindowHandle();
int CurrentCustomList();
// p >= 0: entry p; p < 0: a new entry in list index ~p.
void OpenCustomListEntry(std::int32_t p);
void CloseCustomListEntry();
win::HWND CustomListEntryHandle();
std::int32_t ShownCustomListEntry();
// The entry window's refresh: closed with a message once its entry is gone.
void RegisterCustomListEntryProcedures();

// Reading custom lists: fifteen named lists of short texts, three for each
// of items, customers, vendors, employees and personal cards (list index
// group * 3 + n). Each entry is a list-entry record of kind 110 + list
// index; record list 91 + list index holds a list's entries in name order.
// The lists' names are items of the text record the company record names
// at offset 432. Writing them belongs to company set-up.
#pragma once

#include <cstdint>
#include <string>

constexpr int kCustomListCount = 15;
constexpr int kCustomListGroups = 5;
constexpr std::int16_t kCustomListFirstEntryKind = 110;
constexpr std::int16_t kCustomListFirstRecordList = 91;
constexpr int kCustomListEntryNameBytes = 32;

// The record list of list i's entries.
std::int16_t CustomListRecordList(int listIndex);
// The name of list i from the company's custom list names.
std::string CustomListName(int listIndex);
// The list index of an entry; -1 when it is no custom list entry.
int CustomListOfEntry(std::int32_t entry);
std::string CustomListEntryName(std::int32_t entry);
// The entry of the list with that name, ignoring case; 0 for none.
std::int32_t FindCustomListEntry(int listIndex, const char* name);

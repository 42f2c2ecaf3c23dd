// The entries of the To Do List's tabs as record lists: open sales and
// purchases, recurring templates of the journal, sales and purchases,
// purchases with a discount still to take, orders, items below their
// restocking level and contacts to follow up. List 42 holds the tab the
// window shows, every entry with the tab's sort; the report form (list 357)
// keeps only what is due by the date and leaves the order as walked.
//
// Records read: sales and purchases (type 15: kind 22 or 23 at 12, terms
// record at 108, date at 120, status at 136; index 3 by kind and status);
// payment terms (type 29: discount rate at 24, rule at 32, discount days at
// 34); journal-type recurring templates (type 8: line number at 56, next
// date at 68, frequency at 84; the line numbered 0 stands for the
// template); sale and purchase templates (type 21: kind 30 or 31 at 12, a
// state word at 80, next date at 68, frequency at 84; index 3 by kind);
// items (type 5, kind 8: quantities at 24 and 40 with their 16-bit factors
// at 122 and 124, restocking level at 56; index 3 by kind); contact-log
// entries (type 14: follow-up date at 32, index 3).
#pragma once

#include <cstdint>

#include "core/dates.h"

constexpr std::int16_t kToDoList = 42;
constexpr std::int16_t kToDoReportList = 357;

// What the To Do List window sets before list 42 is built.
struct ToDoListSettings {
  std::int32_t tab = 0;
  // Every sale and purchase template is listed, whatever its state word.
  bool allTemplates = false;
};
ToDoListSettings& ToDoListSettingsNow();

// Appends the entries of one tab (0 to 8; others append nothing) to list n.
// With list 357 only entries due by the date are kept; allDated keeps every
// order of tab 6 whatever its date.
void AppendToDoListEntries(std::int16_t n, std::int32_t tab, DayNumber date, bool allDated);

// Registers list 42: the window's tab on the session date, its marks
// pruned whenever a refresh rebuilds it.
void InstallToDoListCase();

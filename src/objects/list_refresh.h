// Refreshing the windows that show a record list after the list changed: the
// list is rebuilt while a window shows it, someone walks it or it is kept,
// and freed otherwise; then every open window that shows it is marked
// changed and asked to refresh its list.
#pragma once

#include <bitset>
#include <cstdint>

constexpr std::int16_t kFirstUnrefreshedList = 305;

using KindSet = std::bitset<256>;

// The window kinds that show list n.
KindSet BuildListDependencySet(std::int16_t n);
// True when an open window's kind shows list n (the purge's test).
bool IsListShownByOpenWindow(std::int16_t n);
// List n, or every list below 305 when n is -1.
void RefreshDependentWindows(std::int32_t n);

// Run when list n has been rebuilt by a refresh, before its windows redraw:
// a window keeping ids of the list drops the ones it no longer holds.
using ListRebuiltHook = void (*)();
void SetListRebuiltHook(std::int16_t n, ListRebuiltHook hook);

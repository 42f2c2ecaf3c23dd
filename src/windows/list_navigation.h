// The list side of keyboard navigation: whether a list control may scroll a
// row further when the focus would leave it, scrolling it by one row, and
// the record a list row stands for. Windows that show the details of the
// record chosen in a list register their kind's current record and
// row-change procedure here; moving the focus onto a row of another record
// then loads that record's details.
//
// Design notes.
//  Lists are numbered from 1; list n's control id is n * 8 + 1 and its
//  cells have ids from n * 4001 on, row by row.
//  1. A row's record is the value of its first cell that carries a link key
//     (else the value of the cell itself).
//  2. Kinds without a registered record ask their controller for its
//     current record; kinds with neither treat every row as current.
#pragma once

#include <cstdint>

constexpr std::int32_t kScrollUp = 0;
constexpr std::int32_t kScrollDown = 1;

// What a kind that shows the record chosen in a list keeps: its current
// record, the procedure that loads another record's details, and the
// record field (198 or 199) that shows the record id, 0 for none.
struct ListRecordSync {
  std::int32_t* currentRecord = nullptr;
  void (*onRowChange)(std::int32_t recordId) = nullptr;
  std::int16_t recordField = 0;
};
void RegisterListRecordSync(std::int32_t kind, const ListRecordSync& sync);
void ForgetListRecordSyncs();

// When window n's focus is on a list cell whose row holds another record
// than the kind's current one, runs the kind's row change.
void SyncCurrentListRecord(std::int32_t n);
// Whether the row of the cell holds the kind's current record.
std::int32_t IsRowCurrentRecord(std::int32_t n, std::int32_t cellId);
// Whether list (1-based) of window n can scroll a row in the direction
// (kScrollDown, kScrollUp; any other: whether it is not at its last row).
// A Tab, Shift-Tab or Enter move never scrolls the lists of kinds that take
// such moves themselves.
std::int32_t CanScrollList(std::int32_t n, std::int32_t list, std::int32_t direction);
// Whether window n's lists scroll by the plain rule on every move, Tab
// included: the transaction grids, typed line after line.
bool ListsFollowPlainRule(std::int32_t n);
// Scrolls the list control one row in the direction, as one click on an
// arrow of its scroll bar, without ending the field in edit.
void ScrollListOneRow(std::int32_t n, std::int32_t direction, std::int32_t controlId);
// For the focus cell's list in kinds 228 and 236, when the entry one step on
// from the focus-order position is no shown row of that list: scrolls the
// list one row that way and answers 1 when it can, otherwise moves it to
// its top (going up) or its last page (going down) and answers 0.
std::int32_t KeepRowVisible(std::int32_t n, std::int32_t position, std::int32_t step);

// Lists of the program's windows are not list boxes: a list is a
// ControlEntry (an area, a row height, a scroll position) with a template row
// of cell fields (ids from 4001) and a SCROLLBAR child of the same control
// id. This file holds the arithmetic of cell ids, keeps each list's scroll
// bar in step with its rows, lays lists out to the window's size (adding or
// removing cell rows and moving what lies below), and the small operations
// on child windows.
//
// Cells of list n have ids n * 4001 to n * 4001 + 4000; with w cells per
// row the cell in row r, column k of list 1 is 4001 + r * w + k. The list
// control of list n has id n * 8 + 1 (plus the control bit).
#pragma once

#include <cstdint>

#include "win/window.h"
#include "windows/window_table.h"

constexpr std::int32_t kGridFirstCellId = 4001;
constexpr std::int32_t kFirstListControlId = 9;

// Index of the ControlEntry last looked up for list work.
extern std::int32_t CurrentListControl;

// The index of the window's control with that id (the control bit added
// when missing); -1 when there is none.
std::int32_t FindListControlIndex(std::int32_t controlId, std::int32_t n);

std::int32_t GridFirstCellId();
bool IsGridCellId(std::int32_t id, std::int32_t n);
std::int32_t GridCellIndex(std::int32_t id, std::int32_t n);
std::int32_t GridControlIndex(std::int32_t n);
std::int32_t GridColumnCount(std::int32_t n);
std::int32_t GridCellColumn(std::int32_t id, std::int32_t n);
std::int32_t GridRowFirstCellId(std::int32_t row, std::int32_t n);

// The current window's list of that control id, whose rows are data rows
// 0 on, of `columns` cells each: the first row shown and how many rows it
// shows (0 without such a list); the cell of a data row's column while the
// row is in view (0 when it is not) and the data row of a cell (-1 for a
// field that is no cell); and the least scroll that brings a data row into
// view, true when the list moved (its scroll bars follow; its cells are the
// caller's to refresh).
std::int32_t ListTopRow(std::int32_t controlId);
std::int32_t ListShownRows(std::int32_t controlId);
std::int32_t ListCellOfRow(std::int32_t controlId, std::int32_t columns, std::int32_t row, std::int32_t column);
std::int32_t ListRowOfCell(std::int32_t controlId, std::int32_t columns, std::int32_t cellId);
bool ScrollListToRow(std::int32_t controlId, std::int32_t row);

// Child windows of the current window (the shared EDIT control excepted).
win::HWND FirstChildWindow(win::HWND window);
bool IsControlWindow(win::HWND child);
std::int32_t SetItemCheck(std::int32_t id, std::int32_t state);
std::int32_t SetItemEnabled(std::int32_t id, std::int32_t enabled);
std::int32_t SetItemVisible(std::int32_t id, std::int32_t visible);
void SetDefaultButton(win::HWND button);
// Windows whose buttons come in rows of ten by mode (ids 10 to 19 in mode
// 0, 20 to 29 in mode 1, ...): shows the row of the mode, hides the other
// rows up to rows, and makes the row's first button the default.
void ShowModeButtonRow(std::int32_t mode, std::int32_t rows);
void MoveChildControl(std::int32_t id, std::int32_t top, std::int32_t left);
std::int32_t AlignControlToField(std::int32_t controlId, std::int32_t fieldId);
// The room a check box takes beside its text: one check-box image and 10.
std::int32_t GetCheckBoxSpacing();

// Scroll bars of the current window.
void RefreshScrollBar(win::HWND scrollBar, std::int32_t controlIndex);
void RefreshListScrollBars();
void SetControlData(std::int32_t controlId, std::int32_t count);
// SetControlData with the number of records in record list listNumber, as
// counted by the counter the program installs (none: 0 rows).
void AttachRecordListToControl(std::int32_t controlId, std::int16_t listNumber);
void SetRecordListCounter(std::int32_t (*count)(std::int16_t listNumber));
void DisableWindowScrollBars();
void EnableWindowScrollBars();
void PlaceScrollBar(const win::RECT& listRect, win::HWND scrollBar);
void ResizeWindowScrollAreas();

// Scroll tracking: scrolls list 9 (or the list of a cell) by one scroll-bar
// part (0 a row back, 1 a row on, 2 a page back, 3 a page on).
void BeginScrollTracking(std::int32_t part);
void ScrollListOfCell(std::int32_t direction, std::int32_t cellId);
void ScrollWithoutEditing(std::int32_t part);

// Layout to the window's size. Once a layout is loaded, a list with cells
// for several rows shows as many rows as it has (its area, scaled to the
// font, can round to one more or less), and the cells of a row are counted.
void FitListRowsToCells();
void ComputeListLimits();
void ComputeGridLimits();
void LayoutListsToWindow();
void RemoveFocusOrderEntry(std::int32_t n, std::int32_t controlId, std::int32_t fieldId);
void InsertFocusOrderEntry(std::int32_t n, std::int32_t controlId, std::int32_t fieldId, std::int32_t position);

// Cell tracking: the window kinds that own a list type (check lists of
// forms, reports, payroll categories and others) register whether a
// record is marked and what marking a cell does.
using CellMarkQuery = bool (*)(std::int32_t recordId, std::int32_t cellId);
using CellMarkHandler = void (*)(std::int32_t cellId, bool mark);
void SetCellMarkHandlers(std::int32_t listType, CellMarkQuery query, CellMarkHandler handler);
// While the mouse button is held after a click on the cell at cellIndex,
// marks (or unmarks, when its record was marked) every cell the pointer
// crosses in its column, scrolling the list at its edges; answers the id of
// the cell where the drag ended.
std::int32_t FieldMouseTrack(std::int32_t cellIndex, std::int32_t listType);
// Waits for the pointer to move or the button to be released, painting
// meanwhile. The mouse messages the drag makes are taken from the queue
// (the release stays there for StillDown).
void WaitForMouseChange();
// The pointer in window n's own client coordinates, whatever the current
// port (a tracking loop's port may be another window's).
gdi::POINT MouseInWindow(std::int32_t n);

// Moves the edit to the next (or previous) clickable, enabled field with an
// id in [lowId, highId], wrapping; only while a navigation key is handled
// and no edit was refused.
void MoveFocusInRange(std::int32_t lowId, std::int32_t highId);
void TypeAheadLetters(const char* text, std::uint32_t* mask);
void LettersOfMask(std::uint32_t mask, char out[27]);

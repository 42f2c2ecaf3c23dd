// The screen report's rows: every line the report run hands to the preview
// becomes one row of cells in the row file, a private temporary file (made
// by the system's private temporary-file call: its own folder, readable and
// writable by this user only) that lives until the store is freed. The rows
// of the page-top sections stay in memory; the body rows are read back in
// blocks of 50 into a cache of at most 10 blocks around the visible part.
//
// Row file: a 32-bit row count, then the rows in the order written. A row is
// a 32-bit cell count and its cells; a cell is a 16-byte header (cell
// number, indent, text length, a zero word, link data length, a zero word)
// followed by its text and its 12 bytes of link data (link, row record,
// record to open, record type) when it has a link. The file holds values
// only, never addresses.
// Reading it back bounds every count and length by the file and the row
// limits; a row file that fails them loads nothing and sets the failure
// flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/engine/report_run.h"
#include "sys/files.h"

constexpr std::int32_t kPreviewBlockRows = 50;
constexpr std::int32_t kPreviewCacheSlots = 10;

struct PreviewRow {
  std::vector<PreviewCell> cells;  // the cells of positive number, in order
};

struct PreviewRowBlock {
  std::int32_t block = -1;  // -1: the slot is empty
  std::vector<PreviewRow> rows;
};

struct PreviewRowStore {
  bool open = false;
  std::string path;
  sys::HANDLE file = sys::INVALID_HANDLE_VALUE;
  std::int32_t end = 0;
  std::int32_t rowsWritten = 0;
  std::int32_t rowsInBlock = 0;
  // The file offset of body row 50 * b at entry b.
  std::vector<std::int32_t> blockIndex;
  std::int32_t totalRows = 0;
  std::int32_t pageHeaderRowCount = 0;
  std::vector<PreviewRow> pageHeaderRows;
  std::int32_t cacheSlotCount = 1;
  PreviewRowBlock slots[kPreviewCacheSlots];
  std::int32_t firstCachedBlock = -1;
};

extern PreviewRowStore PreviewRows;

// The screen report's line sink: writes each line of the section as a row.
void RowFile_WriteLines(const ReportLineBuffer& buffer, bool body);
// Called once the page-top sections are written: the body's rows start here.
void RowFile_StartBody();
// Reads the row count and the page-top rows back.
bool RowFile_LoadPageHeader();
// Loads body block b into the cache (a slot outside the cached window, or
// slot 0); nothing when it is cached already or does not exist.
bool RowFile_LoadBlock(std::int32_t b);
// Fits the cache to the visible rows: 2 more slots than the visible blocks,
// at most 10, and the cached window moved only when the visible rows leave
// it; loads the blocks of the window.
void PreviewRows_ShowRows(std::int32_t firstVisibleRow, std::int32_t visibleRows);
// Body row n from the cache; null when its block is not cached.
const PreviewRow* PreviewRows_BodyRow(std::int32_t n);
// Closes and deletes the row file and empties the store.
void PreviewRows_Free();

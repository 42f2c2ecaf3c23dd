// The geometry of printed forms, apart from any output: the paper-size
// table, lengths scaled to device units, the cells of a sheet that forms
// fill across and then down, the lines of a record spread over as many
// forms as they need, the sample lines of a sample print, the tiles of a
// background picture and the caption under a barcode.
//
// Policy: the counts and sizes come from layouts and resources, which may
// hold anything. A paper index outside the table has no size; forms across
// or down below 1 count as 1; a tile of size 0 tiles nothing; a caption
// takes only what its value holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windows/dialog_manager.h"

struct PaperSize {
  std::int32_t width = 0;   // thousandths of an inch
  std::int32_t height = 0;
};

// The sizes as listed (portrait), then the same turned (landscape); empty
// when the lists are empty or of different lengths.
std::vector<PaperSize> BuildPaperSizeTable(const std::vector<std::int16_t>& widths,
                                           const std::vector<std::int16_t>& heights);
// The values of a counted list of 16-bit values ('Ints', 'IntU') as the
// resource reader delivers it, as many as the count says and the block holds.
std::vector<std::int16_t> ParseCountedInt16List(const std::uint8_t* data, std::size_t size);
// The values of the counted list resource of the type and id.
std::vector<std::int16_t> LoadCountedInt16List(const char (&type)[5], std::int32_t id);
// The table from 'IntU' 536 and 537; empty when either is missing.
std::vector<PaperSize> LoadPaperSizeTable();
// True when the index names an entry of the table with a size.
bool IsPaperIndexValid(const std::vector<PaperSize>& table, std::int32_t index);
// True for the turned half of the table.
bool IsLandscapePaperIndex(const std::vector<PaperSize>& table, std::int32_t index);

// round-half-away-from-zero(length / 1000 x scale), scale in device units
// per inch.
std::int32_t ScaleFormLength(std::int32_t length, double scale);

// The cell of the sheet the next form takes: across first, then down, then
// a new sheet.
struct FormCell {
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t sheet = 0;
};
// Moves to the next cell; true when that starts a new sheet.
bool NextFormCell(FormCell* cell, std::int32_t formsAcross, std::int32_t formsDown);

// The cells a run fills: each record's copies one cell after another, and
// the next record in the next cell.
std::vector<FormCell> CellsOfRun(std::int32_t records, std::int32_t copies, std::int32_t formsAcross,
                                 std::int32_t formsDown);

// Where each line of a record is drawn: the form (0 for the record's first)
// and the offset from the top of the line area.
struct PlacedLine {
  std::int32_t form = 0;
  std::int32_t offset = 0;
};
// Spreads the lines over forms: a line that would pass the line area's
// height goes to the next form, except the first line of a form, which is
// always drawn; in sample mode every line stays on the first form.
std::vector<PlacedLine> PlaceFormLines(const std::vector<std::int32_t>& lineHeights, std::int32_t areaHeight,
                                       bool sample);
// The sample lines of a form type: as many as fit the line area (at least
// one), and one more for cheques, receipts, pay stubs and payment notices.
std::int32_t SampleLineCount(std::int32_t formType, std::int32_t areaHeight, std::int32_t sampleLineHeight);

// The top-left corners of a picture of the size repeated over the form,
// row under row; none for a picture without size.
std::vector<AppRect> TileRects(const AppRect& form, std::int32_t width, std::int32_t height);

// The caption under a barcode: "*" and the value in a preview, else "*",
// the value's first three characters, a blank and the rest from its fifth
// character without leading zeros, at most 22 characters less the zeros
// left out.
std::string BarcodeCaption(const std::string& value, bool toPaperOrPdf);

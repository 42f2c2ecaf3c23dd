// The geometry of printed forms: paper sizes, scaling, the cells of a sheet,
// lines spread over forms, sample lines, background tiles and barcode
// captions.
#include "forms/form_geometry.h"

#include <gtest/gtest.h>

#include "core/resource_files.h"
#include "win/headless.h"

namespace {

TEST(FormGeometry, PaperTableTurnsEverySize) {
  const std::vector<PaperSize> table = BuildPaperSizeTable({8500, 4125}, {11000, 9500});
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[3].width, 9500);
  EXPECT_EQ(table[3].height, 4125);
  EXPECT_FALSE(IsLandscapePaperIndex(table, 1));
  EXPECT_TRUE(IsLandscapePaperIndex(table, 2));
  for (const std::int32_t index : {-1, 4, 32767}) EXPECT_FALSE(IsPaperIndexValid(table, index)) << index;
  EXPECT_TRUE(BuildPaperSizeTable({8500}, {}).empty());
  EXPECT_FALSE(IsPaperIndexValid(BuildPaperSizeTable({0}, {11000}), 0));
}

// The shipped sizes: Letter first, and each one a sheet a printer takes.
TEST(FormGeometry, ShippedPaperSizes) {
  win::headless::Reset();
  OpenApplicationResourceFiles();
  const std::vector<PaperSize> table = LoadPaperSizeTable();
  CloseResourceFiles();
  ASSERT_EQ(table.size(), 10u);
  EXPECT_EQ(table[0].width, 8500);
  EXPECT_EQ(table[0].height, 11000);
  EXPECT_EQ(table[2].width, 4125);  // #10 envelope
  EXPECT_EQ(table[2].height, 9500);
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_TRUE(IsPaperIndexValid(table, i)) << i;
}

TEST(FormGeometry, ScalingRoundsHalfAwayFromZero) {
  struct Case {
    std::int32_t length;
    double scale;
    std::int32_t pixels;
  };
  const Case cases[] = {{1000, 300, 300}, {5, 100, 1}, {-5, 100, -1}, {4, 100, 0}, {8500, 72, 612}};
  for (const Case& c : cases) EXPECT_EQ(ScaleFormLength(c.length, c.scale), c.pixels) << c.length;
}

TEST(FormGeometry, ThirtyFirstFormStartsASheet) {
  FormCell cell;
  for (int form = 2; form <= 30; ++form) EXPECT_FALSE(NextFormCell(&cell, 3, 10)) << form;
  EXPECT_EQ(cell.column, 2);
  EXPECT_EQ(cell.row, 9);
  EXPECT_TRUE(NextFormCell(&cell, 3, 10));
  EXPECT_EQ(cell.column, 0);
  EXPECT_EQ(cell.row, 0);
  EXPECT_EQ(cell.sheet, 1);
}

TEST(FormGeometry, NoFormsAcrossOrDownIsOneCell) {
  for (const auto& [across, down] : {std::pair{0, 0}, std::pair{-3, 1}, std::pair{1, 0}}) {
    FormCell cell;
    EXPECT_TRUE(NextFormCell(&cell, across, down)) << across << "x" << down;
    EXPECT_EQ(cell.sheet, 1);
  }
}

TEST(FormGeometry, CopiesFillCellsInTurn) {
  struct Case {
    std::int32_t records, copies, across, down;
    std::vector<std::int32_t> sheets;
  };
  const Case cases[] = {{1, 3, 2, 1, {0, 0, 1}},  // 3 copies on 2 x 1 labels: one sheet and one cell
                        {2, 1, 1, 1, {0, 1}},
                        {2, 2, 3, 1, {0, 0, 0, 1}},
                        {0, 3, 2, 1, {}}};
  for (const Case& c : cases) {
    const std::vector<FormCell> cells = CellsOfRun(c.records, c.copies, c.across, c.down);
    ASSERT_EQ(cells.size(), c.sheets.size());
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].sheet, c.sheets[i]) << i;
  }
  const std::vector<FormCell> labels = CellsOfRun(1, 3, 2, 1);
  EXPECT_EQ(labels[1].column, 1);
  EXPECT_EQ(labels[2].column, 0);
}

TEST(FormGeometry, LinesOverflowOntoFurtherForms) {
  struct Case {
    std::vector<std::int32_t> heights;
    std::int32_t area;
    bool sample;
    std::vector<std::int32_t> forms;
    std::vector<std::int32_t> offsets;
  };
  const Case cases[] = {
      {{200, 200, 200}, 0, false, {0, 1, 2}, {0, 0, 0}},  // no line band: a form per line
      {{200, 200, 200}, 400, false, {0, 0, 1}, {0, 200, 0}},
      {{200, 200, 200}, 399, false, {0, 1, 2}, {0, 0, 0}},
      {{500, 100}, 400, false, {0, 1}, {0, 0}},  // a line taller than the area still prints
      {{200, 200, 200}, 0, true, {0, 0, 0}, {0, 200, 400}},
      {{}, 400, false, {}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<PlacedLine> placed = PlaceFormLines(c.heights, c.area, c.sample);
    ASSERT_EQ(placed.size(), c.forms.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].form, c.forms[i]) << c.area << " line " << i;
      EXPECT_EQ(placed[i].offset, c.offsets[i]) << c.area << " line " << i;
    }
  }
}

TEST(FormGeometry, SampleLines) {
  struct Case {
    std::int32_t formType, area, lineHeight, lines;
  };
  const Case cases[] = {{1, 1000, 200, 5}, {1, 100, 200, 1}, {18, 1000, 333, 3}, {0, 1000, 200, 6},
                        {24, 1000, 200, 6}, {28, 0, 200, 2},  {31, 1000, 200, 6}, {32, 1000, 200, 5},
                        {5, 1000, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(SampleLineCount(c.formType, c.area, c.lineHeight), c.lines) << c.formType;
}

TEST(FormGeometry, BackgroundTiles) {
  const AppRect form{0, 0, 1000, 500};
  EXPECT_EQ(TileRects(form, 400, 300).size(), 6u);
  EXPECT_TRUE(TileRects(form, 0, 300).empty());
  EXPECT_TRUE(TileRects(form, 400, 0).empty());
  EXPECT_TRUE(TileRects(form, -4, 300).empty());
  const std::vector<AppRect> tiles = TileRects({100, 200, 500, 400}, 400, 200);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].left, 100);
  EXPECT_EQ(tiles[0].bottom, 400);
}

TEST(FormGeometry, BarcodeCaptions) {
  struct Case {
    const char* value;
    bool paper;
    const char* caption;
  };
  const Case cases[] = {{"INV-000123", true, "*INV 123"},
                        {"INV-000123", false, "*INV-000123"},
                        {"AB", true, "*AB "},
                        {"", true, "* "},
                        {"ABCD", true, "*ABC "},
                        {"ABCD00000", true, "*ABC "},
                        {"1234567890123456789012345", true, "*123 56789012345678901"},
                        {"X1230000000000012", true, "*X12 12"},
                        {"X1230000000000000000000012345", true, "*X"}};
  for (const Case& c : cases) EXPECT_EQ(BarcodeCaption(c.value, c.paper), c.caption) << c.value;
}

}  // namespace

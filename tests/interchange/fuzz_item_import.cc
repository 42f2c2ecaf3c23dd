// Fuzz target of the item import's rows and the inventory adjustment
// import's rows: bit 0 of the first byte of the input picks tab or comma,
// bit 1 the adjustment rows; the rest is the file.
// Item rows: each record is read as the item import reads it, column n
// feeding field n, through lookups that find a record for every other
// text; then the breaks of a sold item and the settings' accounts are
// checked. Every value kept must stay inside its field: texts within their
// lengths, counts of items per unit above 0, every number finite, the kept
// breaks rising, and no setting kept without its accounts.
// Adjustment rows: columns 6, 7 and 8 give quantity, unit cost and amount
// as the adjustment import reads them, which are then settled. Settled
// figures are finite and rounded as stored (quantity 3 decimals, amount
// 2), and an accepted line changes units or value unless it says it
// changes no value.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/failure.h"
#include "fuzz_scratch.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/inventory_adjustment_figures.h"
#include "interchange/item_import_fields.h"

namespace {

std::string FilePath() {
  return fuzzscratch::File("items.txt");
}

std::int32_t AnyAccount(const char* digits) { return std::string(digits).size() % 2 == 1 ? 7 : 0; }
std::int32_t AnyRecord(const char* text, std::int16_t kind) { return std::string(text).size() % 2 == 0 ? kind : 0; }
std::int32_t AnyLocation(const char* code, bool selling, std::int32_t* refusal) {
  if (selling && code[0] == 'X') {
    *refusal = item_import::kLocationExcluded;
    return 0;
  }
  return code[0] != 0 ? 3 : 0;
}

void Require(bool held) {
  if (!held) std::abort();
}

void CheckValues(const item_import::Values& v) {
  Require(v.number.size() <= 30 && v.name.size() <= 30 && v.supplierNumber.size() <= 30);
  Require(v.buyingUnit.size() <= 5 && v.sellingUnit.size() <= 5);
  Require(v.description.size() <= 255 && v.picture.size() <= 255);
  for (const std::string& custom : v.custom) Require(custom.size() <= 30);
  Require(v.perBuying >= 1 && v.perSelling >= 1);
  for (const double x : {v.reorder, v.restock, v.price, v.standardCost}) Require(std::isfinite(x));
  for (int t = 0; t < item_import::kBreaks; ++t) {
    Require(std::isfinite(v.breaks[t]));
    for (int level = 0; level < item_import::kLevels; ++level) Require(std::isfinite(v.prices[t][level]));
    if (v.sold && t > 0 && v.breakGiven[t]) Require(v.breaks[t] > v.breaks[t - 1]);
  }
  Require(!v.inventoried || v.asset != 0);
  Require(!v.sold || v.income != 0);
  Require(!(v.sold && v.inventoried) || v.cost != 0);
}

void ReadRecords(std::int32_t fileBytes) {
  const item_import::Lookups lookups{AnyAccount, AnyRecord, AnyLocation};
  std::int32_t records = 0;
  while (!AtImportFileEnd() && ProgramFailureFlag == 0) {
    item_import::Values v;
    std::int16_t column = 0;
    do {
      sys::CString text = ReadImportField();
      text.Trim();
      ++column;
      if (!text.IsEmpty() && item_import::ReadField(column, text, lookups, v)) v.present[column] = true;
    } while (!AtImportRecordEnd() && !AtImportFileEnd() && ProgramFailureFlag == 0);
    BeginImportRecord();
    if (v.sold) item_import::CheckBreaks(v);
    item_import::CheckFlags(v);
    CheckValues(v);
    if (++records > fileBytes + 1) std::abort();
  }
}

// Whether x holds no more decimals than given, within the error of a double.
bool RoundedTo(double x, double scale) {
  const double scaled = x * scale;
  return std::fabs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, std::fabs(scaled));
}

void CheckFigures(std::int32_t code, const AdjustmentFigures& f) {
  constexpr std::int32_t kNoValueChange = 834;
  for (const double x : {f.quantity, f.unitCost, f.amount}) Require(std::isfinite(x));
  if (code < 0) return;
  Require(RoundedTo(f.quantity, 1000) && RoundedTo(f.amount, 100));
  Require(f.quantity != 0 || f.amount != 0 || code == kNoValueChange);
}

void ReadAdjustmentRecords(std::int32_t fileBytes) {
  std::int32_t records = 0;
  while (!AtImportFileEnd() && ProgramFailureFlag == 0) {
    AdjustmentFigure figures[3];
    std::int16_t column = 0;
    do {
      sys::CString text = ReadImportField();
      text.Trim();
      ++column;
      if (column >= 6 && column <= 8) figures[column - 6] = ReadAdjustmentFigure(text, column);
    } while (!AtImportRecordEnd() && !AtImportFileEnd() && ProgramFailureFlag == 0);
    BeginImportRecord();
    AdjustmentFigures settled;
    CheckFigures(SettleAdjustmentFigures(figures[0], figures[1], figures[2], &settled), settled);
    if (++records > fileBytes + 1) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string path = FilePath();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 1) std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
  ProgramFailureFlag = 0;
  if (OpenImportFile(path.c_str(), data[0] % 2 == 0 ? kImportTab : kImportComma) == kImportFileOpened) {
    ResetImportReader();
    BeginImportStatus();
    if ((data[0] & 2) != 0) {
      ReadAdjustmentRecords(static_cast<std::int32_t>(size));
    } else {
      ReadRecords(static_cast<std::int32_t>(size));
    }
    CloseImportFile();
  }
  ProgramFailureFlag = 0;
  return 0;
}

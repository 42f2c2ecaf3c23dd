// Text-wrap, command and constant report fields (text_wrap_command_fields.h).
#include "reports/fields/text_wrap_command_fields.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/intl_settings.h"
#include "core/small_text_formats.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/tax_summary_fields.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCardType = 11;
constexpr int kCardMainText = 160;
// The two wrapped texts have their own limits: 10 lines of width 30 for the row text, 4 lines of
// width 50 for the card text.
constexpr std::int32_t kRowTextLines = 10;
constexpr std::int32_t kRowTextWidth = 30;
constexpr std::int32_t kCardTextLines = 4;
constexpr std::int32_t kCardTextWidth = 50;
constexpr std::int32_t kCategoryRows = 5;
constexpr std::int32_t kJobRows = 6;
constexpr std::int32_t kAllocationReport = 376;
// The journal-line data field of the id a row stands for, by row source.
struct SelectorField {
  std::int32_t selector;
  std::int32_t field;
};
// Sources 3 and 4 read the same field. Sources 5 and 6 are absent because RowSourceIdField sends
// them to the allocation records; a source not listed gives id 0.
constexpr SelectorField kLineIdFields[] = {{0, 3679}, {1, 3680}, {2, 3713}, {3, 3682}, {4, 3682}, {7, 3683}};

// Reads the allocation record's account in report 376 and its target in other reports.
std::int32_t AllocationRowId(std::int32_t row) {
  const RecordImage split(kRecordTypeAllocation, row);
  return split.Get<std::int32_t>(CurrentReportRequest.reportNumber == kAllocationReport ? allocation::kAccount
                                                                                      : allocation::kTarget);
}

std::int32_t JournalLineRowId(std::int32_t row, std::int32_t selector) {
  for (const SelectorField& f : kLineIdFields) {
    if (f.selector != selector) continue;
    if (!RecordImage(kRecordTypeJournal, row).Exists()) return 0;
    // The buffer starts zeroed, so a field that writes nothing yields id 0. The id is then copied
    // out of the raw bytes, which avoids reading the byte buffer through an integer pointer.
    std::uint8_t value[kReportValueSize] = {};
    FetchReportFieldValue(row, f.field, value);
    std::int32_t id = 0;
    std::memcpy(&id, value, sizeof id);
    return id;
  }
  return 0;
}

// Holds the one wrapper that the wrapped text fields share. A field that starts a text must run
// before the next-line and more-lines fields, and starting another text discards the lines left
// over from the first.
std::unique_ptr<TextWrapper>& CurrentWrapper() {
  static std::unique_ptr<TextWrapper> wrapper;
  return wrapper;
}

// A new current wrapper over the text, giving its first line; an empty text
// leaves the current wrapper alone.
void WrapText(const sys::CString& text, std::int32_t lines, std::int32_t width, char* out) {
  if (text.IsEmpty()) return;
  auto wrapper = std::make_unique<TextWrapper>(lines);
  // Must be set before Wrap, which does the breaking.
  wrapper->breakAtReturn = 1;
  wrapper->Wrap(text, width);
  WriteTextValue(wrapper->FirstLine(), out);
  // Replaces and frees the previous wrapper. The first line has already been taken, so
  // NextWrappedLineField carries on from there.
  CurrentWrapper() = std::move(wrapper);
}

}  // namespace

// A null pointer is treated as an empty text, which clears the field.
void PutTextIntoCurrentField(const char* text) {
  SetEditControlTextAndCommit(sys::CString(text == nullptr ? "" : text), 1, CurrentWindow);
}

void SetCurrentWindowCheck(std::int32_t controlId, std::uint8_t state) { SetItemCheck(controlId, state); }

// Afterwards the next-line field writes nothing and the more-lines flag is false until a new text
// is wrapped.
void ReleaseReportTextWrapper() { CurrentWrapper().reset(); }

void WrappedRowTextField(std::int32_t id, char* out) {
  WrapText(GetType39Text(1, id), kRowTextLines, kRowTextWidth, out);
}

void WrappedCardTextField(std::int32_t id, char* out) {
  const auto text = RecordImage(kCardType, id).IdAt(kCardMainText);
  // A card without a text id leaves both out and the current wrapper as they were.
  if (text != 0) WrapText(GetType2Text(2, text), kCardTextLines, kCardTextWidth, out);
}

void NextWrappedLineField(std::int32_t /*id*/, char* out) {
  TextWrapper* wrapper = CurrentWrapper().get();
  // Once the lines run out nothing is written, so out keeps its earlier content.
  if (wrapper != nullptr && wrapper->HasMoreLines()) WriteTextValue(wrapper->NextLine(), out);
}

void MoreWrappedLinesField(std::int32_t /*id*/, char* out) {
  const TextWrapper* wrapper = CurrentWrapper().get();
  WriteFlagValue(wrapper != nullptr && wrapper->HasMoreLines(), out);
}

void AlwaysTrueField(std::int32_t /*id*/, char* out) { WriteFlagValue(true, out); }

void CommandNoValueField(std::int32_t /*id*/, char* /*out*/) {}

// Here out is read, not written: its first byte is the check state, and id is the control to set.
void CheckCommandField(std::int32_t id, char* out) { SetCurrentWindowCheck(id, static_cast<std::uint8_t>(out[0])); }

void AsOfFlagField(std::int32_t /*id*/, char* out) { WriteFlagValue(CurrentReportRequest.asOfFlag != 0, out); }
void StatusOnlyField(std::int32_t /*id*/, char* out) { WriteFlagValue(CurrentReportRequest.statusOnly != 0, out); }
void AsOfDateTextField(std::int32_t /*id*/, char* out) {
  WriteTextValue(FormatDate(CurrentReportRequest.asOfDate, CurrentReportRequest.asOfAdjustment), out);
}
void SelectionTextAField(std::int32_t /*id*/, char* out) {
  const auto& text = CurrentReportRequest.selectionTextA;
  // strnlen stops at the array's size, so a text that fills the array without a terminating zero
  // is still read within bounds.
  WriteTextValue(std::string(text, strnlen(text, sizeof text)), out);
}
void SelectionTextBField(std::int32_t /*id*/, char* out) {
  const auto& text = CurrentReportRequest.selectionTextB;
  WriteTextValue(std::string(text, strnlen(text, sizeof text)), out);
}

// Remembers the row source last used, so it changes as a side effect of evaluating the two fields
// below.
std::int32_t RowFieldSelector = 0;

void RowSourceIdField(std::int32_t id, char* out) {
  RowFieldSelector = CurrentReportRequest.rowSource;
  // A negative id refers to the same row as its positive value. INT32_MIN is handled apart because
  // its absolute value does not fit in 32 bits.
  const std::int32_t row = id == INT32_MIN ? 0 : std::abs(id);
  // Row sources 5 and 6, and report 376 whatever its source, have allocation records as rows; the
  // rest are journal lines.
  const bool allocationRows = RowFieldSelector == kCategoryRows || RowFieldSelector == kJobRows ||
                              CurrentReportRequest.reportNumber == kAllocationReport;
  const std::int32_t value = allocationRows ? AllocationRowId(row) : JournalLineRowId(row, RowFieldSelector);
  std::memcpy(out, &value, sizeof value);
}

void TaxAccountRowField(std::int32_t id, char* out) {
  // For a non-positive id both out and RowFieldSelector stay unchanged.
  if (id <= 0) return;
  RowFieldSelector = 0;
  TaxLineAccountField(id, out);
}

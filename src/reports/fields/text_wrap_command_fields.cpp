// Text-wrap, command and constant report fields (text_wrap_command_fields.h).
#include "reports/fields/text_wrap_command_fields.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/intl_settings.h"
#include "core/small_text_formats.h"
#include "data/text_records.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCardType = 11;
constexpr int kCardMainText = 160;
constexpr std::int32_t kRowTextLines = 10;
constexpr std::int32_t kRowTextWidth = 30;
constexpr std::int32_t kCardTextLines = 4;
constexpr std::int32_t kCardTextWidth = 50;

std::unique_ptr<TextWrapper>& CurrentWrapper() {
  static std::unique_ptr<TextWrapper> wrapper;
  return wrapper;
}

// A new current wrapper over the text, giving its first line; an empty text
// leaves the current wrapper alone.
void WrapText(const sys::CString& text, std::int32_t lines, std::int32_t width, char* out) {
  if (text.IsEmpty()) return;
  auto wrapper = std::make_unique<TextWrapper>(lines);
  wrapper->breakAtReturn = 1;
  wrapper->Wrap(text, width);
  WriteTextValue(wrapper->FirstLine(), out);
  CurrentWrapper() = std::move(wrapper);
}

}  // namespace

void PutTextIntoCurrentField(const char* text) {
  SetEditControlTextAndCommit(sys::CString(text == nullptr ? "" : text), 1, CurrentWindow);
}

void SetCurrentWindowCheck(std::int32_t controlId, std::uint8_t state) { SetItemCheck(controlId, state); }

void ReleaseReportTextWrapper() { CurrentWrapper().reset(); }

void WrappedRowTextField(std::int32_t id, char* out) {
  WrapText(GetType39Text(1, id), kRowTextLines, kRowTextWidth, out);
}

void WrappedCardTextField(std::int32_t id, char* out) {
  const auto text = RecordImage(kCardType, id).IdAt(kCardMainText);
  if (text != 0) WrapText(GetType2Text(2, text), kCardTextLines, kCardTextWidth, out);
}

void NextWrappedLineField(std::int32_t /*id*/, char* out) {
  TextWrapper* wrapper = CurrentWrapper().get();
  if (wrapper != nullptr && wrapper->HasMoreLines()) WriteTextValue(wrapper->NextLine(), out);
}

void MoreWrappedLinesField(std::int32_t /*id*/, char* out) {
  const TextWrapper* wrapper = CurrentWrapper().get();
  WriteFlagValue(wrapper != nullptr && wrapper->HasMoreLines(), out);
}

void AlwaysTrueField(std::int32_t /*id*/, char* out) { WriteFlagValue(true, out); }

void CommandNoValueField(std::int32_t /*id*/, char* /*out*/) {}

void CheckCommandField(std::int32_t id, char* out) { SetCurrentWindowCheck(id, static_cast<std::uint8_t>(out[0])); }

void AsOfFlagField(std::int32_t /*id*/, char* out) { WriteFlagValue(CurrentReportRequest.asOfFlag != 0, out); }
void StatusOnlyField(std::int32_t /*id*/, char* out) { WriteFlagValue(CurrentReportRequest.statusOnly != 0, out); }
void AsOfDateTextField(std::int32_t /*id*/, char* out) {
  WriteTextValue(FormatDate(CurrentReportRequest.asOfDate, CurrentReportRequest.asOfAdjustment), out);
}
void SelectionTextAField(std::int32_t /*id*/, char* out) {
  const auto& text = CurrentReportRequest.selectionTextA;
  WriteTextValue(std::string(text, strnlen(text, sizeof text)), out);
}
void SelectionTextBField(std::int32_t /*id*/, char* out) {
  const auto& text = CurrentReportRequest.selectionTextB;
  WriteTextValue(std::string(text, strnlen(text, sizeof text)), out);
}

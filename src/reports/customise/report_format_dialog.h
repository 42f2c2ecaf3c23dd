// The report format dialog (window kind 70): the font dialog on the
// program's own template (program dialog 2005), in which the user picks for
// each of the eight report lines (title, company name, company address,
// column headings, group headings, detail, subtotal and grand total: the
// section kinds 1 to 8) its font, style, size, colour and effects, and for
// the report its negative numbers, the alignment of the title lines and the
// page margins; for the user's default format the header lines to include
// instead of the margins. OK stores the report's text styles (the user's
// shared style table, or a saved custom report's own context); Default
// gives the report the user's default format back.
//
// A margin is checked when OK is pressed: at or above 10 inches it is
// refused with its message and the dialog stays; below 0 it counts as 0.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "reports/engine/custom_report_file.h"

constexpr std::int32_t kReportFormatKind = 70;
constexpr std::int32_t kReportFormatTemplate = 2005;
constexpr std::int32_t kFormatLineCount = 8;
// Margins are kept in thousandths of an inch below this.
constexpr std::int32_t kMarginLimit = 10000;

struct FormatDialogState {
  bool editingDefault = false;
  bool defaultPressed = false;
  double topMargin = 0;
  double leftMargin = 0;
  std::int32_t currentLine = 0;
  std::uint8_t hiddenLines = 0;  // bit i: line i is not offered
  std::array<SavedTextStyle, kFormatLineCount> lines{};
  std::int16_t negativeStyle = 0;
  bool includeName = false;
  bool includeAddress = false;
  bool includeDate = false;
};

// The dialog's state from a style block (line i is the block's style of
// section kind i + 1), and back into it: margins truncated to whole
// thousandths, the company name and address switches in bits 0 and 1 of
// the display flags (their other bits kept), the report date in the second.
FormatDialogState FormatStateFromBlock(const SavedStyleBlock& block, std::uint8_t hiddenLines, bool editingDefault);
void StoreFormatState(const FormatDialogState& state, SavedStyleBlock* block);
// The lines offered, in the order the report-line list shows them: company
// name, company address, title, then the others.
std::vector<std::int32_t> FormatLineOrder(std::uint8_t hiddenLines);
// The lines of the report format that has no section of their kind.
std::uint8_t HiddenFormatLines(const std::int32_t firstSectionOfKind[]);

// A typed margin in thousandths of an inch (inches, or centimetres when the
// settings are metric); a value below 0 is taken as 0. False when it is not
// a number or not below the limit.
bool ReadMarginEntry(const char* text, double* thousandths);
// The sixteen colours of the colour list, by position, and back (0 for a
// colour not in the list).
std::uint32_t ColourIndexToValue(std::int32_t index);
std::int32_t ColourValueToIndex(std::uint32_t value);

// Runs the dialog for the catalogue report in the report context of the
// window kind (the user's default format for catalogIndex -1). True when
// OK stored the format; false after Cancel, a refusal or a user who may not
// open the dialog (with the failure flag set).
bool OpenReportFormatDialog(std::int32_t catalogIndex, std::int32_t windowKind);
// The opens of window kind 70: the dialog for the report last requested.
void RegisterReportFormatDialog();

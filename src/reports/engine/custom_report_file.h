// Saved custom report files (".rpt"): a report's columns, text styles,
// options and filter-slot ids as the user customised them, laid out
// big-endian so that a file made on any machine reads on any other.
//
//   0    "Twxy" (an older "Twxx" reads too), "ZRVP", major 13, minor 1
//        (minor 0 names reports by their ids before the renumbering of
//        report_renumbering.h, in the same layout), style source, extra
//        word, zeros to 512
//   512  description length n (with its zero), column entry count m,
//        report id, group and sub-key (16-bit each), the description
//   526+n           m column entries: visible, width, column number (32-bit)
//   526+n+12m       the style block (134 bytes: margins, nine styles of
//                   font position, size, flags, justify, red, green, blue,
//                   negative style, two flag bytes)
//   660+n+12m       font list size L, then a 16-bit count (9) and nine
//                   zero-ended names, one per style
//   664+n+12m+L     the options record (1132 bytes)
//   1796+n+12m+L    the filter-slot ids, slot after slot in storage order
// Files older than 6.5 hold 8-byte column entries (visible, column number)
// and end after their font list.
//
// Policy: the bytes come from a file on disk and are trusted for nothing.
// Every length and count is bounded by the file and by its field (a
// description of at most 255 characters, at most 81 columns, nine fonts of
// at most 31 characters whose positions the styles name, colour bytes 0 to
// 255, range amounts that are numbers, texts ended inside their field,
// slot counts that the file holds),
// and a file that breaks one is refused whole. Column numbers out of range
// or repeated are repaired, never refused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::int32_t kCustomReportHeaderSize = 526;
constexpr std::int32_t kCustomReportMaxColumns = 81;
constexpr std::int32_t kCustomReportMaxDescription = 255;
constexpr std::int32_t kCustomReportStyles = 9;
constexpr std::int32_t kCustomReportMaxFontName = 31;
constexpr std::int32_t kCustomReportStyleSize = 134;
constexpr std::int32_t kCustomReportOptionsSize = 1132;
constexpr std::int32_t kCustomReportSlots = 11;
constexpr std::int32_t kCustomReportTextFilters = 9;
constexpr std::int32_t kCustomReportMajorVersion = 13;
constexpr std::int32_t kCustomReportMinorVersion = 1;

struct SavedColumnEntry {
  std::int32_t visible = 0;
  std::int32_t width = 0;
  std::int32_t columnNumber = 0;
  bool operator==(const SavedColumnEntry&) const = default;
};

// One text style as the report style block keeps it in memory.
struct SavedTextStyle {
  std::int16_t fontIndex = 0;
  std::int16_t pointSize = 0;
  std::int16_t styleFlags = 0;
  std::int16_t justify = 0;
  std::uint32_t colour = 0;  // red in the low byte
  bool operator==(const SavedTextStyle&) const = default;
};

struct SavedStyleBlock {
  std::int16_t topMargin = 0;
  std::int16_t leftMargin = 0;
  std::array<SavedTextStyle, kCustomReportStyles> styles{};
  std::int16_t negativeStyle = 0;
  std::uint8_t displayFlags = 0;
  std::uint8_t displayFlags2 = 0;
  bool operator==(const SavedStyleBlock&) const = default;
};

// The 134-byte report style block in memory (little-endian words, colour
// in 4 bytes and a reserved word per style) and back.
SavedStyleBlock StyleBlockFromBytes(const std::uint8_t* bytes);
void StyleBlockToBytes(const SavedStyleBlock& block, std::uint8_t* bytes);

struct SavedTextFilter {
  std::int32_t mode = 0;
  std::int32_t enabled = 0;
  std::string text;  // at most 39 characters
  bool operator==(const SavedTextFilter&) const = default;
};

// The report options a saved file keeps. Texts hold at most their field's
// bytes less one.
struct SavedReportOptions {
  double rangeFromAmount = 0;
  double rangeToAmount = 0;
  std::int32_t includeZero = 0;
  std::int32_t checkOption516 = 0;
  std::int32_t checkOption506 = 0;
  std::int32_t checkOption504 = 0;
  std::int32_t listOption1 = 0;
  std::int32_t extraTextsSet = 0;
  std::int32_t checkOption514 = 0;
  std::int32_t usePeriods = 0;
  std::int32_t checkOption511 = 0;
  std::int32_t checkOption510 = 0;
  std::int32_t checkOption518 = 0;
  std::int32_t checkOption509 = 0;
  std::int32_t reportMode = 0;
  std::int32_t yearChoice = 0;
  std::int32_t reportChoice2 = 0;
  std::int32_t reportChoice3 = 0;
  std::int32_t reportChoice4 = 0;
  std::int32_t reportChoice8 = 0;
  std::int32_t listOption2 = 0;
  std::int32_t listOption3 = 0;
  std::int32_t spareChoice = 0;
  std::int32_t listSubKey = 0;
  std::int32_t reportChoice9 = 0;
  std::array<SavedTextFilter, kCustomReportTextFilters> textFilters{};
  std::int32_t cardKind = 0;
  std::int32_t reportSubKey = 0;
  std::int32_t listSubKey2 = 0;
  std::int32_t reportId = 0;
  std::int32_t listNumber = 0;
  std::int32_t checkOption507 = 0;
  std::int32_t checkOption517 = 0;
  std::int32_t listOption4 = 0;
  std::int32_t itemsByNumber = 0;
  std::int32_t checkOption512 = 0;
  std::int32_t customListEntry1 = 0;
  std::int32_t customListEntry2 = 0;
  std::int32_t customListEntry3 = 0;
  std::int32_t customListOwner = 0;
  std::int32_t listOption5 = 0;
  std::int32_t reportClass = 0;
  std::int32_t checkOption505 = 0;
  std::int32_t reservedOption4 = 0;
  std::int32_t checkOption198 = 0;
  std::int32_t checkOption515 = 0;
  std::int32_t payrollLayout = 0;
  std::array<std::int32_t, 5> popupFlags{};
  std::int32_t checkOption501 = 0;
  std::int32_t reportChoice5 = 0;
  std::int32_t listOption6 = 0;
  std::int32_t reportChoice6 = 0;
  std::int32_t reportChoice7 = 0;
  // Letters A to Z of an alphabetic range: bit 0 of byte 0 is A.
  std::array<std::uint8_t, 4> rangeCode{};
  std::string extraText1;      // at most 10 characters
  std::string extraText2;      // at most 10
  std::string rangeFromText;   // at most 9
  std::string rangeToText;     // at most 9
  std::string longText;        // at most 255
  std::string shortText1;      // at most 21
  std::string shortText2;      // at most 21
  std::string numberFromText;  // at most 9
  std::string numberToText;    // at most 9
  bool operator==(const SavedReportOptions&) const = default;
};

struct CustomReportFile {
  std::array<char, 4> formatTag{'T', 'w', 'x', 'y'};
  std::array<char, 4> creatorTag{'Z', 'R', 'V', 'P'};
  std::int32_t majorVersion = kCustomReportMajorVersion;
  std::int32_t minorVersion = kCustomReportMinorVersion;
  // 0: the file's own fonts; otherwise the fonts, sizes, flags and colours
  // come from the user's default style entry.
  std::int32_t styleSource = 0;
  std::int32_t extraWord = 0;
  std::int16_t reportId = 0;
  std::int16_t reportGroup = 0;
  std::int16_t reportSubKey = 0;
  std::string description;
  std::vector<SavedColumnEntry> columns;
  // fontIndex of each style is its position in fontNames.
  SavedStyleBlock styles;
  std::array<std::string, kCustomReportStyles> fontNames;
  // Files older than 6.5 keep no options and no filter ids.
  bool hasOptions = true;
  SavedReportOptions options;
  // The ids of filter slots 0 to 10, by slot number.
  std::array<std::vector<std::int32_t>, kCustomReportSlots> filterSlots;
  bool operator==(const CustomReportFile&) const = default;
};

// True for a version below 6.5, whose files hold 8-byte columns and no
// options.
bool IsOlderCustomReportVersion(std::int32_t major, std::int32_t minor);
// True for the versions in the current layout: 13.0 and 13.1.
bool IsCurrentCustomReportLayout(std::int32_t major, std::int32_t minor);

// The file's bytes; false, with nothing written, when a field does not fit
// its place (a description, text or font name too long, more than 81
// columns, a style naming a font outside the nine).
bool EncodeCustomReportFile(const CustomReportFile& file, std::vector<std::uint8_t>* bytes);
// Reads a whole file; false, with *file untouched, when it breaks a bound
// (see the policy above).
bool DecodeCustomReportFile(const std::uint8_t* bytes, std::size_t size, CustomReportFile* file);

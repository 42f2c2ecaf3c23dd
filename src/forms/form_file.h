// Custom form layout files (".frm" in the forms folder), little-endian:
//
//   0    the 58-byte file header (format mark 1, file form code, major and
//        minor version 13.00, "Emxx", creator "ZRVP", lock 0, the form
//        name in 32 bytes), zeros to 512
//   512  the layout header: form rectangle (4 x int16), forms down,
//        forms across, paper size (int16 each), element count (int32)
//   530  the elements: a 46-byte record each, followed by its data block
//        (a picture's packed DIB, a text field's own text and its NUL)
//   then the font-name list's length (int32) and the list (int16 count,
//        NUL-ended names), which the data and text fields index
//
// Older files are read too: 26-byte records before 7.05, 24-byte ones from
// "ZORV" files (1.0 only), old device-dependent pictures before 2.00; they
// are upgraded in memory and saved back as 13.00.
//
// Policy: the bytes come from a file on disk and are trusted for nothing.
// The element count, every block length, picture header, old bitmap size,
// font index, font name and text is bounded by the file and by its field,
// and a file that breaks one is refused whole. Saving writes the whole file
// beside the old one and renames it over, so a failure keeps the old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/form_layout.h"

constexpr std::int32_t kFormFileHeaderSize = 58;
constexpr std::int32_t kFormFileHeaderArea = 512;
constexpr std::int32_t kFormFileLayoutHeaderSize = 18;
constexpr std::int32_t kFormFileRecordSize = 46;
constexpr std::int32_t kFormFileOldRecordSize = 26;
constexpr std::int32_t kFormFileFirstRecordSize = 24;
constexpr std::int32_t kFormFileVersion = 1300;
constexpr std::int32_t kFormFileMaxNameLength = 31;
constexpr std::int32_t kFormFileMaxFontName = 31;
constexpr std::int16_t kFormFileList = 20112;

// The items of string list 20112.
constexpr std::int16_t kFormsFolderNameItem = 1;
constexpr std::int16_t kFormsFolderEmptyItem = 2;
constexpr std::int16_t kFormsFolderNotMadeItem = 3;
constexpr std::int16_t kFormFileExtensionItem = 4;
constexpr std::int16_t kPendingLayoutMissingItem = 5;
constexpr std::int16_t kFormFileAllNamesTakenItem = 7;
constexpr std::int16_t kFormFileNotMadeItem = 8;
constexpr std::int16_t kFormFileUnknownCodeItem = 9;
constexpr std::int16_t kFormFileUnwritableTypeItem = 10;
constexpr std::int16_t kFormFileBadMarkItem = 11;
constexpr std::int16_t kFormFileBadCreatorItem = 12;
constexpr std::int16_t kFormFileLockedItem = 13;
constexpr std::int16_t kFormFileBadVersionItem = 14;
constexpr std::int16_t kFormFileWrongTypeItem = 15;
constexpr std::int16_t kFormFileOtherCreatorItem = 16;
constexpr std::int16_t kFormFileOlderVersionItem = 17;

struct FormFileHeader {
  std::int32_t formatMark = 1;
  std::int16_t formCode = 0;  // the file's code; the form type once checked
  std::int32_t major = 13;
  std::int32_t minor = 0;
  std::string tag = "Emxx";
  std::string creator = "ZRVP";
  std::int32_t lock = 0;
  std::string formName;

  std::int32_t Version() const;
};

// The file code a form type is written with; -1 for a form type that
// cannot be written.
std::int16_t FormTypeToFileCode(std::int32_t formType);
// The form type a file code stands for; -1 for an unknown code.
std::int32_t FileCodeToFormType(std::int32_t code);

// The 58 header bytes; false when fewer are given.
bool ParseFormFileHeader(const std::uint8_t* bytes, std::size_t size, FormFileHeader* header);
// Why the header is refused: 0 when it passes, the item of string list
// 20112 that says why, or -1 for a form type outside the group (nothing to
// say). With exact the file must be of that form type, otherwise its form
// type must belong to that form group. On a pass the header's code becomes
// the form type.
std::int16_t CheckFormFileHeader(FormFileHeader* header, std::int32_t formTypeOrGroup, bool exact);
// The check of the file at path; with report each refusal is shown.
bool ReadFormFileHeader(const std::string& path, std::int32_t formTypeOrGroup, bool exact, FormFileHeader* header,
                        bool report);

// The layout held in the bytes of a whole file whose header was read; false
// (the layout emptied) when any bound is broken or the file is short.
bool DecodeFormFile(const std::uint8_t* bytes, std::size_t size, const FormFileHeader& header, FormLayout* layout);
// The bytes of the layout as a 13.00 file. Clears the elements' selected
// bit and gives every text field its own text (a standard text's words) in
// memory, as the file holds them. Empty, after item 10 of list 20112, for
// a form type that cannot be written.
std::vector<std::uint8_t> EncodeFormFile(std::int32_t formType, FormLayout* layout, const std::string& formName);

// The forms folder inside the user's data folder; empty when it has no name
// or does not exist (and could not be made when create is set). With alert
// the failure is shown.
std::string GetFormsFolder(bool create, bool alert);
// The name with its extension replaced by (or extended with) ".frm".
std::string SetFormFileExtension(const std::string& name);

// Reads the named file of the forms folder into the layout, after asking
// whether an older file may be upgraded, and upgrades it in memory and on
// disk. False when it could not be read or the user declined.
bool FormFile_Load(std::int32_t formType, FormLayout* layout, const std::string& fileName);
// Writes the layout as the whole file at path; false, the old file kept,
// when it could not be written.
bool FormFile_Save(std::int32_t formType, FormLayout* layout, const std::string& path, const std::string& formName);

// The upgrade steps of a file of the header's version and creator, in
// memory: old pictures turned into packed DIBs, renumbered fields and data
// fields no standard layout of the form type offers removed.
void UpgradeFormLayout(std::int32_t formType, const FormFileHeader& header, FormLayout* layout);
// An old device-dependent bitmap block (16-byte head, then its rows) as a
// packed DIB; empty when its head does not fit the block or its format has
// no DIB form.
std::vector<std::uint8_t> OldBitmapToPackedDib(const std::vector<std::uint8_t>& block);

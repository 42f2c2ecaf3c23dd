// The layout each user chose for each form type. The layout source (0 or 1
// a standard layout, 2 a custom file) sits in the user's settings record;
// the name of the chosen layout in a company record of kind 150 owned by
// the user's settings record, which holds from its byte 24 one text-record
// id per form type (0 to 35), the name being string 1 of that text record.
// A missing record or id means no name. Writers run inside the caller's
// update.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int16_t kKindLayoutNames = 150;
constexpr std::int32_t kLayoutNameSlots = 36;
constexpr std::int32_t kFieldLayoutNames = 807;

// The user's layout source of the form type; -1 when there is no settings
// record to read it from.
std::int32_t GetUserLayoutSource(std::int32_t formType);
// Stores the user's layout source of the form type, inside the caller's
// update; nothing without a settings record.
void SetUserLayoutSource(std::int32_t formType, std::int16_t source);
// The layout name remembered for the form type; empty for none.
std::string GetCustomLayoutName(std::int32_t formType);
// Remembers the name for the form type (an empty name forgets it), the
// record made when missing.
void SetDefaultLayoutName(std::int32_t formType, const std::string& name);

// The layout a print of the form type uses when none is given: its
// position in the main catalogue (rebuilt for the form type's group; 0 for
// none) and its source. Sales and purchases take the remembered name
// whenever the catalogue holds it, other forms only while the user's
// source is custom; otherwise the user's standard source.
struct ChosenLayout {
  std::int32_t source = 0;
  std::int32_t position = 0;
};
ChosenLayout ChooseLayoutForPrinting(std::int32_t formType);
// The layout a stored sale or purchase of the form type prints with when
// none is given: the one its card names as its printed form when the
// catalogue holds a layout of that name and form type, else the one
// ChooseLayoutForPrinting gives.
ChosenLayout ChooseTransactionLayout(std::int32_t record, std::int32_t formType);
// The position in the main catalogue of the layout of the form type that
// the card names as its printed form; -1 when it names none the catalogue
// holds.
std::int32_t CardLayoutPosition(std::int32_t card, std::int32_t formType);

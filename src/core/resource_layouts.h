// Conversion of resource data to native form. Resources are stored
// big-endian, with rectangles as top, left, bottom, right and coordinates in
// design units; GetResource converts each block once, in place, by its type,
// so that readers get native integers, Windows rectangles (left, top, right,
// bottom) and coordinates scaled to this screen's fonts.
//
// The converter trusts no count it reads: a list whose entries would run past
// the block stops the conversion and the block counts as malformed (-1).
// Types the table does not know ('ALRT', 'DITL', 'DLOG' among them) are left
// as stored; their readers convert them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/wintypes.h"

// A resource type: the four characters of its code, first character in the
// high byte ("WIND" is 0x57494E44).
using ResType = std::uint32_t;

constexpr ResType MakeResType(const char (&code)[5]) {
  return (static_cast<ResType>(static_cast<std::uint8_t>(code[0])) << 24) |
         (static_cast<ResType>(static_cast<std::uint8_t>(code[1])) << 16) |
         (static_cast<ResType>(static_cast<std::uint8_t>(code[2])) << 8) |
         static_cast<ResType>(static_cast<std::uint8_t>(code[3]));
}

// Converts the resource block (a memory block) in place and answers the
// number of bytes the converted data occupies (what a 'WinI' element of the
// type takes up); 0 for a type not in the table, -1 when the data does not
// fit the block.
std::int32_t SwapResourceData(ResType type, void* block);
// The same over bytes of a known length.
std::int32_t SwapResourceBytes(ResType type, std::uint8_t* data, std::size_t size);

// Converts a stored short rectangle (four big-endian 16-bit values, top,
// left, bottom, right) in place to native values in the same order, scaled
// when the scaling switch is on: with the kept factors, or with the alert
// rule ('ALRT', 'DLOG' and 'DITL' rectangles converted by the dialog manager).
void ConvertStoredRect16(std::uint8_t* data, bool alertRule);

// Scaled coordinates: v times the horizontal (vertical) factor, truncated
// toward zero; v itself while the scaling switch is off.
std::int32_t ScaleHorizontal(std::int32_t v);
std::int32_t ScaleVertical(std::int32_t v);
// Scales a Windows rectangle in place.
void ScaleRect(win::RECT* rect);
// The inverse: a screen rectangle back in resource units (rounded), itself
// while the scaling switch is off.
void UnscaleRect(win::RECT* rect);

// The scaling switch: on at start; routines that need design units switch it
// off around their work.
void SetScaling(bool on);
bool ScalingOn();

// Sets the factors' numerators and denominators (the font set-up at
// start-up); each factor is computed at its first use and kept from then on.
// Defaults: 5/6 horizontally, 10/13 vertically.
void SetScaleFactors(std::int32_t hn, std::int32_t hd, std::int32_t vn, std::int32_t vd);
// Forgets the kept factors and restores the defaults.
void ResetScaleFactors();

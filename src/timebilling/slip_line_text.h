// The description a sale line takes from the activity slips it bills: the
// activity's name (or its description, when the activity says so), or the
// slips' notes. Summarised lines gather the notes of every slip of the
// group, joined by line breaks, as long as the whole text stays within
// kSlipLineTextLimit bytes; a note that would pass it is left out whole.
// Texts are UTF-8 and are never cut inside a character.
#pragma once

#include <cstdint>
#include <string>

constexpr int kSlipLineTextLimit = 255;

struct SlipLineTextOptions {
  bool summarise = false;        // one line for each group of slips
  bool describeByNotes = false;  // the slips' notes instead of the activity
};

// The text so far becomes the line's text for one more slip of the
// activity with the notes text record (0 for none).
void GetSlipLineText(std::int32_t activity, std::int32_t notes, const SlipLineTextOptions& options,
                     std::string* text);

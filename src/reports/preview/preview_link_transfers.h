// One transfer of a drill-down link, applied to the window the link opened
// (the current window). Its four words are the transfer's kind, the window
// field, the source field and the target field (low 16 bits of each): the
// source field's value for the figure's record is read into a buffer and
// the same buffer handed to the target field, for the record (kinds 0, 1
// and 3) or in the window field's place (kinds 2 and 4); kinds 1 and 3
// first make the window field the field in edit. A window field the opened
// window does not have is left alone; kinds above 4 pass nothing.
#pragma once

#include <cstdint>

void ApplyLinkTransfer(const std::int32_t words[4], std::int32_t recordId);

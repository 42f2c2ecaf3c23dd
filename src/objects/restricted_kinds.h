// The signed-on user's restricted transaction kinds: a set of 256 window
// kinds whose transactions the user may not see. Sign-on fills it with the
// user's restrictions; record list builders leave out the records of a
// restricted kind when asked to honour restrictions.
#pragma once

#include <cstdint>

void ClearRestrictedKinds();
void SetKindRestricted(std::int32_t kind, bool restricted);
// False for a kind outside 0 to 255.
bool IsKindRestricted(std::int32_t kind);
// Whether any kind that matters for the record type is restricted: the
// transaction kinds of journal lines (type 7) or of sales and purchases
// (type 15); false for other types.
bool HasRestrictedKinds(std::int16_t recordType);
// Whether a record of the type carries a restricted transaction kind;
// records of other types never do.
bool IsRecordOfRestrictedKind(std::int16_t recordType, const std::uint8_t* record);

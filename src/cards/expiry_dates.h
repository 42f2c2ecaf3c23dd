// The expiry date of a payment card: two-digit month, a slash and a
// two-digit year ("03/27"). NormalizeExpiryDate turns what was typed or
// imported into that form and refuses a malformed date or one already past
// (by the program's date of today).
#pragma once

#include <string>

// True when the text is empty or a date not yet past; the text then holds
// the normalised date. A month alone takes its year from the previous date
// when that has five characters, else from today. A refusal leaves the
// text as it was and, with alert set, says so.
bool NormalizeExpiryDate(std::string& text, bool alert, const std::string& previous);

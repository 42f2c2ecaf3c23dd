// The account a set-up window's account field names: typed as an account
// number ("1-1100", "11100"), or by name while accounts are chosen by name,
// and the text such a field shows for an account.
#pragma once

#include <cstdint>
#include <string>

// 0 for a text of blanks only, -1 when no account has the number (or the
// name, blanks around it and case aside).
std::int32_t TypedAccount(const std::string& typed, bool byName);
// The account's number text, or its name; empty for a missing account.
std::string AccountFieldText(std::int32_t account, bool byName);

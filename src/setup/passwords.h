// User passwords: the stored form is a salted, slow hash (PBKDF2 with
// HMAC-SHA256, a random salt per password and the work factor kept with it),
// of the password upper-cased so that passwords stay case-insensitive. The
// check recomputes the hash with the stored salt and work factor and
// compares in constant time. Neither the password nor its hash is ever
// logged or written to a settings file.
#pragma once

#include <cstdint>
#include <string>

constexpr std::uint32_t kPasswordWorkFactor = 120000;

// The stored form: "pbkdf2-sha256$<work factor>$<salt hex>$<hash hex>".
std::string HashUserPassword(const std::string& password);
// Whether the entered password matches the stored form; false for a stored
// form that does not parse.
bool CheckUserPassword(const std::string& entered, const std::string& stored);

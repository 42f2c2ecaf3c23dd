// Secrets the program must send somewhere and so must read back (the
// online-service password, the mail server's password): kept at rest only
// encrypted (AES-256-GCM, a fresh nonce each time) under a key that never
// enters the company file or the settings store. The key is 32 random
// bytes in a key file of the user's settings folder
// ($XDG_CONFIG_HOME/zorv/service.key, else ~/.config/zorv/service.key),
// made on first use with permissions that let only the user read it
// (folder 0700, file 0600); a key file that others can read, that is not a
// plain file of the user or that has the wrong size is refused rather than
// used. The associated data ties a stored form to its use, so one secret's
// form cannot stand in for another's. Secrets are never logged or shown.
#pragma once

#include <string>

// The stored form: "aes256gcm$<nonce hex>$<cipher text and tag hex>"; an
// empty secret is stored empty. Empty on failure (no key).
std::string EncryptStoredSecret(const std::string& plain, const char* associatedData);
// The secret of a stored form; false when it cannot be read (another key,
// other associated data, a damaged or unknown form).
bool DecryptStoredSecret(const std::string& stored, const char* associatedData, std::string* plain);

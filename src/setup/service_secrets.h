// The online-service password, which the program must send to the service
// and so must be able to read back: it is kept in the company file only
// encrypted (AES-256-GCM, a fresh nonce each time), under a key that never
// enters the company file. The key is 32 random bytes in a key file of the
// user's settings folder ($XDG_CONFIG_HOME/zorv/service.key, else
// ~/.config/zorv/service.key), made on first use with permissions that let
// only the user read it (folder 0700, file 0600); a key file that others
// can read, that is not a plain file of the user or that has the wrong
// size is refused rather than used. Someone with the company file alone
// cannot read the password; someone who can read the user's files can.
// The password is never logged and never shown.
#pragma once

#include <string>

// The stored form: "aes256gcm$<nonce hex>$<cipher text and tag hex>"; an
// empty password is stored empty. Empty on failure (no key).
std::string EncryptServicePassword(const std::string& password);
// The password of a stored form; false when it cannot be read (another
// key, a damaged or unknown form).
bool DecryptServicePassword(const std::string& stored, std::string* password);

// Company text 25: stores the encrypted password inside the caller's
// update; false when it could not be encrypted.
bool StoreServicePassword(const std::string& password);
// The stored password; false when none can be read.
bool LoadServicePassword(std::string* password);

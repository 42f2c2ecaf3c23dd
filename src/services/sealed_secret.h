// A secret (a password) kept sealed in memory: encrypted with AES-256-GCM
// under a key made at random for this run, so it lies in no plain copy
// between uses. Open answers the plain text for one use; the caller wipes
// it with WipeSecret as soon as it is handed on.
#pragma once

#include <string>

class SealedSecret {
 public:
  SealedSecret() = default;
  ~SealedSecret() { Clear(); }
  SealedSecret(const SealedSecret&) = delete;
  SealedSecret& operator=(const SealedSecret&) = delete;

  void Seal(const std::string& plain);
  // The plain text; empty when none is kept or the seal does not open.
  std::string Open() const;
  bool Empty() const { return sealed_.empty(); }
  void Clear();

 private:
  std::string sealed_;  // nonce, then cipher text and tag
};

// Overwrites the text's bytes, then empties it.
void WipeSecret(std::string* text);

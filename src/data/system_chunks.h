// Data cut into chunks of company-wide system records (record type 1): the
// per-user data block (kind 3) and the company font list (kind 5).
//
// A chunk's header holds its kind at 12, its owner (a user id, 0 for the
// company) at 16, its sequence number from 0 at 20 and the marker 1 at 22;
// its 600 data bytes start at 24. A user block is a 16-bit count of 134-byte
// entries and the entries, cut into chunks; the font list is a 16-bit count
// at 24 of the first chunk and NUL-terminated names in 598 bytes from 26 of
// every chunk, a name running on into the next chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kUserBlobEntrySize = 134;
constexpr int kChunkDataOffset = 24;
constexpr int kChunkDataSize = 600;
constexpr std::int32_t kFieldUserBlob = 525;
constexpr std::int32_t kFieldUserExtra = 700;

using UserBlob = std::vector<std::uint8_t>;  // the entries, without the count
using CompanyStringList = std::vector<std::string>;

// The company font list, rebuilt when the company settings are reloaded.
extern CompanyStringList CompanyFontList;

void ReadUserBlobEntry(std::int32_t n, std::uint8_t* buffer);
UserBlob LoadUserBlob(std::int32_t userId);
UserBlob LoadCurrentUserBlob();
// Inside an update.
void SaveUserBlob(const UserBlob& block, std::int32_t userId);
void SaveCurrentUserBlob(const UserBlob& block);

// With no file open an existing list stays as it is.
void LoadCompanyStringList(CompanyStringList* list);
// Inside an update.
void SaveCompanyStringList(const CompanyStringList& list);

// Direct access to the company file outside the engine, to identify files
// of other products by their first block. Each call sets the last file error
// (0 on success) and its step and gives it.
#pragma once

#include <cstdint>

constexpr int kRawBlockSize = 1024;

std::int32_t RawFile_Open();
std::int32_t RawFile_ReadBlock(std::int32_t blockNumber);
std::int32_t RawFile_Close();
std::int32_t RawFile_CloseAndDelete();
// The 1,024-byte buffer of the company file's first block.
const std::uint8_t* RawFileBlock();

// The last file error: the error code of the last failed file operation of
// the program (0 none) and the step it failed in (an operation number of
// string list 301). Every file operation sets it; the file error alert
// reports it.
#pragma once

#include <cstdint>

struct FileErrorState {
  std::int32_t code;
  std::int16_t step;
};

extern FileErrorState LastFileError;

inline void SetLastFileError(std::int32_t code, std::int16_t step) { LastFileError = {code, step}; }

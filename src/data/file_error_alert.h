// The file error alert (303): the error number, the failed operation's name
// and, for the program's own file operations, the system's text.
#pragma once

#include <cstdint>

constexpr std::int16_t kFileErrorAlert = 303;

// Shows the alert and gives the button pressed (2 is Cancel).
std::int16_t ShowFileErrorAlert(std::int16_t operation, std::int32_t error);
// Reports a pending file error; Cancel sets the error flag. The quit flag is
// cleared afterwards; the pending error stays.
void CheckFileIoError();

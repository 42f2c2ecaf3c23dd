// The print output mode: where printed output goes, as the one program-wide
// word the printing manager keeps (OutputDestination): 0 the printer, 1 a
// file that becomes a mail attachment, 2 the printer-backed special
// destination, 3 a file of printed forms or reports. The printer's
// information context is made only in modes 0 and 2. A mode outside 0 to 3
// is refused and the mode stays as it was.
#pragma once

#include <cstdint>

std::int32_t GetPrintOutputMode();
// False, with the mode unchanged, for a mode outside 0 to 3.
bool SetPrintOutputMode(std::int32_t mode);
bool IsPrintOutputNormal();
bool IsPrintOutputToMailFile();
bool IsPrintOutputMode2();
bool IsPrintOutputToFile();
// Each sets its mode when on and the normal mode when off.
void SetPrintToFileMode(bool on);
void SetPrintOutputMode2(bool on);
void SetPrintFormsToFileMode(bool on);
void ResetPrintOutputMode();
// Back to the printer, with the printer's page measured again.
void ResetPrintOutputModeAndPage();

// Holds a mode for its lifetime and puts the one before it back, so that an
// output sent to a file never leaves later printing without its printer.
class PrintOutputModeScope {
 public:
  explicit PrintOutputModeScope(std::int32_t mode);
  ~PrintOutputModeScope();
  PrintOutputModeScope(const PrintOutputModeScope&) = delete;
  PrintOutputModeScope& operator=(const PrintOutputModeScope&) = delete;

 private:
  std::int32_t previous_;
};

// The print output mode's accessors over the printing manager's
// destination word (print_output_mode.h).
#include "services/print_output_mode.h"

#include "services/printing_manager.h"

std::int32_t GetPrintOutputMode() { return OutputDestination; }

bool SetPrintOutputMode(std::int32_t mode) {
  if (mode < kOutputPrinter || mode > kOutputPdfFile) return false;
  OutputDestination = mode;
  return true;
}

bool IsPrintOutputNormal() { return OutputDestination == kOutputPrinter; }
bool IsPrintOutputToMailFile() { return OutputDestination == kOutputMail; }
bool IsPrintOutputMode2() { return OutputDestination == kOutputFaxPrinter; }
bool IsPrintOutputToFile() { return OutputDestination == kOutputPdfFile; }

void SetPrintToFileMode(bool on) { OutputDestination = on ? kOutputMail : kOutputPrinter; }
void SetPrintOutputMode2(bool on) { OutputDestination = on ? kOutputFaxPrinter : kOutputPrinter; }
void SetPrintFormsToFileMode(bool on) { OutputDestination = on ? kOutputPdfFile : kOutputPrinter; }

void ResetPrintOutputMode() { OutputDestination = kOutputPrinter; }

void ResetPrintOutputModeAndPage() {
  ResetPrintOutputMode();
  GetPageSize();
}

PrintOutputModeScope::PrintOutputModeScope(std::int32_t mode) : previous_(OutputDestination) {
  SetPrintOutputMode(mode);
}

PrintOutputModeScope::~PrintOutputModeScope() { OutputDestination = previous_; }

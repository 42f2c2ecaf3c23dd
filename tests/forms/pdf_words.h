// What the forms tests read back from the PDF files they print: the output
// of a command, the words of each page with their boxes (pdftotext -bbox),
// and the answer typed into the Save dialog of a PDF file.
#pragma once

#include <string>
#include <vector>

#include "win/headless.h"
#include "win/input.h"

namespace formstest {

// The output of a shell command.
std::string CommandOutput(const std::string& command);

struct PdfWord {
  std::string text;
  double left, top, right, bottom;  // thousandths of an inch
  int page;                         // from 0
};

// The words of each page of the PDF file, in the order pdftotext lists them.
std::vector<PdfWord> PdfWords(const std::string& path);

// Replaces the file dialog's name with the typed text and presses Return.
inline void AnswerFileDialog(const std::string& typed) {
  win::headless::InjectKey(win::VK_CONTROL, true);
  win::headless::PressKey('A');
  win::headless::InjectKey(win::VK_CONTROL, false);
  win::headless::TypeText(typed);
  win::headless::PressKey(win::VK_RETURN);
}

}  // namespace formstest

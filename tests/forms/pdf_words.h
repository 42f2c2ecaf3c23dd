// What the forms tests read back from the PDF files they print: the output
// of a command, the words of each page with their boxes (pdftotext -bbox),
// and the answer typed into the Save dialog of a PDF file.
#pragma once

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "win/headless.h"
#include "win/input.h"

namespace formstest {

inline std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

struct PdfWord {
  std::string text;
  double left, top, right, bottom;  // thousandths of an inch
  int page;                         // from 0
};

inline std::vector<PdfWord> PdfWords(const std::string& path) {
  const std::string xml = CommandOutput("pdftotext -bbox '" + path + "' -");
  std::vector<PdfWord> words;
  const std::regex pattern(
      R"re(<page|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  int page = -1;
  const double k = 1000 / 72.0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pattern); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m.str(0) == "<page") {
      ++page;
      continue;
    }
    words.push_back({m.str(5), std::stod(m.str(1)) * k, std::stod(m.str(2)) * k, std::stod(m.str(3)) * k,
                     std::stod(m.str(4)) * k, page});
  }
  return words;
}

// Replaces the file dialog's name with the typed text and presses Return.
inline void AnswerFileDialog(const std::string& typed) {
  win::headless::InjectKey(win::VK_CONTROL, true);
  win::headless::PressKey('A');
  win::headless::InjectKey(win::VK_CONTROL, false);
  win::headless::TypeText(typed);
  win::headless::PressKey(win::VK_RETURN);
}

}  // namespace formstest

#include "forms/pdf_words.h"

#include <cstdio>
#include <regex>

namespace formstest {

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::vector<PdfWord> PdfWords(const std::string& path) {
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

}  // namespace formstest

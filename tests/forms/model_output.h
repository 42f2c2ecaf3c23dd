// Running a model written apart from the code: the input lines go to the
// Python script beside the tests, one answer line comes back for each. The
// random cases of a run come from one seed: ZORV_SEED when set, else random.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "python_command.h"
#include "temp_folder.h"

namespace formsmodel {

// The script's output lines for the input lines; empty when it failed.
inline std::vector<std::string> ModelAnswers(const std::string& script, const std::vector<std::string>& inputs) {
  TempFolder folder;
  const std::string input = folder.Path() + "/cases.txt";
  {
    std::ofstream file(input);
    for (const std::string& line : inputs) file << line << "\n";
  }
  const std::string command = PythonCommand() + " " ZORV_TEST_SOURCE_DIR "/" + script + " < " + input;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::vector<std::string> answers;
  std::string line;
  char buffer[1024];
  // A line longer than the buffer comes in pieces: it ends at its newline.
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    line += buffer;
    if (line.back() != '\n') continue;
    line.pop_back();
    answers.push_back(line);
    line.clear();
  }
  if (!line.empty()) answers.push_back(line);
  if (pclose(pipe) != 0) return {};
  return answers;
}

// The seed of a run's random cases; a test shows it on failure.
inline std::uint32_t ModelSeed() {
  const char* text = std::getenv("ZORV_SEED");
  return text != nullptr ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : std::random_device{}();
}

}  // namespace formsmodel

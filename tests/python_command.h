// The Python interpreter the tests' helper scripts run under: the one
// ZORV_TEST_PYTHON names (CTest asks for it once for the whole run), else
// asked once per test program. A "python3" found on the path may be a shell
// shim that starts several programs before Python itself, which costs far
// more than the scripts when a test runs one per case.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// The interpreter's full path, quoted for a shell command; "python3" when
// Python cannot tell its own path.
inline const std::string& PythonCommand() {
  static const std::string command = [] {
    const char* named = std::getenv("ZORV_TEST_PYTHON");
    std::string path = named != nullptr ? named : "";
    FILE* pipe = path.empty() ? popen("python3 -c 'import sys; print(sys.executable)' 2>/dev/null", "r") : nullptr;
    if (pipe != nullptr) {
      char buffer[4096];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) path += buffer;
      pclose(pipe);
    }
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (path.empty() || path.find('\'') != std::string::npos) return std::string("python3");
    return "'" + path + "'";
  }();
  return command;
}

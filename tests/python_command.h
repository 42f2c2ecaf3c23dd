// The Python interpreter the tests' helper scripts run under, asked once
// per test program: a "python3" found on the path may be a shell shim that
// starts several programs before Python itself, which costs far more than
// the scripts when a test runs one per case.
#pragma once

#include <cstdio>
#include <string>

// The interpreter's full path, quoted for a shell command; "python3" when
// Python cannot tell its own path.
inline const std::string& PythonCommand() {
  static const std::string command = [] {
    std::string path;
    if (FILE* pipe = popen("python3 -c 'import sys; print(sys.executable)' 2>/dev/null", "r")) {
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

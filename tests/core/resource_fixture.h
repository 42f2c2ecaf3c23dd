// Resource files for tests: fixtures are written as resource source text and
// compiled by the built resource compiler into a fresh temporary folder.
#pragma once

#include <string>

namespace resource_test {

// A new empty temporary folder, ending in "/".
std::string NewTempFolder();

// Compiles the source text into folder; fails the test when it does not.
void CompileSource(const std::string& folder, const std::string& source);

// Copies one of the built resource files into folder.
void CopyBuiltFile(const std::string& name, const std::string& folder);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace resource_test

/*
 * Gives the resource tests their temporary folders and moves whole files in and out of them,
 * running the built resource compiler on source text.
 */
#include "resource_fixture.h"

#include "bin_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace resource_test {


std::string NewTempFolder() {
  std::string pattern = "/tmp/zorv_res_XXXXXX";
  // mkdtemp replaces the six X in place, so pattern itself then holds the folder's name.
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  return pattern + "/";
}

void CompileSource(const std::string& folder, const std::string& source) {
  WriteWholeFile(folder + "fixture.rdef", source);
  std::string command = TestBinFolder() + "rescomp --out " + folder + " " + folder + "fixture.rdef";
  // A failed assertion leaves only this function; the calling test goes on.
  ASSERT_EQ(std::system(command.c_str()), 0) << source;
}

void CopyBuiltFile(const std::string& name, const std::string& folder) {
  WriteWholeFile(folder + name, ReadWholeFile(TestBinFolder() + name));
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  // A file that cannot be opened gives an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace resource_test

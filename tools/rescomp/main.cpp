// rescomp: the resource compiler and dumper.
//   rescomp --out FOLDER --program TABLE.cpp SOURCE...
//       compiles the sources into the resource files they name (written into
//       FOLDER) and the program-file resources (written as C++ to TABLE.cpp)
//   rescomp --dump FILE
//       prints a built resource file back as source
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compile.h"
#include "dump.h"
#include "fork.h"
#include "program_table.h"
#include "source.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: rescomp --out FOLDER --program TABLE.cpp SOURCE...\n       rescomp --dump FILE\n");
  return 2;
}

// Lets a caller report and leave in one statement. The status is 1 for work that failed, while
// Usage gives 2 for a bad command line.
int Failed(const std::string& message) {
  std::fprintf(stderr, "rescomp: %s\n", message.c_str());
  return 1;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  // A failed open leaves the stream in a failed state and the write then does nothing, so the test
  // on return reports it as well.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int Dump(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed(path + ": cannot open");
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string source, error;
  // With no slash in the path, find_last_of gives npos and adding 1 wraps to 0, so the whole path
  // is the name; "out/app.res" gives "app.res".
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (!rescomp::DumpResourceFile(name, bytes.str(), &source, &error)) return Failed(path + ": " + error);
  std::fwrite(source.data(), 1, source.size(), stdout);
  return 0;
}

int Build(const std::string& folder, const std::string& table, const std::vector<std::string>& paths) {
  // Sized up front so that each source keeps its own token list, in command-line order.
  std::vector<std::vector<rescomp::Token>> sources(paths.size());
  std::string error;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!rescomp::TokenizeSource(paths[i], &sources[i], &error)) return Failed(error);
  }
  rescomp::Compilation result;
  // Every source has been read and compiled before the first write, so an error up to here leaves
  // the output folder untouched. Files written before a later failure stay.
  if (!rescomp::Compile(sources, &result, &error)) return Failed(error);
  for (const rescomp::OutputFile& file : result.files) {
    std::string bytes;
    if (!rescomp::WriteResourceFork(file.resources, &bytes, &error)) return Failed(file.name + ": " + error);
    if (!WriteWhole(folder + "/" + file.name, bytes)) return Failed(folder + "/" + file.name + ": cannot write");
  }
  // Without --program the table name is empty and no table is written.
  if (!table.empty() && !WriteWhole(table, rescomp::ProgramTableSource(result.program)))
    return Failed(table + ": cannot write");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--dump") return Dump(args[1]);
  std::string folder, table;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An option takes the next argument as its value. As the last argument it has none and falls
    // through to the source paths. A repeated option keeps its last value.
    if (args[i] == "--out" && i + 1 < args.size()) {
      folder = args[++i];
    } else if (args[i] == "--program" && i + 1 < args.size()) {
      table = args[++i];
    } else {
      paths.push_back(args[i]);
    }
  }
  if (folder.empty() || paths.empty()) return Usage();
  return Build(folder, table, paths);
}

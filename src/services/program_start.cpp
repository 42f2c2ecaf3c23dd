// The outside-program starter (program_start.h).
#include "services/program_start.h"

#include "sys/files.h"
#include "sys/paths.h"
#include "sys/process.h"

namespace {

// A program-form path with the system's separators, still Windows-1252:
// the process layer converts the code page of every argument.
std::string SystemSeparators(const char* path) {
  std::string text = path;
  for (char& c : text) c = c == '\\' ? '/' : c;
  return text;
}

}  // namespace

std::vector<std::string> ProgramArguments(const ProgramRunner& runner) {
  std::vector<std::string> args{runner.program.GetPathText()};
  if (runner.arguments.GetLength() > 0) args.emplace_back(runner.arguments.c_str());
  if (runner.document.HasPath()) args.push_back(SystemSeparators(runner.document.GetPathText()));
  return args;
}

std::int32_t RunProgramAndWait(ProgramRunner& runner, bool /*quote*/, bool wait) {
  if (runner.program.IsEmpty() || !sys::FileExists(runner.program.GetPathText())) return 0;
  const std::vector<std::string> args = ProgramArguments(runner);
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  sys::PROCESS_INFORMATION process{};
  if (!sys::CreateProcess(argv.data(), nullptr, &process)) return 0;
  if (wait) sys::WaitForSingleObject(process.hProcess, sys::INFINITE);
  sys::CloseHandle(process.hProcess);
  return 1;
}

void InstallProgramStarter() { SetProgramStarter(RunProgramAndWait); }

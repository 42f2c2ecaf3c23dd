/*
 * Keeps one registered starter function and sends the start of a runner through it; with none
 * registered, a start gives 0.
 */
#include "data/program_runner.h"

namespace {

ProgramStarter programStarter = nullptr;

}  // namespace

void SetProgramStarter(ProgramStarter starter) { programStarter = starter; }

ProgramRunner::ProgramRunner(const FileSpec& programFile) { program = programFile; }

std::int32_t ProgramRunner::Start() { return Start(false, false); }

std::int32_t ProgramRunner::Start(bool quotePaths, bool wait) {
  return programStarter != nullptr ? programStarter(*this, quotePaths, wait) : 0;
}

std::int32_t ProgramRunner::SetDocument(const FileSpec& file) {
  document = file;
  // The check reads the document just stored, so the assignment comes first.
  documentExists = DocumentExists();
  if (!documentExists) document.Clear();
  return documentExists;
}

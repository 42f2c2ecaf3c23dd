// ProgramRunner describes an outside program to start: the program file,
// the document handed to it and an argument text. Starting it and waiting
// for it belong to the outside-services layer, which registers the runner.
#pragma once

#include <cstdint>

#include "data/file_spec.h"

class ProgramRunner {
 public:
  ProgramRunner() = default;
  explicit ProgramRunner(const FileSpec& program);
  virtual ~ProgramRunner() = default;

  // Starts without quoting the paths and without waiting.
  virtual std::int32_t Start();
  // Starts, quoting the paths and waiting for the end as asked; 1 when started.
  virtual std::int32_t Start(bool quotePaths, bool wait);

  std::int32_t ProgramExists() const { return FileSpec_ExistsIfSet(program); }
  std::int32_t DocumentExists() const { return FileSpec_ExistsIfSet(document); }
  // Sets the document; a file that does not exist leaves it empty. Gives
  // whether it exists.
  std::int32_t SetDocument(const FileSpec& file);

  FileSpec program;
  FileSpec document;
  std::int32_t documentExists = 0;
  CString arguments;
};

using ProgramStarter = std::int32_t (*)(ProgramRunner& runner, bool quotePaths, bool wait);
void SetProgramStarter(ProgramStarter starter);

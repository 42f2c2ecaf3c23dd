// The set-up the export and import benchmarks share: the program's
// resources open and a fresh company file holding the seeded books' chart,
// and an import run of a prepared file timed on its own.
#pragma once

#include <chrono>
#include <string>

#include "data/updates.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "objects/bench/bench_company.h"
#include "objects/books.h"

// Opens the program's resources (the kinds' field lists and texts),
// generates the books of that many transactions in the company file's
// folder and creates their accounts; false when the generator did not run.
inline bool SeedBooksChart(CompanyFileForBench& file, int transactions, books::Books* b) {
  OpenProgramResources();
  if (!books::Generate(transactions, file.Folder("books"))) return false;
  *b = books::Read(file.Folder("books"));
  BeginUpdate();
  books::CreateAccounts(b);
  EndUpdate();
  return true;
}

// Opens the file for the run the settings describe and imports it; the
// seconds the run took, or -1 when the file did not open.
inline double TimedImport(const std::string& path) {
  if (OpenImportFile(path.c_str(), ImportSettings.delimiterType) != kImportFileOpened) return -1;
  ResetImportReader();
  ImportSettings.direction = 1;
  const auto start = std::chrono::steady_clock::now();
  RunImport();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

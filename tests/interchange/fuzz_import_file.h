// What the import fuzz targets share: the input after its first byte
// written as a comma file and imported quietly and unattended with the
// given run settings, the columns matched as the target says (in order,
// for most).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/failure.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"

namespace fuzzimport {

// Column n feeds field-list position n.
inline void MatchInOrder(std::int32_t kind) {
  ImportFieldOrder.assign(static_cast<std::size_t>(CountImportFields(kind)), 0);
  for (std::size_t p = 0; p < ImportFieldOrder.size(); ++p) ImportFieldOrder[p] = static_cast<std::int16_t>(p + 1);
}

// Imports data[1..size) as the file at path; the settings' kind, duplicate
// and identification options are used, match pairs the kind's fields with
// the file's columns.
inline void ImportCommaFile(const std::string& path, const std::uint8_t* data, std::size_t size,
                            const ImportRunSettings& settings, void (*match)(std::int32_t kind)) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) __builtin_trap();
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
  ImportSettings = settings;
  ImportSettings.quiet = true;
  ImportSettings.unattended = true;
  match(settings.importKind);
  if (OpenImportFile(path.c_str(), kImportComma) != kImportFileOpened) return;
  ImportSettings.delimiterType = kImportComma;
  ResetImportReader();
  if (!OpenImportLog(true)) __builtin_trap();
  ImportSettings.direction = 1;
  RunImport();
  ProgramFailureFlag = 0;
}

}  // namespace fuzzimport

// The fixture of the export tests: the importers' company file, where the
// tests bring records in through the importers, an export run of chosen
// fields into a file of the test's folder, and a check of that file by
// Python's csv module against the rows the test expects.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/file_access.h"
#include "interchange/export_run.h"
#include "interchange/export_writer.h"
#include "interchange/import_dialogs.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/importer_fixture.h"
#include "python_command.h"
#include "sys/codepage.h"

namespace importertest {

using Rows = std::vector<std::vector<std::string>>;

class ExportTest : public ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    SetExportRun(RunExportFile);
  }
  void TearDown() override {
    ExportChoices = ExportChoiceSettings{};
    ExportFilters = ExportFilterSettings{};
    ImporterTest::TearDown();
  }

  std::string ExportPath() const { return Folder() + "/export.txt"; }

  // Exports the kind's fields in the given order (all of its fields when
  // none are given) through the run, as the matching window leaves them.
  void Export(std::int32_t kind, std::vector<std::int16_t> fields = {}, std::int32_t delimiter = kImportComma) {
    const ImportFieldList list(kind);
    if (fields.empty()) {
      for (std::int32_t p = 1; p <= list.Count(); ++p) fields.push_back(list.GetField(p));
    }
    ImportSettings.importKind = kind;
    ImportSettings.delimiterType = delimiter;
    ImportFieldOrder.assign(static_cast<std::size_t>(list.Count()), 0);
    for (std::size_t k = 0; k < fields.size(); ++k) {
      for (std::int32_t p = 1; p <= list.Count(); ++p) {
        if (list.GetField(p) == fields[k]) ImportFieldOrder[static_cast<std::size_t>(p - 1)] = static_cast<std::int16_t>(k + 1);
      }
    }
    std::remove(ExportPath().c_str());
    ASSERT_EQ(CreateEmptyFile(ExportPath().c_str()), 0);
    FileHandle file = InvalidFileHandle();
    ASSERT_EQ(FSOpen(ExportPath().c_str(), &file), 0);
    ImportReader.file = file;
    ImportReader.filePath = ExportPath().c_str();
    ImportReader.delimiterType = delimiter;
    BeginExportOutput();
    ImportSettings.direction = 2;
    RunImport();
  }

  bool ExportFileExists() const { return std::ifstream(ExportPath()).good(); }

  // Reads the export with Python's csv module and compares it, field by
  // field, with the rows ({} an empty line); texts are Windows-1252.
  void ExpectRows(const Rows& rows, std::int32_t delimiter = kImportComma) {
    const std::string json = Folder() + "/expected.json";
    std::ofstream out(json, std::ios::binary);
    out << "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      out << (r ? ",[" : "[");
      for (std::size_t c = 0; c < rows[r].size(); ++c) out << (c ? "," : "") << Json(rows[r][c]);
      out << "]";
    }
    out << "]";
    out.close();
    const std::string command = PythonCommand() + " " ZORV_TEST_SOURCE_DIR "/check_csv.py " + json + " " + ExportPath() +
                                (delimiter == kImportTab ? " tab" : "") + " 1>&2";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(ExportPath());
  }

  std::string Folder() const { return dir_; }

 private:
  static std::string Json(const std::string& ansi) {
    const std::string text = sys::Utf8FromAnsi(ansi.c_str());
    std::string q = "\"";
    for (const char c : text) {
      if (static_cast<unsigned char>(c) < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
        q += escaped;
        continue;
      }
      if (c == '"' || c == '\\') q += '\\';
      q += c;
    }
    return q + "\"";
  }
};

}  // namespace importertest

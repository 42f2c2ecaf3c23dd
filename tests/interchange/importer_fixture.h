// The fixture of the record importers' tests: the chart tests' company file
// (every classification's top header), an import run of given bytes or of
// rows written by Python's csv module with the columns matched in order,
// and the log and summary of the run.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "ledger/chart_fixture.h"
#include "python_command.h"

namespace importertest {

class ImporterTest : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ImportSettings = ImportRunSettings{};
    ImportSettings.quiet = true;
    ImportSettings.unattended = true;
  }
  void TearDown() override {
    ImportSettings = ImportRunSettings{};
    ImportFieldOrder.clear();
    ProgramFailureFlag = 0;
    ChartTest::TearDown();
  }

  // Matches the kind's field-list positions to the given columns (0 none)
  // for the runs that follow (a run frees the matching when it ends).
  void MatchColumns(std::int32_t kind, const std::vector<std::int16_t>& columns) {
    kind_ = kind;
    columns_ = columns;
  }
  // Matches column n to field-list position n for every field.
  void MatchInOrder(std::int32_t kind) {
    std::vector<std::int16_t> columns;
    for (std::int16_t p = 1; p <= CountImportFields(kind); ++p) columns.push_back(p);
    MatchColumns(kind, columns);
  }

  // Matches only the columns of the fields some record gives, as a file
  // holding just those columns would be matched.
  void MatchFieldsGiven(std::int32_t kind, const std::vector<std::map<std::int16_t, std::string>>& records) {
    const ImportFieldList list(kind);
    std::vector<std::int16_t> columns;
    for (std::int16_t p = 1; p <= list.Count(); ++p) {
      bool given = false;
      for (const auto& values : records) given = given || values.count(list.GetField(p)) != 0;
      columns.push_back(given ? p : 0);
    }
    MatchColumns(kind, columns);
  }

  // One comma record of that many fields: the given ones, the rest empty.
  static std::string CommaRow(const std::map<int, std::string>& fields, int count) {
    std::string row;
    for (int field = 1; field <= count; ++field) {
      if (field > 1) row += ",";
      const auto found = fields.find(field);
      if (found != fields.end()) row += found->second;
    }
    return row + "\n";
  }

  void Run(const std::string& bytes) {
    const std::string path = dir_ + "/records.csv";
    std::ofstream(path, std::ios::binary) << bytes;
    RunFile(path);
  }

  // Writes the rows with Python's csv module and imports the file.
  void RunRows(const std::vector<std::vector<std::string>>& rows) {
    const std::vector<std::string> files = WriteCsvFiles({rows});
    if (!files.empty()) RunFile(files[0]);
  }

  // Writes each set of rows as a file of its own with one call of Python's
  // csv module; the files' paths in order, none when Python failed.
  std::vector<std::string> WriteCsvFiles(const std::vector<std::vector<std::vector<std::string>>>& sets) {
    std::string command = PythonCommand() + " " ZORV_TEST_SOURCE_DIR "/write_csv.py";
    std::vector<std::string> files;
    for (std::size_t n = 0; n < sets.size(); ++n) {
      const std::string json = dir_ + "/rows-" + std::to_string(n) + ".json";
      files.push_back(dir_ + "/rows-" + std::to_string(n) + ".csv");
      WriteRowsJson(sets[n], json);
      command += " " + json + " " + files.back();
    }
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0);
    return status == 0 ? files : std::vector<std::string>{};
  }

  std::string Log() const { return ReadBytes(dir_ + "/IMPORT.LOG"); }
  static std::string Summary() { return ImportSummaryReport().c_str(); }

  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Imports the file with the columns matched last.
  void RunFile(const std::string& path) {
    ImportSettings.importKind = kind_;
    ImportFieldOrder.assign(static_cast<std::size_t>(CountImportFields(kind_)), 0);
    for (std::size_t p = 0; p < columns_.size() && p < ImportFieldOrder.size(); ++p) ImportFieldOrder[p] = columns_[p];
    ASSERT_EQ(OpenImportFile(path.c_str(), kImportComma), kImportFileOpened);
    ImportSettings.delimiterType = kImportComma;
    ResetImportReader();
    ASSERT_TRUE(OpenImportLog(true));
    ImportSettings.direction = 1;
    RunImport();
    ASSERT_EQ(ProgramFailureFlag, 0);
  }

 private:
  std::int32_t kind_ = 0;
  std::vector<std::int16_t> columns_;

  static void WriteRowsJson(const std::vector<std::vector<std::string>>& rows, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      out << (r ? ",[" : "[");
      for (std::size_t c = 0; c < rows[r].size(); ++c) out << (c ? "," : "") << Quoted(rows[r][c]);
      out << "]";
    }
    out << "]";
  }

  static std::string Quoted(const std::string& text) {
    std::string q = "\"";
    for (char c : text) {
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

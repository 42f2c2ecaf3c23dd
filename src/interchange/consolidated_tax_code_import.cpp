// The consolidated tax code importer: reads the component lines of one
// code and writes the code with its components in one update.
#include "interchange/consolidated_tax_code_import.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/updates.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "objects/tax_codes.h"
#include "data/notifications.h"

namespace {

constexpr std::int16_t kComponentsList = 140;
constexpr std::int16_t kCodesList = 47;
constexpr std::int16_t kTypeList = 201;
constexpr std::int16_t kAccountsList = 209;

constexpr std::int32_t kNoCode = -106;
constexpr std::int32_t kBadCode = -113;
constexpr std::int32_t kNoComponent = -114;
constexpr std::int32_t kBadComponent = -115;
constexpr std::int32_t kComponentTwice = -116;
constexpr std::int32_t kComponentConsolidated = -117;
constexpr std::int32_t kCodeExists = -124;
constexpr std::int32_t kDescriptionCut = 360;
constexpr std::int32_t kDescriptionRefused = 363;

struct ConsolidatedCodeRecord {
  bool any = false;
  std::string code;
  std::string description;
  bool described = false;
  std::vector<std::int32_t> components;
};

// The fields of one line.
struct ComponentLine {
  bool any = false;
  std::string code;
  std::string component;
  bool componentGiven = false;
};

bool ReadCodeText(sys::CString text, std::string* value) {
  AllowAnyImportChars(3);
  if (CheckImportFieldChars(text) == kImportFieldRefused) return false;
  text.Trim();
  *value = text.c_str();
  return !value->empty();
}

void ReadLineField(std::int16_t field, const sys::CString& text, ConsolidatedCodeRecord& r, ComponentLine& line) {
  switch (field) {
    case 9:
      if (!ReadCodeText(text, &line.code)) NoteImportError(kBadCode);
      break;
    case 10: {
      AllowAnyImportChars(30);
      sys::CString description = text;
      const std::int32_t check = CheckImportFieldChars(description);
      if (check == kImportFieldRefused) {
        NoteImportError(kDescriptionRefused);
        break;
      }
      if (check == kImportFieldCut) NoteImportError(kDescriptionCut);
      if (!r.described) r.description = description.c_str();
      r.described = true;
      break;
    }
    case 11:
      line.componentGiven = true;
      if (!ReadCodeText(text, &line.component)) NoteImportError(kBadComponent);
      break;
    default: break;
  }
}

ComponentLine ReadLine(const ImportFieldList& fields, ConsolidatedCodeRecord& r) {
  ComponentLine line;
  std::int32_t column = 0;
  do {
    sys::CString text = ReadImportField();
    ++column;
    text.Trim();
    const std::int16_t field = ImportFieldOfColumn(fields, column);
    if (text.IsEmpty() || field == 0) continue;
    line.any = true;
    if (ImportStatusCode >= 0) ReadLineField(field, text, r, line);
  } while (!AtImportRecordEnd() && ProgramFailureFlag == 0);
  // A quote left open ends its record at the line where it opened.
  line.any = line.any || ImportQuoteOpenAtEnd();
  if (ProgramFailureFlag == 0) BeginImportRecord();
  return line;
}

void TakeLine(ConsolidatedCodeRecord& r, const ComponentLine& line) {
  if (ImportStatusCode < 0) return;
  if (r.code.empty()) r.code = line.code;
  if (line.code.empty() && r.code.empty()) {
    NoteImportError(kNoCode);
    return;
  }
  if (!line.componentGiven) {
    NoteImportError(kNoComponent);
    return;
  }
  const std::int32_t component = FindTaxCodeByCode(line.component.c_str());
  if (component == 0) {
    NoteImportError(kBadComponent);
  } else if (GetTaxCodeType(component) == tax_code::kConsolidated) {
    NoteImportError(kComponentConsolidated);
  } else if (std::find(r.components.begin(), r.components.end(), component) != r.components.end()) {
    NoteImportError(kComponentTwice);
  } else {
    r.components.push_back(component);
  }
}

std::int32_t WriteCode(const ConsolidatedCodeRecord& r) {
  std::int32_t code = FindTaxCodeByCode(r.code.c_str());
  const bool created = code == 0;
  if (!created && ImportSettings.duplicateOption != 1) {
    NoteImportError(kCodeExists);
    return 0;
  }
  if (created) code = CreateTaxCode(r.code.c_str(), tax_code::kConsolidated);
  if (code == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (!created) TaxCode_DeleteComponents(code);
  for (std::int32_t component : r.components) TaxCodeComponent_Create(code, component);
  if (created && r.described) SetTaxCodeDescription(code, r.description.c_str());
  NotifyListUpdate(kComponentsList, nullptr, false);
  if (created) {
    for (std::int16_t list : {kCodesList, kTypeList, kAccountsList}) NotifyListUpdate(list, nullptr, false);
  }
  return code;
}

}  // namespace

std::int32_t ImportRecordsKind20() {
  ImportStatusCode = 0;
  const ImportFieldList fields(ImportSettings.importKind);
  ConsolidatedCodeRecord r;
  const std::int32_t recordStart = ImportReader.recordStart;
  while (!AtImportFileEnd() && ProgramFailureFlag == 0) {
    const ComponentLine line = ReadLine(fields, r);
    if (!line.any) break;
    r.any = true;
    TakeLine(r, line);
  }
  if (!r.any) return 0;
  std::int32_t id = 0;
  if (ImportStatusCode >= 0 && ProgramFailureFlag == 0 && BeginUpdate()) {
    id = WriteCode(r);
    if (ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
  }
  const bool refused = ImportStatusCode < 0 || ProgramFailureFlag != 0;
  ImportReader.previousRecordStart = recordStart;
  LogImportRecord();
  return refused ? 0 : id;
}

void ImportConsolidatedTaxCodeRecord() { ImportRecordsKind20(); }

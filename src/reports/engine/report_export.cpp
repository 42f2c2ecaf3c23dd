// Report export to files (report_export.h).
#include "reports/engine/report_export.h"

#include <fstream>
#include <iterator>

#include "core/failure.h"
#include "reports/engine/replacing_file.h"
#include "reports/fields/report_request.h"

namespace {

struct ExportRun {
  ReplacingFile* file = nullptr;
  std::int32_t sinkKind = kSinkTabs;
};
ExportRun gExport;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool LooksLikeFormula(const std::string& text) {
  return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

void WriteExportLines(const ReportLineBuffer& buffer, bool body) {
  if (gExport.file == nullptr) return;
  for (std::int32_t i = 0; i < buffer.height; ++i) {
    if (gExport.file->Write(ExportLineText(buffer.lines[static_cast<std::size_t>(i)], gExport.sinkKind, !body)) != 0) {
      ProgramFailureFlag = 1;
      return;
    }
  }
}

}  // namespace

std::int32_t ExportSinkKind(std::int32_t destination) {
  switch (destination) {
    case kDestinationText: return kSinkText;
    case kDestinationCommas: return kSinkCommas;
    case kDestinationHtml: return kSinkHtml;
    case kDestinationSpreadsheet: return kSinkMergeTable;
    default: return kSinkTabs;
  }
}

bool IsDelimitedSink(std::int32_t sinkKind) {
  return sinkKind == kSinkTabs || sinkKind == kSinkCommas || sinkKind == kSinkHtml || sinkKind == kSinkWordProcessor;
}

const char* ExportExtension(std::int32_t destination) {
  switch (destination) {
    case kDestinationCommas: return ".csv";
    case kDestinationHtml: return ".htm";
    default: return ".txt";
  }
}

std::string DelimitedCellText(const std::string& text, std::int32_t sinkKind, bool isNumber) {
  const bool commas = sinkKind == kSinkCommas;
  std::string cell = text;
  for (char& c : cell) {
    if (c == '\t' || (!commas && (c == '\r' || c == '\n'))) c = ' ';
  }
  cell = Trimmed(cell);
  if (cell.empty()) return cell;
  if (!isNumber && LooksLikeFormula(cell)) cell.insert(0, 1, '\'');
  if (commas && cell.find_first_of(",\"\r\n") != std::string::npos) {
    std::string quoted = "\"";
    for (char c : cell) {
      quoted += c;
      if (c == '"') quoted += '"';
    }
    cell = quoted + "\"";
  }
  return cell;
}

void PlaceDelimitedCell(const std::string& text, ReportLineBuffer* buffer, std::int32_t line, std::int32_t cellNumber,
                        bool isNumber) {
  if (line < 1 || line >= kSectionLines) return;
  const std::string cell = DelimitedCellText(text, buffer->sinkKind, isNumber);
  if (cell.empty()) return;
  if (buffer->lines.size() < static_cast<std::size_t>(kSectionLines)) buffer->lines.resize(kSectionLines);
  std::string& target = buffer->lines[static_cast<std::size_t>(line - 1)];
  buffer->usedLines.push_back(line - 1);
  std::size_t at = 0;
  for (std::int32_t n = 1; n < cellNumber; ++n) {
    const std::size_t tab = target.find('\t', at);
    if (tab == std::string::npos) {
      target.append(static_cast<std::size_t>(cellNumber - n), '\t');
      at = target.size();
      break;
    }
    at = tab + 1;
  }
  target.insert(at, cell);
  if (line > buffer->height) buffer->height = line;
}

std::string EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ExportLineText(const std::string& line, std::int32_t sinkKind, bool heading) {
  if (sinkKind == kSinkText) {
    const std::size_t end = line.find_last_not_of(' ');
    return (end == std::string::npos ? std::string() : line.substr(0, end + 1)) + "\r\n";
  }
  if (sinkKind == kSinkCommas) {
    std::string out = line;
    for (char& c : out) {
      if (c == '\t') c = ',';
    }
    return out + "\r\n";
  }
  if (sinkKind == kSinkHtml) {
    const std::string open = heading ? "<TD><B>" : "<TD>";
    const std::string close = heading ? "</B></TD>" : "</TD>";
    std::string out = "<TR>";
    std::size_t from = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', from);
      out += open + EscapeHtml(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from)) + close;
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    return out + "</TR>\r\n";
  }
  return line + "\r\n";
}

std::string HtmlExportHeader(const std::string& reportName) {
  return "<HTML><HEAD><TITLE>" + EscapeHtml(reportName) + "</TITLE></HEAD><BODY><TABLE>\r\n";
}

std::string HtmlExportTrailer() { return "</TABLE></BODY></HTML>"; }

namespace {

// Runs the prepared report into the open file through the sink.
void RunIntoFile(ReplacingFile* file, std::int32_t sinkKind) {
  ReportRun& run = CurrentReportRun;
  run.sinkKind = sinkKind;
  run.lineSink = WriteExportLines;
  run.progress = nullptr;
  run.pageBreak = nullptr;
  run.bodyStart = nullptr;
  run.pageHeight = 0;
  gExport = ExportRun{file, sinkKind};
  Report_Generate(nullptr);
  gExport = ExportRun{};
  run.lineSink = nullptr;
}

}  // namespace

std::int32_t ExportReportToFile(std::int32_t destination, const std::string& nativePath,
                                const std::string& reportName) {
  ReplacingFile file;
  if (const std::int32_t error = file.Open(nativePath)) return error;
  const std::int32_t sinkKind = ExportSinkKind(destination);
  if (sinkKind == kSinkHtml) file.Write(HtmlExportHeader(reportName));
  RunIntoFile(&file, sinkKind);
  if (ProgramFailureFlag != 0) return -1;
  if (sinkKind == kSinkHtml) file.Write(HtmlExportTrailer());
  return file.Commit();
}

std::int32_t AppendReportMergeTable(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return -1;
  const std::string head{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  ReplacingFile file;
  if (const std::int32_t error = file.Open(nativePath)) return error;
  file.Write(head);
  RunIntoFile(&file, kSinkMergeTable);
  if (ProgramFailureFlag != 0) return -1;
  return file.Commit();
}

// Sending a report elsewhere than the screen: by e-mail (the report printed
// into a PDF file that goes as the message's attachment), to the printer,
// or into a file of one of the export kinds. The report windows offer the
// choice as a pop-up of string list 5307, whose first item is the
// spreadsheet; the send-to commands 24000 to 24008 name the same actions.
//
// The word-processor merge runs the report into the merge's data file for
// the mail-merge driver's target (reports/list/report_merge.h).
//
// The e-mail asks for the address and subject (dialog 5308), then prints
// the report into a folder of the user's own under the temporary folder,
// hands the message to the mail sender (services/mail_sender.h) and
// removes the file and the folder whatever happened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gdi.h"

constexpr std::int16_t kReportSendToList = 5307;
constexpr std::int16_t kReportMailDialog = 5308;
constexpr std::int32_t kFirstSendToCommand = 24000;
constexpr std::int32_t kLastSendToCommand = 24008;

enum SendToAction : std::int32_t {
  kSendToNothing = -2,
  kSendByMail = 1,
  kSendToPrinter = 2,
  kSendAsPdf = 3,
  kSendAsHtml = 4,
  kSendAsTabs = 5,
  kSendAsCommas = 6,
  kSendAsText = 7,
  kSendToSpreadsheet = 8,
  kSendToWordProcessor = 9,
};

// 24000 mail, 24001 printer, 24002 and 24003 PDF, 24004 to 24008 actions 4
// to 8; kSendToNothing for any other command.
std::int32_t SendToActionOfCommand(std::int32_t command);
// The report pop-up: choice 0 the spreadsheet (action 8), 1 to 7 actions 1
// to 7, 8 the word-processor merge (action 9); kSendToNothing otherwise.
std::int32_t SendToActionOfReportChoice(std::int32_t choice);
// The export destination of actions 3 to 8; -1 for the others.
std::int32_t ExportDestinationOfAction(std::int32_t action);

// Sends the report of the catalogue index, prepared in the context of the
// window kind, by the action; false (the failure flag set, the user told
// why unless he cancelled) when nothing went.
bool SendReportBy(std::int32_t action, std::int32_t catalogIndex, std::int32_t windowKind);
// The e-mail without its dialog: the report as a PDF attachment named after
// the report, to the address with the subject.
bool MailReport(std::int32_t catalogIndex, std::int32_t windowKind, const std::string& address,
                const std::string& subject);
// Saves the report of the catalogue index, already prepared, as a PDF file
// of its text, asking for the file with the report's name proposed: the
// pages given, or the report run afresh when none are. False (the failure
// flag set on a cancel) when nothing was written.
bool SaveReportAsPdfFile(std::int32_t catalogIndex, const std::vector<std::vector<std::string>>* pages);
// The pop-up of string list 5307 under the rectangle; the action chosen, or
// kSendToNothing when the user chose nothing.
std::int32_t ChooseReportSendTo(const gdi::RECT& under);
// A send-to command for the report a report window shows: the action of
// the command, then SendReportBy; false for a command that names none.
bool RunSendToCommand(std::int32_t command, std::int32_t catalogIndex, std::int32_t windowKind);

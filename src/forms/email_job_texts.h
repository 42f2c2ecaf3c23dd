// The subject and message a record of a forms batch is e-mailed with until
// the user edits them: the company's stored form messages (texts 1 to 18
// of its form message defaults) for the record's form group, and for sales
// and purchases for the document's status. Where the company asks for it,
// a document's subject is led by the document's kind and number.
#pragma once

#include <cstdint>
#include <string>

// The numbers of the stored subject and message (0: none) and the kind of
// document they name (item of string list 2803 for sales, 2804 for
// purchases; 0 for the groups that are not documents).
struct EmailTextNumbers {
  int subject = 0;
  int message = 0;
  int documentKind = 0;
};
EmailTextNumbers EmailTextNumbersOf(std::int32_t group, std::int16_t status, bool purchase);

// The company preference that leads a document's subject with its kind
// and number: by status (0 quote, 1 order, 2 to 4 invoice or bill) and
// side; 0 for a status that has none.
std::int16_t DocumentSubjectPreference(std::int16_t status, bool purchase);

struct EmailTexts {
  std::string subject;
  std::string message;
};
// The default texts of a record of the group (a sale or purchase for
// groups 1 and 2).
EmailTexts DefaultEmailTexts(std::int32_t group, std::int32_t record);

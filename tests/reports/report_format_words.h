// Report formats for tests, written as the words of an 'Rfm2' (or 'Rfmt')
// resource source: a valid format by default that each test changes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "reports/engine/report_format.h"

namespace reporttest {

// A test that loads the default format must register these two ids first: the items and the sort
// use the text field, the criterion and the link the long one.
constexpr int kDefaultTextField = 7 * 525 + 3;
constexpr int kDefaultLongField = 7 * 525 + 1;
// Must equal the format number in the test's catalogue entry, or the loader looks for another
// resource.
constexpr int kReportId = 17;

// Members stand in the order in which Source writes them. A width of -1 takes the field's
// dictionary width.
struct ItemWords {
  int link = 0, column = 1, field = kDefaultTextField, line = 1, x = 1, width = -1, delimited = 1, justify = 0;
  unsigned flags = kItemShown;
  int arg1 = 0, arg2 = 0, criterion = 0, slot = 0, step = 0, level = 0;
};
struct SectionWords {
  int kind = kSectionDetail;
  unsigned flags = 0;
  int criterion = 0, level = 0, lines = 1;
  std::vector<ItemWords> items{ItemWords{}};
};
struct CriterionWords {
  int field = kDefaultLongField, op = kCriterionEqual, size = 2;
  unsigned v1 = 5, v2 = 0;
};
// By default one link, one criterion, one sort, a detail section and a report footer, so index 1
// is past the end of the first three tables.
struct FormatWords {
  bool oldForm = false;
  int width = 60;
  std::vector<int> linkKinds{100};
  std::vector<CriterionWords> criteria{CriterionWords{}};
  std::vector<std::array<int, 3>> sorts{{kDefaultTextField, -1, 1}};  // field, header, footer
  std::vector<SectionWords> sections{SectionWords{}, SectionWords{kSectionReportFooter}};
  // Added to the written count only: with two sections and a delta of 1 the header claims three
  // while two follow.
  int sectionCountDelta = 0;
  std::string trailing;
};

// A section of the title kinds, whose items belong to no column.
inline SectionWords Title(int kind) {
  SectionWords section{kind};
  section.items[0].column = 0;
  return section;
}

inline std::string N(long long v) { return " " + std::to_string(v); }

// Writes the header with its counts, then links, criteria, sorts and sections, each section
// followed by its items. The loader reads by position, so the order must not change.
inline std::string Source(const FormatWords& f) {
  std::string s = std::string("words ") + (f.oldForm ? "'Rfmt'" : "'Rfm2'") + N(kReportId) + "\n";
  s += N(339) + N(7) + N(0) + N(f.width) + N(f.linkKinds.size()) + N(f.criteria.size()) + N(f.sorts.size()) +
       N(static_cast<long long>(f.sections.size()) + f.sectionCountDelta) + "\n";
  // Eleven words for each link, of which only the kind varies.
  for (int kind : f.linkKinds) s += N(kind) + N(kDefaultLongField) + N(0) + N(0) + N(0) + N(0) + N(1) + N(1) + N(2) + N(3) + N(4) + "\n";
  for (const CriterionWords& c : f.criteria) s += N(c.field) + N(c.op) + N(c.size) + N(c.v1) + N(c.v2) + "\n";
  for (const auto& sort : f.sorts) s += N(sort[0]) + " flags: 0" + N(sort[1]) + N(sort[2]) + "\n";
  for (const SectionWords& section : f.sections) {
    s += N(section.kind) + " flags:" + N(section.flags) + N(section.criterion) + N(section.level) + N(section.lines) +
         N(section.items.size()) + "\n";
    for (const ItemWords& i : section.items) {
      // The older form has no width word at all; the words after it move up.
      s += N(i.link) + N(i.column) + N(i.field) + N(i.line) + N(i.x) + (f.oldForm ? "" : N(i.width)) + N(i.delimited) +
           N(i.justify) + " flags:" + N(i.flags) + N(i.arg1) + N(i.arg2) + N(i.criterion) + N(i.slot) + N(i.step) +
           N(i.level) + "\n";
    }
  }
  // Trailing words go before the end mark, so they count as bytes of the resource.
  return s + f.trailing + "\nend\n";
}

}  // namespace reporttest

// A company file as the version before this one made it: the index
// definitions of that version (without the indexes added since), its
// version block, and activity slips written straight through the engine.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/collation.h"
#include "data/company_file_state.h"
#include "data/file_conversion.h"
#include "data/index_definitions.h"
#include "data/key_layouts.h"
#include "data/record_layout.h"
#include "data/version_block.h"
#include "engine/engine.h"

namespace datatest {

// The activity slip fields the index of timesheet lines orders by.
struct EarlierSlip {
  std::int32_t employee, category, activity, job, customer, line;
};

inline VersionBlock EarlierVersionBlock() {
  VersionBlock block = {};
  block.Set16(kVersionBlockVersionOffset, 1);
  block.SetTag(kVersionCreatorOffset, "ZRVP");
  block.SetTag(kVersionFileTypeOffset, "DATA");
  block.Set16(kVersionMajorOffset, kOldestConvertedFileVersion / 100);
  block.Set16(kVersionMinorOffset, kOldestConvertedFileVersion % 100);
  block.Set16(kVersionOneOffset, 1);
  return block;
}

// The indexes of a file of that version; with the later ones too when asked.
inline std::vector<std::uint8_t> IndexDefinitionsOfVersion(std::int32_t version, bool withLater) {
  std::vector<DMIndexDef> defs;
  for (int i = 0; i < kKeyLayoutCount; ++i) {
    if (withLater || kKeyLayouts[i].sinceFileVersion <= version) defs.push_back(IndexDefinitionOf(kKeyLayouts[i]));
  }
  return DMEncodeIndexDefs(defs);
}

inline void PutEarlierSlip(DMHandle db, std::uint16_t kind, const EarlierSlip& s) {
  constexpr int kEmployee = 72, kCustomer = 76, kActivity = 80, kJob = 84, kCategory = 128, kLine = 136;
  std::int32_t id = 0;
  ASSERT_TRUE(DMNewRecord(db, 32, kind, &id)) << DMGetError(db);
  std::uint8_t* r = DMUseRecord(db, 32, id, nullptr);
  ASSERT_NE(r, nullptr);
  const std::pair<int, std::int32_t> fields[] = {{kEmployee, s.employee}, {kCategory, s.category},
                                                 {kActivity, s.activity}, {kJob, s.job},
                                                 {kCustomer, s.customer}, {kLine, s.line}};
  for (const auto& [offset, value] : fields) std::memcpy(r + offset, &value, 4);
  ASSERT_TRUE(DMReleaseRecord(db, 32, id));
}

// Makes the file at path, with the slips (of the kind) in one update, and
// leaves it closed; with withTheLaterIndexes it has the indexes added
// since already, as no earlier program made it.
inline void MakeEarlierCompanyFile(const std::string& path, bool withTheLaterIndexes, std::uint16_t kind,
                                   const std::vector<EarlierSlip>& slips) {
  BuildCollationTable();
  const std::vector<std::uint8_t> defs = IndexDefinitionsOfVersion(kOldestConvertedFileVersion, withTheLaterIndexes);
  const std::vector<std::uint8_t> sizes = EncodedRecordSizes();
  DMCreateBlock create = {path.c_str(), reinterpret_cast<const std::uint8_t*>(CollationTable), defs.data(),
                          static_cast<std::int32_t>(defs.size()), 1, sizes.data(),
                          static_cast<std::int32_t>(sizes.size()), "", ""};
  const DMHandle db = CompanyFile.db;
  ASSERT_TRUE(DMCreateZORVDat(db, &create, kOpenModeShared)) << DMGetError(db);
  const VersionBlock block = EarlierVersionBlock();
  ASSERT_TRUE(DMSetVersionInfo(db, block.bytes));
  for (std::int16_t t = 1; t <= kRecordTypeCount; ++t) ASSERT_TRUE(DMOpenFile(db, t));
  ASSERT_TRUE(DMLockFile(db) && DMBeginTransaction(db));
  for (const EarlierSlip& s : slips) PutEarlierSlip(db, kind, s);
  ASSERT_TRUE(DMCommitTransaction(db) && DMUnlockFile(db));
  ASSERT_TRUE(DMCloseDataFile(db, 0));
}

}  // namespace datatest

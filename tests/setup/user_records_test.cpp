// A user's own records: the company's first settings record brings the
// font list and the default report text styles, and every later user starts
// from the company's styles, never from another user's.
#include "setup/user_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/port_text_style.h"
#include "data/updates.h"
#include "setup/new_company_fixture.h"
#include "setup/users.h"

namespace datatest {
namespace {

using UserRecordsTest = NewCompanyTest;

std::int16_t Word(const UserBlob& block, std::size_t at) {
  std::int16_t value = 0;
  std::memcpy(&value, block.data() + at, 2);
  return value;
}

std::uint32_t Colour(const UserBlob& block, int style) {
  std::uint32_t value = 0;
  std::memcpy(&value, block.data() + 4 + 14 * (style - 1) + 8, 4);
  return value;
}

TEST_F(UserRecordsTest, ANewFileHoldsTheFontListAndReportStylesAndUsersCopyTheCompanys) {
  CompanyStringList fonts;
  LoadCompanyStringList(&fonts);
  // The label, button and data fonts, then the report font unless it is one
  // of them: the styles name it by its place in this list.
  ASSERT_GE(fonts.size(), 3u);
  EXPECT_EQ(fonts[0], LabelFontName());
  EXPECT_EQ(fonts[1], ButtonFontName());
  const auto arial = std::find(fonts.begin(), fonts.end(), std::string("Arial"));
  ASSERT_NE(arial, fonts.end());
  const auto reportFont = static_cast<std::int16_t>(arial - fonts.begin());

  const UserBlob company = LoadUserBlob(0);
  ASSERT_EQ(company.size(), 134u);
  EXPECT_EQ(company, BuildDefaultReportStyles(reportFont));
  EXPECT_EQ(company[132], 3);
  EXPECT_EQ(company[133], 1);
  struct Style {
    int style;
    std::int16_t size, flags, second;
    std::uint32_t colour;
  };
  for (const Style& s : {Style{1, 9, 1, 1, 0x800000}, Style{2, 12, 1, 1, 0x000080}, Style{4, 10, 0, 1, 0x800000},
                         Style{6, 9, 1, 0, 0}, Style{9, 9, 0, 0, 0}}) {
    const std::size_t at = 4 + 14 * static_cast<std::size_t>(s.style - 1);
    EXPECT_EQ(Word(company, at), reportFont) << s.style;
    EXPECT_EQ(Word(company, at + 2), s.size) << s.style;
    EXPECT_EQ(Word(company, at + 4), s.flags) << s.style;
    EXPECT_EQ(Word(company, at + 6), s.second) << s.style;
    EXPECT_EQ(Colour(company, s.style), s.colour) << s.style;
  }
  EXPECT_EQ(LoadUserBlob(CompanyFile.userId), company) << "the administrator starts with the company's styles";

  // The administrator changes a style of their own; a user added later
  // still starts from the company's.
  UserBlob changed = company;
  changed[6] = 14;
  ASSERT_TRUE(BeginUpdate());
  SaveUserBlob(changed, CompanyFile.userId);
  const std::int32_t clerk = CreateUserRecord("Clerk", 0, 0);
  ASSERT_NE(clerk, 0);
  ASSERT_TRUE(CreateUserSettings(clerk));
  EndUpdate();
  EXPECT_EQ(LoadUserBlob(clerk), company);
  CompanyStringList after;
  LoadCompanyStringList(&after);
  EXPECT_EQ(after, fonts) << "the font list is made only once";
}

}  // namespace
}  // namespace datatest

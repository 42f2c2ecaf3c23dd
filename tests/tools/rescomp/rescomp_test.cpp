#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compile.h"
#include "core/resource_files.h"
#include "dump.h"
#include "fork.h"
#include "picture.h"
#include "bin_folder.h"
#include "source.h"
#include "picture_folder.h"
#include "win/controlsInt.h"

namespace {

using namespace rescomp;


std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool CompileText(const std::string& text, Compilation* result, std::string* error) {
  std::vector<std::vector<Token>> sources(1);
  return TokenizeText(text, "fixture", &sources[0], error) && Compile(sources, result, error);
}

constexpr const char* kBuiltFiles[] = {"ZORVTCSQ.rsrc", "ZORVINTL.rsrc", "ZORVTTB.rsrc",
                                       "ZOVIDIR.ezad",  "ZORVTRES.rsrc", "ZORVTESN.rsrc"};

// Each built file dumps to source that compiles to the same bytes, and the
// reader finds and converts every resource it holds.
TEST(RescompRoundTrip, BuiltFilesDumpAndCompileBack) {
  for (const char* name : kBuiltFiles) {
    std::string bytes = ReadWhole(TestBinFolder() + name);
    ASSERT_FALSE(bytes.empty()) << name;
    std::string source, error;
    ASSERT_TRUE(DumpResourceFile(name, bytes, &source, &error)) << error;
    Compilation again;
    ASSERT_TRUE(CompileText(source, &again, &error)) << error << "\n" << source;
    ASSERT_EQ(again.files.size(), 1u);
    std::string rebuilt;
    ASSERT_TRUE(WriteResourceFork(again.files[0].resources, &rebuilt, &error)) << error;
    EXPECT_EQ(rebuilt, bytes) << name;

    std::vector<BuiltResource> resources;
    ASSERT_TRUE(ReadResourceFork(bytes, &resources, &error)) << error;
    ASSERT_NE(OpenResFile((TestBinFolder() + name).c_str()), sys::INVALID_HANDLE_VALUE) << name;
    for (const BuiltResource& r : resources) {
      ResType type = ReadBigEndian(r.type.data(), 4);
      void* block = GetResource(type, r.id);
      EXPECT_NE(block, nullptr) << name << " '" << r.type << "' " << r.id;
      ReleaseResource(block);
    }
    CloseResourceFiles();
  }
}

TEST(RescompRoundTrip, DumpKeepsWhatHasNoLayout) {
  std::string error;
  Compilation built;
  ASSERT_TRUE(CompileText("file A.rsrc\n"
                          "data 'zzzz' 3 x\"00FF10\" \"text\" end\n"
                          "data 'STR#' 4 x\"0002\" \"\\x01a\" end\n"  // claims two items, holds one
                          "'WinI' 5 'WFlg' 7 'Disp' rect: 1 2 3 4 key: 0 field: 1 flags: 0x80 type: 1 end 'BRWS' end\n"
                          "'Menu' 201 \"File\" 0 0 \"Open…\" 20201 0 0 0x7FFF end\n",
                          &built, &error))
      << error;
  std::string bytes, source;
  ASSERT_TRUE(WriteResourceFork(built.files[0].resources, &bytes, &error));
  ASSERT_TRUE(DumpResourceFile("A.rsrc", bytes, &source, &error));
  EXPECT_NE(source.find("data 'zzzz' 3"), std::string::npos);
  EXPECT_NE(source.find("data 'STR#' 4"), std::string::npos);
  EXPECT_NE(source.find("title: \"Open…\""), std::string::npos);
  Compilation again;
  ASSERT_TRUE(CompileText(source, &again, &error)) << error;
  std::string rebuilt;
  ASSERT_TRUE(WriteResourceFork(again.files[0].resources, &rebuilt, &error));
  EXPECT_EQ(rebuilt, bytes);
}

TEST(RescompSource, TextsBecomeWindows1252) {
  Compilation built;
  std::string error;
  ASSERT_TRUE(CompileText("define list.Names 40\nfile A.rsrc\n'STR#' list.Names\n"
                          "\"Ledgers® — 5€\" \"tab\\there \\x81\" text: \"\"\nend\n",
                          &built, &error))
      << error;
  const std::string& data = built.files[0].resources[0].data;
  EXPECT_EQ(built.files[0].resources[0].id, 40);
  EXPECT_EQ(data, std::string("\0\3\x0DLedgers\xAE \x97 5\x80\x0Atab\there \x81\0", 28));
}

TEST(RescompSource, RefusesWhatWouldBreakAtRunTime) {
  const std::string longText(256, 'a');
  const std::string longTitle(48, 'm');
  std::string fset = "'Fset' 1000\n";
  for (int i = 0; i < 251; ++i) fset += "1 ";
  struct Case {
    std::string source;
    const char* message;
  } cases[] = {
      {"file A.rsrc\n'STR#' 1\n\"a\"\nend\n'STR#' 1\n\"b\"\nend\n", "fixture:5: duplicate resource 'STR#' 1"},
      {"file A.rsrc\n'STR#' 1\n\"" + longText + "\"\nend\n", "fixture:3: text longer than 255"},
      {"file A.rsrc\n'Menu' 201 \"" + longTitle + "\" 0 0\nend\n", "fixture:2: title longer than 47"},
      {"file A.rsrc\n" + fset + "\nend\n", "fixture:4: 'Fset' needs exactly 252 entries, not 251"},
      {"file A.rsrc\n'STR#' 302 \"v1\" end\nfile B.rsrc\n'STR#' 305 \"v2\" end\n",
       "fixture:4: version list 305 of B.rsrc differs"},
      {"file A.rsrc\n'STR#' 302 \"v1\" end\n'STR#' 308 end\n", "fixture:3: version list 308 of A.rsrc differs"},
      {"file A.rsrc\n'WFlg' 1 kind.Unknown end\n", "fixture:2: expected a number or a defined symbol"},
      {"'STR#' 1 \"a\" end\n", "fixture:1: no file statement"},
      {"file A.rsrc\n'STR#' 1 \"★\" end\n", "fixture:2: text has a character with no Windows-1252 form"},
      {"file A.rsrc\n'WFlg' 1 flags: 5 end\n", "fixture:2: expected field value"},
      {"file A.rsrc\n'WFlg' 1 0x100000000 end\n", "fixture:2: number out of range"},
      {"file A.rsrc\n'ALRT' 1 rect: 1 2 3 40000 items: 1 stage: 0 end\n", "fixture:2: number out of range"},
      {"file A.rsrc\n'Xyzw' 1 end\n", "fixture:2: no layout for type 'Xyzw'"},
      {"file program\nstring 262 \"a\"\nstring 262 \"b\"\n", "fixture:3: duplicate program resource STRING 262"},
      {"define a 1\ndefine a 2\n", "fixture:2: symbol defined twice"},
      {"file A.rsrc\n'STR#' 1 \"a\"\n", "fixture:2: expected end"},
  };
  for (const Case& c : cases) {
    Compilation built;
    std::string error;
    EXPECT_FALSE(CompileText(c.source, &built, &error)) << c.source;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(RescompSource, LayoutsWithRepeatedItems) {
  Compilation built;
  std::string error;
  ASSERT_TRUE(CompileText("file A.rsrc\n"
                          "'DITL' 129\n  rect: 1 2 3 4 kind: 4 text: \"OK\"\n  rect: 5 6 7 8 kind: 136 text: \"odd\"\nend\n"
                          "'Flst' 7 -1 12 3 -1 end\n"
                          "'Lngs' 8 70000 end\n",
                          &built, &error))
      << error;
  const auto& r = built.files[0].resources;
  EXPECT_EQ(r[0].data, std::string("\0\1" "\0\0\0\0\0\1\0\2\0\3\0\4\4\2OK"
                                   "\0\0\0\0\0\5\0\6\0\7\0\x08\x88\3odd\0",
                                   2 + 16 + 18));
  EXPECT_EQ(r[1].data, std::string("\0\4\xFF\xFF\0\x0C\0\3\xFF\xFF", 10));
  EXPECT_EQ(r[2].data, std::string("\0\0\0\1\0\1\x11\x70", 8));
}

TEST(RescompSource, WordsWithReversedFlags) {
  Compilation built;
  std::string error;
  ASSERT_TRUE(CompileText("define list.Accounts 339\nfile A.rsrc\n"
                          "words 'Rfm2' 9 list: list.Accounts -1 flags: 1 flags: 0x80000000 x\"ABCD\" end\n",
                          &built, &error))
      << error;
  EXPECT_EQ(built.files[0].resources[0].data, std::string("\0\0\x01\x53\xFF\xFF\xFF\xFF\x80\0\0\0\0\0\0\x01\xAB\xCD", 18));
}

TEST(RescompSource, ProgramResources) {
  Compilation built;
  std::string error;
  ASSERT_TRUE(CompileText("file program\nstring 7 \"Seven\"\nfilter 9 \"All (*.*)\" \"*.*\" end\n"
                          "blob ACCELERATOR \"Main\" x\"0102\" end\n",
                          &built, &error))
      << error;
  ASSERT_EQ(built.program.size(), 3u);
  EXPECT_EQ(built.program[1].data, std::string("All (*.*)\0*.*\0\0", 15));
  EXPECT_EQ(built.program[2].name, "Main");
  EXPECT_EQ(built.program[2].data, "\x01\x02");
}

// A dialog statement gives a template the window system reads back: its
// frame, font and each control with its class, id, place and text.
TEST(RescompSource, DialogTemplateReadsBack) {
  Compilation built;
  std::string error;
  ASSERT_TRUE(CompileText("file program\ndefine d.Style 0x80C800C0\n"
                          "dialog 2005 d.Style 0 0 338 253 \"Report Format\" 8 \"MS Sans Serif\"\n"
                          "  0x82 0xFFFF 0x50000000 12 17 60 9 \"&Line:\"\n"
                          "  0x85 1143 0x50230003 76 15 124 100 \"\"\n"
                          "  0x80 1 0x50030001 276 80 56 14 \"&OK\"\n"
                          "end\n",
                          &built, &error))
      << error;
  ASSERT_EQ(built.program.size(), 1u);
  EXPECT_EQ(built.program[0].type, "DIALOG");
  std::vector<std::uint32_t> words((built.program[0].data.size() + 3) / 4 + 1, 0);
  std::memcpy(words.data(), built.program[0].data.data(), built.program[0].data.size());
  win::internal::DialogSpec dialog;
  ASSERT_TRUE(win::internal::ParseDialogTemplate(reinterpret_cast<const win::DLGTEMPLATE*>(words.data()), &dialog));
  EXPECT_EQ(dialog.style, 0x80C800C0u);
  EXPECT_EQ(dialog.cx, 338);
  EXPECT_EQ(dialog.cy, 253);
  EXPECT_EQ(dialog.title, "Report Format");
  EXPECT_EQ(dialog.pointSize, 8);
  EXPECT_EQ(dialog.face, "MS Sans Serif");
  ASSERT_EQ(dialog.items.size(), 3u);
  EXPECT_EQ(dialog.items[0].title, "&Line:");
  EXPECT_EQ(dialog.items[1].id, 1143);
  EXPECT_EQ(dialog.items[1].className, win::WC_COMBOBOX);
  EXPECT_EQ(dialog.items[1].x, 76);
  EXPECT_EQ(dialog.items[2].title, "&OK");
  EXPECT_EQ(dialog.items[2].style, 0x50030001u);
  EXPECT_FALSE(CompileText("file program\ndialog 7 0 0 0 10 10 \"T\" 8 \"F\"\n  0x99 1 0 0 0 1 1 \"x\"\nend\n",
                           &built, &error))
      << "an unknown control class";
}

TEST(RescompPicture, PngBecomesBottomUpBitmap) {
  std::string folder = PictureFile("rescomp_png");
  std::filesystem::create_directories(folder);
  std::string path = folder + "/p.png";
  // 2 x 2: red, green / blue, white.
  const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb, 0, nullptr));
  std::string bitmap, error;
  ASSERT_TRUE(BitmapFromPng(path, &bitmap, &error)) << error;
  ASSERT_EQ(bitmap.size(), 40u + 2 * 8);
  EXPECT_EQ(bitmap.substr(0, 16), std::string("\x28\0\0\0\2\0\0\0\2\0\0\0\1\0\x18\0", 16));
  // Bottom row first, blue-green-red, padded to 8 bytes.
  EXPECT_EQ(bitmap.substr(40), std::string("\xFF\0\0\xFF\xFF\xFF\0\0" "\0\0\xFF\0\xFF\0\0\0", 16));
  EXPECT_FALSE(BitmapFromPng(folder + "/absent.png", &bitmap, &error));
  std::filesystem::remove_all(folder);
}

// A cursor keeps its hot spot, size and see-through pixels, an icon its
// size and see-through pixels; a hot spot off the picture is refused.
TEST(RescompPicture, PngWithHotSpotBecomesCursorAndWithoutAnIcon) {
  std::string folder = PictureFile("rescomp_cursor");
  std::filesystem::create_directories(folder);
  std::string path = folder + "/c.png";
  // 2 x 1: opaque red, see-through.
  const unsigned char rgba[] = {255, 0, 0, 255, 0, 0, 0, 0};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr));
  Compilation built;
  std::string error;
  ASSERT_TRUE(CompileText("file program\ncursor \"Pin\" \"" + path + "\" hotspot: 1 0\n", &built, &error)) << error;
  ASSERT_EQ(built.program.size(), 1u);
  EXPECT_EQ(built.program[0].type, "CURSOR");
  EXPECT_EQ(built.program[0].name, "Pin");
  EXPECT_EQ(built.program[0].data, std::string("\1\0\0\0\2\0\1\0" "\0\0\xFF\xFF" "\0\0\0\0", 16));
  Compilation icon;
  ASSERT_TRUE(CompileText("file program\nicon \"PIN\" \"" + path + "\"\n", &icon, &error)) << error;
  ASSERT_EQ(icon.program.size(), 1u);
  EXPECT_EQ(icon.program[0].type, "ICON");
  EXPECT_EQ(icon.program[0].name, "PIN");
  EXPECT_EQ(icon.program[0].data, std::string("\2\0\1\0" "\0\0\xFF\xFF" "\0\0\0\0", 12));
  Compilation refused;
  EXPECT_FALSE(CompileText("file program\ncursor \"Pin\" \"" + path + "\" hotspot: 2 0\n", &refused, &error));
  EXPECT_NE(error.find("hot spot"), std::string::npos) << error;
  std::filesystem::remove_all(folder);
}

}  // namespace

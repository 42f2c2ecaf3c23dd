/*
 * Checks that a picture object owns its block, whether it comes from a picture number, a bitmap
 * file, a copy or an assignment. A source that cannot be loaded leaves Block() null, so the tests
 * look at the block before they ask for a size.
 */
#include "windows/picture_classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory.h"
#include "gfx/gdi.h"
#include "temp_folder.h"

namespace {

TEST(PictureClasses, EmptyObjectsAndCopies) {
  EXPECT_EQ(DibPicture(0).Block(), nullptr);
  EXPECT_EQ(DibPicture(123456).Block(), nullptr);  // no such picture

  DibPicture* source = new DibPicture(450);
  ASSERT_NE(source->Block(), nullptr);
  const std::int32_t width = source->Width(), height = source->Height();
  EXPECT_GT(width, 0);
  DibPicture copy(*source);
  EXPECT_NE(copy.Block(), source->Block());  // never shared
  DibPicture assigned;
  assigned = *source;
  // The source goes before the sizes are read, so the copies must live on their own blocks.
  delete source;
  EXPECT_EQ(copy.Width(), width);
  EXPECT_EQ(copy.Height(), height);
  EXPECT_EQ(assigned.Width(), width);
  DibPicture& self = assigned;
  assigned = self;  // assigning a picture to itself keeps it
  EXPECT_EQ(assigned.Width(), width);
  const void* before = assigned.Block();
  assigned = static_cast<const void*>(nullptr);  // a null block changes nothing
  EXPECT_EQ(assigned.Block(), before);
}

TEST(PictureClasses, BitmapFiles) {
  TempFolder folder;
  const std::string tiny = folder.Native("tiny.bmp");
  // Ten bytes are fewer than the 14 of a bitmap file header, although the BM mark is right.
  std::ofstream(tiny, std::ios::binary) << "BM12345678";
  EXPECT_EQ(DibPicture(tiny.c_str()).Block(), nullptr);
  EXPECT_EQ(DibPicture(folder.Native("missing.bmp").c_str()).Block(), nullptr);

  // A 40-byte header and two rows: one 24-bit pixel takes 3 bytes, padded to 4.
  std::vector<win::BYTE> dib(40 + 4 * 2);
  gdi::BITMAPINFOHEADER header{40, 1, 2, 1, 24, 0, 0, 0, 0, 0, 0};
  std::memcpy(dib.data(), &header, sizeof header);
  const std::string bmp = folder.Native("one.bmp");
  ASSERT_TRUE(gdi::SavePackedDibAsImage(dib.data(), dib.size(), "image/bmp", bmp.c_str()));
  DibPicture picture(bmp.c_str());
  ASSERT_NE(picture.Block(), nullptr);
  EXPECT_EQ(picture.Width(), 1);
  EXPECT_EQ(picture.Height(), 2);
  // Writes 20 bytes, half of the info header and no file header before it.
  std::ofstream(folder.Native("cut.bmp"), std::ios::binary).write(reinterpret_cast<const char*>(dib.data()), 20);
  EXPECT_EQ(DibPicture(folder.Native("cut.bmp").c_str()).Block(), nullptr);
}

}  // namespace

// Pictures held as packed DIBs in memory blocks, so that windows and reports
// can keep, copy and measure a picture apart from the device bitmaps of the
// picture cache. Each object owns its block: copies duplicate it.
#pragma once

#include <cstdint>

class PictureData {
 public:
  PictureData() = default;
  virtual ~PictureData();
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  // The block, null when the object holds no picture.
  void* Block() const { return block_; }

 protected:
  void TakeDuplicateOf(const void* block);
  void FreeBlock();
  void* block_ = nullptr;
};

class DibPicture : public PictureData {
 public:
  DibPicture() = default;
  // A duplicate of the block.
  explicit DibPicture(const void* block);
  // A copy of the program's picture "PICT" + number; empty for 0 or a
  // missing picture.
  explicit DibPicture(std::int32_t pictureNumber);
  // The bitmap of a .bmp file; empty when the file is not one.
  explicit DibPicture(const char* path);
  DibPicture(const DibPicture& other);
  DibPicture& operator=(const DibPicture& other);
  DibPicture& operator=(const void* block);
  ~DibPicture() override = default;
  // Only for an object that holds a picture.
  std::int32_t Width() const override;
  std::int32_t Height() const override;
};

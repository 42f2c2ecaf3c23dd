// A page the forms tests render with pdftoppm and read back: a binary PGM
// (grey, one byte a pixel) or PPM (colour, three bytes a pixel) file.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace formstest {

struct RenderedPage {
  int width = 0, height = 0;
  int channels = 0;  // 1 grey, 3 colour
  std::vector<std::uint8_t> pixels;
};

// The page, or an empty one when the file is not a binary PGM or PPM of
// 8-bit samples.
inline RenderedPage ReadRenderedPage(const std::string& path) {
  RenderedPage page;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> page.width >> page.height >> maximum;
  in.get();
  page.channels = magic == "P5" ? 1 : magic == "P6" ? 3 : 0;
  if (page.channels == 0 || maximum != 255 || page.width <= 0 || page.height <= 0) return {};
  page.pixels.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) *
                     static_cast<std::size_t>(page.channels));
  in.read(reinterpret_cast<char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
  return in ? page : RenderedPage{};
}

}  // namespace formstest

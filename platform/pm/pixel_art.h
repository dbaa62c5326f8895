// Small pictures (icons, pointers) written as rows of characters, one
// character a pixel, each standing for a colour by a key.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace tirel::platform {

// The rows' pixels as 0xAARRGGBB, top row first; a character the key does
// not name is transparent.  Every row has the first row's width.
inline std::vector<uint32_t> pixels_from_art(std::initializer_list<std::string_view> rows,
                                             std::initializer_list<std::pair<char, uint32_t>> key) {
  std::vector<uint32_t> pixels;
  for (std::string_view row : rows)
    for (char c : row) {
      uint32_t argb = 0;
      for (auto [name, rgb] : key)
        if (name == c) argb = 0xFF000000 | rgb;
      pixels.push_back(argb);
    }
  return pixels;
}

}  // namespace tirel::platform

#pragma once
// Report pictures as small PNG files: a drawing on paper holds a handful of ink
// colours, so it goes out as a palette picture of as few bits a pixel as its
// colours need, compressed by zlib.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::drawing {

// The pixels (0xAARRGGBB, `stride` pixels from one row to the next) as a palette
// PNG of 1, 2, 4 or 8 bits a pixel. False, with `png` empty, when a pixel is not
// fully opaque, the picture has more than 256 colours (a palette cannot hold it)
// or the size is not positive.
bool EncodePalettePng(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::string& png);

}  // namespace kv::drawing

#pragma once
// PNG files of opaque drawings, written quickly: a report holds a dozen pictures
// of two thousand pixels a side, and a general writer that tries every row filter
// spends most of a calculation's time on them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::drawing {

// The pixels (0xAARRGGBB, `stride` pixels from one row to the next) as an 8-bit
// RGB PNG into `png`. False, with `png` empty, when a pixel is not fully opaque
// (the file would lose its transparency) or the size is not positive.
bool EncodeOpaquePng(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::string& png);

}  // namespace kv::drawing

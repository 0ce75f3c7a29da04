#include "drawing/png_writer.h"

#include <zlib.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace kv::drawing {

namespace {

void PutBe32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
    PutBe32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t at = png.size();
    png.append(type, 4);
    png += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(png.data() + at);
    PutBe32(png, static_cast<std::uint32_t>(crc32_z(0, bytes, data.size() + 4)));
}

// The rows as zlib compresses them best for line drawings: unfiltered (a palette
// index is no quantity a filter could predict) at the highest level.
bool Deflate(const std::vector<unsigned char>& raw, std::string& out) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, static_cast<uLong>(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

// `bytes` whole bytes of indices `bits` wide, the first pixel in the highest bits.
template <int bits>
void PackWholeBytes(const unsigned char* in, unsigned char* row, std::size_t bytes) {
    constexpr int kPerByte = 8 / bits;
    for (std::size_t b = 0; b < bytes; ++b) {
        const unsigned char* px = in + b * kPerByte;
        unsigned v = 0;
        for (int k = 0; k < kPerByte; ++k) v = (v << bits) | px[k];
        row[b] = static_cast<unsigned char>(v);
    }
}

}  // namespace

bool EncodePalettePng(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::string& png) {
    png.clear();
    if (!pixels || width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width)) return false;
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // One byte a pixel for its palette index first; packed below once the
    // number of colours is known. A drawing is mostly runs of paper: a run is
    // looked up once and its indices set together.
    std::vector<std::uint32_t> palette;
    std::unordered_map<std::uint32_t, unsigned char> index;
    std::vector<unsigned char> indices(w * h);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint32_t* line = pixels + y * stride;
        unsigned char* out = indices.data() + y * w;
        for (std::size_t x = 0; x < w;) {
            const std::uint32_t p = line[x];
            std::size_t end = x + 1;
            while (end < w && line[end] == p) ++end;
            if ((p >> 24) != 0xFF) return false;
            auto found = index.find(p);
            if (found == index.end()) {
                if (palette.size() == 256) return false;
                found = index.emplace(p, static_cast<unsigned char>(palette.size())).first;
                palette.push_back(p);
            }
            std::memset(out + x, found->second, end - x);
            x = end;
        }
    }
    const int bits = palette.size() <= 2 ? 1 : palette.size() <= 4 ? 2 : palette.size() <= 16 ? 4 : 8;
    const std::size_t rowBytes = (w * static_cast<std::size_t>(bits) + 7) / 8;
    const std::size_t perByte = 8 / static_cast<std::size_t>(bits);
    std::vector<unsigned char> raw((rowBytes + 1) * h, 0);
    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* row = raw.data() + y * (rowBytes + 1) + 1;  // behind the filter byte (none)
        const unsigned char* in = indices.data() + y * w;
        const std::size_t whole = w / perByte;
        switch (bits) {
            case 1: PackWholeBytes<1>(in, row, whole); break;
            case 2: PackWholeBytes<2>(in, row, whole); break;
            case 4: PackWholeBytes<4>(in, row, whole); break;
            default: std::memcpy(row, in, w); break;
        }
        // The partly used last byte.
        for (std::size_t x = whole * perByte; x < w; ++x) {
            const std::size_t bit = x * static_cast<std::size_t>(bits);
            row[bit / 8] |= static_cast<unsigned char>(in[x] << (8 - bits - static_cast<int>(bit % 8)));
        }
    }
    std::string idat;
    if (!Deflate(raw, idat)) return false;

    png.assign("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBe32(header, static_cast<std::uint32_t>(width));
    PutBe32(header, static_cast<std::uint32_t>(height));
    header.push_back(static_cast<char>(bits));
    header.append("\x03\x00\x00\x00", 4);  // palette, deflate, adaptive rows, no interlace
    PutChunk(png, "IHDR", header);
    std::string plte;
    for (std::uint32_t c : palette) {
        plte.push_back(static_cast<char>((c >> 16) & 0xFF));
        plte.push_back(static_cast<char>((c >> 8) & 0xFF));
        plte.push_back(static_cast<char>(c & 0xFF));
    }
    PutChunk(png, "PLTE", plte);
    PutChunk(png, "IDAT", idat);
    PutChunk(png, "IEND", std::string());
    return true;
}

}  // namespace kv::drawing

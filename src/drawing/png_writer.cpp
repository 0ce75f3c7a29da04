#include "drawing/png_writer.h"

#include <zlib.h>

#include <cstring>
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

}  // namespace

bool EncodeOpaquePng(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::string& png) {
    png.clear();
    if (!pixels || width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width)) return false;
    const std::size_t w = static_cast<std::size_t>(width);
    z_stream z{};
    // Drawings are long runs of paper with lines and text: a fast level finds
    // the runs, and a row that repeats the one above goes as zeros ("Up").
    if (deflateInit2(&z, 2, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    std::string idat;
    std::vector<unsigned char> row(1 + 3 * w), out(1 << 16);
    bool ok = true;
    auto pump = [&](int flush) {
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR) ok = false;
            idat.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        } while (ok && z.avail_out == 0);
    };
    for (std::size_t y = 0; ok && y < static_cast<std::size_t>(height); ++y) {
        const std::uint32_t* line = pixels + y * stride;
        if (y > 0 && std::memcmp(line, line - stride, w * sizeof(std::uint32_t)) == 0) {
            row[0] = 2;
            std::memset(row.data() + 1, 0, 3 * w);
        } else {
            row[0] = 0;
            unsigned char* o = row.data() + 1;
            for (std::size_t x = 0; x < w; ++x, o += 3) {
                const std::uint32_t p = line[x];
                if ((p >> 24) != 0xFF) ok = false;
                o[0] = static_cast<unsigned char>(p >> 16);
                o[1] = static_cast<unsigned char>(p >> 8);
                o[2] = static_cast<unsigned char>(p);
            }
            if (!ok) break;
        }
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        pump(Z_NO_FLUSH);
    }
    if (ok) {
        z.next_in = nullptr;
        z.avail_in = 0;
        pump(Z_FINISH);
    }
    deflateEnd(&z);
    if (!ok) return false;

    png.assign("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBe32(header, static_cast<std::uint32_t>(width));
    PutBe32(header, static_cast<std::uint32_t>(height));
    header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, adaptive rows, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", idat);
    PutChunk(png, "IEND", std::string());
    return true;
}

}  // namespace kv::drawing

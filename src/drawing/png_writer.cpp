#include "drawing/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstring>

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

// A code of the fixed Huffman table, already bit-reversed for the stream's
// least-significant-bit-first order, with any extra bits behind it.
struct Code {
    std::uint32_t bits = 0;
    int count = 0;
};

std::uint32_t Reverse(std::uint32_t v, int n) {
    std::uint32_t r = 0;
    for (int i = 0; i < n; ++i, v >>= 1) r = (r << 1) | (v & 1);
    return r;
}

Code Symbol(int s) {
    if (s < 144) return {Reverse(0x30 + s, 8), 8};
    if (s < 256) return {Reverse(0x190 + s - 144, 9), 9};
    if (s < 280) return {Reverse(s - 256, 7), 7};
    return {Reverse(0xC0 + s - 280, 8), 8};
}

struct Tables {
    std::array<Code, 256> literal;
    std::array<Code, 259> length;  // lengths 3..258: length code, its extra bits
    Code end;
    Tables() {
        for (int v = 0; v < 256; ++v) literal[v] = Symbol(v);
        end = Symbol(256);
        length[0] = length[1] = length[2] = Code{};
        static const int base[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                   35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                    3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (int len = 3; len <= 258; ++len) {
            int i = 28;
            while (base[i] > len) --i;
            const Code c = Symbol(257 + i);
            length[len] = {c.bits | (static_cast<std::uint32_t>(len - base[i]) << c.count), c.count + extra[i]};
        }
    }
};

const Tables& FixedTables() {
    static const Tables tables;
    return tables;
}

class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Put(Code c) {
        acc_ |= static_cast<std::uint64_t>(c.bits) << n_;
        n_ += c.count;
        while (n_ >= 8) {
            out_.push_back(static_cast<char>(acc_ & 0xFF));
            acc_ >>= 8;
            n_ -= 8;
        }
    }
    void Flush() {
        if (n_ > 0) out_.push_back(static_cast<char>(acc_ & 0xFF));
        acc_ = 0;
        n_ = 0;
    }

private:
    std::string& out_;
    std::uint64_t acc_ = 0;
    int n_ = 0;
};

// The zlib stream's Adler-32, kept run by run: a run of m equal bytes or
// pixels is added in closed form instead of byte by byte.
class Adler {
public:
    static constexpr std::uint64_t kMod = 65521;
    void Byte(unsigned v) {
        a_ = (a_ + v) % kMod;
        b_ = (b_ + a_) % kMod;
    }
    // m pixels of the bytes r, g, b in turn.
    void Pixels(std::uint64_t m, unsigned r, unsigned g, unsigned b) {
        const std::uint64_t s = r + g + b;
        // Summing a after each byte of pixel i (0-based): 3·a0 + 3·i·s + 2r + g + s.
        b_ = (b_ + 3 * m % kMod * a_ + 3 * s * (m * (m - 1) / 2 % kMod) + m * (2 * r + g + s)) % kMod;
        a_ = (a_ + m * s) % kMod;
    }
    // n bytes whose effect on (a, b) was seen between `before` and now:
    // a grows by their sum, b by n·a and their weighted sum, whatever a was.
    struct Block {
        std::uint64_t sum = 0, weighted = 0, n = 0;
    };
    Block Since(const Adler& before, std::uint64_t n) const {
        const std::uint64_t sum = (a_ + kMod - before.a_) % kMod;
        const std::uint64_t weighted = (b_ + 2 * kMod - before.b_ - n % kMod * before.a_ % kMod) % kMod;
        return {sum, weighted, n % kMod};
    }
    void Repeat(const Block& block) {
        b_ = (b_ + block.n * a_ + block.weighted) % kMod;
        a_ = (a_ + block.sum) % kMod;
    }
    std::uint32_t Value() const { return static_cast<std::uint32_t>((b_ << 16) | a_); }

private:
    std::uint64_t a_ = 1, b_ = 0;
};

// A distance of 1 to 32768 bytes: its fixed five-bit code and extra bits.
Code Distance(std::size_t d) {
    static const int base[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,   33,   49,   65,   97,   129,
                               193,  257,  385,  513,  769,  1025,  1537,  2049,  3073, 4097, 6145, 8193, 12289, 16385, 24577};
    int i = 29;
    while (static_cast<std::size_t>(base[i]) > d) --i;
    const int extra = i < 4 ? 0 : i / 2 - 1;
    return {Reverse(static_cast<std::uint32_t>(i), 5) | (static_cast<std::uint32_t>(d - base[i]) << 5), 5 + extra};
}

}  // namespace

// Drawings are paper with lines and text: rows that repeat much of the one
// above and long runs of one colour. The image goes out unfiltered as one
// deflate block of the fixed code: a stretch of a row that equals the row
// above as a copy one row back, a run of equal pixels as its first pixel and
// a copy back three bytes, anything else as it is. Nothing is searched, so
// the work goes with the stretches, not with the pixels.
bool EncodeOpaquePng(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::string& png) {
    png.clear();
    if (!pixels || width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width)) return false;
    const std::size_t w = static_cast<std::size_t>(width);
    const Tables& t = FixedTables();
    std::string idat;
    idat.reserve(4096);
    idat.push_back(0x78);  // deflate, 32K window
    idat.push_back(0x01);  // no dictionary, fastest level; 0x7801 is a multiple of 31
    BitWriter bits(idat);
    bits.Put({0x3, 3});  // the last block, fixed code
    Adler adler;
    // A copy of a multiple of 3 bytes in pieces of 3 to 258 bytes.
    auto copy = [&](std::size_t n, Code distance) {
        while (n > 0) {
            const std::size_t piece = n > 258 ? 258 : n;
            bits.Put(t.length[piece]);
            bits.Put(distance);
            n -= piece;
        }
    };
    const Code back3 = Distance(3);
    const std::size_t rowBytes = 1 + 3 * w;
    const bool rowCopies = rowBytes <= 32768;
    const Code backRow = rowCopies ? Distance(rowBytes) : Code{};
    Adler::Block lastRow;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const std::uint32_t* line = pixels + y * stride;
        const std::uint32_t* above = y > 0 && rowCopies ? line - stride : nullptr;
        bits.Put(t.literal[0]);
        if (above && std::memcmp(line, above, w * sizeof(std::uint32_t)) == 0) {
            copy(3 * w, backRow);
            adler.Repeat(lastRow);
            continue;
        }
        const Adler rowStart = adler;
        adler.Byte(0);
        for (std::size_t x = 0; x < w;) {
            const std::uint32_t p = line[x];
            if (above && above[x] == p) {
                std::size_t end = x + 1;
                while (end < w && line[end] == above[end]) ++end;
                copy(3 * (end - x), backRow);
                for (std::size_t i = x; i < end;) {  // the row above was checked opaque
                    const std::uint32_t q = line[i];
                    std::size_t j = i + 1;
                    while (j < end && line[j] == q) ++j;
                    adler.Pixels(j - i, (q >> 16) & 0xFF, (q >> 8) & 0xFF, q & 0xFF);
                    i = j;
                }
                x = end;
                continue;
            }
            if ((p >> 24) != 0xFF) return false;
            std::size_t end = x + 1;
            while (end < w && line[end] == p) ++end;
            const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            bits.Put(t.literal[r]);
            bits.Put(t.literal[g]);
            bits.Put(t.literal[b]);
            if (end - x > 1) copy(3 * (end - x - 1), back3);
            adler.Pixels(end - x, r, g, b);
            x = end;
        }
        lastRow = adler.Since(rowStart, rowBytes);
    }
    bits.Put(t.end);
    bits.Flush();
    PutBe32(idat, adler.Value());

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

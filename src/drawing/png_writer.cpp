#include "drawing/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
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

// The rows unfiltered (a palette index is no quantity a filter could predict).
// A drawing's rows are nearly all paper: zlib's default search keeps finding
// the paper just behind and seldom reaches the row above, whose lines a row
// mostly repeats; its highest level reaches it but searches twice as long as
// it needs to. So the search goes 2048 places back (a row of paper takes some
// 600), lazily, stops at a match of the longest length and leaves matches of a
// few bytes to single codes (Z_FILTERED): pictures as small as the highest
// level makes, in three fifths of its time, a fifth smaller than the default.
// The output grows as it comes rather than being set out, page by page, for the
// largest it could be.
bool Deflate(const std::vector<unsigned char>& raw, std::string& out) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) return false;
    if (deflateTune(&z, 32, 258, 258, 2048) != Z_OK) {
        deflateEnd(&z);
        return false;
    }
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    out.clear();
    int rc = Z_OK;
    while (rc == Z_OK) {
        const std::size_t had = out.size();
        out.resize(had + std::max<std::size_t>(64 << 10, had));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        z.avail_out = static_cast<uInt>(out.size() - had);
        rc = deflate(&z, Z_FINISH);
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

// Whether `idat` is the compressed stream of `raw`: inflated piece by piece and
// compared as it comes, to the last byte and the stream's end.
bool Inflates(const std::string& idat, const std::vector<unsigned char>& raw) {
    // The deflate data behind the stream's two-byte header (no dictionary): the
    // rows' Adler-32, which ends the stream, matched before it was looked at.
    if (idat.size() < 2) return false;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(idat.data() + 2));
    z.avail_in = static_cast<uInt>(idat.size() - 2);
    unsigned char piece[16 << 10];
    std::size_t at = 0;
    bool same = true;
    int rc = Z_OK;
    while (same && rc == Z_OK) {
        z.next_out = piece;
        z.avail_out = sizeof piece;
        rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t got = sizeof piece - z.avail_out;
        same = (rc == Z_OK || rc == Z_STREAM_END) && got <= raw.size() - at &&
               std::memcmp(piece, raw.data() + at, got) == 0;
        at += got;
        if (rc == Z_OK && got == 0 && z.avail_in == 0) same = false;  // cut short
    }
    inflateEnd(&z);
    return same && rc == Z_STREAM_END && at == raw.size();
}

// The compressed rows of the pictures made last. A report made again (计算
// pressed again on the same item, the combined report of the items) pictures
// the same drawings, and compressing their rows is most of a picture's time.
// A picture is found by the rows' length and checksum, and taken only when its
// stream inflates to these very rows: what it gives is what compressing them
// gives, to the byte.
class RecentRows {
public:
    static RecentRows& Instance() {
        static RecentRows instance;
        return instance;
    }

    std::shared_ptr<const std::string> Find(const std::vector<unsigned char>& raw, uLong sum) {
        std::vector<std::shared_ptr<const std::string>> candidates;
        {
            std::lock_guard lock(m_mutex);
            for (const Kept& k : m_kept)
                if (k.size == raw.size() && k.sum == sum) candidates.push_back(k.idat);
        }
        for (const auto& idat : candidates)
            if (Inflates(*idat, raw)) return idat;
        return nullptr;
    }

    void Keep(const std::vector<unsigned char>& raw, uLong sum, const std::string& idat) {
        if (idat.size() > kMostBytes / 4) return;  // a picture of noise: it would push out the others
        std::lock_guard lock(m_mutex);
        m_kept.push_front({raw.size(), sum, std::make_shared<const std::string>(idat)});
        m_bytes += idat.size();
        while (m_kept.size() > kMost || m_bytes > kMostBytes) {
            m_bytes -= m_kept.back().idat->size();
            m_kept.pop_back();
        }
    }

private:
    // Some reports' worth of drawings: a shell's report has thirteen, a
    // drawing's rows compress to some tens of kilobytes.
    static constexpr std::size_t kMost = 64;
    static constexpr std::size_t kMostBytes = 8u << 20;
    struct Kept {
        std::size_t size;
        uLong sum;
        std::shared_ptr<const std::string> idat;
    };
    std::mutex m_mutex;
    std::list<Kept> m_kept;
    std::size_t m_bytes = 0;
};

// The rows compressed, or taken from a picture made lately with the same rows.
bool CompressRows(const std::vector<unsigned char>& raw, std::string& idat) {
    const uLong sum = adler32_z(adler32_z(0, nullptr, 0), raw.data(), raw.size());
    RecentRows& recent = RecentRows::Instance();
    if (auto kept = recent.Find(raw, sum)) {
        idat = *kept;
        return true;
    }
    if (!Deflate(raw, idat)) return false;
    recent.Keep(raw, sum, idat);
    return true;
}

// The palette of a picture's colours in the order they are met, row by row.
class Palette {
public:
    // The index of colour `p`, taken into the palette when new; -1 when it is
    // not fully opaque or the palette is full.
    int IndexOf(std::uint32_t p) {
        if (m_count > 0 && p == m_last) return m_lastIndex;
        if ((p >> 24) != 0xFF) return -1;
        auto found = m_index.find(p);
        if (found == m_index.end()) {
            if (colours.size() == 256) return -1;
            found = m_index.emplace(p, static_cast<int>(colours.size())).first;
            colours.push_back(p);
        }
        m_last = p;
        m_lastIndex = found->second;
        m_count = 1;
        return m_lastIndex;
    }
    std::vector<std::uint32_t> colours;

private:
    std::unordered_map<std::uint32_t, int> m_index;
    std::uint32_t m_last = 0;
    int m_lastIndex = 0, m_count = 0;
};

// Calls run(colour, x, end) for each run [x, end) of equal pixels of a row;
// false as soon as a call is.
template <class Run>
bool EachRun(const std::uint32_t* line, std::size_t w, Run&& run) {
    for (std::size_t x = 0; x < w;) {
        const std::uint32_t p = line[x];
        std::size_t end = x + 1;
        // Paper comes in runs of hundreds: eight pixels looked at together, two
        // to a word.
        const std::uint64_t pp = std::uint64_t{p} << 32 | p;
        for (; end + 8 <= w; end += 8) {
            std::uint64_t words[4];
            std::memcpy(words, line + end, sizeof words);
            if (((words[0] ^ pp) | (words[1] ^ pp) | (words[2] ^ pp) | (words[3] ^ pp)) != 0) break;
        }
        while (end < w && line[end] == p) ++end;
        if (!run(p, x, end)) return false;
        x = end;
    }
    return true;
}

}  // namespace

bool EncodePalettePng(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::string& png) {
    png.clear();
    if (!pixels || width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width)) return false;
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // The colours first, for the number of bits a pixel takes; a drawing is
    // mostly runs of paper, each looked up once. The runs are noted as they are
    // met (where each ends and its colour's index) for the packing after, up to
    // a few megabytes of them: a picture of finer hatching than that is
    // looked at again.
    constexpr std::size_t kMostNotedRuns = 1u << 20;
    struct Run {
        std::uint32_t end;
        std::uint32_t index;
    };
    std::vector<Run> runs;
    std::vector<std::size_t> rowRuns;  // where each row's runs start in `runs`
    bool noted = true;
    Palette palette;
    for (std::size_t y = 0; y < h; ++y) {
        if (noted) rowRuns.push_back(runs.size());
        if (!EachRun(pixels + y * stride, w, [&](std::uint32_t p, std::size_t, std::size_t end) {
                const int index = palette.IndexOf(p);
                if (index < 0) return false;
                if (noted) runs.push_back({static_cast<std::uint32_t>(end), static_cast<std::uint32_t>(index)});
                return true;
            }))
            return false;
        if (noted && runs.size() > kMostNotedRuns) {
            noted = false;
            runs = {};
            rowRuns = {};
        }
    }
    if (noted) rowRuns.push_back(runs.size());
    const std::size_t colours = palette.colours.size();
    const int bits = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
    const std::size_t rowBytes = (w * static_cast<std::size_t>(bits) + 7) / 8;
    // Then the rows packed, the first pixel in the highest bits. The bytes start
    // as zeros: the runs of the first colour met (the paper) are left as they are.
    std::vector<unsigned char> raw((rowBytes + 1) * h, 0);
    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* row = raw.data() + y * (rowBytes + 1) + 1;  // behind the filter byte (none)
        const auto put = [&](unsigned v, std::size_t x, std::size_t end) {
            if (v == 0) return true;
            if (bits == 8) {
                std::memset(row + x, static_cast<int>(v), end - x);
                return true;
            }
            for (; x < end; ++x) {
                const std::size_t bit = x * static_cast<std::size_t>(bits);
                row[bit / 8] |= static_cast<unsigned char>(v << (8 - bits - static_cast<int>(bit % 8)));
            }
            return true;
        };
        if (noted) {
            std::size_t x = 0;
            for (std::size_t k = rowRuns[y]; k < rowRuns[y + 1]; ++k) {
                put(runs[k].index, x, runs[k].end);
                x = runs[k].end;
            }
        } else {
            EachRun(pixels + y * stride, w, [&](std::uint32_t p, std::size_t x, std::size_t end) {
                return put(static_cast<unsigned>(palette.IndexOf(p)), x, end);
            });
        }
    }
    std::string idat;
    if (!CompressRows(raw, idat)) return false;

    png.assign("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBe32(header, static_cast<std::uint32_t>(width));
    PutBe32(header, static_cast<std::uint32_t>(height));
    header.push_back(static_cast<char>(bits));
    header.append("\x03\x00\x00\x00", 4);  // palette, deflate, adaptive rows, no interlace
    PutChunk(png, "IHDR", header);
    std::string plte;
    for (std::uint32_t c : palette.colours) {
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

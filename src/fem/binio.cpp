/*
 * Converts int32, float and double values to little-endian bytes on write and back on read, so the
 * work files have the same bytes on any host. Every typed put and get goes to PutRaw or GetRaw,
 * chosen by value width (4 or 8 bytes). These pass bytes straight to fwrite/fread on little-endian
 * hosts and swap bytes otherwise. The position helpers wrap fseeko/ftello with 64-bit off_t, and
 * fits/fits_before bound a count read from the file by the bytes left after the current position.
 * Each transfer returns false on a null stream or a short transfer, and true for zero values
 * without touching the stream.
 */
#include "fem/binio.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace kv::fem::bin {
namespace {

constexpr std::size_t kChunk = 4096;  // values converted per write or read

template <typename U>
U ToLittle(U v) {
    if constexpr (std::endian::native == std::endian::little) {
        return v;
    } else {
        U out = 0;
        // Takes byte i of v from the lowest up and shifts it in at the bottom, reversing the
        // bytes: 0x11223344 becomes 0x44332211. Reversing twice restores the value, so GetRaw uses
        // the same step.
        for (std::size_t i = 0; i < sizeof(U); ++i) out = (out << 8) | ((v >> (8 * i)) & 0xff);
        return out;
    }
}

// Writes n values of size sizeof(U) from raw memory in little-endian order.
template <typename U>
bool PutRaw(std::FILE* f, const void* data, std::size_t n) {
    // Zero values succeed even when the stream is null.
    if (n == 0) return true;
    if (!f) return false;
    if constexpr (std::endian::native == std::endian::little) {
        return std::fwrite(data, sizeof(U), n, f) == n;
    } else {
        // On big-endian hosts, at most kChunk values are copied into a stack buffer, swapped and
        // written, so the caller's data is left unchanged.
        U buffer[kChunk];
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t done = 0; done < n;) {
            std::size_t k = std::min(kChunk, n - done);
            std::memcpy(buffer, bytes + done * sizeof(U), k * sizeof(U));
            for (std::size_t i = 0; i < k; ++i) buffer[i] = ToLittle(buffer[i]);
            if (std::fwrite(buffer, sizeof(U), k, f) != k) return false;
            done += k;
        }
        return true;
    }
}

template <typename U>
bool GetRaw(std::FILE* f, void* data, std::size_t n) {
    if (n == 0) return true;
    if (!f) return false;
    if (std::fread(data, sizeof(U), n, f) != n) return false;
    // Swapped in place after the read, with memcpy for each value so that unaligned or mixed
    // int/float data is handled the same way.
    if constexpr (std::endian::native != std::endian::little) {
        auto* bytes = static_cast<unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            U v;
            std::memcpy(&v, bytes + i * sizeof(U), sizeof(U));
            v = ToLittle(v);
            std::memcpy(bytes + i * sizeof(U), &v, sizeof(U));
        }
    }
    return true;
}

}  // namespace

bool put_i32(std::FILE* f, std::int32_t v) { return PutRaw<std::uint32_t>(f, &v, 1); }
// A float goes through the 4-byte integer path, so its bit pattern is swapped as one word.
bool put_f32(std::FILE* f, float v) { return PutRaw<std::uint32_t>(f, &v, 1); }
bool put_i32s(std::FILE* f, const std::int32_t* v, std::size_t n) { return PutRaw<std::uint32_t>(f, v, n); }
bool put_f32s(std::FILE* f, const float* v, std::size_t n) { return PutRaw<std::uint32_t>(f, v, n); }
bool put_f64s(std::FILE* f, const double* v, std::size_t n) { return PutRaw<std::uint64_t>(f, v, n); }

bool get_i32(std::FILE* f, std::int32_t& v) { return GetRaw<std::uint32_t>(f, &v, 1); }
bool get_f32(std::FILE* f, float& v) { return GetRaw<std::uint32_t>(f, &v, 1); }
bool get_i32s(std::FILE* f, std::int32_t* v, std::size_t n) { return GetRaw<std::uint32_t>(f, v, n); }
bool get_f32s(std::FILE* f, float* v, std::size_t n) { return GetRaw<std::uint32_t>(f, v, n); }
bool get_f64s(std::FILE* f, double* v, std::size_t n) { return GetRaw<std::uint64_t>(f, v, n); }

bool put_words(std::FILE* f, const void* record, std::size_t words) {
    return PutRaw<std::uint32_t>(f, record, words);
}
bool get_words(std::FILE* f, void* record, std::size_t words) { return GetRaw<std::uint32_t>(f, record, words); }

bool seek(std::FILE* f, off_t position) { return f && position >= 0 && ::fseeko(f, position, SEEK_SET) == 0; }
off_t tell(std::FILE* f) { return f ? ::ftello(f) : -1; }

// Finds the end by seeking there and then back to the earlier position. Returns -1 when the
// position or the seek to the end fails.
off_t end_of(std::FILE* f) {
    if (!f) return -1;
    off_t here = ::ftello(f);
    if (here < 0 || ::fseeko(f, 0, SEEK_END) != 0) return -1;
    off_t end = ::ftello(f);
    ::fseeko(f, here, SEEK_SET);
    return end;
}

bool fits_before(std::FILE* f, off_t end, long long count, std::size_t bytes) {
    if (!f || count < 0 || end < 0) return false;
    off_t here = ::ftello(f);
    if (here < 0 || end < here) return false;
    // Divides the room left instead of multiplying count by bytes, so a huge count cannot
    // overflow; bytes of 0 counts as 1. With end 1000, here 200 and bytes 8, 800/8 = 100, so 100
    // records fit and 101 do not.
    return static_cast<unsigned long long>(count) <= static_cast<unsigned long long>(end - here) / (bytes ? bytes : 1);
}

// A negative count fails here, before end_of seeks.
bool fits(std::FILE* f, long long count, std::size_t bytes) {
    if (!f || count < 0) return false;
    return fits_before(f, end_of(f), count, bytes);
}

}  // namespace kv::fem::bin

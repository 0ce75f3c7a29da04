/*
 * Derives the equation numbering and skyline layout of the global matrix and reads it back from
 * the freedom file. Building runs write_id (restrained freedoms become -1), number, add_list for
 * each element list, form_addr and write_col, each needing what the one before it leaves.
 * freedom_file checks its offsets and info record once, when it is constructed. It then loads and
 * checks each section on demand and keeps it until the matching free call.
 */
#include "fem/freedom.h"

#include "base/error.h"
#include "base/textio.h"
#include "fem/binio.h"
#include "fem/fem_alloc.h"

#include <algorithm>
#include <string>

namespace {

using kv::err::kFailure;
namespace bin = kv::fem::bin;

constexpr int kOutOfMemory = 399;
constexpr int kYsLineSize = 256;
constexpr const char* kYsError = "Read file ys.fb error in write_id";


}  // namespace

// ---- freedom_num -------------------------------------------------------------

freedom_num::freedom_num(int type_, int block_size_) : type(type_), block_size(block_size_) {}
freedom_num::~freedom_num() = default;

// Restrained entries (-1) are skipped. Example: list {5, 2, -1, 9}, own 0: e = 5, the spans are 1,
// 4 and -3, so the height is 4 and column 5 reaches up to row 2.
int freedom_num::col_height(const std::int32_t* list, int count, int own) {
    const std::int32_t e = list[own];
    long h = 1;
    for (int k = 0; k < count; ++k)
        if (list[k] != -1) h = std::max(h, long(e) - list[k] + 1);
    return int(h);
}

// Entries of 0 or less have no column; any other entry must be at most neq, as height is indexed 1
// .. neq.
void freedom_num::add_list(const std::int32_t* list, int count) {
    for (int k = 0; k < count; ++k) {
        const std::int32_t e = list[k];
        if (e <= 0) continue;
        height[e] = std::max(height[e], std::int32_t(col_height(list, count, k)));
    }
}

// Example: two nodes with freedom 2 of node 0 restrained give node 0 the numbers 1 and 2, node 1
// the numbers 3, 4 and 5, and neq = 5.
void freedom_num::number() {
    int counter = 1;
    for (int n = 0; n < node_num; ++n)
        for (auto& f : id)
            if (f[n] != -1) f[n] = counter++;
    neq = counter - 1;
}

int freedom_num::form_addr() {
    if (!kv::fem::Allocate(addr, std::size_t(neq) + 1)) {
        tell_error(kFailure, "Out of Memery in write_m 3");
        return 0;
    }
    // A height of 0 or less means nothing reached equation j. Example: heights 1, 2, 2 give addr
    // 0, 1, 3, 5.
    for (int j = 1; j <= neq; ++j) {
        if (height[j] <= 0) {
            tell_error1(kFailure, kv::fem::kNoStiffnessMessage, j);
            return 0;
        }
        addr[j] = addr[j - 1] + height[j];
    }
    return 1;
}

// A node outside 0 .. node_num - 1 or a freedom outside 1 .. 3 stops the read with 0, and the
// marks already made stay.
int freedom_num::write_id(const std::vector<std::int32_t>& new_of_old) {
    kv::fem::WorkFile ys;
    if (!ys.open("YS.FB", "rt")) return 0;
    std::string line;
    int count = 0;
    if (!fgets_line(line, kYsLineSize, ys.get()) || scan_fields(line, "%d", &count) != 1 || count < 0) {
        tell_error(kFailure, kYsError);
        return 0;
    }
    for (int k = 0; k < count; ++k) {
        int node = -1, f = 0;
        if (!fgets_line(line, kYsLineSize, ys.get()) || scan_fields(line, "%d,%d", &node, &f) != 2 ||
            node < 0 || node >= node_num || f < 1 || f > 3) {
            tell_error(kFailure, kYsError);
            return 0;
        }
        const int mesh_node = new_of_old.empty() ? node : new_of_old[std::size_t(node)];
        id[f - 1][std::size_t(mesh_node)] = -1;
    }
    return 1;
}

// A block grows while the address of its last column minus its start address stays within
// block_size. Example: block_size 10 and addr 0, 4, 9, 15, 18: column 3 ends at 15, so blockend[1]
// = 2, and block 2 starts at 9 and ends at column 4.
int freedom_num::write_col() {
    if (JS_ERROR_CODE) return 0;
    // Counted first, so the table takes only the memory it needs.
    int blocks = 1;
    long start = 0;
    for (int j = 1; j <= neq; ++j)
        if (addr[j] - start > block_size) ++blocks, start = addr[j - 1];
    if (!kv::fem::Allocate(blockend, std::size_t(blocks) + 1)) {
        tell_error(kFailure, "Out of Memery in write_col");
        return 0;
    }
    int b = 0;
    start = 0;
    for (int j = 1; j <= neq; ++j)
        if (addr[j] - start > block_size) blockend[std::size_t(++b)] = j - 1, start = addr[j - 1];
    blockend[std::size_t(blocks)] = neq;
    block_num = blocks;
    return 1;
}

// ---- freedom_file ------------------------------------------------------------

freedom_file::freedom_file(const char* name) {
    if (!file_.open(name, "rb")) return;
    std::FILE* f = file_.get();
    // Every offset must be positive. Any failure here leaves ok_ false, so each read method
    // returns 0.
    bool ok = bin::get_i32s(f, offset, 4);
    for (std::int32_t o : offset) ok = ok && o > 0;
    if (!ok) {
        tell_error(kFailure, "Polonger error in freedom file !");
        return;
    }
    std::int32_t info[4] = {};
    // The counts must agree: at most three equations per node, 1 .. neq + 1 blocks and a positive
    // block size.
    if (!bin::seek(f, offset[0]) || !bin::get_i32s(f, info, 4) || info[0] < 0 || info[0] > kv::fem::kMostFreedomNodes ||
        info[1] < 0 || info[1] > 3 * info[0] || info[2] < 1 || info[2] > info[1] + 1 || info[3] <= 0) {
        tell_error(kFailure, "Read error in freedom file !");
        return;
    }
    node_num = info[0], neq = info[1], block_num = info[2], block_size = info[3];
    ok_ = true;
}

freedom_file::~freedom_file() = default;

bool freedom_file::read_ints(int section, std::size_t count, std::vector<std::int32_t>& into) {
    std::FILE* f = file_.get();
    if (!bin::seek(f, offset[section]) || !bin::fits(f, static_cast<long long>(count), 4)) {
        tell_error(kFailure, "Read error in freedom file !");
        return false;
    }
    if (!kv::fem::Allocate(into, count)) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return false;
    }
    if (!bin::get_i32s(f, into.data(), count)) {
        into = {};
        tell_error(kFailure, "Read error in freedom file !");
        return false;
    }
    return true;
}

int freedom_file::read_id() {
    if (JS_ERROR_CODE || !ok_) return 0;
    if (id_loaded_ || node_num <= 0) return 1;
    std::vector<std::int32_t> all;
    const std::size_t n = std::size_t(node_num);
    // The file holds freedom 1 of every node, then freedom 2, then freedom 3. With 4 nodes, id[1]
    // takes all[4 .. 7].
    if (!read_ints(1, 3 * n, all)) return 0;
    for (std::int32_t e : all)
        if (e != -1 && (e < 1 || e > neq)) {
            tell_error(kFailure, "Read error in freedom file !");
            return 0;
        }
    for (int f = 0; f < 3; ++f) {
        if (!kv::fem::Allocate(id[f], n)) {
            free_id();
            tell_error(kOutOfMemory, "Out of Memery !");
            return 0;
        }
        std::copy_n(all.begin() + long(f * n), n, id[f].begin());
    }
    id_loaded_ = true;
    return 1;
}

int freedom_file::read_col() {
    if (JS_ERROR_CODE || !ok_) return 0;
    if (col_loaded_ || node_num <= 0) return 1;
    if (!read_ints(2, std::size_t(neq) + 1, addr)) return 0;
    bool ok = addr[0] == 0;
    // A column of height 0 is left to the solver, which names its equation.
    for (int j = 1; ok && j <= neq; ++j) ok = addr[j] >= addr[j - 1] && addr[j] - addr[j - 1] <= j;
    if (!ok) {
        free_col();
        tell_error(kFailure, "Read error in freedom file !");
        return 0;
    }
    col_loaded_ = true;
    return 1;
}

int freedom_file::read_block() {
    if (JS_ERROR_CODE || !ok_) return 0;
    if (block_loaded_ || node_num <= 0) return 1;
    if (!read_ints(3, std::size_t(block_num) + 1, blockend)) return 0;
    bool ok = blockend[0] == 0 && blockend[std::size_t(block_num)] == neq;
    for (int b = 1; ok && b <= block_num; ++b) ok = blockend[b] >= blockend[b - 1];
    if (!ok) {
        free_block();
        tell_error(kFailure, "Read error in freedom file !");
        return 0;
    }
    block_loaded_ = true;
    return 1;
}

void freedom_file::free_id() {
    for (auto& f : id) f = {};
    id_loaded_ = false;
}
void freedom_file::free_col() {
    addr = {};
    col_loaded_ = false;
}
void freedom_file::free_block() {
    blockend = {};
    block_loaded_ = false;
}

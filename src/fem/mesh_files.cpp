/*
 * Reads the mesh's binary files section by section: NET_PRE.FB (beam and plate cut records and the
 * node renumbering), NET_DAT.FB (nodes, elements, supports and each load case, with loads written
 * back) and INDEX_P.FB (one record per plate, also written back). Each constructor opens its file
 * and reads the offset header and counts. The read methods then seek to a section, pass its record
 * count through bin::fits before allocating, read it, check the node or element numbers it names
 * and set a loaded flag. Most failures are told through tell_error and drop what was read; the
 * free methods drop a section and clear its flag, so the next read loads it again.
 */
#include "fem/mesh_files.h"

#include "base/error.h"
#include "base/textio.h"
#include "fem/binio.h"
#include "fem/fem_alloc.h"

#include <algorithm>

namespace bin = kv::fem::bin;
using kv::err::kFailure;

namespace {
// Error code told when a table cannot be allocated.
constexpr int kOutOfMemory = 399;

// Reads n records as 4-byte words, sizeof(T) / 4 of them per record, so T must hold 4-byte fields
// only. Example: a record of three int32 is read as 3n words.
template <typename T>
bool ReadRecords(std::FILE* f, std::vector<T>& v, long long n) {
    return bin::get_words(f, v.data(), static_cast<std::size_t>(n) * (sizeof(T) / 4));
}
}  // namespace

// ---- NET_PRE.FB ----------------------------------------------------------------

int beam_cut_date::read(std::FILE* f, off_t end) {
    // Record layout: beam, count, then count node numbers. When the caller passes the end offset
    // it found once, the size check uses it; a negative end falls back to bin::fits.
    if (!bin::get_i32(f, beam) || !bin::get_i32(f, num) || num <= 0) {
        tell_error(kFailure, "Num_p Error in beam_cut_date read !");
        return 0;
    }
    const bool fits = end >= 0 ? bin::fits_before(f, end, num, 4) : bin::fits(f, num, 4);
    if (!fits || !kv::fem::Allocate(node, static_cast<std::size_t>(num))) {
        tell_error(kFailure, "Out of memery in beam_cut_date read !");
        return 0;
    }
    if (!bin::get_i32s(f, node.data(), node.size())) {
        tell_error(kFailure, "Num_p Error in beam_cut_date read !");
        return 0;
    }
    return 1;
}

// Record layout: plate, count, then count triangles of three int32 each. They are read in one
// piece and split, so triangle t takes tri[3t], tri[3t+1] and tri[3t+2].
int plate_cut_date::read(std::FILE* f) {
    if (!bin::get_i32(f, plate) || !bin::get_i32(f, num) || num <= 0) {
        tell_error(kFailure, "Num_Tri Error in plate_cut read !");
        return 0;
    }
    std::size_t n = static_cast<std::size_t>(num);
    std::vector<std::int32_t> tri;
    if (!bin::fits(f, num, 12) || !kv::fem::Allocate(tri, 3 * n) || !kv::fem::Allocate(n1, n) ||
        !kv::fem::Allocate(n2, n) || !kv::fem::Allocate(n3, n)) {
        tell_error(kFailure, "Out of memery in plate_cut_date read !");
        return 0;
    }
    if (!bin::get_i32s(f, tri.data(), tri.size())) {
        tell_error(kFailure, "Num_Tri Error in plate_cut read !");
        return 0;
    }
    for (std::size_t t = 0; t < n; ++t) n1[t] = tri[3 * t], n2[t] = tri[3 * t + 1], n3[t] = tri[3 * t + 2];
    return 1;
}

// Header: three positive offsets, for the beam cuts, the plate cuts and the renumbering. Each
// section starts with its count at its offset, and its records follow 4 bytes later, which is
// where the read methods seek.
net_pre_file::net_pre_file(const char* name) {
    if (!file_.open(name, "rb")) return;
    std::FILE* f = file_.get();
    if (!bin::get_i32s(f, offset, 3) || offset[0] <= 0 || offset[1] <= 0 || offset[2] <= 0) {
        // A file without its offsets cannot be read on: refused, not warned about.
        tell_error(kFailure, "Pointer error in net_pre file !");
        return;
    }
    std::int32_t counts[3] = {};
    for (int s = 0; s < 3; ++s)
        if (!bin::seek(f, offset[s]) || !bin::get_i32(f, counts[s])) {
            tell_error(kFailure, "Pointer error in net_pre file !");
            return;
        }
    beam_num = counts[0];
    plate_num = counts[1];
    node_num = counts[2];
}

net_pre_file::~net_pre_file() = default;

// The 8 bytes per beam are the two int32 that every record holds before its nodes. The file end is
// found once for all records, and one bad record frees all the beams.
int net_pre_file::read_beam_cut() {
    if (JS_ERROR_CODE || !file_) return 0;
    if (beam_loaded_ || beam_num <= 0) return 1;
    std::FILE* f = file_.get();
    if (!bin::seek(f, static_cast<off_t>(offset[0]) + 4)) return 0;
    if (!bin::fits(f, beam_num, 8) || !kv::fem::Allocate(beams, static_cast<std::size_t>(beam_num))) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    const off_t end = bin::end_of(f);
    for (beam_cut_date& b : beams)
        if (!b.read(f, end)) {
            free_beam_cut();
            return 0;
        }
    beam_loaded_ = true;
    return 1;
}

// Unlike the other two read methods, this one returns 0 for a file with no plates, not 1.
int net_pre_file::read_plate_cut() {
    if (JS_ERROR_CODE || !file_ || plate_num <= 0) return 0;
    if (plate_loaded_) return 1;
    std::FILE* f = file_.get();
    if (!bin::seek(f, static_cast<off_t>(offset[1]) + 4)) return 0;
    if (!bin::fits(f, plate_num, 8) || !kv::fem::Allocate(plates, static_cast<std::size_t>(plate_num))) {
        tell_error(kFailure, "Out of Memery !");
        return 0;
    }
    for (plate_cut_date& p : plates)
        if (!p.read(f)) {
            free_plate_cut();
            return 0;
        }
    plate_loaded_ = true;
    return 1;
}

// The section holds new_of_old for every node, then old_of_new, hence 8 bytes per node. Every
// entry must lie in 0 .. node_num - 1, and any failure frees both arrays.
int net_pre_file::read_index() {
    if (JS_ERROR_CODE || !file_) return 0;
    if (index_loaded_ || node_num <= 0) return 1;
    std::FILE* f = file_.get();
    if (!bin::seek(f, static_cast<off_t>(offset[2]) + 4)) return 0;
    std::size_t n = static_cast<std::size_t>(node_num);
    if (!bin::fits(f, node_num, 8) || !kv::fem::Allocate(new_of_old, n) || !kv::fem::Allocate(old_of_new, n)) {
        free_index();
        tell_error(kFailure, "Out of Memery !");
        return 0;
    }
    if (!bin::get_i32s(f, new_of_old.data(), n) || !bin::get_i32s(f, old_of_new.data(), n)) {
        free_index();
        tell_error(kFailure, "Pointer error in net_pre file !");
        return 0;
    }
    for (std::size_t k = 0; k < n; ++k)
        if (new_of_old[k] < 0 || new_of_old[k] >= node_num || old_of_new[k] < 0 || old_of_new[k] >= node_num) {
            free_index();
            tell_error(kFailure, "Index error in net_pre file !");
            return 0;
        }
    index_loaded_ = true;
    return 1;
}

void net_pre_file::free_beam_cut() {
    beams = {};
    beam_loaded_ = false;
}
void net_pre_file::free_plate_cut() {
    plates = {};
    plate_loaded_ = false;
}
void net_pre_file::free_index() {
    new_of_old = {};
    old_of_new = {};
    index_loaded_ = false;
}

// Reads the beam cuts without a net_pre_file, from the first offset of NET_PRE.FB. *count is set
// only once every record has been read; any failure, including a file that cannot be opened, gives
// an empty vector.
std::vector<beam_cut_date> read_beam_cut_date(int* count) {
    std::vector<beam_cut_date> beams;
    if (count) *count = 0;
    kv::fem::WorkFile file;
    if (!file.open("NET_PRE.FB", "rb")) return beams;
    std::FILE* f = file.get();
    std::int32_t at = 0, n = 0;
    if (!bin::get_i32(f, at) || at <= 0 || !bin::seek(f, at) || !bin::get_i32(f, n) || n <= 0) {
        // A mesh without beams cannot be analysed further: refused, not warned about.
        tell_error(kFailure, "beam num zero in read_beam_cut_date");
        return beams;
    }
    if (!bin::fits(f, n, 8) || !kv::fem::Allocate(beams, static_cast<std::size_t>(n))) {
        tell_error(kFailure, "Out of memery in read_beam_cut_date");
        return beams;
    }
    const off_t end = bin::end_of(f);
    for (beam_cut_date& b : beams)
        if (!b.read(f, end)) {
            beams.clear();
            return beams;
        }
    if (count) *count = n;
    return beams;
}

// ---- NET_DAT.FB ----------------------------------------------------------------

net_dat_file::net_dat_file(const char* name) {
    // Opened for update, as write_load writes loads back. Header: six positive offsets, for the
    // info record, the node coordinates, beams, plates, supports and the table of case offsets.
    // The info record holds five counts (nodes, beams, plates, supports, cases) and then four
    // material constants.
    if (!file_.open(name, "rb+")) return;
    std::FILE* f = file_.get();
    bool ok = bin::get_i32s(f, offset, 6);
    for (std::int32_t o : offset) ok = ok && o > 0;
    if (!ok) {
        tell_error(kFailure, "Pointer error in net_dat file !");
        return;
    }
    std::int32_t counts[5] = {};
    float materials[4] = {};
    // A node, element or support count below zero is a damaged file: the element
    // and load indexes are sized from them (the case count is checked where a
    // case is read).
    if (!bin::seek(f, offset[0]) || !bin::get_i32s(f, counts, 5) || !bin::get_f32s(f, materials, 4) ||
        std::any_of(counts, counts + 4, [](std::int32_t n) { return n < 0; })) {
        tell_error(kFailure, "Pointer error in net_dat file !");
        return;
    }
    node_num = counts[0], beam_num = counts[1], plate_num = counts[2], support_num = counts[3];
    case_num = counts[4];
    beam_E = materials[0], beam_mu = materials[1], plate_E = materials[2], plate_mu = materials[3];
    // The case table holds one offset per case. With no cases it stays empty, and case_in_range
    // then refuses every case.
    if (case_num > 0) {
        if (!bin::seek(f, offset[5]) || !bin::fits(f, case_num, 4) ||
            !kv::fem::Allocate(case_offset, static_cast<std::size_t>(case_num))) {
            case_offset.clear();
            tell_error(kOutOfMemory, "Out of Memery !");
            return;
        }
        if (!bin::get_i32s(f, case_offset.data(), case_offset.size())) {
            tell_error(kFailure, "Pointer error in net_dat file !");
            return;
        }
    }
}

net_dat_file::~net_dat_file() = default;

// Always reloads, freeing any earlier coordinates first. The file holds x, y float pairs, 8 bytes
// per node, which are split into x and y.
int net_dat_file::read_node() {
    if (JS_ERROR_CODE || !file_) return 0;
    if (node_num <= 0) return 1;
    free_node();
    std::FILE* f = file_.get();
    std::size_t n = static_cast<std::size_t>(node_num);
    std::vector<float> xy;
    if (!bin::seek(f, offset[1]) || !bin::fits(f, node_num, 8) || !kv::fem::Allocate(xy, 2 * n) ||
        !kv::fem::Allocate(x, n) || !kv::fem::Allocate(y, n)) {
        free_node();
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    if (!bin::get_f32s(f, xy.data(), xy.size())) {
        free_node();
        tell_error(kFailure, "Read error in net_dat file !");
        return 0;
    }
    for (std::size_t k = 0; k < n; ++k) x[k] = xy[2 * k], y[k] = xy[2 * k + 1];
    node_loaded_ = true;
    return 1;
}

namespace {

// Reads `n` records at `at`, checking the node or element numbers they name.
template <typename T, typename Check>
int ReadSection(std::FILE* f, std::int32_t at, int n, std::vector<T>& v, bool& loaded, Check inRange) {
    if (JS_ERROR_CODE || !f) return 0;
    if (n <= 0) return 1;
    // The section and its flag are dropped before reading, so any failure below leaves nothing
    // loaded; a single out-of-range record discards the whole section.
    v = {};
    loaded = false;
    if (!bin::seek(f, at) || !bin::fits(f, n, sizeof(T)) || !kv::fem::Allocate(v, static_cast<std::size_t>(n))) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    if (!ReadRecords(f, v, n)) {
        v = {};
        tell_error(kFailure, "Read error in net_dat file !");
        return 0;
    }
    for (const T& r : v)
        if (!inRange(r)) {
            v = {};
            tell_error(kFailure, "Node error in net_dat file !");
            return 0;
        }
    loaded = true;
    return 1;
}

}  // namespace

// Element ends are checked against the node count of the info record, so read_node need not come
// first.
int net_dat_file::read_beam() {
    int n = node_num;
    return ReadSection(file_.get(), offset[2], beam_num, beams, beam_loaded_, [n](const net_beam_ele& e) {
        return e.i >= 0 && e.i < n && e.j >= 0 && e.j < n;
    });
}

int net_dat_file::read_plate() {
    int n = node_num;
    return ReadSection(file_.get(), offset[3], plate_num, plates, plate_loaded_, [n](const net_plate_ele& e) {
        return e.a >= 0 && e.a < n && e.b >= 0 && e.b < n && e.c >= 0 && e.c < n;
    });
}

int net_dat_file::read_support() {
    int n = node_num;
    return ReadSection(file_.get(), offset[4], support_num, supports, support_loaded_,
                       [n](const support_rec& s) { return s.node >= 0 && s.node < n; });
}

// Both the case count and the loaded table must cover the case, since a failed constructor can
// leave the table short.
bool net_dat_file::case_in_range(int load_case) {
    if (load_case >= 0 && load_case < case_num && static_cast<std::size_t>(load_case) < case_offset.size())
        return true;
    tell_error(kFailure, "工况号超界 !");
    return false;
}

// A case record holds three counts (concentrated, line and distributed loads), followed by those
// sections in that order. Kind 1 keeps the concentrated loads and kind 2 the line loads with their
// per-beam index. Any other kind reads through both to the distributed loads. held_case and
// held_kind record what is held, for write_load.
int net_dat_file::read_load(int load_case, int kind) {
    if (JS_ERROR_CODE || !file_) return 0;
    if (!case_in_range(load_case)) return 0;
    free_load();
    std::FILE* f = file_.get();
    std::int32_t counts[3] = {};
    if (!bin::seek(f, case_offset[load_case]) || !bin::get_i32s(f, counts, 3) || counts[0] < 0 || counts[1] < 0 ||
        counts[2] < 0) {
        tell_error(kFailure, "Read error in net_dat file !");
        return 0;
    }
    con_num = counts[0], line_num = counts[1], distri_num = counts[2];
    // The sections have no offsets of their own: read through them in order and
    // keep the one asked for.
    auto section = [&](auto& v, int n, int limit, auto number) {
        if (n <= 0) return true;
        if (!bin::fits(f, n, sizeof(v[0])) || !kv::fem::Allocate(v, static_cast<std::size_t>(n))) {
            tell_error(kOutOfMemory, "Out of Memery !");
            return false;
        }
        if (!ReadRecords(f, v, n)) {
            v = {};
            tell_error(kFailure, "Read error in net_dat file !");
            return false;
        }
        for (const auto& r : v)
            if (number(r) < 0 || number(r) >= limit) {
                v = {};
                tell_error(kFailure, "Load error in net_dat file !");
                return false;
            }
        return true;
    };
    if (!section(con, con_num, node_num, [](const con_load& r) { return r.node; })) return 0;
    if (kind != 1) {
        con.clear();
        if (!section(line, line_num, beam_num, [](const line_load& r) { return r.beam; })) return 0;
        // The output stage looks up every element's loads: counted out once here
        // rather than searched for each element.
        if (!kv::fem::Allocate(line_start, static_cast<std::size_t>(beam_num) + 1) ||
            !kv::fem::Allocate(line_order, line.size())) {
            line = {};
            tell_error(kOutOfMemory, "Out of Memery !");
            return 0;
        }
        // Counts, their running sums as each element's start, the loads placed
        // (which moves every start to its element's end), the starts back.
        std::fill(line_start.begin(), line_start.end(), 0);
        // Example: three loads on beams 2, 0, 2 with beam_num 3. The counts give line_start 0, 1,
        // 0, 2 and the running sums 0, 1, 1, 3. Placing writes line_order 1, 0, 2 and leaves
        // line_start at 1, 1, 3, 3, and the shift restores 0, 1, 1, 3. The loads of beam e are
        // then line_order[line_start[e] .. line_start[e+1] - 1], so beam 2 gets loads 0 and 2.
        for (const line_load& r : line) ++line_start[static_cast<std::size_t>(r.beam) + 1];
        for (std::size_t e = 1; e < line_start.size(); ++e) line_start[e] += line_start[e - 1];
        for (std::size_t k = 0; k < line.size(); ++k)
            line_order[static_cast<std::size_t>(line_start[static_cast<std::size_t>(line[k].beam)]++)] =
                static_cast<std::int32_t>(k);
        for (std::size_t e = line_start.size() - 1; e > 0; --e) line_start[e] = line_start[e - 1];
        line_start[0] = 0;
        if (kind != 2) {
            line.clear();
            if (!section(distri, distri_num, plate_num, [](const distri_load& r) { return r.plate; })) return 0;
        }
    }
    held_case = load_case;
    held_kind = kind;
    return 1;
}

// Writes back only what the last read_load holds, so the case and kind must match it. The
// section's position is worked out again from the case's counts: past the 12-byte header, then
// past the concentrated loads for kind 2 or more, then past the line loads for kind 3. Kinds other
// than 1, 2 and 3 write nothing.
int net_dat_file::write_load(int load_case, int kind) {
    if (JS_ERROR_CODE || !file_) return 0;
    if (!case_in_range(load_case)) return 0;
    if (held_case != load_case || held_kind != kind) return 0;
    std::FILE* f = file_.get();
    std::int32_t counts[3] = {};
    if (!bin::seek(f, case_offset[load_case]) || !bin::get_i32s(f, counts, 3)) return 0;
    off_t at = static_cast<off_t>(case_offset[load_case]) + 12;
    if (kind >= 2) at += static_cast<off_t>(counts[0]) * static_cast<off_t>(sizeof(con_load));
    if (kind >= 3) at += static_cast<off_t>(counts[1]) * static_cast<off_t>(sizeof(line_load));
    bool ok = bin::seek(f, at);
    if (kind == 1) ok = ok && bin::put_words(f, con.data(), con.size() * kWordsOf<con_load>);
    if (kind == 2) ok = ok && bin::put_words(f, line.data(), line.size() * kWordsOf<line_load>);
    if (kind == 3) ok = ok && bin::put_words(f, distri.data(), distri.size() * kWordsOf<distri_load>);
    ok = ok && std::fflush(f) == 0;
    return ok ? 1 : 0;
}

void net_dat_file::free_node() {
    x = {};
    y = {};
    node_loaded_ = false;
}
void net_dat_file::free_beam() {
    beams = {};
    beam_loaded_ = false;
}
void net_dat_file::free_plate() {
    plates = {};
    plate_loaded_ = false;
}
void net_dat_file::free_support() {
    supports = {};
    support_loaded_ = false;
}
void net_dat_file::free_load() {
    // The arrays keep their room for the next case (see struc_ld_file::free_load).
    con.clear();
    line.clear();
    line_start.clear();
    line_order.clear();
    distri.clear();
    // With nothing held, write_load refuses every case until the next read_load.
    held_case = held_kind = -1;
}

// ---- INDEX_P.FB ----------------------------------------------------------------

index_p_file::index_p_file(const char* name) : name_(name ? name : "") {
    // Layout: the plate count, a table of that many positive record offsets, then the records. The
    // name is kept so that write_plate can open the file again for writing.
    if (!file_.open(name, "rb")) {
        tell_error(kFailure, "Open File Error in InDex_p !");
        return;
    }
    std::FILE* f = file_.get();
    if (!bin::get_i32(f, plate_num) || plate_num <= 0) {
        tell_error(kFailure, "Plate num error index_p file");
        return;
    }
    if (!bin::fits(f, plate_num, 4) || !kv::fem::Allocate(offset, static_cast<std::size_t>(plate_num)) ||
        !bin::get_i32s(f, offset.data(), offset.size())) {
        offset.clear();
        tell_error(kFailure, "Out of memery in index_p file");
        return;
    }
    for (std::int32_t o : offset)
        if (o <= 0) {
            tell_error(kFailure, "Pointer error in index_p file !");
            return;
        }
}

index_p_file::~index_p_file() = default;

int index_p_file::read_plate(int plate) {
    if (JS_ERROR_CODE || !file_ || plate < 0 || static_cast<std::size_t>(plate) >= offset.size()) return 0;
    // Any earlier record is freed first, so a failure leaves no record loaded.
    free_plate();
    std::FILE* f = file_.get();
    auto bad = [this] {
        // A record that cannot be used is refused rather than warned about and used.
        free_plate();
        tell_error(kFailure, "Plate date error index_p file");
        return 0;
    };
    auto noMemory = [this] {
        free_plate();
        tell_error(kFailure, "Out of memery in index_p file");
        return 0;
    };
    // Record layout: plate, x0, y0, bbs, num_p_edge, bbs values of bb_p_num, num_center_p, that
    // many x, y float pairs, num_p, num_p node numbers, num_ele and start_ele. Each count must be
    // positive and pass bin::fits before its array is allocated.
    if (!bin::seek(f, offset[plate]) || !bin::get_i32(f, Plate) || !bin::get_f32(f, x0) || !bin::get_f32(f, y0) ||
        !bin::get_i32(f, bbs) || !bin::get_i32(f, num_p_edge) || bbs <= 0 || num_p_edge <= 0)
        return bad();
    if (!bin::fits(f, bbs, 4)) return bad();
    if (!kv::fem::Allocate(bb_p_num, static_cast<std::size_t>(bbs))) return noMemory();
    if (!bin::get_i32s(f, bb_p_num.data(), bb_p_num.size()) || !bin::get_i32(f, num_center_p) || num_center_p <= 0 ||
        !bin::fits(f, num_center_p, 8))
        return bad();
    std::vector<float> xy;
    std::size_t nc = static_cast<std::size_t>(num_center_p);
    if (!kv::fem::Allocate(xy, 2 * nc) || !kv::fem::Allocate(center_x, nc) || !kv::fem::Allocate(center_y, nc))
        return noMemory();
    if (!bin::get_f32s(f, xy.data(), xy.size())) return bad();
    for (std::size_t k = 0; k < nc; ++k) center_x[k] = xy[2 * k], center_y[k] = xy[2 * k + 1];
    if (!bin::get_i32(f, num_p) || num_p <= 0 || !bin::fits(f, num_p, 4)) return bad();
    if (!kv::fem::Allocate(node, static_cast<std::size_t>(num_p))) return noMemory();
    if (!bin::get_i32s(f, node.data(), node.size()) || !bin::get_i32(f, num_ele) || !bin::get_i32(f, start_ele))
        return bad();
    loaded = true;
    return 1;
}

// Writes a loaded record back at its own offset, in the layout read_plate reads, with the centres
// interleaved again.
int index_p_file::write_plate(int plate) {
    if (!loaded || plate < 0 || static_cast<std::size_t>(plate) >= offset.size()) return 0;
    // The reader's own handle is read-only; the record is written through another.
    kv::fem::WorkFile out;
    if (!out.open(name_.c_str(), "rb+")) return 0;
    std::FILE* f = out.get();
    std::vector<float> xy;
    for (std::size_t k = 0; k < center_x.size(); ++k) {
        xy.push_back(center_x[k]);
        xy.push_back(center_y[k]);
    }
    bool ok = bin::seek(f, offset[plate]) && bin::put_i32(f, Plate) && bin::put_f32(f, x0) && bin::put_f32(f, y0) &&
              bin::put_i32(f, bbs) && bin::put_i32(f, num_p_edge) &&
              bin::put_i32s(f, bb_p_num.data(), bb_p_num.size()) && bin::put_i32(f, num_center_p) &&
              bin::put_f32s(f, xy.data(), xy.size()) && bin::put_i32(f, num_p) &&
              bin::put_i32s(f, node.data(), node.size()) && bin::put_i32(f, num_ele) && bin::put_i32(f, start_ele);
    // The commit runs even when a write failed, and either failure returns 0.
    ok = out.commit() && ok;
    // What this reader has buffered of the file is stale now.
    std::fflush(file_.get());
    return ok ? 1 : 0;
}

void index_p_file::free_plate() {
    bb_p_num = {};
    center_x = {};
    center_y = {};
    node = {};
    loaded = false;
}

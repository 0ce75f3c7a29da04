/*
 * Reads a structure-and-load work file section by section and writes beams and loads back in
 * place. The constructor opens the file for reading and updating, then reads five section offsets
 * (nodes, beams, plates, supports, load cases) from its head, the record count stored at each
 * offset, and the per-case offsets that follow the load count. Each read_ method seeks to its
 * section past that count, loads the records once and keeps them until its free_ call. Beams,
 * plates, supports and loads are checked against the node, beam or plate counts. Loads are held
 * one case and one kind at a time, and write_beam and write_load put the held records back where
 * they were read.
 */
#include "fem/struc_ld_file.h"

#include "base/error.h"
#include "fem/binio.h"
#include "fem/fem_alloc.h"

namespace bin = kv::fem::bin;
using kv::err::kFailure;

namespace {
// This is the error code used when a section's arrays cannot be sized.
constexpr int kOutOfMemory = 399;
// These are the order of the five offsets at the file's head, used as indexes into offsets_.
enum Section { kNodes, kBeams, kPlates, kSupports, kLoads };

void ShortFile() { tell_error(kFailure, "Read error in struc_ld file !"); }
}  // namespace

struc_ld_file::struc_ld_file(const char* name) {
    // When the file does not open, the constructor stops with nothing read.
    if (!file_.open(name, "rb+")) return;
    std::FILE* f = file_.get();
    // A short head leaves every offset 0, which the check below then reports as a pointer error.
    if (!bin::get_i32s(f, offsets_, 5)) {
        for (auto& o : offsets_) o = 0;
    }
    // An offset of 0 or less cannot point past the head. All offsets are cleared, so seek_section
    // refuses every section afterwards.
    for (std::int32_t o : offsets_)
        if (o <= 0) {
            for (auto& p : offsets_) p = 0;
            tell_error(kFailure, "Pointer error in struc_ld file !");
            return;
        }
    std::int32_t counts[5] = {};
    // Each section begins with its record count.
    for (int s = 0; s < 5; ++s)
        if (!bin::seek(f, offsets_[s]) || !bin::get_i32(f, counts[s])) {
            ShortFile();
            return;
        }
    node_num = counts[kNodes];
    beam_num = counts[kBeams];
    plate_num = counts[kPlates];
    support_num = counts[kSupports];
    case_num = counts[kLoads];
    // The case offsets follow the load count directly, one int32 per case: with 4 cases, the 16
    // bytes after the count are read.
    if (case_num > 0) {
        if (!bin::fits(f, case_num, 4) || !kv::fem::Allocate(case_offsets_, static_cast<std::size_t>(case_num)) ||
            !bin::get_i32s(f, case_offsets_.data(), case_offsets_.size())) {
            // With no case offsets, read_load refuses every case, because it checks the case
            // against case_offsets_.size().
            case_offsets_.clear();
            tell_error(kFailure, "Case Pointer error in struc_ld file !");
        }
    }
}

struc_ld_file::~struc_ld_file() = default;

bool struc_ld_file::seek_section(int section, int skip) {
    // skip counts bytes from the section start. A skip of 4 passes the count; 16 in write_beam
    // passes the count, the grade and the two beam-head words.
    if (offsets_[section] <= 0) return false;
    if (!bin::seek(file_.get(), static_cast<off_t>(offsets_[section]) + skip)) {
        ShortFile();
        return false;
    }
    return true;
}

// The node section holds every x, then every y, then every flag, so it is three arrays of node_num
// values, 12 bytes per node.
int struc_ld_file::read_node() {
    if (JS_ERROR_CODE) return 0;
    // A second call returns 1 without reading again, and an empty section counts as read.
    if (node_loaded_ || node_num <= 0) return 1;
    if (!seek_section(kNodes, 4)) return 0;
    std::FILE* f = file_.get();
    std::size_t n = static_cast<std::size_t>(node_num);
    if (!bin::fits(f, node_num, 12) || !kv::fem::Allocate(x, n) || !kv::fem::Allocate(y, n) ||
        !kv::fem::Allocate(flag, n)) {
        // free_node drops whatever arrays were made, so no half-filled node table stays.
        free_node();
        tell_error(kOutOfMemory, "读入节点坐标时内存不够 !");
        return 0;
    }
    if (!bin::get_f32s(f, x.data(), n) || !bin::get_f32s(f, y.data(), n) || !bin::get_i32s(f, flag.data(), n)) {
        free_node();
        ShortFile();
        return 0;
    }
    node_loaded_ = true;
    return 1;
}

int struc_ld_file::read_beam() {
    if (JS_ERROR_CODE) return 0;
    if (beam_loaded_ || beam_num <= 0) return 1;
    if (!seek_section(kBeams, 4)) return 0;
    std::FILE* f = file_.get();
    // The beam section head is the grade and two more words, before the records.
    if (!bin::get_i32(f, beam_grade) || !bin::get_i32s(f, beam_head, 2)) {
        ShortFile();
        return 0;
    }
    if (!bin::fits(f, beam_num, sizeof(beam_rec)) || !kv::fem::Allocate(beams, static_cast<std::size_t>(beam_num))) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    if (!bin::get_words(f, beams.data(), beams.size() * kWordsOf<beam_rec>)) {
        free_beam();
        ShortFile();
        return 0;
    }
    // Beam end nodes are 0-based here, so each must lie in 0 … node_num - 1.
    for (const beam_rec& b : beams)
        if (b.node_s < 0 || b.node_s >= node_num || b.node_e < 0 || b.node_e >= node_num) {
            free_beam();
            tell_error(kFailure, "Beam node error in struc_ld file !");
            return 0;
        }
    beam_loaded_ = true;
    return 1;
}

int struc_ld_file::read_plate() {
    if (JS_ERROR_CODE) return 0;
    if (plate_loaded_ || plate_num <= 0) return 1;
    if (!seek_section(kPlates, 4)) return 0;
    std::FILE* f = file_.get();
    if (!bin::get_i32(f, plate_grade) || !bin::get_i32(f, plate_head)) {
        ShortFile();
        return 0;
    }
    // The count is checked against 20 bytes of file per plate before the array is sized. The
    // plates are then read one by one by plate_rec::read.
    if (!bin::fits(f, plate_num, 20) || !kv::fem::Allocate(plates, static_cast<std::size_t>(plate_num))) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    for (plate_rec& p : plates) {
        if (!p.read(f)) {
            free_plate();
            // plate_rec::read may already have told its own error. The short-file message is added
            // only when no code is held.
            if (!JS_ERROR_CODE) ShortFile();
            return 0;
        }
        for (const plate_edge& e : p.edges)
            for (std::int32_t b : e.beam)  // a beam number, negative for the beam run backwards
                if (b == 0 || b > beam_num || -static_cast<std::int64_t>(b) > beam_num) {
                    free_plate();
                    tell_error(kFailure, "Plate beam error in struc_ld file !");
                    return 0;
                }
    }
    plate_loaded_ = true;
    return 1;
}

int struc_ld_file::read_support() {
    if (support_loaded_ || support_num <= 0) return 1;
    if (!seek_section(kSupports, 4)) return 0;
    std::FILE* f = file_.get();
    if (!bin::get_i32(f, support_head)) {
        ShortFile();
        return 0;
    }
    // A count the file cannot hold is reported here as a short file, not as lack of memory.
    if (!bin::fits(f, support_num, sizeof(support_rec))) {
        ShortFile();
        return 0;
    }
    if (!kv::fem::Allocate(supports, static_cast<std::size_t>(support_num))) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    if (!bin::get_words(f, supports.data(), supports.size() * kWordsOf<support_rec>)) {
        free_support();
        ShortFile();
        return 0;
    }
    for (const support_rec& s : supports)
        if (s.node < 0 || s.node >= node_num) {
            free_support();
            tell_error(kFailure, "Support node error in struc_ld file !");
            return 0;
        }
    support_loaded_ = true;
    return 1;
}

// Checks the first `kind` counts in order and stops at the first negative one.
bool struc_ld_file::counts_ok(int kind) {
    const char* messages[3] = {"Num Con_Load < 0", "Num Line_Load < 0", "Num Distri_Load < 0"};
    int counts[3] = {con_num, line_num, distri_num};
    for (int k = 0; k < kind; ++k)
        if (counts[k] < 0) {
            tell_error(kFailure, messages[k]);
            return false;
        }
    return true;
}

int struc_ld_file::read_load(int load_case, int kind) {
    // A load read needs a load section and at least one case.
    if (JS_ERROR_CODE || case_num <= 0 || offsets_[kLoads] <= 0) return 0;
    if (load_case < 0 || load_case >= case_num || kind < 1 || kind > 3) return 0;
    if (static_cast<std::size_t>(load_case) >= case_offsets_.size()) return 0;
    // The case and kind already held are not read again.
    if (held_case == load_case && held_kind == kind) return 1;
    // Any other request drops the held loads first. The arrays keep their room.
    free_load();
    std::FILE* f = file_.get();
    std::int32_t counts[3] = {};
    // Each case begins with three counts: point loads, line loads and distributed loads.
    if (!bin::seek(f, case_offsets_[load_case]) || !bin::get_i32s(f, counts, 3)) {
        ShortFile();
        return 0;
    }
    con_num = counts[0], line_num = counts[1], distri_num = counts[2];
    if (!counts_ok(3)) return 0;
    // The kinds lie one after another: read (and drop) those before the one asked for.
    auto readKind = [&](auto& v, int n, int limit, auto inRange) {
        if (!bin::fits(f, n, sizeof(v[0])) || !kv::fem::Allocate(v, static_cast<std::size_t>(n))) {
            tell_error(kOutOfMemory, "Out of Memery !");
            return false;
        }
        if (!bin::get_words(f, v.data(), v.size() * (sizeof(v[0]) / 4))) {
            v.clear();
            ShortFile();
            return false;
        }
        for (const auto& r : v)
            if (!inRange(r, limit)) {
                v.clear();
                tell_error(kFailure, "Load error in struc_ld file !");
                return false;
            }
        return true;
    };
    // Point loads name nodes 1 … node_num, 1-based, unlike beam and support records.
    if (!readKind(con, con_num, node_num, [](const con_load& r, int n) { return r.node >= 1 && r.node <= n; }))
        return 0;
    if (kind == 1) {
        held_case = load_case, held_kind = kind;
        return 1;
    }
    // For kind 2 or 3, the point loads were read only to pass over them, and they are dropped
    // here.
    con.clear();
    if (!readKind(line, line_num, beam_num, [](const line_load& r, int n) { return r.beam >= 1 && r.beam <= n; }))
        return 0;
    if (kind == 2) {
        held_case = load_case, held_kind = kind;
        return 1;
    }
    line.clear();
    // Distributed loads name plates 1 … plate_num.
    if (!readKind(distri, distri_num, plate_num,
                  [](const distri_load& r, int n) { return r.plate >= 1 && r.plate <= n; }))
        return 0;
    held_case = load_case, held_kind = kind;
    return 1;
}

int struc_ld_file::write_beam() {
    // Beams are written back only after read_beam, at the place and in the number they were read.
    if (!beam_loaded_ || !seek_section(kBeams, 16)) return 0;
    std::FILE* f = file_.get();
    int ok = bin::put_words(f, beams.data(), beams.size() * kWordsOf<beam_rec>) ? 1 : 0;
    std::fflush(f);
    // After the flush, the position is left at the file's start.
    std::rewind(f);
    return ok;
}

int struc_ld_file::write_load(int load_case, int kind) {
    // Only the case and kind currently held can be written, so case_offsets_[load_case] was
    // already checked by read_load.
    if (JS_ERROR_CODE || held_case != load_case || held_kind != kind) return 0;
    std::FILE* f = file_.get();
    std::int32_t counts[3] = {};
    if (!bin::seek(f, case_offsets_[load_case]) || !bin::get_i32s(f, counts, 3)) {
        ShortFile();
        return 0;
    }
    // The kinds before the one written are passed using the counts stored in the file. For kind 3
    // with 4 point and 2 line loads, the position moves 4·sizeof(con_load) + 2·sizeof(line_load)
    // bytes past the counts.
    off_t skip = kind >= 2 ? static_cast<off_t>(counts[0]) * sizeof(con_load) : 0;
    if (kind == 3) skip += static_cast<off_t>(counts[1]) * sizeof(line_load);
    bool ok = bin::seek(f, bin::tell(f) + skip);
    if (kind == 1) ok = ok && bin::put_words(f, con.data(), con.size() * kWordsOf<con_load>);
    if (kind == 2) ok = ok && bin::put_words(f, line.data(), line.size() * kWordsOf<line_load>);
    if (kind == 3) ok = ok && bin::put_words(f, distri.data(), distri.size() * kWordsOf<distri_load>);
    std::fflush(f);
    return ok ? 1 : 0;
}

// Assigning {} releases the arrays' room, unlike free_load.
void struc_ld_file::free_node() {
    x = {};
    y = {};
    flag = {};
    node_loaded_ = false;
}

void struc_ld_file::free_beam() {
    beams = {};
    beam_loaded_ = false;
}

void struc_ld_file::free_plate() {
    plates = {};
    plate_loaded_ = false;
}

void struc_ld_file::free_support() {
    supports = {};
    support_loaded_ = false;
}

void struc_ld_file::free_load() {
    // The arrays keep their room for the next case: a large model's cases are
    // read one after another, and room taken anew each time comes as fresh pages.
    con.clear();
    line.clear();
    distri.clear();
    // -1 marks no held case, so the next read_load reads from the file.
    held_case = held_kind = -1;
}

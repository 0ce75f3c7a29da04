/*
 * Cuts soil columns at a level, finds the given column nearest a point, and stores and reads one
 * column per mesh node. cal_soil_infer_node reads the given columns from SOIL.FB and the nodes
 * from NET_DAT.FB, then writes SOILNODE.FB: a table of one int32 offset per node, followed by each
 * node's nearest column. soilnode_file reads that table to seek to a node's column and cuts it
 * with get_soil_date_down or get_soil_date_up. Layer levels come from walking down from the
 * column's dmbg, subtracting each layer's thickness.
 */
#include "fem/soil_column.h"

#include "base/error.h"
#include "base/geometry.h"
#include "fem/binio.h"
#include "fem/fem_alloc.h"
#include "fem/mesh_files.h"
#include "fem/yxy_net.h"

#include <cmath>

namespace {

using kv::err::kFailure;
namespace bin = kv::fem::bin;

// Layers actually present: the smaller of Layer_num and the list size, 0 for a non-positive count.
int LayerCount(const soil_date_xy& s) {
    if (s.Layer_num <= 0) return 0;
    return static_cast<int>(std::min<std::size_t>(s.layers.size(), static_cast<std::size_t>(s.Layer_num)));
}

// The copy of layers first..last of `from`, or false when memory cannot be had.
bool CopyLayers(const soil_date_xy& from, int first, int last, std::vector<soil_layer>* to) {
    std::vector<soil_layer> v;
    // Needs 0 <= first <= last < from.layers.size(); the copy goes through a local, so `to` is
    // replaced only on success.
    if (!kv::fem::Allocate(v, static_cast<std::size_t>(last - first + 1))) return false;
    std::copy(from.layers.begin() + first, from.layers.begin() + last + 1, v.begin());
    to->swap(v);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cuts of a column.

int soil_date_xy::get_soil_date_down(soil_date_xy* out, float z) const {
    float top = dmbg;
    const int n = LayerCount(*this);
    for (int i = 0; i < n; ++i) {
        float bottom = top - layers[i].Thick;
        // z inside a layer or on its top. Example: dmbg 10, thicknesses 2 and 3 give layers 10..8
        // and 8..5; z = 7 keeps layer 1 cut to 7 - 5 = 2, z = 8 keeps layer 1 whole, z = 5 or
        // above 10 finds no layer.
        if ((bottom < z && z < top) || std::fabs(z - top) < 1e-7f) {
            std::vector<soil_layer> cut;
            if (!CopyLayers(*this, i, n - 1, &cut)) {
                tell_error(kFailure, "Out of memery in get_soil_date_down");
                return 0;
            }
            cut[0].Thick = z - bottom;
            out->dmbg = z;
            out->dxsbg = dxsbg;
            out->Layer_num = n - i;
            out->layers.swap(cut);
            return 1;
        }
        top = bottom;
    }
    tell_error(kFailure, "Error in get_soil_date_down");
    return 0;
}

int soil_date_xy::get_soil_date_up(soil_date_xy* out, float z) const {
    float top = dmbg;
    const int n = LayerCount(*this);
    for (int i = 0; i < n; ++i) {
        float bottom = top - layers[i].Thick;
        // Here the match is inside a layer or on its bottom: with the layers above, z = 7 keeps
        // both, the second cut to 8 - 7 = 1, while z = 10 finds no layer.
        if ((bottom < z && z < top) || std::fabs(z - bottom) < 1e-7f) {
            std::vector<soil_layer> cut;
            if (!CopyLayers(*this, 0, i, &cut)) {
                tell_error(kFailure, "Out of memery in get_soil_date_up");
                return 0;
            }
            // cut[i] is the last copied layer; its part above z stays and dmbg is kept.
            cut[i].Thick = top - z;
            out->dmbg = dmbg;
            out->dxsbg = dxsbg;
            out->Layer_num = i + 1;
            out->layers.swap(cut);
            return 1;
        }
        top = bottom;
    }
    tell_error(kFailure, "Error in get_soil_date_up");
    return 0;
}

// ---------------------------------------------------------------------------
// The given columns.

int soil_column::read() {
    kv::fem::WorkFile file;
    if (!file.open("SOIL.FB", "rb")) return 0;
    std::FILE* f = file.get();
    std::int32_t count = 0;
    // A bad count ends the read only if tell_error has set JS_ERROR_CODE.
    if (!bin::get_i32(f, count) || count <= 0) {
        tell_error(310, "地基土信息错 !");
        if (JS_ERROR_CODE) return 0;
    }
    // A column takes at least its position, header and one layer.
    if (!bin::fits(f, count, 8 + 28 + sizeof(soil_layer)) || !kv::fem::Allocate(x, std::size_t(count)) ||
        !kv::fem::Allocate(y, std::size_t(count)) || !kv::fem::Allocate(columns, std::size_t(count))) {
        tell_error(kFailure, "内存不足 !");
        return 0;
    }
    num = count;
    for (int i = 0; i < num; ++i) {
        std::size_t k = static_cast<std::size_t>(i);
        if (!bin::get_f32(f, x[k]) || !bin::get_f32(f, y[k])) {
            tell_error(kFailure, "Layer num error in soil_date_xy_read");
            return 0;
        }
        if (!columns[k].soil_date_xy_read(f)) return 0;
    }
    return 1;
}

int soil_column::near_column(float px, float py, soil_date_xy* out) const {
    int best = -1;
    float bestDist = 1e20f;
    for (int i = 0; i < num; ++i) {
        float d = get_dist(px, py, x[std::size_t(i)], y[std::size_t(i)]);
        // Strict < keeps the first of equally near columns.
        if (d < bestDist) bestDist = d, best = i;
    }
    if (best < 0) {
        tell_error(310, "地基土信息错 !");
        return 0;
    }
    const soil_date_xy& c = columns[std::size_t(best)];
    out->Layer_num = c.Layer_num, out->dmbg = c.dmbg, out->dxsbg = c.dxsbg, out->jdbg = c.jdbg;
    out->d_bg = c.d_bg, out->f1 = c.f1, out->zts = c.zts;
    // Goes on unless JS_ERROR_CODE was set; the copy below then takes no layers.
    if (out->Layer_num <= 0) {
        tell_error(kFailure, "得到点的土层柱状信息时发现土层数错 !");
        if (JS_ERROR_CODE) return 0;
    }
    // Refused when the column lists fewer layers than its count.
    if (LayerCount(c) < out->Layer_num || !CopyLayers(c, 0, out->Layer_num - 1, &out->layers)) {
        tell_error(kFailure, "得到点的土层柱状内存不够 !");
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// "SOILNODE.FB".

soilnode_file::soilnode_file(const char* name) {
    file_.open(name, "rb");
    // current becomes -1, meaning no record held, only when no error is pending.
    if (!JS_ERROR_CODE) current = -1;
}

int soilnode_file::read_record(int node, soil_date_xy* out) {
    if (current >= 0) out->free();
    std::FILE* f = file_.get();
    std::int32_t at = 0;
    // The file starts with one int32 offset per node; slot node*4 tells where that node's column
    // starts.
    if (!f || node < 0 || !bin::seek(f, off_t(node) * 4) || !bin::get_i32(f, at) || at < 0 || !bin::seek(f, at)) {
        tell_error(kFailure, "Read file error in soilnode_file");
        return 0;
    }
    offset_ = at;
    if (!out->soil_date_xy_read(f)) return 0;
    current = node;
    return 1;
}

// The node's column cut at z, keeping the part below z.
int soilnode_file::read_node(int node, soil_date_xy* out, float z) {
    soil_date_xy whole;
    if (!read_record(node, &whole)) return 0;
    return whole.get_soil_date_down(out, z);
}

int soilnode_file::read_node_area(int node, soil_date_xy* out, float z) {
    soil_date_xy whole;
    if (!read_record(node, &whole)) return 0;
    return whole.get_soil_date_up(out, z);
}

int soilnode_file::read(int node, soil_date_xy* out) { return read_record(node, out); }

void soilnode_file::free_node(soil_date_xy* out) {
    if (current < 0) return;
    out->free();
    current = -1;
}

// ---------------------------------------------------------------------------
// The mesh stage's column per node.

void YXY_NET::cal_soil_infer_node() {
    soil_column given;
    if (!given.read() || JS_ERROR_CODE) return;
    kv::fem::WorkFile out;
    if (!out.open("SOILNODE.FB", "wb")) {
        tell_error(kFailure, "Open soil file error in cal_soil_infer_node");
        return;
    }
    net_dat_file dat("NET_DAT.FB");
    if (JS_ERROR_CODE) {
        tell_error(kFailure, "Out of Memery in main");
        return;
    }
    if (!dat.read_node()) {
        tell_error(kFailure, "Read file error in main");
        return;
    }
    std::FILE* f = out.get();
    const int n = dat.node_num;
    // Zero slots first, one per node; slot i is patched with node i's offset once its column is
    // appended.
    const std::vector<std::int32_t> placeholders(static_cast<std::size_t>(n), 0);
    bool ok = bin::put_i32s(f, placeholders.data(), placeholders.size());
    soil_date_xy column;
    for (int i = 0; i < n && ok; ++i) {
        // A node without a column ends the stage before the file is committed.
        if (!given.near_column(dat.x[std::size_t(i)], dat.y[std::size_t(i)], &column)) return;
        ok = std::fseek(f, 0, SEEK_END) == 0;
        off_t at = ok ? bin::tell(f) : -1;
        // Offsets over 0x7fffffff are refused because the slot is the int32 that read_record reads
        // back.
        ok = ok && at >= 0 && at <= 0x7fffffff && bin::seek(f, off_t(i) * 4) && bin::put_i32(f, std::int32_t(at)) &&
             std::fseek(f, 0, SEEK_END) == 0 && column.soil_date_xy_write(f);
        // Freed before the next node's column is read into it.
        column.free();
    }
    // Told only if no error is pending, so an earlier cause stays the one reported.
    if (!ok || !out.commit()) {
        if (!JS_ERROR_CODE) tell_error(kFailure, "Open soil file error in cal_soil_infer_node");
    }
}

// The grid beam's files for the finite-element library: the text input
// "YXY_JS.DAT" with its load cases, the restraints "YS.FB", and the beam forces
// read back from "FORCE.FB" through the library's reader.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/error.h"
#include "base/geometry.h"
#include "base/interp.h"
#include "base/textio.h"
#include "base/write_error.h"
#include "fem/force_file.h"
#include "members/beams/jzl_calc.h"
#include "members/beams/jzl_data.h"
#include "platform/textfile.h"

namespace {

constexpr float kTiny = 0.00001f;
constexpr float kGap = 0.001f;  // m: closer break points are one

// "%d" / "%ld" without printf.
template <class Text>
void AppendInt(Text& out, long value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// Writes `patch` over the text from `at` on, as a writer that went back there
// would (a longer patch runs on over what follows).
template <class Text>
void Overwrite(Text& text, std::size_t at, const std::string& patch) {
    text.replace(at, std::min(patch.size(), text.size() - at), patch);
}

// A value put_fixed_float leaves to the long way.
void AppendFixedFloat(kv::platform::LargeText& text, float value, int precision) {
    std::string digits;
    append_fixed_float(digits, value, precision);
    text += digits;
}

// The library's input files are work files, deleted after the run: in place,
// not forced to the disk.
int CommitWorkFile(std::FILE* fp) {
    --JS_OpenFileNum;
    return kv::platform::CommitWorkFile(fp);
}

}  // namespace

void CJzlJs::CloseFile(std::FILE*& fp) {
    if (fp) close_file(fp);
    fp = nullptr;
}

void CJzlJs::WriteDistributed(int element, float w0, float w1, float a, float b) {
    const float f = GroupFactor();
    if (std::fabs(f) < kTiny) return;
    // "%ld,%d,1,%.2f,%.2f,%.2f,%.2f": the most numerous line of the file, put
    // together without printf in a line's room and added to the text at once.
    kv::platform::LargeText& text = m_strInput;
    char line[2 * 24 + 4 + 4 * (1 + kFixedFloatChars)];
    char* p = std::to_chars(line, line + 24, ++m_nLoadCounter).ptr;
    *p++ = ',';
    p = std::to_chars(p, p + 24, element).ptr;
    *p++ = ',';
    *p++ = '1';
    for (const float v : {f * w0, f * w1, a, b}) {
        *p++ = ',';
        if (const std::size_t n = put_fixed_float(p, v, 2)) {
            p += n;
            continue;
        }
        // A value written the long way.
        text.append(line, p);
        AppendFixedFloat(text, v, 2);
        p = line;
    }
    *p++ = '\n';
    text.append(line, p);
}

void CJzlJs::WritePanelEdges(const JZL_PANEL& panel, float q) {
    const int n = panel.corners;
    float A = 0, P = 1;
    if (panel.mode != 0) {
        A = area_poli(n, panel.x, panel.y);
        P = zhouchang_poli(n, panel.x, panel.y);
        if (std::fabs(P) < kTiny) {
            tell_error(kv::err::kDataError, "板周长计算错误");
            P = 1;
        }
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n, k = (i + 2) % n;
        const float Li = get_dist(panel.x[i], panel.y[i], panel.x[j], panel.y[j]);
        const float Ln = get_dist(panel.x[j], panel.y[j], panel.x[k], panel.y[k]);
        // The load along the edge: a triangle, a trapezoid or a constant.
        float px[4], py[4];
        int count = 0;
        auto point = [&](float x, float y) { px[count] = x, py[count] = y, ++count; };
        if (panel.mode == 0) {
            if (Li <= Ln) {
                point(0, 0), point(Li / 2, q * Li / 2), point(Li, 0);
            } else if (std::fabs((Li - Ln / 2) - Ln / 2) < kGap) {
                point(0, 0), point(Ln / 2, q * Ln / 2), point(Li, 0);
            } else {
                point(0, 0), point(Ln / 2, q * Ln / 2), point(Li - Ln / 2, q * Ln / 2), point(Li, 0);
            }
        } else {
            point(0, q * A / P), point(Li, q * A / P);
        }
        const JZL_BEAM& beam = m_Beams[std::abs(panel.edge[i]) - 1];
        if (beam.absent) continue;
        if (Li < kGap) tell_error(kv::err::kDataError, "导荷载时发现板边段的长度为零 !");
        float breaks[4] = {0};
        int pieces = 0;
        for (int m = 1; m + 1 < count; ++m)
            if (px[m] > kGap && px[m] < Li - kGap) breaks[++pieces] = px[m];
        breaks[++pieces] = Li;
        for (int m = 0; m < pieces; ++m) {
            const float a = breaks[m], b = breaks[m + 1];
            WriteDistributed(beam.element, liner_inter(px, py, count, a), liner_inter(px, py, count, b), a, b);
        }
    }
}

void CJzlJs::WriteCaseBlock(float f1, float f2) {
    m_fCaseFactor1 = f1;
    m_fCaseFactor2 = f2;
    kv::platform::LargeText& text = m_strInput;
    const std::size_t start = text.size();
    text += format_text("%08ld,%08ld,%08ld\n", 0L, 0L, 0L);

    // Node loads: the panels that hand their load to their corners.
    m_nLoadCounter = 0;
    for (m_nGroup = 1; m_nGroup <= 2; ++m_nGroup)
        for (const JZL_PANEL& p : m_Panels) {
            const float q = m_nGroup == 1 ? p.load : p.load2;
            if (p.mode != 2 || std::fabs(q) < kTiny) continue;
            const float P = area_poli(p.corners, p.x, p.y) * q / p.corners;
            const float f = GroupFactor();
            for (int k = 0; k < p.corners; ++k)
                if (std::fabs(f) >= kTiny)
                    text += format_text("%ld,%d,%.2f,%.2f,%.2f\n", ++m_nLoadCounter, p.node[k], f * P, 0.0, 0.0);
        }
    m_nNodeLoads = static_cast<int>(m_nLoadCounter);

    // Beam loads: self weight, then the panel loads of either group.
    m_nLoadCounter = 0;
    m_nGroup = 1;
    if (std::fabs(m_fUnitWeight) >= kTiny)
        for (const JZL_BEAM& b : m_Beams) {
            if (b.absent) continue;
            const float w = (b.b / 1000) * (b.h / 1000) * m_fUnitWeight * 1.2f;
            WriteDistributed(b.element, w, w, 0, BeamLength(b));
        }
    for (m_nGroup = 1; m_nGroup <= 2; ++m_nGroup)
        for (const JZL_PANEL& p : m_Panels)
            if (p.mode != 2) WritePanelEdges(p, m_nGroup == 1 ? p.load : p.load2);
    m_nBeamLoads = static_cast<int>(m_nLoadCounter);
    m_nPlateLoads = 0;
    // A panel that could not hand on its load leaves the counts at zero.
    if (JS_ERROR_CODE) return;

    std::string counts;
    counts += format_text("%08ld,%08ld,%08ld", static_cast<long>(m_nNodeLoads), static_cast<long>(m_nBeamLoads),
                 static_cast<long>(m_nPlateLoads));
    Overwrite(text, start, counts);
}

void CJzlJs::WriteInput(int cases, const float (*factors)[2]) {
    CloseFile(m_fpInput);
    if (!m_bInputInMemory) {
        m_fpInput = open_file("YXY_JS.DAT", "wt");
        if (!m_fpInput || JS_ERROR_CODE) return;
    } else if (JS_ERROR_CODE) {
        return;
    }
    // A large grid's file runs to ten megabytes: it is put together as text,
    // the numbers without printf, and written at once.
    kv::platform::LargeText& text = m_strInput;
    text.clear();
    // Room for the most a case can hold (a beam's self weight; four edges a
    // panel, each of up to three pieces in either group), so that the text is
    // never moved as it grows: the pages past its end are never touched.
    const std::size_t caseLines = m_Beams.size() + m_Panels.size() * 24;
    text.reserve(m_Nodes.size() * 32 + m_Beams.size() * 64 + static_cast<std::size_t>(cases) * caseLines * 48);
    text += "##  有限元计算数据文件    Ver. 1.0\n##  结点\n";
    AppendInt(text, static_cast<long>(m_Nodes.size()));
    text += '\n';
    for (std::size_t i = 0; i < m_Nodes.size(); ++i) {
        // "%d,%.3f,%.3f,1" in a line's room, added to the text at once.
        char line[24 + 2 * (1 + kFixedFloatChars) + 3];
        char* p = std::to_chars(line, line + 24, static_cast<long>(i) + 1).ptr;
        for (const float v : {m_Nodes[i].x, m_Nodes[i].y}) {
            *p++ = ',';
            if (const std::size_t n = put_fixed_float(p, v, 3)) {
                p += n;
                continue;
            }
            text.append(line, p);
            AppendFixedFloat(text, v, 3);
            p = line;
        }
        std::memcpy(p, ",1\n", 3);
        text.append(line, p + 3);
    }
    m_nNodesWritten = static_cast<int>(m_Nodes.size());

    int present = 0;
    for (const JZL_BEAM& b : m_Beams) present += b.absent ? 0 : 1;
    text += "##  梁\n";
    AppendInt(text, present);
    text += ',';
    AppendInt(text, m_nConGrade);
    text += '\n';
    int running = 0;
    for (std::size_t i = 0; i < m_Beams.size(); ++i) {
        const JZL_BEAM& b = m_Beams[i];
        if (b.absent) continue;
        // "%d,%d,%d,%d,%d,%d,%d,%.3f,%d,%.3f,%.3f,0,0,0" with type 1 and the zeros.
        for (const long v : {static_cast<long>(++running), static_cast<long>(i) + 1, 1L, static_cast<long>(b.node1),
                             static_cast<long>(b.node2), static_cast<long>(static_cast<int>(b.b * b.width_factor)),
                             static_cast<long>(static_cast<int>(b.h))}) {
            AppendInt(text, v);
            text += ',';
        }
        text += "0.000,0,0.000,0.000,0,0,0\n";
    }
    m_nBeamsWritten = running;
    text += "##  板\n0,0\n##  支撑\n0,0\n##  荷载\n";
    AppendInt(text, cases);
    text += '\n';
    m_nCases = cases;
    for (int c = 0; c < cases && !JS_ERROR_CODE; ++c) WriteCaseBlock(factors[c][0], factors[c][1]);
    // A block whose loads could not be handed on stays in the file as written,
    // its counts zero, for the user to look at; the run stops.
    if (!JS_ERROR_CODE) text += "##  土层信息\n0\n";
    // Kept for the reader, which takes it as it would take the file.
    if (m_bInputInMemory) return;
    std::fwrite(text.data(), 1, text.size(), m_fpInput);
    kv::platform::LargeText().swap(text);
    const int failed = CommitWorkFile(m_fpInput);
    m_fpInput = nullptr;
    if (failed) tell_write_error(kv::err::kFailure, "不能写文件 : YXY_JS.DAT");
}

void CJzlJs::WriteYxyJsDat() {
    static const float kCases[3][2] = {{1, 0}, {0, 1}, {1, 1}};
    WriteInput(3, kCases);
}

void CJzlJs::ReadInput() {
    if (m_bInputInMemory) {
        // The text goes to the reader to keep: the lines it echoes may be
        // held by the message channel as they are, until they are shown.
        const auto text = std::make_shared<const kv::platform::LargeText>(std::move(m_strInput));
        m_FbDate.main_date_text("YXY_JS.DAT", *text, text, 1, 0);
    } else {
        m_FbDate.main_date("YXY_JS.DAT", 1, 0);
    }
    kv::platform::LargeText().swap(m_strInput);
}

void CJzlJs::WriteYsFb() {
    std::FILE* fp = open_file("YS.FB", "wt");
    if (!fp) return;
    std::string text;
    text += format_text("%08d\n", 0);
    int lines = 0;
    for (const JZL_NODE& n : m_Nodes) {
        const int freedoms = n.support == 1 ? 1 : n.support == 2 ? 3 : 0;
        for (int f = 1; f <= freedoms; ++f, ++lines) {
            AppendInt(text, n.index);  // "%d,%d"
            text += ',';
            AppendInt(text, f);
            text += '\n';
        }
    }
    std::string count;
    count += format_text("%08d\n", lines);
    Overwrite(text, 0, count);
    std::fwrite(text.data(), 1, text.size(), fp);
    if (CommitWorkFile(fp)) tell_write_error(kv::err::kFailure, "不能写文件 : YS.FB");
}

void CJzlJs::ReadForceFb() {
    m_pForce.reset(new (std::nothrow) force_file("FORCE.FB"));
    // A reader that could not be made, or that refused the file (told by it).
    if (!m_pForce || JS_ERROR_CODE) {
        tell_error(kv::err::kFailure, "打不开有限元计算内力文件 ！");
        return;
    }
    force_file& file = *m_pForce;
    for (int c = 0; c < 3; ++c) {
        if (file.num_beam <= 0) continue;
        if (!file.read_beam(c)) {
            tell_error(kv::err::kFailure, "读入梁内力信息时发生错误");
            return;
        }
        for (JZL_BEAM& b : m_Beams) {
            if (b.element <= 0) continue;
            // A file of another model holds fewer beams than this one has elements.
            if (b.element > static_cast<int>(file.beam.size())) {
                tell_error(kv::err::kFailure, "读入梁内力信息时发生错误");
                return;
            }
            const beam_force& r = file.beam[static_cast<std::size_t>(b.element - 1)];
            for (int j = 0; j < 3; ++j) b.moment[c][j] = r.M[j];
            b.shear[0] = b.shear[1] = r.V[0];
            b.shear[2] = r.V[2];
            b.torque[0] = b.torque[1] = r.T[0];
            b.torque[2] = r.T[2];
        }
        file.free_beam();
    }
}

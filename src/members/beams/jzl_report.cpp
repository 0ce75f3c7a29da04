// The grid beam's support-moment redistribution, the design of every beam and
// the report text (with the script blocks that insert the drawings).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "base/globals.h"
#include "base/textio.h"
#include "base/write_error.h"
#include "codes/guifan.h"
#include "codes/material.h"
#include "design/pj_beam.h"
#include "design/pj_material.h"
#include "fem/lf_nd.h"
#include "fem/yxy_tool.h"
#include "members/beams/jzl_calc.h"
#include "platform/textfile.h"
#include "platform/parallel.h"
#include "members/beams/jzl_data.h"
#include "report/script.h"

void jzl_redistribute_line(JZL_BEAM* first, int n, const CJzlData* data, int stride) {
    if (n < 1 || first->absent) return;
    const float p = first->secondary ? data->SecRedistribution : data->MainRedistribution;
    const float d = p / 100;
    JZL_BEAM* last = first + static_cast<std::ptrdiff_t>(stride) * (n - 1);
    float a = 0, b = 0;
    float& ML = first->moment[2][0];
    float& MR = last->moment[2][2];
    if (ML <= 0) {
        a = d * std::fabs(ML);
        ML = (1 - d) * ML;
    }
    if (MR <= 0) {
        b = d * std::fabs(MR);
        MR = (1 - d) * MR;
    }
    auto s = [&](float xi) { return a + (b - a) * xi; };
    for (int k = 0; k < n; ++k) {
        JZL_BEAM* bk = first + static_cast<std::ptrdiff_t>(stride) * k;
        if (k > 0) bk->moment[2][0] += s(static_cast<float>(k) / n);
        bk->moment[2][1] += s((k + 0.5f) / n);
        if (k < n - 1) bk->moment[2][2] += s(static_cast<float>(k + 1) / n);
    }
}

void CJzlJs::jzl_redistribute(const CJzlData* data) {
    const int nx = data->XSecondary + 1, ny = data->YSecondary + 1;
    for (int run = 0; run < m_nXBeams / ny; ++run) jzl_redistribute_line(&m_Beams[run * ny], ny, data, 1);
    const int columns = m_nXSub + 1;
    for (int band = 0; band < m_nYBeams / (nx * columns); ++band)
        for (int c = 0; c < columns; ++c)
            jzl_redistribute_line(&m_Beams[m_nXBeams + band * nx * columns + c], nx, data, columns);
}

namespace {

const char* SectionLabel(int j) { return j == 0 ? "**左截面:" : j == 1 ? "**中截面:" : "**右截面:"; }

// Rows of a beam's block that give the left and right values, "%15.<precision>f"
// each, the middle column blank.
struct EndsRow {
    const char* label;
    const float* v;
    int precision;
};

void AppendEnds(std::string& text, std::initializer_list<EndsRow> rows) {
    for (const EndsRow& row : rows) {
        text += row.label;
        append_fixed(text, row.v[0], 15, row.precision);
        text.append(15, ' ');
        append_fixed(text, row.v[2], 15, row.precision);
    }
}

}  // namespace

void CJzlJs::WriteBeamBlock(JZL_BEAM& beam, std::string& text, std::string& notice, PJ_BEAM_KV* design,
                            float spacing) const {
    if (beam.absent) return;
    // A large grid reports tens of thousands of beams: the block's lines are put
    // together as text, the numbers without printf.
    notice = "梁号: ";
    notice += std::to_string(beam.element);
    (notice += "   左节点号: ") += std::to_string(beam.node1);
    (notice += " 右节点号: ") += std::to_string(beam.node2);
    notice += " 梁宽: ";
    append_fixed(notice, beam.b, 0, 0);
    notice += "(mm) 梁高: ";
    append_fixed(notice, beam.h, 0, 0);
    notice += "(mm)\n";
    text += "-------------------------------------------------------------------------\n";
    (text += notice) += '\n';
    const float* m = beam.moment[2];
    text += "\n                            左             中             右\n弯    矩(kN.m):";
    for (int j = 0; j < 3; ++j) append_fixed(text, m[j], 15, 0);
    AppendEnds(text, {{"\n剪    力(kN  ):", beam.shear, 2}, {"\n扭    矩(kN.m):", beam.torque, 2}});
    text += '\n';

    for (int j = 0; j < 3; ++j) {
        const float M = m[j] * 1.0e6f, V = beam.shear[j] * 1000, T = beam.torque[j] * 1.0e6f;
        const int f = j == 1 ? 1 : 0;
        auto set = [&](float moment) { design->set_value(moment, V, T, beam.b, beam.h, f, 1.2f, 0); };
        set(0);
        design->Bent_DJ();
        const float Amin = design->As;
        if (M > -0.0001f) {
            set(M);
            design->Bent_SJ();
            beam.bottom_steel[j] = design->As;
            beam.top_steel[j] = std::max(design->As1, Amin);
        } else {
            set(-M);
            design->Bent_SJ();
            beam.top_steel[j] = design->As;
            beam.bottom_steel[j] = std::max(design->As1, Amin);
        }
        if (design->if_CJCX() == 1) {
            text += SectionLabel(j);
            design->Out_CJCX(text);
            beam.top_steel[j] = beam.bottom_steel[j] = -1;
        }
        set(std::fabs(M));
        design->Sheer();
        beam.shear_stirrup[j] = spacing * design->Asv;
        if (j != 1 && design->if_CJCX() == 1) {
            text += SectionLabel(j);
            design->Out_CJCX(text);
        }
        set(std::fabs(M));
        design->Sheer_Twist();
        beam.torsion_bars[j] = design->Ast;
        beam.torsion_stirrup[j] = spacing * design->Ast1;
        beam.shear_torsion_stirrup[j] = spacing * design->Asvt;
        if (j != 1 && design->if_CJCX() == 1) {
            text += SectionLabel(j);
            design->Out_CJCX(text);
        }
    }

    text += "\n                             左             中             右\n上部纵筋(mm2):";
    std::string bottom;
    for (int j = 0; j < 3; ++j) {
        if (beam.top_steel[j] < 0) {
            text += sprintf_gbk("%15s", "——");
            bottom += sprintf_gbk("%15s", "——");
        } else {
            append_fixed(text, beam.top_steel[j], 15, 0);
            append_fixed(bottom, beam.bottom_steel[j], 15, 0);
        }
    }
    (text += "\n下部纵筋(mm2):") += bottom;
    AppendEnds(text, {{"\n抗剪箍筋(mm2):", beam.shear_stirrup, 0},
                      {"\n抗扭纵筋(mm2):", beam.torsion_bars, 0},
                      {"\n抗扭箍筋(mm2):", beam.torsion_stirrup, 0},
                      {"\n扭剪箍筋(mm2):", beam.shear_torsion_stirrup, 0}});
    text += '\n';
}

int CJzlJs::ReportThreads(std::size_t beams) const {
    if (m_nReportThreads > 0) return m_nReportThreads;
    // A beam takes some microseconds: a thread is worth it from a few thousand on.
    constexpr std::size_t kBeamsPerThread = 2000;
    return static_cast<int>(std::clamp<std::size_t>(beams / kBeamsPerThread, 1, kv::platform::WorkerThreads()));
}

void CJzlJs::WriteReport() {
    CloseFile(m_fpReport);
    m_fpReport = open_file((G_strWorkPath + m_pData->GetRtfFileName(0)).c_str(), "wt");
    if (!m_fpReport || JS_ERROR_CODE) return;
    std::FILE* fp = m_fpReport;
    const char* dashes = "-------------------------------------------------------------------\n";
    std::fprintf(fp, "%s计算项目: %s\n%s[ 计算条件 ]\n", dashes, m_pData->m_strName.c_str(), dashes);
    std::fprintf(fp, "  梁总数: %d\n", static_cast<int>(m_Beams.size()));
    std::fprintf(fp, "  混凝土强度等级: %s\n", _HNT(m_nConGrade));
    std::fprintf(fp, "  配筋计算as(mm): %d(mm)\n", m_nCover);
    std::fprintf(fp, "  纵筋级别: %s\n", _GJ(m_nBarGrade));
    std::fprintf(fp, "  箍筋级别: %s\n", _GJ(m_nStirrupGrade));
    std::fprintf(fp, "  箍筋间距: %d(mm)\n", m_nStirrupSpacing);
    std::fprintf(fp, "  均布荷载: %.3f(kN/m2)\n", m_fLoad);
    std::fprintf(fp, "  梁 容 重: %.3f(kN/m3)\n", m_fUnitWeight);
    std::fprintf(fp, "  主梁支座弯矩调幅幅度: %.3f\n", m_fMainRedis);
    std::fprintf(fp, "  次梁支座弯矩调幅幅度: %.3f\n", m_fSecRedis);
    if (m_nSteam) std::fprintf(fp, "  考虑蒸气养护或掺早强剂\n");
    const char* mode = m_nLoadMode == 0 ? "双向" : m_nLoadMode == 1 ? "周边" : "集中";
    std::fprintf(fp, "  荷载分配模式:  (%s) \n", mode);
    VanjoroScript(fp, ("InsertDxf=" + m_pData->GetDxfFileName(0)).c_str());
    std::fprintf(fp, "[ 内力配筋 ]\n");
    VanjoroScript(fp, ("InsertDxf=" + m_pData->GetDxfFileName(1)).c_str());
    VanjoroScript(fp, ("InsertDxf=" + m_pData->GetDxfFileName(2)).c_str());

    // Every beam is designed with the run's grades; the report reads none of the
    // design's explanation texts.
    const float spacing = static_cast<float>(m_nStirrupSpacing);
    PJ_BEAM_KV like;
    like.explain = 0;
    auto setUp = [&](PJ_BEAM_KV& design, const JZL_BEAM& beam) {
        design.Ini_Liang(m_nConGrade, m_nBarGrade, m_nStirrupGrade, 0, m_nCover, m_nCover, 0, beam.h,
                         BeamLength(beam), 0.8f, m_nSteam, 0, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    };
    PjMaterial known;
    PjLoadMaterial(m_nConGrade, m_nBarGrade, m_nStirrupGrade, like.dynamic, m_nSteam, known);
    if (!known.ok) {
        // Grades the tables lack: every beam's set-up says so, before the beam's
        // own notice, one beam after the other.
        for (JZL_BEAM& beam : m_Beams) {
            PJ_BEAM_KV design = like;
            setUp(design, beam);
            std::string text, notice;
            WriteBeamBlock(beam, text, notice, &design, spacing);
            std::fwrite(text.data(), 1, text.size(), fp);
            if (!notice.empty()) tell_error(kv::err::kNotice, notice);
        }
    } else if (!m_Beams.empty()) {
        // The beams are designed on a few threads, each with its own design
        // object, a run of beams at a time, into text; the design touches no
        // shared state (the set-up, which reads the material tables, is made once
        // here). The runs' blocks and notices go out here in the beams' order as
        // soon as each run is done, so that only a few runs are held at once.
        setUp(like, m_Beams.front());
        struct Run {
            std::size_t first = 0, last = 0;
            std::string text;
            std::vector<std::string> notices;
            std::exception_ptr failure;
            std::atomic<bool> done{false};
        };
        const std::size_t count = m_Beams.size();
        constexpr std::size_t kBlockRoom = 1024;  // a beam's block takes under a kilobyte
        const int threads = ReportThreads(count);
        const std::size_t runCount = threads > 1 ? static_cast<std::size_t>(threads) * 8 : 1;
        std::vector<Run> runs(runCount);
        for (std::size_t k = 0; k < runCount; ++k) {
            runs[k].first = count * k / runCount;
            runs[k].last = count * (k + 1) / runCount;
        }
        auto design = [&](Run& run) {
            try {
                PJ_BEAM_KV beamDesign;
                std::string notice;
                run.text.reserve((run.last - run.first) * kBlockRoom);
                run.notices.reserve(run.last - run.first);
                for (std::size_t i = run.first; i < run.last; ++i) {
                    JZL_BEAM& beam = m_Beams[i];
                    if (beam.absent) continue;
                    beamDesign.Ini_Liang_As(like, beam.h, BeamLength(beam));
                    WriteBeamBlock(beam, run.text, notice, &beamDesign, spacing);
                    run.notices.push_back(std::move(notice));
                }
            } catch (...) {
                run.failure = std::current_exception();
            }
            run.done = true;
            run.done.notify_all();
        };
        // A run starts only when it is among the next few to be written: the
        // writing here is the slower part, and runs done far ahead would hold
        // most of the report twice.
        const std::size_t ahead = threads > 1 ? 2 * static_cast<std::size_t>(threads) : runCount;
        std::atomic<std::size_t> next{0}, written{0};
        auto work = [&] {
            for (std::size_t k; (k = next++) < runCount;) {
                for (std::size_t w = written; k >= w + ahead; w = written) written.wait(w);
                design(runs[k]);
            }
        };
        std::vector<std::jthread> workers;
        // However the writing ends, no worker is left waiting for it.
        struct Release {
            std::atomic<std::size_t>& written;
            std::size_t all;
            ~Release() {
                written = all;
                written.notify_all();
            }
        } release{written, runCount};
        if (threads > 1)
            for (int t = 0; t < threads; ++t) workers.emplace_back(work);
        else
            work();
        // The text the file keeps until the commit is given room for every
        // block at once: grown by doubling, a large grid's 14 MB touched twice
        // as many fresh pages, the whole text copied at each step.
        kv::platform::ReserveText(fp, count * kBlockRoom);
        std::size_t blockBytes = 0;
        std::exception_ptr failure;
        for (Run& run : runs) {
            run.done.wait(false);
            if (run.failure && !failure) failure = run.failure;
            if (!failure) {
                std::fwrite(run.text.data(), 1, run.text.size(), fp);
                for (const std::string& notice : run.notices) tell_error(kv::err::kNotice, notice);
            }
            // More room, should the blocks so far run longer than reckoned.
            blockBytes += run.text.size();
            if (run.last > 0 && run.last < count)
                kv::platform::ReserveText(fp, blockBytes / run.last * (count - run.last) / 8 * 9);
            std::string().swap(run.text);  // it is in the file
            std::vector<std::string>().swap(run.notices);
            ++written;
            written.notify_all();
        }
        if (failure) std::rethrow_exception(failure);
    }
    // Every beam has its design: what draws it need not wait for the report's
    // text to reach the disk.
    if (m_designed && !JS_ERROR_CODE) m_designed();
    std::fprintf(fp, " ");
    const int failed = commit_file(m_fpReport);
    m_fpReport = nullptr;
    if (failed) tell_write_error(kv::err::kFailure, "不能写文件 : " + m_pData->GetRtfFileName(0));
}

namespace {

// The section record of a beam with the run's materials; the steel is set per section.
struct SectionMaterials {
    float ftk = 1.5f, Ec = 25500, Es = 200000, fyk = 235;
};

SectionMaterials Materials(int conGrade, int barGrade) {
    SectionMaterials m;
    Con_Prop con{};
    if (get_rc_property(conGrade, &con)) {
        m.ftk = con.ftk;
        m.Ec = con.Ec;
    } else {
        tell_error(kv::err::kDataError, "混凝土标号错误");
    }
    Rein_Prop bar{};
    if (get_rein_property(barGrade, &bar)) {
        m.Es = bar.Es;
        m.fyk = bar.fyk;
    } else {
        tell_error(kv::err::kDataError, "钢筋标号错误");
    }
    return m;
}

cross BeamCross(const JZL_BEAM& beam, const SectionMaterials& m, int cover, int diameter, int barGrade) {
    cross s{};
    s.type = 1;
    s.h = beam.h;
    s.b = beam.b;
    s.ftk = m.ftk;
    s.Ec = m.Ec;
    s.c = static_cast<float>(cover);
    s.d = static_cast<float>(diameter);
    s.Es = m.Es;
    s.fyk = m.fyk;
    s.nu = barGrade < 2 ? 1.0f : 0.7f;  // plain bars bond worse than ribbed ones
    s.layers = 1;
    s.l0 = 1.0f;
    return s;
}

// Tension and compression steel of section j under a characteristic moment Mk.
void SteelFor(cross& s, const JZL_BEAM& beam, int j, float Mk) {
    s.As = Mk >= 0 ? beam.bottom_steel[j] : beam.top_steel[j];
    s.Asp = Mk >= 0 ? beam.top_steel[j] : beam.bottom_steel[j];
}

}  // namespace

void CJzlJs::CalculateCrackWidths() {
    const SectionMaterials m = Materials(m_nConGrade, m_nBarGrade);
    LF_ND crack;
    for (JZL_BEAM& beam : m_Beams) {
        if (beam.absent) continue;
        cross s = BeamCross(beam, m, m_nCover, m_nBarDiameter, m_nBarGrade);
        for (int j = 0; j < 3; ++j) {
            const float Mk = beam.moment[0][j] + beam.moment[1][j];
            SteelFor(s, beam, j, Mk);
            beam.crack[j] = crack.crack_cal(0, std::fabs(Mk) * 1.0e6f, 3, &s);
        }
    }
}

void CJzlJs::CalculateLongTermStiffness() {
    const SectionMaterials m = Materials(m_nConGrade, m_nBarGrade);
    LF_ND stiffness;
    for (JZL_BEAM& beam : m_Beams) {
        if (beam.absent) continue;
        cross s = BeamCross(beam, m, m_nCover, m_nBarDiameter, m_nBarGrade);
        const float B0 = m.Ec * beam.b * beam.h * beam.h * beam.h / 12;
        float B = B0;
        for (int j = 0; j < 3; ++j) {
            const float M1 = beam.moment[0][j], M2 = beam.moment[1][j];
            const float Mk = M1 + M2, Mq = m_fLongTerm1 * M1 + m_fLongTerm2 * M2;
            SteelFor(s, beam, j, Mk);
            if ((std::fabs(Mk) > 0.01f || std::fabs(Mq) > 0.01f) && s.As > 1.0f)
                B = std::min(B, stiffness.cqgd(Mk * 1.0e6f, Mq * 1.0e6f, &s));
        }
        if (B <= 0.00001f) {
            tell_error(kv::err::kDataError, "梁长期刚度计算错误 !");
            B = 0.8f * B0;
        }
        float factor = B / B0;
        if (!(factor > 0 && factor <= 1)) {
            tell_error1(kv::err::kDataError, "第%d根梁长期刚度折减系数为 %.4f 计算错误 !", beam.element, factor);
            factor = 0.8f;
        }
        beam.width_factor = factor;
    }
}

void CJzlJs::ReadDeflections() {
    YXY_TOOL tool;
    for (JZL_BEAM& beam : m_Beams) {
        if (beam.absent) continue;
        float w[3] = {0, 0, 0};  // a beam the file lacks stays undeflected
        tool.Get_Disp_yxy_Liang(beam.element - 1, 0, w);
        for (int j = 0; j < 3; ++j) beam.deflection[j] = -1000 * w[j];
    }
}

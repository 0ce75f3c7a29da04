// The flat slab's run: the equivalent frame through the frame library, the
// members read back, their moments redistributed and shared between the strips,
// then the report, the drawings and the punching sketch.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "base/calcrunner.h"
#include "base/datacheck.h"
#include "base/error.h"
#include "base/globals.h"
#include "base/interp.h"
#include "base/textio.h"
#include "codes/material.h"
#include "design/pj_beam.h"
#include "members/beams/fem_files.h"
#include "members/flatslab/wllg_data.h"
#include "members/flatslab/wllg_frm.h"

// ---------------------------------------------------------------- a member

void CWllgGouJian::wllg_redistribute(float beta) {
    // Only a hogging (negative) end moment is cut by beta, and what it loses is added back to
    // stations 1 to 7, weighted linearly toward the end it came from. With beta 0.2, mL -100 and
    // mR -50, the ends become -80 and -40, and station 4 (f 0.5) gains 0.5·20 + 0.5·10 = 15.
    float mL = m_fM[0], mR = m_fM[8];
    if (mL < 0) m_fM[0] = (1 - beta) * mL;
    else mL = 0;
    // A sagging or zero end keeps its moment, and its mR of 0 adds nothing to the span.
    if (mR < 0) m_fM[8] = (1 - beta) * mR;
    else mR = 0;
    // Stations 0 and 8 are the ends and are left out, so the shift goes only into the span.
    for (int j = 1; j < 8; ++j) {
        const float f = static_cast<float>(j) / 8.0f;
        m_fM[j] += (1 - f) * beta * std::fabs(mL) + f * beta * std::fabs(mR);
    }
}

// The stations sit evenly at k·L/8 along the span, and the moments at the cap edges a and b are
// read off them with liner_inter. For L 8000 the stations are at 0, 1000, … 8000.
void CWllgGouJian::wllg_cap_edge_moment(float L, float a, float b) {
    float x[kWllgStations];
    for (int k = 0; k < kWllgStations; ++k) x[k] = static_cast<float>(k) * L / 8.0f;
    m_fMCapL = liner_inter(x, m_fM, kWllgStations, a);
    m_fMCapR = liner_inter(x, m_fM, kWllgStations, b);
}

// ---------------------------------------------------------------- the frame

CWllgFrmJs::CWllgFrmJs() = default;

CWllgFrmJs::~CWllgFrmJs() {
    if (m_fpReport) close_file(m_fpReport);
}

// The old members are cleared first, so a refused count or a failed allocation leaves the frame
// with 0 members rather than a partly built set.
bool CWllgFrmJs::SetMemberCount(int n) {
    m_pMembers.clear();
    m_nMembers = 0;
    if (n < 0) return false;
    try {
        m_pMembers.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        m_pMembers.clear();
        return false;
    }
    // Sequence numbers are 1-based and follow the vector's order.
    for (int i = 0; i < n; ++i) m_pMembers[static_cast<std::size_t>(i)].m_nSeq = i + 1;
    m_nMembers = n;
    return true;
}

// The error code is reset first, so the check after main_date sees only this read. The structure
// file is read only when the input file read without error.
void CWllgFrmJs::Start() {
    JS_ERROR_CODE = 0;
    m_FbDate.main_date(kv::frame::kInputFile);
    if (!JS_ERROR_CODE) ReadStrucLd();
}

void CWllgFrmJs::ReadStrucLd() {
    std::unique_ptr<kv::frame::struc_ld_file_Frm> reader(new (std::nothrow)
                                                             kv::frame::struc_ld_file_Frm(kv::frame::kStrucFile));
    if (!reader) tell_error(kv::err::kFailure, "读入梁信息时发生错误");
    if (JS_ERROR_CODE) return;
    // The member vector is sized from the file's beam count before the beams are read into it.
    if (!SetMemberCount(reader->m_nBeam)) tell_error(kv::err::kFailure, "读入梁信息时发生错误");
    if (JS_ERROR_CODE) return;
    reader->read_fixpoint();
    reader->read_beam();
    if (JS_ERROR_CODE) {
        tell_error(kv::err::kFailure, "读入梁信息时发生错误");
        return;
    }
    // Only as many members are filled as both the frame and the file hold.
    const int n = std::min(m_nMembers, static_cast<int>(reader->m_cBeam.size()));
    for (int i = 0; i < n; ++i) {
        const kv::frame::StrucBeam_Frm& b = reader->m_cBeam[static_cast<std::size_t>(i)];
        CWllgGouJian& g = m_pMembers[static_cast<std::size_t>(i)];
        // The file's kind and material are 1-based and are stored 0-based. The coordinates are
        // scaled by 1000, so 6.0 becomes 6000.
        g.m_nArc = b.kind - 1;
        g.m_nKind = b.material - 1;
        g.m_nGrade = static_cast<int>(b.grade);
        g.m_fXc = b.xc * 1000.0f;
        g.m_fYc = b.yc * 1000.0f;
        g.m_fSectH = b.section[0];
        g.m_fSectB = b.section[1];
        g.m_fX1 = b.x1 * 1000.0f;
        g.m_fY1 = b.y1 * 1000.0f;
        g.m_fX2 = b.x2 * 1000.0f;
        g.m_fY2 = b.y2 * 1000.0f;
        g.m_nSeq = i + 1;
    }
}

// Each member's moments, shears, axial forces and displacements are copied from load case 1.
// free_beam runs on both the failure path and the success path.
void CWllgFrmJs::ReadForce() {
    m_pForce.reset(new (std::nothrow) kv::frame::force_file_Frm(kv::frame::kForceFile));
    if (!m_pForce) tell_error(kv::err::kFailure, "打不开有限元计算内力文件 ！");
    if (JS_ERROR_CODE) return;
    // Load case 1 only; a file without it, or with fewer members than the frame,
    // has no forces to give.
    if (m_pForce->m_nCase < 1 || !m_pForce->read_beam(0) ||
        static_cast<int>(m_pForce->m_cBeam.size()) < m_nMembers)
        tell_error(kv::err::kFailure, "读入梁内力信息时发生错误");
    if (JS_ERROR_CODE) {
        m_pForce->free_beam();
        return;
    }
    for (int j = 0; j < m_nMembers; ++j) {
        const kv::frame::ForceBeam_Frm& f = m_pForce->m_cBeam[static_cast<std::size_t>(j)];
        CWllgGouJian& g = m_pMembers[static_cast<std::size_t>(j)];
        std::copy(std::begin(f.M), std::end(f.M), g.m_fM);
        std::copy(std::begin(f.V), std::end(f.V), g.m_fV);
        std::copy(std::begin(f.N), std::end(f.N), g.m_fN);
        std::copy(std::begin(f.ux), std::end(f.ux), g.m_fDispX);
        std::copy(std::begin(f.uy), std::end(f.uy), g.m_fDispY);
    }
    m_pForce->free_beam();
}

// Spans are the members of kind 0. It returns 1 for the first span, 3 for the last, 4 when there
// is just one, and 2 otherwise. With three spans, indices 0, 1 and 2 give 1, 2 and 3. The last
// span is found as first + count − 1.
int CWllgFrmJs::GetSpanType(int i) const {
    int first = -1, count = 0;
    for (int k = 0; k < m_nMembers; ++k) {
        if (m_pMembers[static_cast<std::size_t>(k)].m_nKind != 0) continue;
        if (first < 0) first = k;
        ++count;
    }
    if (count == 1) return 4;
    if (i == first) return 1;
    if (i == first + count - 1) return 3;
    return 2;
}

// Every member is redistributed with the fraction from SetData. Cap-edge moments are taken only
// for kind-0, flag-0 members when cap design is on, and only when the 1-based m_nNo indexes all
// three span vectors.
void CWllgFrmJs::PostProcess() {
    if (JS_ERROR_CODE) return;
    const bool capDesign = m_pData && m_pData->m_nCapDesign == 1;
    for (CWllgGouJian& g : m_pMembers) {
        g.wllg_redistribute(m_fRedist);
        if (g.m_nKind != 0 || g.m_nFlag != 0 || !capDesign) continue;
        const std::size_t s = static_cast<std::size_t>(g.m_nNo - 1);
        if (g.m_nNo >= 1 && s < m_pData->m_pSpans.size() && s < m_pData->m_pCapLeft.size() &&
            s < m_pData->m_pCapRight.size())
            g.wllg_cap_edge_moment(m_pData->m_pSpans[s], m_pData->m_pCapLeft[s], m_pData->m_pCapRight[s]);
    }
    struct Factors {
        float left, mid, right;
    };
    // The edge factor goes on the outer end of an end span: left for type 1, right for type 3,
    // both for type 4. Interior ends take the inner factor.
    auto factors = [](int type, float edge, float mid, float inner) -> Factors {
        switch (type) {
        case 1: return {edge, mid, inner};
        case 3: return {inner, mid, edge};
        case 4: return {edge, mid, edge};
        default: return {inner, mid, inner};
        }
    };
    for (int i = 0; i < m_nMembers; ++i) {
        CWllgGouJian& g = m_pMembers[static_cast<std::size_t>(i)];
        const int type = GetSpanType(i);
        // Per metre of the half-strip that each strip takes.
        const float w = g.m_fSectB / 2000.0f;
        // A width that is zero, negative or NaN skips the member, which keeps its earlier strip
        // moments.
        if (!(w > 0)) continue;
        const Factors col = factors(type, m_fColEdge, m_fColMid, m_fColInner);
        // Stations 0, 4 and 8 give the left support, midspan and right support. For a width of
        // 6000 (w 3), a factor of 0.75 and M[0] of -90, the result is -22.5.
        g.m_fColM[0] = col.left * g.m_fM[0] / w;
        g.m_fColM[1] = col.mid * g.m_fM[4] / w;
        g.m_fColM[2] = col.right * g.m_fM[8] / w;
        // With cap design on, only flag-0 members get cap-edge moments, and other members keep
        // theirs. Without it, the support moments stand in for the cap edges.
        if (capDesign) {
            if (g.m_nFlag == 0) {
                g.m_fColMCap[0] = col.left * g.m_fMCapL / w;
                g.m_fColMCap[1] = col.right * g.m_fMCapR / w;
            }
        } else {
            g.m_fColMCap[0] = g.m_fColM[0];
            g.m_fColMCap[1] = g.m_fColM[2];
        }
        const Factors mid = factors(type, m_fMidEdge, m_fMidMid, m_fMidInner);
        g.m_fMidM[0] = mid.left * g.m_fM[0] / w;
        g.m_fMidM[1] = mid.mid * g.m_fM[4] / w;
        g.m_fMidM[2] = mid.right * g.m_fM[8] / w;
    }
}

// A null object keeps the earlier settings. The redistribution is given in percent and stored as a
// fraction, so 15 becomes 0.15.
void CWllgFrmJs::SetData(CWllgData* data) {
    m_pData = data;
    if (!data) return;
    m_nConGrade = data->m_nConGrade;
    m_nSteam = data->m_nSteam;
    m_fMidFactor = m_fSupFactor = 1.0f;
    m_nBarGrade = data->m_nBarGrade;
    m_nDesignOpt = 1;
    m_nAs = data->m_nAs;
    m_fRedist = data->m_fRedist / 100.0f;
    m_fColEdge = data->m_fColEdge;
    m_fColMid = data->m_fColMid;
    m_fColInner = data->m_fColInner;
    m_fMidEdge = data->m_fMidEdge;
    m_fMidMid = data->m_fMidMid;
    m_fMidInner = data->m_fMidInner;
}

// The frame factors are copied to every member before the analysis. Each later stage runs only if
// the stages before it left no error.
void CWllgFrmJs::Run() {
    for (CWllgGouJian& g : m_pMembers) {
        g.m_fFactor1 = m_fFrameFactor1;
        g.m_fFactor2 = m_fFrameFactor2;
    }
    m_Yxy.m_nRenFang = 1;  // load case 1 alone
    kv::calc::Stage("有限元计算");
    m_Yxy.main_yxy();
    if (JS_ERROR_CODE) {
        tell_error(kv::err::kFailure, "计算未通过!");
        return;
    }
    kv::calc::Stage("读入构件内力");
    ReadForce();
    if (JS_ERROR_CODE) return;
    kv::calc::Stage("弯矩调幅及配筋计算");
    PostProcess();
    if (JS_ERROR_CODE) return;
    kv::calc::Stage("计算书");
    OutReport();
    kv::calc::Stage("绘制简图");
    DrawDiagrams();
}

// ---------------------------------------------------------------- the run

int wllg_check_data(const CWllgData& d) {
    // All ranges are checked together in one RangeCheck, and a failure reports its message and
    // then the general failure message. It returns 1 when the data passes and 0 when it does not.
    bool ok = true;
    auto refuse = [&](const std::string& text) {
        tell_error(kv::err::kDataError, text);
        ok = false;
    };
    // The span text first, by field and token or text, then the ranges and the fits.
    // The concrete grade among them: one the code's table lacks has no strengths.
    if (const kv::check::DataCheck ranges = d.RangeCheck(); !ranges.ok()) refuse(ranges.message());
    if (ok) return 1;
    tell_error(kv::err::kDataError, "计算失败 ！");
    return 0;
}

namespace {

constexpr FemRunEnding kEnding{"计算成功 ！", "计算失败 ！"};

int Calculate(CWllgData& data) {
    JS_ERROR_CODE = 0;
    // Refused data leaves the item's earlier drawings and report as they were.
    if (!wllg_check_data(data)) return kWllgRefused;
    kv::calc::ReportProgress(0, 4);
    kv::calc::Stage("生成等代框架");
    if (!data.WriteFrameModel()) return 0;
    // A model that could not be written is no result; from here on a run that
    // fails must not leave the item's earlier drawings and report looking like
    // its own.
    remove_item_results(data);
    {
        kv::frame::CForm_YXY_Dat_Frm conv;
        conv.m_strName = "WLLG";
        // Load case 1 alone gets a factor of 1, and every other case gets 0. This matches the
        // single case that ReadForce reads back.
        for (int k = 0; k < kv::fem::kLoadCases; ++k) conv.m_fFactor[k] = k == 0 ? 1.0f : 0.0f;
        kv::calc::Stage("写有限元计算数据");
        conv.Prepare_Data();
        conv.Form_YXY_JS_DAT_File();
        kv::calc::ReportProgress(1, 4);

        // Start sizes the members, so it must run before the loop below fills them. SetData only
        // copies settings, so it can follow Start.
        auto js = std::make_unique<CWllgFrmJs>();
        kv::calc::Stage("读入有限元计算数据");
        js->Start();
        js->SetData(&data);
        const int nodes = static_cast<int>(conv.m_cNode.size());
        // Turns a 1-based node position into its node number. A position outside 1…nodes gives 0.
        auto nodeNumber = [&](int position) {
            return position >= 1 && position <= nodes ? conv.m_cNode[static_cast<std::size_t>(position - 1)].number : 0;
        };
        // Members beyond either count are left without a number or nodes.
        const int n = std::min(js->m_nMembers, static_cast<int>(conv.m_cBeam.size()));
        for (int i = 0; i < n; ++i) {
            const kv::fem::YxyBeam& beam = conv.m_cBeam[static_cast<std::size_t>(i)];
            CWllgGouJian& g = js->m_pMembers[static_cast<std::size_t>(i)];
            g.m_nNo = beam.number;
            g.m_nFlag = beam.kind;
            g.m_nNodeI = nodeNumber(beam.start);
            g.m_nNodeJ = nodeNumber(beam.end);
            g.m_nCapDesign = data.m_nCapDesign;
        }
        kv::calc::ReportProgress(2, 4);
        js->Run();
    }
    kv::calc::ReportProgress(3, 4);
    // The analysis files are deleted whatever the outcome of the run.
    delete_fem_files();
    const int failed = JS_ERROR_CODE;
    // The sketch draws whatever the outcome; a message on the way must not turn
    // a finished run into a failed one, nor clear a failure.
    JS_ERROR_CODE = 0;
    kv::calc::Stage("绘制冲切简图");
    wllg_draw_punching(data);
    JS_ERROR_CODE = failed;
    kv::calc::ReportProgress(4, 4);
    // The result comes from end_fem_run with the success and failure texts, and it reads the
    // restored error code.
    return end_fem_run(kEnding);
}

}  // namespace

// A null object gives 0. An unnamed item runs under the title 无梁楼盖.
int wllg_calculate(CWllgData* data) {
    if (!data) return 0;
    return run_fem_calculation(data->m_strName.empty() ? "无梁楼盖" : data->m_strName, kEnding,
                               [&] { return Calculate(*data); });
}

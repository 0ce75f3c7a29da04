// The shelter lining's run: each switched-on load combination becomes one run
// of the lining engine on a section type of its own, the engine writing every
// node's results into the shelter's archive.
#include "lining/shelter/shelter_calc.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "base/error.h"
#include "base/geometry.h"
#include "base/globals.h"
#include "base/textio.h"
#include "base/write_error.h"
#include "drawing/base_sgt.h"
#include "lining/sections/tunnel_lining_data.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"

namespace {

constexpr float kPi = 3.1415927f;
// A straight invert or crown becomes an arc of 0.05° from its middle, a straight
// side arch one of 0.1°, so that the curved sections can take it.
const double kSinFlatHalf = std::sin(0.0008726646502812703);
const double kSinFlatSide = std::sin(0.0017453293005625407);

const char* const kZuHeName[kChenQiZuHeNum] = {"平时", "核爆", "常武"};

// Engine section type of each shelter kind.
constexpr int kSectionType[4] = {2, 3, 5, 14};

float Degrees(float radians) { return radians * 180.0f / kPi; }

// The straight walls and the crown arch, named alike in the records of types 2, 3 and 5.
template <class Record>
void FillWallsAndCrown(Record& j, const CChenQiCanShu& s, float h, float alphaC, float foot) {
    j.m_fCeQiangGaoDu = h;
    j.m_fCeQiangHouDu = s.tw / 1000;
    j.m_fCeQiangK = s.kSide;
    j.m_fDingGongBanJiao = alphaC;
    j.m_fGongJiaoHouDu = foot;
    j.m_fGongDingHouDu = s.tc / 1000;
    j.m_fDingGongK = s.kTop;
}

}  // namespace

CChenQiData* CChenQiJiSuan::Data() const { return dynamic_cast<CChenQiData*>(m_pData); }

CChenQiResult* CChenQiJiSuan::Result() const { return dynamic_cast<CChenQiResult*>(m_pResult); }

int CChenQiJiSuan::CheckData() {
    const CChenQiData* data = Data();
    if (!data) return 0;
    // Every value against its range: the segment count bounds what the data and
    // result files hold, and a size or scale far beyond the grids' would draw
    // millions of load arrows in the sketch.
    if (const kv::check::DataCheck ranges = data->RangeCheck(); !ranges.ok()) {
        tell_error1(kv::err::kFailure, "注意：\n    计算数据错误：%s", ranges.message().c_str());
        return 0;
    }
    const int r = data->CheckSize();
    if (r == 0) return 0;
    if (!data->m_bZuHe[0] && !data->m_bZuHe[1] && !data->m_bZuHe[2]) {
        tell_error1(kv::err::kFailure, "%s", "注意：\n    计算数据错误，至少选择一种荷载组合进行计算！");
        return 0;
    }
    return r;
}

int CChenQiJiSuan::JiSuan() {
    if (CheckData() != 1) return 0;
    CChenQiData* data = Data();
    CChenQiResult* result = Result();
    if (!data || !result) return 0;
    // The engine reads the shelter data through the archive: it must be the data calculated.
    result->m_pChenQi = data;
    result->SetParts();
    if (RunZuHe() != 1) return 0;
    if (CalPeiJin() != 1) return 0;
    tell_error1(kv::err::kProgress, "%s", "\n计算结束！\n");
    // The reinforcement sketch goes with every calculation.
    std::unique_ptr<CBase_SGT> sketch = CTunnelLiningData::NewDxf();
    OutDrawing(sketch.get(), 0, 0);
    sketch->Write_MemDxf_To_File((G_strWorkPath + data->GetJtFileName(10)).c_str());
    return 1;
}

int CChenQiJiSuan::RunZuHe() {
    CChenQiData* data = Data();
    CChenQiResult* result = Result();
    if (!data || !result) return 0;
    // One lining object refilled for every combination.
    auto object = std::make_unique<CTunnelLiningData>();
    const std::string reportPath = G_strWorkPath + "ChenQiTemp.txt";
    std::FILE* report = open_file(reportPath.c_str(), "w");
    if (!report) {
        result->Reset();
        return 0;
    }
    int ok = 1;
    for (int c = 0; c < kChenQiZuHeNum && ok; ++c) {
        if (!data->m_bZuHe[c]) continue;
        if (!FillTunnelData(data, object.get(), c)) {
            tell_error1(kv::err::kFailure, "注意：\n    %s组合：衬砌断面数据不能计算，计算中止！", kZuHeName[c]);
            ok = 0;
            break;
        }
        JS_ERROR_CODE = 0;
        const int r = object->JiSuan(report);
        // A run that diverged may end without a stop, its node values beyond
        // any number: nothing to envelope, draw or report either.
        const bool failed = r < 0 || kv::err::StopsRun(JS_ERROR_CODE) || !result->ZuHeWritable(c);
        // The engine data and reports are the run's notes, which nothing reads
        // back: one that cannot be written is named, and the results stand.
        char name[64];
        std::snprintf(name, sizeof name, "CheQiDataTemp%d.CHQ", c);
        if (const auto saved = object->WriteDataFile((G_strWorkPath + name).c_str()); !saved)
            kv::WarnUnwritten(G_strWorkPath + name, saved.Reason());
        if (failed) {
            // A run that stopped leaves no result to envelope or show.
            tell_error1(kv::err::kFailure, "注意：\n    %s组合的衬砌计算失败，计算中止！", kZuHeName[c]);
            ok = 0;
        }
    }
    if (commit_file(report) != 0) kv::WarnUnwritten(reportPath, kv::platform::ReasonOf(errno ? errno : EIO));
    if (!ok) result->Reset();
    return ok;
}

int CChenQiJiSuan::FillTunnelData(CChenQiData* data, CTunnelLiningData* object, int c) {
    if (!data || !object || c < 0 || c >= kChenQiZuHeNum) return 0;
    const CChenQiCanShu& s = data->m_CanShu;
    const int kind = s.nType;
    if (kind < 0 || kind > 3) return 0;
    // Feet of another kind would leave the engine's system without its end conditions.
    if (kind == kChenQiZhiQiangWuDiBan && (s.nZhiZuo < 0 || s.nZhiZuo > 2)) return 0;
    // Junctions of the centre line, mm.
    float xt = 0, yt = 0, xb = 0, yb = 0;
    if (data->GetPartGeometry(1, &xt, &yt, &xb, &yb) != 1) return 0;

    const float a = (s.L + s.tw) / 2 / 1000;  // half span to the wall axis, m
    const float h = (yt - yb) / 1000;          // wall height, m
    float foot = 0;                            // crown thickness at the springing
    data->GetHouDu(0, 0, &foot);
    foot /= 1000;

    float r = 0, cx = 0, cy = 0;
    bool arc = data->GetPartArc(1, 0, &r, &cx, &cy) == 1;
    if (!arc && kind == kChenQiQuQiang) {
        r = static_cast<float>(std::fabs(xt) / kSinFlatHalf);
        cx = 0;
        cy = s.H + s.f + s.tc / 2 - r;
        arc = true;
    }
    const float alphaC = arc ? Degrees(JH_GetAngle(cx, cy, xt, yt)) - 90 : 0.01f;

    float ri = 0, alphaI = 0.01f;
    if (kind >= kChenQiZhiQiangYangGong) {
        arc = data->GetPartArc(1, 2, &ri, &cx, &cy) == 1;
        if (!arc && kind == kChenQiQuQiang) {
            ri = static_cast<float>(std::fabs(xb) / kSinFlatHalf);
            cx = 0;
            cy = ri - s.fi - s.tb / 2;
            arc = true;
        }
        if (arc) alphaI = Degrees(JH_GetAngle(cx, cy, -xb, yb)) - 270;
    }
    float rs = 0;
    if (kind == kChenQiQuQiang && data->GetPartArc(1, 1, &rs, &cx, &cy) != 1)
        rs = static_cast<float>(std::fabs(yt - yb) / kSinFlatSide);

    object->m_nJieMianType = kSectionType[kind];
    switch (kind) {
    case kChenQiZhiQiangWuDiBan: {
        CJmYuanGongZhiQiangWuDiBan& j = object->m_JmYuanGongZhiQiangWuDiBan;
        j.m_nZhiZuoSym = 1;
        j.m_fBanKuaKuan = a;
        FillWallsAndCrown(j, s, h, alphaC, foot);
        j.m_nZhiZuoLeiXing = s.nZhiZuo;
        j.m_fZhiZuoK = s.kBottom;  // passed whatever the support kind
        break;
    }
    case kChenQiZhiQiangDiBan: {
        CJmYuanGongZhiQiang& j = object->m_JmYuanGongZhiQiang;
        j.m_fDiBanBanKuan = a;
        j.m_fDiBanHouDu = s.tb / 1000;
        j.m_fDiBanK = s.kBottom;
        FillWallsAndCrown(j, s, h, alphaC, foot);
        break;
    }
    case kChenQiZhiQiangYangGong: {
        CJmYuanGongZhiQiangDiGong& j = object->m_JmYuanGongZhiQiangDiGong;
        j.m_fDiGongBanKuan = a;
        j.m_fDiGongBanJiao = alphaI;
        j.m_fDiGongHouDu = s.tb / 1000;
        j.m_fDiGongK = s.kBottom;
        FillWallsAndCrown(j, s, h, alphaC, foot);
        break;
    }
    default: {
        CJmQuQiang& j = object->m_JmQuQiang;
        j.m_fDiGongR = ri / 1000;
        j.m_fDiGongBanJiao = alphaI;
        j.m_fDiGongHouDu = s.tb / 1000;
        j.m_fDiGongK = s.kBottom;
        j.m_fCeGongR = rs / 1000;
        j.m_fCeGongH1 = (s.H / 2 - yb) / 1000;
        j.m_fCeGongH2 = (yt - s.H / 2) / 1000;
        j.m_fCeGongHouDu = s.tc / 1000;
        j.m_fCeGongK = s.kSide;
        j.m_fDingGongBanJiao = alphaC;
        j.m_fGongDingHouDu = s.tc / 1000;
        j.m_fDingGongK = s.kTop;
        break;
    }
    }

    CJieMianBase* section = object->GetCurJieMian();
    section->m_nMaxDieDai = data->m_nMaxDieDai;
    section->m_nKangLiYaoQiu = data->m_nKangLiYanZheng;
    section->m_fE = c == 0 ? s.E : 1.2f * s.E;  // blast loads act on a stiffer lining
    section->m_fMoHuiHeZai = s.moHui;

    object->m_nFenDuanShu = data->m_nFenDuan;
    object->m_bXiangXi = 0;
    object->m_nZuHeIndex = c + 1;
    object->m_bHeBao = c == 0 ? 0 : 1;
    object->m_pChenQiResult = Result();
    m_Shelter.m_pResult = Result();
    object->m_pShelter = Result() ? &m_Shelter : nullptr;

    object->m_DiZhen.m_bDiZhen = 0;
    object->m_JiBen.m_nGuiFan = 1;
    object->m_JiBen.m_fGamma0 = data->m_fGamma0;

    // Loads of the combination, kN/m: a switched-off load adds nothing, and 平时
    // takes no equivalent static load.
    auto load = [&](int k, float value) {
        const CChenQiZuHeItem& item = data->ZuHe(c, k);
        return item.nFlag ? value * item.fXiShu : 0.0f;
    };
    float T = load(0, s.q[0][0]) + load(3, s.huiTian);
    float S = load(1, s.q[2][0]);
    float B = load(2, s.q[1][0]);
    if (c >= 1) {
        T += load(6, s.q[0][c]);
        S += load(7, s.q[2][c]);
        B += load(8, s.q[1][c]);
    }
    CHeZaiCanShu& q = object->m_HeZaiCanShu;
    q.m_bDuiCheng = 1;
    q.m_fDiCe = q.m_fDiZhong = q.m_fDiYou = B;
    q.m_fCeShang = q.m_fCeXia = q.m_fYouShang = q.m_fYouXia = S;
    q.m_fDingCe = q.m_fDingZhong = q.m_fDingYou = T;
    q.m_fNeiShuiTou = 0;
    q.m_fWaiShuiTou = s.shuiTou;
    q.m_fBeta = s.shuiZheJian;
    q.m_fQiTaGuanJiang = 0;
    q.m_fDingGuanJiang = 0;
    q.m_fFanWeiJiao = 45.0f;
    q.m_fQiDianJuLi = 0;
    q.m_bZiZhong = data->ZuHe(c, 4).nFlag;
    q.m_fRongZhong = s.gamma;

    // The rock pressures come factored; the self weight and the external water
    // take the combination's own switch and factor.
    CHeZaiZuHe& zuHe = object->m_HeZaiZuHe;
    for (int k = 0; k < 10; ++k) zuHe.m_Items[k].m_nIndex = k;
    zuHe.m_Items[0].m_bJiSuan = data->ZuHe(c, 4).nFlag;
    zuHe.m_Items[0].m_fFenXiang = data->ZuHe(c, 4).fXiShu;
    for (int k = 1; k <= 3; ++k) {
        zuHe.m_Items[k].m_bJiSuan = 1;
        zuHe.m_Items[k].m_fFenXiang = 1.0f;
    }
    zuHe.m_Items[4].m_bJiSuan = 0;
    zuHe.m_Items[5].m_bJiSuan = data->ZuHe(c, 5).nFlag;
    zuHe.m_Items[5].m_fFenXiang = data->ZuHe(c, 5).fXiShu;
    for (int k = 6; k < 10; ++k) zuHe.m_Items[k].m_bJiSuan = 0;

    CPeiJinCanShu& bars = object->m_PeiJin;
    bars.m_bGuJin = 1;
    bars.m_bLieFeng = 0;
    bars.m_bDuiCheng = data->m_bDuiChen;
    bars.m_nHunNingTu = data->m_nHunNingTu;
    bars.m_nZongJin = data->m_nZongJin;
    bars.m_nGuJinJiBie = data->m_nLaJin;
    bars.m_fAs = data->m_fAs;
    return 1;
}

// The three shell files (CRectBqData, CSixBqData, CCircleBqData), both editions of
// each marker: every reader takes the same input. What a reader takes is then
// computed as 计算 does: the shell either is refused or gives numbers, and a
// computed shell writes its report, which prints no "nan" or "inf", and every
// drawing, each of which reads back.
#include "calc_road.h"
#include "module_roundtrip.h"

#include <cmath>
#include <filesystem>
#include <initializer_list>

#include "base/globals.h"
#include "drawing/base_sgt.h"
#include "members/shells/circle_draw.h"
#include "members/shells/rect_draw.h"
#include "members/shells/shell_data.h"
#include "members/shells/six_draw.h"

namespace {

bool AllFinite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

bool ResultsAreNumbers(const CRectBqData& d) {
    for (int i = 0; i < d.point_count; ++i) {
        const CRectBqRecord& p = d.points[i];
        if (!AllFinite({p.Nx, p.Ny, p.S, p.Mx, p.My, p.Mxy, p.Qx, p.Qy, p.OMiGa, p.Nmax, p.Nmin, p.Alfa, p.as_add[0],
                        p.as_add[1]}))
            return false;
    }
    return true;
}

bool ResultsAreNumbers(const CSixBqData& d) {
    for (const CSixBqRecord& p : d.points)
        if (!AllFinite({p.Nx, p.Ny, p.S, p.Mx, p.My, p.Mxy, p.OMiGa, p.Nmax, p.Nmin, p.Alfa, p.as_add[0], p.as_add[1]}))
            return false;
    return true;
}

bool ResultsAreNumbers(const CCircleBqData& d) {
    for (int k = 0; k < 13; ++k)
        if (!AllFinite({d.n_phi[k], d.m_phi[k], d.n_theta[k], d.q_phi[k], d.w[k], d.v[k], d.chi[k]})) return false;
    return true;
}

template <class Data, class Draw>
void ComputeWhatWasRead() {
    Data shell;
    if (shell.LoadData((kv::fuzz::Folder() + "input.DAT").c_str()) != 1) return;
    shell.SetFileName("&KV_0001");
    // The item's name is text and may spell "nan" as any text may.
    shell.m_strName = "fuzz";
    shell.Calculate();
    if (shell.calc_ok != 1) return;
    if (!ResultsAreNumbers(shell)) kv::fuzz::Fail("a computed shell has a result that is no number");
    if (shell.WriteReport() != 1) kv::fuzz::Fail("a computed shell writes no report");
    kv::fuzz::CheckNumbers(kv::fuzz::ReadWritten(G_strWorkPath + shell.GetRtfFileName(0)), "the report prints nan or inf");
    Draw(&shell).DrawAll();
    for (int k = 0; k < shell.m_nJtNum; ++k) {
        const std::string dxf = G_strWorkPath + shell.GetDxfFileName(k);
        CBase_SGT drawing;
        drawing.New_MemDxf();
        if (!std::filesystem::exists(dxf) || !drawing.Read_FileDxf_To_Mem(dxf.c_str()))
            kv::fuzz::Fail("a computed shell's drawing is missing or does not read back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ClearFolder();
    G_strWorkPath = kv::fuzz::Folder();
    kv::fuzz::ModuleRoundTrip<CRectBqData>(data, size);
    kv::fuzz::ModuleRoundTrip<CSixBqData>(data, size);
    kv::fuzz::ModuleRoundTrip<CCircleBqData>(data, size);
    ComputeWhatWasRead<CRectBqData, CRectBqDraw>();
    ComputeWhatWasRead<CSixBqData, CSixBqDraw>();
    ComputeWhatWasRead<CCircleBqData, CCircleBqDraw>();
    return 0;
}

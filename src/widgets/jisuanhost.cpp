/*
 * Runs one calculation from its stored input to its output files: it loads the data file if there
 * is one, checks and computes, saves the results, writes one drawing per diagram and then the
 * report, and finally the prompt. Progress is reported over diagrams + 3 steps. It returns 0 when
 * the data or result is missing, or when the check or computation fails. Otherwise it returns the
 * result of saving, and-ed with each drawing written and with the report.
 */
#include "widgets/jisuanhost.h"

#include <string>

#include "base/calcrunner.h"
#include "base/globals.h"
#include "base/jsdata.h"
#include "base/textio.h"
#include "drawing/base_sgt.h"
#include "report/rtf.h"

int RunJiSuanRoad(CJiSuanBase& calculation) {
    CJsDataBase* data = calculation.m_pData;
    CJsResultBase* result = calculation.m_pResult;
    if (!data || !result) return 0;
    const int diagrams = data->m_nJtNum;
    // Steps are one for the computation, one per diagram, one for the report and one for the
    // prompt: with 2 diagrams, progress runs 1 of 5 to 5 of 5.
    const int steps = diagrams + 3;
    int step = 0;

    const std::string dataFile = G_strWorkPath + data->GetDataFileName();
    if (if_file_exist(dataFile.c_str())) data->LoadData(dataFile.c_str());
    // A check refuses with 0 or with the negative number of the step that failed.
    kv::calc::Stage("检查数据");
    if (calculation.CheckData() <= 0) return 0;
    kv::calc::Stage("内力及配筋计算");
    if (!calculation.JiSuan()) return 0;
    kv::calc::ReportProgress(++step, steps);

    int ok = result->SaveData((G_strWorkPath + data->GetResFileName()).c_str());
    if (diagrams > 0) kv::calc::Stage("绘制简图");
    for (int k = 0; k < diagrams; ++k) {
        CBase_SGT drawing;
        drawing.New_MemDxf();
        drawing.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        drawing.Write_Tables();
        // A diagram that DrawResult declines is skipped without clearing ok, but it still counts
        // as a step.
        if (calculation.DrawResult(k, &drawing, 0))
            ok &= drawing.Write_MemDxf_To_File((G_strWorkPath + data->GetJtFileName(k)).c_str()) ? 1 : 0;
        kv::calc::ReportProgress(++step, steps);
    }

    kv::calc::Stage("计算书");
    kv::report::CRTF report;
    if (report.Open((G_strWorkPath + data->GetJssFileName(0)).c_str())) {
        calculation.WriteJss(1, &report);
        ok &= report.Close() ? 1 : 0;
    } else {
        ok = 0;
    }
    kv::calc::ReportProgress(++step, steps);
    calculation.WritePrompt();
    kv::calc::ReportProgress(++step, steps);
    return ok;
}

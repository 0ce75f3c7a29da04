#pragma once
// The shelter lining's calculation: every switched-on load combination run on
// the lining engine, then the envelope of the node results and the bars of every
// part; with the array maxima and the minimum steel ratios that the drawings and
// grids share.
#include <string>

#include "base/jsdata.h"
#include "lining/shelter/shelter_hooks.h"

class CBase_SGT;
class CChenQiData;
class CChenQiResult;
class CPenSGTEx;
class CTunnelLiningData;
namespace kv::report {
class CRTF;
}

// Names of the load combinations: 0 平时组合, 1 核爆组合, 2 常武组合.
extern const char* const G_ZuHeName[3];

class CChenQiJiSuan : public CJiSuanBase {
public:
    // The size check (1 when the section can be built); 0 without a combination
    // switched on, after a message.
    int CheckData() override;
    // Check, lay out the archive, run the combinations, envelope and choose the
    // bars, then save the reinforcement sketch (SketchFileName); 1 on success,
    // 0 otherwise.
    int JiSuan() override;

    // Fills `object` for combination c (0 平时, 1 核爆, 2 常武). 0 for a null
    // pointer, a combination or kind out of range, wall feet of kind 0 other
    // than hinged, fixed or elastic, or a section that cannot be built; the
    // object is then left as it was.
    int FillTunnelData(CChenQiData* data, CTunnelLiningData* object, int c);
    // One engine run per switched-on combination, the engine reports appended to
    // "ChenQiTemp.txt" and each combination's data saved in the work folder. 0
    // when the report cannot be created, or (after a message) when a combination
    // cannot be filled or its run fails; the archive is then emptied. Nothing
    // reads those files back: one that cannot be put in place is named in a
    // warning line, and the results stand.
    int RunZuHe();
    // The envelope and the bars of every part of the archive; 1. A group no bars
    // can be chosen for (a grade outside 1-4, an area beyond the largest bars)
    // keeps no bar text and its flag 0, with a warning.
    int CalPeiJin();

    // The calculation report: head, input data, results; 1 when all three were written.
    int WriteJss(int detail, kv::report::CRTF* report) override;
    int WriteJssHead(kv::report::CRTF& report);
    int WriteJssResult(kv::report::CRTF& report, int detail);
    // "Prompt.txt" of the work folder: the iteration outcome, else the result table.
    int WritePrompt() override;
    // The reinforcement sketch into `drawing`: the section drawing's result, 0
    // without a drawing or a data object.
    int OutDrawing(CBase_SGT* drawing, int option1, int option2) override;
    // Diagram a (0 尺寸荷载简图, 1-8 the result diagrams, 9 计算配筋简图) into
    // `drawing`: a picture per switched-on combination stacked downwards (0 and 9
    // once). `option` is not read. The last drawing step's result (1 drawn), 0
    // when nothing was drawn.
    int DrawResult(int a, CBase_SGT* drawing, int option) override;
    // Quantity q (the diagram index 1-8) of combination c along the centre line
    // of every part, on both halves. 1, also when q or c is out of range and
    // nothing is drawn; the junction search's result when it fails.
    int DrawNeiLiTu(int q, int c, CPenSGTEx& pen, float k);

    CChenQiData* Data() const;
    CChenQiResult* Result() const;

private:
    // What the engine reads and fills during a run: the archive of m_pResult.
    CChenQiShelter m_Shelter;
};

// The largest of count values (count ≥ 1), or with `magnitude` the one of largest
// magnitude returned with its sign; the first wins on ties. Its index goes to
// `index` when given. A count below 1 gives 0 and index -1.
float GetMaxFloat(int count, const float* values, int* index, int magnitude);
// The twin of GetMaxFloat: the smallest value, or of smallest magnitude.
float GetMinFloat(int count, const float* values, int* index, int magnitude);
int GetMaxInt(int count, const int* values, int* index, int magnitude);
// The minimum steel ratio in per cent for a concrete grade (C number), a bar
// grade code and a member kind; `flag` only counts as given or not. 1.
int GetMinPeiJinLv(int concrete, int barGrade, int kind, float* ratio, const int* flag);

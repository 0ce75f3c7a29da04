/*
 * Builds design-code cells on top of the generic grid. Grade and diameter lists become int list
 * cells: their texts come from the code tables of edition G_guifan, and their values are the codes
 * the fields store. Bar texts become text cells stamped with a text rule. When such a cell is
 * edited, the grid calls ReadText, which parses the text as a bar set and either refuses it with a
 * warning or rewrites it to its printed form, keeping the area hint in step.
 */
#include "widgets/guifantable.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/globals.h"
#include "codes/gangjin.h"
#include "codes/guifan.h"
#include "platform/services.h"

namespace {

// Number stamped on bar-text cells; ReadText handles only cells carrying it and passes every other
// rule to the base grid.
constexpr int kBarTextRule = 1;

// The pointers stay valid only while `texts` lives unchanged; each caller here keeps its vector
// alive until AddInt returns.
std::vector<const char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> p;
    for (const auto& t : texts) p.push_back(t.c_str());
    return p;
}

// Reads a bar text as a set of the cell's bar type and grade.
bool ReadBars(const std::string& text, int type, int grade, CGangJin& bars) {
    bars.m_nGrade = grade;
    bars.m_nKind = type;
    // Ties (type 2) are read in form 2, every other type in form 1, before the text is parsed.
    bars.m_nForm = type == 2 ? 2 : 1;
    // FromString returns 0 when the text is not a bar set.
    return bars.FromString(text) != 0;
}

}  // namespace

CETCell* CGuiFanEasyTableWnd::Add_HunNingTu_JieBie(int row, int column, int* grade) {
    std::vector<int> grades;
    // grades and signs stay parallel, so choosing signs[i] stores grades[i] in the field.
    GF_GetCradeList(G_guifan, grades);
    std::vector<std::string> signs;
    for (int g : grades) signs.emplace_back(GF_GetConSign(G_guifan, g));
    auto p = Pointers(signs);
    return AddInt(row, column, grade, static_cast<int>(p.size()), p.data(), grades.data());
}

// The entries the grade combos offer for a use: the edition's grade count (one
// fewer for ties, which never use the residual-heat-treated bar), in display
// order; under 2010 the longitudinal lists mark the grades after the fourth.
CETCell* CGuiFanEasyTableWnd::GradeList(int row, int column, int* grade, int use) {
    std::vector<int> order;
    GetGangJinOrder(G_guifan, order, use);
    int n = GF_GetGradeCount(G_guifan, 1);
    if (use == 3 && (G_guifan == 2002 || G_guifan == 2008 || G_guifan == 2010)) --n;
    // The clamp keeps resize from growing the list and order[i] in range: a count of 5 with 4
    // ordered grades shows 4, and a negative count shows none.
    n = std::clamp(n, 0, static_cast<int>(order.size()));
    order.resize(static_cast<std::size_t>(n));
    const bool marked = G_guifan == 2010 && (use == 0 || use == 2);
    std::vector<std::string> signs;
    for (int i = 0; i < n; ++i) signs.push_back(std::string(marked && i > 3 ? "*" : "") + GF_GetGangJinSign(G_guifan, order[i], 0));
    auto p = Pointers(signs);
    return AddInt(row, column, grade, n, p.data(), order.data());
}

// The trailing style argument is ignored.
CETCell* CGuiFanEasyTableWnd::Add_ZongJin_JiBie(int row, int column, int* grade, int use, int) {
    return GradeList(row, column, grade, use);
}

CETCell* CGuiFanEasyTableWnd::Add_GuJin_JieBie(int row, int column, int* grade) {
    return GradeList(row, column, grade, 3);
}

CETCell* CGuiFanEasyTableWnd::Add_PeiJin_TiaoZheng(int row, int column, float* factor) {
    CETCell* cell = AddFloat(row, column, factor, "%.2f");
    cell->SetTiShi("选筋面积 = 计算配筋面积 * 配筋调整系数");
    cell->SetSelectList("0.5, 0.6, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.5");
    return cell;
}

CETCell* CGuiFanEasyTableWnd::Add_GangJin_ZhiJin(int row, int column, int* diameter, int grade) {
    CGuiFanString lists;
    const std::vector<std::string>& texts = lists.ZhiJing(grade);
    std::vector<int> values;
    // Each diameter text must start with a number, or std::stoi throws; "16" is stored as 16.
    for (const auto& t : texts) values.push_back(std::stoi(t));
    auto p = Pointers(texts);
    return AddInt(row, column, diameter, static_cast<int>(p.size()), p.data(), values.data());
}

std::string CGuiFanEasyTableWnd::AreaHint(const std::string& text, int type, int grade) {
    CGangJin bars;
    // A text that does not read, or reads as no bars, gives an empty hint.
    if (!ReadBars(text, type, grade, bars) || bars.IsEmpty()) return {};
    char hint[80];
    // Form 0 reports a total area, the other forms an area per metre, both rounded to whole mm2.
    std::snprintf(hint, sizeof hint, bars.m_nForm == 0 ? "配筋面积为 %.0fmm2" : "配筋面积为 %.0fmm2/m",
                  static_cast<double>(bars.Area()));
    return hint;
}

CETCell* CGuiFanEasyTableWnd::Add_GangJin_String(int row, int column, std::string* text, int type, int grade,
                                                 int style) {
    CETCell* cell = AddTextField(row, column, text);
    // The rule arguments carry type, grade and style, which ReadText reads back as RuleArg(0),
    // RuleArg(1) and RuleArg(2).
    SetTextRule(cell, kBarTextRule, type, grade, style);
    if (cell) cell->SetTiShi(AreaHint(cell->GetText(), type, grade));
    return cell;
}

CETCell* CGuiFanEasyTableWnd::Add_GangJin_String(int row, int column, char* text, std::size_t size, int type,
                                                 int grade, int style) {
    CETCell* cell = AddTextField(row, column, text, size);
    SetTextRule(cell, kBarTextRule, type, grade, style);
    if (cell) cell->SetTiShi(AreaHint(cell->GetText(), type, grade));
    return cell;
}

bool CGuiFanEasyTableWnd::ReadText(CETCell& cell, std::string& text) {
    if (cell.TextRule() != kBarTextRule) return CEasyTableWnd::ReadText(cell, text);
    const int type = cell.RuleArg(0), grade = cell.RuleArg(1);
    CGangJin bars;
    if (!ReadBars(text, type, grade, bars)) {
        kv::MessageBox("钢筋输入有误：" + text, kv::MB_OK | kv::MB_ICONWARNING);
        return false;
    }
    // What is stored is the bar set printed in the cell's style, not the typed text.
    const std::string stored = bars.ToString(cell.RuleArg(2));
    // Cut to fit its field, the text would read as other bars.
    if (cell.TextCapacity() > 0 && stored.size() >= cell.TextCapacity()) {
        kv::MessageBox("钢筋输入有误：" + text, kv::MB_OK | kv::MB_ICONWARNING);
        return false;
    }
    // The area hint follows the new bars; a hint the grid's fill wrote stays until it re-fills.
    if (cell.TiShi() == AreaHint(cell.GetText(), type, grade)) cell.SetTiShi(AreaHint(stored, type, grade));
    // Rewriting `text` makes the grid store the printed form rather than what was typed.
    text = stored;
    return true;
}

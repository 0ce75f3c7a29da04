#include "lining/sections/tunnel_lining_data.h"


#include "base/write_error.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/globals.h"
#include "base/textio.h"
#include "base/datacheck.h"
#include "platform/codec.h"
#include "lining/engine/lineio.h"
#include "lining/engine/ranges.h"
#include "drawing/base_sgt.h"
#include "platform/failure.h"
#include "platform/textfile.h"
#include "platform/services.h"
#include "report/script.h"

namespace {

void Rule(std::FILE* fp, char c, int count) {
    std::fputs(std::string(static_cast<std::size_t>(count), c).c_str(), fp);
    std::fputs("\n", fp);
}

const char* const kStateTitle[2] = {"内力配筋计算", "裂缝计算"};

}  // namespace

CTunnelLiningData::CTunnelLiningData() {
    // Only the seismic action keeps its larger factor in a fresh lining.
    for (int j = 0; j < 8; ++j) m_HeZaiZuHe.m_Items[j].m_fFenXiang = 1.0f;
    CJieMianBase* const sections[kTypeCount] = {
        &m_JmYuanXing,    &m_JmGongXing,     &m_JmYuanGongZhiQiangWuDiBan, &m_JmYuanGongZhiQiang,
        &m_JmYuanGongZhiQiangDiYuanJiao,     &m_JmYuanGongZhiQiangDiGong,  &m_JmZhiQiangSanXinGong,
        &m_JmSanXinGongDiTie, &m_JmMaTiPingDi, &m_JmMaTi,                  &m_JmMaTiKaiKou,
        &m_JmGaoBiGong,   &m_JmJianBianDuan, &m_JmJuXing,                  &m_JmQuQiang};
    for (int type = 0; type < kTypeCount; ++type) m_pJieMian[type] = sections[type];
    SetJieMianOwner();
}

CTunnelLiningData::~CTunnelLiningData() = default;

CTunnelLiningData& CTunnelLiningData::operator=(const CTunnelLiningData& other) {
    if (this == &other) return *this;
    m_nJieMianType = other.m_nJieMianType;
    m_nFenDuanShu = other.m_nFenDuanShu;
    m_bXiangXi = other.m_bXiangXi;
    m_DiZhen = other.m_DiZhen;
    m_JiBen = other.m_JiBen;
    m_PeiJin = other.m_PeiJin;
    m_ShuiWei = other.m_ShuiWei;
    m_HeZaiZuHe = other.m_HeZaiZuHe;
    m_HeZaiCanShu = other.m_HeZaiCanShu;
    m_JmYuanXing = other.m_JmYuanXing;
    m_JmGongXing = other.m_JmGongXing;
    m_JmYuanGongZhiQiangWuDiBan = other.m_JmYuanGongZhiQiangWuDiBan;
    m_JmYuanGongZhiQiang = other.m_JmYuanGongZhiQiang;
    m_JmYuanGongZhiQiangDiYuanJiao = other.m_JmYuanGongZhiQiangDiYuanJiao;
    m_JmMaTiPingDi = other.m_JmMaTiPingDi;
    m_JmMaTi = other.m_JmMaTi;
    m_JmMaTiKaiKou = other.m_JmMaTiKaiKou;
    m_JmGaoBiGong = other.m_JmGaoBiGong;
    m_JmJianBianDuan = other.m_JmJianBianDuan;
    m_JmJuXing = other.m_JmJuXing;
    m_JmYuanGongZhiQiangDiGong = other.m_JmYuanGongZhiQiangDiGong;
    m_JmZhiQiangSanXinGong = other.m_JmZhiQiangSanXinGong;
    m_JmSanXinGongDiTie = other.m_JmSanXinGongDiTie;
    m_JmQuQiang = other.m_JmQuQiang;
    // The copies came with the other object as their owner.
    CJieMianBase* const own[] = {&m_JmYuanXing,   &m_JmGongXing,     &m_JmYuanGongZhiQiangWuDiBan,
                                 &m_JmYuanGongZhiQiang, &m_JmYuanGongZhiQiangDiYuanJiao, &m_JmMaTiPingDi,
                                 &m_JmMaTi,       &m_JmMaTiKaiKou,   &m_JmGaoBiGong,
                                 &m_JmJianBianDuan, &m_JmJuXing,     &m_JmYuanGongZhiQiangDiGong,
                                 &m_JmZhiQiangSanXinGong, &m_JmSanXinGongDiTie, &m_JmQuQiang};
    for (CJieMianBase* section : own) section->m_pData = this;
    SetJieMianOwner();
    return *this;
}

// ---- the lining data file ----------------------------------------------------

namespace {

constexpr const char* kSectionMarker = "TUNNEL_JMCS--截面参数";
constexpr const char* kThreeCentreMarker = "TUNNEL_JMCS--三心圆弧1";
constexpr const char* kOldDataMarker = "TUNNEL_JMCS--老版本的数据";

// The section records after the marker of the older records, in file order.
constexpr int kOlderRecordTypes[] = {0, 1, 2, 3, 4, 13, 12, 8, 9, 10, 11};

// A marker line: the marker itself (blanks around it do not count), or with
// `marker` null whatever it holds. False when the file has ended or the line is
// another one, which is noted with what it holds.
bool ReadMarker(DataLines& lines, const char* marker, const char* what) {
    std::string line;
    if (!lines.Text(line, kv::lining::kLineSize, what)) return false;
    const std::string_view held = kv::check::Trimmed(line);
    if (!marker || held == marker) return true;
    return lines.Fault("\"" + std::string(held) + "\" 应为 " + marker);
}

using kv::check::FieldRange;

// A value "%f" writes back within a line: finite and below 1e16.
using kv::lining::kWritable;

// The head lines' and the basic records' fields, by the words of the report.
// Ranges are the lining's own where its input has one; the rest need only be
// numbers the file can hold.
constexpr FieldRange kType{"衬砌断面类型", "", 0, CTunnelLiningData::kTypeCount - 1, false, true};
constexpr FieldRange kDetail{"详细输出", "", 0, 1, false, true};
constexpr FieldRange kVersion{"版本", "", 0, CTunnelLiningData::kFileVersion, false, true};
constexpr FieldRange kSeismic[6] = {{"地震作用", "", 0, 1, false, true},
                                    {"地震计算长度r(m)", "m", -kWritable, kWritable},
                                    {"水平地震系数", "", -kWritable, kWritable},
                                    {"地震周期T(s)", "s", -kWritable, kWritable},
                                    {"轴向波速(m/s)", "m/s", -kWritable, kWritable},
                                    {"剪切波速(m/s)", "m/s", -kWritable, kWritable}};
constexpr FieldRange kSymmetric{"荷载对称", "", 0, 1, false, true};
constexpr FieldRange kRockPressure[8] = {
    {"底部山岩压力(侧)(kN/m)", "kN/m", -kWritable, kWritable}, {"底部山岩压力(右)(kN/m)", "kN/m", -kWritable, kWritable},
    {"侧向山岩压力(上)(kN/m)", "kN/m", -kWritable, kWritable}, {"侧向山岩压力(下)(kN/m)", "kN/m", -kWritable, kWritable},
    {"侧向山岩压力(右上)(kN/m)", "kN/m", -kWritable, kWritable}, {"侧向山岩压力(右下)(kN/m)", "kN/m", -kWritable, kWritable},
    {"顶部山岩压力(侧)(kN/m)", "kN/m", -kWritable, kWritable}, {"顶部山岩压力(右)(kN/m)", "kN/m", -kWritable, kWritable}};
constexpr FieldRange kWater[3] = {{"内水压力水头(m)", "m", -kWritable, kWritable},
                                  {"外水压力水头(m)", "m", -kWritable, kWritable},
                                  {"外水压力折减系数(β)", "", -kWritable, kWritable}};
constexpr FieldRange kSelfWeight{"衬砌自重", "", 0, 1, false, true};
constexpr FieldRange kMiddle[2] = {{"底部山岩压力(中)(kN/m)", "kN/m", -kWritable, kWritable},
                                   {"顶部山岩压力(中)(kN/m)", "kN/m", -kWritable, kWritable}};
constexpr FieldRange kGrout[5] = {{"其它段灌浆压力(kPa)", "kPa", -kWritable, kWritable},
                                  {"衬砌容重(kN/m3)", "kN/m3", -kWritable, kWritable},
                                  {"顶拱灌浆压力(kPa)", "kPa", -kWritable, kWritable},
                                  {"顶拱灌浆压力作用范围角(度)", "度", -kWritable, kWritable},
                                  {"顶板灌浆压力作用起点距离(m)", "m", -kWritable, kWritable}};
constexpr FieldRange kCode{"规范标准", "", 0, 1, false, true};
constexpr FieldRange kCombinations{"荷载组合数", "", -2147483647, 2147483647, false, true};
constexpr FieldRange kImportance{"承载能力极限状态γ0", "", -kWritable, kWritable};
constexpr FieldRange kServiceImportance{"正常使用极限状态γ0", "", -kWritable, kWritable};
constexpr FieldRange kAdjustment{"配筋调整系数", "", -kWritable, kWritable};
constexpr FieldRange kSituation[3] = {{"持久状况系数", "", -kWritable, kWritable},
                                      {"短暂状况系数", "", -kWritable, kWritable},
                                      {"偶然状况系数", "", -kWritable, kWritable}};
constexpr FieldRange kStirrups{"箍筋计算", "", 0, 1, false, true};
constexpr FieldRange kCracks{"裂缝计算", "", 0, 1, false, true};
constexpr FieldRange kSymmetricBars{"对称配筋", "", 0, 1, false, true};
constexpr FieldRange kBarGrade{"纵筋等级", "", -2147483647, 2147483647, false, true};
constexpr FieldRange kStirrupGrade{"箍筋等级", "", -2147483647, 2147483647, false, true};
constexpr FieldRange kStirrupSpacing{"箍筋间距(mm)", "mm", -kWritable, kWritable};
constexpr FieldRange kCrackLimit{"裂缝宽度限值(mm)", "mm", -kWritable, kWritable};
constexpr FieldRange kConcreteCover{"砼保护层厚度(mm)", "mm", -kWritable, kWritable};
constexpr FieldRange kFactor2{"第12项", "", -kWritable, kWritable};
constexpr FieldRange kEffects{"荷载效应组合", "", -2147483647, 2147483647, false, true};
constexpr FieldRange kSeismicGrade{"抗震等级", "", -2147483647, 2147483647, false, true};

// A value read, with its entry: a float is judged as the float it is, so that
// a bound the float cannot hold exactly (1e16) is taken where it is written.
struct Checked {
    Checked(const FieldRange* entry, float v) : refusal(kv::check::RangeRefusal(*entry, v)) {}
    Checked(const FieldRange* entry, int v) : refusal(kv::check::RangeRefusal(*entry, v)) {}
    std::string refusal;
};

// Each value outside its entry is noted on the line just read; false when one was.
bool Within(DataLines& lines, std::initializer_list<Checked> values) {
    bool ok = true;
    for (const Checked& c : values)
        if (!c.refusal.empty()) ok = lines.Fault(c.refusal);
    return ok;
}

// A bar text line: its first word, taken when it fits the record's field (an
// empty line leaves the field's text); a longer word is refused.
bool ReadBarText(DataLines& lines, std::string& field, const char* what) {
    std::string line;
    if (!lines.Text(line, kv::lining::kLineSize, what)) return false;
    const std::string word = kv::lining::FirstWord(line);
    if (word.empty()) return true;
    if (kv::platform::GbkLength(word) > CPeiJinCanShu::kBarTextMax)
        return lines.Fault(std::string(what) + " \"" + word + "\" 超过 " + std::to_string(CPeiJinCanShu::kBarTextMax) +
                           " 个字节");
    field = word;
    return true;
}

// The reinforcement line has a blank, not a comma, after its sixth value (the
// stirrup grade): that blank read as a comma, so that the grade is a field of
// its own, read and named as the others are. A comma written there reads the same.
std::string WithCommaAfterStirrupGrade(std::string line) {
    std::size_t at = 0;
    for (int commas = 0; commas < 5; ++commas) {
        at = line.find(',', at);
        if (at == std::string::npos) return line;
        ++at;
    }
    const std::size_t end = std::min(line.find_first_of(",\r\n", at), line.size());
    const std::string_view text(line);
    auto pastBlanks = [&](std::size_t p) {
        while (p < end)
            if (const std::size_t n = blank_length(text.substr(p))) p += n;
            else break;
        return p;
    };
    const std::size_t value = pastBlanks(at);
    if (value >= end) return line;
    std::size_t blank = value;
    while (blank < end && !blank_length(text.substr(blank))) ++blank;
    if (blank >= end) return line;
    const std::size_t next = pastBlanks(blank);
    if (next >= end) return line;
    line.replace(blank, next - blank, ",");
    return line;
}

// The seismic, load, basic and reinforcement records, each line checked.
bool ReadSeismic(DataLines& lines, CDiZhenCanShu& d) {
    const bool read = lines.ReadExact({&kSeismic[0], &kSeismic[1], &kSeismic[2], &kSeismic[3], &kSeismic[4], &kSeismic[5]},
                                      "%d,%f,%f,%f,%f,%f", &d.m_bDiZhen, &d.m_fBanJing, &d.m_fXiShu, &d.m_fZhouQi,
                                      &d.m_fBoSuP, &d.m_fBoSuS);
    return read && Within(lines, {{&kSeismic[1], d.m_fBanJing}, {&kSeismic[2], d.m_fXiShu},
                                  {&kSeismic[3], d.m_fZhouQi}, {&kSeismic[4], d.m_fBoSuP}, {&kSeismic[5], d.m_fBoSuS}});
}

bool ReadLoads(DataLines& lines, CHeZaiCanShu& h) {
    bool ok = lines.ReadExact({&kSymmetric}, "%d", &h.m_bDuiCheng);
    if (lines.Ended()) return false;
    bool read = lines.ReadExact({&kRockPressure[0], &kRockPressure[1], &kRockPressure[2], &kRockPressure[3],
                                 &kRockPressure[4], &kRockPressure[5], &kRockPressure[6], &kRockPressure[7]},
                                "%f,%f,%f,%f,%f,%f,%f,%f", &h.m_fDiCe, &h.m_fDiYou, &h.m_fCeShang, &h.m_fCeXia,
                                &h.m_fYouShang, &h.m_fYouXia, &h.m_fDingCe, &h.m_fDingYou);
    ok = read && Within(lines, {{&kRockPressure[0], h.m_fDiCe}, {&kRockPressure[1], h.m_fDiYou},
                                {&kRockPressure[2], h.m_fCeShang}, {&kRockPressure[3], h.m_fCeXia},
                                {&kRockPressure[4], h.m_fYouShang}, {&kRockPressure[5], h.m_fYouXia},
                                {&kRockPressure[6], h.m_fDingCe}, {&kRockPressure[7], h.m_fDingYou}}) && ok;
    if (lines.Ended()) return false;
    read = lines.ReadExact({&kWater[0], &kWater[1], &kWater[2]}, "%f,%f,%f", &h.m_fNeiShuiTou, &h.m_fWaiShuiTou,
                           &h.m_fBeta);
    ok = read && Within(lines, {{&kWater[0], h.m_fNeiShuiTou}, {&kWater[1], h.m_fWaiShuiTou}, {&kWater[2], h.m_fBeta}}) &&
         ok;
    if (lines.Ended()) return false;
    read = lines.ReadExact({&kSelfWeight, &kMiddle[0], &kMiddle[1]}, "%d,%f,%f", &h.m_bZiZhong, &h.m_fDiZhong,
                           &h.m_fDingZhong);
    ok = read && Within(lines, {{&kMiddle[0], h.m_fDiZhong}, {&kMiddle[1], h.m_fDingZhong}}) && ok;
    if (lines.Ended()) return false;
    read = lines.ReadExact({&kGrout[0], &kGrout[1], &kGrout[2], &kGrout[3], &kGrout[4]}, "%f,%f,%f,%f,%f",
                           &h.m_fQiTaGuanJiang, &h.m_fRongZhong, &h.m_fDingGuanJiang, &h.m_fFanWeiJiao,
                           &h.m_fQiDianJuLi);
    return read && Within(lines, {{&kGrout[0], h.m_fQiTaGuanJiang}, {&kGrout[1], h.m_fRongZhong},
                                  {&kGrout[2], h.m_fDingGuanJiang}, {&kGrout[3], h.m_fFanWeiJiao},
                                  {&kGrout[4], h.m_fQiDianJuLi}}) &&
           ok;
}

bool ReadBasic(DataLines& lines, CJiBenCanShu& j) {
    const bool read = lines.ReadExact(
        {&kCode, &kImportance, &kCombinations, &kSituation[0], &kSituation[1], &kSituation[2], &kServiceImportance},
        "%d,%f,%d,%f,%f,%f,%f", &j.m_nGuiFan, &j.m_fGamma0, &j.m_nZuHeShu, &j.m_fChiJiu, &j.m_fDuanZan, &j.m_fOuRan,
        &j.m_fGamma0S);
    return read && Within(lines, {{&kCode, j.m_nGuiFan}, {&kImportance, j.m_fGamma0}, {&kSituation[0], j.m_fChiJiu},
                                  {&kSituation[1], j.m_fDuanZan}, {&kSituation[2], j.m_fOuRan},
                                  {&kServiceImportance, j.m_fGamma0S}});
}

bool ReadReinforcement(DataLines& lines, CPeiJinCanShu& p) {
    namespace g = kv::lining::range;
    bool ok = ReadBarText(lines, p.m_szNeiCe, "内侧钢筋");
    if (lines.Ended()) return false;
    ok = ReadBarText(lines, p.m_szWaiCe, "外侧钢筋") && ok;
    if (lines.Ended()) return false;
    std::string line;
    const bool there = lines.Text(line, kv::lining::kLineSize, nullptr);
    line = WithCommaAfterStirrupGrade(line);
    const int stored =
        there ? scan_fields(line, "%d,%d,%d,%d,%d,%d,%f,%f,%f,%f,%f,%f,%d,%d", &p.m_bGuJin, &p.m_bLieFeng,
                            &p.m_bDuiCheng, &p.m_nHunNingTu, &p.m_nZongJin, &p.m_nGuJinJiBie, &p.m_fGuJinJianJu,
                            &p.m_fTiaoZheng, &p.m_fAs, &p.m_fLieFengXianZhi, &p.m_fBaoHuCeng, &p.m_fXiShu2,
                            &p.m_nXiaoYingZuHe, &p.m_nKangZhenDengJi)
              : -1;
    const bool read = lines.Scanned(line, stored, 14,
                                    {&kStirrups, &kCracks, &kSymmetricBars, &g::kConGrade, &kBarGrade, &kStirrupGrade,
                                     &kStirrupSpacing, &kAdjustment, &g::kCover, &kCrackLimit, &kConcreteCover,
                                     &kFactor2, &kEffects, &kSeismicGrade});
    return read && Within(lines, {{&g::kConGrade, p.m_nHunNingTu}, {&kStirrupSpacing, p.m_fGuJinJianJu},
                                  {&kAdjustment, p.m_fTiaoZheng}, {&g::kCover, p.m_fAs},
                                  {&kCrackLimit, p.m_fLieFengXianZhi}, {&kConcreteCover, p.m_fBaoHuCeng},
                                  {&kFactor2, p.m_fXiShu2}}) &&
           ok;
}

constexpr FieldRange kSituationFactor{"设计状况系数", "", -kWritable, kWritable};
constexpr FieldRange kCombinationFlag{"荷载组合", "", -2147483647, 2147483647, false, true};

// The combination record: its name (the whole line, blanks inside kept), its
// factors and one line per load (the ninth, the seismic action's, is there
// when the factors' line says so). `version` is the file's.
bool ReadCombinations(DataLines& lines, CHeZaiZuHe& z, int version) {
    std::string line;
    if (!lines.Text(line, kv::lining::kLineSize, "荷载组合名称")) return false;
    if (const std::string name = kv::lining::NameOf(line); !name.empty()) z.m_strName = name;
    int last = 1;
    const bool there = lines.Text(line, kv::lining::kLineSize, nullptr);
    const int stored = there ? scan_fields(line, "%f,%d,%d,%d,%d,%d", &z.m_fSheJiZhuangKuang, &z.m_nZuHe[0],
                                           &z.m_nZuHe[1], &z.m_nZuHe[2], &z.m_nZuHe[3], &last)
                             : -1;
    // A file of the layout before the seismic record may end the line before
    // the last flag; from the seismic record on, the line holds all six. None
    // has more values. A faulty line is noted and the loads' lines are read all
    // the same, as many as its last flag says (nine where it was not read).
    const bool older = version < 2 && stored == 5 && count_fields(line) == 5;
    bool ok = older || lines.Scanned(line, stored, 6,
                                     {&kSituationFactor, &kCombinationFlag, &kCombinationFlag, &kCombinationFlag,
                                      &kCombinationFlag, &kCombinationFlag});
    if (lines.Ended()) return false;  // the end of the file, named once
    ok = (stored < 1 || Within(lines, {{&kSituationFactor, z.m_fSheJiZhuangKuang}})) && ok;
    // Each load's fields named by the load.
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> l;
        for (const char* load : G_HeZaiName)
            for (const char* field : {"编号", "是否计算", "分项系数", "长期组合系数"})
                l.push_back(std::string(load) + "的" + field);
        return l;
    }();
    const int items = last == 1 ? CHeZaiZuHe::kFileItems : CHeZaiZuHe::kFileItems - 1;
    for (int j = 0; j < items; ++j) {
        CHeZaiZuHeItem& item = z.m_Items[j];
        const FieldRange entry[4] = {{labels[4 * j].c_str(), "", -2147483647, 2147483647, false, true},
                                     {labels[4 * j + 1].c_str(), "", -2147483647, 2147483647, false, true},
                                     {labels[4 * j + 2].c_str(), "", -kWritable, kWritable},
                                     {labels[4 * j + 3].c_str(), "", -kWritable, kWritable}};
        const bool itemRead = lines.ReadExact({&entry[0], &entry[1], &entry[2], &entry[3]}, "%d,%d,%f,%f",
                                              &item.m_nIndex, &item.m_bJiSuan, &item.m_fFenXiang, &item.m_fChangQi);
        ok = itemRead && Within(lines, {{&entry[2], item.m_fFenXiang}, {&entry[3], item.m_fChangQi}}) && ok;
        if (lines.Ended()) return false;
    }
    return ok;
}

}  // namespace

bool CTunnelLiningData::ReadFields(std::FILE* fp) {
    namespace g = kv::lining::range;
    int version = 0;
    // The head lines and the records before the sections are read line by
    // line, so that one message names every fault they hold.
    DataLines lines(fp, kv::lining::kLineSize);
    bool ok = lines.ReadExact({&kType, &kDetail}, "%d,%d", &m_nJieMianType, &m_bXiangXi);
    if (lines.Ended()) return false;
    DataLines typeLine = lines;  // names the type's line once the version tells its numbering
    std::optional<DataLines> coverLine;  // names the cover's line, where the file holds one
    ok = lines.ReadExact({&g::kSegments, &kVersion}, "%d,%d", &m_nFenDuanShu, &version) && ok;
    if (!ok) return false;
    // The lines after a version no layout has cannot be told apart.
    const bool known = kv::check::RangeRefusal(kVersion, version).empty();
    // The oldest layout numbered its types otherwise (see below).
    if (known && version >= 1) ok = Within(typeLine, {{&kType, m_nJieMianType}});
    ok = Within(lines, {{&g::kSegments, m_nFenDuanShu}}) && ok;
    if (!known) return Within(lines, {{&kVersion, version}});
    if (version > 1) ok = ReadSeismic(lines, m_DiZhen) && ok;
    if (lines.Ended()) return false;
    ok = ReadLoads(lines, m_HeZaiCanShu) && ok;
    if (lines.Ended()) return false;
    if (version < 1) {
        if (!ok) return false;
        tell_error(6, "读取老版本的数据");
        if (m_HeZaiCanShu.m_bZiZhong == 0) m_HeZaiZuHe.m_Items[0].m_bJiSuan = 0;
        // The oldest files knew no types 5 to 7: their 5 to 10 are now 8 to 13.
        // A number beyond every type names none either way and is kept (the
        // largest would overflow).
        if (m_nJieMianType > 4 && m_nJieMianType < kTypeCount) m_nJieMianType += 3;
    } else {
        ok = ReadBasic(lines, m_JiBen) && ok;
        if (lines.Ended()) return false;
        ok = ReadReinforcement(lines, m_PeiJin) && ok;
        if (lines.Ended()) return false;
        coverLine = lines;
        ok = ReadCombinations(lines, m_HeZaiZuHe, version) && ok;
        if (lines.Ended()) return false;
        // The marker in its place shows that the lines before it were where
        // they belong: the sections' faults are named with theirs.
        if (!ReadMarker(lines, kSectionMarker, kSectionMarker)) return false;
    }
    // Every section's record, each fault noted, up to the end of the file: a
    // file cut short names what it lacks once.
    auto read = [&](bool done) {
        ok = done && ok;
        return done || !std::feof(fp);
    };
    if (version >= 1 && !(read(ReadSection(lines, 5)) && read(ReadMarker(lines, nullptr, kThreeCentreMarker)) &&
                          read(ReadSection(lines, 6)) && read(ReadSection(lines, 7)) &&
                          read(ReadMarker(lines, nullptr, kOldDataMarker))))
        return false;
    for (int type : kOlderRecordTypes)
        if (!read(ReadSection(lines, type))) return false;
    if (version > 2) read(ReadSection(lines, 14));
    // The oldest layout holds no cover: the one the lining holds is kept and
    // is held to the file's thicknesses all the same, so that what opens can
    // be saved and opened again.
    if (ok) ok = CoverFits(lines, coverLine ? &*coverLine : nullptr);
    return ok;
}

bool CTunnelLiningData::CoverFits(DataLines& lines, DataLines* coverLine) {
    CJieMianBase* section = GetCurJieMian();
    std::string label;
    float thinnest = 0;
    if (!section || !section->ThinnestPart(label, thinnest)) return true;
    // Only its label and unit are used: they name the bound.
    const kv::check::FieldRange part{label.c_str(), "m", 0, 0};
    // In mm as the thickness is written: 0.3 m is 300 mm, not the float's 300.000012.
    const double mm = std::round(kv::check::AsTyped(thinnest) * 1e6) / 1e3;
    kv::check::DataCheck check;
    kv::lining::range::CoverFits(check, m_PeiJin.m_fAs,
                                 std::string(G_JieMianTypeName[m_nJieMianType]) + "的" + kv::check::FieldLabel(part), mm);
    return check.ok() || (coverLine ? coverLine->Fault(check.message()) : lines.FileFault(check.message()));
}

bool CTunnelLiningData::ReadSection(DataLines& lines, int type) {
    return m_pJieMian[type]->ReadRecord(lines, G_JieMianTypeName[type]);
}

void CTunnelLiningData::WriteFields(std::FILE* fp) {
    std::fprintf(fp, "%d,%d\n", m_nJieMianType, m_bXiangXi);
    std::fprintf(fp, "%d,%d\n", m_nFenDuanShu, kFileVersion);
    m_DiZhen.SaveData(fp);
    m_HeZaiCanShu.SaveData(fp);
    m_JiBen.SaveData(fp);
    m_PeiJin.SaveData(fp);
    m_HeZaiZuHe.SaveData(fp);
    SetBiaoShi(fp, kSectionMarker);
    m_pJieMian[5]->SaveData(fp);
    SetBiaoShi(fp, kThreeCentreMarker);
    m_pJieMian[6]->SaveData(fp);
    m_pJieMian[7]->SaveData(fp);
    SetBiaoShi(fp, kOldDataMarker);
    for (int type : kOlderRecordTypes) m_pJieMian[type]->SaveData(fp);
    m_pJieMian[14]->SaveData(fp);
}

int CTunnelLiningData::LoadData(const char* path) {
    const int loaded = LoadMarkedData(path, kMarker, nullptr, [this](std::FILE* fp, bool) {
        // Read into a copy: a file that breaks off must not leave half of it here.
        auto copy = std::make_unique<CTunnelLiningData>();
        *copy = *this;
        if (!copy->ReadFields(fp)) return false;
        *this = *copy;
        return true;
    });
    SetJieMianOwner();
    return loaded;
}

kv::platform::WriteResult CTunnelLiningData::WriteDataFile(const char* path) {
    SetJieMianOwner();
    errno = 0;
    if (SaveMarkedData(path, kMarker, [this](std::FILE* fp) { WriteFields(fp); })) return {};
    return kv::platform::WriteResult::Failed(errno);
}

int CTunnelLiningData::SaveData(const char* path) {
    const auto saved = WriteDataFile(path);
    if (!saved) {
        kv::TellFailedWrite(kv::FailedWrite::Save, path ? path : "", saved.Reason());
        errno = saved.Reason().value();  // for callers that tell it again
    }
    return saved ? 1 : 0;
}

void CTunnelLiningData::SetFileName(const std::string& dataName) {
    m_strDataName = dataName;
    static const char* const kTitles[11] = {"计算简图",   "变形图",     "轴力图",     "剪力图",
                                            "弯矩图",     "切向位移图", "法向位移图", "转角位移图",
                                            "抗力分布图", "配筋结果",   "配筋施工图"};
    for (int k = 1; k <= 11; ++k) {
        char dxf[300];
        std::snprintf(dxf, sizeof dxf, "%s_CHENQI_jt_%02d.dxf", dataName.c_str(), k);
        SetJt(k - 1, kTitles[k - 1], dxf, dataName + ".RTF");
    }
    m_nJtNum = 11;
}

void CTunnelLiningData::SetJieMian(int type, CJieMianBase* section) {
    if (type < 0 || type >= kTypeCount) return;
    m_pJieMian[type] = section;
    if (section) section->m_pData = this;
}

void CTunnelLiningData::SetJieMianOwner() {
    for (CJieMianBase* section : m_pJieMian)
        if (section) section->m_pData = this;
}

CJieMianBase* CTunnelLiningData::GetCurJieMian() const {
    if (m_nJieMianType < 0 || m_nJieMianType >= kTypeCount) return nullptr;
    return m_pJieMian[m_nJieMianType];
}

int CTunnelLiningData::Draw(CBase_SGT* drawing) {
    SetJieMianOwner();
    CJieMianBase* section = GetCurJieMian();
    if (!drawing || !section) return -1;
    section->DrawJsJt(drawing);
    return 0;
}

std::unique_ptr<CBase_SGT> CTunnelLiningData::NewDxf() {
    auto drawing = std::make_unique<CBase_SGT>();
    drawing->New_MemDxf();
    drawing->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    drawing->Write_Tables();
    drawing->SetCurStyle("HZ");
    return drawing;
}

int CTunnelLiningData::WriteLogHead(std::FILE* log) {
    if (!log) return 1;
    std::fputs("[ 中间结果输出抗力假设验证的情况 ]\n\n", log);
    std::fputs("    程序对每个单元的抗力-位移进行验证,当抗力验证要求选择“低”时,仅对每个单元的起点进行验证;", log);
    std::fputs("当抗力验证要求选择“高”时,对每个单元的起点和中点都进行验证。\n", log);
    std::fputs("\n    抗力假定为“1”表示有围岩抗力的作用；抗力假定为“0”表示没有抗力作用；\n", log);
    return 1;
}

int CTunnelLiningData::WriteJssHead(std::FILE* report) {
    CJieMianBase* section = GetCurJieMian();
    if (!report || !section) return -1;
    const int code = m_JiBen.m_nGuiFan == 1 ? 1 : 0;
    Rule(report, '*', 70);
    std::fprintf(report, "计算项目：%s\n", m_strName.c_str());
    char when[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(report, "计算时间：%s\n", when);
    Rule(report, '*', 70);
    Rule(report, '-', 70);
    std::fputs("[ 计算简图 ]\n", report);
    Rule(report, '-', 70);
    VanjoroScript(report, ("InsertDxf=" + GetDxfFileName(0)).c_str());
    std::fputs("\n", report);
    Rule(report, '-', 69);
    std::fputs("[ 计算条件 ]\n", report);
    Rule(report, '-', 70);
    std::fputs("\n[ 基本参数 ]\n\n", report);
    std::fprintf(report, "    规范标准：          \t\t\t%s\n", G_LiningGuiFanName[code]);
    std::fprintf(report, "    承载能力极限状态γ0：\t\t\t%.1f\n", m_JiBen.m_fGamma0);
    if (code == 0) {
        std::fprintf(report, "    正常使用极限状态γ0：\t\t\t%.1f\n", m_JiBen.m_fGamma0S);
        std::fprintf(report, "    设计状况系数：      \t\t\t%.2f\n", m_HeZaiZuHe.m_fSheJiZhuangKuang);
    }
    std::fprintf(report, "    衬砌断面类型：      \t\t\t%s\n", G_JieMianTypeName[m_nJieMianType]);
    std::fprintf(report, "    每段计算的分段数：  \t\t\t%d\n", m_nFenDuanShu);
    std::fprintf(report, "    计算迭代次数：      \t\t\t%d\n", section->m_nMaxDieDai);
    std::fprintf(report, "    抗力验证要求：      \t\t\t%s\n", section->m_nKangLiYaoQiu ? "高" : "低");
    section->WriteCanShu(report);
    m_HeZaiCanShu.WriteCanShu(report, section->HasZhiZuo(), section->IsTopArch(), section->OnlyTopGrout());
    std::fputs("\n[ 荷载组合参数 ]\n\n", report);
    m_HeZaiZuHe.WriteCanShu(report, 0, m_DiZhen.m_bDiZhen);
    m_PeiJin.WriteCanShu(report, code);
    return 0;
}

int CTunnelLiningData::RunStates(std::FILE* report, std::FILE* log, CJieMianBase* section, int passes, int state) {
    if (!section) return -1;
    int result = 0;
    for (int pass = 0; pass < passes; ++pass) {
        std::string title = kStateTitle[state == 0 ? 0 : 1];
        if (state == 0 && m_DiZhen.m_bDiZhen) title += "(以下内力叠加了地震作用效应)";
        tell_error1(6, "[ %s ]", title.c_str());
        if (report) {
            std::fprintf(report, "[ %s ]\n", title.c_str());
            Rule(report, '-', 70);
        }
        if (log) {
            Rule(log, '-', 70);
            std::fprintf(log, "[ %s ]\n", title.c_str());
            Rule(log, '-', 70);
        }
        section->m_nState = state;
        const int r = section->JiSuan(report);
        if (r != 0) result = r;
    }
    return result;
}

int CTunnelLiningData::JiSuan(std::FILE* report) {
    CJieMianBase* section = GetCurJieMian();
    if (!section) return -1;
    // The lining designs under its own code; every other module keeps the user's.
    const CLiningGuiFanScope edition(m_JiBen.m_nGuiFan);
    WriteJssHead(report);
    tell_error(kv::err::kClearWindow, "");

    m_fpLog = nullptr;
    // The log has a name of its own: the report's would be emptied by it.
    const std::string logPath = G_strWorkPath + m_strDataName + "_LOG.TXT";
    if (m_bXiangXi) {
        // A log that cannot be written is only named: the run goes on without it.
        std::error_code why;
        m_fpLog = kv::platform::OpenFile(logPath, "w+", why);
        if (m_fpLog)
            WriteLogHead(m_fpLog);
        else
            kv::WarnUnwritten(logPath, why);
    }
    if (report) {
        std::fputs("\n", report);
        Rule(report, '-', 70);
        std::fputs("[ 计算结果 ]\n", report);
        Rule(report, '-', 70);
    }
    for (auto& drawing : m_pDxf) drawing = NewDxf();

    m_PeiJin.ResetResults();
    const int r0 = RunStates(report, m_fpLog, section, 1, 0);
    if (report) {
        std::fputs("\n", report);
        Rule(report, '-', 70);
        std::fputs("[ 配筋结果 ]\n", report);
        m_PeiJin.WriteResultNote(report);
        Rule(report, '-', 70);
    }
    const bool crackRun = !m_DiZhen.m_bDiZhen && m_PeiJin.m_bLieFeng;
    const int r1 = crackRun ? RunStates(report, m_fpLog, section, 1, 1) : -1;
    if (m_fpLog) {
        if (const auto committed = kv::platform::CommitFileResult(m_fpLog); !committed)
            kv::WarnUnwritten(logPath, committed.Reason());
        m_fpLog = nullptr;
    }

    // Drawing names 2 the result sheet, 3 the deformation, 4..10 the seven diagrams.
    // A shelter combination's drawings are empty and it has no names of its own.
    auto save = [&](int drawing, int name) {
        if (m_nZuHeIndex != 0 || !m_pDxf[drawing] || GetDxfFileName(name - 1).empty()) return;
        const std::string path = G_strWorkPath + GetDxfFileName(name - 1);
        errno = 0;
        if (!m_pDxf[drawing]->Write_MemDxf_To_File(path.c_str())) kv::WarnUnwritten(path, kv::platform::ReasonOf(errno));
    };
    save(kResultSheet, 2);
    for (int d = 0; d < 7; ++d) save(kDiagram0 + d, 4 + d);
    save(kDeformation, 3);
    for (auto& drawing : m_pDxf) drawing.reset();

    if (!crackRun) return r0 != 0 ? -1 : 0;
    if (r0 == 0) return r1 == 0 ? 0 : 1;
    return r1 == 0 ? 2 : -2;
}

int CTunnelLiningData::CheckData() {
    // Only the three-centred arches check their geometry.
    if (m_nJieMianType == 6) return m_JmZhiQiangSanXinGong.CheckData();
    if (m_nJieMianType == 7) return m_JmSanXinGongDiTie.CheckData();
    return 0;
}

/*
 * Holds the lining load parameters and the load-combination table, each with a line-based text
 * layout that LoadData reads in the order SaveData writes it, plus report printers.
 * CHeZaiCanShu::WriteCanShu prints the rock pressures in one of three layouts, chosen by whether
 * there are supports and whether the record is marked symmetric. IsSymmetric decides, within a
 * small tolerance, whether top and bottom and upper and lower values agree and no one-sided load
 * is present. CHeZaiZuHe keeps ten combination items, prints eight or nine of them, and each item
 * finds its name in G_HeZaiName.
 */
#include "lining/engine/hezai.h"

#include <cmath>
#include <string>

#include "base/textio.h"
#include "lining/engine/canshu.h"
#include "lining/engine/lineio.h"

// Nine load names indexed by an item's m_nIndex; index 9 or above has no name.
const char* const G_HeZaiName[9] = {"衬砌自重", "顶岩压力", "底岩压力", "侧岩压力",      "内水压力",
                                    "外水压力", "顶部灌浆压力", "其余灌浆压力", "地震作用力"};

// ---- load parameters -------------------------------------------------------

int CHeZaiCanShu::LoadData(std::FILE* fp) {
    // This record returns 0 on success and -1 on a null file, unlike the 1 the other records
    // return.
    if (!fp) return -1;
    kv::lining::ReadLine(fp, "%d", &m_bDuiCheng);
    // Five lines in fixed order: the symmetry flag, eight rock pressures, the two water heads with
    // m_fBeta, the self-weight flag with two middle pressures, and the grouting values.
    kv::lining::ReadLine(fp, "%f,%f,%f,%f,%f,%f,%f,%f", &m_fDiCe, &m_fDiYou, &m_fCeShang, &m_fCeXia,
                      &m_fYouShang, &m_fYouXia, &m_fDingCe, &m_fDingYou);
    kv::lining::ReadLine(fp, "%f,%f,%f", &m_fNeiShuiTou, &m_fWaiShuiTou, &m_fBeta);
    kv::lining::ReadLine(fp, "%d,%f,%f", &m_bZiZhong, &m_fDiZhong, &m_fDingZhong);
    kv::lining::ReadLine(fp, "%f,%f,%f,%f,%f", &m_fQiTaGuanJiang, &m_fRongZhong, &m_fDingGuanJiang,
                      &m_fFanWeiJiao, &m_fQiDianJuLi);
    return 0;
}

int CHeZaiCanShu::SaveData(std::FILE* fp) const {
    if (!fp) return -1;
    std::fprintf(fp, "%d\n", m_bDuiCheng);
    fprintf_kept(fp, "%f,%f,%f,%f,%f,%f,%f,%f\n", m_fDiCe, m_fDiYou, m_fCeShang, m_fCeXia, m_fYouShang, m_fYouXia,
                 m_fDingCe, m_fDingYou);
    fprintf_kept(fp, "%f,%f,%f\n", m_fNeiShuiTou, m_fWaiShuiTou, m_fBeta);
    fprintf_kept(fp, "%d,%f,%f\n", m_bZiZhong, m_fDiZhong, m_fDingZhong);
    fprintf_kept(fp, "%f,%f,%f,%f,%f\n", m_fQiTaGuanJiang, m_fRongZhong, m_fDingGuanJiang, m_fFanWeiJiao,
                 m_fQiDianJuLi);
    return 0;
}

int CHeZaiCanShu::WriteCanShu(std::FILE* fp, int hasZhiZuo, int topArch, int onlyTopGrout) const {
    if (!fp) return -1;
    std::fputs("\n[ 荷载参数 ]\n\n", fp);
    // Without supports both top and bottom pressures are printed; with supports only top and side
    // pressures appear, split left and right when the record is not symmetric.
    if (!hasZhiZuo) {
        std::fprintf(fp, "    底部山岩压力(侧)：            \t\t%.3f(kN/m)\n", m_fDiCe);
        std::fprintf(fp, "    底部山岩压力(中)：            \t\t%.3f(kN/m)\n", m_fDiZhong);
        std::fprintf(fp, "    侧向山岩压力(上)：            \t\t%.3f(kN/m)\n", m_fCeShang);
        std::fprintf(fp, "    侧向山岩压力(下)：            \t\t%.3f(kN/m)\n", m_fCeXia);
        std::fprintf(fp, "    顶部山岩压力(侧)：            \t\t%.3f(kN/m)\n", m_fDingCe);
        std::fprintf(fp, "    顶部山岩压力(中)：            \t\t%.3f(kN/m)\n", m_fDingZhong);
    } else if (m_bDuiCheng) {
        std::fprintf(fp, "    顶部山岩压力(侧)：            \t\t%.3f(kN/m)\n", m_fDingCe);
        std::fprintf(fp, "    顶部山岩压力(中)：            \t\t%.3f(kN/m)\n", m_fDingZhong);
        std::fprintf(fp, "    侧向山岩压力(上)：            \t\t%1.3f(kN/m)\n", m_fCeShang);
        std::fprintf(fp, "    侧向山岩压力(下)：            \t\t%10.3f(kN/m)\n", m_fCeXia);
    } else {
        std::fprintf(fp, "    侧向山岩压力(左下)：          \t\t%.3f(kN/m)\n", m_fCeXia);
        std::fprintf(fp, "    侧向山岩压力(左上)：          \t\t%.3f(kN/m)\n", m_fCeShang);
        std::fprintf(fp, "    顶部山岩压力(左)              \t\t%.3f(kN/m)\n", m_fDingCe);
        std::fprintf(fp, "    顶部山岩压力(中)              \t\t%.3f(kN/m)\n", m_fDingZhong);
        std::fprintf(fp, "    顶部山岩压力(右)              \t\t%.3f(kN/m)\n", m_fDingYou);
        std::fprintf(fp, "    侧向山岩压力(右上)：          \t\t%.3f(kN/m)\n", m_fYouShang);
        std::fprintf(fp, "    侧向山岩压力(右下)：          \t\t%.3f(kN/m)\n", m_fYouXia);
    }
    std::fprintf(fp, "    内水压力水头：                \t\t%.3f(m)\n", m_fNeiShuiTou);
    std::fprintf(fp, "    外水压力水头：                \t\t%.3f(m)\n", m_fWaiShuiTou);
    std::fprintf(fp, "    外水压力折减系数(β)：        \t\t%.3f\n", m_fBeta);
    // topArch picks which grouting extent is shown, the angle or the start distance; the record
    // keeps both values either way.
    if (topArch) {
        std::fprintf(fp, "    顶拱灌浆压力：                \t\t%.3f(kPa)\n", m_fDingGuanJiang);
        std::fprintf(fp, "    顶拱灌浆压力作用范围角：      \t\t%.3f(度)\n", m_fFanWeiJiao);
    } else {
        std::fprintf(fp, "    顶板灌浆压力：                \t\t%.3f(kPa)\n", m_fDingGuanJiang);
        std::fprintf(fp, "    顶板灌浆压力作用起点距离：    \t\t%.3f(m)\n", m_fQiDianJuLi);
    }
    // onlyTopGrout hides the grouting value for the other parts.
    if (!onlyTopGrout) std::fprintf(fp, "    其它段灌浆压力：              \t\t%.3f(kPa)\n", m_fQiTaGuanJiang);
    std::fprintf(fp, "    衬砌容重：                    \t\t%.3f(kN/m3)\n", m_fRongZhong);
    return 0;
}

// Returns 1 only when every test below passes; values closer than tol = 0.00001 count as equal.
int CHeZaiCanShu::IsSymmetric(int arch, float angle) const {
    const float tol = 0.00001f;
    if (std::fabs(m_fDingCe - m_fDiCe) > tol) return 0;
    if (std::fabs(m_fDingZhong - m_fDiZhong) > tol) return 0;
    if (std::fabs(m_fCeShang - m_fCeXia) > tol) return 0;
    // Water and self weight push one way only.
    if (m_fNeiShuiTou > tol) return 0;
    // The outer head counts only as reduced by m_fBeta, so a zero factor lets any head pass.
    if (m_fBeta * m_fWaiShuiTou > tol) return 0;
    // Self weight breaks symmetry only when it is switched on and the density is positive.
    if (m_bZiZhong && m_fRongZhong > tol) return 0;
    if (std::fabs(m_fQiTaGuanJiang - m_fDingGuanJiang) > tol) return 0;
    if (arch) {
        // With angle 180, an m_fFanWeiJiao of 179.9995 passes because 179.999 is not larger, but
        // 179.9 fails.
        if (angle - 0.001f > m_fFanWeiJiao) return 0;  // the top grouting must cover the whole arch
    } else if (m_fQiDianJuLi > 0.001f) {
        return 0;
    }
    return 1;
}

// ---- load combinations -----------------------------------------------------

CHeZaiZuHe::CHeZaiZuHe() {
    // All ten items start with their own index; the first four get factor 1.05 and the rest 1.2.
    for (int j = 0; j < 10; ++j) {
        m_Items[j].m_nIndex = j;
        m_Items[j].m_fFenXiang = j < 4 ? 1.05f : 1.2f;
    }
}

int CHeZaiZuHe::LoadData(std::FILE* fp) {
    const std::string name = kv::lining::ReadName(fp);
    // An empty name line keeps the current name.
    if (!name.empty()) m_strName = name;
    int last = 1;
    kv::lining::ReadLine(fp, "%f,%d,%d,%d,%d,%d", &m_fSheJiZhuangKuang, &m_nZuHe[0], &m_nZuHe[1],
                      &m_nZuHe[2], &m_nZuHe[3], &last);
    // A last field of 1 means the file holds kFileItems item lines; any other value means one line
    // fewer, and the item not read keeps its earlier value.
    const int items = last == 1 ? kFileItems : kFileItems - 1;
    for (int j = 0; j < items; ++j) {
        CHeZaiZuHeItem& item = m_Items[j];
        kv::lining::ReadLine(fp, "%d,%d,%f,%f", &item.m_nIndex, &item.m_bJiSuan, &item.m_fFenXiang,
                          &item.m_fChangQi);
    }
    return 1;
}

int CHeZaiZuHe::SaveData(std::FILE* fp) const {
    std::fprintf(fp, "%s\n", kv::lining::NameLine(m_strName).c_str());
    // The last field is always written as 1, together with every item, so a file saved here always
    // reads back in full.
    fprintf_kept(fp, "%f,%d,%d,%d,%d,%d\n", m_fSheJiZhuangKuang, m_nZuHe[0], m_nZuHe[1], m_nZuHe[2], m_nZuHe[3], 1);
    for (int j = 0; j < kFileItems; ++j) {
        const CHeZaiZuHeItem& item = m_Items[j];
        fprintf_kept(fp, "%d,%d,%f,%f\n", item.m_nIndex, item.m_bJiSuan, item.m_fFenXiang, item.m_fChangQi);
    }
    return 1;
}

void CHeZaiZuHeItem::WriteCanShu(std::FILE* fp, int row) const {
    // An index that names no load kind (a damaged file) prints no name.
    const char* name = m_nIndex >= 0 && m_nIndex < 9 ? G_HeZaiName[m_nIndex] : "";
    // Rows are numbered from the row argument, not from m_nIndex; only an m_bJiSuan of exactly 1
    // shows a check mark, and anything else shows a cross.
    fprintf_gbk(fp, "\t%3s \t%8s \t%5s \t%12.2f \n", std::to_string(row).c_str(), name,
                m_bJiSuan == 1 ? "√" : "〤", m_fFenXiang);
}

int CHeZaiZuHe::WriteCanShu(std::FILE* fp, int /*unused*/, int diZhen) const {
    if (!fp) return -1;
    fprintf_gbk(fp, "\t%4s \t%8s \t%5s \t%4s \n", "编号", "荷载名称", "是否计算", "分项系数");
    // The ninth row, item 8, appears only when diZhen is set; items 9 and above are never printed
    // here.
    const int rows = diZhen ? 9 : 8;
    for (int j = 0; j < rows; ++j) m_Items[j].WriteCanShu(fp, j + 1);
    std::fputs("\n", fp);
    return 1;
}

#pragma once
// Every module of the basement set as the benchmarks run it: the command the
// program installs for it, and the buttons the user presses in the dialog it
// opens on default data.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/globals.h"
#include "codes/guifan.h"
#include "design/ban_data.h"
#include "design/lkq_data.h"
#include "design/mkq_data.h"
#include "members/beams/gj_data.h"
#include "members/beams/jzl_data.h"
#include "members/beams/liang_data.h"
#include "members/beams/lxl_data.h"
#include "members/beams/ui/dlggj.h"
#include "members/beams/ui/dlgjzl.h"
#include "members/beams/ui/dlgliang.h"
#include "members/beams/ui/dlglxl.h"
#include "members/beams/ui/dlgzhu.h"
#include "members/beams/zhu_data.h"
#include "members/flatslab/ui/wllgpages.h"
#include "members/flatslab/wllg_data.h"
#include "members/shells/shell_data.h"
#include "members/shells/ui/dlgbq.h"
#include "members/slabwall/ui/dlgban.h"
#include "members/slabwall/ui/dlgmkq.h"
#include "members/slabwall/ui/dlgqiang.h"
#include "project/ui/modulecommands.h"
#include "app/mainframe.h"
#include "project/project.h"
#include "project/ui/projectcommands.h"
#include "widgets/ui/messagewnd.h"

namespace kv::bench {

// The main frame over a project folder `dir` as the program has it once the
// project is open: project commands and message window installed, `dir` current.
inline std::unique_ptr<CMainFrame> OpenProjectFrame(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    G_strWorkPath = dir.string() + "/";
    G_Project = CProject{};
    auto frame = std::make_unique<CMainFrame>();
    InstallProjectCommands(*frame);
    InstallMessageWindow(frame.get());
    frame->m_bProjectOpen = 1;
    return frame;
}

// `name` padded to `columns` screen columns; the module names are Chinese,
// two columns a character.
inline std::string Padded(const std::string& name, int columns) {
    int chars = 0;
    for (unsigned char c : name) chars += (c & 0xC0) != 0x80;
    return name + std::string(static_cast<std::size_t>(std::max(1, columns - 2 * chars)), ' ');
}

// A module's command as the program installs it, and the buttons the user
// presses in the dialog it opens: 计算, after 刚架建模 for the rigid frame,
// whose model comes from an outside editor.
struct ModuleRoad {
    int command;  // the module table's command id
    std::vector<int> presses;
    ModuleCommand run;
};

inline const std::vector<ModuleRoad>& Roads() {
    static const ModuleCommandOptions kDiagrams{.showDiagramsAfterSingleRun = true};
    static const std::vector<ModuleRoad> roads = {
        {32809, {1359}, [](CMainFrame& f) { G_RoofSlabData.Kind = 0; RunModuleCommand(f, G_RoofSlabData, RunBanDialog); }},
        {32846, {1359}, [](CMainFrame& f) { G_FloorSlabData.Kind = 1; RunModuleCommand(f, G_FloorSlabData, RunBanDialog); }},
        {32844, {1359}, [](CMainFrame& f) { RunModuleCommand(f, G_WaiQiangData, RunQiangDialog); }},
        {32788, {1359}, [](CMainFrame& f) { RunModuleCommand(f, G_LinKongQiangData, RunQiangDialog); }},
        {32845, {1359}, [](CMainFrame& f) { RunModuleCommand(f, G_GeQiangData, RunQiangDialog); }},
        {32794, {1359}, [](CMainFrame& f) { RunModuleCommand(f, G_MenKuangQiangData, RunMkqDialog); }},
        {32843, {1359}, [](CMainFrame& f) { RunModuleCommand(f, G_ChuangJingQiangData, RunMkqDialog); }},
        {32810, {1359}, [](CMainFrame& f) { RunModuleCommand(f, G_LxlData, RunLxlDialog); }},
        {32811, {1170}, [](CMainFrame& f) { RunModuleCommand(f, G_JzlData, RunJzlDialog, kDiagrams); }},
        {32812, {1359},
         [](CMainFrame& f) {
             UseCivilDefenceRules(G_WllgData);
             RunModuleCommand(f, G_WllgData, RunWllgSheet, kDiagrams);
         }},
        {32830, {1136, 1129},
         [](CMainFrame& f) {
             G_GjData.m_nRenFang = 1;
             G_GjData.m_nInsertResultDiagrams = 1;
             G_GjData.m_nInsertSchemeDiagram = 1;
             RunModuleCommand(f, G_GjData, RunGjDialog, kDiagrams);
         }},
        {32816, {1008}, [](CMainFrame& f) { RunModuleCommand(f, G_RectBqData, RunRectBqDialog, kDiagrams); }},
        {32817, {1008}, [](CMainFrame& f) { RunModuleCommand(f, G_SixBqData, RunSixBqDialog, kDiagrams); }},
        {32818, {1129}, [](CMainFrame& f) { RunModuleCommand(f, G_CircleBqData, RunCircleBqDialog, kDiagrams); }},
        {32793, {1359}, [](CMainFrame& f) { RunModuleCommand(f, G_LiangData, RunLiangDialog); }},
        {32796, {1359}, [](CMainFrame& f) { RunModuleCommand(f, G_ZhuData, RunZhuDialog); }},
    };
    return roads;
}

inline const ModuleRoad* RoadOf(int command) {
    for (const ModuleRoad& road : Roads())
        if (road.command == command) return &road;
    return nullptr;
}

}  // namespace kv::bench

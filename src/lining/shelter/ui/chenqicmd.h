#pragma once
// 衬砌: the lining command. The shelter lining's data, calculation and result
// objects and the item's lining data object live for the whole run; the command
// wires them, runs the calculation host with the module's pages and keeps the
// item's lining data file, which lists the drawings and the report.
#include <string>

#include "lining/sections/tunnel_lining_data.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"

class QWidget;

extern CChenQiData G_ChenQiData;
extern CChenQiJiSuan G_ChenQiJiSuan;
extern CChenQiResult G_ChenQiResult;
// The item's lining data: its data name is the item stem, and it names the
// item's eleven drawings and its report.
extern CTunnelLiningData G_ChenQiLining;

// The item the command runs for, as the main frame knows it.
struct ChenQiItem {
    std::string title;        // the item's title; a new item's title dialog may change it
    std::string stem;         // "&KV_nnnn"
    bool newItem = false;     // a new item asks for its title and has no file yet
    bool projectMode = true;  // bound to the item's files; else a single calculation
};

// Runs the command: the host's result (CDlgJiSuan::kOk or kCancel).
//  - an edited report in the report view is asked about first; 取消 opens
//    nothing (kCancel);
//  - a new item first asks for its title;
//  - in project mode the item's lining file "<stem>.dat" is read (a new item only
//    takes its names) and written after the host however it ended, so a new item
//    keeps its file; a file that is there but cannot be read is left as it was,
//    with a message;
//  - otherwise the diagrams show unless the host was cancelled.
int OnChenQi(QWidget* parent, ChenQiItem& item);

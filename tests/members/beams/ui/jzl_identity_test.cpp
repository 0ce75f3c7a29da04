// A mid-size grid beam through the dialog's 计算 as the engineer runs it, its
// results held against kept ones: the item file byte for byte, every entity of
// the three drawings, and the report's text as the saved report reads back and as
// the report view shows it. The kept results were written by this test before the
// grid beam's road was made faster (KV_WRITE_GOLDEN=1 writes them again).
#include "members/beams/ui/dlgjzl.h"

#include "app/commandids.h"
#include "base/error.h"
#include "drawing/dxf.h"
#include "members/beams/jzl_data.h"
#include "project/ui/modulecommands.h"
#include "report/ui/reportfile.h"
#include "views/bbview.h"
#include "views/dialogs/jiantu.h"

#include "flow_support.h"
#include "jzl_item_flow.h"
#include "modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using kv::test::ById;
using kv::test::Click;
using kv::test::OnNextModal;
using kv::test::SetField;

using kv::test::kJzlRow;

const std::string kGolden = std::string(KV_TEST_FIXTURES) + "/members/beams/jzl_golden/";

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// One line per entity, every field that the reader keeps, numbers to the last
// digit a double holds.
std::string EntityList(const DXF& drawing) {
    std::string out;
    char buf[128];
    auto num = [&](double v) {
        std::snprintf(buf, sizeof buf, " %.17g", v);
        out += buf;
    };
    for (const kv::drawing::Entity& e : drawing.Entities()) {
        out += std::to_string(static_cast<int>(e.kind)) + " " + e.layer + " " + std::to_string(e.color) + " [" +
               e.linetype + "]";
        for (double v : {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4, e.radius, e.startAngle, e.endAngle, e.height,
                         e.rotation, e.widthFactor})
            num(v);
        for (const kv::drawing::Vertex& v : e.vertices)
            for (double c : {v.x, v.y, v.startWidth, v.endWidth, v.bulge}) num(c);
        out += e.closed ? " closed" : "";
        out += " [" + e.text + "] " + e.style + " " + std::to_string(e.hAlign) + " " + std::to_string(e.vAlign) + " " +
               e.xdataApp;
        for (const kv::drawing::XDataItem& x : e.xdata) out += " " + std::to_string(x.code) + ":" + x.value;
        out += "\n";
    }
    return out;
}

// The kept result `name`, or, with KV_WRITE_GOLDEN set, `now` written as it.
void ExpectKept(const std::string& name, const std::string& now) {
    if (std::getenv("KV_WRITE_GOLDEN")) {
        std::ofstream(kGolden + name, std::ios::binary) << now;
        return;
    }
    const std::string kept = ReadBytes(kGolden + name);
    ASSERT_FALSE(kept.empty()) << name << " is not kept";
    if (kept == now) return;
    // The first line that differs says more than two long strings.
    std::istringstream a(kept), b(now);
    std::string la, lb;
    int line = 1;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
    ADD_FAILURE() << name << " differs from the kept one at line " << line << ":\n kept: " << la << "\n  now: " << lb;
}

using JzlIdentity = kv::test::JzlItemFlow;

// Four spans of 6 m by three of 5 m, two secondary beams each way, edge beams
// on every edge: 130 nodes.
TEST_F(JzlIdentity, AMidSizeGridGivesTheKeptItemFileDrawingsAndReport) {
    CSplitterFrame* window = Window(kJzlRow);
    ASSERT_NE(window, nullptr);
    OnNextModal([&](QDialog& dlg) {
        SetField(dlg, 3087, "井字梁 JZL-M");
        SetField(dlg, 1371, "6*4");
        SetField(dlg, 1002, "5*3");
        for (int id : {1006, 1053, 1081, 1083}) ById<QCheckBox>(dlg, id)->click();
        for (int id : {1130, 1134}) {
            auto* combo = ById<QComboBox>(dlg, id);
            combo->setCurrentIndex(2);
            emit combo->activated(2);
        }
        Click(dlg, 1170);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    for (const auto& shown : messages->shown()) ADD_FAILURE() << shown.text;

    ExpectKept("item.dat", ReadBytes(dir / "&KV_0001.dat"));
    for (const char* kind : {"JT", "NL", "PJ"}) {
        SCOPED_TRACE(kind);
        // The file itself, not a drawing the run may still hold for a reader.
        DXF drawing;
        ASSERT_EQ(drawing.Read_Dxf_From_Bytes(ReadBytes(dir / ("&KV_0001" + std::string(kind) + "_JZL.DXF"))), 1);
        ExpectKept(std::string(kind) + "_entities.txt", EntityList(drawing));
    }
    const QString rtf = QString::fromStdString(dir / "&KV_0001_JZL.RTF");
    QTextDocument saved;
    ASSERT_TRUE(kv::report::ui::LoadReport(&saved, rtf, kv::report::ui::LooksLikeRtf(rtf)));
    const QString text = saved.toPlainText();
    ExpectKept("report.txt", text.toStdString());
    ASSERT_NE(G_pBbView, nullptr);
    EXPECT_EQ(G_pBbView->document()->toPlainText(), text) << "the report view shows what was saved";
}

}  // namespace

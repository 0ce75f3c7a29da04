#include "views/bbframe.h"

#include "base/write_error.h"

#include "app/commandids.h"
#include "app/moduletable.h"
#include "base/globals.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "project/project.h"
#include "platform/textfile.h"
#include "report/rtfbytes.h"
#include "report/rtfjoin.h"
#include "report/ui/reportfile.h"
#include "report/ui/rtfwriter.h"
#include "views/bbdoc.h"
#include "views/bbview.h"
#include "views/busyprogress.h"
#include "views/commandicons.h"

#include <cerrno>
#include <QCloseEvent>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace {

constexpr int kOpenRtfFile = 32771;
constexpr int kSaveRtfFile = 32847;
constexpr const char* kBaoBiaoName = "BaoBiao.RTF";
constexpr const char* kCoverName = "FM.RTF";
constexpr int kHeadingHalfPoints = 36;  // 360 twips

constexpr const char* kHeadings[] = {
    "\n1\t人防地下室顶板计算\n",        "\n2\t人防地下室外墙计算\n",
    "\n3\t人防地下室底板计算\n",        "\n4\t人防地下室临空墙计算\n",
    "\n5\t人防地下室防护单元隔墙计算\n", "\n6\t人防地下室门框墙计算\n",
    "\n7\t人防地下室窗井墙计算\n",      "\n8\t人防地下室连续梁计算\n",
    "\n9\t人防地下室井字梁计算\n",      "\n10\t人防地下室无梁楼盖计算\n",
    "\n11\t人防刚架计算\n",             "\n12\t人防矩形底球面扁壳计算\n",
    "\n13\t人防正六边形底球面扁壳计算\n", "\n14\t人防圆形底球面扁壳计算\n",
    "\n15\t人防梁截面配筋计算\n",       "\n16\t人防柱截面配筋计算\n",
};

// A report file as the book takes it: an RTF file as it is, a text report as
// the report view shows it. A missing file adds nothing; one that cannot be
// read, is empty or holds no text (binary bytes) is damaged.
struct ReportFile {
    bool missing = false;
    std::string rtf;  // empty when damaged
};

ReportFile ReadReportFile(const std::string& path) {
    const std::string resolved = kv::platform::ResolveExisting(path);
    if (resolved.empty()) return {true, {}};
    std::string bytes;
    if (!kv::platform::ReadFileBytes(resolved, bytes)) return {};
    if (!kv::report::RtfDocumentIn(bytes).empty()) return {false, std::move(bytes)};
    if (bytes.empty() || bytes.find('\0') != std::string::npos) return {};
    QTextDocument text;
    if (!kv::report::ui::LoadReport(&text, QString::fromStdString(resolved), false)) return {};
    return {false, kv::report::ui::WriteRtf(text).toStdString()};
}

// A file's name as the folder spells it, for a message.
std::string SpelledName(const std::string& path) {
    const std::string resolved = kv::platform::ResolveExisting(path);
    return resolved.empty() ? path : resolved;
}

// After a book that was not made the window shows the one made before, unless
// it holds edits of the user's. Its failure to read leaves the window as it
// was: the failed action has had its message.
void ShowEarlierBook(CBbView_KV* view, const std::string& path) {
    const std::string earlier = kv::platform::ResolveExisting(path);
    if (earlier.empty() || !kv::platform::FileExists(earlier) || view->document()->isModified()) return;
    CBusyProgress busy(view, {}, 0);
    view->ReadFile(earlier);
}

}  // namespace

CBbFrame::CBbFrame(QWidget* parent) : CChildFrameBase(kTemplateReport, parent) {
    using namespace kv::cmd;
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar;
    m_toolBar->setObjectName("153");
    m_toolBar->setIconSize(QSize(20, 20));
    struct Button {
        int id;
        const char* text;  // short text where no picture is drawn
        const char* tip;
    };
    const Button buttons[] = {{kEditCut, "剪切", "剪切"},
                              {kEditCopy, nullptr, "拷贝"},
                              {kEditPaste, nullptr, "粘贴"},
                              {0, nullptr, nullptr},
                              {0, nullptr, nullptr},
                              {kFontColor, "字体", "字体与颜色设置"},
                              {kOpenRtfFile, "读入", "读入RTF文件"},
                              {kSaveRtfFile, "保存", "保存RTF文件"}};
    for (const Button& b : buttons) {
        if (b.id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = b.text ? m_toolBar->addAction(QString::fromUtf8(b.text))
                                 : m_toolBar->addAction(CommandIcon(b.id), QString::fromUtf8(b.tip));
        action->setData(b.id);
        action->setToolTip(QString::fromUtf8(b.tip));
        action->setStatusTip(QString::fromUtf8(b.tip));
        connect(action, &QAction::triggered, this, [this, id = b.id] { emit command(id); });
    }
    layout->addWidget(m_toolBar);

    m_view = new CBbView_KV(GetDocument());
    layout->addWidget(m_view, 1);
    setWidget(client);
    setFocusProxy(m_view);
    m_view->setFocus();
    GetDocument()->SetTitle("无标题");
}

const char* CBbFrame::ModuleHeading(int row) {
    if (row < 0 || row >= static_cast<int>(std::size(kHeadings))) return "";
    return kHeadings[row];
}

bool CBbFrame::OnOwnCommand(int id, CCmdUI* ui) {
    switch (id) {
        case kv::cmd::kMakeBaoBiao:
            if (!ui) OnMakeBaoBiao();
            return true;
        case kv::cmd::kViewBaoBiao:
            if (!ui) OnViewBaoBiao();
            return true;
        default:
            return false;
    }
}

void CBbFrame::closeEvent(QCloseEvent* event) {
    if (!m_forceClose) {
        event->ignore();
        return;
    }
    CChildFrameBase::closeEvent(event);
}

void CBbFrame::ReadChaXun(const std::string& itemFile) {
    m_nChaXun = 0;
    m_chaXun = ReadChaXunFromFile(itemFile.c_str());
    m_nChaXun = static_cast<int>(m_chaXun.size());
}

void CBbFrame::OnMakeBaoBiao() {
    CBbView_KV* view = G_pBbView ? G_pBbView : m_view;
    if (!view) return;
    std::string path = G_strWorkPath + kBaoBiaoName;
    if (kv::platform::FileExists(path)) {
        int answer = kv::MessageBox("计算书文件 " + path + " 已存在, 是否重新生成计算书 ?",
                                    kv::MB_YESNOCANCEL | kv::MB_ICONQUESTION);
        if (answer != kv::IDYES) return;
    }
    const int rows = std::clamp(G_ModuleNum, 0, std::min(kModuleRows, kMaxModules));
    auto itemCount = [](int row) {
        if (G_Project.m_nSelected[static_cast<std::size_t>(row)] != 1) return 0;
        return std::clamp(static_cast<int>(G_Project.m_nCount[static_cast<std::size_t>(row)]), 0, kMaxItemsPerModule);
    };
    int items = 0;
    for (int i = 0; i < rows; ++i) items += itemCount(i);

    // The cover is only read. A missing cover leaves the view's text in its place;
    // a cover that does not read whole makes no book, and the last one stays.
    kv::report::RtfJoiner joiner;
    const std::string coverPath = G_strExePath + kCoverName;
    const ReportFile cover = ReadReportFile(coverPath);
    // With a cover the book takes the place of an edit in the pane: asked about
    // first (without one, the pane's text is the book's cover).
    if (!cover.missing && view->GetDocument() && !view->GetDocument()->SaveModified()) return;
    if (cover.missing) {
        joiner.Start(kv::report::ui::WriteRtf(*view->WholeDocument()).toStdString());
    } else if (!joiner.Start(cover.rtf)) {
        kv::MessageBox("计算书封面文件 " + SpelledName(coverPath) + " 已损坏，不能完整读出；没有生成计算书。",
                       kv::MB_OK | kv::MB_ICONERROR);
        ShowEarlierBook(view, path);
        return;
    }

    // The reports are joined as RTF: their pictures are never decoded on the way.
    // The book's text goes to the disk as it is joined, into a scratch file beside
    // the report; its header, whose tables are complete only at the end, is then
    // written in front of it. A book of hundreds of reports is never held whole.
    // A work folder that takes no scratch file gets the book joined in memory.
    const std::string target = kv::platform::ResolveForWrite(path);
    kv::platform::ScratchFile text(G_strWorkPath);
    std::vector<std::string> damaged;  // reports left out
    bool written = false;
    std::error_code error;  // why the report could not be written
    {
        CBusyProgress progress(this, "正在生成计算书...", items + 1);
        if (text.IsOpen())
            joiner.SetSink([&text, &error](std::string_view piece) {
                const bool ok = text.Write(piece);
                if (!ok && !error) error = kv::platform::ReasonOf(errno);
                return ok;
            });
        for (int i = 0; i < rows; ++i) {
            if (const char* heading = ModuleHeading(i); *heading) joiner.AppendText(heading, kHeadingHalfPoints, 0x000000);
            for (int j = 0, count = itemCount(i); j < count; ++j) {
                ReadChaXun(CProject::ItemFileName(G_Project.m_nItemNo[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
                if (m_nChaXun > 0) {
                    // A report that does not read whole would bring part of its
                    // text, or take the rest of the book with it.
                    const std::string reportPath = G_strWorkPath + m_chaXun[0].rtf;
                    const ReportFile report = ReadReportFile(reportPath);
                    if (!report.missing && (report.rtf.empty() || !joiner.Append(report.rtf))) {
                        const std::string name = SpelledName(reportPath);
                        if (std::find(damaged.begin(), damaged.end(), name) == damaged.end()) damaged.push_back(name);
                    }
                }
                progress.Step();
            }
        }
        m_chaXun.clear();
        m_nChaXun = 0;
        const std::string head = joiner.Finish();
        if (!text.IsOpen()) {
            const kv::platform::WriteResult result = kv::platform::WriteFileAtomically(target, head);
            written = result.ok();
            if (!written) error = result.Reason();
        } else if (!joiner.SinkFailed()) {
            std::error_code why;
            if (std::FILE* f = kv::platform::OpenFile(target, "wb", why)) {
                auto put = [f](std::string_view piece) { return std::fwrite(piece.data(), 1, piece.size(), f) == piece.size(); };
                if (put(head) && text.CopyTo(put)) {
                    const kv::platform::WriteResult result = kv::platform::CommitFileResult(f);
                    written = result.ok();
                    if (!written) error = result.Reason();
                } else {
                    error = kv::platform::ReasonOf(errno ? errno : EIO);
                    std::fclose(f);  // the old report stays as it was
                }
            } else {
                error = why;
            }
        }
        progress.Step();
    }
    if (!written) {
        // One message for the one failed action; the book made before is shown.
        kv::TellFailedWrite(kv::FailedWrite::Save, target, error ? error : kv::platform::ReasonOf(EIO));
        ShowEarlierBook(view, target);
        return;
    }
    // Shown from the file, as 查看计算书 shows it, behind the word on the reports
    // it left out.
    std::string why;
    bool shown = false;
    {
        CBusyProgress busy(this, {}, 0);
        shown = view->ReadFile(target, &why);
    }
    if (!shown) kv::MessageBox(why, kv::MB_OK | kv::MB_ICONERROR);
    if (!damaged.empty()) {
        std::string said = "以下计算书文件已损坏，不能完整读出，没有编入计算书：";
        for (const std::string& name : damaged) said += "\n" + name;
        kv::MessageBox(said, kv::MB_OK | kv::MB_ICONWARNING);
    }
}

void CBbFrame::OnViewBaoBiao() {
    CBbView_KV* view = G_pBbView ? G_pBbView : m_view;
    if (!view) return;
    if (view->GetDocument() && !view->GetDocument()->SaveModified()) return;
    std::string why;
    bool shown = false;
    {
        CBusyProgress busy(this, {}, 0);
        shown = view->ReadFile(G_strWorkPath + kBaoBiaoName, &why);
    }
    if (!shown) kv::MessageBox(why, kv::MB_OK | kv::MB_ICONERROR);
}

#include "views/dialogs/calcroad.h"

#include "base/calcrunner.h"
#include "base/globals.h"
#include "base/itemrun.h"
#include "base/jsdata.h"
#include "base/textio.h"
#include "base/write_error.h"
#include "drawing/base_sgt.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/ui/memorygiveback.h"
#include "platform/textfile.h"
#include "report/script.h"
#include "report/ui/reportfile.h"
#include "report/ui/rtfwriter.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"
#include "widgets/ui/loadtext.h"
#include "widgets/ui/messagewnd.h"
#include "widgets/ui/waitcursor.h"

#include <QListWidget>
#include <QTextDocument>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The report, once in RTF, in the report view with its scripts run, saved with
// its diagrams: the combined report and the word processor read the file, not
// the view. `endDrawing` as for kv::shell::RunReportScripts.
void ShowConvertedReport(const std::string& report, std::string* endDrawing = nullptr) {
    if (!kv::shell::ReadReport(report)) return;
    kv::shell::RunReportScripts(endDrawing);
    kv::shell::SaveReport(report);
}

// A text report just written, shown in the report view as the RTF book it
// becomes and saved as that book with its diagrams: the view needs no book to
// read first. A report the view cannot take as text becomes the book first.
// False when the report could not be made a book. `booked` gets once whether
// the book is in the report's file, when the book written behind has ended,
// and whether the view still shows the report unedited. The caller shows a
// drawing of its own next: the drawing the report's blocks would leave the
// drawing view on is named in `endDrawing` instead.
bool ShowTextReport(const std::string& report, const std::function<void(bool booked, bool shown)>& booked,
                    std::string& endDrawing) {
    if (!kv::shell::ReadTextReport(report)) {
        const bool made = TextToRtf(report.c_str());
        if (made) ShowConvertedReport(report, &endDrawing);
        booked(made, true);
        return made;
    }
    kv::shell::RunReportScripts(&endDrawing);
    // The book is written behind the windows: the results are shown meanwhile.
    // The file must not stay text when the save fails (said in a message).
    const bool behind = kv::shell::SaveReportBehind(report, [report, booked](bool saved, bool shown) {
        booked(saved || TextToRtf(report.c_str()), shown);
    });
    if (behind) return true;
    const bool made = TextToRtf(report.c_str());
    booked(made, true);
    return made;
}

// The same for a text report written under the hidden name `text`: the report
// goes under its own name only with its diagrams in it. Without a report view
// to draw them the book goes there as it is. Returns 0 once the report is
// under its name; else -1 when a message has said why, or why.
int ShowUnfinishedReport(const std::string& text, const std::string& report) {
    int failed = 0;
    if (kv::shell::ReadTextReport(text) || (TextToRtf(text.c_str()) && kv::shell::ReadReport(text))) {
        kv::shell::RunReportScripts();
        if (!kv::shell::SaveReport(report)) failed = -1;  // said there
    } else {
        const std::string to = kv::platform::ResolveForWrite(report);
        if (!kv::platform::FileExists(text))
            failed = ENOENT;
        else if (std::rename(text.c_str(), to.c_str()) != 0)
            failed = errno;
        else
            kv::platform::MarkFileStep(to);
    }
    std::remove(text.c_str());
    return failed;
}

}  // namespace

void ShowItemFiles(const std::string& report, const std::string& dxf) {
    if (!report.empty()) {
        if (kv::platform::FileExists(report)) {
            kv::shell::ReadReport(report);
        } else if (QTextDocument* doc = kv::shell::ReportDocument()) {
            doc->clear();
            doc->setModified(false);
        }
    }
    if (dxf.empty()) return;
    if (kv::platform::FileExists(dxf))
        ShowDiagramFile(dxf);
    else
        ShowDiagramAsItsFileIs();  // the run's drawing, with none before it
}

bool RefusedBeforeRun(const kv::check::DataCheck& check) { return kv::check::ShowRefusal(check); }

namespace {

constexpr const char* kMessageFile = "Message.Box";

// The files a run of the item writes: its data file, and the drawings and
// reports its result list names with their companion reports. Most are named
// after its stem, but a list read from another file may name others.
std::vector<std::string> RunNames(const CJsBaseData& data) {
    std::vector<std::string> names{data.m_strStem + ".dat"};
    for (int k = 0; k < data.m_nJtNum; ++k) {
        names.push_back(data.GetDxfFileName(k));
        names.push_back(data.GetRtfFileName(k));
        names.push_back(data.GetRtfFileName(k) + "_tmp");
    }
    return names;
}

// A record that cannot be made: the run writes nothing of the item.
bool ToldNoRecord(const kv::item::RunRecord& record) {
    if (!record.Failure()) return false;
    kv::TellFailedWrite(kv::FailedWrite::Write, record.FailedPath(), record.Failure(), "计算没有进行。");
    return true;
}
constexpr const char* kNotRun = "计算没有进行。";

// Tells why the run's lines cannot be written to `path`; false when they can.
bool ToldUnwritable(const std::string& path) { return !WorkFileWritable(path, kNotRun); }

}  // namespace

bool WorkFileWritable(const std::string& name, const std::string& consequence) {
    const auto can = kv::platform::TryReplace(name);
    if (can) return true;
    const std::string shown = name.starts_with('/') ? name : kv::platform::CurrentFolder() + name;
    kv::TellFailedWrite(kv::FailedWrite::Write, shown, can.Reason(), consequence);
    return false;
}

RunMessageFile::RunMessageFile(std::string path) : path_(std::move(path)), before_(kv::platform::StampOf(path_)) {}

bool RunMessageFile::Writable() const { return !ToldUnwritable(path_); }

bool RunMessageFile::Written() const {
    const kv::platform::FileStamp now = kv::platform::StampOf(path_);
    if (now.exists && now != before_) return true;
    // A run that stopped before it wrote for reasons of its own has said them.
    ToldUnwritable(path_);
    return false;
}

RoadEnd RunCalculationRoad(CJsBaseData& data, const std::string& title, QListWidget* messages,
                           const CalculationSteps& steps) {
    const std::string rtfName = data.GetRtfFileName(0), dxfName = data.GetDxfFileName(0);
    const std::string report = rtfName.empty() ? std::string() : G_strWorkPath + rtfName;
    const std::string dxf = dxfName.empty() ? std::string() : G_strWorkPath + dxfName;
    bool results = false, reported = false, drawn = false;
    int reportError = 0, drawingError = 0;  // why a file was not written
    const kv::UserAction action;
    // A run whose lines cannot be written would show an earlier run's as its own.
    const RunMessageFile lines;
    if (steps.writesMessageFile && !lines.Writable()) {
        if (messages) messages->clear();
        return RoadEnd::NotRun;
    }
    // A report still being written behind is in its file before the run writes there.
    kv::report::ui::FinishRtfWriteBehind();
    // The item's files change together or not at all: the run commits once its
    // last file is written, and any other end puts the old ones back.
    kv::item::RunRecord record(G_strWorkPath, data.m_strStem, RunNames(data));
    if (ToldNoRecord(record)) {
        if (messages) messages->clear();
        return RoadEnd::NotRun;
    }
    const std::string unfinished = report.empty() ? std::string() : kv::item::UnfinishedName(report);
    // Nothing here touches a window: the runner may work it on its own thread.
    kv::platform::ui::CancelMemoryGiveBack();
    const bool ran = kv::calc::Run(title, [&] {
        // A run without results keeps the item's drawing, report and file.
        kv::calc::Stage("内力及配筋计算");
        results = steps.calculate();
        if (!results) return;
        CBase_SGT drawing;
        drawing.New_MemDxf();
        drawing.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        drawing.Write_Tables();
        // The report must be written in full, or the old one stays.
        std::FILE* fp = report.empty() ? nullptr : open_file(unfinished.c_str(), "wt");
        if (!fp) reportError = errno;
        kv::calc::Stage("计算书及简图");
        steps.report(fp, &drawing);
        reported = fp && commit_file(fp) == 0;
        if (fp && !reported) reportError = errno;
        // The drawing view and the report's picture take the drawing as it was made.
        drawn = !dxf.empty() && drawing.Hand_MemDxf_To_File(dxf.c_str());
        if (!drawn) drawingError = errno;
    });
    if (!ran) {
        // Nothing ran: the last run's lines are no answer to this one.
        if (messages) messages->clear();
        return RoadEnd::NotRun;
    }
    if (steps.writesMessageFile && !lines.Written()) {
        if (messages) messages->clear();
        return RoadEnd::NotRun;
    }
    if (steps.writesMessageFile) LoadToListBox(messages, kMessageFile);
    if (!results) {
        kv::platform::ui::GiveBackMemoryWhenStill();
        return RoadEnd::NoResults;
    }
    // After the progress window has closed, until the results are in.
    const CWaitCursor busy;
    if (drawn || reported) MessageWindowBehindResults();
    if (drawn) ShowDiagramFile(dxf);
    bool toldReport = false;  // by the report view
    const bool reportShown = reported;  // the report view was given the run's report
    if (reported) {
        reportError = ShowUnfinishedReport(unfinished, report);
        reported = reportError == 0;
        toldReport = reportError < 0;
    }
    if (reported && AppendTmpReport(report, report + "_tmp") == 0) {
        reported = false;
        reportError = errno ? errno : EIO;
    }
    // Files that could not be written are told: the views would otherwise show
    // the last run's as if they were this one's, and the engineer reopens the
    // item from its file.
    std::vector<kv::FailedFile> unwritten;
    auto tell = [&unwritten](const std::string& path, const std::error_code& why) { unwritten.push_back({path, why}); };
    if (!report.empty() && !reported && !toldReport) tell(report, kv::platform::ReasonOf(reportError));
    if (!dxf.empty() && !drawn) tell(dxf, kv::platform::ReasonOf(drawingError));
    // The item file last: a run that could not write all it writes keeps the
    // item's files of the run before, the item file with them.
    const bool all = (report.empty() || reported) && (dxf.empty() || drawn);
    bool committed = false, refused = false;
    if (all && !data.m_strStem.empty()) {
        const std::string item = G_strWorkPath + data.m_strStem + ".dat";
        if (const auto saved = SaveDataWithReason(data, item)) {
            // A commit refused puts the item file back too: the data is not the
            // item's. It names the files the run could not write.
            committed = record.Commit();
            if (committed)
                OpenedData::ItemStored(&data);
            else
                refused = true;
        } else {
            tell(item, saved.Reason());
        }
    }
    // The item's files are as they were, and the record and kept copies gone,
    // before anything is told: a program ended at the box leaves nothing of
    // the run.
    if (!committed && record.Active()) {
        kv::report::ui::FinishRtfWriteBehind();
        record.Undo();
        // The report view keeps a report the run did not put in it; the drawing
        // view shows its drawing as the file now is (one of the run's goes or
        // is read again, any other stays as it is).
        if (reportShown)
            ShowItemFiles(report, dxf);
        else
            ShowDiagramAsItsFileIs();
    }
    if (refused) kv::item::TellUnwritten(record);
    kv::TellFailedWrite(kv::FailedWrite::Save, unwritten);
    // What the views and the message window free after it goes back with it.
    kv::platform::ui::GiveBackMemoryWhenStill();
    return RoadEnd::Written;
}

bool RunCheckedResultsRoad(CJsBaseData& data, const std::string& title,
                           const std::function<WrittenResults()>& calculate,
                           const std::vector<std::string>& workFiles) {
    const std::string dxf = G_strWorkPath + data.GetDxfFileName(0);
    const std::string report = G_strWorkPath + data.GetRtfFileName(0);
    WrittenResults left;
    // What the drawings' end said (the drawings that could not be written):
    // told once the item's files are back.
    std::string drawingsSaid;
    // Drawings still being made are waited for on every way out.
    struct WaitForDrawings {
        WrittenResults& left;
        std::string& said;
        void operator()() const {
            if (!left.drawingsMade) return;
            const kv::platform::HeldMessages held;
            std::exchange(left.drawingsMade, nullptr)();
            said += held.Text();
        }
        // A way out that throws has its own exception on the way.
        ~WaitForDrawings() {
            try {
                if (left.drawingsMade) std::exchange(left.drawingsMade, nullptr)();
            } catch (...) {
            }
        }
    } const drawingsMade{left, drawingsSaid};
    const kv::UserAction action;
    // A report still being written behind is in its file before the run writes there.
    kv::report::ui::FinishRtfWriteBehind();
    // The item's files change together or not at all (see RunCalculationRoad).
    // The book of the report may be written behind, after this returns: the
    // record then lives until the book is in place.
    const auto record = std::make_shared<kv::item::RunRecord>(G_strWorkPath, data.m_strStem, RunNames(data), workFiles);
    if (ToldNoRecord(*record)) return false;
    kv::platform::ui::CancelMemoryGiveBack();
    // The report is read on a thread of its own as soon as the run has written
    // it, while the run goes on to its drawings; what is not taken goes at the end.
    kv::report::ui::ReadTextReportWhenPlaced(report);
    struct StopReadAhead {
        ~StopReadAhead() { kv::report::ui::StopTextReportReadAhead(); }
    } const stopReadAhead;
    const bool ran = [&] {
        const CWaitCursor during;
        return kv::calc::Run(title, [&] { left = calculate(); });
    }();
    if (!ran) return false;
    // What the views and the message window free after it goes back with it.
    struct GiveBackAtTheEnd {
        ~GiveBackAtTheEnd() { kv::platform::ui::GiveBackMemoryWhenStill(); }
    } const giveBack;
    if (!left.calculated) {
        // A run that stopped at a file of its own it could not write (a full
        // disk under a work file) said so in the message window; the item's
        // files are back before the box names the file.
        if (left.drawingsMade) std::exchange(left.drawingsMade, nullptr)();
        record->Undo();
        kv::item::TellUnwritten(*record);
        return false;
    }
    // After the progress window has closed, until the results are in.
    const CWaitCursor busy;
    // The run's last files are the item file and the report's book, which may
    // be written behind: the run commits once both are in place, and a book
    // that could not be written puts the item's files back.
    struct Ends {
        bool booked = false, bookSaved = false, stored = false;
    };
    const auto ends = std::make_shared<Ends>();
    const bool shown = left.reported && kv::platform::FileExists(report);
    if (!shown) drawingsMade();
    // A run that failed left nothing to show, and the message window says why.
    if (shown || kv::platform::FileExists(dxf)) MessageWindowBehindResults();
    std::string endDrawing;  // the report's pictures would leave the drawing view on it
    const bool reported = shown && ShowTextReport(report, [record, ends, report, dxf](bool saved, bool still) {
        ends->booked = true;
        ends->bookSaved = saved;
        if (saved && ends->stored) {
            record->Commit();
        } else if (!saved && ends->stored) {
            record->Undo();
            // The item's files again in the views that still show the run's
            // report; another report shown since, or the run's edited by the
            // user, stays as it is, and a drawing of the run left in the
            // drawing view goes or is read again as its file now is.
            if (still)
                ShowItemFiles(report, dxf);
            else
                ShowDiagramAsItsFileIs();
        }
    }, endDrawing);
    // After the report the run ends on its first drawing, which may have been
    // made while the report went in.
    drawingsMade();
    // Their lines, told just now, leave the message window behind the results too.
    if (shown) MessageWindowBehindResults();
    if (kv::platform::FileExists(dxf)) {
        ShowDiagramFile(dxf);
        // The drawing the pictures ended on is not put in the view only to be
        // replaced: what is held of it goes as the view would have let it go.
        if (!endDrawing.empty()) DXF::PassOverHeldDrawing(endDrawing);
    } else if (!endDrawing.empty()) {
        ShowDiagramFile(endDrawing);
    }
    // A run whose report is not written keeps the item's files of the run
    // before (the run said why in the message window), the item file with
    // them, and the files it could not write are named in a box.
    // Told once the item's files are back (below).
    std::function<void()> tell = [record] { kv::item::TellUnwritten(*record); };
    if (reported && !data.m_strStem.empty()) {
        const std::string item = G_strWorkPath + data.m_strStem + ".dat";
        // Closing as if the results were kept would hide that the file is the old one.
        if (const auto saved = SaveDataWithReason(data, item)) {
            // The run's files are written but the book, which tells its own end
            // if still being written: a file that fails from now on (the project
            // file saved as the dialog closes) is not the run's, and a file of
            // the run's that failed (a drawing) refuses its commit now, which
            // puts the item file back too: the data is not the item's.
            ends->stored = record->WrittenButTheLast();
            if (ends->stored && (!ends->booked || (ends->bookSaved && record->Commit()))) OpenedData::ItemStored(&data);
        } else {
            tell = [item, why = saved.Reason()] { kv::TellFailedWrite(kv::FailedWrite::Save, item, why); };
        }
    }
    const auto tellDrawings = [&drawingsSaid] {
        if (!drawingsSaid.empty()) kv::MessageBox(drawingsSaid, kv::MB_OK | kv::MB_ICONERROR);
    };
    // The book's end commits or puts back.
    if (ends->stored && !ends->booked) {
        tellDrawings();
        return true;
    }
    // The item's files are as they were, and the record and kept copies gone,
    // before anything is told: a program ended at the box leaves nothing of
    // the run.
    if (record->Active()) {
        // The book written behind goes to its file before the old one comes back.
        kv::report::ui::FinishRtfWriteBehind();
        record->Undo();
        // The report view keeps a report the run did not put in it; the drawing
        // view shows its drawing as the file now is (one of the run's goes or
        // is read again, any other stays as it is).
        if (shown)
            ShowItemFiles(report, dxf);
        else
            ShowDiagramAsItsFileIs();
    }
    tellDrawings();
    if (tell) tell();
    return true;
}

int AppendTmpReport(const std::string& reportPath, const std::string& tmpPath) {
    const std::string tmp = kv::platform::ResolveExisting(tmpPath);
    const std::string report = kv::platform::ResolveExisting(reportPath);
    if (tmp.empty() || report.empty() || !kv::platform::FileExists(tmp) || !kv::platform::FileExists(report))
        return 1;
    // In the report view when there is one, so that it shows the joined report.
    QTextDocument own;
    QTextDocument* doc = kv::shell::ReadReport(report) ? kv::shell::ReportDocument() : nullptr;
    const bool inView = doc != nullptr;
    if (!inView) {
        doc = &own;
        QString file = QString::fromStdString(report);
        if (!kv::report::ui::LoadReport(doc, file, kv::report::ui::LooksLikeRtf(file))) return 0;
    }
    kv::report::ui::AppendReport(doc, tmp);
    bool saved = inView ? kv::shell::SaveReport(report) : kv::report::ui::SaveRtf(*doc, QString::fromStdString(report));
    if (!saved) return 0;
    std::remove(tmp.c_str());
    return 1;
}

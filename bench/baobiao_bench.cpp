// The combined report at project size, from real reports. Each module of the
// basement set is computed once on its default data, as the user runs it: 新增 in
// the module's project window opens its dialog and 计算 is pressed there. Then
// projects of 100 and of 320 items (KV_BENCH_ITEMS="n ..." sets other sizes) are
// made of copies of those reports, the modules in turn, and each gets 生成计算书
// and, in a fresh report window, 查看计算书. Prints each module's report and
// drawing sizes, the size and the making time of its drawings' report
// pictures, then the time, the processor time and the growth of the peak
// resident memory of each step, and the resident memory before, at the peak and after.
// KV_BENCH_PEAK=1 also tells what the resident memory at each step's peak was
// made of (resident_peak.h); KV_BENCH_PEAK_DUMP=prefix keeps the mappings as
// they stood then in prefix<step>.smaps.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "base/globals.h"
#include "base/jsdata.h"
#include "codes/guifan.h"
#include "design/ban_data.h"
#include "design/lkq_data.h"
#include "design/mkq_data.h"
#include "drawing/base_sgt.h"
#include "drawing/ui/render.h"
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
#include "platform/locale.h"
#include "platform/services.h"
#include "platform/ui/qtservices.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectcommands.h"
#include "views/bbdoc.h"
#include "views/bbframe.h"
#include "views/bbview.h"
#include "views/childframe.h"
#include "views/reportpictures.h"
#include "views/splitterframe.h"
#include "widgets/ui/calcrunner.h"
#include "widgets/ui/messagewnd.h"

#include "platform/memory.h"

#include "idle_wait.h"
#include "module_roads.h"
#include "resident_peak.h"

namespace {

namespace fs = std::filesystem;
using kv::bench::ModuleRoad;
using kv::bench::Padded;
using kv::bench::RoadOf;
using kv::bench::Roads;

long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
    return 0;
}

// Starts a new peak: the kernel forgets the highest resident size so far.
void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

struct Step {
    double seconds;     // on the clock
    double cpuSeconds;  // of the processor: the figure to compare on a busy machine
    long growthMb;
    double stall = 0;   // the longest stretch the window thread ran without a wait
    // Resident before, at the peak and after: the growth depends on what the
    // steps before left resident, the peak is the figure that counts.
    long beforeMb = 0, peakMb = 0, afterMb = 0;
};

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

template <typename F>
Step Measure(F&& run) {
    const long before = StatusKb("VmRSS");
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    const double cpu = CpuSeconds();
    run();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long peak = StatusKb("VmHWM");
    return {seconds, CpuSeconds() - cpu, (peak - before) / 1024, 0, before / 1024, peak / 1024, StatusKb("VmRSS") / 1024};
}

// As Measure, the clock stopped when the event loop has stood still after
// `run` (what the call left for later counts too); with the longest stretch
// the loop ran from one wait to the next meanwhile (the window stands frozen).
template <typename F>
Step MeasureUntilIdle(F&& run) {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    kv::bench::Clock::time_point busySince = kv::bench::Clock::now();
    double longest = 0;
    auto toBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        longest = std::max(longest, kv::bench::Seconds(kv::bench::Clock::now() - busySince));
    });
    auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { busySince = kv::bench::Clock::now(); });
    const auto start = kv::bench::Clock::now();
    Step step = Measure([&] {
        run();
        QEventLoop loop;
        kv::bench::Clock::time_point idleAt;
        kv::bench::IdleWait wait;
        wait.Start([] { return true; }, [&](kv::bench::Clock::time_point stillFrom) {
            idleAt = stillFrom;
            loop.quit();
        });
        loop.exec();
        busySince = idleAt;
    });
    QObject::disconnect(toBlock);
    QObject::disconnect(awake);
    step.seconds = kv::bench::Seconds(busySince - start);
    step.stall = longest;
    return step;
}

// 新增 in module `row`'s project window, with `presses` clicked in the dialog it
// opens; a dialog still open afterwards is closed.
void AddAndCalculate(CMainFrame& frame, int row, const std::vector<int>& presses) {
    G_Project.m_nSelected[static_cast<std::size_t>(row)] = 1;
    frame.OnBackToProject();
    CSplitterFrame* window = nullptr;
    for (CChildFrameBase* w : frame.Windows())
        if (w->GetDocument()->m_nModule == row) window = dynamic_cast<CSplitterFrame*>(w);
    if (!window) return;
    QTimer::singleShot(0, [presses] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        for (int id : presses)
            if (auto* button = dialog->findChild<QPushButton*>(QString::number(id)); button && dialog->isVisible())
                button->click();
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
}

// A module's item as its 计算 left it in the module project: the item file, and
// the files its result lines name, its report first.
struct ModuleItem {
    int row;
    std::string stem;
    std::string itemFile;
    std::vector<std::string> files;
};

// `name` with the item stem `from` at its start changed to `to`.
std::string Renamed(const std::string& name, const std::string& from, const std::string& to) {
    return name.compare(0, from.size(), from) == 0 ? to + name.substr(from.size()) : name;
}

std::string WithStem(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Computes every module of the table in one project folder, `dir`, and prints
// what each left; the modules that left a report.
std::vector<ModuleItem> ComputeModules(const fs::path& dir, kv::platform::ScriptedMessageService& messages) {
    auto frame = kv::bench::OpenProjectFrame(dir);
    for (const ModuleRoad& road : Roads()) SetModuleCommand(road.command, road.run);

    std::vector<ModuleItem> items;
    std::printf("module reports (default data, 新增 → 计算):\n");
    for (int row = 0; row < G_ModuleNum; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const std::string label = Padded(G_Module[row].name, 20);
        const ModuleRoad* road = RoadOf(G_Module[row].nID);
        if (!road) {
            std::printf("  %sno road in this bench\n", label.c_str());
            continue;
        }
        const std::size_t shown = messages.shown().size();
        const Step step = Measure([&] { AddAndCalculate(*frame, row, road->presses); });
        std::string said;
        for (std::size_t k = shown; k < messages.shown().size(); ++k) {
            const std::string& text = messages.shown()[k].text;
            said += " | " + text.substr(0, text.find('\n'));
        }
        if (G_Project.m_nCount[r] < 1) {
            std::printf("  %sno item was made%s\n", label.c_str(), said.c_str());
            continue;
        }
        ModuleItem item{row, CProject::ItemStem(G_Project.m_nItemNo[r][0]), {}, {}};
        const fs::path itemPath = dir / (item.stem + ".dat");
        item.itemFile = ReadBytes(itemPath);
        const std::vector<ChaXunEntry> entries = ReadChaXunFromFile(itemPath.c_str());
        std::set<std::string> seen;
        std::uintmax_t drawingBytes = 0;
        int drawings = 0;
        for (const ChaXunEntry& e : entries)
            for (const std::string* file : {&e.rtf, &e.dxf})
                if (!file->empty() && fs::exists(dir / *file) && seen.insert(*file).second) {
                    item.files.push_back(*file);
                    if (file == &e.dxf) drawingBytes += fs::file_size(dir / *file), ++drawings;
                }
        if (entries.empty() || !fs::exists(dir / entries[0].rtf)) {
            std::printf("  %sno report%s\n", label.c_str(), said.c_str());
            continue;
        }
        std::printf("  %s计算 %5.2f s | report %9ju bytes | %2d drawings %9ju bytes%s\n", label.c_str(),
                    step.seconds, fs::file_size(dir / entries[0].rtf), drawings, drawingBytes, said.c_str());
        items.push_back(std::move(item));
    }
    std::fflush(stdout);
    for (const ModuleRoad& road : Roads()) SetModuleCommand(road.command, {});
    frame.reset();
    return items;
}

// A project folder of `count` items, item k a copy of module k mod M's item
// with its own item file and its own copies of the files it names.
void MakeProject(const fs::path& dir, int count, const fs::path& modules, const std::vector<ModuleItem>& items) {
    fs::create_directories(dir);
    G_Project = CProject{};
    for (int k = 0; k < count; ++k) {
        const int no = k + 1;
        const ModuleItem& from = items[static_cast<std::size_t>(k) % items.size()];
        const auto r = static_cast<std::size_t>(from.row);
        G_Project.m_nSelected[r] = 1;
        G_Project.m_nItemNo[r][static_cast<std::size_t>(G_Project.m_nCount[r]++)] = no;
        const std::string stem = CProject::ItemStem(no);
        WriteFile(dir / CProject::ItemFileName(no), WithStem(from.itemFile, from.stem, stem));
        for (const std::string& file : from.files)
            fs::copy_file(modules / file, dir / Renamed(file, from.stem, stem), fs::copy_options::overwrite_existing);
    }
}

// Each module's drawings made into report pictures as the report scripts make
// them: the bytes of the pictures and the processor time of the making (the best
// of a few rounds, the drawings read beforehand).
void MeasurePictures(const fs::path& modules, const std::vector<ModuleItem>& items) {
    std::printf("report pictures (160 mm at about %.0f dpi):\n", kv::drawing::ui::kReportPictureDpi);
    double totalSeconds = 0;
    std::size_t totalBytes = 0;
    for (const ModuleItem& item : items) {
        std::vector<std::unique_ptr<CBase_SGT>> drawings;
        for (const std::string& file : item.files) {
            const std::string ext = fs::path(file).extension().string();
            if (ext.size() != 4 || (ext[1] | 0x20) != 'd' || (ext[2] | 0x20) != 'x' || (ext[3] | 0x20) != 'f') continue;
            auto drawing = std::make_unique<CBase_SGT>();
            drawing->New_MemDxf();
            if (drawing->Read_FileDxf_To_Mem((modules / file).c_str())) drawings.push_back(std::move(drawing));
        }
        if (drawings.empty()) continue;
        std::size_t bytes = 0;
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            bytes = 0;
            const double cpu = CpuSeconds();
            for (const auto& drawing : drawings) {
                std::string png;
                kv::drawing::ui::MakeReportPng(*drawing, 160, 160, 1.0f, png);
                bytes += png.size();
            }
            best = std::min(best, CpuSeconds() - cpu);
        }
        totalSeconds += best;
        totalBytes += bytes;
        std::printf("  %s%2zu pictures %9zu bytes %8.1f ms\n", Padded(G_Module[item.row].name, 20).c_str(),
                    drawings.size(), bytes, best * 1000);
    }
    std::printf("  %s   pictures %9zu bytes %8.1f ms\n", Padded("all", 20).c_str(), totalBytes, totalSeconds * 1000);
    std::fflush(stdout);
}

// A report window as the report mode shows it.
std::unique_ptr<CBbFrame> ReportWindow() {
    auto frame = std::make_unique<CBbFrame>();
    frame->resize(900, 700);
    frame->show();
    G_pBbView = frame->ReportView();
    QApplication::processEvents();
    return frame;
}

// A combined report of about `megabytes` as reports were before their pictures
// were palette pictures at print size: full-colour pictures of 2000 pixels a side.
void WriteLargeReport(const fs::path& path, long megabytes) {
    QImage picture(2000, 1000, QImage::Format_RGB32);
    std::uint32_t v = 12345;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            v = v * 1664525u + 1013904223u;  // grain: a picture that compresses as little as a busy drawing
            picture.setPixel(x, y, (v >> 8) % 5 ? 0xFFFFFFFFu : 0xFF000000u | (v & 0xFFFFFF));
        }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QByteArray hex = png.toHex();
    std::ofstream out(path, std::ios::binary);
    out << "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0 ";
    for (int k = 0; out.tellp() < megabytes * 1000000; ++k) {
        out << "item " << k << "\\par {\\pict\\pngblip\\picw2000\\pich1000\\picwgoal9071\\pichgoal4535 ";
        out.write(hex.constData(), hex.size());
        out << "}\\par\n";
    }
    out << "}";
}

}  // namespace

// With a folder as its argument, the bench also saves there a picture of the
// report window after 查看计算书 of each project, and the combined report of
// one item of each module ("baobiao-each.rtf"), to look at.
int main(int argc, char** argv) {
    const std::string shots = argc > 1 ? argv[1] : std::string();
    const fs::path root = fs::temp_directory_path() / ("kv-baobiao-bench-" + std::to_string(::getpid()));
    // The tool files are read from the configuration folder first: the user's stay out of it.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    kv::platform::ReturnLargeBlocksToTheSystem();  // as the program does at start
    QApplication app(argc, argv);
    // As the program sets itself up, with messages answered by their default button.
    kv::platform::KeepNumericLocaleC();
    auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
    kv::platform::ScriptedMessageService& messages = *scripted;
    kv::platform::InstallMessageService(std::move(scripted));
    kv::platform::InstallProcessService(kv::platform::MakeQtProcessService());
    InstallQtCalculationRunner();
    InstallReportPictureMaker();
    kv::drawing::ui::SetUpDrawingFont();
    G_HightText = 1.0f;

    // The program folder: the cover, and the rigid frame's geometry editor, for
    // which the tests' stand-in writes a portal frame (the editor is an outside program).
    fs::create_directories(root / "program");
    WriteFile(root / "program" / "FM.RTF", "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0\\fs52 Cover\\par}");
    fs::copy_file(KV_GJ_EDITOR_STANDIN, root / "program" / kGjEditorExe);
    fs::permissions(root / "program" / kGjEditorExe, fs::perms::owner_exec, fs::perm_options::add);
    G_strExePath = (root / "program").string() + "/";
    SetModuleTable(0);

    const fs::path modules = root / "modules";
    const std::vector<ModuleItem> items = ComputeModules(modules, messages);
    if (items.empty()) {
        std::printf("no module left a report\n");
        return 1;
    }

    MeasurePictures(modules, items);

    // With a folder to save to, the combined report of one item of each module
    // is kept there too, to print and look at.
    if (!shots.empty()) {
        const fs::path dir = root / "each";
        MakeProject(dir, static_cast<int>(items.size()), modules, items);
        fs::current_path(dir);
        G_strWorkPath = dir.string() + "/";
        auto frame = ReportWindow();
        frame->OnMakeBaoBiao();
        frame.reset();
        fs::copy_file(dir / "BaoBiao.RTF", fs::path(shots) / "baobiao-each.rtf", fs::copy_options::overwrite_existing);
        fs::current_path(root);
    }

    // KV_BENCH_ITEMS="n m ..." sets the projects' sizes (default 100 and 320 items;
    // some 850 make a book of about 48 MB).
    std::vector<int> counts{100, 320};
    if (const char* given = std::getenv("KV_BENCH_ITEMS")) {
        counts.clear();
        std::istringstream in(given);
        for (int n; in >> n;)
            if (n > 0) counts.push_back(n);
    }
    for (int count : counts) {
        const fs::path dir = root / std::to_string(count);
        MakeProject(dir, count, modules, items);
        fs::current_path(dir);
        G_strWorkPath = dir.string() + "/";
        auto frame = ReportWindow();
        auto makePeak = kv::bench::ResidentPeak::Asked() ? std::make_unique<kv::bench::ResidentPeak>() : nullptr;
        const Step make = MeasureUntilIdle([&] {
            frame->OnMakeBaoBiao();
            frame->ReportView()->grab();  // the first screen of the report painted
        });
        if (makePeak) makePeak->Stop();
        // A new report window, as the next start of the report mode gives.
        frame.reset();
        frame = ReportWindow();
        auto viewPeak = kv::bench::ResidentPeak::Asked() ? std::make_unique<kv::bench::ResidentPeak>() : nullptr;
        const Step view = MeasureUntilIdle([&] {
            frame->OnViewBaoBiao();
            frame->ReportView()->grab();
        });
        if (viewPeak) viewPeak->Stop();
        // A file the view cannot take is said so and shows nothing new: the figures are then no load's.
        const char* shown = frame->ReportView()->document()->isEmpty() ? " (查看计算书 left the view empty)" : "";
        if (!shots.empty()) frame->grab().save(QString::fromStdString(shots + "/baobiao-" + std::to_string(count) + ".png"));
        std::printf("%3d items: 生成计算书 %6.2f s (cpu %6.2f s, stall %5.2f s), +%5ld MB peak | 查看计算书 %6.2f s (cpu %6.2f s, stall %5.2f s), +%5ld MB peak"
                    " | BaoBiao.RTF %.1f MB%s\n",
                    count, make.seconds, make.cpuSeconds, make.stall, make.growthMb, view.seconds, view.cpuSeconds, view.stall, view.growthMb,
                    fs::file_size(dir / "BaoBiao.RTF") / 1e6, shown);
        std::printf("           resident before → peak, after: 生成计算书 %ld → %ld, %ld MB | 查看计算书 %ld → %ld, %ld MB\n",
                    make.beforeMb, make.peakMb, make.afterMb, view.beforeMb, view.peakMb, view.afterMb);
        if (makePeak) makePeak->Print("生成计算书");
        if (viewPeak) viewPeak->Print("查看计算书");
        std::fflush(stdout);
        frame.reset();
        fs::current_path(root);
    }
    // A report of 600 MB, as 320 items made before: 查看计算书 shows it or says why not.
    {
        const fs::path dir = root / "600MB";
        fs::create_directories(dir);
        WriteLargeReport(dir / "BaoBiao.RTF", 600);
        fs::current_path(dir);
        G_strWorkPath = dir.string() + "/";
        auto frame = ReportWindow();
        const std::size_t said = messages.shown().size();
        const Step view = Measure([&] {
            frame->OnViewBaoBiao();
            frame->ReportView()->grab();
        });
        const std::string outcome = messages.shown().size() > said ? "said: " + messages.shown().back().text
                                    : frame->ReportView()->document()->isEmpty() ? "left the view empty, said nothing"
                                                                                 : "shown";
        std::printf("600 MB report: 查看计算书 %6.2f s (cpu %6.2f s), +%5ld MB peak | BaoBiao.RTF %.1f MB, %s\n", view.seconds,
                    view.cpuSeconds, view.growthMb, fs::file_size(dir / "BaoBiao.RTF") / 1e6, outcome.c_str());
        frame.reset();
        fs::current_path(root);
    }
    fs::remove_all(root);
    return 0;
}

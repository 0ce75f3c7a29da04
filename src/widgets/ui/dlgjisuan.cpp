#include "widgets/ui/dlgjisuan.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "base/calcrunner.h"
#include "base/globals.h"
#include "base/itemrun.h"
#include "base/jsdata.h"
#include "base/textio.h"
#include "base/write_error.h"
#include "drawing/base_sgt.h"
#include "drawing/ui/dtview.h"
#include "platform/textfile.h"
#include "widgets/easytable.h"
#include "widgets/jisuanhost.h"
#include "widgets/ui/easytableview.h"
#include "widgets/ui/messagewnd.h"

class CDlgJiSuan::Relay : public CDlgBase {
public:
    explicit Relay(CDlgJiSuan* host) : host_(host) {}
    int OnTableMessage(int message, std::uintptr_t wParam, std::intptr_t lParam) override {
        return host_->OnPageMessage(message, wParam, lParam);
    }

private:
    CDlgJiSuan* host_;
};

CDlgJiSuan::CDlgJiSuan(QWidget* parent)
    : QDialog(parent), relay_(std::make_unique<Relay>(this)) {
    setWindowTitle(QStringLiteral("计算"));
    tabs_ = new CEnTabCtrl(this);

    auto* side = new QVBoxLayout;
    auto* jisuan = new CButtonST(QStringLiteral("计算"), this);
    jisuan->setObjectName(QStringLiteral("jisuan"));
    connect(jisuan, &QPushButton::clicked, this, &CDlgJiSuan::OnJiSuan);
    side->addWidget(jisuan);
    side->addWidget(new QLabel(QStringLiteral("计算简图"), this));
    diagrams_ = new QListWidget(this);
    diagrams_->setObjectName(QStringLiteral("diagrams"));
    connect(diagrams_, &QListWidget::currentRowChanged, this, [this](int k) {
        RedrawDiagram();
        for (int p = 0; p < pages_.Count(); ++p) Page(p)->DiagramSelected(k);
    });
    side->addWidget(diagrams_, 1);
    preview_ = new CDxfWnd(this);
    preview_->setMinimumSize(220, 220);
    side->addWidget(preview_, 2);
    auto* back = new CButtonST(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QPushButton::clicked, this, [this] { Finish(kOk); });
    side->addWidget(back);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(side);
}

CDlgJiSuan::~CDlgJiSuan() {
    // The pages are not ours: give back those still there before the tab control goes.
    for (const QPointer<CDlgBase>& page : alive_) {
        if (!page) continue;
        page->hide();
        page->setParent(nullptr);
    }
}

bool CDlgJiSuan::AddPage(CDlgBase* page, const std::string& name) {
    if (!pages_.Add(page, name)) return false;
    page->SetOwner(relay_.get());
    alive_.emplace_back(page);
    return true;
}

CDlgBase* CDlgJiSuan::Page(int k) const { return static_cast<CDlgBase*>(pages_.Page(k)); }

CJsDataBase* CDlgJiSuan::Data() const {
    for (int k = 0; k < pages_.Count(); ++k)
        if (CJsDataBase* data = Page(k)->GetJsDataBase()) return data;
    return nullptr;
}

CJsResultBase* CDlgJiSuan::Result() const {
    for (int k = 0; k < pages_.Count(); ++k)
        if (CJsResultBase* result = Page(k)->GetJsResultBase()) return result;
    return nullptr;
}

std::string CDlgJiSuan::ResultFile() const {
    CJsDataBase* data = Data();
    return data ? G_strWorkPath + data->GetResFileName() : std::string();
}

CJiSuanBase* CDlgJiSuan::Calculation() const {
    for (int k = 0; k < pages_.Count(); ++k)
        if (CJiSuanBase* calculation = Page(k)->GetJiSuanBase()) return calculation;
    return nullptr;
}

std::string CDlgJiSuan::DataFile() const {
    CJsDataBase* data = Data();
    return data ? G_strWorkPath + data->GetDataFileName() : std::string();
}

void CDlgJiSuan::Open() {
    Prepare();
    show();
}

void CDlgJiSuan::Prepare() {
    if (open_) return;
    open_ = true;
    result_ = kCancel;
    if (CJsDataBase* data = Data()) {
        const std::string file = DataFile();
        // A file there that cannot be read is left as it is: closing must not
        // write over it the values another item left in the data object.
        dataBound_ = !if_file_exist(file.c_str()) || data->LoadData(file.c_str());
        if (!data->m_strTitle.empty()) setWindowTitle(QString::fromStdString(data->m_strTitle));
    }
    ReadResults();
    for (int k = 0; k < pages_.Count(); ++k) {
        CDlgBase* page = Page(k);
        page->CreateDlg(tabs_);
        tabs_->addTab(page, QString::fromStdString(pages_.Name(k)));
        page->InitDlg();
    }
    FillDiagramList();
}

void CDlgJiSuan::ReadResults() {
    // The results of the item's last calculation, which the pages show and edit.
    resultBound_ = false;
    if (CJsResultBase* result = Result()) {
        const std::string file = ResultFile();
        resultBound_ = !file.empty() && if_file_exist(file.c_str()) && result->LoadData(file.c_str());
    }
}

void CDlgJiSuan::TakePendingEdits() {
    // A value typed into a grid is stored once its editor has closed, which
    // pressing a button of the host did just now: let it land before the data
    // is written.
    for (EasyTableView* view : findChildren<EasyTableView*>())
        QCoreApplication::sendPostedEvents(view, QEvent::MetaCall);
}

int CDlgJiSuan::Finish(int result) {
    if (!open_) return result_;
    TakePendingEdits();
    open_ = false;
    result_ = result;
    if (CJsDataBase* data = Data(); data && dataBound_) data->SaveData(DataFile().c_str());
    // Only results that belong to this item: read from its file or calculated here.
    if (CJsResultBase* results = Result(); results && resultBound_) results->SaveData(ResultFile().c_str());
    done(result == kOk ? QDialog::Accepted : QDialog::Rejected);
    return result_;
}

int CDlgJiSuan::DoModal() {
    // Not shown before exec: a dialog already on the screen would not become modal.
    Prepare();
    exec();
    Finish(result() == QDialog::Accepted ? kOk : kCancel);
    return result_;
}

void CDlgJiSuan::reject() {
    if (open_)
        Finish(kCancel);
    else
        QDialog::reject();
}

void CDlgJiSuan::keyPressEvent(QKeyEvent* event) {
    // Enter presses nothing; Esc ends the host as cancelled.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgJiSuan::OnJiSuan() {
    CJiSuanBase* calculation = Calculation();
    if (!calculation) return;
    TakePendingEdits();
    // From the data file the road reads to the last report it writes, the item's
    // files change together: a run that did not write them all puts the old
    // ones back.
    std::vector<std::string> names;
    if (const CJsDataBase* data = Data()) {
        names = {data->GetDataFileName(), data->GetResFileName(), data->GetJssFileName(0)};
        // A run may draw more than its result list shows (a sketch after it).
        for (int k = 0; k < kMaxDiagrams; ++k) names.push_back(data->GetJtFileName(k));
    }
    kv::item::RunRecord record(G_strWorkPath, itemStem_, names);
    if (record.Failure()) {
        kv::TellFailedWrite(kv::FailedWrite::Write, record.FailedPath(), record.Failure(), "计算没有进行。");
        return;
    }
    // The road reads the data file: it must hold what the pages changed.
    if (CJsDataBase* data = Data()) dataBound_ = data->SaveData(DataFile().c_str()) || dataBound_;
    const std::string title = windowTitle().toStdString();
    // The summary the pages show beside the results is the run's too: one not
    // written would show an earlier run's (another item's) as this one's.
    const kv::platform::WatchedFiles summary({G_strWorkPath + kPromptFileName});
    int ok = 0;
    if (!kv::calc::Run(title, [&] { ok = RunJiSuanRoad(*calculation); })) return;
    const std::vector<kv::platform::WatchedFiles::Failure> summaryUnwritten = summary.Failures();
    // A file of the run that could not be written is named once the item's
    // files are back, whether the run went on (its commit refused) or stopped.
    bool told = false;
    if (ok && (!summaryUnwritten.empty() || (record.Active() && !record.Commit()))) {
        // A file of the run could not be written: the item keeps the files of
        // the run before, and the pages show its results from them.
        record.Undo();
        kv::item::TellUnwritten(record, summaryUnwritten);
        told = true;
        ok = 0;
        if (CJsResultBase* result = Result(); result && resultBound_)
            resultBound_ = result->LoadData(ResultFile().c_str());
    }
    if (ok) {
        resultBound_ = true;
        MessageWindowBehindResults();
    } else {
        // The pages and the diagrams never show the numbers of a run that
        // failed: the item's files as they were, its results read from them
        // again; an item with none shows none (and writes none on closing).
        record.Undo();
        if (!told) kv::item::TellUnwritten(record, summaryUnwritten);
        ReadResults();
    }
    for (int k = 0; k < pages_.Count(); ++k) Page(k)->LoadPrompt(ok ? 0 : 1);
    if (ok)
        for (int k = 0; k < pages_.Count(); ++k) Page(k)->AfterJisuan();
    for (int k = 0; k < pages_.Count(); ++k) Page(k)->RefreshDlg();
    if (ok || resultBound_) {
        FillDiagramList();
        return;
    }
    {
        const QSignalBlocker block(diagrams_);
        diagrams_->clear();
    }
    RedrawDiagram();
}

void CDlgJiSuan::FillDiagramList() {
    const int selected = diagrams_->currentRow();
    {
        const QSignalBlocker block(diagrams_);
        diagrams_->clear();
        if (CJsDataBase* data = Data())
            for (int k = 0; k < data->m_nJtNum; ++k)
                diagrams_->addItem(QString::fromStdString(data->GetJtTitle(k)));
        if (diagrams_->count() > 0)
            diagrams_->setCurrentRow(selected >= 0 && selected < diagrams_->count() ? selected : 0);
    }
    RedrawDiagram();
}

void CDlgJiSuan::SelectDiagram(int k) { diagrams_->setCurrentRow(k); }

int CDlgJiSuan::SelectedDiagram() const { return diagrams_->currentRow(); }

const CBase_SGT* CDlgJiSuan::DiagramDrawing() const { return diagram_.get(); }

void CDlgJiSuan::RedrawDiagram() {
    const int k = SelectedDiagram();
    CJiSuanBase* calculation = Calculation();
    if (CJsDataBase* data = Data(); data && k >= 0) data->m_nCurJt = k;
    preview_->SetDrawing(nullptr);
    diagram_.reset();
    if (k < 0 || !calculation) {
        preview_->update();
        return;
    }
    // The module draws diagram k at its own scale for it.
    auto drawing = std::make_unique<CBase_SGT>();
    drawing->New_MemDxf();
    drawing->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    drawing->Write_Tables();
    if (calculation->DrawResult(k, drawing.get(), 0)) {
        diagram_ = std::move(drawing);
        preview_->SetDrawing(diagram_.get());
        preview_->OnShowAll();
    }
    preview_->update();
}

int CDlgJiSuan::OnPageMessage(int message, std::uintptr_t, std::intptr_t) {
    if (message == kTableRedraw) {
        RedrawDiagram();
        return 1;
    }
    return 0;
}

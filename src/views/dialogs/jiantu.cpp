/*
 * Routes an item's diagram files to a viewer the program installs: one diagram is shown at once,
 * while several fill a single shared non-modal list where selecting or choosing a title shows that
 * diagram. The viewer and refresher are function-local statics, and while they are unset, calls
 * that show or refresh do nothing. The chooser is created on first need, refilled for each data
 * object, and destroyed by a post routine before the application object goes.
 */
#include "views/dialogs/jiantu.h"

#include "base/globals.h"
#include "base/jsdata.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {
std::function<void(const std::string&)>& Viewer() {
    static std::function<void(const std::string&)> viewer;
    return viewer;
}
std::function<void()>& Refresher() {
    static std::function<void()> refresher;
    return refresher;
}
std::unique_ptr<CDlgJianTuList>& Chooser() {
    static std::unique_ptr<CDlgJianTuList> chooser;
    return chooser;
}
// The DXF path is the work path with the data object's k-th diagram file name appended directly.
void ShowDiagram(CJsBaseData* data, int k) { ShowDiagramFile(G_strWorkPath + data->GetDxfFileName(k)); }
}  // namespace

void SetDiagramViewer(std::function<void(const std::string&)> viewer) { Viewer() = std::move(viewer); }

void ShowDiagramFile(const std::string& dxfPath) {
    if (Viewer()) Viewer()(dxfPath);
}

void SetDiagramRefresher(std::function<void()> refresher) { Refresher() = std::move(refresher); }

void ShowDiagramAsItsFileIs() {
    if (Refresher()) Refresher()();
}

CDlgJianTuList::CDlgJianTuList(QWidget* parent) : QDialog(parent) {
    setObjectName("211");
    setWindowTitle(QStringLiteral("选择查询内容"));
    setModal(false);
    m_list = new QListWidget(this);
    m_list->setObjectName("3100");
    auto* ok = new QPushButton(QStringLiteral("确  定"), this);
    ok->setObjectName("1");
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgJianTuList::accept);
    connect(m_list, &QListWidget::currentRowChanged, this, &CDlgJianTuList::OnSelchangeList);
    connect(m_list, &QListWidget::itemActivated, this, &CDlgJianTuList::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(260, 320);
}

void CDlgJianTuList::FillList() {
    // Blocked so that clearing and refilling do not emit currentRowChanged and show a diagram
    // before the user picks one.
    QSignalBlocker block(m_list);
    m_list->clear();
    if (!m_pData) return;
    for (int k = 0; k < m_pData->m_nJtNum; ++k) m_list->addItem(QString::fromStdString(m_pData->GetJtTitle(k)));
}

bool CDlgJianTuList::ShowSelected() {
    int sel = m_list->currentRow();
    // Needs a current row that is also selected, and a data object; otherwise nothing is shown.
    if (sel < 0 || !m_list->currentItem() || !m_list->currentItem()->isSelected() || !m_pData) return false;
    ShowDiagram(m_pData, sel);
    return true;
}

void CDlgJianTuList::accept() {
    // The chooser stays open when nothing could be shown.
    if (ShowSelected()) hide();
}

// Moving through the list shows each diagram without closing the chooser.
void CDlgJianTuList::OnSelchangeList() { ShowSelected(); }

CDlgJianTuList* JianTuChooser() { return Chooser().get(); }
void DestroyJianTuChooser() { Chooser().reset(); }

int ShowJianTu(CJsBaseData* data) {
    if (!data) return 0;
    // A chooser left open for a previous item is hidden even when this item has one diagram or
    // none.
    if (Chooser()) Chooser()->hide();
    if (data->m_nJtNum < 1) return 0;
    if (data->m_nJtNum == 1) {
        ShowDiagram(data, 0);
        return 1;
    }
    if (!Chooser()) {
        // Made without a parent; the post routine is registered only when the chooser is created.
        Chooser() = std::make_unique<CDlgJianTuList>();
        // No widget may outlive the application object.
        qAddPostRoutine(DestroyJianTuChooser);
    }
    Chooser()->SetData(data);
    Chooser()->FillList();
    Chooser()->show();
    return 1;
}

#include "lining/shelter/ui/chenqi_loadtool.h"

#include <cerrno>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <string>

#include "base/error.h"
#include "base/toolfile.h"
#include "base/write_error.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "widgets/easytable.h"
#include "widgets/ui/dlgbase.h"
#include "widgets/ui/easytableview.h"

namespace {

constexpr const char* kWhat = "衬砌荷载程序 Tarnel";
// The tool's answers: section, and what it holds.
constexpr struct {
    const char* section;
    const char* name;
} kAnswers[] = {{"CQHWHZ", "核爆"}, {"CQCWHZ", "常武"}};

}  // namespace

int ChenQiHeZaiJiSuan(CChenQiData* live, QWidget* parent) {
    if (!live) return 0;
    using kv::tools::kExchangeFile;
    const std::string exchange = kv::tools::WritePath(kExchangeFile);
    // Answers of an earlier run must not pass for this run's. Removing them
    // also brings the program folder's copy over first, so the keys the other
    // programs left there are still read after the sizes are written.
    bool written = true;
    for (const auto& a : kAnswers) written = written && kv::tools::WriteString(kExchangeFile, a.section, nullptr, nullptr);
    // The tool would work on the sizes of whatever run last wrote the file.
    if (!written || !live->DoExOutIni(exchange.c_str(), 1)) {
        tell_error(kv::err::kFailure, kv::platform::FailedWriteText(kv::FailedWrite::Save, exchange, kv::platform::ReasonOf(errno),
                                                                    std::string(kWhat) + " 没有运行。"));
        return 0;
    }

    const std::string tool = kv::tools::ToolPath(kTarnelKey, kTarnelExe);
    if (!kv::platform::RunOutsideProgram(kWhat, tool, {}, "")) {
        tell_error(kv::err::kFailure, std::string(kWhat) + " 无法运行：" + tool);
        return 0;
    }
    // The review shows a new object's values for what the tool did not write:
    // say so before they can be taken.
    for (const auto& a : kAnswers)
        if (!kv::tools::HasSection(kExchangeFile, a.section))
            tell_error(kv::err::kWarning, std::string(kWhat) + " 没有写出" + a.name + "荷载 [" + a.section +
                                              "]，导入荷载中为其缺省值。");

    CDlgChenQiDaoRu review(parent, live);
    return review.exec() == QDialog::Accepted ? 1 : 0;
}

CDlgChenQiDaoRu::CDlgChenQiDaoRu(QWidget* parent, CChenQiData* live) : QDialog(parent), m_pLive(live) {
    setObjectName(QStringLiteral("2155"));
    setWindowTitle(QStringLiteral("导入荷载"));
    ReadExOut();

    auto* layout = new QVBoxLayout(this);
    auto* place = new QFrame(this);
    place->setObjectName(QStringLiteral("2024"));
    place->setMinimumSize(300, 120);
    layout->addWidget(place, 1);
    auto* buttons = new QHBoxLayout;
    auto* take = new CButtonST(QStringLiteral("导入荷载"), this);
    take->setObjectName(QStringLiteral("1"));
    auto* cancel = new CButtonST(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("2"));
    take->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (CButtonST* b : {take, cancel}) {
        b->OffsetColor(0, 30, true);
        b->OffsetColor(0, 30, true);
    }
    connect(take, &QPushButton::clicked, this, &CDlgChenQiDaoRu::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(take);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    m_DHeZai.m_pData = &m_Copy;
    if (EasyTableView* view = CreateEasyTable(this, &m_DHeZai, 2024, 1)) {
        connect(view, &EasyTableView::message, this, [this](int message, quintptr, qintptr) {
            if (message == kTableRefill) m_DHeZai.UpdateTable();
        });
    }
    m_DHeZai.UpdateTable();
}

int CDlgChenQiDaoRu::ReadExOut() {
    m_Copy.m_CanShu.nType = m_pLive->m_CanShu.nType;
    // A value the grid would refuse is not imported: the item keeps its own.
    m_Copy.DoExOutIni(kv::tools::ReadPath(kv::tools::kExchangeFile).c_str(), 0, m_pLive);
    return 1;
}

void CDlgChenQiDaoRu::OnOK() {
    // A value still in its editor lands in the copy first.
    for (EasyTableView* view : findChildren<EasyTableView*>())
        QCoreApplication::sendPostedEvents(view, QEvent::MetaCall);
    for (int position = 0; position < 3; ++position)
        for (int kind = 1; kind <= 2; ++kind) m_pLive->m_CanShu.q[position][kind] = m_Copy.m_CanShu.q[position][kind];
    for (int k = 0; k < 2; ++k) m_pLive->m_fDongLi[k] = m_Copy.m_fDongLi[k];
    accept();
}

/*
 * A modal dialog that holds caller-owned page widgets over a tab bar and shows one page at a time,
 * with an OK button that forwards to the shown page and a return button that checks for unsaved
 * data. AddPage only records pages until OnInitDialog runs, which exec calls if needed.
 * OnInitDialog moves the pages under the tab control, adds their tabs and sizes everything through
 * FitToPages. CSheetPage ties its show and hide events to OnSetActive and OnKillActive, so
 * switching tabs, closing and removing a tab all move data through those hooks. At most one tab
 * can be removed at a time, and PageOfTab maps the tab indexes after it to page indexes.
 */
#include "views/dialogs/dlgtabsheet.h"

#include "views/dialogs/checkdatasaved.h"

#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace {
constexpr int kTabBarHeight = 26;
constexpr QPoint kTabControlAt(7, 7);
}  // namespace

CDlgTabSheet* CSheetPage::Sheet() const {
    // Pages sit under the tab control, which sits under the sheet, so the sheet is found by
    // walking up the parent chain; a page not yet added finds none.
    for (QObject* p = parent(); p; p = p->parent())
        if (auto* sheet = qobject_cast<CDlgTabSheet*>(p)) return sheet;
    return nullptr;
}

void CSheetPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    OnSetActive();
}

void CSheetPage::hideEvent(QHideEvent* event) {
    // This runs before the base handler, and during reject the sheet's Closing() is true here, so
    // a page can tell a close from a tab switch.
    OnKillActive();
    QWidget::hideEvent(event);
}

CDlgTabSheet::CDlgTabSheet(QWidget* parent, CJsBaseData* data) : QDialog(parent), m_data(data) {
    setObjectName("143");
    m_caption = QStringLiteral("地下室荷载公式计算");
    m_tabControl = new QWidget(this);
    m_tabControl->setObjectName("911");
    m_tabs = new QTabBar(m_tabControl);
    m_tabs->setExpanding(false);
    m_ok = new QPushButton(QStringLiteral("确   认"), this);
    m_ok->setObjectName("1");
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("返  回"), this);
    m_cancel->setObjectName("2");
    m_ok->resize(100, 28);
    m_cancel->resize(100, 28);
    connect(m_ok, &QPushButton::clicked, this, &CDlgTabSheet::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgTabSheet::reject);
}

CDlgTabSheet::~CDlgTabSheet() {
    // Qt deletes children with their parent, so pages still under the tab control are detached to
    // keep them alive for the caller; the QPointer skips pages already destroyed.
    for (QPointer<QWidget>& page : m_pages)
        if (page && page->parent() == m_tabControl) page->setParent(nullptr);
}

void CDlgTabSheet::SetCaption(const std::string& caption) {
    m_caption = QString::fromStdString(caption).left(kCaptionChars);
}

bool CDlgTabSheet::AddPage(const std::string& title, QWidget* page) {
    // Fails on a null page or once kMaxPages pages are held; the title is cut to kTitleChars
    // characters.
    if (m_nPages >= kMaxPages || !page) return false;
    QString t = QString::fromStdString(title).left(kTitleChars);
    m_titles[static_cast<std::size_t>(m_nPages)] = t;
    m_listA << t;
    m_listB << t;
    m_pages[static_cast<std::size_t>(m_nPages++)] = page;
    // Before initialisation the page is only recorded; OnInitDialog adopts all recorded pages at
    // once.
    if (m_initialised) {
        // Added after the container was shown: give it its tab at once.
        page->setParent(m_tabControl);
        m_tabs->addTab(t);
        FitToPages();
    }
    return true;
}

int CDlgTabSheet::exec() {
    if (!m_initialised) OnInitDialog();
    // The pages keep the object up to date themselves; what they put in
    // unasked is the opening transfer.
    m_opened.Remember(m_data, m_transfer);
    return QDialog::exec();
}

void CDlgTabSheet::OnInitDialog() {
    if (m_initialised) return;
    m_initialised = true;
    setWindowTitle(m_caption);
    FitToPages();
    for (int i = 0; i < m_nPages; ++i) {
        QWidget* page = m_pages[static_cast<std::size_t>(i)];
        if (!page) continue;
        // Every page is hidden before adoption so that only page 0 is shown afterwards.
        page->hide();
        page->setParent(m_tabControl);
        m_tabs->addTab(m_titles[static_cast<std::size_t>(i)]);
    }
    // The sizes are fitted again now that the pages are children of the tab control, so this pass
    // also places each page below the tab bar.
    FitToPages();
    // Connected only after the tabs exist, so the currentChanged emitted when the first tab is
    // added does not run OnSelchangeTab.
    connect(m_tabs, &QTabBar::currentChanged, this, &CDlgTabSheet::OnSelchangeTab);
    if (m_nPages > 0) {
        m_tabs->setCurrentIndex(0);
        if (m_pages[0]) m_pages[0]->show();
    }
}

void CDlgTabSheet::FitToPages() {
    // The content area is at least 100 by 80, or the largest page (its set size if it was resized,
    // otherwise its size hint). For example, pages of 400x300 give W=406 and H=334, a fixed dialog
    // of 434x408, pages placed at (2,30) at 402x300, and buttons at x=194 and x=314 with y=344.
    int w = 100, h = 80;
    for (int i = 0; i < m_nPages; ++i) {
        QWidget* page = m_pages[static_cast<std::size_t>(i)];
        if (!page) continue;
        QSize s = page->testAttribute(Qt::WA_Resized) ? page->size() : page->sizeHint();
        w = std::max(w, s.width());
        h = std::max(h, s.height());
    }
    int W = w + 6, H = h + 34;
    setFixedSize(W + 28, H + 74);
    m_tabControl->setGeometry(QRect(kTabControlAt, QSize(W, H)));
    m_tabs->setGeometry(0, 0, W, kTabBarHeight);
    m_ok->move(W - 212, H + 10);
    m_cancel->move(W - 92, H + 10);
    for (int i = 0; i < m_nPages; ++i)
        if (QWidget* page = m_pages[static_cast<std::size_t>(i)]; page && page->parent() == m_tabControl)
            page->setGeometry(2, 30, W - 4, H - 34);
}

int CDlgTabSheet::PageOfTab(int k) const {
    // With tab r removed, the tabs from r on show the next page; for example, with tab 1 of 4
    // removed, tab 1 shows page 2 and tab 2 shows page 3.
    if (m_removed && k >= m_removedIndex) return k + 1;
    return k;
}

void CDlgTabSheet::OnSelchangeTab(int index) {
    // Hiding every page and then showing one fires OnKillActive on the page left before
    // OnSetActive on the page chosen.
    for (int i = 0; i < m_nPages; ++i)
        if (QWidget* page = m_pages[static_cast<std::size_t>(i)]) page->hide();
    if (QWidget* page = Page(PageOfTab(index))) page->show();
}

void CDlgTabSheet::accept() {
    // The index is mapped through PageOfTab so that a removed tab does not shift OK onto the wrong
    // page; a page that is not a CSheetPage gets nothing.
    QWidget* page = Page(PageOfTab(m_tabs->currentIndex()));
    if (auto* sheetPage = qobject_cast<CSheetPage*>(page)) {
        // Posted, as the page may close the container from there.
        QTimer::singleShot(0, sheetPage, [sheetPage] { sheetPage->OnSheetOk(); });
    }
}

void CDlgTabSheet::reject() {
    // The page shown takes what was typed into it as it goes out of sight: the
    // question sees it.
    m_closing = true;
    // m_closing brackets the hides so that each page's OnKillActive sees Closing() as true.
    for (int i = 0; i < m_nPages; ++i)
        if (QWidget* page = m_pages[static_cast<std::size_t>(i)]) page->hide();
    m_closing = false;
    // A zero answer from CheckDataSaved keeps the dialog open and shows the current tab's page
    // again; with a null m_data the dialog closes without asking.
    if (m_data && CheckDataSaved(m_data, &m_opened) == 0) {
        OnSelchangeTab(m_tabs->currentIndex());
        return;
    }
    QDialog::reject();
}

int CDlgTabSheet::OnRemovePage(int k) {
    // Only one tab may be removed at a time, and an out-of-range k changes nothing.
    if (m_removed || k < 0 || k >= m_tabs->count()) return 0;
    // Signals are blocked because removeTab can change the current index while m_removed is not
    // yet set, and OnSelchangeTab would then map through the old numbering.
    QSignalBlocker block(m_tabs);
    m_tabs->removeTab(k);
    m_removed = 1;
    m_removedIndex = k;
    RetitleTabs(m_listA);
    FitToPages();
    // The shown tab itself was dropped: show the page of the tab now current, the
    // one OK goes to.
    QWidget* current = Page(PageOfTab(m_tabs->currentIndex()));
    if (current && !current->isVisibleTo(m_tabControl)) OnSelchangeTab(m_tabs->currentIndex());
    return 1;
}

int CDlgTabSheet::OnRestorePage() {
    if (!m_removed) return 0;
    QSignalBlocker block(m_tabs);
    // The removed tab's index is also its page index, since nothing else was removed, so its
    // stored title goes back where it was.
    m_tabs->insertTab(m_removedIndex, m_titles[static_cast<std::size_t>(m_removedIndex)]);
    m_removed = 0;
    m_removedIndex = kNoTabRemoved;
    RetitleTabs(m_listB);
    FitToPages();
    return 1;
}

void CDlgTabSheet::RetitleTabs(const QStringList& titles) {
    // Titles beyond the tab count, and tabs beyond the list, are left as they are.
    for (int i = 0; i < m_tabs->count() && i < titles.size(); ++i) m_tabs->setTabText(i, titles[i]);
}

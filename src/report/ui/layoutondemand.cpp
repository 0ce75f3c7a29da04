#include "report/ui/layoutondemand.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimerEvent>

#include <algorithm>

namespace kv::report::ui {
namespace {

// The layout's own stepping timer runs every 10 ms (its other timer, which tells
// the view of a new size, at 0 ms). Held, it is given an interval it never
// reaches, so that the loop is not woken for it and the layout can still stop it.
constexpr qint64 kLayoutStepMs = 10;
constexpr qint64 kHeldMs = qint64(365) * 24 * 3600 * 1000;

bool HoldStepTimer(QObject* layout, int timerId) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(layout->thread());
    if (!dispatcher) return false;
    for (const QAbstractEventDispatcher::TimerInfo& t : dispatcher->registeredTimers(layout)) {
        if (t.timerId != timerId && timerId != 0) continue;
        if (t.interval == kHeldMs) return true;
        if (t.interval != kLayoutStepMs) continue;
        dispatcher->unregisterTimer(t.timerId);
        dispatcher->registerTimer(t.timerId, kHeldMs, Qt::VeryCoarseTimer, layout);
        return true;
    }
    return false;
}

class StepsHeld : public QObject {
public:
    explicit StepsHeld(QObject* layout) : QObject(layout) { setObjectName(kName); }
    static constexpr const char* kName = "kv-layout-steps-held";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Timer) return false;
        // A step the layout would take by itself is not taken.
        return HoldStepTimer(watched, static_cast<QTimerEvent*>(event)->timerId());
    }
};

}  // namespace

void LayOutAsShown(QTextDocument* doc) {
    if (!doc) return;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    if (!layout->findChild<QObject*>(StepsHeld::kName, Qt::FindDirectChildrenOnly))
        layout->installEventFilter(new StepsHeld(layout));
    HoldStepTimer(layout, 0);
    // The view's scroll bar reckons the document's height from the share laid
    // out, once there is a whole percent of it.
    const int characters = doc->characterCount();
    const QTextBlock block = doc->findBlock(std::min(characters - 1, characters / 50 + 1));
    if (block.isValid()) layout->blockBoundingRect(block);
}

LayoutHeldBack::LayoutHeldBack(QTextDocument* doc) : doc_(doc), page_(doc ? doc->pageSize() : QSizeF()) {
    // A page of no size: the layout does nothing.
    if (doc_) doc_->setPageSize(QSizeF(0, 0));
}

LayoutHeldBack::~LayoutHeldBack() {
    if (doc_) doc_->setPageSize(page_);
}

}  // namespace kv::report::ui

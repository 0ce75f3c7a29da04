#pragma once
// Reports of tens of megabytes in a view: laid out as far as they are shown.
//
// A text document's layout works through a new text a step at a time on a timer
// of the window's thread until all of it is laid out: for a report of a quarter
// of a million lines that is seconds of the window thread's time, while the user
// sees only its first screen. A view's document here lays out only what is
// painted, scrolled to or asked for (a caret moved, a line gone to); the scroll
// bar tells the height from the part laid out so far until the rest is.
#include <QSizeF>

class QTextDocument;

namespace kv::report::ui {

// Makes `doc`'s layout work only on demand from now on (once per document),
// and lays out the first part of the text, enough for the view's scroll bar to
// estimate the document's height.
void LayOutAsShown(QTextDocument* doc);

// Holds the layout back while a document's text is replaced or rewritten as a
// whole: nothing is laid out meanwhile, and when this goes the layout starts
// afresh from the top (instead of laying out everything up to the last change
// at once).
class LayoutHeldBack {
public:
    explicit LayoutHeldBack(QTextDocument* doc);
    ~LayoutHeldBack();
    LayoutHeldBack(const LayoutHeldBack&) = delete;
    LayoutHeldBack& operator=(const LayoutHeldBack&) = delete;

private:
    QTextDocument* doc_;
    QSizeF page_;
};

}  // namespace kv::report::ui

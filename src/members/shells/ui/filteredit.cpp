/*
 * An edit box that refuses typed characters outside its class mask and can carry up and down
 * arrows that step its integer text by one. Create turns one style value into both the mask and
 * the window's state. Key presses pass through CharClass unless the box takes digits. Arrow clicks
 * go through OnVScroll. Every refusal goes to OnBadInput, which asks the parent's notice before
 * beeping.
 */
#include "members/shells/ui/filteredit.h"

#include "base/datacheck.h"
#include "platform/services.h"

#include <algorithm>

#include <QKeyEvent>
#include <QRect>
#include <QResizeEvent>
#include <QToolButton>

namespace kv::shells {

CFilterEdit::CFilterEdit(QWidget* parent) : QLineEdit(parent) {}

void CFilterEdit::SubclassDlgItem(int id, unsigned short mask) {
    id_ = id;
    filter_mask = mask;
}

bool CFilterEdit::Create(unsigned style, const QRect& rect, QWidget* parent, int id) {
    // The cast keeps only the low 16 bits, so the window bits in the high half never act as
    // classes: kWsVisible | kDigits gives mask 1.
    filter_mask = static_cast<unsigned short>(style);
    id_ = id;
    setObjectName(QString::number(id));
    setParent(parent);
    setGeometry(rect);
    setFrame((style & kWsBorder) != 0);
    setEnabled((style & kWsDisabled) == 0);
    setFocusPolicy((style & kWsTabStop) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    // The arrows are added before the box is shown and resized, so the later resize places them.
    if ((style & kWsVScroll) != 0) AddSpinControl();
    setVisible((style & kWsVisible) != 0);
    return true;
}

void CFilterEdit::AddSpinControl() {
    // Two arrows inside the box's right edge; each click is one line step.
    auto arrow = [this](Qt::ArrowType type, int code, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(type);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::ArrowCursor);
        connect(b, &QToolButton::clicked, this, [this, code] { OnVScroll(code); });
        return b;
    };
    spinUp_ = arrow(Qt::UpArrow, kLineUp, "spinUp");
    spinDown_ = arrow(Qt::DownArrow, kLineDown, "spinDown");
    PlaceSpinControl();
}

void CFilterEdit::PlaceSpinControl() {
    // resizeEvent calls this for every box, including boxes that have no arrows.
    if (!spinUp_) return;
    // For a height of 21, w = 14 and half = 10, so the down arrow takes the remaining 11. The
    // right text margin keeps the text out from under the arrows.
    const int w = std::max(12, height() * 2 / 3), half = height() / 2;
    spinUp_->setGeometry(width() - w, 0, w, half);
    spinDown_->setGeometry(width() - w, half, w, height() - half);
    setTextMargins(0, 0, w, 0);
}

void CFilterEdit::resizeEvent(QResizeEvent* event) {
    // This runs after the base handler, so height() and width() already hold the new size.
    QLineEdit::resizeEvent(event);
    PlaceSpinControl();
}

unsigned short CFilterEdit::CharClass(char32_t code) {
    // Control characters get every bit, so any mask lets them through.
    if (code < 32)
        return 0xFFFF;
    if (code == U' ' || code == U'.' || code == U'*')
        return kDigits;
    // Code points above 0xFFFF cannot fit in one QChar, so they use QChar's static tests instead.
    QChar c = code <= 0xFFFF ? QChar(static_cast<char16_t>(code)) : QChar();
    bool letter = code > 0xFFFF ? QChar::isLetter(code) : c.isLetter();
    bool alnum = code > 0xFFFF ? QChar::isLetterOrNumber(code) : c.isLetterOrNumber();
    if (alnum && !letter)
        return kDigits;
    if (letter)
        return kLetters;
    return kOther;
}

void CFilterEdit::keyPressEvent(QKeyEvent* event) {
    // Keys without text (arrows, backspace, shortcuts) and control characters
    // keep their ordinary meaning.
    const QString text = event->text();
    // A number box drops nothing that is typed: "1e30" typed stays "1e30", and
    // the read of the number refuses what is none, by field and value.
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || (filter_mask & kDigits)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    for (char32_t code : text.toUcs4()) {
        // A single refused code point rejects the whole text of the key.
        if ((CharClass(code) & filter_mask) == 0) {
            // The event is accepted so it stops here and does not reach the parent.
            event->accept();
            OnBadInput();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CFilterEdit::OnVScroll(int code) {
    int step;
    if (code == kLineUp)
        step = 1;
    else if (code == kLineDown)
        step = -1;
    else
        return;
    setFocus();
    int value = 0;
    const bool ok = kv::check::ReadInt(text().toStdString(), value);
    // A step is taken only while the result stays within 0..32767. For example, "0" stepped down
    // or unreadable text is refused.
    if (ok && value + step >= 0 && value + step <= 32767)
        setText(QString::number(value + step));
    else
        OnBadInput();
    // The whole text is selected so the next key typed replaces it.
    selectAll();
}

void CFilterEdit::OnBadInput() {
    // A notice that answers -1 holds back the beep. With no notice set, every refusal beeps.
    if (notice_ && notice_(id_, kBadInput) == -1)
        return;
    kv::MessageBeep();
}

}  // namespace kv::shells

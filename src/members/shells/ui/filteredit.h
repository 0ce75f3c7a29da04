#pragma once
// An edit box that takes only the characters of the classes it is given and
// steps its integer value on a scroll request. A box of the digit class drops
// nothing typed: its number is read whole when the dialog reads it, and a slip
// is refused by field and value rather than silently shortened.
#include <QLineEdit>

#include <functional>

class QRect;
class QToolButton;

namespace kv::shells {

class CFilterEdit : public QLineEdit {
    Q_OBJECT
public:
    // Character classes, bits of the mask.
    enum : unsigned short { kDigits = 1, kLetters = 2, kOther = 4 };
    // Scroll requests: a line up steps by +1, a line down by -1.
    enum { kLineUp = 0, kLineDown = 1 };
    // The code the parent is told with when a key or step is refused.
    static constexpr int kBadInput = 0x8000;
    // Window styles of a style value's high half that a made box takes.
    enum : unsigned {
        kWsVisible = 0x10000000u,
        kWsDisabled = 0x08000000u,
        kWsBorder = 0x00800000u,
        kWsVScroll = 0x00200000u,
        kWsTabStop = 0x00010000u,
    };

    explicit CFilterEdit(QWidget* parent = nullptr);

    // Stores the mask and takes the dialog's control id.
    void SubclassDlgItem(int id, unsigned short mask);
    // Makes the box itself on `parent` at `rect` with control id `id`. The whole
    // style value is the mask (as far as the mask holds it); its high half gives
    // the window: shown, disabled, framed, a tab stop, and with a vertical
    // scroll bar a spin control whose arrows step the value. Always true.
    bool Create(unsigned style, const QRect& rect, QWidget* parent, int id);
    // The up and down arrows beside the text; null for a box without them.
    QToolButton* SpinUp() const { return spinUp_; }
    QToolButton* SpinDown() const { return spinDown_; }
    // The parent's handler of a refusal: (control id, kBadInput); answering -1
    // keeps the beep back.
    void SetParentNotice(std::function<int(int id, int code)> notice) { notice_ = std::move(notice); }

    unsigned short filter_mask = 0;
    int id() const { return id_; }

    // The class of one character: every bit for a control character.
    static unsigned short CharClass(char32_t code);

    // One scroll request (kLineUp, kLineDown; anything else is ignored).
    void OnVScroll(int code);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void OnBadInput();

private:
    void AddSpinControl();
    void PlaceSpinControl();

    int id_ = 0;
    QToolButton* spinUp_ = nullptr;
    QToolButton* spinDown_ = nullptr;
    std::function<int(int, int)> notice_;
};

}  // namespace kv::shells

#pragma once
// The message window of calculation runs: every line sent through tell_error
// shows here, coloured by its code. A notice, a warning or an error brings the
// window up; an empty-window code (-1111) clears it. The results of a run come
// in front of it: when they go into the views it goes behind the program's
// windows, and the end-of-item code (-8899) brings it up no more (the lines
// that had something to say brought it up as they came).
#include <QAbstractListModel>
#include <QColor>
#include <QDialog>
#include <QString>

#include "platform/memory.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QAbstractItemView;
class CMessageLinesView;

// The most lines the message window holds: the last 600,000 (a whole run of the
// largest grid beam, about 490,000, and the end of the run before). When more
// come the oldest go, down to seven eighths, so that the buffers are moved only
// now and then. Each run had added its lines, some 25 MB for the largest grid,
// until 清除.
inline constexpr std::size_t kMostMessageLines = 600'000;

// The lines' text and lists: a large run's run to megabytes, which go back to
// the system when they go, not into the window thread's heap.
using MessageText = kv::platform::LargeText;
template <class T>
using MessageList = std::vector<T, kv::platform::LargePageAllocator<T>>;

// Lines in UTF-8, one after another, each with the code it came with.
class MessageLineBuffer {
public:
    void Add(std::string_view line, int code);
    std::size_t Size() const { return codes_.size(); }
    bool Empty() const { return codes_.empty(); }
    std::string_view Line(std::size_t k) const {
        const std::size_t start = k == 0 ? 0 : ends_[k - 1];
        return std::string_view(text_).substr(start, ends_[k] - start);
    }
    int Code(std::size_t k) const { return codes_[k]; }
    // Empties the buffer; the room of a large burst goes back.
    void Clear();
    // Empties the buffer and keeps its room for the next lines, which then
    // fill pages already there: for a buffer that lives only as long as a run.
    void ClearKeepingRoom();
    // The bytes its room takes, lines in it or not; for a test.
    std::size_t RoomBytes() const {
        return text_.capacity() + ends_.capacity() * sizeof(std::size_t) + codes_.capacity() * sizeof(int);
    }

private:
    MessageText text_;
    MessageList<std::size_t> ends_;  // where each line ends in text_
    MessageList<int> codes_;
};

// The window's lines: their text in UTF-8, in pieces of a megabyte or so, and
// the code each came with. A large run sends half a million lines; an item
// object each took hundreds of megabytes, and one buffer for all of them was
// copied whole as it grew and each time the oldest went. A piece once full is
// packed (deflated, a tenth of its size or so for a run's lines) on a thread of
// its own; the pieces read last are kept unpacked for the next reads.
class CMessageLines : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CMessageLines(QObject* parent = nullptr, std::size_t mostLines = kMostMessageLines);
    ~CMessageLines() override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void Append(const MessageLineBuffer& lines);
    void Clear();
    QString Text(int row) const;
    // The line's text; it stays valid until the next line is read.
    std::string_view Utf8(int row) const;
    int Code(int row) const;
    // The bytes the text of the lines takes as it is kept.
    std::size_t TextBytes() const;
    // The bytes the text and the lists of the lines take, filled or not; for a test.
    std::size_t RoomBytes() const {
        return TextBytes() + pieces_.capacity() * sizeof(Piece) + ends_.capacity() * sizeof(std::uint32_t) +
               passed4G_.capacity() * sizeof(std::size_t) + codes_.capacity() * sizeof(std::int16_t);
    }
    // Returns once every full piece has been packed and taken back.
    void WaitForPacking();

private:
    struct Piece {
        std::size_t start = 0;  // where its text starts
        std::size_t size = 0;   // its text's length once full
        std::shared_ptr<MessageText> text;  // null once packed
        std::string packed;
    };
    class Packer;
    // Takes the oldest `count` lines out.
    void DropOldest(std::size_t count);
    // The piece is full: it is handed to be packed.
    void Pack(Piece& piece);
    void Packed(std::uint64_t generation, std::size_t start, std::string packed);
    // Adds a line that ends at `end` with its code.
    void Push(std::size_t end, int code);
    // Where the row ends.
    std::size_t End(std::size_t row) const;
    std::string_view PieceText(std::size_t k) const;

    std::size_t most_;
    // The text of the lines kept, counted from the first line ever added: a
    // line lies whole in one piece, and the pieces follow one another.
    std::vector<Piece> pieces_;
    std::size_t first_ = 0;    // where the first line kept starts
    std::size_t dropped_ = 0;  // the lines taken out before it
    // Where each line ends, but for the 4 GB multiples: those count the lines,
    // numbered from the first ever added, at which the text passed each.
    MessageList<std::uint32_t> ends_;
    std::vector<std::size_t> passed4G_;
    // The code each line came with; one beyond 16 bits is kept apart by its line.
    MessageList<std::int16_t> codes_;
    std::map<std::size_t, int> wideCodes_;
    std::uint64_t generation_ = 0;  // counts the clears: a packing begun before one is not taken
    std::unique_ptr<Packer> packer_;
    // Packed pieces read last, unpacked.
    struct Unpacked {
        std::size_t start = static_cast<std::size_t>(-1);
        MessageText text;
        // Holds no piece and gives its room back (an empty text assigned keeps it).
        void Forget() {
            start = static_cast<std::size_t>(-1);
            MessageText().swap(text);
        }
    };
    mutable Unpacked unpacked_[2];
    mutable std::size_t nextUnpacked_ = 0;
};

// Lines reach the window's list this many milliseconds after they come (up to
// ten times as many while a list of hundreds of thousands is laid out).
inline constexpr int kLineBurstMs = 100;

class CMessageWnd : public QDialog {
    Q_OBJECT
public:
    explicit CMessageWnd(QWidget* parent = nullptr);

    // Takes one line of the message channel (a text of several lines takes a
    // row a line). Lines join the list a burst at a time, and the window comes to
    // the front once a burst: shown from the event loop, it is painted as soon as
    // it is on the screen, never left blank while the window's thread works on.
    void AddLine(int code, std::string_view utf8);
    // A run has ended and its results come: the lines it told are taken, the
    // window goes behind the program's windows, and a burst still to come
    // shows it there.
    void GoBehind();
    // The list and its lines, every line taken so far among them.
    QAbstractItemView* List() const;
    int LineCount() const;
    QString LineText(int row) const;
    QColor LineColour(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FlushSoon();
    void Flush() const;
    void FitColumn() const;
    void FitRows();
    void ClearLines();
    // The line (one line of text) is the list's last, with the same code.
    bool IsLastLine(int code, std::string_view text) const;

    CMessageLinesView* m_list = nullptr;
    CMessageLines* m_lines = nullptr;
    // Lines taken and not yet in the list, with their codes.
    mutable MessageLineBuffer m_pending;
    bool m_flushPending = false;
    bool m_show = false;    // the next burst shows the window
    bool m_raise = false;   // the next burst brings it to the front
    bool m_behind = false;  // the next burst leaves it behind the program's windows
    int m_burstMs = kLineBurstMs;  // grows while laying out the list takes long
};

// Makes the message window the message channel's sink for the life of `owner`.
CMessageWnd* InstallMessageWindow(QWidget* owner);

// A run's results go into the views: the message window goes behind them.
void MessageWindowBehindResults();

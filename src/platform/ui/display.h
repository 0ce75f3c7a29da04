#pragma once
// What the display server lets one program hand another in a single request.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QClipboard>
#include <QStringList>

class QMimeData;
class QObject;

namespace kv::platform::ui {

// The most bytes a drag can give another program on this display: X11 sends
// what is dropped as one property, written in one request, and a request
// longer than the server takes ends the program's connection. 0 where there
// is no such bound (no X11 display).
std::size_t LargestDropBytes();

// Whether the window thread is answering another program's request for the
// clipboard or the selection now (under X11, the display server's request is
// handled on the window thread, and clipboard data asked then is asked for
// that program). Requests are watched from the first call on; false where
// there is no X11 display.
bool AnsweringAnotherProgram();

// From the first call on, another program's request for the clipboard's or
// the selection's text in UTF-8 (UTF8_STRING), HTML or RTF, when that form is
// large, is answered from a thread of the program's own with a connection of
// its own to the display server: the window thread only takes the form's
// bytes (the clipboard data's "text/plain", "text/html" or "text/rtf", as it
// would send them) and goes back to its loop, while that thread writes them
// to the other program (megabytes, which the server reads as its load lets
// it). A form longer than one request carries goes from there in increments,
// each as the other program takes the one before, side by side with other
// requests. Every form is Qt's to send where there is no X11 display, while
// that thread has no connection, or where DISPLAY names another display
// server than the one the program's windows are on.
void AnswerLargeFormsAside();

// Clipboard data (a QMimeData) that can have a large form made on the thread
// that sends it (see AnswerLargeFormsAside): a request for that form is then
// handed to that thread at once, and the window thread neither makes the form
// nor waits for it.
class FormsMadeWhereSent {
public:
    virtual ~FormsMadeWhereSent() = default;
    // What makes the form `form` (Qt's name, "text/plain", ...) on the thread
    // that sends it: its bytes, null when it is refused. None when the form
    // is to be asked of the data as usual.
    virtual std::function<QByteArray()> MadeWhereSent(const QString& form) const = 0;
};

// The forms another program's copy on the clipboard offers, as Qt names them
// ("text/plain" for its text, "text/html", "text/rtf", ...).
struct OtherProgramsCopy {
    bool answered = false;  // told by the program (none: no copy at all)
    QStringList forms;      // empty until answered
};

// Another program's copy on the clipboard, its forms asked on a thread of the
// program's own with a connection of its own to the display server, at the
// first call and again at each copy made since: the window thread never waits
// for that program (one that is stopped or busy would hold it for seconds at
// each question, and its late answers would be taken for the next questions'
// answers). Until the program answers, `answered` is false; the answer is
// told on the window thread (WhenOtherProgramsCopyAnswers). None when the
// clipboard is this program's, and where the forms cannot be asked aside (no
// X11 display, no connection of our own): Qt's clipboard is asked then.
std::optional<OtherProgramsCopy> OtherProgramsCopyForms();

// `told` called on the window thread, while `receiver` lives, each time
// another program answers which forms its copy offers (OtherProgramsCopyForms
// gives them then). The copy on the clipboard is asked of from the first call
// on, and each copy made since as it is made. Nothing where the forms are not
// asked aside.
void WhenOtherProgramsCopyAnswers(QObject* receiver, std::function<void()> told);

// How a question of another program's copy (AskOtherProgramsCopy) ended:
// its data given, or none because the program did not answer within the
// question's time (or the connection to the display server went meanwhile),
// because it gave more than the question takes, or because a later question
// took this one's place before its answer came.
enum class CopyAnswer { Given, Late, TooLarge, TakenOver };

// Another program's copy on the clipboard, or its selection (`mode`), asked
// for its data on a thread of the program's own with a connection of its own
// to the display server, as its forms are (OtherProgramsCopyForms): the window
// thread never waits for that program. `given` is called once on the window
// thread, while `receiver` lives, with the data in those of `forms` (Qt's
// names: "text/plain", "text/html", "text/rtf", ...) the copy offers, in the
// order the program offers them and as Qt's clipboard would give them (none
// when it refused), and Given; or with null and why: Late when the program
// did not answer within `limit` (the question is given up then), TooLarge
// when it gave more than `most` bytes, all forms together (the question is
// given up as soon as it does, and what came let go), TakenOver when a later
// question took this one's place (told from the event loop, never from
// inside the call that asks the later one).
// False, `given` never called, where the data cannot be asked aside: the copy
// is this program's, there is no X11 display or no connection of our own, or
// the selection is not X11's. Qt's clipboard is asked then.
bool AskOtherProgramsCopy(QClipboard::Mode mode, const QStringList& forms, std::chrono::milliseconds limit,
                          std::size_t most, QObject* receiver,
                          std::function<void(std::unique_ptr<QMimeData>, CopyAnswer)> given);

// Holds the thread that sends the large forms (AnswerLargeFormsAside) before
// it next takes the requests handed to it and the display server's events,
// from construction to destruction: a test lets a request and another
// program's event reach it together, as a busy machine may.
class LargeFormsHeldForTesting {
public:
    LargeFormsHeldForTesting();
    ~LargeFormsHeldForTesting();
    LargeFormsHeldForTesting(const LargeFormsHeldForTesting&) = delete;
    LargeFormsHeldForTesting& operator=(const LargeFormsHeldForTesting&) = delete;
    // Requests handed to that thread and not yet taken.
    std::size_t RequestsWaiting() const;
};

}  // namespace kv::platform::ui

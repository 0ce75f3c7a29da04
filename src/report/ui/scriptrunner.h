#pragma once
// Carrying out the script blocks of a report loaded in a rich-text document:
// an "InsertDxf=" block becomes the picture of its drawing, a "TextStyle=" block
// its text in the block's colour and size.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QTextDocument;
class QTextEdit;

namespace kv::report::ui {

class PicturesMadeAhead;

// A script block found in a report's text: its command and its extent.
struct FoundScript {
    QString command;
    int start = 0, end = 0;
};

struct ScriptHooks {
    // Shows the drawing of a DXF file in the drawing view: after a run the view
    // shows the last drawing a block named, and a "*Cur*" block pictures the
    // last one named before it. A run asks only for those.
    std::function<void(const std::string& dxfPath)> showDrawing;
    // The picture of the drawing the drawing view shows ("*Cur*" blocks).
    std::function<bool(int widthMm, int heightMm, std::string& png)> currentPicture;
    // The picture of a drawing file a block names; unset, kv::report::MakePicture
    // (a run makes the pictures of the next few blocks together).
    std::function<bool(const std::string& dxfPath, std::string& png)> drawingPicture;
    // Pictures made while the report was loaded, taken first.
    PicturesMadeAhead* ahead = nullptr;
    // Set when the caller shows a drawing of its own right after the run: the
    // drawing the view would end on is named here instead of shown (empty when
    // no block named one after the last "*Cur*" block).
    std::string* endDrawing = nullptr;
};

// The pictures of the first few drawings a report's blocks name, made side by
// side on the worker threads while the report is put into its document: a
// large report takes about as long to put in as its drawings to picture.
class PicturesMadeAhead {
public:
    PicturesMadeAhead();
    PicturesMadeAhead(const PicturesMadeAhead&) = delete;
    PicturesMadeAhead& operator=(const PicturesMadeAhead&) = delete;
    ~PicturesMadeAhead();

    // Starts on the blocks of `text` (a report's text as read); drops what an
    // earlier start made.
    void Start(QStringView text);
    // `doc` now holds the text of the start, position for position: its blocks
    // are those found in the text, and a run need not look for them again.
    void Loaded(const QTextDocument& doc);
    // The blocks of `doc` when it is the document loaded and unchanged since;
    // null otherwise.
    const std::vector<FoundScript>* ScriptsOf(const QTextDocument& doc) const;
    // Waits until every picture started is made.
    void Finish();
    // Takes the picture of `path` made ahead, when its file is still as it was
    // then: true with `made` its outcome; false when there is none.
    bool Take(const std::string& path, bool& made, std::string& png);
    bool Holds(const std::string& path) const;
    // Drops what is left.
    void Clear();

private:
    struct Picture;
    std::vector<std::unique_ptr<Picture>> m_pictures;
    std::vector<FoundScript> m_scripts;  // of the text of the last start
    const QTextDocument* m_loaded = nullptr;  // until its text changes
    QMetaObject::Connection m_watch, m_watchGone;  // of that change, of its end
    std::thread m_maker;  // while the pictures are being made
    bool m_failed = false;  // read once m_maker has ended
};

// Pictures of drawings ask for this many millimetres on their longer side.
inline constexpr int kScriptPictureMm = 160;
// A run stops after this many blocks.
inline constexpr int kScriptRunLimit = 10000;

// The next block at or after `position` of a document's raw text
// (QTextDocument::toRawText, whose indexes are the document's positions): its
// command text and its extent (`blockEnd` one past the end marker). The end
// marker is looked for after the start marker; markers match in any letter
// case. False when there is none.
bool FindScript(QStringView raw, int position, QString& command, int& blockStart, int& blockEnd);

enum class ScriptOutcome { Picture, Removed, Refused, Styled, Skipped };

// Carries out one block; `next` is where the search for the next block resumes.
// A block of no known kind is skipped; a drawing that gives no picture removes
// the block and inserts nothing; a drawing file that may not be read (see
// ScriptDrawingPath) is not read and the block becomes the text saying so.
ScriptOutcome DoScript(QTextDocument& doc, const QString& command, int blockStart, int blockEnd,
                       const ScriptHooks& hooks, int& next);

// Carries out every block, left to right; returns the number of blocks met.
int RunScripts(QTextDocument& doc, const ScriptHooks& hooks = {});
// The same in a view, then the caret goes to the start with nothing selected.
int RunScripts(QTextEdit* edit, const ScriptHooks& hooks = {});

}  // namespace kv::report::ui

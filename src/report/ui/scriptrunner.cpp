#include "report/ui/scriptrunner.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/parallel.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "report/ui/pictures.h"
#include "report/ui/reportlayout.h"
#include "report/rtf.h"
#include "report/script.h"

namespace kv::report::ui {

namespace {

QString Marker(std::string_view m) { return QString::fromLatin1(m.data(), static_cast<int>(m.size())); }

qreal MmToPx(double mm) { return mm / 25.4 * 96.0; }

}  // namespace

namespace {

// Where `marker` stands in `text` at or after `from`, in any letter case; -1
// when nowhere. Both markers open with "%%%", which has no case: a '%' is
// looked for first (a search for one character goes through a report of
// millions several times as fast as one for three), then the two after it.
qsizetype IndexOfMarker(QStringView text, QStringView marker, qsizetype from) {
    for (qsizetype at = text.indexOf(u'%', from); at >= 0; at = text.indexOf(u'%', at + 1))
        if (text.mid(at, 3) == marker.first(3) && text.mid(at, marker.size()).compare(marker, Qt::CaseInsensitive) == 0)
            return at;
    return -1;
}

}  // namespace

bool FindScript(QStringView raw, int position, QString& command, int& blockStart, int& blockEnd) {
    const QString start = Marker(kv::report::kScriptStart);
    const QString end = Marker(kv::report::kScriptEnd);
    const qsizetype s = IndexOfMarker(raw, start, std::max(position, 0));
    if (s < 0) return false;
    const qsizetype e = IndexOfMarker(raw, end, s + start.size());
    if (e < 0) return false;
    command = raw.sliced(s + start.size(), e - s - start.size()).toString();
    blockStart = static_cast<int>(s);
    blockEnd = static_cast<int>(e + end.size());
    return true;
}

namespace {

// A start marker without its end marker swallows the next block: only the lone
// marker is skipped, so that the following block still runs.
bool LoneStartMarker(const QString& command) {
    // A report's text as read ends its lines in '\n', a document in separators.
    return command.contains(Marker(kv::report::kScriptStart), Qt::CaseInsensitive) ||
           command.contains(QChar::ParagraphSeparator) || command.contains(QChar::LineSeparator) ||
           command.contains(u'\n') ||
           command.size() > static_cast<qsizetype>(kv::report::kScriptCommandMax);
}

}  // namespace

ScriptOutcome DoScript(QTextDocument& doc, const QString& command, int blockStart, int blockEnd,
                       const ScriptHooks& hooks, int& next) {
    next = blockEnd;
    if (LoneStartMarker(command)) {
        next = blockStart + static_cast<int>(Marker(kv::report::kScriptStart).size());
        return ScriptOutcome::Skipped;
    }
    ScriptCommand cmd = ParseScriptCommand(command.toStdString());
    if (cmd.kind == ScriptCommand::None) return ScriptOutcome::Skipped;

    QTextCursor block(&doc);
    block.setPosition(blockStart);
    block.setPosition(blockEnd, QTextCursor::KeepAnchor);

    if (cmd.kind == ScriptCommand::InsertDxf) {
        std::string png;
        bool made = false;
        if (cmd.currentDrawing) {
            made = hooks.currentPicture && hooks.currentPicture(kScriptPictureMm, kScriptPictureMm, png);
        } else {
            std::string refusal;
            std::string path = kv::report::ScriptDrawingPath(cmd.fileName, refusal);
            if (path.empty()) {
                // The report says which drawing it left out, in the text's own format.
                QTextCursor at(&doc);
                at.setPosition(blockStart + 1);
                const QString text = QString::fromStdString(refusal);
                block.insertText(text, at.charFormat());
                next = blockStart + static_cast<int>(text.size());
                return ScriptOutcome::Refused;
            }
            if (hooks.showDrawing) hooks.showDrawing(path);
            made = hooks.drawingPicture ? hooks.drawingPicture(path, png)
                                        : kv::report::MakePicture(path, kScriptPictureMm, kScriptPictureMm, png);
        }
        // The drawing stays in its PNG bytes, as pictures read from a report do.
        const QByteArray bytes = made ? QByteArray::fromStdString(png) : QByteArray();
        const QSize size = PictureSize(bytes);
        block.removeSelectedText();
        next = blockStart;
        if (!size.isValid()) return ScriptOutcome::Removed;
        static int serial = 0;
        QString name = QString("kvreport://drawing/%1").arg(++serial);
        doc.addResource(QTextDocument::ImageResource, QUrl(name), bytes);
        double scale = std::min(kScriptPictureMm / static_cast<double>(size.width()),
                                kScriptPictureMm / static_cast<double>(size.height()));
        QTextImageFormat f;
        f.setName(name);
        f.setWidth(MmToPx(size.width() * scale));
        f.setHeight(MmToPx(size.height() * scale));
        block.insertImage(f);
        MakePictureAhead(&doc, name, bytes, QSizeF(f.width(), f.height()));
        next = blockStart + 1;
        return ScriptOutcome::Picture;
    }

    // TextStyle: the text in the block's place, plain, in the colour, its height
    // scaled in whole twips.
    QTextCursor at(&doc);
    at.setPosition(blockStart + 1);
    QTextCharFormat f = at.charFormat();
    qreal pt = f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF();
    // Bounded in floating point before it becomes an int: the surrounding text may
    // be of any height, and no report font is taller than 1638 pt.
    constexpr double kMaxTwips = 1638 * 20;
    const double twips = std::min(std::round(pt * 20), kMaxTwips);
    const int scaled = static_cast<int>(std::min(std::trunc(twips * cmd.factor), kMaxTwips));
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    f.setForeground(QColor(cmd.colour & 0xFF, (cmd.colour >> 8) & 0xFF, (cmd.colour >> 16) & 0xFF));
    f.setFontPointSize(scaled / 20.0);
    QString text = QString::fromStdString(cmd.text);
    block.removeSelectedText();
    block.insertText(text, f);
    next = blockStart + static_cast<int>(text.size());
    return ScriptOutcome::Styled;
}

namespace {

// The blocks of a document's raw text, left to right, as a run meets them: a
// block carried out or of no known kind resumes the search at its end, a lone
// start marker just after the marker.
std::vector<FoundScript> FindScripts(QStringView raw) {
    std::vector<FoundScript> found;
    int position = 0;
    for (int k = 0; k < kScriptRunLimit; ++k) {
        FoundScript f;
        if (!FindScript(raw, position, f.command, f.start, f.end)) break;
        position = LoneStartMarker(f.command) ? f.start + static_cast<int>(Marker(kv::report::kScriptStart).size())
                                              : f.end;
        found.push_back(std::move(f));
    }
    return found;
}

// The drawing files the blocks picture, in their order ("*Cur*" blocks and
// files that may not be read aside).
std::vector<std::string> PicturedDrawings(const std::vector<FoundScript>& scripts) {
    std::vector<std::string> paths;
    for (const FoundScript& f : scripts) {
        if (LoneStartMarker(f.command)) continue;
        const ScriptCommand cmd = ParseScriptCommand(f.command.toStdString());
        if (cmd.kind != ScriptCommand::InsertDxf || cmd.currentDrawing) continue;
        std::string refusal;
        std::string path = kv::report::ScriptDrawingPath(cmd.fileName, refusal);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

// Pictures of the drawings a run's blocks name, made on threads ahead of the
// blocks that take them: each picture is its drawing alone, and a report of
// several drawings would otherwise wait for each in turn. They are made all
// together, as many at once as there are workers: in batches, each batch waits
// for its slowest picture while the other workers stand idle.
class PicturesAhead {
public:
    explicit PicturesAhead(std::vector<std::string> wanted) : m_wanted(std::move(wanted)) {}

    bool Take(const std::string& path, std::string& png) {
        auto it = m_ready.find(path);
        if (it == m_ready.end()) {
            MakeNext(path);
            it = m_ready.find(path);
        }
        const bool made = it->second.made;
        png = std::move(it->second.png);
        m_ready.erase(it);
        return made;
    }

private:
    struct Picture {
        bool made = false;
        std::string png;
    };

    // The picture of `path` and of every drawing named after it.
    void MakeNext(const std::string& path) {
        std::vector<std::string> batch{path};
        for (; m_next < m_wanted.size(); ++m_next) {
            const std::string& p = m_wanted[m_next];
            if (!m_ready.contains(p) && std::find(batch.begin(), batch.end(), p) == batch.end()) batch.push_back(p);
        }
        std::vector<Picture> made(batch.size());
        // On threads that end with the making: each keeps the font of the
        // drawings' texts for as long as it lives.
        kv::platform::RunSideBySideOnThreadsOfTheirOwn(batch.size(), [&](std::size_t i) {
            made[i].made = kv::report::MakePicture(batch[i], kScriptPictureMm, kScriptPictureMm, made[i].png);
        });
        for (std::size_t i = 0; i < batch.size(); ++i) m_ready[batch[i]] = std::move(made[i]);
    }

    std::vector<std::string> m_wanted;
    std::size_t m_next = 0;
    std::map<std::string, Picture> m_ready;
};

}  // namespace

int RunScripts(QTextDocument& doc, const ScriptHooks& given) {
    // The drawing view is given a drawing only when a "*Cur*" block pictures it
    // and at the end: loading every drawing a report names, each in its turn,
    // would end the same.
    std::optional<std::string> unshown;
    auto show = [&] {
        if (unshown) given.showDrawing(*unshown);
        unshown.reset();
    };
    ScriptHooks hooks = given;
    if (given.showDrawing) {
        hooks.showDrawing = [&](const std::string& dxf) { unshown = dxf; };
        hooks.currentPicture = [&](int widthMm, int heightMm, std::string& png) {
            show();
            return given.currentPicture && given.currentPicture(widthMm, heightMm, png);
        };
    }
    // Blocks are looked for in the text as it was before the run: the document
    // after a carried-out block stands `shift` positions from it.
    // A text report just loaded had its blocks found in its text: its document
    // is not copied whole to find them again.
    const std::vector<FoundScript>* known = given.ahead ? given.ahead->ScriptsOf(doc) : nullptr;
    const std::vector<FoundScript> scripts = known ? *known : FindScripts(doc.toRawText());
    std::vector<std::string> wanted;
    if (!given.drawingPicture)
        for (std::string& path : PicturedDrawings(scripts))
            if (!given.ahead || !given.ahead->Holds(path)) wanted.push_back(std::move(path));
    PicturesAhead pictures(std::move(wanted));
    if (!given.drawingPicture)
        hooks.drawingPicture = [&](const std::string& path, std::string& png) {
            bool made = false;
            if (given.ahead && given.ahead->Take(path, made, png)) return made;
            return pictures.Take(path, png);
        };
    int shift = 0;
    if (!scripts.empty()) {
        // One change of the document for all the blocks: a cursor moved between
        // them would have its block laid out each time. (No change at all where
        // there is no block: an edit block's end tells of one, and with undo
        // off marks the report modified.)
        QTextCursor batch(&doc);
        batch.beginEditBlock();
        for (const FoundScript& f : scripts) {
            const int s = f.start + shift, e = f.end + shift;
            int next = e;
            if (DoScript(doc, f.command, s, e, hooks, next) != ScriptOutcome::Skipped) shift += next - e;
        }
        batch.endEditBlock();
    }
    if (given.endDrawing)
        *given.endDrawing = unshown.value_or(std::string());
    else
        show();
    return static_cast<int>(scripts.size());
}

struct PicturesMadeAhead::Picture {
    std::string path;
    kv::platform::FileStamp stamp;  // of the file as it was pictured
    bool made = false;
    std::string png;
};

PicturesMadeAhead::PicturesMadeAhead() = default;
PicturesMadeAhead::~PicturesMadeAhead() {
    QObject::disconnect(m_watch);
    QObject::disconnect(m_watchGone);
    Finish();
}

void PicturesMadeAhead::Clear() {
    Finish();
    m_pictures.clear();
    m_scripts.clear();
    QObject::disconnect(m_watch);
    QObject::disconnect(m_watchGone);
    m_loaded = nullptr;
}

void PicturesMadeAhead::Loaded(const QTextDocument& doc) {
    QObject::disconnect(m_watch);
    QObject::disconnect(m_watchGone);
    m_loaded = &doc;
    // Any change of its text (an edit, another report read into it, the
    // document gone) ends what the blocks found at the load say of it.
    m_watch = QObject::connect(&doc, &QTextDocument::contentsChanged, [this] { m_loaded = nullptr; });
    m_watchGone = QObject::connect(&doc, &QObject::destroyed, [this] { m_loaded = nullptr; });
}

const std::vector<FoundScript>* PicturesMadeAhead::ScriptsOf(const QTextDocument& doc) const {
    return m_loaded == &doc ? &m_scripts : nullptr;
}

void PicturesMadeAhead::Start(QStringView text) {
    Clear();
    // A line end of the text is a separator of the document: the same blocks
    // at the same positions, their commands alike for every use a run makes.
    m_scripts = FindScripts(text);
    // A report of less than some hundred thousand lines is in before a drawing
    // is pictured: its pictures are made in the run.
    constexpr qsizetype kLeastText = 4 << 20;
    if (text.size() < kLeastText) return;
    // As many as a run makes together, while this thread loads the report: the
    // rest are made in the run. With one CPU there is nothing to gain ahead.
    const std::size_t ahead = std::min<std::size_t>(4, kv::platform::WorkerThreads() - 1);
    if (ahead == 0) return;
    for (std::string& path : PicturedDrawings(m_scripts)) {
        if (m_pictures.size() == ahead) break;
        if (Holds(path)) continue;
        auto p = std::make_unique<Picture>();
        p->path = std::move(path);
        m_pictures.push_back(std::move(p));
    }
    if (m_pictures.empty()) return;
    // One thread hands them to the workers; this one goes on loading.
    try {
        m_failed = false;
        m_maker = std::thread([this] {
            try {
                // Drawings still being made are pictured as they will stand.
                // Drawings still being made are pictured as their files are
                // written; a picture stands for its file as it is once they
                // are all made, unless a file there before changed meanwhile.
                std::vector<kv::platform::FileStamp> before;
                for (const auto& p : m_pictures) before.push_back(kv::platform::StampOf(p->path));
                kv::platform::RunSideBySideOnThreadsOfTheirOwn(m_pictures.size(), [this](std::size_t k) {
                    Picture& p = *m_pictures[k];
                    p.made = kv::report::MakePicture(p.path, kScriptPictureMm, kScriptPictureMm, p.png);
                });
                kv::platform::WaitForFilesBeingMade();
                for (std::size_t k = 0; k < m_pictures.size(); ++k) {
                    const kv::platform::FileStamp after = kv::platform::StampOf(m_pictures[k]->path);
                    m_pictures[k]->stamp = !before[k].exists || before[k] == after ? after : kv::platform::FileStamp();
                }
            } catch (...) {
                m_failed = true;  // the run makes them again
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the run makes them where they are needed.
        m_pictures.clear();
    }
}

void PicturesMadeAhead::Finish() {
    if (m_maker.joinable()) m_maker.join();
}

bool PicturesMadeAhead::Holds(const std::string& path) const {
    return std::any_of(m_pictures.begin(), m_pictures.end(), [&](const auto& p) { return p->path == path; });
}

bool PicturesMadeAhead::Take(const std::string& path, bool& made, std::string& png) {
    auto it = std::find_if(m_pictures.begin(), m_pictures.end(), [&](const auto& p) { return p->path == path; });
    if (it == m_pictures.end()) return false;
    Finish();
    std::unique_ptr<Picture> picture = std::move(*it);
    m_pictures.erase(it);
    if (m_failed) return false;
    if (!picture->stamp.exists || !(picture->stamp == kv::platform::StampOf(path))) return false;
    made = picture->made;
    png = std::move(picture->png);
    return true;
}

int RunScripts(QTextEdit* edit, const ScriptHooks& hooks) {
    if (!edit) return 0;
    // Script edits are part of loading the report, not the user's to undo.
    QTextDocument* doc = edit->document();
    bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    const int n = RunScripts(*doc, hooks);
    doc->setUndoRedoEnabled(undo);
    QTextCursor c = edit->textCursor();
    c.setPosition(0);
    edit->setTextCursor(c);
    // The pictures change the report's height: the view is told before it
    // paints what they came into, not after.
    if (ReportLayout* layout = ReportLayoutOf(doc); layout) layout->SendSizeNews();
    return n;
}

}  // namespace kv::report::ui

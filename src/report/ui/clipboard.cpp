#include "report/ui/clipboard.h"

#include <algorithm>
#include <vector>

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "report/ui/rtfreader.h"
#include "report/ui/rtfwriter.h"
#include "platform/parallel.h"

namespace kv::report::ui {

namespace {
const char* const kRtfTypes[] = {"text/rtf", "application/rtf", "text/richtext"};
}

std::unique_ptr<QMimeData> ReportMimeData(const QTextDocument& doc) {
    auto data = std::make_unique<QMimeData>();
    // A whole report ends with its paragraph mark, so what is pasted before it
    // keeps its own last line.
    QByteArray rtf = WriteRtf(doc);
    rtf.insert(rtf.lastIndexOf('}'), "\\par\n");
    data->setData("text/rtf", rtf);
    data->setData("application/rtf", rtf);
    QString text = doc.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    data->setText(text);
    return data;
}

bool InsertMimeData(const QMimeData* data, QTextCursor& cursor) {
    if (!data || cursor.isNull()) return false;
    for (const char* type : kRtfTypes)
        if (data->hasFormat(type) && InsertRtf(data->data(type), cursor)) return true;
    if (!data->hasText()) return false;
    cursor.insertText(data->text());
    return true;
}

OfferedText OfferedPlainText(QString raw, const std::atomic<bool>* stop) {
    // Pieces of about a million characters (a couple of milliseconds each).
    // A cut never falls before a low surrogate or a picture, so no surrogate
    // pair is parted, not even one a picture stood in.
    constexpr qsizetype kPiece = 1 << 20;
    const qsizetype size = raw.size();
    std::vector<qsizetype> starts{0};
    for (qsizetype at = kPiece; at < size; at += kPiece) {
        while (at < size && (raw[at].isLowSurrogate() || raw[at] == QChar::ObjectReplacementCharacter)) ++at;
        if (at < size) starts.push_back(at);
    }
    starts.push_back(size);
    const std::size_t pieces = starts.size() - 1;
    std::vector<qsizetype> kept(pieces, 0);
    std::vector<QByteArray> utf8(pieces);
    QChar* const chars = raw.data();
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    // Each piece mapped in place, pictures out (its kept characters at its
    // start), then in UTF-8. Nearly every character is below the marks or
    // none of them: those are passed over at once.
    kv::platform::RunSideBySide(pieces, [&](std::size_t k) {
        if (stopped()) return;
        char16_t* const from = reinterpret_cast<char16_t*>(chars + starts[k]);
        const qsizetype n = starts[k + 1] - starts[k];
        bool pictures = false;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = from[i];
            if (c < QChar::Nbsp) continue;
            if (c == QChar::Nbsp)
                from[i] = u' ';
            else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == 0xfdd0 || c == 0xfdd1)
                from[i] = u'\n';
            else if (c == QChar::ObjectReplacementCharacter)
                pictures = true;
        }
        kept[k] = pictures ? std::remove(from, from + n, char16_t(QChar::ObjectReplacementCharacter)) - from : n;
        utf8[k] = QStringView(from, kept[k]).toUtf8();
    });
    if (stopped()) return {};
    OfferedText made;
    // The pieces closed up where pictures were taken out.
    qsizetype length = kept[0];
    for (std::size_t k = 1; k < pieces; ++k) {
        if (length != starts[k]) std::copy_n(chars + starts[k], kept[k], chars + length);
        length += kept[k];
    }
    raw.truncate(length);
    made.text = std::move(raw);
    if (pieces == 1) {
        made.utf8 = std::move(utf8[0]);
        return made;
    }
    std::vector<qsizetype> at(pieces + 1, 0);
    for (std::size_t k = 0; k < pieces; ++k) at[k + 1] = at[k] + utf8[k].size();
    made.utf8 = QByteArray(at[pieces], Qt::Uninitialized);
    char* const bytes = made.utf8.data();
    kv::platform::RunSideBySide(pieces, [&](std::size_t k) {
        std::copy_n(utf8[k].constData(), utf8[k].size(), bytes + at[k]);
        utf8[k] = QByteArray();
    });
    return made;
}

}  // namespace kv::report::ui

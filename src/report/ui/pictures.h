#pragma once
// Report pictures stay in memory as the PNG or JPEG bytes the report holds: a
// project's combined report has hundreds of them, each some megabytes once
// decoded. They are decoded only where they are drawn, at the size drawn.
#include <QByteArray>
#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QTextObjectInterface>

#include <future>
#include <utility>
#include <vector>

class QTextDocument;

namespace kv::report::ui {

// The RTF picture kind of PNG or JPEG bytes ("pngblip", "jpegblip"); nullptr for
// anything else.
const char* PictureBlip(const QByteArray& bytes);

// Pixel size of PNG or JPEG bytes, read from their header; invalid when they are
// neither or the header is broken.
QSize PictureSize(const QByteArray& bytes);

// Draws a document's pictures: decoded when painted, at the painted size, and
// kept for the next paints within a bounded cache.
class ReportPictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit ReportPictureHandler(QObject* parent = nullptr);
    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;
    // The pictures kept drawn go: a new report's pictures have names of their own.
    void Forget() {
        m_drawn.clear();
        m_ahead.clear();
    }
    // Starts making the picture `name` (its PNG or JPEG `bytes`) as it is
    // drawn at `size` (the document's pixels) on a thread of its own, for its
    // first paint to take: a drawing's picture takes milliseconds to decode and
    // make smaller, which the window thread would spend in that paint. Only a
    // few at once, kept until drawn or forgotten: a report's first ones.
    void MakeAhead(const QString& name, const QByteArray& bytes, const QSizeF& size);

private:
    QCache<QString, QPixmap> m_drawn;  // cost: kilobytes
    std::vector<std::pair<QString, std::future<QImage>>> m_ahead;  // by m_drawn's key
};

// Makes the document's layout draw its pictures through a ReportPictureHandler.
void DrawPicturesOnDemand(QTextDocument* doc);
// Lets go of the pictures drawn for what the document held so far (before it
// takes a new report: the old ones would stay up to the cache's bound).
void ForgetDrawnPictures(QTextDocument* doc);
// ReportPictureHandler::MakeAhead for a picture just put in the document, when
// its layout draws through one.
void MakePictureAhead(QTextDocument* doc, const QString& name, const QByteArray& bytes, const QSizeF& size);

}  // namespace kv::report::ui

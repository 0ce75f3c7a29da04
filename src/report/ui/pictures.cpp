#include "report/ui/pictures.h"

#include "platform/memory.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPaintDevice>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace kv::report::ui {

namespace {

// Decoded pictures kept for repainting: enough for a few screens of them.
constexpr int kCacheKilobytes = 64 * 1024;

bool HasPalette(QImage::Format format) {
    return format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

// The pixels of a picture's block of its own, and their size.
struct OwnPixels {
    void* block;
    std::size_t bytes;
    static void Free(void* info) {
        auto* pixels = static_cast<OwnPixels*>(info);
        kv::platform::UnmapOwnBlock(pixels->block, pixels->bytes, false);
        delete pixels;
    }
};

// A picture of a palette in full colour. A drawing's picture in full colour
// runs to megabytes and lives only until it is made smaller: it takes a block
// of its own, which goes back to the system when it goes (a block of the
// window thread's heap would stay there, free, after the report is shown).
QImage InFullColour(const QImage& image) {
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const std::size_t line = static_cast<std::size_t>(image.width()) * 4;
    const std::size_t bytes = line * static_cast<std::size_t>(image.height());
    if (bytes < kv::platform::kOwnMappingBytes) return image.convertToFormat(format);
    void* block = kv::platform::MapOwnBlock(bytes, false);
    if (!block) return image.convertToFormat(format);
    QImage full(static_cast<uchar*>(block), image.width(), image.height(), static_cast<qsizetype>(line), format,
                OwnPixels::Free, new OwnPixels{block, bytes});
    // Every index has a colour (black past the table's end), so a row is
    // looked up without a test: the pictures of a large report pass here on
    // the window thread as it first paints them.
    QRgb colours[256];
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < table.size() ? table[i] : QRgb(0xff000000u);
        colours[i] = format == QImage::Format_RGB32 ? colour | 0xff000000u : qPremultiply(colour);
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(full.scanLine(y));
        if (image.format() == QImage::Format_Indexed8) {
            const uchar* from = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) to[x] = colours[from[x]];
        } else {
            for (int x = 0; x < image.width(); ++x) to[x] = colours[image.pixelIndex(x, y) & 0xff];
        }
    }
    return full;
}

// A picture of a palette (the drawings' pictures are white, black and red)
// made smaller in its own format comes back in a palette of its own made by
// dithering: grey dots along the rows of its texts. It is made smaller in
// full colour.
QImage Smaller(QImage image, const QSize& size) {
    if (HasPalette(image.format())) image = InFullColour(image);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage Decode(const QVariant& resource, const QSize& size) {
    if (resource.userType() == QMetaType::QImage) {
        QImage image = resource.value<QImage>();
        return size.isValid() && !image.isNull() ? Smaller(std::move(image), size) : image;
    }
    if (resource.userType() == QMetaType::QPixmap) return Decode(resource.value<QPixmap>().toImage(), size);
    QByteArray bytes = resource.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!size.isValid()) return reader.read();
    if (HasPalette(reader.imageFormat())) {
        QImage image = reader.read();
        return image.isNull() ? image : Smaller(std::move(image), size);
    }
    reader.setScaledSize(size);
    return reader.read();
}

// The size of the picture's own pixels; invalid when unknown.
QSize OwnSize(const QVariant& resource) {
    if (resource.userType() == QMetaType::QImage) return resource.value<QImage>().size();
    if (resource.userType() == QMetaType::QPixmap) return resource.value<QPixmap>().size();
    QByteArray bytes = resource.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

// A picture as drawn over `pixels` of the device: made smaller, smoothly,
// once; shown larger, the painter stretches the picture's own pixels: enlarged
// ones could take more memory than there is.
QImage AsDrawn(const QVariant& resource, QSize pixels) {
    const QSize own = OwnSize(resource);
    const bool larger = own.isValid() && (pixels.width() > own.width() || pixels.height() > own.height());
    return Decode(resource, larger ? QSize() : pixels);
}

// The device pixels of a picture drawn over `size` at `ratio`; a side of a
// picture shown beyond reason still counts in an int.
QSize DevicePixels(const QSizeF& size, qreal ratio) {
    const auto side = [ratio](qreal length) { return static_cast<int>(std::clamp(std::ceil(length * ratio), 1.0, 1e9)); };
    return {side(size.width()), side(size.height())};
}

QString DrawnKey(const QString& name, QSize pixels) {
    return QString("%1|%2x%3").arg(name).arg(pixels.width()).arg(pixels.height());
}

// The pictures made ahead at once: a report's first few, those of its first
// screens.
constexpr std::size_t kMostAhead = 4;

// `pixmap` over `rect` (`pixels` on the device), smoothly where it is stretched.
void Draw(QPainter* painter, const QRectF& rect, const QPixmap& pixmap, QSize pixels) {
    if (pixmap.width() >= pixels.width() && pixmap.height() >= pixels.height()) {
        painter->drawPixmap(rect, pixmap, pixmap.rect());
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(rect, pixmap, pixmap.rect());
    painter->restore();
}

}  // namespace

const char* PictureBlip(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return "pngblip";
    if (bytes.startsWith("\xff\xd8\xff")) return "jpegblip";
    return nullptr;
}

QSize PictureSize(const QByteArray& bytes) {
    if (!PictureBlip(bytes)) return {};
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QSize size = QImageReader(&buffer).size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

ReportPictureHandler::ReportPictureHandler(QObject* parent) : QObject(parent) { m_drawn.setMaxCost(kCacheKilobytes); }

QSizeF ReportPictureHandler::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
    const QTextImageFormat f = format.toImageFormat();
    if (f.hasProperty(QTextFormat::ImageWidth) && f.hasProperty(QTextFormat::ImageHeight))
        return QSizeF(f.width(), f.height());
    const QVariant resource = doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
    QSizeF size = resource.userType() == QMetaType::QByteArray ? QSizeF(PictureSize(resource.toByteArray()))
                                                                 : QSizeF(Decode(resource, {}).size());
    if (!size.isValid()) return {};
    if (f.hasProperty(QTextFormat::ImageWidth)) return QSizeF(f.width(), size.height() * f.width() / size.width());
    if (f.hasProperty(QTextFormat::ImageHeight)) return QSizeF(size.width() * f.height() / size.height(), f.height());
    return size;
}

void ReportPictureHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                                      const QTextFormat& format) {
    const QString name = format.toImageFormat().name();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels = DevicePixels(rect.size(), ratio);
    const QString key = DrawnKey(name, pixels);
    if (QPixmap* drawn = m_drawn.object(key)) {
        Draw(painter, rect, *drawn, pixels);
        return;
    }
    QImage image;
    const auto ahead = std::find_if(m_ahead.begin(), m_ahead.end(), [&](const auto& a) { return a.first == key; });
    if (ahead != m_ahead.end()) {
        image = ahead->second.get();
        m_ahead.erase(ahead);
    }
    if (image.isNull()) image = AsDrawn(doc->resource(QTextDocument::ImageResource, QUrl(name)), pixels);
    if (image.isNull()) return;
    auto* pixmap = new QPixmap(QPixmap::fromImage(std::move(image)));
    Draw(painter, rect, *pixmap, pixels);
    const qint64 kilobytes = static_cast<qint64>(pixmap->width()) * pixmap->height() * pixmap->depth() / 8 / 1024;
    m_drawn.insert(key, pixmap, static_cast<int>(std::max<qint64>(1, kilobytes)));
}

void ReportPictureHandler::MakeAhead(const QString& name, const QByteArray& bytes, const QSizeF& size) {
    // At the ratio of the screens' pixels to the document's: a view on a
    // screen of another draws it as ever.
    const QSize pixels = DevicePixels(size, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    if (m_ahead.size() >= kMostAhead) return;
    m_ahead.emplace_back(DrawnKey(name, pixels),
                         std::async(std::launch::async, [bytes, pixels] { return AsDrawn(QVariant(bytes), pixels); }));
}

void MakePictureAhead(QTextDocument* doc, const QString& name, const QByteArray& bytes, const QSizeF& size) {
    if (!doc) return;
    if (auto* handler = dynamic_cast<ReportPictureHandler*>(doc->documentLayout()->handlerForObject(QTextFormat::ImageObject)))
        handler->MakeAhead(name, bytes, size);
}

void DrawPicturesOnDemand(QTextDocument* doc) {
    if (!doc) return;
    doc->documentLayout()->registerHandler(QTextFormat::ImageObject, new ReportPictureHandler(doc));
}

void ForgetDrawnPictures(QTextDocument* doc) {
    if (!doc) return;
    if (auto* handler = dynamic_cast<ReportPictureHandler*>(doc->documentLayout()->handlerForObject(QTextFormat::ImageObject)))
        handler->Forget();
}

}  // namespace kv::report::ui

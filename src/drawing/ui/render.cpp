#include "drawing/ui/render.h"

#include "drawing/png_writer.h"
#include "platform/memory.h"
#include "platform/parallel.h"
#include "platform/services.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QThread>

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace kv::drawing::ui {

namespace {

QColor Rgb(unsigned rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Unsmoothed glyphs up to this size in pixels (the side of a square of the
// glyph's area) come from the font engine's one-bit renderer. Beyond some sixty
// pixels the engine draws outlines, smoothed whatever it is asked.
constexpr double kLargestEngineInkGlyph = 40;

class PainterSurface : public CDrawSurface {
public:
    explicit PainterSurface(QPainter& p) : p_(p), smoothText_(p.testRenderHint(QPainter::TextAntialiasing)) {
        font_.setFamily(DrawingFontFamily());
        if (!smoothText_) {
            // Report pictures must come out the same to the byte on any thread,
            // desktop and history: unhinted glyphs and metrics do not depend on
            // the desktop's hinting setting nor on which glyphs the thread's font
            // engine has loaded before, for which target.
            font_.setStyleStrategy(QFont::NoAntialias);
            font_.setHintingPreference(QFont::PreferNoHinting);
        }
    }

    void Path(const std::vector<double>& xy, bool closed, unsigned rgb, double width,
              const std::vector<double>& dashes) override {
        if (xy.size() < 4) return;
        QPen pen(Rgb(rgb));
        pen.setWidthF(width);
        pen.setCosmetic(true);
        if (!dashes.empty()) {
            // Qt measures dashes in pen widths; a cosmetic pen is one pixel wide.
            QList<qreal> pattern;
            for (double d : dashes) pattern << std::max(d, 1.0);
            if (pattern.size() % 2) pattern << pattern.back();
            pen.setDashPattern(pattern);
        }
        p_.setPen(pen);
        p_.setBrush(Qt::NoBrush);
        QPolygonF& poly = Points(xy);
        if (closed) p_.drawPolygon(poly);
        else p_.drawPolyline(poly);
    }

    void Fill(const std::vector<double>& xy, unsigned rgb) override {
        if (xy.size() < 6) return;
        QPolygonF& poly = Points(xy);
        QPen pen(Rgb(rgb));
        pen.setCosmetic(true);
        p_.setPen(pen);  // thin bands still show as one pixel
        p_.setBrush(Rgb(rgb));
        p_.drawPolygon(poly, Qt::WindingFill);
    }

    void Text(double x, double y, double height, double width, double angle, const std::string& utf8,
              unsigned rgb) override {
        if (height < SmallestTextHeight() || width <= 0) return;
        if (height > 20000) return;              // zoomed far into one character
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        // The SHX cell height is the height of a capital or a Chinese character; the
        // TrueType face is scaled so its characters fill the same cell and width.
        font_.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 1.1))));
        const QFontMetricsF fm(font_);
        const double advance = fm.horizontalAdvance(text);
        if (advance <= 0) return;
        p_.save();
        p_.translate(x, y);
        p_.rotate(angle);
        p_.scale(width / advance, 1.0);
        // The one-bit renderer's dropout control gives a stroke thinner than a
        // pixel (the upright strokes of narrowed characters) the pixel that
        // filling the outline by pixel centres leaves out.
        if (smoothText_ || font_.pixelSize() * std::sqrt(width / advance) <= kLargestEngineInkGlyph) {
            p_.setFont(font_);
            p_.setPen(Rgb(rgb));
            p_.drawText(QPointF(0, 0), text);
        } else {
            // Large glyphs' outlines filled unsmoothed keep the ink's one colour;
            // their strokes are pixels wide.
            QPainterPath outline;
            outline.addText(QPointF(0, 0), font_, text);
            p_.fillPath(outline, Rgb(rgb));
        }
        p_.restore();
    }

    double SmallestTextHeight() const override { return 1.5; }  // too small to read

private:
    // The points of `xy` in one polygon kept from call to call: a drawing's
    // paths are many and short.
    QPolygonF& Points(const std::vector<double>& xy) {
        poly_.clear();
        for (std::size_t i = 0; i + 1 < xy.size(); i += 2) poly_ << QPointF(xy[i], xy[i + 1]);
        return poly_;
    }

    QPainter& p_;
    QFont font_;
    bool smoothText_;
    QPolygonF poly_;
};

}  // namespace

QString DrawingFontFamily() { return QStringLiteral("WenQuanYi Micro Hei"); }

bool SetUpDrawingFont() {
    // By its own name: under a Chinese locale the font list gives 文泉驿微米黑.
    if (QFontDatabase::hasFamily(DrawingFontFamily())) return true;
    kv::MessageBox("找不到绘图字体 " + DrawingFontFamily().toStdString() +
                       " ，图中的汉字将以其它字体显示。\n请安装 fonts-wqy-microhei。",
                   kv::MB_OK | kv::MB_ICONWARNING);
    return false;
}

void RenderDrawing(QPainter& painter, const DXF& dxf, const CFCoor& coor, float textFactor,
                   bool whitePaper, bool antialias) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, antialias);
    PainterSurface surface(painter);
    dxf.Draw(surface, coor, textFactor, whitePaper);
    painter.restore();
}

bool FitExtent(const CFRect& extent, int w, int h, CFCoor& coor) {
    if (w <= 0 || h <= 0) return false;
    double ew = extent.Width(), eh = extent.Height();
    if (!(ew >= 0) || !(eh >= 0)) return false;
    const double mw = std::max(ew * 1.1, 1e-6), mh = std::max(eh * 1.1, 1e-6);
    double s = std::min(w / mw, h / mh);
    if (ew <= 0 && eh <= 0) s = 1.0;  // a single point: any scale shows it
    const double cx = (double(extent.left) + extent.right) / 2, cy = (double(extent.bottom) + extent.top) / 2;
    coor.SetScale(s);
    coor.SetOrigin(cx - w / 2.0 / s, cy + h / 2.0 / s);
    return true;
}

QImage RenderDxfToImage(const DXF& dxf, int w, int h, bool whitePaper) {
    QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(whitePaper ? Qt::white : Qt::black);
    CFRect r;
    CFCoor coor;
    if (dxf.GetFRect(r) && FitExtent(r, image.width(), image.height(), coor)) {
        QPainter p(&image);
        RenderDrawing(p, dxf, coor, 1.0f, whitePaper);
    }
    return image;
}

namespace {

// A picture's pixels, freshly filled for every picture: a report's picture is
// some megabytes, which in 4 kB pages took as long to fault in as the picture
// took to draw. One of a megabyte or more comes in 2 MB pages, a block of its
// own that goes back to the system when the picture is done.
QImage PictureImage(int w, int h) {
    constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
    const qsizetype line = static_cast<qsizetype>(w) * 4;
    const std::size_t bytes = static_cast<std::size_t>(line) * static_cast<std::size_t>(h);
    if (bytes < (1u << 20)) return QImage(w, h, kFormat);
    const std::size_t blockBytes = std::max(bytes, kv::platform::kLargePageBlockBytes);
    void* block = kv::platform::AllocateInLargePages(blockBytes);
    if (!block) return QImage();
    // Filled white at once: its pages are readied side by side first.
    kv::platform::ReadyPagesSideBySide(block, bytes);
    return QImage(static_cast<uchar*>(block), w, h, line, kFormat, kv::platform::FreeLargePages, block);
}

bool MakeReportPngHere(const DXF& dxf, double widthMm, double heightMm, float textFactor, std::string& png) {
    png.clear();
    CFRect r;
    if (!(widthMm > 0) || !(heightMm > 0) || !dxf.GetFRect(r)) return false;
    const double w = std::max(1e-5, std::fabs(static_cast<double>(r.right) - r.left) * 1.1);
    const double h = std::max(1e-5, std::fabs(static_cast<double>(r.top) - r.bottom) * 1.1);
    if (!std::isfinite(w) || !std::isfinite(h)) return false;
    // Pixels a drawing unit, for the size the picture is printed at.
    double px = std::min(widthMm / w, heightMm / h) * kReportPictureDpi / 25.4;
    // A box of some metres: the picture keeps its proportions at fewer pixels.
    constexpr double kMaxSide = 8000;
    px = std::min(px, kMaxSide / std::max(w, h));
    const int pw = static_cast<int>(std::clamp(std::round(w * px), 1.0, kMaxSide));
    const int ph = static_cast<int>(std::clamp(std::round(h * px), 1.0, kMaxSide));
    QImage image = PictureImage(pw, ph);
    if (image.isNull()) return false;
    image.fill(Qt::white);
    CFCoor coor;
    if (FitExtent(r, pw, ph, coor)) {
        // Pure ink colours: at print resolution smoothing adds nothing to read,
        // and the few colours make a palette picture a tenth the size.
        QPainter p(&image);
        RenderDrawing(p, dxf, coor, textFactor, true, false);
    }
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    if (kv::drawing::EncodePalettePng(pixels, pw, ph, static_cast<std::size_t>(image.bytesPerLine()) / 4, png))
        return true;
    // More colours than a palette holds (a drawing of many colour numbers).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return false;
    png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

// The window thread's pictures are drawn on one thread kept for them. A
// thread's font engines and caches are shared by everything it draws: on the
// window thread, after the views' smoothed texts, the largest grid's large
// titles came out a few edge pixels apart from the same pictures drawn on a
// worker. A thread that draws nothing but pictures gives the same bytes as a
// fresh one, and keeps its font caches warm from picture to picture.
class PictureThread {
public:
    static PictureThread& Instance() {
        static PictureThread instance;
        return instance;
    }
    ~PictureThread() { Stop(); }

    // Runs `job` on the picture thread and waits for it; false (nothing run)
    // when there is no such thread to be had.
    bool Run(const std::function<void()>& job) {
        std::unique_lock lock(m_mutex);
        if (m_stopped) return false;
        if (!m_thread) {
            // A thread of Qt's own: what Qt keeps for a thread that draws text
            // (its font engines and caches) goes with it when it ends.
            m_thread.reset(QThread::create([this] { Serve(); }));
            m_thread->start();
            if (!m_thread->isRunning()) {  // the system gave no thread
                m_thread.reset();
                m_stopped = true;
                return false;
            }
            // Its font caches go before the application's fonts do.
            qAddPostRoutine([] { Instance().Stop(); });
        }
        m_job = &job;
        m_done = false;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return m_done; });
        // What the first picture made of Qt's (its per-thread font cache among
        // it) is torn down at exit after whatever was set up before it: the
        // thread ends first, while that still stands, and leaves nothing behind.
        if (!m_endsAtExit) {
            m_endsAtExit = true;
            std::atexit([] { Instance().Stop(); });
        }
        return true;
    }

private:
    void Serve() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_job || m_stopping; });
            if (m_stopping) return;
            const std::function<void()>* job = m_job;
            lock.unlock();
            (*job)();
            lock.lock();
            m_job = nullptr;
            m_done = true;
            m_wake.notify_all();
        }
    }

    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = m_stopped = true;
            m_wake.notify_all();
        }
        if (m_thread) m_thread->wait();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<QThread> m_thread;
    const std::function<void()>* m_job = nullptr;
    bool m_done = false, m_stopping = false, m_stopped = false, m_endsAtExit = false;
};

}  // namespace

bool MakeReportPng(const DXF& dxf, double widthMm, double heightMm, float textFactor, std::string& png) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return MakeReportPngHere(dxf, widthMm, heightMm, textFactor, png);
    bool made = false;
    const std::function<void()> job = [&] { made = MakeReportPngHere(dxf, widthMm, heightMm, textFactor, png); };
    // No thread to be had: drawn here.
    if (!PictureThread::Instance().Run(job)) job();
    return made;
}

bool RenderDxfFileToPng(const QString& dxfPath, const QString& pngPath, int w, int h) {
    if (w <= 0 || h <= 0) return false;
    DXF dxf;
    dxf.Read_FileDxf_To_Mem(dxfPath.toUtf8().constData());
    const QImage image = RenderDxfToImage(dxf, w, h, true);
    return image.save(pngPath, "PNG");
}

}  // namespace kv::drawing::ui

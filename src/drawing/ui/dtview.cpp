/*
 * Shows a drawing in a widget through one view transform, coor_, which zooming, fitting, panning
 * with the hand tool and framing with the window tool change; the commands and mouse tools first
 * save the previous view in a history of up to 64 that OnShowPre steps back through. PaintAside
 * paints a frame on another thread from a snapshot of drawing, view, size, pixel ratio and text
 * ratio, and the widget's own paint uses it only while all of these still match. Printing scales
 * the view to the page between BeginPrinting and EndPrinting. CDxfWnd shows its own copy of a
 * drawing, and CreateDxfWnd sets one in a dialog where a placeholder stood.
 */
#include "drawing/ui/dtview.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <system_error>

#include "drawing/picture.h"
#include "drawing/ui/render.h"
#include "platform/ui/printer.h"

// Text ratio handed to every render; a frame painted aside goes stale once it changes.
float G_RatioText = 1.0f;
// The view BeginPrinting saves and EndPrinting puts back, so the two must be called in pairs.
CFCoor G_ConCoor_bak;

namespace kv::drawing::ui {
// The scale by which the drawing, as it fills the window, fills the page instead: a window of
// 800×600 and a page of 4800×3000 give min(6, 5) = 5. A width or height of zero or less counts as
// 10.
double PrintScaleFactor(int clientW, int clientH, int pageW, int pageH) {
    const double cw = clientW > 0 ? clientW : 10;
    const double ch = clientH > 0 ? clientH : 10;
    return std::min(pageW / cw, pageH / ch);
}
}  // namespace kv::drawing::ui

using namespace kv::drawing::ui;

CDtView::CDtView(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle black before drawing, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setMinimumSize(50, 50);
}

// A painting thread may still be reading the drawing; this waits for it before the widget goes.
CDtView::~CDtView() { DropFrameAside(); }

void CDtView::SetDrawing(const DXF* dxf) {
    // Another drawing may stand where the last one stood: its frame goes.
    DropFrameAside();
    dxf_ = dxf;
    update();
}

std::shared_future<void> CDtView::PaintAside() {
    DropFrameAside();
    // An empty future tells the caller that nothing is being painted.
    if (!dxf_ || !isVisible() || width() <= 0 || height() <= 0) return {};
    FrameAside frame;
    frame.dxf = dxf_;
    frame.coor = coor_;
    frame.size = size();
    frame.dpr = devicePixelRatioF();
    frame.ratio = G_RatioText;
    frame.image = std::make_shared<QImage>();
    // As paintEvent paints: black, then the drawing in the widget's own units.
    // Without a thread to be had, the view's own paint paints it.
    try {
        // Everything is captured by value, so the thread never reads the widget; it does read
        // *dxf, which is why SetDrawing and the destructor drop the frame, waiting for it, before
        // the drawing can change or go.
        frame.done = std::async(std::launch::async, [dxf = frame.dxf, coor = frame.coor, size = frame.size,
                                                     dpr = frame.dpr, ratio = frame.ratio, image = frame.image] {
                         QImage painted((size.toSizeF() * dpr).toSize(), QImage::Format_RGB32);
                         painted.setDevicePixelRatio(dpr);
                         painted.fill(Qt::black);
                         QPainter p(&painted);
                         RenderDrawing(p, *dxf, coor, ratio, false);
                         p.end();
                         *image = std::move(painted);
                     }).share();
    } catch (const std::system_error&) {
        // Without a thread the frame is simply not kept, and the next paint renders directly.
        return {};
    }
    aside_ = std::move(frame);
    return aside_->done;
}

void CDtView::DropFrameAside() {
    if (!aside_) return;
    // Waiting here keeps the thread from writing into an image that is being released.
    if (aside_->done.valid()) aside_->done.wait();
    aside_.reset();
}

const QImage* CDtView::TakeFrameAside() {
    if (!aside_) return nullptr;
    const FrameAside& f = *aside_;
    // The frame is shown only if drawing, view, size, pixel ratio and text ratio are all as they
    // were when it was painted; any difference drops it. A matching frame stays kept and serves
    // later paints too.
    if (f.dxf != dxf_ || !(f.coor == coor_) || f.size != size() || f.dpr != devicePixelRatioF() ||
        f.ratio != G_RatioText) {
        DropFrameAside();
        return nullptr;
    }
    // Blocks until the thread has finished, so a paint may wait for it.
    f.done.wait();
    return f.image->isNull() ? nullptr : f.image.get();
}

int CDtView::GetExtent(CFPoint& lowerLeft, CFPoint& upperRight) {
    if (!dxf_) return 0;
    CFRect r;
    dxf_->GetFRect(r);
    // Screen y grows downward, so the drawing's lower-left pairs left with bottom.
    lowerLeft = {r.left, r.bottom};
    upperRight = {r.right, r.top};
    // Returns 0 with no drawing and leaves both points as they were.
    return 1;
}

void CDtView::PushHistory() {
    // A view equal to the last one saved is not saved twice.
    if (!history_.empty() && history_.back() == coor_) return;
    history_.push_back(coor_);
    // Beyond 64 views the oldest is dropped.
    if (history_.size() > 64) history_.erase(history_.begin());
}

// Scales by `factor` while the drawing point under widget point d stays under it. For example, at
// scale 2 with d = (100, 50) over p = (10, 20), a factor of 2 gives scale 4 and origin (10 − 25,
// 20 + 12.5) = (−15, 32.5).
void CDtView::ZoomAbout(double factor, QPointF d) {
    // Written as !(factor > 0) so that zero, negative and NaN factors are all refused.
    if (!(factor > 0)) return;
    const CFPoint p = coor_.DPtoFP(d.x(), d.y());
    const double s = coor_.GetScale() * factor;
    // A scale beyond 1e-12 to 1e12 leaves the view unchanged.
    if (s > 1e12 || s < 1e-12) return;
    coor_.SetScale(s);
    coor_.SetOrigin(p.x - d.x() / s, p.y + d.y() / s);
    // The view is no longer a fit, so a resize will not refit it.
    fitted_ = 0;
    update();
}

void CDtView::OnShowZoomIn() {
    PushHistory();
    ZoomAbout(2.0, QPointF(width() / 2.0, height() / 2.0));
}

void CDtView::OnShowZoomOut() {
    PushHistory();
    ZoomAbout(0.5, QPointF(width() / 2.0, height() / 2.0));
}

// Fits the drawing's extent into the widget, then scales about the window centre by `factor`, so
// 0.9 leaves a margin around the fit. The factor is kept in fitted_, so resizes refit at the same
// factor.
bool CDtView::Fit(double factor) {
    CFPoint lb, rt;
    if (!GetExtent(lb, rt)) return false;
    CFCoor fitted = coor_;
    // A widget of zero width or height is treated as 1 pixel.
    if (!FitExtent({lb.x, lb.y, rt.x, rt.y}, std::max(width(), 1), std::max(height(), 1), fitted)) return false;
    if (factor != 1) {
        const double wx = width() / 2.0, wy = height() / 2.0;
        const CFPoint centre = fitted.DPtoFP(wx, wy);
        const double scale = fitted.GetScale() * factor;
        fitted.SetScale(scale);
        fitted.SetOrigin(centre.x - wx / scale, centre.y + wy / scale);
    }
    coor_ = fitted;
    fitted_ = factor;
    update();
    return true;
}

void CDtView::OnShowAll() {
    const CFCoor before = coor_;
    if (!Fit(1.0)) return;
    // The view before the fit is the one to go back to.
    const CFCoor fitted = coor_;
    // Putting back the earlier view for a moment lets PushHistory save it rather than the fit.
    coor_ = before;
    PushHistory();
    coor_ = fitted;
}

void CDtView::ShowAllScaled(double factor) {
    CFPoint lb, rt;
    if (!GetExtent(lb, rt)) return;  // nothing to fit, nothing to scale
    // OnShowAll first, so history holds the view before the scaled fit; Fit(factor) then also
    // keeps the factor for resizes.
    OnShowAll();
    Fit(factor);
}

void CDtView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A window tiled, cascaded or laid out anew shows its drawing whole again,
    // unless the user chose what to see.
    const double factor = fitOnResize_ > 0 ? fitOnResize_ : fitted_;
    if (factor > 0) Fit(factor);
}

void CDtView::OnShowMove() {
    tool_ = Tool::Move;
    setCursor(Qt::OpenHandCursor);
}

void CDtView::OnShowRect() {
    tool_ = Tool::Window;
    setCursor(Qt::CrossCursor);
}

void CDtView::OnShowAgain() { update(); }

void CDtView::OnShowPre() {
    if (history_.empty()) return;
    coor_ = history_.back();
    history_.pop_back();
    // Going back is not a fit, so resizes keep the restored view.
    fitted_ = 0;
    update();
}

// False for an unknown id, so the caller can hand that id on elsewhere.
bool CDtView::DoCommand(int id) {
    switch (id) {
        case ID_SHOW_ZOOMOUT: OnShowZoomOut(); return true;
        case ID_SHOW_ZOOMIN: OnShowZoomIn(); return true;
        case ID_SHOW_ALL: OnShowAll(); return true;
        case ID_SHOW_MOVE: OnShowMove(); return true;
        case ID_SHOW_RECT: OnShowRect(); return true;
        case ID_SHOW_AGAIN: OnShowAgain(); return true;
        case ID_SHOW_PRE: OnShowPre(); return true;
        default: return false;
    }
}

void CDtView::OnDraw(QPainter& painter) {
    if (!dxf_) return;
    // The view's own paint shows a frame painted aside of it as it is.
    if (painter.device() == this) {
        if (const QImage* frame = TakeFrameAside()) {
            painter.drawImage(QPointF(0, 0), *frame);
            return;
        }
    }
    RenderDrawing(painter, *dxf_, coor_, G_RatioText, false);
}

void CDtView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    OnDraw(p);
    // The rubber band of the window tool is drawn over the drawing while it is being dragged.
    if (dragging_ && tool_ == Tool::Window) {
        QPen pen(Qt::white);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(dragStart_, dragNow_).normalized());
    }
}

void CDtView::mousePressEvent(QMouseEvent* e) {
    // The right button cancels any tool and any drag.
    if (e->button() == Qt::RightButton) {
        // The right button ends a tool.
        tool_ = Tool::None;
        dragging_ = false;
        setCursor(Qt::CrossCursor);
        update();
        return;
    }
    if (e->button() != Qt::LeftButton || tool_ == Tool::None) return;
    dragging_ = true;
    dragStart_ = dragNow_ = e->position().toPoint();
    dragStartCoor_ = coor_;
    if (tool_ == Tool::Move) {
        // The view is saved once when the drag starts, so a whole pan is one step back.
        PushHistory();
        setCursor(Qt::ClosedHandCursor);
    }
}

void CDtView::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    dragNow_ = e->position().toPoint();
    if (tool_ == Tool::Move) {
        const double s = dragStartCoor_.GetScale();
        // Each move recomputes the pan from the view at drag start, so no rounding builds up over
        // many moves.
        coor_ = dragStartCoor_;
        // Moving the mouse right moves the origin left by the same distance in drawing units;
        // screen y runs opposite to drawing y, hence the plus sign.
        coor_.SetOrigin(dragStartCoor_.OriginX() - (dragNow_.x() - dragStart_.x()) / s,
                        dragStartCoor_.OriginY() + (dragNow_.y() - dragStart_.y()) / s);
        fitted_ = 0;
    }
    update();
}

void CDtView::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    dragNow_ = e->position().toPoint();
    if (tool_ == Tool::Move) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    if (tool_ == Tool::Window) {
        const QRect r = QRect(dragStart_, dragNow_).normalized();
        // The window tool ends after one frame, whether or not it zoomed.
        tool_ = Tool::None;
        // A frame smaller than 3 pixels on either side counts as a click and does not zoom.
        if (r.width() >= 3 && r.height() >= 3) {
            const CFPoint a = coor_.DPtoFP(r.left(), r.bottom());
            const CFPoint b = coor_.DPtoFP(r.right(), r.top());
            CFCoor fitted = coor_;
            // The framed area fills the window (FitExtent adds a small margin).
            if (FitExtent({a.x, a.y, b.x, b.y}, width(), height(), fitted)) {
                PushHistory();
                coor_ = fitted;
                fitted_ = 0;
            }
        }
        update();
    }
}

void CDtView::wheelEvent(QWheelEvent* e) {
    // A notch is 120 units: 240 gives 2 steps and a factor of 1.25² = 1.5625, −120 gives 0.8.
    // Integer division turns deltas under 120 into 0, and these are ignored.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    PushHistory();
    ZoomAbout(std::pow(1.25, steps), e->position());
}

void CDtView::BeginPrinting(int pageW, int pageH) {
    G_ConCoor_bak = coor_;
    // Only the scale changes; the origin is kept as it was.
    coor_.SetScale(coor_.GetScale() * PrintScaleFactor(width(), height(), pageW, pageH));
}

void CDtView::EndPrinting() { coor_ = G_ConCoor_bak; }

void CDtView::PrintTo(QPagedPaintDevice& device) {
    // The printable rectangle in device pixels at its logical resolution, against which the window
    // is scaled.
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    QPainter p;
    // If the device cannot be opened, the view is never altered.
    if (!p.begin(&device)) return;
    BeginPrinting(page.width(), page.height());
    if (dxf_) RenderDrawing(p, *dxf_, coor_, G_RatioText, true);
    EndPrinting();
    p.end();
}

void CDtView::ShowPrintPreview() {
    QPrintPreviewDialog dlg(&kv::platform::ui::SharedPrinter(), this);
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pr) { PrintTo(*pr); });
    dlg.exec();
}

void CDtView::ShowPrintDialog() {
    QPrinter& printer = kv::platform::ui::SharedPrinter();
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() == QDialog::Accepted) PrintTo(printer);
}

QImage CDtView::MakePicture() const {
    if (!dxf_) return {};
    CFRect r;
    dxf_->GetFRect(r);
    const PictureLayout layout = ComputePictureLayout(r);
    // At least 1×1 pixels, so an empty layout still yields a valid image.
    QImage image(std::max(layout.extentW, 1), std::max(layout.extentH, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Dots per metre so that the picture measures its hundredths of a millimetre.
    image.setDotsPerMeterX(static_cast<int>(std::lround(layout.extentW * 100000.0 / std::max(layout.sizeW_01mm, 1))));
    image.setDotsPerMeterY(static_cast<int>(std::lround(layout.extentH * 100000.0 / std::max(layout.sizeH_01mm, 1))));
    QPainter p(&image);
    RenderDrawing(p, *dxf_, layout.Coor(), G_RatioText, true);
    return image;
}

bool CDtView::MakeReportPicture(double widthMm, double heightMm, std::string& png) const {
    png.clear();
    // False, with `png` empty, when there is no drawing.
    return dxf_ && MakeReportPng(*dxf_, widthMm, heightMm, G_RatioText, png);
}

namespace {

// The temporary folder is shared with other users: the picture is written only
// into a plain file of our own, never through a link someone left in its place.
bool WritePrivatePicture(const QString& file, const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    // The picture is encoded in memory first, so the file is opened only once the bytes are ready.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return false;
    const QByteArray path = QFile::encodeName(file);
    // Without waiting: a pipe left under the name in the shared folder has no reader, and
    // an opening that waited for one would hold the window for ever.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    // Refuses anything that is not a regular file owned by this user with a single link. It
    // truncates only after these checks, so a file failing them is left untouched.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
              ::ftruncate(fd, 0) == 0;
    for (qsizetype done = 0; ok && done < png.size();) {
        const ssize_t n = ::write(fd, png.constData() + done, static_cast<size_t>(png.size() - done));
        // A write interrupted by a signal is tried again; a write of zero bytes ends the loop as a
        // failure.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += n;
    }
    // A failed close also counts as a failed write.
    return ::close(fd) == 0 && ok;
}

}  // namespace

int CDtView::CopyToClipboard() {
    if (!dxf_) return 0;
    const QImage picture = MakePicture();
    // The file stays in the temporary folder and is rewritten by the next copy.
    const QString tempFolder = QDir::tempPath();
    // Returns 0 when there is no drawing, no temporary folder, no picture or the file could not be
    // written. The clipboard is set only after the file is written.
    if (tempFolder.isEmpty() || !QDir(tempFolder).exists()) return 0;
    const QString file = QDir(tempFolder).filePath(QStringLiteral("~vj_tmp.png"));
    if (picture.isNull() || !WritePrivatePicture(file, picture)) return 0;
    QApplication::clipboard()->setImage(picture);
    return 1;
}

// ------------------------------------------------------------------ CDxfWnd

CDxfWnd::CDxfWnd(QWidget* parent) : CDtView(parent), own_(std::make_unique<CBase_SGT>()) {
    SetDrawing(own_.get());
}

void CDxfWnd::SetDxf(const DXF& dxf) {
    // The window's own drawing is emptied before the copy goes in, so it never holds two drawings.
    own_->New_MemDxf();
    own_->InsertDxf(dxf, 0, 0, 0, 1, 1);
    SetDrawing(own_.get());
    OnShowAll();
}

int CreateDxfWnd(QWidget* dialog, CDxfWnd* wnd, int placeholderId, int border) {
    if (!dialog || !wnd) return 0;
    // The placeholder is the dialog child whose object name is the decimal id.
    QWidget* place = dialog->findChild<QWidget*>(QString::number(placeholderId));
    if (!place) return 0;
    QWidget* parent = place->parentWidget() ? place->parentWidget() : dialog;
    wnd->setParent(parent);
    // Takes the placeholder's place, inset by `border` on every side, within the placeholder's
    // parent.
    wnd->setGeometry(place->geometry().adjusted(border, border, -border, -border));
    place->hide();
    wnd->show();
    wnd->All();
    return 1;
}

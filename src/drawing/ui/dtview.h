#pragma once
#include <string>
// CDtView: the drawing canvas. It shows one drawing on a black background through
// a CFCoor mapping and gives the zoom commands (in, out, all, move, window,
// again, previous), printing at page scale and the copy as a picture. The
// shell's drawing view and the preview windows are built on it.
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/base_sgt.h"

class QPagedPaintDevice;

// Text-height factor of every drawing view (texts are scaled about their insertion point).
extern float G_RatioText;
// The view's mapping while a print job has it enlarged.
extern CFCoor G_ConCoor_bak;

// Command ids of the zoom tool bar.
namespace kv::drawing::ui {
inline constexpr int ID_SHOW_ZOOMOUT = 57013;
inline constexpr int ID_SHOW_ZOOMIN = 57014;
inline constexpr int ID_SHOW_ALL = 57015;
inline constexpr int ID_SHOW_MOVE = 57016;
inline constexpr int ID_SHOW_RECT = 57017;
inline constexpr int ID_SHOW_AGAIN = 57018;
inline constexpr int ID_SHOW_PRE = 57019;

// Page scale of a print: the smaller of page width / client width and page height
// / client height, a zero client side counting as 10.
double PrintScaleFactor(int clientW, int clientH, int pageW, int pageH);
}  // namespace kv::drawing::ui

class CDtView : public QWidget {
    Q_OBJECT
public:
    enum class Tool { None, Move, Window };

    explicit CDtView(QWidget* parent = nullptr);
    ~CDtView() override;

    // The drawing to show; the view does not own it. nullptr shows nothing.
    void SetDrawing(const DXF* dxf);
    const DXF* Drawing() const { return dxf_; }

    // Paints the drawing as the view now shows it into a frame on a thread of
    // its own, so that the window thread does not: the next paint of the view
    // shows that frame, waiting for what is left of it, as long as the view has
    // not changed since (its drawing, mapping, size, device pixel ratio and the
    // texts' height factor). The drawing must stay as it is until the frame is
    // done (the future returned; not valid when there is nothing to paint).
    std::shared_future<void> PaintAside();
    // Forgets a frame painted aside, after waiting for its painting.
    void DropFrameAside();

    // Extent of what the view shows: 1 with the lower-left and upper-right
    // corners, 0 when there is nothing. Views over other data override it.
    virtual int GetExtent(CFPoint& lowerLeft, CFPoint& upperRight);

    CFCoor& Coor() { return coor_; }
    const CFCoor& Coor() const { return coor_; }
    Tool CurrentTool() const { return tool_; }

    void OnShowZoomIn();
    void OnShowZoomOut();
    void OnShowAll();
    // The whole drawing, then at `factor` of that scale about the window's centre;
    // nothing without a drawing.
    void ShowAllScaled(double factor);
    // From now on every change of the window's size shows it all again at
    // `factor`, whatever the view shows then (0: as long as it shows all).
    void FitOnResize(double factor) { fitOnResize_ = factor; }
    // Whether the view shows all (at some factor) as it was last fitted: a
    // change of its size fits it again; a zoom or move of the user's ends it.
    bool ShowsAll() const { return fitted_ > 0; }
    void OnShowMove();    // left-button drags move the drawing until the right button
    void OnShowRect();    // the next left-button drag frames the area to show
    void OnShowAgain();   // redraw as it is
    void OnShowPre();     // back to the view before the last change
    // Runs a zoom command by id; false for an id that is not one.
    bool DoCommand(int id);

    // Printing: the page shows what the window shows, enlarged to the page.
    void BeginPrinting(int pageW, int pageH);
    void EndPrinting();
    // Prints the drawing on `device` (a printer or a PDF writer) at page scale.
    void PrintTo(QPagedPaintDevice& device);
    void ShowPrintPreview();
    void ShowPrintDialog();

    // The drawing as a picture (2000 units on its longer side, 160 mm when
    // pasted) on the clipboard, also written to "~vj_tmp.png" in the temporary
    // folder. 1 on success; 0 with the clipboard unchanged when there is no
    // drawing or the picture cannot be written.
    int CopyToClipboard();
    // The picture that CopyToClipboard puts on the clipboard (null without a drawing).
    QImage MakePicture() const;
    // The drawing as a report picture printed in a box of widthMm × heightMm
    // (MakeReportPng); false without a drawing.
    bool MakeReportPicture(double widthMm, double heightMm, std::string& png) const;

protected:
    // Paints the drawing; overlays follow.
    virtual void OnDraw(QPainter& painter);
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    void PushHistory();
    void ZoomAbout(double factor, QPointF devicePoint);
    // Shows the whole drawing at `factor` of the fitted scale; false with nothing to fit.
    bool Fit(double factor);

private:
    // The frame painted aside, and what it was painted of.
    struct FrameAside {
        const DXF* dxf = nullptr;
        CFCoor coor;
        QSize size;
        qreal dpr = 1;
        float ratio = 1;
        std::shared_ptr<QImage> image;
        std::shared_future<void> done;
    };
    // The frame painted aside when it shows the view as it is now (waiting for
    // its end); null, with the frame forgotten, when the view changed since.
    const QImage* TakeFrameAside();

    const DXF* dxf_ = nullptr;
    std::optional<FrameAside> aside_;
    CFCoor coor_;
    std::vector<CFCoor> history_;
    Tool tool_ = Tool::None;
    bool dragging_ = false;
    QPoint dragStart_, dragNow_;
    CFCoor dragStartCoor_;
    double fitOnResize_ = 0;
    // The factor the view shows all at, kept through changes of its size
    // (tiled windows, a dialog laid out after the drawing was fitted); 0 once
    // the user zoomed or moved it. A new view shows all.
    double fitted_ = 1;
};

// A small preview window of one drawing that it owns (table-window dialogs):
// the dialog draws into Dxf() with the pen calls and then calls All().
class CDxfWnd : public CDtView {
    Q_OBJECT
public:
    explicit CDxfWnd(QWidget* parent = nullptr);
    CBase_SGT& Dxf() { return *own_; }
    // Replaces the drawing with a copy of `dxf` and shows it all.
    void SetDxf(const DXF& dxf);
    void All() { OnShowAll(); }

private:
    std::unique_ptr<CBase_SGT> own_;
};

// Puts `wnd` over the dialog's placeholder control (objectName = the id as
// decimal text) and hides the placeholder. 1, or 0 when there is no such control.
int CreateDxfWnd(QWidget* dialog, CDxfWnd* wnd, int placeholderId, int border = 5);

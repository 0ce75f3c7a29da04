// What the report layout draws as a text view's own layout does: the
// paragraphs, pictures and flat tables of a report. Rich text from elsewhere
// (lists, rules, frames, tables in tables, merged cells, sizes by content...)
// holds more, and is left to the text view's layout.
#include "report/ui/reportlayout.h"
#include "report/ui/rtfwriter.h"

#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextLength>
#include <QTextTable>

namespace kv::report::ui {

namespace {

// Character properties: QTextLayout draws them, whichever layout places the lines.
bool DrawnCharProperty(int id) {
    return (id >= QTextFormat::FirstFontProperty && id <= QTextFormat::LastFontProperty) ||
           (id >= QTextFormat::TextUnderlineColor && id <= QTextFormat::TextBaselineOffset) ||
           (id >= QTextFormat::IsAnchor && id <= QTextFormat::OldFontStretch) || id == QTextFormat::OldTextUnderlineColor ||
           id == QTextFormat::ForegroundBrush || id == QTextFormat::BackgroundBrush;
}

bool DrawnCharFormat(const QTextFormat& format) {
    const int object = format.objectType();
    const auto props = format.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        const int id = it.key();
        // The object a frame's marks and cells belong to: frames are known from their tree.
        if (DrawnCharProperty(id) || id == QTextFormat::ObjectType || id == QTextFormat::ObjectIndex) continue;
        if (object == QTextFormat::ImageObject &&
            (id == QTextFormat::ImageName || id == QTextFormat::ImageTitle || id == QTextFormat::ImageAltText ||
             id == QTextFormat::ImageWidth || id == QTextFormat::ImageHeight || id == QTextFormat::ImageQuality))
            continue;
        // A cell spanning one row and one column.
        if (object == QTextFormat::TableCellObject &&
            (id == QTextFormat::TableCellRowSpan || id == QTextFormat::TableCellColumnSpan) && it.value().toInt() == 1)
            continue;
        return false;
    }
    return object == QTextFormat::NoObject || object == QTextFormat::ImageObject || object == QTextFormat::TableCellObject;
}

bool DrawnBlockFormat(const QTextFormat& format) {
    const auto props = format.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        switch (it.key()) {
            case kLinesAreParagraphs:  // how the block is saved; nothing drawn
            case QTextFormat::BlockAlignment: case QTextFormat::BlockTopMargin: case QTextFormat::BlockBottomMargin:
            case QTextFormat::BlockLeftMargin: case QTextFormat::BlockRightMargin: case QTextFormat::TextIndent:
            case QTextFormat::BlockIndent: case QTextFormat::TabPositions: case QTextFormat::LayoutDirection:
            case QTextFormat::BackgroundBrush: case QTextFormat::HeadingLevel:
                break;
            default:
                return false;
        }
    return true;
}

// A table laid out by the columns' widths given, its grid lines shared
// (collapsed borders, solid), at the left.
bool DrawnTableFormat(const QTextFormat& format) {
    const QTextTableFormat table = format.toTableFormat();
    const auto props = format.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        switch (it.key()) {
            case QTextFormat::ObjectType: case QTextFormat::TableColumns: case QTextFormat::TableCellSpacing:
            case QTextFormat::TableCellPadding: case QTextFormat::FrameLeftMargin: case QTextFormat::FrameBorderBrush:
                break;
            case QTextFormat::FrameBorder: case QTextFormat::FrameBorderStyle: case QTextFormat::TableBorderCollapse:
                if (table.border() > 0 && (!table.borderCollapse() || table.borderStyle() != QTextFrameFormat::BorderStyle_Solid))
                    return false;
                break;
            case QTextFormat::BlockAlignment:
                if ((table.alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft) return false;
                break;
            case QTextFormat::TableColumnWidthConstraints:
                break;
            default:
                return false;
        }
    const QList<QTextLength> widths = table.columnWidthConstraints();
    if (widths.size() < table.columns()) return false;
    for (const QTextLength& w : widths)
        if (w.type() == QTextLength::VariableLength) return false;
    return true;
}

// The page's margins all as wide as the document's, and no border.
bool DrawnRootFormat(const QTextFrameFormat& format, double margin) {
    const auto props = format.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        switch (it.key()) {
            case QTextFormat::FrameMargin: case QTextFormat::FrameTopMargin: case QTextFormat::FrameBottomMargin:
            case QTextFormat::FrameLeftMargin: case QTextFormat::FrameRightMargin:
                if (it.value().toDouble() != margin) return false;
                break;
            case QTextFormat::FrameBorder: case QTextFormat::FrameBorderBrush: case QTextFormat::FrameBorderStyle:
                if (format.border() > 0) return false;
                break;
            default:
                return false;
        }
    return true;
}

}  // namespace

bool ReportLayoutDraws(const QTextDocument* doc) {
    if (!doc) return false;
    const QTextFrame* root = doc->rootFrame();
    if (!DrawnRootFormat(root->frameFormat(), doc->documentMargin())) return false;
    // Tables straight in the page, none in another.
    for (const QTextFrame* frame : root->childFrames())
        if (!qobject_cast<const QTextTable*>(frame) || !frame->childFrames().isEmpty() || !DrawnTableFormat(frame->format()))
            return false;
    // Every format of text the document has held (the ones of a paste undone
    // count too); frames are known from the frames above.
    const QList<QTextFormat> formats = doc->allFormats();
    for (const QTextFormat& f : formats) {
        bool drawn = false;
        switch (f.type()) {
            case QTextFormat::InvalidFormat: case QTextFormat::FrameFormat: drawn = true; break;
            case QTextFormat::CharFormat: drawn = DrawnCharFormat(f); break;
            case QTextFormat::BlockFormat: drawn = DrawnBlockFormat(f); break;
            default: break;
        }
        if (!drawn) return false;
    }
    return true;
}

}  // namespace kv::report::ui

/*
 * Holds a grid of typed cells, each bound to a caller's variable: a float, int, check flag or
 * string. Text typed or chosen in a cell is checked against the cell's range or limit, written
 * through to that variable, and then announced to the owner. CEasyTableWnd keeps the cells, the
 * column boundaries and titles, and the message ids to send after each store. It also turns the
 * grid into a report table whose cell text keeps the grid's colour markup. CTableWnd forwards
 * refills, edits and messages to a host when one is set. WalkMarkup reads that markup for both the
 * report form and the plain form.
 */
#include "widgets/easytable.h"
#include "widgets/rangemessage.h"

#include "base/textio.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/codec.h"
#include "platform/services.h"
#include "report/rtf.h"

namespace {

// Trims leading and trailing whitespace. Each byte is cast to unsigned char so that UTF-8 bytes
// are not passed to isspace as negative values.
std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Output longer than 127 characters is cut by snprintf, and the buffer always stays terminated.
std::string Printf(const char* format, double value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// A format that prints one double ("%.2f", "%8.0f"); anything else would read
// arguments that are not there.
bool IsFloatFormat(const char* format) {
    // Counts the conversions, skipping "%%". Each conversion may have flags, a width and a
    // precision, but no length modifier or '*'. For example, "%8.2f" gives one conversion and is
    // accepted, "%d" fails on 'd', "%lf" fails on 'l', and "%f %f" counts two and is refused.
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        if (*++p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (*p == '.') {
            ++p;
            while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        }
        if (!*p || !std::strchr("fFeEgGaA", *p)) return false;
        ++conversions;
    }
    return conversions == 1;
}

// The whole text as a number ('.' as the decimal point, whatever the desktop's language).
bool ParseDouble(const std::string& text, double& out) { return kv::check::ReadNumber(text, out); }

// A number the float field holds; beyond it would be stored as infinity.
bool ParseFloatField(const std::string& text, double& out) {
    // Rejects finite values above FLT_MAX in magnitude, so the later cast to float stays finite.
    // For example, "1e39" parses as a double but is refused here.
    return ParseDouble(text, out) && std::fabs(out) <= FLT_MAX;
}

bool ParseInt(const std::string& text, int& out) { return kv::check::ReadInt(text, out); }

// The range messages of the dialogs' data exchange, worded alike.
void Refuse(const std::string& message) { kv::MessageBox(message, kv::MB_OK | kv::MB_ICONWARNING); }



// The screen's shade of labels; reports print labels without it.
constexpr std::uint32_t kLabelShade = 0xF0F0F0;

// Cuts UTF-8 text to fit `size` bytes with its terminator, never inside a character.
std::string FitBytes(const std::string& text, std::size_t size) {
    // Leaves one byte for the terminator: a size of 8 keeps at most 7 bytes, cut back to a whole
    // UTF-8 character. A size of 0 gives empty text.
    if (size == 0) return {};
    return std::string(kv::platform::CutToUtf8Bytes(text, size - 1));
}

}  // namespace

// Bounds are inclusive. On refusal, *value is left untouched and *refusal gets the float range
// message. Either pointer may be null when its output is not wanted.
bool TakeLimitedFloat(const std::string& text, double min, double max, double* value, std::string* refusal) {
    double v = 0;
    if (!ParseFloatField(text, v) || v < min || v > max) {
        if (refusal) *refusal = kv::widgets::FloatRangeMessage(min, max);
        return false;
    }
    if (value) *value = v;
    return true;
}

// ---- CETCell -----------------------------------------------------------------

void CETCell::SetLimit(double min, double max) {
    // A plain limit drops any range entry set earlier, so the later of SetLimit and SetRange
    // decides how input is checked.
    hasLimit_ = true;
    min_ = min;
    max_ = max;
    range_ = nullptr;
}

// Copies the entry's bounds first, because SetLimit clears range_. The cell then keeps a pointer
// to `range` rather than a copy, so the entry must outlive the cell.
void CETCell::SetRange(const kv::check::FieldRange& range) {
    SetLimit(range.min, range.max);
    range_ = &range;
}

void CETCell::SetState(int state) { editable_ = state != 0; }

void CETCell::SetTiShi(const std::string& text) { hint_ = text; }

// Splits at commas, trims each item and drops empty ones. For example, "a, ,b," gives {"a","b"}.
// The start <= size loop bound is what lets the text after the last comma be read.
void CETCell::SetSelectList(const std::string& list) {
    proposals_.clear();
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string item = Trim(list.substr(start, comma - start));
        if (!item.empty()) proposals_.push_back(item);
        start = comma + 1;
    }
}

void CETCell::SetButton(int show, int number) {
    hasButton_ = show != 0;
    buttonNumber_ = number;
}

void CETCell::SetBkColor(std::uint32_t colour) {
    bk_ = colour;
    bkSet_ = true;
}

void CETCell::SetTextColor(std::uint32_t colour) {
    fg_ = colour;
    fgSet_ = true;
}

// For an int cell, the match is on values_[i] when values were given, otherwise on the index
// itself. For a float cell, the value must be within 1e-4 of a whole index inside the list:
// 2.00003 gives 2, while 2.5 or -1 gives -1, and GetText then falls back to FieldText.
int CETCell::ChoiceIndex() const {
    if (choices_.empty()) return -1;
    int n = static_cast<int>(choices_.size());
    if (kind_ == kInt && int_) {
        for (int i = 0; i < n; ++i)
            if ((values_.empty() ? i : values_[i]) == *int_) return i;
        return -1;
    }
    if (kind_ == kFloat && float_) {
        double k = std::round(*float_);
        if (std::fabs(*float_ - k) < 1e-4 && k >= 0 && k < n) return static_cast<int>(k);
    }
    return -1;
}

bool CETCell::IsChecked() const { return kind_ == kCheck && int_ && *int_ != 0; }

std::string CETCell::FieldText() const {
    switch (kind_) {
    case kText: return text_;
    // A float cell's text_ holds its printf format, already checked by AddFloat. An empty format
    // prints with "%g".
    case kFloat: return float_ ? Printf(text_.empty() ? "%g" : text_.c_str(), *float_) : std::string();
    case kInt: return int_ ? std::to_string(*int_) : std::string();
    case kCheck: return text_;
    case kString:
        if (string_) return *string_;
        // strnlen stops at charsSize_, so a buffer with no terminator is still read only within
        // its size.
        if (chars_) return std::string(chars_, strnlen(chars_, charsSize_));
        return {};
    }
    return {};
}

std::string CETCell::GetText() const {
    int k = ChoiceIndex();
    if (k >= 0) return choices_[k];
    return FieldText();
}

// Writes to every destination the cell has. The char buffer gets text cut to charsSize_ - 1 bytes
// and then a terminator.
void CETCell::StoreText(const std::string& text) {
    if (string_) *string_ = text;
    if (chars_ && charsSize_ > 0) {
        std::string fit = FitBytes(text, charsSize_);
        std::memcpy(chars_, fit.data(), fit.size());
        chars_[fit.size()] = '\0';
    }
}

// ---- CTableWnd ---------------------------------------------------------------

CTableWnd::~CTableWnd() {
    // Tells the host the grid is gone, so the host stops using it.
    if (host_) host_->GridGone();
}

void CTableWnd::UpdateTable() {
    // Refills first, so the host sees the rebuilt cells when it is told.
    FillTable();
    if (host_) host_->TableRebuilt();
}

void CTableWnd::MoveEdit(int row, int column) {
    SetCurCell(row, column);
    if (host_) host_->StartEdit(row, column);
}

void CTableWnd::Send(int message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (host_) host_->SendToOwner(message, wParam, lParam);
}

// ---- CEasyTableWnd -----------------------------------------------------------

CEasyTableWnd::CEasyTableWnd() = default;
CEasyTableWnd::~CEasyTableWnd() = default;

void CEasyTableWnd::ClearEasyTable() {
    cells_.clear();
    positions_.clear();
    titles_.clear();
    reacts_.clear();
    m_nPos = 0;
    m_nRowCount = 0;
}

// Turns a -1-terminated list of widths into boundary positions in place. For example,
// {0,80,120,-1} becomes {0,80,200,-1}. A null list or one starting with -1 is left as it is.
void CEasyTableWnd::LieWid2LiePos(int* lie) {
    if (!lie || lie[0] == -1) return;
    for (int k = 1; lie[k] != -1; ++k) lie[k] += lie[k - 1];
}

// Positions are read up to -1. They must be copied before the titles, because ColumnCount, which
// caps how many titles are taken, reads positions_. Titles also stop at the first null entry.
void CEasyTableWnd::IniEasyTable(int style, int /*flags*/, const int* positions, const char* const* titles) {
    style_ = style;
    positions_.clear();
    titles_.clear();
    for (int k = 0; positions && positions[k] != -1; ++k) positions_.push_back(positions[k]);
    if (titles) {
        for (int k = 0; k < ColumnCount() && titles[k]; ++k) titles_.push_back(titles[k]);
    }
}

// Only kind 5 records a message id for Stored to send. Every other kind, and the last two
// arguments, are ignored.
void CEasyTableWnd::AddReact(int kind, int message, int, int) {
    if (kind == 5) reacts_.push_back(message);
}

// The replaced cell is destroyed, so any pointer returned earlier for that place no longer refers
// to a live cell. The new cell takes the old one's place in the order.
CETCell* CEasyTableWnd::Add(std::unique_ptr<CETCell> cell) {
    // A later cell at the same place replaces the earlier one.
    auto same = std::find_if(cells_.begin(), cells_.end(), [&](const auto& c) {
        return c->row_ == cell->row_ && c->column_ == cell->column_;
    });
    if (same != cells_.end()) {
        *same = std::move(cell);
        return same->get();
    }
    cells_.push_back(std::move(cell));
    return cells_.back().get();
}

// Gives an empty label by formatting "" with "%s".
CETCell* CEasyTableWnd::AddText(int row, int column) { return AddText(row, column, "%s", ""); }

CETCell* CEasyTableWnd::AddText(int row, int column, const char* format, ...) {
    std::unique_ptr<CETCell> cell(new CETCell(row, column, CETCell::kText));
    std::va_list args;
    va_start(args, format);
    cell->text_ = vformat_text(format, args);
    va_end(args);
    // Labels stand apart from the values.
    cell->bk_ = kLabelShade;
    // bk_ is set without bkSet_, so GetReportTable prints no fill for labels.
    return Add(std::move(cell));
}

CETCell* CEasyTableWnd::AddFloat(int row, int column, float* field, const char* format, int count,
                                 const char* const* texts) {
    std::unique_ptr<CETCell> cell(new CETCell(row, column, CETCell::kFloat));
    cell->float_ = field;
    // A format that fails IsFloatFormat is replaced by "%g", so FieldText never passes snprintf a
    // format asking for arguments it lacks.
    cell->text_ = format && IsFloatFormat(format) ? format : "%g";
    for (int k = 0; texts && k < count; ++k) cell->choices_.push_back(texts[k] ? texts[k] : "");
    return Add(std::move(cell));
}

CETCell* CEasyTableWnd::AddInt(int row, int column, int* field, int count, const char* const* texts,
                               const int* values) {
    std::unique_ptr<CETCell> cell(new CETCell(row, column, CETCell::kInt));
    cell->int_ = field;
    for (int k = 0; texts && k < count; ++k) {
        cell->choices_.push_back(texts[k] ? texts[k] : "");
        // values_ gets one entry per choice or none at all, which ChoiceIndex and ChooseItem rely
        // on when they index it by choice number.
        if (values) cell->values_.push_back(values[k]);
    }
    return Add(std::move(cell));
}

CETCell* CEasyTableWnd::AddCheck(int row, int column, int* field, const char* text) {
    std::unique_ptr<CETCell> cell(new CETCell(row, column, CETCell::kCheck));
    cell->int_ = field;
    cell->text_ = text ? text : "";
    return Add(std::move(cell));
}

CETCell* CEasyTableWnd::AddTextField(int row, int column, std::string* field) {
    std::unique_ptr<CETCell> cell(new CETCell(row, column, CETCell::kString));
    cell->string_ = field;
    return Add(std::move(cell));
}

CETCell* CEasyTableWnd::AddTextField(int row, int column, char* field, std::size_t size) {
    std::unique_ptr<CETCell> cell(new CETCell(row, column, CETCell::kString));
    cell->chars_ = field;
    cell->charsSize_ = size;
    return Add(std::move(cell));
}

void CEasyTableWnd::SetTextRule(CETCell* cell, int rule, int a, int b, int c) {
    if (!cell) return;
    cell->textRule_ = rule;
    cell->ruleA_ = a;
    cell->ruleB_ = b;
    cell->ruleC_ = c;
}

// Accepts the text unchanged, so a text rule has no effect here.
bool CEasyTableWnd::ReadText(CETCell&, std::string&) { return true; }

std::uint32_t CEasyTableWnd::GetHangLieBkColor(int row, int column) const {
    const CETCell* c = GetCell(row, column);
    // A place with no cell reports a fixed default colour.
    return c ? c->bk_ : 0xFFFFFF;
}

std::uint32_t CEasyTableWnd::GetHangLieTextColor(int row, int column) const {
    const CETCell* c = GetCell(row, column);
    return c ? c->fg_ : 0;
}

void CEasyTableWnd::AfterDataChange(int, int) {}

CETCell* CEasyTableWnd::GetCell(int row, int column) const {
    for (const auto& c : cells_)
        if (c->row_ == row && c->column_ == column) return c.get();
    return nullptr;
}

int CEasyTableWnd::ColumnCount() const {
    // N+1 boundary positions make N columns. A cell placed beyond them raises the count to its
    // column, and with no positions and no cells the count is 0.
    int n = positions_.empty() ? 0 : static_cast<int>(positions_.size()) - 1;
    for (const auto& c : cells_) n = std::max(n, c->column_);
    return n;
}

std::vector<int> CEasyTableWnd::ColumnWidths() const {
    std::vector<int> widths(static_cast<std::size_t>(ColumnCount()), 0);
    // Each width is the gap between neighbouring boundaries, floored at 0. For example, positions
    // {0,80,200} give widths {80,120}, and columns with no boundaries stay 0.
    for (std::size_t k = 0; k + 1 < positions_.size() && k < widths.size(); ++k)
        widths[k] = std::max(0, positions_[k + 1] - positions_[k]);
    return widths;
}

int CEasyTableWnd::RowCount() const {
    int n = m_nRowCount;
    // Rows are 1-based: a cell in row 7 makes the count at least 7, even when m_nRowCount is
    // smaller.
    for (const auto& c : cells_) n = std::max(n, c->row_);
    return n;
}

int CEasyTableWnd::Stored(int row, int column) {
    // The row and column are packed into wParam, row in the low 16 bits and column in the high 16.
    // For example, row 3, column 2 gives 0x00020003. lParam carries the grid itself.
    AfterDataChange(row, column);
    // A message may make the owner re-fill this grid: send from a copy.
    const std::vector<int> messages = reacts_;
    const std::uintptr_t wParam = static_cast<std::uintptr_t>(row & 0xFFFF) |
                                  (static_cast<std::uintptr_t>(column & 0xFFFF) << 16);
    for (int message : messages) Send(message, wParam, reinterpret_cast<std::intptr_t>(this));
    return 1;
}

int CEasyTableWnd::EditText(int row, int column, const std::string& text) {
    CETCell* c = GetCell(row, column);
    // Returns 1 when the value was stored and announced, and 0 when it was refused or the cell
    // cannot take it.
    if (!c || !c->IsEditable()) return 0;
    // A cell with a choice list takes only text equal to one of its labels, passed on through
    // ChooseItem. Any other text is refused without a message.
    if (!c->choices_.empty()) {
        for (std::size_t k = 0; k < c->choices_.size(); ++k)
            if (c->choices_[k] == text) return ChooseItem(row, column, static_cast<int>(k));
        return 0;
    }
    switch (c->kind_) {
    case CETCell::kFloat: {
        if (!c->float_) return 0;
        double v = 0;
        // With a range entry, ReadField parses and writes the field itself and returns the refusal
        // text, which is empty on success. break then goes on to Stored.
        if (c->range_) {
            if (const std::string refusal = kv::check::ReadField(*c->range_, text, *c->float_); !refusal.empty()) {
                Refuse(refusal);
                return 0;
            }
            break;
        }
        if (c->hasLimit_) {
            std::string refusal;
            if (!TakeLimitedFloat(text, c->min_, c->max_, &v, &refusal)) {
                Refuse(refusal);
                return 0;
            }
        } else if (!ParseFloatField(text, v)) {
            Refuse(kv::widgets::NotANumberMessage());
            return 0;
        }
        *c->float_ = static_cast<float>(v);
        break;
    }
    case CETCell::kInt: {
        if (!c->int_) return 0;
        if (c->range_) {
            if (const std::string refusal = kv::check::ReadField(*c->range_, text, *c->int_); !refusal.empty()) {
                Refuse(refusal);
                return 0;
            }
            break;
        }
        int v = 0;
        bool ok = ParseInt(text, v);
        // With a limit, text that does not parse gets the range message, not the not-an-integer
        // one.
        if (c->hasLimit_ && (!ok || v < c->min_ || v > c->max_)) {
            Refuse(kv::widgets::IntRangeMessage(std::llround(c->min_), std::llround(c->max_)));
            return 0;
        }
        if (!ok) {
            Refuse(kv::widgets::NotAnIntegerMessage());
            return 0;
        }
        *c->int_ = v;
        break;
    }
    case CETCell::kCheck: {
        std::string t = Trim(text);
        // After trimming, a check cell takes only "0" or "1". Anything else is refused without a
        // message.
        if (t != "0" && t != "1") return 0;
        return SetCheck(row, column, t == "1");
    }
    case CETCell::kString: {
        // A string cell needs a destination: a std::string, or a char buffer with room for at
        // least the terminator.
        if (!c->string_ && (!c->chars_ || c->charsSize_ == 0)) return 0;
        std::string stored = text;
        if (c->textRule_ != 0 && !ReadText(*c, stored)) return 0;
        c->StoreText(stored);
        break;
    }
    // Label cells are never edited.
    case CETCell::kText: return 0;
    }
    return Stored(row, column);
}

int CEasyTableWnd::ChooseItem(int row, int column, int index) {
    CETCell* c = GetCell(row, column);
    if (!c || !c->IsEditable() || index < 0 || index >= static_cast<int>(c->choices_.size())) return 0;
    // The stored value is the choice's entry in values_, or its index when no values were given.
    double v = c->values_.empty() ? index : c->values_[static_cast<std::size_t>(index)];
    // A cell on a range entry is refused as its typed numbers are: by field and value.
    if (c->range_) {
        const std::string refusal = c->kind_ == CETCell::kInt
                                        ? kv::check::RangeRefusal(*c->range_, static_cast<int>(v))
                                        : kv::check::RangeRefusal(*c->range_, static_cast<float>(v));
        if (!refusal.empty()) {
            Refuse(refusal);
            return 0;
        }
    } else if (c->hasLimit_ && (v < c->min_ || v > c->max_)) {
        if (c->kind_ == CETCell::kInt)
            Refuse(kv::widgets::IntRangeMessage(std::llround(c->min_), std::llround(c->max_)));
        else
            Refuse(kv::widgets::FloatRangeMessage(c->min_, c->max_));
        return 0;
    }
    // Only int and float cells take a choice. Any other kind returns 0 without storing or sending
    // anything.
    if (c->kind_ == CETCell::kInt && c->int_) *c->int_ = static_cast<int>(v);
    else if (c->kind_ == CETCell::kFloat && c->float_) *c->float_ = static_cast<float>(v);
    else return 0;
    return Stored(row, column);
}

int CEasyTableWnd::SetCheck(int row, int column, bool checked) {
    CETCell* c = GetCell(row, column);
    if (!c || !c->IsEditable() || c->kind_ != CETCell::kCheck || !c->int_) return 0;
    *c->int_ = checked ? 1 : 0;
    return Stored(row, column);
}

int CEasyTableWnd::PressButton(int row, int column) {
    CETCell* c = GetCell(row, column);
    if (!c || !c->hasButton_) return 0;
    SetCurCell(row, column);
    // The button's number travels in lParam, and the row and column are packed as Stored packs
    // them.
    Send(kTableCellButton, static_cast<std::uintptr_t>(row & 0xFFFF) | (static_cast<std::uintptr_t>(column & 0xFFFF) << 16),
         c->buttonNumber_);
    return 1;
}

void CEasyTableWnd::SelectCell(int row, int column) {
    SetCurCell(row, column);
    Send(kTableCellSelected,
         static_cast<std::uintptr_t>(row & 0xFFFF) | (static_cast<std::uintptr_t>(column & 0xFFFF) << 16),
         reinterpret_cast<std::intptr_t>(this));
}

kv::report::ReportTable CEasyTableWnd::GetReportTable() const {
    kv::report::ReportTable table;
    table.columnWidths = ColumnWidths();
    const int columns = ColumnCount();
    if (!titles_.empty()) {
        std::vector<kv::report::ReportCell> row(static_cast<std::size_t>(columns));
        for (std::size_t k = 0; k < titles_.size() && k < row.size(); ++k) row[k].text = GridTextToReport(titles_[k]);
        table.rows.push_back(std::move(row));
    }
    const int rows = RowCount();
    for (int r = 1; r <= rows; ++r) {
        std::vector<kv::report::ReportCell> row(static_cast<std::size_t>(columns));
        for (int k = 1; k <= columns; ++k) {
            const CETCell* c = GetCell(r, k);
            if (!c) continue;
            auto& out = row[static_cast<std::size_t>(k - 1)];
            if (c->kind_ == CETCell::kCheck) out.text = c->IsChecked() ? "是" : "否";
            else out.text = GridTextToReport(c->GetText());
            // Only colours a fill chose on purpose go into the report.
            if (c->fgSet_) out.textColour = c->fg_;
            // A cell given a label's colours prints as a label.
            if (c->bkSet_ && c->bk_ != kLabelShade) out.fillColour = c->bk_;
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

// ---- markup ------------------------------------------------------------------

namespace {

// Walks a grid text: calls out(piece) for plain text, colour(n) for a colour switch.
template <typename Out, typename Colour, typename Tilde>
void WalkMarkup(const std::string& text, Out out, Colour colour, Tilde tilde) {
    // A \x01 followed by two digits switches colour: "\x01" "05" switches to 5. A backtick or '^'
    // opens a script span, which the next '~' or line break closes. Otherwise a '~' resets a
    // colour other than 1, and with colour already 1 it is plain text. tilde gets 1 only when it
    // closes a colour.
    bool script = false;
    int current = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\x01' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(text[i + 2]))) {
            current = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
            colour(current, text.substr(i, 3));
            i += 2;
            continue;
        }
        if (c == '`' || c == '^') {
            script = true;
            tilde(0, std::string(1, c));
            continue;
        }
        if (c == '~') {
            if (script) {
                script = false;
                tilde(0, "~");
            } else if (current != 1) {
                current = 1;
                tilde(1, "~");
            } else {
                out(std::string(1, c));
            }
            continue;
        }
        if (c == '\n') script = false;
        out(std::string(1, c));
    }
}

}  // namespace

// Keeps the markup, except that a '~' closing a colour becomes an explicit switch to colour 1. For
// example, "\x01" "05A~B" becomes "\x01" "05A\x01" "01B".
std::string GridTextToReport(const std::string& text) {
    std::string r;
    WalkMarkup(
        text, [&](const std::string& s) { r += s; }, [&](int, const std::string& mark) { r += mark; },
        [&](int endsColour, const std::string& mark) { r += endsColour ? std::string("\x01" "01") : mark; });
    return r;
}

// Drops all markup. colourIndex gets the first switch to a colour other than 1, and stays 0 when
// there is none. For example, "\x01" "01x\x01" "04y" gives "xy" with colourIndex 4.
std::string GridTextPlain(const std::string& text, int& colourIndex) {
    colourIndex = 0;
    std::string r;
    WalkMarkup(
        text, [&](const std::string& s) { r += s; },
        [&](int n, const std::string&) {
            if (colourIndex == 0 && n != 1) colourIndex = n;
        },
        [](int, const std::string&) {});
    return r;
}

int InsertTable(kv::report::CRTF& rtf, CEasyTableWnd& grid, int indentCells, int widthPercent, int boldFirstColumn,
                int boldFirstRow, int borders) {
    // The grid is refilled first, so the table written reflects the current data.
    grid.FillTable();
    return rtf.InsertTable(grid.GetReportTable(), indentCells, widthPercent, boldFirstColumn, boldFirstRow, borders);
}

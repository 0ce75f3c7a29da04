// Writing the drawing as R12 ASCII DXF, and reading DXF files through dxflib.
#include <cerrno>
#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include "drawing/dxf.h"
#include "platform/codec.h"
#include "platform/parallel.h"
#include "platform/paths.h"
#include "platform/textfile.h"

using namespace kv::drawing;

namespace {

// Longest value line the reader takes; longer lines are not DXF.
constexpr std::size_t kMaxValueBytes = 2048;
// Longest value the DXF parser is given.
constexpr std::size_t kMaxParsedBytes = 1000;

// ---------------------------------------------------------------- writing

// The DXF text, kept whole, or passed on to a file a piece at a time so that a
// large drawing's text is never whole in memory. Numbers are formatted in place
// at the end of the text.
class Out {
public:
    Out() = default;
    // A drawing's text grows to a piece and a quarter at most before it is
    // passed on; most drawings are far smaller, and memory set out for more
    // is filled page by page for nothing.
    explicit Out(std::FILE* file) : file_(file) { s_.resize(kFirstRoom); }

    // Passes what the text holds on to the file, once it makes a piece (`all`:
    // whatever it holds).
    void Spill(bool all = false) {
        if (!file_ || used_ == 0 || (!all && used_ < kPiece)) return;
        if (!failed_ && std::fwrite(s_.data(), 1, used_, file_) != used_) failed_ = true;
        used_ = 0;
    }
    bool Failed() const { return failed_; }

    void Pair(int code, std::string_view value) {
        Code(code);
        char* at = Room(value.size() + 1);
        std::memcpy(at, value.data(), value.size());
        at[value.size()] = '\n';
        used_ += value.size() + 1;
    }
    void Text(int code, std::string_view utf8) {
        // Plain ASCII of a line's length is its own GBK (layer, style and
        // line-type names, numbers, most texts): no converter for every entity.
        if (utf8.size() <= kMaxValueBytes && std::all_of(utf8.begin(), utf8.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80 && c != '\n' && c != '\r';
            })) {
            Pair(code, utf8);
            return;
        }
        // One line per value: a line break inside a text would end the group.
        std::string flat(utf8);
        for (char& c : flat)
            if (c == '\n' || c == '\r') c = ' ';
        Pair(code, kv::platform::CutGbk(kv::platform::Utf8ToGbkLossy(flat), kMaxValueBytes));
    }
    void Int(int code, long long v) {
        Code(code);
        char* at = Room(kNumberRoom);
        char* end = std::to_chars(at, at + kNumberRoom, v).ptr;
        *end++ = '\n';
        used_ += static_cast<std::size_t>(end - at);
    }
    void Real(int code, double v) {
        Code(code);
        char* at = Room(kNumberRoom);
        char* end = at;
        if (v == 0 || !std::isfinite(v)) *end++ = '0';  // no "-0"
        else end = std::to_chars(at, at + kNumberRoom, v).ptr;  // the shortest text that reads back the same
        *end++ = '\n';
        used_ += static_cast<std::size_t>(end - at);
    }
    void Point(int base, double x, double y) {
        Real(base, x);
        Real(base + 10, y);
        Real(base + 20, 0.0);
    }
    // Text made elsewhere, as it stands.
    void Bytes(std::string_view text) {
        char* at = Room(text.size());
        std::memcpy(at, text.data(), text.size());
        used_ += text.size();
        Spill();
    }
    // The text so far (without a file), until the next change.
    std::string_view Written() const { return {s_.data(), used_}; }
    // Empties the text, its room kept for the next.
    void Clear() { used_ = 0; }
    // The whole text (without a file).
    std::string Take() {
        s_.resize(used_);
        used_ = 0;
        return std::move(s_);
    }
    void reserve(std::size_t bytes) { s_.resize(std::max(s_.size(), bytes)); }

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;
    static constexpr std::size_t kFirstRoom = std::size_t{64} << 10;
    // Room for any number and its line end.
    static constexpr std::size_t kNumberRoom = 40;

    // Room for `bytes` more at the end of the text.
    char* Room(std::size_t bytes) {
        if (used_ + bytes > s_.size()) {
            if (file_ && used_ >= kPiece) Spill(true);
            if (used_ + bytes > s_.size()) {
                std::size_t grown = std::max(2 * s_.size(), used_ + bytes);
                if (file_) grown = std::max(std::min(grown, kPiece + kPiece / 4), used_ + bytes);
                s_.resize(grown);
            }
        }
        return s_.data() + used_;
    }
    void Code(int code) {
        // Group codes right-aligned in three columns.
        char* at = Room(8);
        char* end = at;
        if (code < 100) *end++ = ' ';
        if (code < 10) *end++ = ' ';
        end = std::to_chars(end, at + 8, code).ptr;
        *end++ = '\n';
        used_ += static_cast<std::size_t>(end - at);
    }
    std::string s_;          // the text in its first `used_` bytes
    std::size_t used_ = 0;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// A table name, or what an entity without one stands for.
std::string_view NameOr(const TableName& name, std::string_view otherwise) {
    return name.empty() ? otherwise : name.view();
}

void Common(Out& o, const char* type, const Entity& e) {
    o.Pair(0, type);
    o.Text(8, NameOr(e.layer, "0"));
    if (!e.linetype.empty()) o.Text(6, e.linetype);
    if (e.color != kByLayer) o.Int(62, e.color);
}

void XData(Out& o, const Entity& e) {
    if (e.xdataApp.empty() && e.xdata.empty()) return;
    o.Text(1001, NameOr(e.xdataApp, "KV"));
    for (const auto& item : e.xdata) {
        if (item.code >= 1010 && item.code <= 1059 && item.code != 1040 && item.code != 1041 &&
            item.code != 1042)
            continue;  // points need three groups; the pens never store them
        if (item.code == 1000 || item.code == 1003 || item.code == 1005)
            o.Text(item.code, item.value);
        else if (item.code == 1002)
            o.Pair(1002, item.value == "}" ? "}" : "{");
        else
            o.Pair(item.code, item.value);
    }
}

// The application every DXF file registers, named in any case.
bool isAcad(const std::string& app) {
    return app.size() == 4 && std::equal(app.begin(), app.end(), "ACAD", [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == b;
    });
}

void WriteEntity(Out& o, const Entity& e, TextDirection& direction) {
    switch (e.kind) {
        case EntityKind::Line:
            Common(o, "LINE", e);
            o.Point(10, e.x1, e.y1);
            o.Point(11, e.x2, e.y2);
            XData(o, e);
            break;
        case EntityKind::Point:
            Common(o, "POINT", e);
            o.Point(10, e.x1, e.y1);
            XData(o, e);
            break;
        case EntityKind::Circle:
            Common(o, "CIRCLE", e);
            o.Point(10, e.x1, e.y1);
            o.Real(40, e.radius);
            XData(o, e);
            break;
        case EntityKind::Arc:
            Common(o, "ARC", e);
            o.Point(10, e.x1, e.y1);
            o.Real(40, e.radius);
            o.Real(50, e.startAngle);
            o.Real(51, e.endAngle);
            XData(o, e);
            break;
        case EntityKind::Solid:
            Common(o, "SOLID", e);
            o.Point(10, e.x1, e.y1);
            o.Point(11, e.x2, e.y2);
            o.Point(12, e.x3, e.y3);
            o.Point(13, e.x4, e.y4);
            XData(o, e);
            break;
        case EntityKind::Text: {
            Common(o, "TEXT", e);
            double sx = e.x1, sy = e.y1;
            const bool aligned = e.hAlign != 0 || e.vAlign != 0;
            if (aligned) {
                // Group 10 is the baseline-left corner, group 11 the anchor.
                const TextBox b = BoxOf(e, e.text, direction);
                sx = b.bx, sy = b.by;
            }
            o.Point(10, sx, sy);
            o.Real(40, e.height);
            o.Text(1, e.text);
            if (e.rotation != 0) o.Real(50, e.rotation);
            if (e.widthFactor != 1) o.Real(41, e.widthFactor);
            o.Text(7, NameOr(e.style, "STANDARD"));
            if (e.hAlign != 0) o.Int(72, e.hAlign);
            if (aligned) o.Point(11, e.x1, e.y1);
            if (e.vAlign != 0) o.Int(73, e.vAlign);
            XData(o, e);
            break;
        }
        case EntityKind::Polyline: {
            if (e.vertices.empty()) break;
            Common(o, "POLYLINE", e);
            o.Int(66, 1);
            o.Point(10, 0, 0);
            o.Int(70, e.closed ? 1 : 0);
            XData(o, e);
            for (const auto& v : e.vertices) {
                o.Pair(0, "VERTEX");
                o.Text(8, NameOr(e.layer, "0"));
                o.Point(10, v.x, v.y);
                if (v.startWidth != 0) o.Real(40, v.startWidth);
                if (v.endWidth != 0) o.Real(41, v.endWidth);
                if (v.bulge != 0) o.Real(42, v.bulge);
            }
            o.Pair(0, "SEQEND");
            o.Text(8, NameOr(e.layer, "0"));
            break;
        }
    }
}

// ---------------------------------------------------------------- reading

void AppendUtf8(std::string& out, unsigned v) {
    if (v < 0x80) {
        out.push_back(static_cast<char>(v));
    } else if (v < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (v >> 6)));
        out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (v >> 12)));
        out.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    }
}

// The code point of a "\U+XXXX" escape starting at s[i], or 0 when there is none.
unsigned UnicodeEscape(std::string_view s, std::size_t i) {
    if (i + 7 > s.size() || s[i] != '\\' || (s[i + 1] != 'U' && s[i + 1] != 'u') || s[i + 2] != '+') return 0;
    unsigned v = 0;
    auto r = std::from_chars(s.data() + i + 3, s.data() + i + 7, v, 16);
    return r.ec == std::errc() && r.ptr == s.data() + i + 7 ? v : 0;
}

// Decodes the "\U+XXXX" escapes newer CAD programs write for characters outside the code page.
std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (unsigned v = UnicodeEscape(s, i)) {
            AppendUtf8(out, v);
            i += 6;
            continue;
        }
        out.push_back(s[i]);
    }
    return out;
}

// The plain lines of an MTEXT value (UTF-8): its formatting codes (fonts, heights,
// colours, underlines, braces, ...) are dropped, paragraph and column breaks end a
// line, stacked fractions read "a/b".
std::vector<std::string> MTextLines(const std::string& s) {
    std::vector<std::string> lines(1);
    auto skipPast = [&s](std::size_t from, char end) {
        std::size_t at = s.find(end, from);
        return at == std::string::npos ? s.size() : at + 1;
    };
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '{' || c == '}') {
            ++i;
            continue;
        }
        if (c == '^' && i + 1 < s.size() && (s[i + 1] == 'J' || s[i + 1] == 'I')) {
            // caret forms of a line feed and a tab
            if (s[i + 1] == 'J') lines.emplace_back();
            else lines.back().push_back(' ');
            i += 2;
            continue;
        }
        if (c != '\\' || i + 1 >= s.size()) {
            lines.back().push_back(c);
            ++i;
            continue;
        }
        const char code = s[i + 1];
        switch (code) {
            case 'P': case 'N': case 'X':
                lines.emplace_back();
                i += 2;
                break;
            case '~':
                lines.back().push_back(' ');
                i += 2;
                break;
            case '\\': case '{': case '}':
                lines.back().push_back(code);
                i += 2;
                break;
            case 'U': case 'u':
                if (unsigned v = UnicodeEscape(s, i)) {
                    AppendUtf8(lines.back(), v);
                    i += 7;
                } else {
                    // an escape cut short (at the end of the text) goes whole
                    i += 2;
                    if (i < s.size() && s[i] == '+') {
                        const std::size_t end = std::min(s.size(), i + 5);
                        for (++i; i < end && std::isxdigit(static_cast<unsigned char>(s[i]));) ++i;
                    }
                }
                break;
            case 'M': case 'm': {
                // "\M+5XXXX": a double-byte character of code page 5 (GB2312).
                unsigned v = 0;
                const bool whole = i + 8 <= s.size() && s[i + 2] == '+' &&
                                   std::from_chars(s.data() + i + 4, s.data() + i + 8, v, 16).ptr == s.data() + i + 8;
                if (whole && s[i + 3] == '5' && v >= 0x8140) {
                    const char gbk[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
                    lines.back() += kv::platform::GbkToUtf8Lossy(std::string_view(gbk, 2));
                }
                i += whole ? 8 : 2;
                break;
            }
            case 'S': {
                // "\Stop^bottom;", "\Stop/bottom;" and "\Stop#bottom;" stack two texts.
                const std::size_t end = skipPast(i + 2, ';');
                std::string stack = s.substr(i + 2, end - (i + 2));
                if (!stack.empty() && stack.back() == ';') stack.pop_back();
                const std::size_t bar = stack.find_first_of("^/#");
                std::string top = stack.substr(0, bar);
                std::string bottom = bar == std::string::npos ? std::string() : stack.substr(bar + 1);
                while (!bottom.empty() && bottom.front() == ' ') bottom.erase(0, 1);
                lines.back() += bottom.empty() ? top : top + "/" + bottom;
                i = end;
                break;
            }
            case 'f': case 'F': case 'H': case 'h': case 'W': case 'w': case 'Q': case 'q':
            case 'T': case 't': case 'A': case 'a': case 'C': case 'c': case 'p':
                i = skipPast(i + 2, ';');  // a setting up to its ';'
                break;
            default:
                i += 2;  // on/off switches (\L \l \O \o \K \k) and codes not known
                break;
        }
    }
    return lines;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

const char* DxfTypeOf(EntityKind k) {
    switch (k) {
        case EntityKind::Line: return "LINE";
        case EntityKind::Point: return "POINT";
        case EntityKind::Circle: return "CIRCLE";
        case EntityKind::Arc: return "ARC";
        case EntityKind::Solid: return "SOLID";
        case EntityKind::Text: return "TEXT";
        case EntityKind::Polyline: return "POLYLINE";
    }
    return "?";
}

// A number as dxflib reads it (DL_Dxf::toReal, a string stream per value),
// for a plain decimal ("-12.5", "3e-4") without that stream: such a text
// reads to the same double either way. Any other text goes through dxflib.
double DxflibReal(DL_Dxf& parser, const std::string& v) {
    std::size_t i = v[0] == '-' ? 1 : 0, digits = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) ++digits;
    if (i < v.size() && v[i] == '.')
        for (++i; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) ++digits;
    bool plain = digits > 0;
    if (plain && i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
        std::size_t exponent = 0;
        for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) ++exponent;
        plain = exponent > 0;
    }
    if (plain && i == v.size()) {
        double d = 0;
        auto r = std::from_chars(v.data(), v.data() + v.size(), d);
        if (r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(d)) return d;
    }
    return parser.toReal(v);
}

class Reader : public DL_CreationAdapter {
public:
    Reader(DXF& dxf, DL_Dxf& parser) : dxf_(dxf), parser_(parser) {}

    bool utf8 = false;     // files of AutoCAD 2007 and later store UTF-8
    bool sawEof = false;
    bool sawSection = false;

    std::string Decode(const std::string& raw) const {
        bool ascii = true;
        for (unsigned char c : raw) ascii = ascii && c < 0x80 && c != '\\';
        if (ascii) return raw;  // names and numbers: nothing to convert
        return Unescape(DecodeBytes(raw));
    }
    // The text in UTF-8, escapes left as they are.
    std::string DecodeBytes(const std::string& raw) const {
        bool ascii = true;
        for (unsigned char c : raw) ascii = ascii && c < 0x80;
        if (ascii) return raw;
        return utf8 && kv::platform::IsValidUtf8(raw) ? raw : kv::platform::GbkToUtf8Lossy(raw);
    }

    // Raw groups, seen before dxflib handles them. Values of the entity being
    // parsed are collected; a code 0 closes it, and dxflib's add… call for it
    // follows, which then finds them in `done_`.
    void Raw(int code, const std::string& value) {
        if (code == 0) {
            done_ = std::move(cur_);
            cur_ = Pending{};
            cur_.type = value;
            if (value == "EOF") sawEof = true;
            if (value == "SECTION") sawSection = true;
            if (value == "ENDSEC") section_.clear();
            // LWPOLYLINE, MTEXT and LINE are built here: dxflib's own handling is bypassed.
            FinishLw();
            FinishMText();
            FinishLine();
            if (value == "LWPOLYLINE") lw_ = std::make_unique<Entity>(), lw_->kind = EntityKind::Polyline;
            else if (value == "MTEXT") mt_ = std::make_unique<MText>();
            else if (value == "LINE") line_.Start();
            else if (section_ == "ENTITIES" && !IsHandledType(value) && value != "ATTRIB") ++skipped_[value];
            return;
        }
        if (code == 2 && cur_.type == "SECTION") section_ = value;
        if (code == 1001) {
            cur_.app = Decode(value);
            cur_.inXData = true;
            return;
        }
        if (cur_.inXData && code >= 1000) {
            cur_.xdata.push_back({code, code == 1000 || code == 1003 || code == 1005 ? Decode(value) : value});
            return;
        }
        if (code == 1) cur_.text = value;
        if (code == 40) cur_.w40 = ToReal(value);
        if (code == 41) cur_.w41 = ToReal(value);
        if (code == 2 && cur_.type == "APPID") dxf_.AddApp(Decode(value));
        if (lw_) LwGroup(code, value);
        if (mt_) MTextGroup(code, value);
    }

    // Entities of the ENTITIES section that are not drawn, by DXF type.
    const std::map<std::string, int>& Skipped() const { return skipped_; }

    static bool IsHandledType(const std::string& t) {
        static const char* kinds[] = {"SECTION", "ENDSEC", "TABLE", "ENDTAB", "EOF", "LAYER",
                                      "LTYPE", "STYLE", "BLOCK", "ENDBLK", "LINE", "ARC",
                                      "CIRCLE", "POLYLINE", "VERTEX", "SEQEND", "TEXT",
                                      "SOLID", "TRACE", "POINT"};
        for (const char* k : kinds)
            if (t == k) return true;
        return false;
    }
    const std::string& CurrentType() const { return cur_.type; }
    bool InLw() const { return lw_ != nullptr; }
    bool InLine() const { return line_.open; }

    // A group of the LINE being read, as dxflib would be given it; the last of a
    // code counts, as in dxflib.
    void LineGroup(int code, const std::string& value) {
        LineGroups& l = line_;
        switch (code) {
            case 8: l.layer = value; break;
            case 6: l.linetype = value; break;
            case 62: l.color = value, l.hasColor = true; break;
            case 10: l.x1 = value; break;
            case 20: l.y1 = value; break;
            case 11: l.x2 = value; break;
            case 21: l.y2 = value; break;
            default: break;
        }
    }

    void setVariableString(const std::string& key, const std::string& value, int) override {
        if (key == "$ACADVER") {
            // AC1021 (2007) and later are UTF-8.
            utf8 = value.size() >= 6 && value.compare(0, 2, "AC") == 0 && std::atoi(value.c_str() + 2) >= 1021;
        }
    }

    void addLayer(const DL_LayerData& d) override {
        const auto& a = getAttributes();
        std::string lt = a.getLinetype();
        if (lt == "BYLAYER" || lt.empty()) lt = "CONTINUOUS";
        dxf_.AddLayer(Decode(d.name), a.getColor(), Decode(lt));
    }
    void addTextStyle(const DL_StyleData& d) override {
        if (d.name.empty()) return;
        dxf_.Add_STyle(Decode(d.name).c_str(), Decode(d.primaryFontFile).c_str(),
                       Decode(d.bigFontFile).c_str(), static_cast<float>(d.fixedTextHeight),
                       static_cast<float>(d.widthFactor));
    }
    void addBlock(const DL_BlockData&) override { ++inBlock_; }
    void endBlock() override {
        if (inBlock_ > 0) --inBlock_;
    }

    void addPoint(const DL_PointData& d) override {
        Entity e = Base(EntityKind::Point);
        e.x1 = d.x, e.y1 = d.y;
        Add(std::move(e));
    }
    void addLine(const DL_LineData& d) override {
        Entity e = Base(EntityKind::Line);
        e.x1 = d.x1, e.y1 = d.y1, e.x2 = d.x2, e.y2 = d.y2;
        Add(std::move(e));
    }
    void addArc(const DL_ArcData& d) override {
        Entity e = Base(EntityKind::Arc);
        e.x1 = d.cx, e.y1 = d.cy, e.radius = d.radius, e.startAngle = d.angle1, e.endAngle = d.angle2;
        Add(std::move(e));
    }
    void addCircle(const DL_CircleData& d) override {
        Entity e = Base(EntityKind::Circle);
        e.x1 = d.cx, e.y1 = d.cy, e.radius = d.radius;
        Add(std::move(e));
    }
    void addSolid(const DL_SolidData& d) override { Quad(d); }
    void addTrace(const DL_TraceData& d) override { Quad(d); }
    void addText(const DL_TextData& d) override {
        Entity e = Base(EntityKind::Text);
        e.hAlign = (d.hJustification >= 0 && d.hJustification <= 2) ? d.hJustification : 0;
        e.vAlign = (d.vJustification >= 0 && d.vJustification <= 3) ? d.vJustification : 0;
        const bool aligned = e.hAlign != 0 || e.vAlign != 0;
        e.x1 = aligned ? d.apx : d.ipx;
        e.y1 = aligned ? d.apy : d.ipy;
        e.height = d.height;
        e.widthFactor = d.xScaleFactor > 0 ? d.xScaleFactor : 1.0;
        e.rotation = d.angle * 180.0 / kPi;  // dxflib gives radians
        e.style = Decode(d.style);
        e.text = Decode(done_.text);
        Add(std::move(e));
    }
    void addPolyline(const DL_PolylineData& d) override {
        if (done_.type == "LWPOLYLINE" || cur_.type == "LWPOLYLINE") return;
        poly_ = std::make_unique<Entity>(Base(EntityKind::Polyline));
        poly_->closed = (d.flags & 1) != 0;
    }
    void addVertex(const DL_VertexData& d) override {
        if (!poly_) return;
        Vertex v;
        v.x = d.x, v.y = d.y, v.bulge = d.bulge;
        v.startWidth = done_.w40;
        v.endWidth = done_.w41;
        poly_->vertices.push_back(v);
    }
    void endSequence() override {
        if (!poly_) return;
        Add(std::move(*poly_));
        poly_.reset();
    }

    void Finish() {
        FinishLw();
        FinishMText();
        FinishLine();
        if (poly_) endSequence();
    }

private:
    struct Pending {
        std::string type, text, app;
        double w40 = 0, w41 = 0;
        bool inXData = false;
        std::vector<XDataItem> xdata;
    };

    static double ToReal(const std::string& v) {
        double d = 0;
        auto r = std::from_chars(v.data(), v.data() + v.size(), d);
        return (r.ec == std::errc() && std::isfinite(d)) ? d : 0.0;
    }
    // A whole-number group; a value no int holds goes to the nearest end, where the
    // colour and attachment checks turn it away.
    static int ToInt(const std::string& v) {
        const double d = ToReal(v);
        if (d >= 2147483647.0) return std::numeric_limits<int>::max();
        if (d <= -2147483648.0) return std::numeric_limits<int>::min();
        return static_cast<int>(d);
    }
    // Bit 1 of a whole-number flag group, however large the number.
    static bool OddFlag(const std::string& v) { return std::fabs(std::fmod(std::trunc(ToReal(v)), 2.0)) == 1.0; }

    Entity Base(EntityKind k) {
        Entity e;
        e.kind = k;
        const auto& a = getAttributes();
        e.layer = Decode(a.getLayer());
        if (e.layer.empty()) e.layer = "0";
        e.color = a.getColor();
        if (e.color < 0 || e.color > 256) e.color = kByLayer;
        std::string lt = a.getLinetype();
        e.linetype = (lt == "BYLAYER") ? std::string() : Decode(lt);
        if (!done_.app.empty() || !done_.xdata.empty()) {
            e.xdataApp = done_.app;
            e.xdata = done_.xdata;
        }
        return e;
    }

    template <class Q>
    void Quad(const Q& d) {
        Entity e = Base(EntityKind::Solid);
        e.x1 = d.x[0], e.y1 = d.y[0], e.x2 = d.x[1], e.y2 = d.y[1];
        e.x3 = d.x[2], e.y3 = d.y[2], e.x4 = d.x[3], e.y4 = d.y[3];
        Add(std::move(e));
    }

    static bool Finite(const Entity& e) {
        for (double v : {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4, e.radius, e.startAngle,
                         e.endAngle, e.height, e.rotation, e.widthFactor})
            if (!std::isfinite(v) || std::fabs(v) > 1e300) return false;
        for (const auto& v : e.vertices)
            for (double c : {v.x, v.y, v.startWidth, v.endWidth, v.bulge})
                if (!std::isfinite(c) || std::fabs(c) > 1e300) return false;
        return true;
    }

    void Add(Entity e) {
        if (inBlock_ > 0) return;  // block definitions are not drawn by themselves
        if (!Finite(e)) {          // "1e999" and the like would poison extents and painting
            ++skipped_[DxfTypeOf(e.kind)];
            return;
        }
        dxf_.AddEntity(std::move(e));
    }

    void LwGroup(int code, const std::string& value) {
        Entity& e = *lw_;
        switch (code) {
            case 8: e.layer = Decode(value); break;
            case 6: e.linetype = value == "BYLAYER" ? std::string() : Decode(value); break;
            case 62: e.color = ToInt(value); break;
            case 70: e.closed = OddFlag(value); break;
            case 43: lwWidth_ = ToReal(value); break;
            case 10: e.vertices.push_back({ToReal(value), 0, lwWidth_, lwWidth_, 0}); break;
            case 20: if (!e.vertices.empty()) e.vertices.back().y = ToReal(value); break;
            case 40: if (!e.vertices.empty()) e.vertices.back().startWidth = ToReal(value); break;
            case 41: if (!e.vertices.empty()) e.vertices.back().endWidth = ToReal(value); break;
            case 42: if (!e.vertices.empty()) e.vertices.back().bulge = ToReal(value); break;
            default: break;
        }
    }
    void FinishLw() {
        if (!lw_) return;
        Entity e = std::move(*lw_);
        lw_.reset();
        lwWidth_ = 0;
        if (e.layer.empty()) e.layer = "0";
        if (e.color < 0 || e.color > 256) e.color = kByLayer;
        e.xdataApp = done_.app;
        e.xdata = done_.xdata;
        if (!e.vertices.empty()) Add(std::move(e));
    }

    struct MText {
        Entity base;  // layer, colour, line type
        std::string raw, style;
        double x = 0, y = 0, height = 0, spacing = 1, angle = 0, dx = 0, dy = 0;
        int attach = 1;
        bool byDirection = false;  // the direction vector came after the angle
        bool embedded = false;     // past group 101: column data, not the text's own
    };

    void MTextGroup(int code, const std::string& value) {
        MText& m = *mt_;
        if (code == 101) m.embedded = true;
        if (m.embedded) return;
        switch (code) {
            case 8: m.base.layer = Decode(value); break;
            case 6: m.base.linetype = value == "BYLAYER" ? std::string() : Decode(value); break;
            case 62: m.base.color = ToInt(value); break;
            case 7: m.style = Decode(value); break;
            case 10: m.x = ToReal(value); break;
            case 20: m.y = ToReal(value); break;
            case 40: m.height = ToReal(value); break;
            case 44: m.spacing = ToReal(value); break;
            case 71: m.attach = ToInt(value); break;
            // degrees, as CAD programs write it (the group-code table says radians)
            case 50: m.angle = ToReal(value) * kPi / 180.0, m.byDirection = false; break;
            case 11: m.dx = ToReal(value), m.byDirection = true; break;
            case 21: m.dy = ToReal(value), m.byDirection = true; break;
            // Long texts come in chunks (3) before their end (1); a chunk may cut a
            // GBK character, so they are decoded together.
            case 3: case 1:
                if (m.raw.size() < 64 * kMaxValueBytes) m.raw += value;
                break;
            default: break;
        }
    }

    // One TEXT per line of the MTEXT, hanging from its top, a line pitch of 5/3 of
    // the height apart, placed as the attachment point says.
    void FinishMText() {
        if (!mt_) return;
        MText m = std::move(*mt_);
        mt_.reset();
        const std::vector<std::string> lines = MTextLines(DecodeBytes(m.raw));
        const double h = m.height > 0 ? m.height : 2.5;
        const double a = m.byDirection && (m.dx != 0 || m.dy != 0) ? std::atan2(m.dy, m.dx) : m.angle;
        const int attach = m.attach >= 1 && m.attach <= 9 ? m.attach : 1;
        const int row = (attach - 1) / 3, column = (attach - 1) % 3;
        const double pitch = h * 5.0 / 3.0 * (m.spacing > 0 ? m.spacing : 1.0);
        const double block = static_cast<double>(lines.size() - 1) * pitch + h;
        const double top = row == 0 ? 0.0 : row == 1 ? block / 2 : block;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (Blank(lines[i])) continue;
            Entity e = m.base;
            e.kind = EntityKind::Text;
            if (e.layer.empty()) e.layer = "0";
            if (e.color < 0 || e.color > 256) e.color = kByLayer;
            e.text = lines[i];
            e.height = h;
            e.rotation = a * 180.0 / kPi;
            e.style = m.style;
            e.hAlign = column;
            e.vAlign = 3;
            const double up = top - static_cast<double>(i) * pitch;
            e.x1 = m.x - up * std::sin(a);
            e.y1 = m.y + up * std::cos(a);
            e.xdataApp = done_.app;
            e.xdata = done_.xdata;
            Add(std::move(e));
        }
    }

    // The groups of a LINE that make its entity, as text; a missing one has
    // dxflib's default.
    struct LineGroups {
        bool open = false;  // a LINE is being read
        std::string layer, linetype, color;
        bool hasColor = false;
        std::string x1, y1, x2, y2;
        // Kept from line to line, so that reading one costs no allocation.
        void Start() {
            open = true;
            layer.assign("0");
            linetype.assign("BYLAYER");
            color.clear();
            hasColor = false;
            x1.clear(), y1.clear(), x2.clear(), y2.clear();
        }
    };

    // The LINE as dxflib's attributes and addLine would hand it to addLine above.
    void FinishLine() {
        if (!line_.open) return;
        line_.open = false;
        const LineGroups& l = line_;
        Entity e;
        e.kind = EntityKind::Line;
        e.layer = Decode(l.layer);
        if (e.layer.empty()) e.layer = "0";
        e.color = l.hasColor ? parser_.toInt(l.color) : 256;
        if (e.color < 0 || e.color > 256) e.color = kByLayer;
        e.linetype = l.linetype == "BYLAYER" ? std::string() : Decode(l.linetype);
        if (!done_.app.empty() || !done_.xdata.empty()) {
            e.xdataApp = done_.app;
            e.xdata = done_.xdata;
        }
        auto real = [&](const std::string& v) { return v.empty() ? 0.0 : DxflibReal(parser_, v); };
        e.x1 = real(l.x1), e.y1 = real(l.y1), e.x2 = real(l.x2), e.y2 = real(l.y2);
        Add(std::move(e));
    }

    DXF& dxf_;
    DL_Dxf& parser_;
    LineGroups line_;
    Pending cur_, done_;
    std::unique_ptr<Entity> poly_, lw_;
    std::unique_ptr<MText> mt_;
    std::string section_;
    std::map<std::string, int> skipped_;
    double lwWidth_ = 0;
    int inBlock_ = 0;
};

bool ParseCode(std::string_view line, int& code) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty()) return false;
    auto r = std::from_chars(line.data(), line.data() + line.size(), code);
    return r.ec == std::errc() && r.ptr == line.data() + line.size() && code >= 0 && code <= 1071;
}

}  // namespace

namespace {

// The drawing as R12 DXF text.
// The entities' groups. A large drawing's entities are put into text a few
// runs at once, each on a thread, and the runs go out in order: an entity's
// text is its own (the text direction only saves working out a turn again).
// A round of runs at a time, so that the text waiting is a few megabytes.
void WriteEntities(Out& o, const EntityList& entities) {
    constexpr std::size_t kRun = 8192, kRunsAtOnce = 4;
    if (entities.size() < 4 * kRun) {
        TextDirection direction;
        for (const auto& e : entities) {
            WriteEntity(o, e, direction);
            o.Spill();
        }
        return;
    }
    // Each run's text keeps its room from round to round: set out afresh,
    // a megabyte of it was cleared and its pages faulted in for every run.
    std::vector<Out> runs(kRunsAtOnce);
    auto write = [&](std::size_t from, std::size_t k) {
        Out& text = runs[k];
        text.Clear();
        text.reserve(kRun * 160);
        TextDirection direction;
        for (std::size_t i = from + k * kRun; i < std::min(entities.size(), from + (k + 1) * kRun); ++i)
            WriteEntity(text, entities[i], direction);
    };
    for (std::size_t from = 0; from < entities.size(); from += kRun * kRunsAtOnce) {
        const std::size_t count = std::min(kRunsAtOnce, (entities.size() - from + kRun - 1) / kRun);
        kv::platform::RunSideBySide(count, [&](std::size_t k) { write(from, k); });
        for (std::size_t k = 0; k < count; ++k) o.Bytes(runs[k].Written());
    }
}

void WriteDrawing(Out& o, const DXF& d) {
    const auto& linetypes_ = d.Linetypes();
    const auto& layers_ = d.Layers();
    const auto& styles_ = d.Styles();
    const auto& apps_ = d.Apps();
    CFRect ext;
    d.GetFRect(ext);
    o.Pair(0, "SECTION");
    o.Pair(2, "HEADER");
    o.Pair(9, "$ACADVER");
    o.Pair(1, "AC1009");
    o.Pair(9, "$DWGCODEPAGE");
    o.Pair(3, "ANSI_936");
    o.Pair(9, "$INSBASE");
    o.Point(10, 0, 0);
    o.Pair(9, "$EXTMIN");
    o.Point(10, ext.left, ext.bottom);
    o.Pair(9, "$EXTMAX");
    o.Point(10, ext.right, ext.top);
    o.Pair(9, "$LTSCALE");
    o.Real(40, 100.0);
    o.Pair(0, "ENDSEC");

    o.Pair(0, "SECTION");
    o.Pair(2, "TABLES");
    o.Pair(0, "TABLE");
    o.Pair(2, "LTYPE");
    o.Int(70, static_cast<long long>(linetypes_.size()));
    for (const auto& lt : linetypes_) {
        o.Pair(0, "LTYPE");
        o.Text(2, lt.name);
        o.Int(70, 0);
        o.Text(3, lt.description);
        o.Int(72, 65);
        o.Int(73, static_cast<long long>(lt.pattern.size()));
        double total = 0;
        for (double p : lt.pattern) total += std::fabs(p);
        o.Real(40, total);
        for (double p : lt.pattern) o.Real(49, p);
    }
    o.Pair(0, "ENDTAB");
    o.Pair(0, "TABLE");
    o.Pair(2, "LAYER");
    o.Int(70, static_cast<long long>(layers_.size()));
    for (const auto& l : layers_) {
        o.Pair(0, "LAYER");
        o.Text(2, l.name);
        o.Int(70, 0);
        o.Int(62, l.color == 0 ? 7 : l.color);
        o.Text(6, l.linetype);
    }
    o.Pair(0, "ENDTAB");
    o.Pair(0, "TABLE");
    o.Pair(2, "STYLE");
    o.Int(70, static_cast<long long>(styles_.size()));
    for (const auto& s : styles_) {
        o.Pair(0, "STYLE");
        o.Text(2, s.name);
        o.Int(70, 0);
        o.Real(40, s.height);
        o.Real(41, s.widthFactor);
        o.Real(50, 0);
        o.Int(71, 0);
        o.Real(42, 2.5);
        o.Text(3, s.font);
        o.Text(4, s.bigFont);
    }
    o.Pair(0, "ENDTAB");
    o.Pair(0, "TABLE");
    // ACAD always comes first; a drawing read from a file already names it, in
    // any case, and must not count it twice.
    o.Pair(2, "APPID");
    o.Int(70, 1 + std::count_if(apps_.begin(), apps_.end(), [&](const std::string& a) { return !isAcad(a); }));
    o.Pair(0, "APPID");
    o.Pair(2, "ACAD");
    o.Int(70, 0);
    for (const auto& app : apps_) {
        if (isAcad(app)) continue;
        o.Pair(0, "APPID");
        o.Text(2, app);
        o.Int(70, 0);
    }
    o.Pair(0, "ENDTAB");
    o.Pair(0, "ENDSEC");

    o.Pair(0, "SECTION");
    o.Pair(2, "BLOCKS");
    o.Pair(0, "ENDSEC");

    o.Pair(0, "SECTION");
    o.Pair(2, "ENTITIES");
    WriteEntities(o, d.Entities());
    o.Pair(0, "ENDSEC");
    o.Pair(0, "EOF");
    o.Spill(true);
}

}  // namespace

std::string DXF::ToDxfBytes() const {
    Out o;
    // About what an entity takes, so that a large drawing's text is not copied
    // again each time it outgrows its room.
    o.reserve(4096 + entities_.size() * 160);
    WriteDrawing(o, *this);
    return o.Take();
}

int DXF::Write_MemDxf_To_File(const char* path) const {
    if (!path || !*path) return 0;
    std::FILE* f = kv::platform::OpenFile(path, "wb");
    if (!f) return 0;
    bool failed = false;
    try {
        Out o(f);
        WriteDrawing(o, *this);
        failed = o.Failed();
    } catch (...) {
        std::fclose(f);  // not committed: the file stays as it was
        throw;
    }
    if (failed) {
        const int error = errno;  // why the write failed, for the caller's message
        std::fclose(f);           // not committed: the file stays as it was
        errno = error;
        return 0;
    }
    return kv::platform::CommitFile(f) == 0 ? 1 : 0;
}

namespace {

using kv::platform::FileStamp;

// The file as the disk has it now, when it is one; a file written again (through
// a rename, or in place) differs.
bool StampOf(const std::string& path, FileStamp& stamp) {
    if (path.empty()) return false;
    stamp = kv::platform::StampOf(path);
    return stamp.exists;
}

// Drawings held for the one next reader of their file while the file stays as
// it was: the last drawing read, so that the drawing view and the report's
// picture of one drawing read a large drawing once, and the drawings a
// calculation made and handed over as it wrote them, so that neither reads them
// back at all. A drawing taken is no longer held: none is held a third time in
// memory. A few at most, the oldest given up first. A drawing the view gives
// back when it shows another is held only where it fits beside the rest and
// within a small budget, pushing none out: it saves a second reading, no more.
struct HeldDrawing {
    std::string path;
    FileStamp stamp;
    std::unique_ptr<DXF> drawing;
    bool handed = false;     // by the calculation that made it, not read
    bool givenBack = false;  // by a reader that had taken it
};

struct HeldDrawings {
    static constexpr std::size_t kMost = 4;
    // Entities of the drawings given back, together (some 35 MB).
    static constexpr std::size_t kMostGivenBackEntities = 100'000;
    // Pictures of several held drawings are made at once: using shares the lock.
    std::shared_mutex lock;
    std::vector<HeldDrawing> held;

    void GiveBack(const std::string& path, const FileStamp& stamp, std::unique_ptr<DXF> drawing) {
        std::lock_guard<std::shared_mutex> guard(lock);
        std::erase_if(held, [&](const HeldDrawing& h) { return h.path == path; });
        KeepGivenBack(path, stamp, drawing);
    }
    // The drawing held for the file, taken and given back at once; what is
    // not kept comes back to be let go.
    std::unique_ptr<DXF> PassOver(const std::string& path, const FileStamp& stamp) {
        std::lock_guard<std::shared_mutex> guard(lock);
        const auto it = std::find_if(held.begin(), held.end(), [&](const HeldDrawing& h) { return h.path == path; });
        if (it == held.end()) return nullptr;
        std::unique_ptr<DXF> drawing = std::move(it->drawing);
        const bool unchanged = it->stamp == stamp;
        held.erase(it);
        if (drawing && unchanged) KeepGivenBack(path, stamp, drawing);
        return drawing;
    }

    void Hold(const std::string& path, const FileStamp& stamp, std::unique_ptr<DXF> drawing, bool handed) {
        std::lock_guard<std::shared_mutex> guard(lock);
        std::erase_if(held, [&](const HeldDrawing& h) { return h.path == path; });
        if (held.size() >= kMost) held.erase(held.begin());
        held.push_back({path, stamp, std::move(drawing), handed, false});
    }
    // Forgets the drawing held for `path`, and those of files since removed.
    void Drop(const std::string& path) {
        std::lock_guard<std::shared_mutex> guard(lock);
        std::erase_if(held, [&](const HeldDrawing& h) { return h.path == path || !kv::platform::StampOf(h.path).exists; });
    }
    // Drawings being written to their files as they are handed over, by the
    // name they are written under: looked at meanwhile, never taken. One
    // replacing a file that is there is not: should its write fail, that file
    // stays, and a look must not have shown a drawing no file holds.
    struct Writing {
        std::string path;
        const DXF* drawing;
        bool replacing;
    };
    std::vector<Writing> writing;
    void BeginWriting(const std::string& path, const DXF* drawing) {
        const bool replacing = kv::platform::StampOf(path).exists;
        std::lock_guard<std::shared_mutex> guard(lock);
        writing.push_back({path, drawing, replacing});
    }
    // Once whoever looks at it is done.
    void EndWriting(const DXF* drawing) {
        std::lock_guard<std::shared_mutex> guard(lock);
        std::erase_if(writing, [&](const Writing& w) { return w.drawing == drawing; });
    }
    bool UseWriting(const std::string& path, const std::function<void(const DXF&)>& use) {
        std::shared_lock<std::shared_mutex> guard(lock);
        for (const Writing& w : writing)
            if (w.path == path && !w.replacing) {
                use(*w.drawing);
                return true;
            }
        return false;
    }
    // Calls `use` with the drawing held for the file as it is now, left held.
    // `handedOnly`: only a drawing a calculation handed over.
    bool Use(const std::string& path, const FileStamp& stamp, const std::function<void(const DXF&)>& use,
             bool handedOnly = false) {
        std::shared_lock<std::shared_mutex> guard(lock);
        for (const HeldDrawing& h : held)
            if (h.path == path && h.stamp == stamp && h.drawing && (h.handed || !handedOnly)) {
                use(*h.drawing);
                return true;
            }
        return false;
    }
    // Holds a drawing given back (taken from `drawing`) where it fits beside
    // the rest and within the budget; the lock is held, `path` held no more.
    void KeepGivenBack(const std::string& path, const FileStamp& stamp, std::unique_ptr<DXF>& drawing) {
        std::size_t entities = drawing->Entities().size();
        for (const HeldDrawing& h : held)
            if (h.givenBack) entities += h.drawing ? h.drawing->Entities().size() : 0;
        if (held.size() >= kMost || entities > kMostGivenBackEntities) return;
        held.push_back({path, stamp, std::move(drawing), false, true});
    }
    // The drawing held for the file as it is now, taken; null when none is.
    std::unique_ptr<DXF> Take(const std::string& path, const FileStamp& stamp, bool& handed) {
        std::lock_guard<std::shared_mutex> guard(lock);
        for (auto it = held.begin(); it != held.end(); ++it)
            if (it->path == path) {
                std::unique_ptr<DXF> drawing = it->stamp == stamp ? std::move(it->drawing) : nullptr;
                handed = it->handed;
                held.erase(it);
                return drawing;
            }
        return nullptr;
    }
};

HeldDrawings& Held() {
    static HeldDrawings held;
    return held;
}

// Drawings let go of by the window thread are freed on a thread of their own:
// the entities of a large drawing take milliseconds to free. One at a time,
// the one before long freed when the next comes.
class FreedAside {
public:
    ~FreedAside() { Join(); }
    void Free(std::unique_ptr<DXF> drawing) {
        std::lock_guard<std::mutex> guard(m_lock);
        Join();
        m_thread = std::thread([drawing = std::move(drawing)]() mutable { drawing.reset(); });
    }

private:
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    std::mutex m_lock;
    std::thread m_thread;
};

void FreeAside(std::unique_ptr<DXF> drawing) {
    static FreedAside freed;
    if (drawing) freed.Free(std::move(drawing));
}

}  // namespace

int DXF::Hand_MemDxf_To_File(const char* path) {
    // Looked at while it is written (a report's picture of it), on every way out
    // no more before it is moved.
    struct Writing {
        explicit Writing(const DXF* d) : drawing(d) {}
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;
        ~Writing() { Held().EndWriting(drawing); }
        const DXF* drawing;
    };
    std::optional<Writing> looked;
    if (path && *path) {
        Held().BeginWriting(kv::platform::ResolveForWrite(path), this);
        looked.emplace(this);
    }
    if (!Write_MemDxf_To_File(path)) return 0;
    looked.reset();
    const std::string file = kv::platform::ResolveExisting(path);
    FileStamp stamp;
    if (StampOf(file, stamp)) {
        auto drawing = std::make_unique<DXF>();
        *drawing = std::move(*this);
        drawing->filePath_.clear();
        // As the file reads back: ACAD first among the applications.
        std::erase_if(drawing->apps_, isAcad);
        drawing->apps_.insert(drawing->apps_.begin(), "ACAD");
        drawing->IndexApps();
        Held().Hold(file, stamp, std::move(drawing), true);
    }
    New_MemDxf();
    return 1;
}

void DXF::Hold_MemDxf_For_File(std::unique_ptr<DXF> drawing, const std::string& path, const FileStamp& stamp) {
    FileStamp now;
    if (!drawing || !StampOf(path, now) || !(now == stamp)) return;
    drawing->filePath_.clear();
    Held().GiveBack(path, stamp, std::move(drawing));
}

void DXF::PassOverHeldDrawing(const std::string& path) {
    const std::string file = kv::platform::ResolveExisting(path);
    FileStamp stamp;
    if (!StampOf(file, stamp)) return;
    FreeAside(Held().PassOver(file, stamp));
}

void DXF::DropHeldDrawing(const std::string& path) {
    // A calculation removes its item's last drawings before it draws them
    // again: what is held of them goes too.
    const std::string file = kv::platform::ResolveExisting(path);
    Held().Drop(file.empty() ? path : file);
}

bool DXF::UseHeldDrawing(const char* path, const std::function<void(const DXF&)>& use) {
    // A drawing being made is looked at as soon as its file is being written,
    // and once handed over with its file in place, whatever other drawings are
    // still being made.
    if (path && *path) {
        const std::string target = kv::platform::ResolveForWrite(path);
        for (;;) {
            if (Held().UseWriting(target, use)) return true;
            const std::string file = kv::platform::ResolveExisting(path);
            FileStamp stamp;
            if (StampOf(file, stamp) && Held().Use(file, stamp, use, true)) return true;
            if (!kv::platform::FilesAreBeingMade()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    kv::platform::WaitForFilesBeingMade();
    const std::string file = path ? kv::platform::ResolveExisting(path) : std::string();
    FileStamp stamp;
    return StampOf(file, stamp) && Held().Use(file, stamp, use);
}

int DXF::Read_FileDxf_To_Mem(const char* path, bool holdCopy) {
    // A drawing being made is read once it is in its file.
    kv::platform::WaitForFilesBeingMade();
    const std::string file = path ? kv::platform::ResolveExisting(path) : std::string();
    FileStamp stamp;
    const bool stamped = StampOf(file, stamp);
    if (stamped) {
        bool handed = false;
        if (std::unique_ptr<DXF> held = Held().Take(file, stamp, handed)) {
            New_MemDxf();
            DXF::operator=(std::move(*held));
            // A drawing handed over is held again as one read from its file is:
            // the drawing view and the report's picture both take it.
            if (handed && holdCopy) Held().Hold(file, stamp, std::make_unique<DXF>(*this), false);
            return 1;
        }
    }
    std::string bytes;
    if (!path || !kv::platform::ReadFileBytes(path, bytes)) {
        New_MemDxf();
        return 0;
    }
    const int read = Read_Dxf_From_Bytes(bytes);
    // Held only when the file did not change while it was read.
    FileStamp after;
    if (holdCopy && read == 1 && stamped && StampOf(file, after) && after == stamp)
        Held().Hold(file, stamp, std::make_unique<DXF>(*this), false);
    return read;
}

int DXF::Read_Dxf_From_Bytes(std::string_view bytes) {
    New_MemDxf();
    bool ok = true;
    try {
        DL_Dxf parser;
        Reader reader(*this, parser);
        {
            // Puts the parser into its starting state; it reads nothing.
            std::istringstream empty;
            parser.in(empty, &reader);
            // The groups below go to the parser one by one, but its extended-data
            // step looks at the code of the last group it read itself, which no
            // group has set yet: a comment read through it gives that code a value
            // of no extended data, else a stray one may make an entity of nothing.
            std::istringstream comment("999\nkv\n");
            parser.readDxfGroups(comment, &reader);
        }
        {
            // Room for every entity at once: a group "0" starts each (vertices
            // included, so this errs on the large side).
            std::size_t starts = 0;
            for (std::size_t at = bytes.find("\n  0\n"); at != std::string_view::npos;
                 at = bytes.find("\n  0\n", at + 5))
                ++starts;
            entities_.reserve(std::min<std::size_t>(starts, 4'000'000));
        }
        std::size_t pos = 0;
        auto nextLine = [&](std::string_view& line) {
            if (pos >= bytes.size()) return false;
            std::size_t end = bytes.find('\n', pos);
            if (end == std::string_view::npos) end = bytes.size();
            line = bytes.substr(pos, end - pos);
            pos = end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            return true;
        };
        std::string_view codeLine, valueLine;
        bool skipping = false;  // inside an entity kind the reader does not keep
        while (ok && !reader.sawEof && nextLine(codeLine)) {
            int code = 0;
            if (!ParseCode(codeLine, code) || !nextLine(valueLine)) {
                ok = false;
                break;
            }
            // Values longer than a DXF line are not DXF.
            if (valueLine.size() > kMaxValueBytes || valueLine.find('\0') != std::string_view::npos) {
                ok = false;
                break;
            }
            std::string raw(valueLine);
            std::string value = raw;
            // A carriage return left inside the line is trimmed with the spaces:
            // a name keeping it would be written with a space there, which the
            // next read trims, and a drawing written twice would differ.
            auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
            while (!value.empty() && blank(value.front())) value.erase(0, 1);
            while (!value.empty() && blank(value.back())) value.pop_back();
            // Longer values are cut at a whole character, the same for every
            // road a group takes (the parser, or the entities built here): a lone
            // first byte would read as a character of its own and be written back
            // as "?". Texts and extended data are read whole.
            if (code < 1000 && value.size() > kMaxParsedBytes)
                value.resize((reader.utf8 && kv::platform::IsValidUtf8(value)
                                  ? kv::platform::CutToUtf8Bytes(value, kMaxParsedBytes)
                                  : kv::platform::CutGbk(value, kMaxParsedBytes))
                                 .size());
            // Texts keep their own leading and trailing blanks.
            reader.Raw(code, code == 1 || code == 3 ? raw : value);
            if (code == 0) {
                const bool skippedBefore = skipping;
                skipping = !Reader::IsHandledType(value) || reader.InLw() || reader.InLine();
                // dxflib still has to see the 0 so that it ends the entity before;
                // after one it was not given, it has nothing to end.
                if (!(skipping && skippedBefore))
                    parser.processDXFGroup(&reader, 0, skipping ? std::string("KV_SKIPPED") : value);
                continue;
            }
            if (code >= 1000) continue;  // extended data is read above
            if (reader.InLine()) reader.LineGroup(code, value);
            if (skipping) continue;
            parser.processDXFGroup(&reader, code, value);
        }
        reader.Finish();
        ok = ok && reader.sawSection && reader.sawEof;
        if (ok) skipped_ = reader.Skipped();
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        // A file that is not whole DXF shows nothing rather than a part of itself.
        New_MemDxf();
        return 0;
    }
    return 1;
}

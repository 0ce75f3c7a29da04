#include "fem/fb_date.h"

#include "base/error.h"
#include "base/errorruns.h"
#include "base/geometry.h"
#include "base/textio.h"
#include "fem/binio.h"
#include "fem/fem_alloc.h"
#include "fem/parallel_work.h"
#include "fem/textinput.h"
#include "platform/codec.h"
#include "platform/textfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <numbers>
#include <type_traits>
#include <vector>

namespace bin = kv::fem::bin;
using kv::err::kFailure;
using kv::err::kProgress;

namespace {

constexpr int kOutOfMemory = 399;
const char* const kStrucFile = "STRUC_LD.FB";

void Echo(const std::string& line) { tell_error(kProgress, line); }

// Load values a solution can carry: a NaN or an infinity would run through every
// stage and come out as results that look computed.
bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The point halfway along a beam: between its ends, or on its arc (kinds above
// 10), which runs counter-clockwise about the centre from the start to the end.
void MiddlePoint(const beam_rec& b, float& x, float& y) {
    if (b.kind <= 10) {
        x = 0.5f * (b.x1 + b.x2);
        y = 0.5f * (b.y1 + b.y2);
        return;
    }
    float r = get_dist(b.cx, b.cy, b.x1, b.y1);
    float a1 = std::atan2(b.y1 - b.cy, b.x1 - b.cx);
    float a2 = std::atan2(b.y2 - b.cy, b.x2 - b.cx);
    float sweep = a2 - a1;
    if (sweep < 0) sweep += 2 * std::numbers::pi_v<float>;
    float a = a1 + 0.5f * sweep;
    x = b.cx + r * std::cos(a);
    y = b.cy + r * std::sin(a);
}

// value × factor truncated towards zero; false when that is no whole number an
// int holds (a damaged factor file: not a number, or far too large).
bool Scaled(std::int32_t value, float factor, std::int32_t& out) {
    const float v = std::trunc(static_cast<float>(value) * factor);
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

using kv::fem::TextInput;

// Where the lines of a section stopped short (`last`, after the lines read): a
// line too long, or the file's end, told as next_line tells it.
void TellCut(TextInput& in, TextInput::Read last) {
    if (last == TextInput::Read::kTooLong)
        in.tell_too_long(in.line_number());
    else if (!JS_ERROR_CODE)
        tell_error1(kFailure, "Input file ends at line %d", in.line_number());
}

// The lines of a section read ahead a batch at a time without a word, and
// echoed afterwards in their order (when the section echoes its lines): from a
// text in memory as the run of its lines there (a sink may keep it as it is,
// see kv::err::RunSink), else a line at a time. Lines are echoed as they are
// read: a record that tells something echoes the lines before it first
// (echo_to), and a line a record takes after its own goes unechoed (extra).
// The lines read keep their room from one batch and section to the next.
class LineBatch {
public:
    LineBatch(TextInput& in, std::vector<std::string>& lines, const std::shared_ptr<const void>& keep, bool echo)
        : in_(in), lines_(lines), keep_(keep), echo_(echo) {}

    // Room for `want` lines; throws std::bad_alloc when there is none.
    void make_room(int want) {
        if (lines_.size() < std::size_t(want)) lines_.resize(std::size_t(want));
        starts_.resize(std::size_t(want) + 1);
    }
    // Reads up to `want` lines (room made for them); fewer when the file ends
    // or a line is too long (last()).
    void fill(int want) {
        start_ = in_.line_number();
        got_ = next_ = echoed_ = 0;
        last_ = TextInput::Read::kLine;
        starts_[0] = in_.memory_position();
        while (got_ < want && (last_ = in_.read(lines_[std::size_t(got_)])) == TextInput::Read::kLine)
            starts_[std::size_t(++got_)] = in_.memory_position();
        // A line read keeps its bytes in the text but for a CR before its end,
        // which it drops: a batch with one is echoed line by line.
        const char* const first = starts_[0];
        const std::size_t bytes = first ? static_cast<std::size_t>(starts_[std::size_t(got_)] - first) : 0;
        runs_ = first && !std::memchr(first, '\r', bytes);
    }
    int size() const { return got_; }
    TextInput::Read last() const { return last_; }
    const std::string& line(int k) const { return lines_[std::size_t(k)]; }
    // The line number of line k of the batch.
    int line_number(int k) const { return start_ + k + 1; }
    // The next line a record has not taken; -1 after the last.
    int take() { return next_ < got_ ? next_++ : -1; }

    // Echoes the lines before line `end` not yet echoed.
    void echo_to(int end) {
        if (!echo_ || end <= echoed_) {
            echoed_ = std::max(echoed_, end);
            return;
        }
        if (runs_) {
            const char* const from = starts_[std::size_t(echoed_)];
            tell_lines(kProgress, std::string_view(from, static_cast<std::size_t>(starts_[std::size_t(end)] - from)),
                       keep_);
        } else {
            for (int k = echoed_; k < end; ++k) Echo(lines_[std::size_t(k)]);
        }
        echoed_ = end;
    }
    // The line after the last one taken, unechoed, with its line number: the
    // batch's next, or the file's after the batch. The lines before it are
    // echoed first. False, having told why, when there is none.
    bool extra(std::string& line, int& number) {
        if (next_ < got_) {
            echo_to(next_);
            line = lines_[std::size_t(next_)];
            number = line_number(next_++);
            echoed_ = next_;
            return true;
        }
        echo_to(got_);
        TextInput::Read read = last_;
        if (read == TextInput::Read::kLine) read = in_.read(line);
        number = in_.line_number();
        if (read == TextInput::Read::kLine) return true;
        TellCut(in_, read);
        return false;
    }

private:
    TextInput& in_;
    std::vector<std::string>& lines_;
    const std::shared_ptr<const void>& keep_;
    const bool echo_;
    std::vector<const char*> starts_;  // where each line starts in a text in memory, and where the last ends
    int start_ = 0, got_ = 0, next_ = 0, echoed_ = 0;
    TextInput::Read last_ = TextInput::Read::kLine;
    bool runs_ = false;
};

// Reads the `count` records of a section, a line each (and the further lines a
// record takes, LineBatch::extra), a batch at a time: the batch's lines read
// ahead, their fields scanned on a few threads by scan(line, record) (a large
// grid has tens of thousands of records a section), then each record taken in
// order as a line at a time would be by take(record, index, line of the
// batch), which says whether the section goes on and, before it tells
// anything, echoes the lines before what it tells. Lines that could not be
// read end the section with cut(how the reading ended, index of the record
// missing), after the echo of the lines before them.
template <typename Record, typename Scan, typename Take, typename Cut>
bool ReadRecords(LineBatch& batch, int count, Scan scan, Take take, Cut cut) {
    constexpr int kBatch = 16384;
    std::vector<Record> scanned;
    for (int done = 0; done < count;) {
        // Each record takes a line at least: the batch reads none past the section.
        const int want = std::min(kBatch, count - done);
        try {
            batch.make_room(want);
            scanned.resize(std::size_t(want));
        } catch (const std::bad_alloc&) {
            tell_error(kOutOfMemory, "Out of Memery !");
            return false;
        }
        batch.fill(want);
        const int got = batch.size();
        std::fill(scanned.begin(), scanned.begin() + got, Record{});
        auto work = [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) scan(batch.line(int(k)), scanned[k]);
        };
        if (!kv::fem::run_in_parallel(std::size_t(got), work)) {
            std::fill(scanned.begin(), scanned.begin() + got, Record{});  // a range left undone
            work(0, std::size_t(got));
        }
        for (int k; (k = batch.take()) >= 0; ++done)
            if (!take(scanned[std::size_t(k)], done, k)) return false;
        batch.echo_to(got);
        if (got < want) {
            cut(batch.last(), done);
            return false;
        }
    }
    return true;
}

}  // namespace

FB_DATE::FB_DATE() = default;
FB_DATE::~FB_DATE() = default;

void FB_DATE::main_date(const char* name, int mode, int /*unused*/) {
    if (JS_ERROR_CODE) return;
    mode_ = mode;
    run(name ? name : "", nullptr);
    finish();
}

void FB_DATE::main_date_text(const char* name, std::string_view text, int mode, int unused) {
    main_date_text(name, text, nullptr, mode, unused);
}

void FB_DATE::main_date_text(const char* name, std::string_view text, std::shared_ptr<const void> keep, int mode,
                             int /*unused*/) {
    if (JS_ERROR_CODE) return;
    mode_ = mode;
    in_keep_ = std::move(keep);
    run(name ? name : "", &text);
    finish();
}

void FB_DATE::finish() {
    // "STRUC_LD.FB" stays as far as it was written, also after a failure: its
    // section offsets are filled in last, so an unfinished file is refused by its
    // reader instead of an older complete one being taken for this run's.
    if (struc_file_) struc_file_.commit();
    in_.reset();
    in_file_.close();
    ass_file_.close();
    factor_file_.close();
    free_fixpoint();
    free_beam();
    free_plate();
    free_support();
    // The run's end lets the loads' room go too.
    con_ = {};
    line_ = {};
    distri_ = {};
    free_load();
    free_soil();
    factor_.clear();
    factor_num_ = 0;
    case_offsets_.clear();
    case_line_nums_.clear();
    ahead_ = {};
    in_text_ = {};
    in_keep_.reset();
}

bool FB_DATE::next_line(std::string& line) {
    if (in_->next(line)) return true;
    if (!JS_ERROR_CODE) tell_error1(kFailure, "Input file ends at line %d", in_->line_number());
    return false;
}

bool FB_DATE::read_title(const char* announcement) {
    std::string line;
    if (!next_line(line)) return false;
    Echo(announcement);
    return true;
}

bool FB_DATE::node_in_table(int node) const { return node >= 1 && node <= nodes_known_; }

void FB_DATE::run(const char* name, const std::string_view* text) {
    // 1. The files; a place for the five section offsets.
    in_bytes_ = 0;
    if (text) {
        in_text_ = *text;
        in_ = std::make_unique<kv::fem::TextInput>(*text, name);
        in_bytes_ = static_cast<long long>(text->size());
    } else {
        if (!in_file_.open(name, "rt")) return;
        // The reader owns the input: nothing else reads it while the run lasts.
        in_ = std::make_unique<kv::fem::TextInput>(in_file_.get(), name, kv::fem::TextInput::ReadAhead{});
        if (std::FILE* raw = kv::platform::OpenFile(name, "rb")) {
            if (::fseeko(raw, 0, SEEK_END) == 0) in_bytes_ = static_cast<long long>(::ftello(raw));
            std::fclose(raw);
        }
    }
    if (!struc_file_.open(kStrucFile, "wb")) return;
    for (auto& o : offsets_) o = 0;
    if (!bin::put_i32s(struc_file_.get(), offsets_, 5)) {
        tell_error1(kFailure, "Write %s error in main", kStrucFile);
        return;
    }

    // 2, 3. Header, nodes.
    std::string line;
    if (!next_line(line)) return;
    Echo(line);
    if (!read_title("Reading  Fixpoint ...")) return;
    offsets_[0] = static_cast<std::int32_t>(bin::tell(struc_file_.get()));
    if (!read_fixpoint()) {
        tell_error(kFailure, "Read fixpoint error in main");
        return;
    }
    if (!write_fixpoint()) tell_error(kFailure, "Write fixpoint error in main");
    if (JS_ERROR_CODE) return;

    // 4 to 8. Beams, with the width factors of mode 3.
    if (mode_ == 3 && !read_factors("liang_gd.fb")) return;
    if (!read_title("Reading  Beam ...")) return;
    offsets_[1] = static_cast<std::int32_t>(bin::tell(struc_file_.get()));
    if (!read_beam()) {
        tell_error(kFailure, "Read beam error in main");
        return;
    }
    // A beam out of its running order stops the run, but only after the plates
    // have been read and checked as well.
    int heldCode = JS_ERROR_CODE;
    JS_ERROR_CODE = 0;
    auto stop = [&] {
        if (heldCode) JS_ERROR_CODE = heldCode;
        return JS_ERROR_CODE != 0;
    };
    for (beam_rec& b : beams_) {
        b.x1 = x_[b.node_s - 1], b.y1 = y_[b.node_s - 1];
        b.x2 = x_[b.node_e - 1], b.y2 = y_[b.node_e - 1];
    }
    if (!write_beam()) tell_error(kFailure, "Write beam error in main");
    factor_.clear();
    factor_num_ = 0;
    if (JS_ERROR_CODE) return (void)stop();

    // 9 to 13. Plates, with the thickness factors of mode 3.
    if (mode_ == 3 && !read_factors("ban_gd.fb")) return (void)stop();
    if (!read_title("Reading  Plate...")) return (void)stop();
    offsets_[2] = static_cast<std::int32_t>(bin::tell(struc_file_.get()));
    if (!read_plate()) {
        tell_error(kFailure, "Read plate error in main");
        return (void)stop();
    }
    if (!plate_egde_direction() || stop()) return;
    if (!write_plate()) tell_error(kFailure, "Write plate error in main");
    free_fixpoint();
    free_beam();
    free_plate();
    factor_.clear();
    factor_num_ = 0;
    if (JS_ERROR_CODE) return;

    // 14, 15. Supports.
    if (!read_title("Reading  Support...")) return;
    offsets_[3] = static_cast<std::int32_t>(bin::tell(struc_file_.get()));
    if (!read_support()) {
        tell_error(kFailure, "Read support error in main");
        return;
    }
    if (!write_support()) tell_error(kFailure, "Write support error in main");
    free_support();
    if (JS_ERROR_CODE) return;

    // 16 to 18. Load cases.
    if (!read_title("Reading  Load...")) return;
    if (!next_line(line)) return;
    Echo(line);
    case_num_ = 0;
    scan_fields(line, "%d", &case_num_);
    if (case_num_ < 0) case_num_ = 0;
    // Every case takes at least one line: a count beyond the file's size is damage,
    // refused before a place is written for each case's offset.
    // Text in memory is measured as the file would be (GBK) only when it matters:
    // it takes at most four times the file's bytes.
    if (!in_text_.empty() && case_num_ > in_bytes_ / 4 && case_num_ <= in_bytes_)
        in_bytes_ = static_cast<long long>(kv::platform::GbkLength(in_text_));
    if (case_num_ > in_bytes_) {
        tell_error1(kFailure, "Load case count %d at line %d is more than the file holds", case_num_,
                    in_->line_number());
        return;
    }
    offsets_[4] = static_cast<std::int32_t>(bin::tell(struc_file_.get()));
    if (!kv::fem::AllocateForText(case_offsets_, static_cast<std::size_t>(case_num_)) ||
        (mode_ == 2 && !kv::fem::AllocateForText(case_line_nums_, static_cast<std::size_t>(case_num_)))) {
        tell_error(kFailure, "Out of memery in main()");
        return;
    }
    if (!bin::put_i32(struc_file_.get(), case_num_)) {
        tell_error(kFailure, "Write load error in main");
        return;
    }
    for (int c = 0; c < case_num_; ++c) {
        // The table grows with the cases read, so a count the file overstates
        // takes no more than the file holds.
        if (!kv::fem::AppendDefault(case_offsets_) || !bin::put_i32(struc_file_.get(), 0)) {
            tell_error(kFailure, "Out of memery in main()");
            return;
        }
    }
    for (int c = 0; c < case_num_; ++c) {
        case_offsets_[c] = static_cast<std::int32_t>(bin::tell(struc_file_.get()));
        if (!read_load()) {
            tell_error(kFailure, "Read  load error in main");
            return;
        }
        if (mode_ == 2) {
            if (!kv::fem::AppendDefault(case_line_nums_)) {
                tell_error(kFailure, "Out of memery in main()");
                return;
            }
            case_line_nums_.back() = line_num_in_file_;
        }
        if (!write_load()) tell_error(kFailure, "Write load error in main");
        free_load();
        if (JS_ERROR_CODE) return;
    }
    if (mode_ == 2) {
        if (!ass_file_.open("LOAD_ASS.FB", "wb")) return;
        if (!bin::put_i32s(ass_file_.get(), case_line_nums_.data(), case_line_nums_.size()) || !ass_file_.commit()) {
            tell_error(kFailure, "Write LOAD_ASS.FB error in main");
            return;
        }
        case_line_nums_.clear();
    }

    // 19. Soil.
    if (!read_title("Reading  Soil...")) return;
    if (!read_soil()) return;
    write_soil();
    free_soil();
    if (JS_ERROR_CODE) return;

    // 20. The offsets, now that every section is in place.
    std::FILE* f = struc_file_.get();
    bool ok = bin::seek(f, 0) && bin::put_i32s(f, offsets_, 5);
    ok = ok && bin::seek(f, static_cast<off_t>(offsets_[4]) + 4) &&
         bin::put_i32s(f, case_offsets_.data(), case_offsets_.size());
    if (!ok) {
        tell_error1(kFailure, "Write %s error in main", kStrucFile);
        return;
    }
    if (!struc_file_.commit()) tell_error1(kFailure, "Write %s error in main", kStrucFile);
}

int FB_DATE::read_factors(const char* file) {
    if (!factor_file_.open(file, "rb")) return 0;
    std::int32_t n = 0;
    std::FILE* f = factor_file_.get();
    if (!bin::get_i32(f, n)) n = 0;
    factor_num_ = n > 0 ? n : 0;
    if (factor_num_ > 0) {
        if (!bin::fits(f, factor_num_, 4)) {
            tell_error1(kFailure, "Read %s error in main", file);
            factor_file_.close();
            return 0;
        }
        if (!kv::fem::Allocate(factor_, static_cast<std::size_t>(factor_num_))) {
            tell_error(kFailure, "内存不够");
            factor_file_.close();
            return 0;
        }
        bin::get_f32s(f, factor_.data(), factor_.size());
    }
    factor_file_.close();
    return 1;
}

// ---- nodes -------------------------------------------------------------------

int FB_DATE::read_fixpoint() {
    std::string line;
    if (!next_line(line)) return 0;
    Echo(line);
    node_num_ = 0;
    scan_fields(line, "%d", &node_num_);
    if (node_num_ <= 0) {
        node_num_ = 0;
        nodes_known_ = 0;
        return 1;
    }
    std::size_t n = static_cast<std::size_t>(node_num_);
    if (!kv::fem::AllocateForText(x_, n) || !kv::fem::AllocateForText(y_, n) ||
        !kv::fem::AllocateForText(flag_, n)) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    // A node's line is echoed before its checks. A line too long or missing
    // stops the section like a node out of its running order.
    struct Node {
        int number = 0;
        float x = 0, y = 0;
        int flag = 0;
    };
    LineBatch batch(*in_, ahead_, in_keep_, true);
    const bool read = ReadRecords<Node>(
        batch, node_num_,
        [](const std::string& text, Node& n) { scan_fields(text, "%d,%f,%f,%d", &n.number, &n.x, &n.y, &n.flag); },
        [&](const Node& n, int i, int k) {
            if (n.number != i + 1) {
                batch.echo_to(k + 1);
                tell_error1(kFailure, "Error when read Fix_Point : %d", i + 1);
                return false;
            }
            if (!kv::fem::AppendDefault(x_) || !kv::fem::AppendDefault(y_) || !kv::fem::AppendDefault(flag_)) {
                batch.echo_to(k + 1);
                tell_error(kOutOfMemory, "Out of Memery !");
                return false;
            }
            x_.back() = n.x;
            y_.back() = n.y;
            flag_.back() = n.flag != 0 ? 1 : 0;
            return true;
        },
        [&](TextInput::Read last, int i) {
            if (last == TextInput::Read::kTooLong) in_->tell_too_long(in_->line_number());
            if (JS_ERROR_CODE) return;
            Echo("");
            tell_error1(kFailure, "Error when read Fix_Point : %d", i + 1);
        });
    if (!read) return 0;
    nodes_known_ = node_num_;
    return 1;
}

int FB_DATE::write_fixpoint() {
    std::FILE* f = struc_file_.get();
    if (!bin::put_i32(f, node_num_)) return 0;
    if (node_num_ <= 0) return 1;
    return bin::put_f32s(f, x_.data(), x_.size()) && bin::put_f32s(f, y_.data(), y_.size()) &&
                   bin::put_i32s(f, flag_.data(), flag_.size())
               ? 1
               : 0;
}

void FB_DATE::free_fixpoint() {
    x_ = {};
    y_ = {};
    flag_ = {};
    node_num_ = 0;
}

// ---- beams -------------------------------------------------------------------

int FB_DATE::read_beam() {
    std::string line;
    if (!next_line(line)) return 0;
    Echo(line);
    beam_num_ = 0;
    for (auto& v : beam_head_) v = 0;  // a short header line leaves them 0
    scan_fields(line, "%d,%d,%d,%d", &beam_num_, &beam_head_[0], &beam_head_[1], &beam_head_[2]);
    beams_known_ = 0;
    if (beam_num_ <= 0) {
        beam_num_ = 0;
        return 1;
    }
    if (!kv::fem::AllocateForText(beams_, static_cast<std::size_t>(beam_num_), in_->bytes_left())) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    // A beam's line is echoed before what is told of it; the line of values
    // after a foundation beam's is not echoed.
    struct Beam {
        int number = 0;
        beam_rec b;
    };
    LineBatch batch(*in_, ahead_, in_keep_, true);
    const bool read = ReadRecords<Beam>(
        batch, beam_num_,
        [](const std::string& text, Beam& s) {
            beam_rec& b = s.b;
            scan_fields(text, "%d,%d,%d,%d,%d,%d,%d,%f,%d,%f,%f,%d,%d,%d", &s.number, &b.number, &b.kind, &b.node_s,
                        &b.node_e, &b.b, &b.h, &b.bg, &b.offset, &b.cx, &b.cy, &b.restraint, &b.h_alt, &b.b_alt);
        },
        [&](const Beam& s, int i, int k) {
            if (!kv::fem::AppendDefault(beams_)) {
                batch.echo_to(k + 1);
                tell_error(kOutOfMemory, "Out of Memery !");
                return false;
            }
            beam_rec& b = beams_.back();
            b = s.b;
            if (s.number != i + 1) {
                batch.echo_to(k + 1);
                tell_error1(kFailure, "Error when read Beam : %d", i + 1);
            }
            if (!node_in_table(b.node_s) || !node_in_table(b.node_e)) {
                batch.echo_to(k + 1);
                tell_error1(kFailure, "Beam %d: node not in the node table (line %d)", i + 1, batch.line_number(k));
                return false;
            }
            if (b.restraint == 1 && b.kind != 3) {
                b.b = b.b_alt;
                b.h = b.h_alt;
            }
            if (b.kind == 4 || b.kind == 14) {
                int at = 0;
                if (!batch.extra(line, at)) return false;
                if (line.rfind("--", 0) == 0) {
                    int* v = b.foundation;
                    scan_fields(std::string_view(line).substr(2), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1],
                                &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
                }
            }
            return true;
        },
        [&](TextInput::Read last, int) { TellCut(*in_, last); });
    if (!read) return 0;
    beams_known_ = beam_num_;
    return 1;
}

int FB_DATE::write_beam() {
    std::FILE* f = struc_file_.get();
    if (!bin::put_i32(f, beam_num_)) return 0;
    if (beam_num_ <= 0) return 1;
    if (!bin::put_i32s(f, beam_head_, 3)) return 0;
    for (std::size_t i = 0; i < beams_.size(); ++i) {
        beam_rec b = beams_[i];
        --b.node_s;
        --b.node_e;
        if (i < static_cast<std::size_t>(factor_num_) && !Scaled(b.b, factor_[i], b.b)) return 0;
        if (!bin::put_words(f, &b, kWordsOf<beam_rec>)) return 0;
    }
    return 1;
}

void FB_DATE::free_beam() {
    beams_ = {};
    beam_num_ = 0;
}

// ---- plates ------------------------------------------------------------------

int FB_DATE::read_plate() {
    std::string line;
    if (!next_line(line)) return 0;
    Echo(line);
    plate_num_ = 0;
    plate_head_[0] = plate_head_[1] = 0;
    scan_fields(line, "%d,%d,%d", &plate_num_, &plate_head_[0], &plate_head_[1]);
    plates_known_ = 0;
    if (plate_num_ <= 0) {
        plate_num_ = 0;
        return 1;
    }
    if (!kv::fem::AllocateForText(plates_, static_cast<std::size_t>(plate_num_))) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    // A plate's first line is echoed, the lines of its edges are not; what is
    // told of a plate comes after the echoes of the lines up to its own.
    LineBatch batch(*in_, ahead_, in_keep_, true);
    const bool read = ReadRecords<plate_rec>(
        batch, plate_num_, [](const std::string& text, plate_rec& p) { p.read_head(text); },
        [&](const plate_rec& head, int i, int k) {
            if (!kv::fem::AppendDefault(plates_)) {
                batch.echo_to(k);
                tell_error(kOutOfMemory, "Out of Memery !");
                return false;
            }
            plate_rec& p = plates_.back();
            p = head;
            auto failed = [&](int code, const char* message) {
                batch.echo_to(k + 1);
                tell_error(code, message);
                return false;
            };
            if (!kv::fem::AllocateForText(p.edges, static_cast<std::size_t>(p.edge_num > 0 ? p.edge_num : 0)))
                return failed(kOutOfMemory, "Out of Memery !");
            for (std::int32_t e = 0; e < p.edge_num; ++e) {
                if (!kv::fem::AppendDefault(p.edges)) return failed(kOutOfMemory, "Out of Memery !");
                int at = 0;
                if (!batch.extra(line, at)) return false;
                // It tells what is wrong with the line itself.
                if (!p.edges.back().read_line(line, at)) return false;
            }
            if (p.thick < 0) {
                batch.echo_to(k + 1);
                tell_error1(kFailure, "Plate %d: thickness %d mm is negative", i + 1, static_cast<int>(p.thick));
                return false;
            }
            for (const plate_edge& e : p.edges)
                for (std::int32_t beam : e.beam)
                    if (beam == 0 || std::abs(beam) > beams_known_) {
                        batch.echo_to(k + 1);
                        tell_error1(kFailure, "Plate %d: beam %d not in the beam table", i + 1, beam);
                        return false;
                    }
            return true;
        },
        [&](TextInput::Read last, int) { TellCut(*in_, last); });
    if (!read) return 0;
    plates_known_ = plate_num_;
    return 1;
}

int FB_DATE::plate_egde_direction() {
    std::vector<std::int32_t> chain;
    for (std::size_t p = 0; p < plates_.size(); ++p) {
        plate_rec& plate = plates_[p];
        std::size_t n = 0;
        for (const plate_edge& e : plate.edges) n += e.beam.size();
        if (!kv::fem::Allocate(chain, n)) {
            tell_error(kFailure, "Out of memery in plate_edge_direction");
            return 0;
        }
        std::size_t k = 0;
        for (const plate_edge& e : plate.edges)
            for (std::int32_t beam : e.beam) chain[k++] = beam;
        auto broken = [&] {
            tell_error1(kv::err::kDataError, "Plate --- %d Date error in  plate edge direction", static_cast<int>(p + 1));
            return 0;
        };
        if (n < 2) return broken();
        float px[4] = {}, py[4] = {};
        for (k = 0; k < n; ++k) {
            const beam_rec& A = beams_[std::abs(chain[k]) - 1];
            const beam_rec& B = beams_[std::abs(chain[(k + 1) % n]) - 1];
            if (n == 2) {
                if (k == 0) {
                    px[0] = A.x1, py[0] = A.y1;
                    MiddlePoint(A, px[1], py[1]);
                    px[2] = A.x2, py[2] = A.y2;
                    MiddlePoint(B, px[3], py[3]);
                } else if (A.node_e == B.node_s) {
                } else if (A.node_e == B.node_e) {
                    chain[k] = -chain[k];
                } else {
                    return broken();
                }
            } else if (A.node_e == B.node_s || A.node_e == B.node_e) {
            } else if (A.node_s == B.node_s || A.node_s == B.node_e) {
                chain[k] = -chain[k];
            } else {
                return broken();
            }
        }
        // A two-beam boundary is turned to run counter-clockwise.
        if (n == 2 && area_poli(4, px, py) < 0) {
            chain[0] = -chain[0];
            chain[1] = -chain[1];
        }
        k = 0;
        for (plate_edge& e : plate.edges)
            for (std::int32_t& beam : e.beam) beam = chain[k++];
    }
    return 1;
}

int FB_DATE::write_plate() {
    std::FILE* f = struc_file_.get();
    if (!bin::put_i32(f, plate_num_)) return 0;
    if (plate_num_ <= 0) return 1;
    if (!bin::put_i32s(f, plate_head_, 2)) return 0;
    for (std::size_t i = 0; i < plates_.size(); ++i) {
        if (i < static_cast<std::size_t>(factor_num_) && !Scaled(plates_[i].thick, factor_[i], plates_[i].thick))
            return 0;
        if (!plates_[i].write(f)) return 0;
    }
    return 1;
}

void FB_DATE::free_plate() {
    plates_ = {};
    plate_num_ = 0;
}

// ---- supports ----------------------------------------------------------------

int FB_DATE::read_support() {
    std::string line;
    if (!next_line(line)) return 0;
    support_num_ = 0;
    support_head_ = 0;
    scan_fields(line, "%d,%d", &support_num_, &support_head_);
    if (support_num_ <= 0) {
        support_num_ = 0;
        return 1;
    }
    if (!kv::fem::AllocateForText(supports_, static_cast<std::size_t>(support_num_))) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    // The supports' lines are not echoed.
    LineBatch batch(*in_, ahead_, in_keep_, false);
    const bool read = ReadRecords<support_rec>(
        batch, support_num_,
        [](const std::string& text, support_rec& s) {
            scan_fields(text, "%*d,%d,%d,%f,%f", &s.node, &s.kind, &s.value1, &s.value2);
        },
        [&](const support_rec& s, int i, int) {
            if (!kv::fem::AppendDefault(supports_)) {
                tell_error(kOutOfMemory, "Out of Memery !");
                return false;
            }
            supports_.back() = s;
            if (!node_in_table(s.node)) {
                tell_error1(kFailure, "Support %d: node %d not in the node table", i + 1, s.node);
                return false;
            }
            --supports_.back().node;
            return true;
        },
        [&](TextInput::Read last, int) { TellCut(*in_, last); });
    if (!read) return 0;
    return 1;
}

int FB_DATE::write_support() {
    std::FILE* f = struc_file_.get();
    if (!bin::put_i32(f, support_num_)) return 0;
    if (support_num_ <= 0) return 1;
    if (!bin::put_i32(f, support_head_)) return 0;
    return bin::put_words(f, supports_.data(), supports_.size() * kWordsOf<support_rec>) ? 1 : 0;
}

void FB_DATE::free_support() {
    supports_ = {};
    support_num_ = 0;
}

// ---- loads of one case ---------------------------------------------------------

int FB_DATE::read_load() {
    std::string line;
    if (!next_line(line)) return 0;
    Echo(line);
    con_num_ = line_num_ = distri_num_ = 0;
    scan_fields(line, "%d,%d,%d", &con_num_, &line_num_, &distri_num_);
    // A negative count would go into the structure file, whose reader refuses it.
    if (con_num_ < 0 || line_num_ < 0 || distri_num_ < 0) {
        tell_error1(kFailure, "Load counts %d,%d,%d at line %d: a count is negative", con_num_, line_num_,
                    distri_num_, in_->line_number());
        return 0;
    }
    line_num_in_file_ = line_num_;
    auto count = [](int n) { return static_cast<std::size_t>(n > 0 ? n : 0); };
    const std::size_t left = in_->bytes_left();
    if (!kv::fem::AllocateForText(con_, count(con_num_), left) ||
        !kv::fem::AllocateForText(line_, count(line_num_), left) ||
        !kv::fem::AllocateForText(distri_, count(distri_num_), left)) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    auto add = [](auto& v) {
        if (kv::fem::AppendDefault(v)) return true;
        tell_error(kOutOfMemory, "Out of Memery !");
        return false;
    };
    // A section's lines are read ahead a batch at a time (a large grid has some
    // 100,000 loads a case), then each record is taken in order as a line at a
    // time would be: room for it, its echo, its checks. check(record, index,
    // line number, tell) says whether it takes the record, and with `tell`
    // tells what it refuses, after the echo of the lines up to the record's.
    LineBatch batch(*in_, ahead_, in_keep_, true);
    auto section = [&](int count, auto& records, auto scan, auto check) {
        using Record = typename std::decay_t<decltype(records)>::value_type;
        return ReadRecords<Record>(
            batch, count, scan,
            [&](const Record& r, int i, int k) {
                if (!kv::fem::AppendDefault(records)) {
                    batch.echo_to(k);
                    tell_error(kOutOfMemory, "Out of Memery !");
                    return false;
                }
                records.back() = r;
                if (check(r, i, batch.line_number(k), false)) return true;
                batch.echo_to(k + 1);
                check(r, i, batch.line_number(k), true);
                return false;
            },
            [&](TextInput::Read last, int) { TellCut(*in_, last); });
    };
    // A load's checks: what it stands on is in its table, its values are numbers.
    auto refused = [](const char* kind, int i, const char* table, int number, bool known, bool finite, int at,
                      bool tell) {
        if (!known) {
            if (tell) tell_error1(kFailure, "%s load %d: %s %d not in the %s table", kind, i + 1, table, number, table);
            return true;
        }
        if (!finite) {
            if (tell) tell_error1(kFailure, "%s load %d: a value is not a number (line %d)", kind, i + 1, at);
            return true;
        }
        return false;
    };
    const bool read =
        section(
            con_num_, con_,
            [](const std::string& text, con_load& L) {
                scan_fields(text, "%*d,%d,%f,%f,%f", &L.node, &L.P, &L.M2, &L.M3);
            },
            [&](const con_load& L, int i, int at, bool tell) {
                return !refused("Point", i, "node", L.node, node_in_table(L.node), Finite({L.P, L.M2, L.M3}), at,
                                tell);
            }) &&
        section(
            line_num_, line_,
            [](const std::string& text, line_load& L) {
                scan_fields(text, "%*d,%d,%d,%f,%f,%f,%f", &L.beam, &L.kind, &L.v[0], &L.v[1], &L.v[2], &L.v[3]);
            },
            [&](const line_load& L, int i, int at, bool tell) {
                return !refused("Line", i, "beam", L.beam, L.beam >= 1 && L.beam <= beams_known_,
                                Finite({L.v[0], L.v[1], L.v[2], L.v[3]}), at, tell);
            }) &&
        section(
            distri_num_, distri_,
            [](const std::string& text, distri_load& L) { scan_fields(text, "%*d,%d,%f", &L.plate, &L.q); },
            [&](const distri_load& L, int i, int at, bool tell) {
                return !refused("Area", i, "plate", L.plate, L.plate >= 1 && L.plate <= plates_known_,
                                Finite({L.q}), at, tell);
            });
    if (!read) return 0;
    if (mode_ == 2) {
        // Three zero loads on every beam after the case's own ones.
        for (int b = 0; b < beams_known_; ++b)
            for (int k = 0; k < 3; ++k) {
                if (!add(line_)) return 0;
                line_.back() = line_load{b + 1, 1, {0.0f, 0.0f, 0.0f, 1.0e10f}};
            }
        line_num_ = static_cast<int>(line_.size());
    }
    return 1;
}

int FB_DATE::write_load() {
    std::FILE* f = struc_file_.get();
    const std::int32_t counts[3] = {con_num_, line_num_, distri_num_};
    return bin::put_i32s(f, counts, 3) && bin::put_words(f, con_.data(), con_.size() * kWordsOf<con_load>) &&
                   bin::put_words(f, line_.data(), line_.size() * kWordsOf<line_load>) &&
                   bin::put_words(f, distri_.data(), distri_.size() * kWordsOf<distri_load>)
               ? 1
               : 0;
}

void FB_DATE::free_load() {
    // The next case's loads take the room of this one's: a large grid's cases
    // hold some hundred thousand each, grown anew in fresh pages otherwise.
    con_.clear();
    line_.clear();
    distri_.clear();
    con_num_ = line_num_ = distri_num_ = 0;
}

// ---- soil ----------------------------------------------------------------------

int FB_DATE::read_soil() {
    std::string line;
    if (!next_line(line)) return 0;
    Echo(line);
    soil_num_ = 0;
    scan_fields(line, "%d", &soil_num_);
    if (soil_num_ <= 0) {
        soil_num_ = 0;
        return 1;
    }
    std::size_t n = static_cast<std::size_t>(soil_num_);
    if (!kv::fem::AllocateForText(soil_x_, n) || !kv::fem::AllocateForText(soil_y_, n) ||
        !kv::fem::AllocateForText(soil_, n)) {
        tell_error(kOutOfMemory, "Out of Memery !");
        return 0;
    }
    for (int i = 0; i < soil_num_; ++i) {
        if (!next_line(line) || !next_line(line)) return 0;  // the first of the two is not read
        Echo(line);
        if (!kv::fem::AppendDefault(soil_x_) || !kv::fem::AppendDefault(soil_y_) || !kv::fem::AppendDefault(soil_)) {
            tell_error(kOutOfMemory, "Out of Memery !");
            return 0;
        }
        scan_fields(line, "%*d,%f,%f", &soil_x_.back(), &soil_y_.back());
        if (!soil_.back().soil_date_xy_read_txt(*in_)) return 0;
    }
    return 1;
}

int FB_DATE::write_soil() {
    kv::fem::WorkFile out;
    if (!out.open("SOIL.FB", "wb")) return 0;
    std::FILE* f = out.get();
    bool ok = bin::put_i32(f, soil_num_);
    for (std::size_t i = 0; ok && i < soil_.size(); ++i)
        ok = bin::put_f32(f, soil_x_[i]) && bin::put_f32(f, soil_y_[i]) && soil_[i].soil_date_xy_write(f);
    if (JS_ERROR_CODE) return 0;
    if (!ok || !out.commit()) {
        tell_error(kFailure, "Write SOIL.FB error in main");
        return 0;
    }
    return 1;
}

void FB_DATE::free_soil() {
    soil_ = {};
    soil_x_ = {};
    soil_y_ = {};
    soil_num_ = 0;
}

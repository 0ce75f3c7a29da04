// The grid beam's model: the span lists parsed, the nodes, beams and panels of
// the grid built, and the tables completed for the analysis.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/datacheck.h"
#include "base/error.h"
#include "base/geometry.h"
#include "base/textio.h"
#include "members/beams/jzl_calc.h"
#include "members/beams/jzl_data.h"

std::vector<float> jzl_read_spans(const std::string& text, const std::string& field, std::string& why) {
    const char* const kSpanError = "跨长输入有误 !";
    why.clear();
    auto refuse = [&](const std::string& message) {
        why = message;
        return std::vector<float>{};
    };
    // A longer list than the data file's field holds is no list of ours.
    if (text.size() > kJzlMaxSpanText || text.find('\0') != std::string::npos) return refuse(kSpanError);
    std::vector<std::string> tokens;
    std::string unit;
    for (int pos = 0; read_one_unit_from_string(unit, text.c_str(), &pos) > 0;) tokens.push_back(unit);

    long total = 0;
    for (const std::string& t : tokens) {
        const std::size_t star = t.find('*');
        if (star == 0 || (star != std::string::npos && star + 1 == t.size())) return refuse(kSpanError);
        // "abc" would be a span of 0 and "6x3" one span of 6: the grid is not the one typed.
        if (!kv::check::SpanTokenReads(t)) return refuse(kv::check::SpanTokenMessage(field, t));
        if (star == std::string::npos) {
            ++total;
            continue;
        }
        // A negative count would take spans from the others and overrun the list.
        const long count = std::atol(t.c_str() + star + 1);
        if (count < 0) return refuse(kSpanError);
        total += std::min(count, 31L);
    }
    // A blank list is worded as the flat slab words it, by its field.
    if (tokens.empty() && !field.empty()) return refuse(field + " 没有填写, " + kSpanError);
    if (total < 1) return refuse(kSpanError);
    if (total > kJzlMaxSpans) return refuse("跨数不能超过 30 !");
    std::vector<float> spans;
    for (const std::string& t : tokens) {
        const float length = static_cast<float>(std::atof(t.c_str()));
        // A negative length would fold the grid back over itself: beams on top
        // of each other, panels turned over (their loads upward).
        if (!std::isfinite(length) || length < 0) return refuse(kSpanError);
        const std::size_t star = t.find('*');
        const int count = star == std::string::npos ? 1 : std::atoi(t.c_str() + star + 1);
        spans.insert(spans.end(), count, length);
    }
    return spans;
}

std::vector<float> jzl_parse_spans(const std::string& text) {
    std::string why;
    std::vector<float> spans = jzl_read_spans(text, "主梁各跨长(m)", why);
    if (!why.empty()) tell_error(kv::err::kFailure, why);
    return spans;
}

void CJzlJs::jzl_build_grid(CJzlData* data) {
    m_pData = data;
    m_nConGrade = data->ConGrade;
    m_nCover = data->Cover;
    m_nBarDiameter = data->BarDiameter;
    m_nBarGrade = data->BarGrade;
    m_nStirrupGrade = data->StirrupGrade;
    m_nStirrupSpacing = data->StirrupSpacing;
    m_fLoad = data->Load;
    m_fLoad2 = data->Load2;
    m_fUnitWeight = data->UnitWeight;
    m_fFactor1 = data->Factor1;
    m_fFactor2 = data->Factor2;
    m_fLongTerm1 = data->LongTerm1;
    m_fLongTerm2 = data->LongTerm2;
    m_nLoadMode = data->LoadMode;
    m_fConFactor = data->ConFactor;
    m_fMainRedis = data->MainRedistribution;
    m_fSecRedis = data->SecRedistribution;
    m_nSteam = data->Steam;

    const std::vector<float> xs = jzl_parse_spans(data->XSpans);
    if (JS_ERROR_CODE) return;
    const std::vector<float> ys = jzl_parse_spans(data->YSpans);
    if (JS_ERROR_CODE) return;
    // A count below 0 would divide by zero, a larger one split spans finer than the
    // dialog ever offers; a file may hold either.
    if (data->XSecondary < 0 || data->XSecondary > kJzlMaxSecondary || data->YSecondary < 0 ||
        data->YSecondary > kJzlMaxSecondary) {
        tell_error(kv::err::kFailure, "次梁数应在 0 到 10 之间 !");
        return;
    }
    m_nXSpans = static_cast<int>(xs.size());
    m_nYSpans = static_cast<int>(ys.size());

    const int kx = data->XSecondary + 1, ky = data->YSecondary + 1;
    std::vector<float> xsub, ysub;
    for (float s : xs)
        for (int k = 0; k < ky; ++k) xsub.push_back(s / ky);
    for (float s : ys)
        for (int k = 0; k < kx; ++k) ysub.push_back(s / kx);
    const int nXs = m_nXSpans * ky, nYs = m_nYSpans * kx;
    // The library's node table would overflow in the middle of its mesh stage:
    // stop here with its own message, before any table or work file is made.
    if ((nXs + 1) * (nYs + 1) > kJzlMaxNodes) {
        tell_error(kv::err::kFailure, sprintf_gbk("Point_num = %d over flow !", kJzlMaxNodes));
        return;
    }
    m_nXSub = nXs;
    m_nYSub = nYs;

    m_Nodes.assign(static_cast<std::size_t>((nXs + 1) * (nYs + 1)), JZL_NODE{});
    m_Beams.assign(static_cast<std::size_t>(nXs * (nYs + 1) + nYs * (nXs + 1)), JZL_BEAM{});
    m_Panels.assign(static_cast<std::size_t>(nXs * nYs), JZL_PANEL{});

    // Supports: inner crossings of two main beams, and the corners.
    for (int r = 0; r <= nYs; ++r)
        for (int c = 0; c <= nXs; ++c) {
            JZL_NODE& n = m_Nodes[r * (nXs + 1) + c];
            const bool crossing = r % kx == 0 && c % ky == 0;
            n.support = crossing && c > 0 && c < nXs && r > 0 && r < nYs ? 1 : 0;
        }
    for (int i : {0, nXs, nYs * (nXs + 1), nYs * (nXs + 1) + nXs}) m_Nodes[i].support = 1;

    float y = 0;
    for (int r = 0; r <= nYs; ++r) {
        float x = 0;
        for (int c = 0; c <= nXs; ++c) {
            const int i = r * (nXs + 1) + c;
            JZL_NODE& n = m_Nodes[i];
            n.x = x;
            n.y = y;
            n.index = i;
            auto raise = [&](int edge) { n.support = std::max(n.support, data->EdgeSupport[edge]); };
            if (r == 0) raise(0);
            if (r == nYs) raise(2);
            if (c == 0) raise(3);
            if (c == nXs) raise(1);
            if (c < nXs) x += xsub[c];
        }
        if (r < nYs) y += ysub[r];
    }

    int k = 0;
    for (int r = 0; r <= nYs; ++r)
        for (int c = 0; c < nXs; ++c, ++k) {
            JZL_BEAM& b = m_Beams[k];
            b.node1 = r * (nXs + 1) + c + 1;
            b.node2 = b.node1 + 1;
            b.secondary = r % kx != 0 ? 1 : 0;
            b.b = b.secondary ? data->XSecWidth : data->XWidth;
            b.h = b.secondary ? data->XSecHeight : data->XHeight;
            const int edge = r == 0 ? 0 : r == nYs ? 2 : -1;
            if (edge >= 0) {
                b.b = data->EdgeWidth[edge];
                b.h = data->EdgeHeight[edge];
                b.absent = data->EdgeBeam[edge] ? 0 : 1;
            }
        }
    m_nXBeams = nXs * (nYs + 1);
    for (int r = 0; r < nYs; ++r)
        for (int c = 0; c <= nXs; ++c, ++k) {
            JZL_BEAM& b = m_Beams[k];
            b.node1 = r * (nXs + 1) + c + 1;
            b.node2 = (r + 1) * (nXs + 1) + c + 1;
            b.secondary = c % ky != 0 ? 1 : 0;
            b.b = b.secondary ? data->YSecWidth : data->YWidth;
            b.h = b.secondary ? data->YSecHeight : data->YHeight;
            const int edge = c == 0 ? 3 : c == nXs ? 1 : -1;
            if (edge >= 0) {
                b.b = data->EdgeWidth[edge];
                b.h = data->EdgeHeight[edge];
                b.absent = data->EdgeBeam[edge] ? 0 : 1;
            }
        }
    m_nYBeams = nYs * (nXs + 1);

    const int NX = m_nXBeams;
    k = 0;
    for (int r = 0; r < nYs; ++r)
        for (int c = 0; c < nXs; ++c, ++k) {
            JZL_PANEL& p = m_Panels[k];
            p.corners = 4;
            p.edge[0] = r * nXs + c + 1;
            p.edge[1] = NX + r * (nXs + 1) + c + 2;
            p.edge[2] = (r + 1) * nXs + c + 1;
            p.edge[3] = NX + r * (nXs + 1) + c + 1;
            p.load = data->Load;
            p.load2 = data->Load2;
            p.mode = data->LoadMode;
        }
}

void CJzlJs::jzl_prepare_model() {
    std::vector<char> carries(m_Nodes.size(), 0);
    for (const JZL_BEAM& b : m_Beams)
        if (!b.absent) carries[b.node1 - 1] = carries[b.node2 - 1] = 1;
    for (std::size_t i = 0; i < m_Nodes.size(); ++i)
        if (!carries[i]) {
            m_Nodes[i].support = 2;
            m_Nodes[i].hidden = 1;
        }

    int element = 0;
    for (JZL_BEAM& b : m_Beams) {
        const JZL_NODE& n1 = m_Nodes[b.node1 - 1];
        const JZL_NODE& n2 = m_Nodes[b.node2 - 1];
        b.x1 = n1.x;
        b.y1 = n1.y;
        b.x2 = n2.x;
        b.y2 = n2.y;
        b.width_factor = 1.0f;
        b.element = b.absent ? -1 : ++element;
    }
    // Only absent edge lines (one span each way, no edge or secondary beam).
    if (element == 0) {
        tell_error(kv::err::kFailure, "没有可以计算的梁（请设边梁或次梁）!");
        return;
    }

    for (JZL_PANEL& p : m_Panels) {
        for (int k = 0; k < 4; ++k) {
            const JZL_BEAM& b = m_Beams[std::abs(p.edge[k]) - 1];
            const JZL_BEAM& next = m_Beams[std::abs(p.edge[(k + 1) % 4]) - 1];
            if (b.node1 == next.node1 || b.node1 == next.node2) p.edge[k] = -std::abs(p.edge[k]);
            if (p.edge[k] > 0) {
                p.node[k] = b.node1;
                p.x[k] = b.x1;
                p.y[k] = b.y1;
            } else {
                p.node[k] = b.node2;
                p.x[k] = b.x2;
                p.y[k] = b.y2;
            }
        }
    }
}

float CJzlJs::BeamLength(const JZL_BEAM& beam) const { return get_dist(beam.x1, beam.y1, beam.x2, beam.y2); }

int CJzlJs::FindBeam(int node1, int node2) const {
    for (std::size_t i = 0; i < m_Beams.size(); ++i) {
        const JZL_BEAM& b = m_Beams[i];
        if ((b.node1 == node1 && b.node2 == node2) || (b.node1 == node2 && b.node2 == node1))
            return static_cast<int>(i) + 1;
    }
    tell_error(kv::err::kDataError, "找不到对应的梁号 !");
    return 1;
}

namespace {

// A connected piece of the grid: its nodes and the supports among them.
struct Piece {
    std::vector<int> nodes, pinned;  // table positions
    bool fixed = false;
};

double Distance(const JZL_NODE& a, const JZL_NODE& b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

// Distance of p from the line through a and b (a and b apart).
double OffLine(const JZL_NODE& a, const JZL_NODE& b, const JZL_NODE& p) {
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
    return std::fabs(ux * (double(p.y) - a.y) - uy * (double(p.x) - a.x)) / std::hypot(ux, uy);
}

// The rigid motions of a piece are w = a + b·x + c·y. A fixed node stops all
// three; vertical supports stop them only at three points off one line. A
// piece that is itself one straight line needs two points: its twist about
// its own line takes no load, every load acting on that line.
bool Held(const Piece& piece, const CJzlJs::Table<JZL_NODE>& nodes) {
    if (piece.fixed) return true;
    const JZL_NODE& first = nodes[piece.nodes.front()];
    auto farthest = [&](const std::vector<int>& among, const JZL_NODE& from) {
        int far = among.front();
        for (int i : among)
            if (Distance(from, nodes[i]) > Distance(from, nodes[far])) far = i;
        return far;
    };
    const double extent = Distance(first, nodes[farthest(piece.nodes, first)]);
    // Beams of no length: the load writer refuses them by name.
    if (extent <= 0) return true;
    const double tol = 1e-6 * extent;
    const JZL_NODE& end = nodes[farthest(piece.nodes, first)];
    bool straight = true;
    for (int i : piece.nodes) straight = straight && OffLine(first, end, nodes[i]) <= tol;

    if (piece.pinned.empty()) return false;
    const JZL_NODE& p0 = nodes[piece.pinned.front()];
    const JZL_NODE& p1 = nodes[farthest(piece.pinned, p0)];
    if (Distance(p0, p1) <= tol) return false;
    if (straight) return true;
    for (int i : piece.pinned)
        if (OffLine(p0, p1, nodes[i]) > tol) return true;
    return false;
}

}  // namespace

std::string CJzlJs::SupportFault() const {
    // Pieces joined by present beams.
    std::vector<int> root(m_Nodes.size());
    for (std::size_t i = 0; i < root.size(); ++i) root[i] = static_cast<int>(i);
    auto find = [&](int i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    for (const JZL_BEAM& b : m_Beams)
        if (!b.absent) root[find(b.node1 - 1)] = find(b.node2 - 1);

    std::vector<int> pieceOf(m_Nodes.size(), -1);
    std::vector<Piece> pieces;
    bool supported = false;
    for (std::size_t i = 0; i < m_Nodes.size(); ++i) {
        const JZL_NODE& n = m_Nodes[i];
        if (n.hidden) continue;  // carries no beam
        int& k = pieceOf[find(static_cast<int>(i))];
        if (k < 0) {
            k = static_cast<int>(pieces.size());
            pieces.emplace_back();
        }
        Piece& piece = pieces[k];
        piece.nodes.push_back(static_cast<int>(i));
        if (n.support == 1) piece.pinned.push_back(static_cast<int>(i));
        if (n.support == 2) piece.fixed = true;
        supported = supported || n.support > 0;
    }
    if (pieces.empty()) return {};
    if (!supported) return "梁格没有任何支承（请设柱对梁支承）!";
    for (const Piece& piece : pieces)
        if (!Held(piece, m_Nodes)) return "梁格支承不足，会绕支承转动（请增加柱对梁支承）!";
    return {};
}

std::string jzl_support_fault(CJzlData* data) {
    // A grid that cannot be built is the run's to tell about: nothing goes to
    // the message window from here, and the error code is left as it was.
    struct Quiet {
        int code = JS_ERROR_CODE;
        kv::err::Sink previous = kv::err::SetSink([](int, const std::string&) {});
        ~Quiet() {
            kv::err::SetSink(std::move(previous));
            JS_ERROR_CODE = code;
        }
    } quiet;
    JS_ERROR_CODE = 0;
    CJzlJs js;
    js.jzl_build_grid(data);
    if (JS_ERROR_CODE) return {};
    js.jzl_prepare_model();
    if (JS_ERROR_CODE) return {};
    return js.SupportFault();
}

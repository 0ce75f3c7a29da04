#include "fem/equ_solver.h"

#include "base/error.h"
#include "base/textio.h"
#include "fem/binio.h"
#include "fem/fem_alloc.h"
#include "fem/parallel_work.h"
#include "fem/workfile.h"
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <vector>
#include <cmath>
#include <sys/types.h>

namespace {

using kv::err::kFailure;

constexpr double kSmallPivot = 0.00001;
constexpr const char* kPivotMessage = "Error in freedom %ld, U[%ld]=%e";

// Two doubles in one register (SSE2 on x86-64, NEON elsewhere): the dot products
// below run on pairs with several running sums, so the loops pipeline.
typedef double Pair __attribute__((vector_size(16)));

inline Pair Load(const double* p) {
    Pair v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline double Sum(Pair v) { return v[0] + v[1]; }

// Σ x[k]·y[k], k < n.
inline double Dot(const double* x, const double* y, long n) {
    Pair s0 = {0, 0}, s1 = {0, 0}, s2 = {0, 0}, s3 = {0, 0};
    long k = 0;
    for (; k + 8 <= n; k += 8) {
        s0 += Load(x + k) * Load(y + k);
        s1 += Load(x + k + 2) * Load(y + k + 2);
        s2 += Load(x + k + 4) * Load(y + k + 4);
        s3 += Load(x + k + 6) * Load(y + k + 6);
    }
    for (; k + 2 <= n; k += 2) s0 += Load(x + k) * Load(y + k);
    double s = Sum((s0 + s1) + (s2 + s3));
    if (k < n) s += x[k] * y[k];
    return s;
}

// Σ x[k]·y_c[k], k < n, for four vectors y_c at once: x is loaded once for all.
inline void Dot4(const double* x, const double* const y[4], long n, double out[4]) {
    Pair a0 = {0, 0}, a1 = {0, 0}, a2 = {0, 0}, a3 = {0, 0};
    Pair b0 = {0, 0}, b1 = {0, 0}, b2 = {0, 0}, b3 = {0, 0};
    long k = 0;
    for (; k + 4 <= n; k += 4) {
        const Pair u = Load(x + k), v = Load(x + k + 2);
        a0 += u * Load(y[0] + k), b0 += v * Load(y[0] + k + 2);
        a1 += u * Load(y[1] + k), b1 += v * Load(y[1] + k + 2);
        a2 += u * Load(y[2] + k), b2 += v * Load(y[2] + k + 2);
        a3 += u * Load(y[3] + k), b3 += v * Load(y[3] + k + 2);
    }
    if (k + 2 <= n) {
        const Pair u = Load(x + k);
        a0 += u * Load(y[0] + k), a1 += u * Load(y[1] + k);
        a2 += u * Load(y[2] + k), a3 += u * Load(y[3] + k);
        k += 2;
    }
    out[0] = Sum(a0 + b0), out[1] = Sum(a1 + b1), out[2] = Sum(a2 + b2), out[3] = Sum(a3 + b3);
    if (k < n)
        for (int c = 0; c < 4; ++c) out[c] += x[k] * y[c][k];
}

// Up to four columns j of the block being reduced, taken together.
struct Group {
    int n = 0;
    int f[4] = {};     // first rows
    long off[4] = {};  // (0, j) in the block's buffer
    void add(int first, long offset) { f[n] = first, off[n] = offset, ++n; }
    int lowest() const { return *std::min_element(f, f + n); }
};

// Σ x1[k]·y_c[k] and Σ x2[k]·y_c[k], k < n, for four vectors y_c: two rows
// against four columns, each value loaded once.
inline void Dot2x4(const double* x1, const double* x2, const double* const y[4], long n, double out1[4],
                   double out2[4]) {
    Pair a0 = {0, 0}, a1 = {0, 0}, a2 = {0, 0}, a3 = {0, 0};
    Pair b0 = {0, 0}, b1 = {0, 0}, b2 = {0, 0}, b3 = {0, 0};
    long k = 0;
    for (; k + 2 <= n; k += 2) {
        const Pair u = Load(x1 + k), v = Load(x2 + k);
        Pair w = Load(y[0] + k);
        a0 += u * w, b0 += v * w;
        w = Load(y[1] + k);
        a1 += u * w, b1 += v * w;
        w = Load(y[2] + k);
        a2 += u * w, b2 += v * w;
        w = Load(y[3] + k);
        a3 += u * w, b3 += v * w;
    }
    out1[0] = Sum(a0), out1[1] = Sum(a1), out1[2] = Sum(a2), out1[3] = Sum(a3);
    out2[0] = Sum(b0), out2[1] = Sum(b1), out2[2] = Sum(b2), out2[3] = Sum(b3);
    if (k < n)
        for (int c = 0; c < 4; ++c) out1[c] += x1[k] * y[c][k], out2[c] += x2[k] * y[c][k];
}

// For every row i = lo .. hi and every column j of the group that reaches row i:
//   a_ij -= Σ p_mi · a_mj over m = max(f_i, f_j) .. i - 1, then a_ij ·= 1/d_i
//   when `inverse` (the inverse pivots) is given; P's column i starts at pcol(i)
//   (p_mi = P[pcol(i) + m]).
// The rows of a column are done in order, as each sum takes the rows above; where
// all four columns reach two rows, the two are taken together and the second gets
// the term of the first once that is done.
template <typename Column>
void Reduce(const double* P, Column pcol, int lo, int hi, double* A, const Group& g, const std::int32_t* f,
            const double* inverse) {
    auto finish = [&](int i, int c, double sum) {
        double& a = A[g.off[c] + i];
        a = inverse ? (a - sum) * inverse[i] : a - sum;
    };
    for (int i = lo; i <= hi;) {
        const bool allReach = g.n == 4 && std::max({g.f[0], g.f[1], g.f[2], g.f[3]}) <= i;
        if (allReach && i < hi) {
            const int i2 = i + 1;
            const double* p1 = P + pcol(i);
            const double* p2 = P + pcol(i2);
            const int common = std::max({f[i], f[i2], g.f[0], g.f[1], g.f[2], g.f[3]});
            const int end = std::min(common, i);  // the shared rows are common .. i - 1
            double s1[4], s2[4];
            const double* y[4] = {A + g.off[0] + common, A + g.off[1] + common, A + g.off[2] + common,
                                  A + g.off[3] + common};
            Dot2x4(p1 + common, p2 + common, y, i - common, s1, s2);
            for (int c = 0; c < 4; ++c) {
                const int m0 = std::max(f[i], g.f[c]);
                finish(i, c, s1[c] + Dot(p1 + m0, A + g.off[c] + m0, end - m0));
            }
            for (int c = 0; c < 4; ++c) {
                const int m0 = std::max(f[i2], g.f[c]);
                double sum = s2[c] + Dot(p2 + m0, A + g.off[c] + m0, end - m0);
                if (m0 <= i) sum += p2[i] * A[g.off[c] + i];
                finish(i2, c, sum);
            }
            i += 2;
            continue;
        }
        const double* pi = P + pcol(i);
        double sum[4] = {0, 0, 0, 0};
        bool reach[4];
        int reaching = 0, common = f[i];
        for (int c = 0; c < g.n; ++c) {
            reach[c] = g.f[c] <= i;
            if (reach[c]) ++reaching, common = std::max(common, g.f[c]);
        }
        if (reaching == 4) {
            const double* y[4] = {A + g.off[0] + common, A + g.off[1] + common, A + g.off[2] + common,
                                  A + g.off[3] + common};
            Dot4(pi + common, y, i - common, sum);
        }
        for (int c = 0; c < g.n; ++c) {
            if (!reach[c]) continue;
            const int m0 = std::max(f[i], g.f[c]);
            const int m1 = reaching == 4 ? common : i;
            finish(i, c, sum[c] + Dot(pi + m0, A + g.off[c] + m0, m1 - m0));
        }
        ++i;
    }
}

// Σ x[k]·w[k]·y[k], k < n.
inline double WeightedDot(const double* x, const double* w, const double* y, long n) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    long k = 0;
    for (; k + 4 <= n; k += 4) {
        s0 += x[k] * w[k] * y[k];
        s1 += x[k + 1] * w[k + 1] * y[k + 1];
        s2 += x[k + 2] * w[k + 2] * y[k + 2];
        s3 += x[k + 3] * w[k + 3] * y[k + 3];
    }
    for (; k < n; ++k) s0 += x[k] * w[k] * y[k];
    return (s0 + s1) + (s2 + s3);
}

// The skyline tables as the solver walks them.
struct Layout {
    int blocks;
    int neq;
    int block_size;
    const std::int32_t* blockend;
    const std::int32_t* addr;
    const std::int32_t* first;

    int first_column(int b) const { return blockend[b - 1] + 1; }
    int last_column(int b) const { return blockend[b]; }
    long entries(int b) const { return long(addr[blockend[b]]) - addr[blockend[b - 1]]; }
    // Index in block b's buffer of (row 0, column j): (r, j) is at this + r.
    long column(int b, int j) const { return long(addr[j]) - j - 1 - addr[blockend[b - 1]]; }
    off_t offset(int b) const { return off_t(b - 1) * block_size * off_t(sizeof(double)); }
};

// Block b's columns reduced by the finished block p (in P), four of those that
// reach p's rows at a time in the order they stand: the grouping that fixes each
// sum's order of additions.
void ReduceByBlock(const double* P, const Layout& s, int p, int b, double* A, const std::int32_t* f,
                   const double* inverse) {
    const int p0 = s.first_column(p), p1 = s.last_column(p);
    const int c0 = s.first_column(b), c1 = s.last_column(b);
    auto pcol = [&](int i) { return s.column(p, i); };
    Group g;
    for (int j = c0; j <= c1; ++j) {
        if (f[j] <= p1) g.add(f[j], s.column(b, j));
        if (g.n == 4 || (j == c1 && g.n > 0)) {
            Reduce(P, pcol, std::max(p0, g.lowest()), p1, A, g, f, inverse);
            g = Group();
        }
    }
}

// Told as routine's failure, or not at all when routine is null.
bool ReadBlock(std::FILE* f, const Layout& s, int b, double* buffer, const char* routine) {
    const long n = s.entries(b);
    if (n == 0) return true;
    if (kv::fem::bin::seek(f, s.offset(b)) && kv::fem::bin::get_f64s(f, buffer, std::size_t(n))) return true;
    if (routine) tell_error1(kFailure, "Read block %d error in %s", b, routine);
    return false;
}

bool WriteBlock(std::FILE* f, const Layout& s, int b, const double* buffer, const char* routine) {
    const long n = s.entries(b);
    if (n == 0) return true;
    if (kv::fem::bin::seek(f, s.offset(b)) && kv::fem::bin::put_f64s(f, buffer, std::size_t(n))) return true;
    tell_error1(kFailure, "Write block %d error in %s", b, routine);
    return false;
}

// A file opened without the open-file message, so that the caller tells its own.
class QuietFile {
public:
    QuietFile(const char* name, const char* mode) : fp_(open_file_no_comment(name, mode)) {}
    ~QuietFile() {
        if (fp_) close_file(fp_);
    }
    QuietFile(const QuietFile&) = delete;
    QuietFile& operator=(const QuietFile&) = delete;
    std::FILE* get() const { return fp_; }
    bool commit() {
        std::FILE* f = fp_;
        fp_ = nullptr;
        return f && kv::fem::commit_work_file(f) == 0;
    }

private:
    std::FILE* fp_;
};

bool WritePivots(const double* diag, int neq) {
    QuietFile out("DIAG_STF.FB", "wb");
    if (!out.get() || !kv::fem::bin::put_f64s(out.get(), diag, std::size_t(neq) + 1) || !out.commit()) {
        tell_error(kFailure, "Can't write diag_stf file in equ");
        return false;
    }
    return true;
}

bool ReadPivots(double* diag, int neq) {
    QuietFile in("DIAG_STF.FB", "rb");
    if (!in.get()) {
        tell_error(kFailure, "Can't open diag_stf file in equ");
        return false;
    }
    if (!kv::fem::bin::get_f64s(in.get(), diag, std::size_t(neq) + 1)) {
        tell_error(kFailure, "Read diag_stf file error in equ");
        return false;
    }
    return true;
}

// d_j after the reduction; false (told) when it is too small to divide by.
bool PivotOk(int j, double d) {
    if (std::fabs(d) >= kSmallPivot) return true;  // a NaN fails here too
    tell_error1(kFailure, kPivotMessage, long(j), long(j), d);
    return false;
}

void Progress(const char* format, int percent) { tell_error1(kv::err::kNotice, format, percent); }

// Forward over the factor blocks for all cases: x_s -= Σ t_ks · w_k · x_k over
// k = f_s .. s - 1 (w_k = 1 when `weight` is null). Equation e of case c is
// x[c·neq + e - 1].
bool ForwardPass(std::FILE* f, const Layout& s, double* buffer, const double* weight, int cases, double* x,
                 const char* routine) {
    tell_error(-2, "正在做向量向前回代....");
    for (int b = 1; b <= s.blocks; ++b) {
        Progress(">>>> Complete : %d %%", b * 100 / s.blocks);
        if (!ReadBlock(f, s, b, buffer, routine)) return false;
        for (int j = s.first_column(b); j <= s.last_column(b); ++j) {
            const double* col = buffer + s.column(b, j);
            const int first = s.first[j];
            for (int c = 0; c < cases; ++c) {
                double* xc = x + long(c) * s.neq - 1;  // xc[e] is equation e
                xc[j] -= weight ? WeightedDot(col + first, weight + first, xc + first, j - first)
                                : Dot(col + first, xc + first, j - first);
            }
        }
    }
    return true;
}

// Backward over U's blocks for all cases: x_p /= d_p, then x_s -= u_sp · x_p for
// the rows above.
bool BackwardPass(std::FILE* f, const Layout& s, double* buffer, const double* diag, int cases, double* x,
                  const char* routine) {
    tell_error(-2, "正在做向量向后回代....");
    for (int b = s.blocks; b >= 1; --b) {
        Progress("<<<< Complete : %d %%", (s.blocks - b + 1) * 100 / s.blocks);
        if (!ReadBlock(f, s, b, buffer, routine)) return false;
        for (int p = s.last_column(b); p >= s.first_column(b); --p) {
            const double* col = buffer + s.column(b, p);
            for (int c = 0; c < cases; ++c) {
                double* xc = x + long(c) * s.neq - 1;
                const double xp = xc[p] / diag[p];
                xc[p] = xp;
                for (int r = s.first[p]; r < p; ++r) xc[r] -= col[r] * xp;
            }
        }
    }
    return true;
}

// The last few blocks of the factorisation kept in memory as they were written
// (up to 8, and 64 MB at the most; none where the memory cannot be had, and then
// every block is read back from the file as before).
class RecentBlocks {
public:
    RecentBlocks(int block_size, int blocks) {
        constexpr std::size_t kMostBytes = std::size_t(64) << 20;
        const std::size_t size = std::size_t(std::max(block_size, 1));
        const std::size_t count =
            std::min<std::size_t>({kMostBytes / (size * sizeof(double)), 8, std::size_t(std::max(blocks - 1, 0))});
        try {
            for (std::size_t q = 0; q < count; ++q) storage_.emplace_back(size);
        } catch (const std::bad_alloc&) {
            storage_.clear();
        }
        for (std::vector<double>& v : storage_) slot_.push_back(v.data());
        held_.assign(slot_.size(), 0);  // blocks count from 1
    }

    // Block p as it was written, or null when it is not held.
    const double* find(int p) const {
        if (slot_.empty()) return nullptr;
        const std::size_t q = std::size_t(p) % slot_.size();
        return held_[q] == p ? slot_[q] : nullptr;
    }

    // Holds block b, just written from `buffer`, in place of the oldest held;
    // returns the buffer the next block is to be read into.
    double* keep(int b, double* buffer) {
        if (slot_.empty()) return buffer;
        const std::size_t q = std::size_t(b) % slot_.size();
        std::swap(slot_[q], buffer);
        held_[q] = b;
        return buffer;
    }

private:
    std::vector<std::vector<double>> storage_;
    std::vector<double*> slot_;
    std::vector<int> held_;
};

// Buffers for the earlier blocks a block reaches that RecentBlocks does not hold
// (64 MB at the most, taken as first needed).
class SpareBlocks {
public:
    explicit SpareBlocks(int block_size) : size_(std::size_t(std::max(block_size, 1))) {}

    // The n-th buffer, or null when it cannot be had.
    double* get(std::size_t n) {
        constexpr std::size_t kMostBytes = std::size_t(64) << 20;
        if (n < storage_.size()) return storage_[n].data();
        if ((n + 1) * size_ * sizeof(double) > kMostBytes) return nullptr;
        try {
            while (storage_.size() <= n) storage_.emplace_back(size_);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return storage_[n].data();
    }

private:
    std::size_t size_;
    std::vector<std::vector<double>> storage_;
};

// The factors of blocks kb .. pe into `from`, held or read from the file;
// `from` is left empty where they cannot all be held at once. False after a
// read error (told as routine's, unless routine is null).
bool Gather(std::FILE* matrix, const Layout& s, int kb, int pe, const RecentBlocks& recent, SpareBlocks& spare,
            std::vector<const double*>& from, const char* routine) {
    from.clear();
    try {
        from.reserve(std::size_t(pe - kb + 1));
    } catch (const std::bad_alloc&) {
        return true;
    }
    std::size_t used = 0;
    for (int p = kb; p <= pe; ++p) {
        const double* P = recent.find(p);
        if (!P) {
            double* buffer = spare.get(used++);
            if (!buffer) {
                from.clear();
                return true;
            }
            if (!ReadBlock(matrix, s, p, buffer, routine)) return false;
            P = buffer;
        }
        from.push_back(P);
    }
    return true;
}

// A moment's pause in a loop that waits for another thread.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Threads that stay for a whole factorisation and take the runs of columns of
// one block after another. The thread that drives the factorisation (reads,
// writes, tells) takes runs too, and waits only for runs another thread has
// taken, so it finishes alone where no other thread ever comes.
class Crew {
    // generation | count | next item, in one word so that an item is claimed
    // only from the run it belongs to.
    static constexpr int kCountBits = 20;
    static constexpr int kGenerationShift = 2 * kCountBits;
    static constexpr std::uint64_t kItemMask = (std::uint64_t(1) << kCountBits) - 1;
    static constexpr std::uint64_t kGenerationMask = (std::uint64_t(1) << (64 - kGenerationShift)) - 1;

public:
    using Job = void (*)(void* state, std::size_t item);

    // Offers job(state, n) for n < count to the helpers; join() takes what is
    // left on this thread and waits for the rest.
    void publish(std::size_t count, Job job, void* state) {
        job_ = job;
        state_ = state;
        count_ = count;
        done_.store(0, std::memory_order_relaxed);
        generation_ = (generation_ + 1) & kGenerationMask;
        ticket_.store(Ticket(generation_, count, 0), std::memory_order_release);
        ticket_.notify_all();
    }

    void join() {
        take(generation_);
        // The helpers' last items mostly end within microseconds.
        for (int spin = 0; spin < kSpins && done_.load(std::memory_order_acquire) < count_; ++spin)
            Pause();
        for (std::uint64_t d = done_.load(std::memory_order_acquire); d < count_;
             d = done_.load(std::memory_order_acquire))
            done_.wait(d, std::memory_order_acquire);
    }

    // True when every item of the last run has ended (the driver's question).
    bool idle() const { return done_.load(std::memory_order_acquire) >= count_; }

    // A helper: takes items of each run published after it came, until the
    // crew is dismissed.
    void help() {
        std::uint64_t generation = ticket_.load(std::memory_order_acquire) >> kGenerationShift;
        for (;;) {
            const std::uint64_t seen = ticket_.load(std::memory_order_acquire);
            if (dismissed_.load(std::memory_order_acquire)) return;
            if ((seen >> kGenerationShift) == generation) {
                // The next run mostly comes within a few microseconds: look a
                // while before sleeping.
                bool moved = false;
                for (int spin = 0; spin < kSpins && !moved; ++spin) {
                    Pause();
                    moved = ticket_.load(std::memory_order_acquire) != seen;
                }
                if (!moved) ticket_.wait(seen, std::memory_order_acquire);
                continue;
            }
            generation = seen >> kGenerationShift;
            take(generation);
        }
    }

    void dismiss() {
        dismissed_.store(true, std::memory_order_release);
        ticket_.fetch_add(std::uint64_t(1) << kGenerationShift, std::memory_order_acq_rel);
        ticket_.notify_all();
    }

    static constexpr std::size_t kMostItems = (std::size_t(1) << kCountBits) - 1;
    static constexpr int kSpins = 4000;

private:
    static std::uint64_t Ticket(std::uint64_t generation, std::uint64_t count, std::uint64_t next) {
        return generation << kGenerationShift | count << kCountBits | next;
    }

    void take(std::uint64_t generation) {
        std::uint64_t t = ticket_.load(std::memory_order_acquire);
        for (;;) {
            const std::uint64_t count = (t >> kCountBits) & kItemMask, next = t & kItemMask;
            if ((t >> kGenerationShift) != generation || next >= count) return;
            if (!ticket_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            job_(state_, std::size_t(next));
            if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) done_.notify_all();
            t = ticket_.load(std::memory_order_acquire);
        }
    }

    std::atomic<std::uint64_t> ticket_{0};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> dismissed_{false};
    std::uint64_t generation_ = 0;  // the driver's own count
    std::size_t count_ = 0;
    // Set by the driver before a run is published; read by helpers after.
    Job job_ = nullptr;
    void* state_ = nullptr;
};

// Block b's columns reduced by the rows of the earlier blocks p = kb .. pe
// (their factors at from[p - kb]). Each block p takes the columns that reach it
// four at a time, as they come; a column's entries are finished row after row,
// each by one dot product over the rows above. Only the column's own entries
// and the finished earlier blocks go into them, so columns that never share a
// group are independent: those runs of columns are worked side by side, each
// taking the blocks p in order, and every entry is summed as on one thread.
class EarlierBlocks {
public:
    EarlierBlocks(const Layout& s, const std::int32_t* f, const double* inverse) : s_(s), f_(f), inverse_(inverse) {}

    // Plans the reduction; false (nothing planned) where memory cannot be had.
    bool plan(int b, int kb, int pe, const double* const* from, double* A) {
        try {
            layOut(b, kb, pe);
        } catch (const std::bad_alloc&) {
            return false;
        }
        from_ = from;
        kb_ = kb;
        A_ = A;
        limit_ = std::numeric_limits<int>::max();
        return true;
    }

    // Whether the crew takes a share: the planned work is worth it.
    bool shared(const Crew* crew) const {
        const std::size_t units = order_.size();
        return crew && units >= 2 && units <= Crew::kMostItems &&
               kv::fem::worker_count(std::size_t(work_ / kWorkPerItem)) >= 2;
    }

    // The planned reduction by the rows before `limit` (those rows finished),
    // offered to the crew; the crew's join() waits for it.
    void offer(Crew& crew, int limit) {
        limit_ = limit;
        crew.publish(order_.size(), [](void* self, std::size_t n) {
            auto* e = static_cast<EarlierBlocks*>(self);
            e->runUnit(e->order_[n]);
        }, this);
    }

    // The whole planned reduction, shared with the crew where it pays.
    void run(Crew* crew) {
        if (shared(crew)) {
            offer(*crew, std::numeric_limits<int>::max());
            crew->join();
            return;
        }
        limit_ = std::numeric_limits<int>::max();
        for (std::size_t u = 0; u < order_.size(); ++u) runUnit(u);
    }

    // An item of the library's parallel work: about this many multiply-adds.
    static constexpr double kWorkPerItem = 64.0;

private:
    struct Call {
        int p;
        int lo;    // rows lo .. p's last column
        int next;  // the first row not yet done
        Group g;
    };

    // The groups of every block p as the columns come, then bucketed by run of
    // columns (a run: columns that some group joins), p after p within each.
    void layOut(int b, int kb, int pe) {
        const int c0 = s_.first_column(b), c1 = s_.last_column(b);
        const std::size_t columns = std::size_t(c1 - c0 + 1);
        calls_.clear();
        firstColumn_.clear();
        tied_.assign(columns, 0);
        for (int p = kb; p <= pe; ++p) {
            const int p0 = s_.first_column(p), p1 = s_.last_column(p);
            Group g;
            int jf = c0, jl = c0;
            for (int j = c0; j <= c1; ++j) {
                if (f_[j] <= p1) {
                    if (g.n == 0) jf = j;
                    g.add(f_[j], s_.column(b, j));
                    jl = j;
                }
                if (g.n == 4 || (j == c1 && g.n > 0)) {
                    const int lo = std::max(p0, g.lowest());
                    calls_.push_back({p, lo, lo, g});
                    firstColumn_.push_back(jf);
                    for (int t = jf; t < jl; ++t) tied_[std::size_t(t - c0)] = 1;
                    g = Group();
                }
            }
        }
        unitOf_.assign(columns, 0);
        std::size_t units = 0;
        for (std::size_t t = 0; t < columns; ++t) {
            unitOf_[t] = units;
            if (!tied_[t]) ++units;
        }
        unitStart_.assign(units + 1, 0);
        unitWork_.assign(units, 0.0);
        work_ = 0.0;
        for (std::size_t n = 0; n < calls_.size(); ++n) {
            const std::size_t u = unitOf_[std::size_t(firstColumn_[n] - c0)];
            ++unitStart_[u + 1];
            const Call& c = calls_[n];
            const int top = c.g.lowest();
            double w = 0.0;
            for (int i = c.lo; i <= s_.last_column(c.p); ++i) w += double(i - std::max(f_[i], top));
            unitWork_[u] += w * c.g.n;
            work_ += w * c.g.n;
        }
        for (std::size_t u = 0; u < units; ++u) unitStart_[u + 1] += unitStart_[u];
        byUnit_.resize(calls_.size());
        unitFill_.assign(unitStart_.begin(), unitStart_.end() - 1);
        for (std::size_t n = 0; n < calls_.size(); ++n)
            byUnit_[unitFill_[unitOf_[std::size_t(firstColumn_[n] - c0)]]++] = n;
        order_.resize(units);
        for (std::size_t u = 0; u < units; ++u) order_[u] = u;
        // The heaviest runs first, each to whichever thread is free.
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t x, std::size_t y) { return unitWork_[x] > unitWork_[y]; });
    }

    // The last row before `limit` at which Reduce over rows lo .. hi ends a
    // step (a row alone or the second of a pair), counting from `from`; from - 1
    // when none. Stopping there sums every row as the whole run would.
    int StepEnd(const Group& g, int from, int hi, int limit) const {
        const int reachAll = g.n == 4 ? std::max({g.f[0], g.f[1], g.f[2], g.f[3]}) : std::numeric_limits<int>::max();
        int i = from;
        while (i <= hi) {
            const int step = reachAll <= i && i < hi ? 2 : 1;
            if (i + step > limit) break;
            i += step;
        }
        return i - 1;
    }

    // The unit's calls in order, each as far as the rows before limit_ go.
    void runUnit(std::size_t u) {
        for (std::size_t n = unitStart_[u]; n < unitStart_[u + 1]; ++n) {
            // Only the calls of the last block stop short of their rows, and
            // those share no column with each other.
            Call& c = calls_[byUnit_[n]];
            const Layout& s = s_;
            const int p = c.p, hi = s.last_column(p);
            if (c.next > hi) continue;
            const int end = hi < limit_ ? hi : StepEnd(c.g, c.next, hi, limit_);
            if (end >= c.next)
                Reduce(from_[p - kb_], [&](int i) { return s.column(p, i); }, c.next, end, A_, c.g, f_, inverse_);
            c.next = end + 1;
        }
    }

    const Layout& s_;
    const std::int32_t* f_;
    const double* inverse_;
    const double* const* from_ = nullptr;
    int kb_ = 0;
    double* A_ = nullptr;
    int limit_ = 0;
    double work_ = 0.0;
    std::vector<Call> calls_;
    std::vector<int> firstColumn_;
    std::vector<char> tied_;
    std::vector<std::size_t> unitOf_, unitStart_, unitFill_, byUnit_, order_;
    std::vector<double> unitWork_;
};

}  // namespace

int equ_solver::cal_block_first(int blocks, int neq, int block_size, const std::int32_t* blockend,
                                const std::int32_t* addr, std::vector<std::int32_t>& first,
                                std::vector<std::int32_t>& q, std::vector<std::int32_t>& k) {
    if (JS_ERROR_CODE) return 0;
    const bool shaped = blocks >= 1 && neq >= 0 && block_size > 0 && blockend[0] == 0 &&
                        blockend[blocks] == neq && addr[0] == 0;
    if (!shaped) {
        tell_error(kFailure, "Skyline layout error in equ_solver");
        return 0;
    }
    if (!kv::fem::Allocate(first, std::size_t(neq) + 1) || !kv::fem::Allocate(q, std::size_t(blocks) + 1) ||
        !kv::fem::Allocate(k, std::size_t(blocks) + 1)) {
        tell_error(kFailure, "Out of Memery in tri_not_symmetri");
        return 0;
    }
    for (int j = 1; j <= neq; ++j) {
        const long height = long(addr[j]) - addr[j - 1];
        if (height == 0) {
            // Nothing reaches this freedom: it has no diagonal of its own.
            tell_error1(kFailure, "Equation %d has no stiffness: no element or spring reaches it", j);
            return 0;
        }
        if (height < 0 || height > j) {
            tell_error(kFailure, "Skyline layout error in equ_solver");
            return 0;
        }
        first[j] = std::int32_t(j - height + 1);
    }
    for (int b = 1; b <= blocks; ++b) {
        if (blockend[b] < blockend[b - 1] || long(addr[blockend[b]]) - addr[blockend[b - 1]] > block_size) {
            tell_error(kFailure, "Skyline layout error in equ_solver");
            return 0;
        }
        std::int32_t low = blockend[b] + 1;
        for (int j = blockend[b - 1] + 1; j <= blockend[b]; ++j) low = std::min(low, first[j]);
        q[b] = low;
        int holder = b;
        while (holder > 1 && blockend[holder - 1] >= low) --holder;
        k[b] = holder;
    }
    return 1;
}

int equ_solver::tri_symmetri(std::FILE* matrix, int blocks, int neq, int block_size,
                             const std::int32_t* blockend, const std::int32_t* addr, double* diag) {
    if (JS_ERROR_CODE) return 0;
    std::vector<std::int32_t> first, q, k;
    if (!cal_block_first(blocks, neq, block_size, blockend, addr, first, q, k)) return 0;
    std::vector<double> own, other, inverses;  // the inverse pivots: rows scale by multiplying
    if (!kv::fem::Allocate(own, std::size_t(block_size)) || !kv::fem::Allocate(other, std::size_t(block_size)) ||
        !kv::fem::Allocate(inverses, std::size_t(neq) + 1)) {
        tell_error(kFailure, "Out of memery in tri_symmetri");
        return 0;
    }
    const Layout s{blocks, neq, block_size, blockend, addr, first.data()};
    const std::int32_t* f = first.data();
    double* A = own.data();
    double* inverse = inverses.data();
    diag[0] = 0.0;
    // The last few finished blocks stay in memory, as they were written: a
    // block's columns reach back a few blocks, each of which would otherwise be
    // read again for every block after it.
    RecentBlocks recent(block_size, blocks);
    SpareBlocks spare(block_size);
    std::vector<const double*> from;
    EarlierBlocks earlier(s, f, inverse);

    // Inside block b, four columns at a time: the rows above the four first,
    // then each column's rows among the four, its pivot, and back to u_mj;
    // finished(j) once the columns before j are done. False after a pivot too
    // small (told).
    auto inside = [&](int b, double* A, auto&& finished) -> bool {
        const int c0 = s.first_column(b), c1 = s.last_column(b);
        auto acol = [&](int i) { return s.column(b, i); };
        for (int j0 = c0; j0 <= c1; j0 += 4) {
            const int j1 = std::min(j0 + 3, c1);
            Group g;
            for (int j = j0; j <= j1; ++j) g.add(f[j], s.column(b, j));
            Reduce(A, acol, std::max(c0, g.lowest()), j0 - 1, A, g, f, inverse);
            for (int j = j0; j <= j1; ++j) {
                const long oj = s.column(b, j);
                Group one;
                one.add(f[j], oj);
                Reduce(A, acol, std::max(j0, f[j]), j - 1, A, one, f, inverse);
                // d_j = a_jj - Σ u_mj² / d_m.
                double d = A[oj + j];
                for (int m = f[j]; m < j; ++m) {
                    const double l = A[oj + m];
                    const double u = l * diag[m];
                    d -= u * l;
                    A[oj + m] = u;
                }
                if (!PivotOk(j, d)) return false;
                A[oj + j] = d;
                diag[j] = d;
                inverse[j] = 1.0 / d;
            }
            finished(j1 + 1);
        }
        return true;
    };
    auto append = [](std::vector<const double*>& v, const double* P) {
        try {
            v.push_back(P);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    };

    // With a crew, the next block is read ahead and reduced by every block
    // before it while this one is finished inside: by the earlier blocks at
    // once, by this one as its columns are done. Where that cannot be done
    // quietly, the next block is read and told in its turn.
    std::vector<double> aheadBuffer;
    auto factorise = [&](Crew* crew) -> int {
        double* ahead = nullptr;
        if (crew && blocks > 1) {
            try {
                aheadBuffer.assign(std::size_t(block_size), 0.0);
                ahead = aheadBuffer.data();
            } catch (const std::bad_alloc&) {
                ahead = nullptr;
            }
        }
        tell_error(-2, "正在做三角阵分解....");
        bool ready = false;  // block b read and reduced by all the blocks before it
        for (int b = 1; b <= blocks; ++b) {
            Progress("Triangular Complete : %d %%", b * 100 / blocks);
            int kb = k[b];
            if (ready)
                kb = b;
            else if (!ReadBlock(matrix, s, b, A, "tri_symmetri"))
                return 0;
            const int c0 = s.first_column(b);

            // While a column is being reduced, its finished rows m hold u_mj / d_m, so
            // that every reduction is a plain dot product with an unscaled column.
            // The earlier blocks are gathered first (the file is read on this thread
            // only); where they cannot all be held, each is read in turn below.
            if (!Gather(matrix, s, kb, b - 1, recent, spare, from, "tri_symmetri")) return 0;
            const bool together = !from.empty() && earlier.plan(b, kb, b - 1, from.data(), A);
            if (together) earlier.run(crew);
            for (int p = kb; p < b && !together; ++p) {
                const double* P = recent.find(p);
                if (!P) {
                    if (!ReadBlock(matrix, s, p, other.data(), "tri_symmetri")) return 0;
                    P = other.data();
                }
                ReduceByBlock(P, s, p, b, A, f, inverse);
            }

            const int kn = b < blocks ? k[b + 1] : b + 1;
            ready = ahead && kn <= b && ReadBlock(matrix, s, b + 1, ahead, nullptr) &&
                    Gather(matrix, s, kn, b - 1, recent, spare, from, nullptr) && (kn == b || !from.empty()) &&
                    append(from, A) && earlier.plan(b + 1, kn, b, from.data(), ahead) && earlier.shared(crew);
            bool ok;
            if (ready) {
                // The rows of this block go to the crew a few at a time, each
                // time it has done the rows offered before.
                constexpr int kFewRows = 8;
                int offered = c0;
                earlier.offer(*crew, offered);
                ok = inside(b, A, [&](int done) {
                    if (done - offered >= kFewRows && crew->idle()) earlier.offer(*crew, offered = done);
                });
                crew->join();
                if (ok) {
                    earlier.offer(*crew, std::numeric_limits<int>::max());
                    crew->join();
                }
            } else {
                ok = inside(b, A, [](int) {});
            }
            if (!ok) return 0;
            if (!WriteBlock(matrix, s, b, A, "tri_symmetri")) return 0;
            double* free = recent.keep(b, A);
            if (ready) {
                A = ahead;
                ahead = free;
            } else {
                A = free;
            }
        }
        return WritePivots(diag, neq) ? 1 : 0;
    };

    // A crew of threads where a block's reduction by the earlier blocks is
    // worth sharing: the mean block's multiply-adds, as items of the library's
    // parallel work. A few keep pace with the block being finished inside;
    // more would mostly wait, and be woken, for nothing.
    constexpr int kMostThreads = 4;
    double work = 0.0;
    for (int j = 1; j <= neq; ++j) work += 0.5 * double(j - f[j]) * double(j - f[j]);
    const int threads =
        std::min(kMostThreads, kv::fem::worker_count(std::size_t(work / blocks / EarlierBlocks::kWorkPerItem)));
    if (threads < 2) return factorise(nullptr);
    Crew crew;
    int result = 0;
    kv::platform::RunSideBySide(std::size_t(threads), [&](std::size_t part) {
        if (part > 0) return crew.help();
        struct Dismissal {
            Crew& crew;
            ~Dismissal() { crew.dismiss(); }
        } dismissal{crew};
        result = factorise(&crew);
    });
    return result;
}

int equ_solver::Back_symmetri(std::FILE* matrix, int blocks, int neq, int block_size,
                              const std::int32_t* blockend, const std::int32_t* addr, double* diag,
                              int cases, double* x) {
    if (JS_ERROR_CODE) return 0;
    if (!ReadPivots(diag, neq)) return 0;
    std::vector<double> buffer, inverse;
    if (!kv::fem::Allocate(buffer, std::size_t(block_size)) || !kv::fem::Allocate(inverse, std::size_t(neq) + 1)) {
        tell_error(kFailure, "Out of memery in Back_symmetri");
        return 0;
    }
    std::vector<std::int32_t> first, q, k;
    if (!cal_block_first(blocks, neq, block_size, blockend, addr, first, q, k)) return 0;
    const Layout s{blocks, neq, block_size, blockend, addr, first.data()};
    double* U = buffer.data();
    for (int j = 1; j <= neq; ++j) inverse[j] = 1.0 / diag[j];

    // Forward with Uᵀ·D⁻¹, backward with U.
    if (!ForwardPass(matrix, s, U, inverse.data(), cases, x, "Back_symmetri")) return 0;
    return BackwardPass(matrix, s, U, diag, cases, x, "Back_symmetri") ? 1 : 0;
}

int equ_solver::tri_not_symmetri(std::FILE* upper, std::FILE* lower, int blocks, int neq, int block_size,
                                 const std::int32_t* blockend, const std::int32_t* addr, double* diag) {
    if (JS_ERROR_CODE) return 0;
    std::vector<std::int32_t> first, q, k;
    if (!cal_block_first(blocks, neq, block_size, blockend, addr, first, q, k)) return 0;
    std::vector<double> own, other, inverses;  // the inverse pivots: rows scale by multiplying
    if (!kv::fem::Allocate(own, std::size_t(block_size)) || !kv::fem::Allocate(other, std::size_t(block_size)) ||
        !kv::fem::Allocate(inverses, std::size_t(neq) + 1)) {
        tell_error(kFailure, "Out of memery in tri_not_symmetri");
        return 0;
    }
    const Layout s{blocks, neq, block_size, blockend, addr, first.data()};
    const std::int32_t* f = first.data();
    double* A = own.data();
    double* P = other.data();
    double* inverse = inverses.data();
    diag[0] = 0.0;
    constexpr const char* kName = "tri_not_symmetri";

    // In both files the slot of (i, j) is column j's row i: U's column j in the
    // upper file, L's row j in the lower one, so every sum is a dot product.
    tell_error(-2, "正在做三角阵分解....");
    for (int b = 1; b <= blocks; ++b) {
        Progress("Triangular Complete : %d %%", b * 100 / blocks);
        const int c0 = s.first_column(b), c1 = s.last_column(b);

        // u_ij for the rows i of earlier blocks: L's rows from those blocks; then
        // l_ji for the columns i of earlier blocks: U's columns from those blocks.
        for (int part = 0; part < 2; ++part) {
            const bool lowerPart = part == 1;
            std::FILE* own = lowerPart ? lower : upper;
            std::FILE* by = lowerPart ? upper : lower;
            if (!ReadBlock(own, s, b, A, kName)) return 0;
            for (int p = k[b]; p < b; ++p) {
                if (!ReadBlock(by, s, p, P, kName)) return 0;
                ReduceByBlock(P, s, p, b, A, f, lowerPart ? inverse : nullptr);
            }
            if (!WriteBlock(own, s, b, A, kName)) return 0;
        }

        // Inside the block, four columns at a time: U's columns and L's rows
        // above the four, then each one's rows among the four and its pivot.
        double* Ub = A;
        double* Lb = P;
        if (!ReadBlock(upper, s, b, Ub, kName) || !ReadBlock(lower, s, b, Lb, kName)) return 0;
        auto col = [&](int i) { return s.column(b, i); };
        for (int j0 = c0; j0 <= c1; j0 += 4) {
            const int j1 = std::min(j0 + 3, c1);
            Group g;
            for (int j = j0; j <= j1; ++j) g.add(f[j], s.column(b, j));
            Reduce(Lb, col, std::max(c0, g.lowest()), j0 - 1, Ub, g, f, nullptr);
            Reduce(Ub, col, std::max(c0, g.lowest()), j0 - 1, Lb, g, f, inverse);
            for (int j = j0; j <= j1; ++j) {
                const long oj = s.column(b, j);
                Group one;
                one.add(f[j], oj);
                Reduce(Lb, col, std::max(j0, f[j]), j - 1, Ub, one, f, nullptr);
                Reduce(Ub, col, std::max(j0, f[j]), j - 1, Lb, one, f, inverse);
                const double d = Ub[oj + j] - Dot(Lb + oj + f[j], Ub + oj + f[j], j - f[j]);
                // The same pivot test as the symmetric form: a zero pivot would
                // otherwise divide every later row of L by it.
                if (!PivotOk(j, d)) return 0;
                Ub[oj + j] = d;
                Lb[oj + j] = 1.0;
                diag[j] = d;
                inverse[j] = 1.0 / d;
            }
        }
        if (!WriteBlock(upper, s, b, Ub, kName) || !WriteBlock(lower, s, b, Lb, kName)) return 0;
    }
    return WritePivots(diag, neq) ? 1 : 0;
}

int equ_solver::Back_not_symmetri(std::FILE* upper, std::FILE* lower, int blocks, int neq, int block_size,
                                  const std::int32_t* blockend, const std::int32_t* addr, double* diag,
                                  int cases, double* x) {
    if (JS_ERROR_CODE) return 0;
    if (!ReadPivots(diag, neq)) return 0;
    std::vector<double> buffer;
    if (!kv::fem::Allocate(buffer, std::size_t(block_size))) {
        tell_error(kFailure, "Out of memery in Back_not_symmetri");
        return 0;
    }
    std::vector<std::int32_t> first, q, k;
    if (!cal_block_first(blocks, neq, block_size, blockend, addr, first, q, k)) return 0;
    const Layout s{blocks, neq, block_size, blockend, addr, first.data()};
    double* B = buffer.data();

    // Forward with L (unit diagonal), backward with U as in the symmetric form.
    if (!ForwardPass(lower, s, B, nullptr, cases, x, "Back_not_symmetri")) return 0;
    return BackwardPass(upper, s, B, diag, cases, x, "Back_not_symmetri") ? 1 : 0;
}

int equ_solver::one_block(std::FILE* matrix, const char* name, int blocks, int block_size,
                          const std::int32_t* blockend, const std::int32_t* addr) {
    if (JS_ERROR_CODE) return 0;
    QuietFile out(name, "wb");
    if (!out.get()) {
        tell_error(kFailure, "Open file error in one_block");
        return 0;
    }
    std::vector<double> buffer;
    if (!kv::fem::Allocate(buffer, std::size_t(block_size))) {
        tell_error(kFailure, "Out of memery in one_block");
        return 0;
    }
    const Layout s{blocks, blockend[blocks], block_size, blockend, addr, nullptr};
    for (int b = 1; b <= blocks; ++b) {
        if (s.entries(b) < 0 || s.entries(b) > block_size) {
            tell_error(kFailure, "Skyline layout error in equ_solver");
            return 0;
        }
        if (!ReadBlock(matrix, s, b, buffer.data(), "one_block")) return 0;
        if (!kv::fem::bin::put_f64s(out.get(), buffer.data(), std::size_t(s.entries(b)))) {
            tell_error(kFailure, "Open file error in one_block");
            return 0;
        }
    }
    if (!out.commit()) {
        tell_error(kFailure, "Open file error in one_block");
        return 0;
    }
    return 1;
}

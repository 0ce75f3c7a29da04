// Every bound a range of the beam family admits survives its module's data
// file: written, read back equal and admitted again. A least value the file
// cannot hold ("%f" writes 1e-7 as 0.000000) would make a taken value refuse
// the item that stored it.
#include "members/beams/gj_data.h"
#include "members/beams/jzl_data.h"
#include "members/beams/liang_data.h"
#include "members/beams/lxl_data.h"
#include "members/beams/ranges.h"
#include "members/beams/zhu_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/edition_guard.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

using namespace kv::beams;

// A table entry and the stored field it governs; a float field is checked as
// the float it keeps, as the data checks do.
template <class Data>
struct Stored {
    // Held by reference, so the table entry must outlive this Stored and every copy of it.
    const FieldRange& range;
    // Takes the bound as a double and narrows it to the member's own type inside the lambda.
    std::function<void(Data&, double)> set;
    // Widens the stored member back to double, so int and float fields go through the same
    // comparison and the same refusal check.
    std::function<double(const Data&)> get;
    // Left false by INT_FIELD's three-item brace list; only FLOAT_FIELD sets it to true.
    bool isFloat = false;
};

// The least and the largest value the entry admits. An open bound of a
// fraction field has no least value: the entry must close it on one the file keeps.
std::vector<double> Bounds(const FieldRange& range) {
    // The largest value is always checked, so each entry yields one or two values.
    std::vector<double> values{range.max};
    // A closed least value is checked as it stands; an open one on a whole-number field moves to
    // the next integer, e.g. an open 0 on a count gives 1.
    if (!range.minOpen) values.push_back(range.min);
    else if (range.whole) values.push_back(range.min + 1);
    else ADD_FAILURE() << range.label << ": an open least value a data file cannot keep";
    // After an open fraction bound, only the largest value comes back, so the loop still checks
    // the upper end.
    return values;
}

// Data must be default-constructible and copyable, and its SaveData and LoadData must return 1 on
// success.
template <class Data>
void ExpectBoundsKept(const std::vector<Stored<Data>>& fields, const Data& start = Data()) {
    kv::test::TempFolder dir;
    // Records the messages raised while the loop runs; the final check needs it to be empty, so no
    // save or load may show anything.
    kv::test::MessageRecorder messages;
    // One path for every bound: each SaveData overwrites the file that the next LoadData reads.
    const std::string path = dir / "bounds.dat";
    for (const Stored<Data>& f : fields) {
        for (double bound : Bounds(f.range)) {
            SCOPED_TRACE(std::string(f.range.label) + " " + std::to_string(bound));
            // Each bound starts from a fresh copy of start, so only the field under test differs
            // and earlier bounds do not carry over.
            Data written = start;
            f.set(written, bound);
            // An ASSERT here returns from the whole helper, which also ends the remaining fields
            // and bounds.
            ASSERT_EQ(written.SaveData(path.c_str()), 1);
            // Read into a default-constructed Data, not a copy of start, so the compared value
            // comes from the file.
            Data read;
            ASSERT_EQ(read.LoadData(path.c_str()), 1);
            // An exact comparison: a value the file writes with too few digits reads back as a
            // different number and fails here.
            EXPECT_EQ(f.get(read), f.get(written));
            const double value = f.get(read);
            // An empty string means the range admits the value read back; any refusal text fails.
            EXPECT_EQ(f.isFloat ? kv::check::RangeRefusal(f.range, static_cast<float>(value))
                                : kv::check::RangeRefusal(f.range, value),
                      "");
        }
    }
    // Checked once, after all fields, so a message from any round trip fails the test.
    EXPECT_TRUE(messages.shown().empty());
}

// Fields of each kind: an int, a float.
#define INT_FIELD(Data, range, member) \
    Stored<Data>{range, [](Data& d, double v) { d.member = static_cast<int>(v); }, [](const Data& d) { return double(d.member); }}
// The trailing true is the only difference from INT_FIELD and sets isFloat.
#define FLOAT_FIELD(Data, range, member)                                                      \
    Stored<Data>{range, [](Data& d, double v) { d.member = static_cast<float>(v); }, \
                 [](const Data& d) { return double(d.member); }, true}

TEST(BeamRangesInFiles, ContinuousBeam) {
    // Each test holds an EditionGuard built with 2010 for its whole body, so all five run the
    // ranges under the same argument.
    kv::test::EditionGuard edition(2010);
    // Loads of the first span; the values its type uses are stored all the same.
    CLxlData loaded;
    // Set on the start object, so every written copy keeps one load; only the LoadNum entry
    // overwrites it with its own bounds.
    loaded.Spans[0].LoadNum = 1;
    // The only test that passes a start object; the other four begin from a default Data().
    ExpectBoundsKept<CLxlData>({
        INT_FIELD(CLxlData, kLxlSpanCount, SpanNum),
        FLOAT_FIELD(CLxlData, kLxlLength, Spans[0].Length),
        INT_FIELD(CLxlData, kLxlWidth, Spans[0].Width),
        INT_FIELD(CLxlData, kLxlHeight, Spans[0].Height),
        INT_FIELD(CLxlData, kLxlLoadCount, Spans[0].LoadNum),
        FLOAT_FIELD(CLxlData, kLxlP, Spans[0].Loads[0].Q1),
        FLOAT_FIELD(CLxlData, kLxlQ2, Spans[0].Loads[0].Q2),
        FLOAT_FIELD(CLxlData, kLxlA, Spans[0].Loads[0].A),
        FLOAT_FIELD(CLxlData, kLxlC, Spans[0].Loads[0].C),
        INT_FIELD(CLxlData, kLxlLoadType, Spans[0].Loads[0].Type),
        INT_FIELD(CLxlData, kLxlLeftSupport, LeftSupport),
        INT_FIELD(CLxlData, kLxlRightSupport, RightSupport),
        INT_FIELD(CLxlData, kLxlCover, Cover),
        INT_FIELD(CLxlData, kLxlSpacing, StirrupSpacing),
        INT_FIELD(CLxlData, kLxlSeismic, Seismic),
        FLOAT_FIELD(CLxlData, kLxlSupportFactor, SupportFactor),
        FLOAT_FIELD(CLxlData, kLxlMidFactor, MidFactor),
        FLOAT_FIELD(CLxlData, kLxlConFactor, ConFactor),
        FLOAT_FIELD(CLxlData, kLxlRedistribution, Redistribution),
        INT_FIELD(CLxlData, kConGrade, ConGrade),
    }, loaded);
}

TEST(BeamRangesInFiles, GridBeam) {
    kv::test::EditionGuard edition(2010);
    // Starts from a default CJzlData; EdgeWidth and EdgeHeight are checked at all four indices,
    // EdgeSupport only at index 0.
    ExpectBoundsKept<CJzlData>({
        FLOAT_FIELD(CJzlData, kJzlXWidth, XWidth),
        FLOAT_FIELD(CJzlData, kJzlXHeight, XHeight),
        FLOAT_FIELD(CJzlData, kJzlYWidth, YWidth),
        FLOAT_FIELD(CJzlData, kJzlYHeight, YHeight),
        INT_FIELD(CJzlData, kJzlXSecWidth, XSecWidth),
        INT_FIELD(CJzlData, kJzlXSecHeight, XSecHeight),
        INT_FIELD(CJzlData, kJzlYSecWidth, YSecWidth),
        INT_FIELD(CJzlData, kJzlYSecHeight, YSecHeight),
        FLOAT_FIELD(CJzlData, kJzlEdgeWidth[0], EdgeWidth[0]),
        FLOAT_FIELD(CJzlData, kJzlEdgeWidth[1], EdgeWidth[1]),
        FLOAT_FIELD(CJzlData, kJzlEdgeWidth[2], EdgeWidth[2]),
        FLOAT_FIELD(CJzlData, kJzlEdgeWidth[3], EdgeWidth[3]),
        FLOAT_FIELD(CJzlData, kJzlEdgeHeight[0], EdgeHeight[0]),
        FLOAT_FIELD(CJzlData, kJzlEdgeHeight[1], EdgeHeight[1]),
        FLOAT_FIELD(CJzlData, kJzlEdgeHeight[2], EdgeHeight[2]),
        FLOAT_FIELD(CJzlData, kJzlEdgeHeight[3], EdgeHeight[3]),
        INT_FIELD(CJzlData, kJzlEdgeSupport, EdgeSupport[0]),
        INT_FIELD(CJzlData, kJzlXSecondary, XSecondary),
        INT_FIELD(CJzlData, kJzlYSecondary, YSecondary),
        INT_FIELD(CJzlData, kJzlCover, Cover),
        INT_FIELD(CJzlData, kJzlSpacing, StirrupSpacing),
        INT_FIELD(CJzlData, kJzlBarDiameter, BarDiameter),
        FLOAT_FIELD(CJzlData, kJzlLoad, Load),
        FLOAT_FIELD(CJzlData, kJzlLoad2, Load2),
        FLOAT_FIELD(CJzlData, kJzlUnitWeight, UnitWeight),
        FLOAT_FIELD(CJzlData, kJzlGroup1Factor, Factor1),
        FLOAT_FIELD(CJzlData, kJzlGroup2Factor, Factor2),
        FLOAT_FIELD(CJzlData, kJzlLong1Factor, LongTerm1),
        FLOAT_FIELD(CJzlData, kJzlLong2Factor, LongTerm2),
        INT_FIELD(CJzlData, kJzlLoadMode, LoadMode),
        FLOAT_FIELD(CJzlData, kJzlConFactor, ConFactor),
        FLOAT_FIELD(CJzlData, kJzlMainRedistribution, MainRedistribution),
        FLOAT_FIELD(CJzlData, kJzlSecRedistribution, SecRedistribution),
        INT_FIELD(CJzlData, kConGrade, ConGrade),
    });
}

TEST(BeamRangesInFiles, RigidFrame) {
    kv::test::EditionGuard edition(2010);
    // kGjCover governs the float member As, so its bounds go through the float refusal check.
    ExpectBoundsKept<CGjData>({
        FLOAT_FIELD(CGjData, kGjMidFactor, MidFactor),
        FLOAT_FIELD(CGjData, kGjSupportFactor, SupportFactor),
        FLOAT_FIELD(CGjData, kGjCover, As),
        INT_FIELD(CGjData, kGjSpacing, StirrupSpacing),
        FLOAT_FIELD(CGjData, kGjTextScale, TextScale),
        FLOAT_FIELD(CGjData, kGjGraphScale, GraphScale),
        INT_FIELD(CGjData, kConGrade, ConGrade),
    });
}

TEST(BeamRangesInFiles, BeamSection) {
    kv::test::EditionGuard edition(2010);
    // Integer section sizes and float actions are mixed in one list; each entry is still written,
    // read and checked on its own.
    ExpectBoundsKept<CLiangData>({
        FLOAT_FIELD(CLiangData, kLiangM, M),
        FLOAT_FIELD(CLiangData, kLiangT, T),
        FLOAT_FIELD(CLiangData, kLiangV, V),
        INT_FIELD(CLiangData, kLiangCover, Cover),
        FLOAT_FIELD(CLiangData, kLiangSpan, Span),
        FLOAT_FIELD(CLiangData, kLiangZeta, Zeta),
        INT_FIELD(CLiangData, kLiangB, B),
        INT_FIELD(CLiangData, kLiangH, H),
        INT_FIELD(CLiangData, kLiangBf, Bf),
        INT_FIELD(CLiangData, kLiangHf, Hf),
        INT_FIELD(CLiangData, kLiangBf1, Bf1),
        INT_FIELD(CLiangData, kLiangHf1, Hf1),
        FLOAT_FIELD(CLiangData, kLiangShearAdjust, ShearAdjust),
        INT_FIELD(CLiangData, kLiangSpacing, StirrupSpacing),
        INT_FIELD(CLiangData, kLiangMode, Mode),
        INT_FIELD(CLiangData, kLiangReportLevel, ReportLevel),
        INT_FIELD(CLiangData, kConGrade, ConGrade),
    });
}

TEST(BeamRangesInFiles, ColumnSection) {
    kv::test::EditionGuard edition(2010);
    // The ConGrade entry ends every list, so the shared kConGrade range is round-tripped through
    // all five data files.
    ExpectBoundsKept<CZhuData>({
        INT_FIELD(CZhuData, kZhuB, B),
        INT_FIELD(CZhuData, kZhuH, H),
        INT_FIELD(CZhuData, kZhuBf, Bf),
        INT_FIELD(CZhuData, kZhuBf1, Bf1),
        INT_FIELD(CZhuData, kZhuHf, Hf),
        INT_FIELD(CZhuData, kZhuHf1, Hf1),
        INT_FIELD(CZhuData, kZhuD, D),
        FLOAT_FIELD(CZhuData, kZhuL0, L0),
        INT_FIELD(CZhuData, kZhuCover, Cover),
        FLOAT_FIELD(CZhuData, kZhuMx, Mx),
        FLOAT_FIELD(CZhuData, kZhuMy, My),
        FLOAT_FIELD(CZhuData, kZhuVx, Vx),
        FLOAT_FIELD(CZhuData, kZhuVy, Vy),
        FLOAT_FIELD(CZhuData, kZhuN, N),
        FLOAT_FIELD(CZhuData, kZhuMx1, Mx1),
        FLOAT_FIELD(CZhuData, kZhuMx2, Mx2),
        FLOAT_FIELD(CZhuData, kZhuMy1, My1),
        FLOAT_FIELD(CZhuData, kZhuMy2, My2),
        INT_FIELD(CZhuData, kZhuSpacing, StirrupSpacing),
        INT_FIELD(CZhuData, kZhuSeismic, Seismic),
        INT_FIELD(CZhuData, kZhuReportLevel, ReportLevel),
        INT_FIELD(CZhuData, kConGrade, ConGrade),
    });
}

}  // namespace

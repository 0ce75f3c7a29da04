#pragma once
// The common ground of the open sections that stand on two supports (types 1,
// 10 and 11): the symmetric half from the left support up to the crown when the
// supports are alike and the loads symmetric, else the whole section from the
// left support to the right one. A type gives its parts, joints, foot
// thicknesses and report headings; the support rows, the refusals, the run and
// the segment report with the support blocks are the same for all of them.
#include <cstdio>
#include <vector>

#include "lining/engine/jiemian.h"
#include "lining/engine/section_driver.h"

class CJmSupported : public CJieMianBase {
public:
    int HasZhiZuo() override { return 1; }
    // The "[ 衬砌参数 ]" block of the record; -1 without a file.
    int WriteCanShu(std::FILE* fp) override;
    int IsZhiZuoSym() override { return ZhiZuoSym ? 1 : 0; }
    int IsTopArch() override { return 1; }

    // The symmetric half, or the whole section when no half can be taken; -1
    // without a report, for fewer than one element per part, for a support
    // kind outside 0..2 or a record value no section can have (a data message
    // names the support or the value).
    int JiSuan(std::FILE* fp) override;
    // The whole section between both supports, whatever the symmetry.
    int JiSuanWhole(std::FILE* fp);
    // The iteration with n elements per part over the half or the whole section.
    kv::lining::DriverResult Solve(int n, bool whole, std::FILE* log);
    // The parts, joints and end rows of the half (the crown a symmetry cut) or
    // of the whole section (the right support at its end).
    kv::lining::DriverSetup MakeSetup(int n, bool whole);
    // The chain matrix, load vector and node states of the current choice of
    // half or whole section.
    void ChainDm(int n, const double* H, double* D);
    void ChainFm(int n, const double* H, const double* P, double* F);
    void Propagate(int n, const double* X0, const double* H, const double* P, double* nodes);
    // The rows of the left (side 1) or right (side 0) support: the right one
    // takes the left kind and coefficient when the supports are alike; 0.
    int SupportRows(double* rows, int side) const;
    // The part tables and the support blocks of a half or whole result; 0.
    int WriteSegments(int n, const double* nodes, std::FILE* report, bool whole);
    // The kind and coefficient a support is computed with.
    int SupportKind(int side) const { return side == 1 || ZhiZuoSym ? LeftZhiZuoType : RightZhiZuoType; }
    float SupportK(int side) const { return side == 1 || ZhiZuoSym ? LeftZhiZuoK : RightZhiZuoK; }
    // The supports a run uses have kinds the rows know; else a data message
    // names the first one that does not, and false.
    bool CheckSupports(bool whole) const;
    // A support kind's name for the parameter report: the kind's number where
    // the name table has none.
    static const char* SupportName(int kind, char* buffer, std::size_t size);
    // Every length, angle, coefficient and the modulus the record gives the run
    // (those of the parameter report) can make a section: none is infinite or
    // no number, no length, coefficient or modulus negative, no angle negative
    // or 180° or more, and the type's shape holds. Else a data message names the first that cannot,
    // and false.
    bool CheckRecord() const;
    // No value of the parameter report is infinite or no number: the section
    // has a shape to draw.
    bool RecordFinite() const;

    int ZhiZuoSym = 1;           // the right support and side take the left values
    int LeftZhiZuoType = 0;      // 0 铰支, 1 固定支座, 2 弹性支座
    int RightZhiZuoType = 0;
    float LeftZhiZuoK = 500.0f;  // support coefficients (弹性支座), MN/m3
    float RightZhiZuoK = 500.0f;

protected:
    // Supported sections check the rock resistance at the nodes only until their record says otherwise.
    CJmSupported() { m_nKangLiYaoQiu = 0; }

    // The parts of the chain (two or four, or one or two) and the joints between them.
    virtual void AddParts(kv::lining::DriverSetup& setup, int n, bool whole) = 0;
    // The lining thickness at a support's foot.
    virtual float FootThickness(int side) const = 0;
    // The tables of the half or of the whole section, in chain order.
    virtual std::vector<kv::lining::SegmentPart> SegmentParts(bool whole) const = 0;
    // What a run sets before its passes.
    virtual void BeforeRun() {}
    // The lines of the parameter report, in order, but the modulus: the support
    // kinds' names, where the table has none, are written into `names`.
    virtual std::vector<kv::lining::CanShuLine> CanShuLines(char (&names)[2][16]) const = 0;
    // What the type's shape asks of the record beyond single values; a data
    // message and false where it fails.
    virtual bool CheckShape() const = 0;
    // A thickness t of an arc of radius R leaves its inner face a radius: t
    // below 2R. Else a data message names both, and false.
    static bool ThicknessFits(const char* thickness, float t, const char* radius, float R);

    // A node of a value diagram along an arc: its centre-line point and its
    // diagram point (m), its value and the value the diagram shows.
    struct ValueNode {
        float mx, my, px, py;
        double c, shown;
    };
    // A node of the deformed centre line: its centre-line point, where it moves
    // to (m) and its displacements u and v (m).
    struct ShapeNode {
        float mx, my, px, py, u, v;
    };
    // Diagram q along the arc of radius R about (x, y), node 0 at `from` and
    // node n at `to` degrees; `res` points at the component in node 0's record.
    // The line runs through the diagram points, from node 0's on (`start`) or
    // on from the current point. The nodes, for their labels.
    std::vector<ValueNode> DrawValueArc(CBase_SGT* drawing, int q, int n, const double* res, float x, float y,
                                        float R, float from, float to, float g, float k, int side, int outward,
                                        bool start);
    // The deformed arc: each node moved by factor·(u, v), u along the chain
    // (side 1 clockwise about the centre, side 0 its mirror image) and v out;
    // the line from node 0 (`start`) or on from the current point.
    std::vector<ShapeNode> DrawShapeArc(CBase_SGT* drawing, const double* res, int n, float x, float y, float R,
                                        float from, float to, float factor, int side, bool start);
    // A node's value or displacements, written dx and dy text heights off its
    // drawn point.
    void ValueText(CBase_SGT* drawing, int q, const ValueNode& node, float dx, float dy) const;
    void ShapeText(CBase_SGT* drawing, const ShapeNode& node, float dx, float dy) const;
    // Text heights off a drawn point for a label beside it: one to the right
    // when the point is not left of its centre-line point, else five to the left.
    static float Beside(float px, float mx) { return px >= mx ? 1.0f : -5.0f; }

private:
    int Run(std::FILE* fp, bool whole);
};

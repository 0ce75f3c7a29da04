#pragma once
// The shallow-shell dialogs (矩形, 正六边形 and 圆形底球面扁壳): the plan,
// thicknesses, rise, edge or ring beam, load and materials typed into number
// boxes, a text that is no number refused by name; 计算 designs the shell and
// shows its first drawing and the report; *.BQ1, *.BQ2 and *.BQ3 files are
// read and saved.
#include "views/dialogs/moduledlg.h"
#include "views/dialogs/checkdatasaved.h"

#include <functional>
#include <optional>
#include <string>

#include "base/datacheck.h"

class CCircleBqData;
class CJsBaseData;
class CRectBqData;
class CSixBqData;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
struct WrittenResults;

namespace kv::shells {
class CFilterEdit;
}

// What the three dialogs share; each names its own module's object and run.
class CDlgBq : public CModuleDlg {
    Q_OBJECT
public:
    int exec() override;

    // The data object into the controls.
    void DataToDlg();
    // The boxes copied into the data object in the dialog's order, then the grades:
    // 1; 0 when a box did not parse (its message shown, its field and the later
    // boxes' left as they were, the earlier ones taken).
    int DlgToData();

    // The boxes taken, then the whole record against its range table: false
    // when a box or a value was refused (said by name and value).
    bool TakeFields();

    void OnGradeChange();   // 1003, 1023, 1182
    void OnCalculate();     // 1008 (1129 for the circle) 计算; nothing when a box does not parse
    void OnReadData();      // 3086 读数据
    void OnSaveData();      // 1377 存数据
    void OnShowJianTu();    // 3089 查简图
    void OnShowReport();    // 3091 查报表
    void OnOK();            // 1105 返回, and after 计算
    void reject() override; // Esc and the close box

    // The fields the dialog shows, wherever the module keeps them; null for a
    // field the module has not.
    struct Fields {
        float* size = nullptr;
        float* b = nullptr;
        int* t_top = nullptr;
        int* t_bottom = nullptr;
        float* r_const = nullptr;
        float* f = nullptr;
        int* beam_b = nullptr;
        int* beam_h = nullptr;
        float* q = nullptr;
        int* as = nullptr;
        int* concrete_grade = nullptr;
        int* shell_rebar_grade = nullptr;
        int* beam_rebar_grade = nullptr;
        int* steam_cured = nullptr;
        int* rebar_mode = nullptr;
        int* e_alpha = nullptr;
        int* e1_alpha = nullptr;
        std::string* boundary = nullptr;
        std::string* shell_no = nullptr;
        std::string* name = nullptr;
    };

protected:
    struct Kind {
        int dialogId;
        const char* caption;
        int calculateId;
        const char* sizeLabel;  // 1054
        bool hasB;              // 1072
        bool circle;            // load and beam labels, e_α, e1_α, the support combo
        const char* filter;
        const char* ext;
        int picture;            // 909
        bool readFileButton;    // 3084 读入文件, the rectangle's alone
    };
    CDlgBq(QWidget* parent, const Kind& kind);

    virtual CJsBaseData* JsData() const = 0;
    // The module object's check against the shells' range table.
    virtual kv::check::DataCheck RangeCheck() const = 0;
    // The range refusal of a data file ("" when every value is inside), none
    // when the file cannot be read (the reader has said why).
    virtual std::optional<std::string> FileRefusal(const std::string& path) const = 0;
    // The module's fields into the controls or out of them; false when a box did
    // not parse (the fields before it are taken).
    virtual bool Exchange(bool save) = 0;
    // Calculation, report and drawings, on the calculation runner.
    virtual WrittenResults Run() = 0;
    // A copy of the module's record as it is now; calling what comes back puts it back.
    virtual std::function<void()> Kept() const = 0;

    // Into the controls, or (save) out of them; false when a box did not parse.
    bool ExchangeFields(const Fields& f, bool save);

private:
    void OnInitDialog();
    void Leave(int result);  // 返回 and Esc: the fields taken, then the unsaved-changes question
    kv::shells::CFilterEdit* NumberBox(int id);

    Kind m_kind;
    OpenedData m_opened;  // the record as the dialog opened on it
    kv::shells::CFilterEdit* m_eSize = nullptr;      // 1054
    kv::shells::CFilterEdit* m_eB = nullptr;         // 1072
    kv::shells::CFilterEdit* m_eTTop = nullptr;      // 912
    kv::shells::CFilterEdit* m_eTBottom = nullptr;   // 915
    kv::shells::CFilterEdit* m_eRConst = nullptr;    // 919
    kv::shells::CFilterEdit* m_eF = nullptr;         // 923
    kv::shells::CFilterEdit* m_eBeamB = nullptr;     // 1038
    kv::shells::CFilterEdit* m_eBeamH = nullptr;     // 1049
    kv::shells::CFilterEdit* m_eQ = nullptr;         // 1017
    kv::shells::CFilterEdit* m_eAs = nullptr;        // 1007
    kv::shells::CFilterEdit* m_eEAlpha = nullptr;    // 1097
    kv::shells::CFilterEdit* m_eE1Alpha = nullptr;   // 1100
    QComboBox* m_cShellNo = nullptr;                 // 1226
    QLineEdit* m_eName = nullptr;                    // 3087
    QComboBox* m_cConGrade = nullptr;                // 1003
    QComboBox* m_cShellBar = nullptr;                // 1023
    QComboBox* m_cBeamBar = nullptr;                 // 1182
    QComboBox* m_cBoundary = nullptr;                // 1090
    QCheckBox* m_cSteam = nullptr;                   // 1114
    QButtonGroup* m_gRebarMode = nullptr;            // 3236, 3237
};

// One dialog per module over its object.
template <class Data>
class CDlgBqOf : public CDlgBq {
public:
    void SetData(Data* data) { m_pData = data; }

protected:
    using CDlgBq::CDlgBq;
    CJsBaseData* JsData() const override;
    kv::check::DataCheck RangeCheck() const override;
    std::optional<std::string> FileRefusal(const std::string& path) const override;
    bool Exchange(bool save) override;
    WrittenResults Run() override;
    std::function<void()> Kept() const override;

    Data* m_pData = nullptr;
};

class CDlgRectBq : public CDlgBqOf<CRectBqData> {
public:
    explicit CDlgRectBq(QWidget* parent = nullptr);
};

class CDlgSixBq : public CDlgBqOf<CSixBqData> {
public:
    explicit CDlgSixBq(QWidget* parent = nullptr);
};

class CDlgCircleBq : public CDlgBqOf<CCircleBqData> {
public:
    explicit CDlgCircleBq(QWidget* parent = nullptr);
};

// The dialogs on `data`, as the module commands run them; the dialog's result.
int RunRectBqDialog(QWidget* parent, CRectBqData& data);
int RunSixBqDialog(QWidget* parent, CSixBqData& data);
int RunCircleBqDialog(QWidget* parent, CCircleBqData& data);

// The faults of an item file whose lines hold faults, named with the values
// out of range among those that did read, for the opening of an item
// (LineFileFaults with the module's check); none for a file that reads whole.
std::optional<std::string> ItemFileFaults(const CRectBqData& like, const std::string& path);
std::optional<std::string> ItemFileFaults(const CSixBqData& like, const std::string& path);
std::optional<std::string> ItemFileFaults(const CCircleBqData& like, const std::string& path);

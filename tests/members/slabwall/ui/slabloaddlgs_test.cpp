// The roof and floor load dialogs: the load from their fields, what they store,
// and the hand-over to the blast-load tools.
#include "members/slabwall/ui/slabloaddlgs.h"

#include "design/ban_data.h"
#include "platform/services.h"
#include "support/field_walk.h"
#include "support/qt_app.h"
#include "views/dialogs/shellservices.h"

#include "modal.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

using kv::test::Click;
using kv::test::Field;
using kv::test::RunModal;
using kv::test::SetField;

class SlabLoadDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        messages = scripted.get();
        oldMessages = kv::platform::InstallMessageService(std::move(scripted));
        // A 300 mm slab is the fixture's default; the tests read its self weight as 7.5, and 400
        // mm later gives 10, so the dialogs use thickness × 0.025.
        data.Thickness = 300;
    }
    void TearDown() override { kv::platform::InstallMessageService(std::move(oldMessages)); }

    // Built with 0, the kind the roof tests use; floor tests set Kind to 1 or rebuild with
    // BAN_JS_STRUCT(1).
    BAN_JS_STRUCT data{0};
    // Points into the service owned by the installed message service; it is valid only between
    // SetUp and TearDown.
    kv::platform::ScriptedMessageService* messages = nullptr;
    std::unique_ptr<kv::platform::MessageService> oldMessages;
};

TEST_F(SlabLoadDialogs, RoofLoadFromItsFieldsGoesIntoTheSlab) {
    CDlgDingBanHeZai dlg;
    dlg.SetData(&data);
    RunModal(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), "顶板荷载");
        EXPECT_EQ(Field(dlg, 3106), "7.5");  // 300 mm of concrete
        SetField(dlg, 3112, "100");
        SetField(dlg, 3117, "20");
        SetField(dlg, 3108, "1.0");
        SetField(dlg, 3110, "18");
        SetField(dlg, 3113, "2");
        SetField(dlg, 3103, "60");
        // Traced: 2 + 7.5 + 18 = 27.5, × 1.2 = 33, plus 1.2 · 2 = 2.4 and qe 60 gives 95.4.
        Click(dlg, 1129);
        // 1.2·(100/1000·20 + 7.5 + 18·1.0) + 1.2·2 + 60
        EXPECT_EQ(Field(dlg, 3105), "95.4");
    });
    // After the dialog, the total is in both Load and RoofLoad, and the self weight and the typed
    // inputs are stored beside it.
    EXPECT_FLOAT_EQ(data.Load, 95.4f);
    EXPECT_FLOAT_EQ(data.RoofLoad, 95.4f);
    EXPECT_FLOAT_EQ(data.RoofSelf, 7.5f);
    EXPECT_FLOAT_EQ(data.RoofFinishT, 100.0f);
    EXPECT_FLOAT_EQ(data.RoofSoilGamma, 18.0f);
    EXPECT_FLOAT_EQ(data.RoofQe, 60.0f);
}

// Soil of no weight is taken where there is no soil, and refused under soil by
// both fields and values, in the roof and the floor load dialog alike.
TEST_F(SlabLoadDialogs, SoilOfNoWeightIsTakenOnlyWhereThereIsNoSoil) {
    const struct {
        const char *soilH, *soilGamma;
        const char* refusal;  // nullptr: taken
    } cases[] = {{"0", "0", nullptr},
                 {"1.5", "0", "覆土容重 0 kN/m3 必须大于 0 kN/m3 (板上覆土厚 1.5 m)"},
                 {"0", "18", nullptr}};
    for (int kind : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(kind) + " " + c.soilH + " " + c.soilGamma);
            // Each pass rebuilds the record, so a refused case is checked against this pass's Load
            // of 12 and not the previous case's result.
            data = BAN_JS_STRUCT(kind);
            data.Thickness = 300;
            data.Load = 12.0f;
            // Messages are counted from here, so each case sees only what its own 计算 showed.
            const std::size_t seen = messages->shown().size();
            auto steps = [&](QDialog& dlg) {
                SetField(dlg, 3108, c.soilH);
                SetField(dlg, 3110, c.soilGamma);
                SetField(dlg, 3103, "50");
                Click(dlg, 1129);
                // Only soil that has a height but no weight is refused; a zero height with a zero
                // weight passes.
                if (c.refusal) {
                    ASSERT_EQ(messages->shown().size(), seen + 1);
                    EXPECT_EQ(messages->shown().back().text, c.refusal);
                } else {
                    EXPECT_EQ(messages->shown().size(), seen);
                }
                Click(dlg, 1);
            };
            if (kind == 0) {
                CDlgDingBanHeZai dlg;
                dlg.SetData(&data);
                RunModal(dlg, [&] { steps(dlg); });
            } else {
                CDlgDiBanHeZai dlg;
                dlg.SetData(&data);
                RunModal(dlg, [&] { steps(dlg); });
            }
            // A refusal stores nothing, so Load keeps the 12 set above.
            if (c.refusal) {
                EXPECT_FLOAT_EQ(data.Load, 12.0f);
            } else {
                // 1.2·7.5 + 50 on the roof; qw + qe under the floor, no weight counted.
                EXPECT_FLOAT_EQ(data.Load, kind == 0 ? 59.0f : 50.0f);
                // The stored soil weight is the one typed, in the roof or the floor field
                // according to the dialog.
                EXPECT_FLOAT_EQ(kind == 0 ? data.RoofSoilGamma : data.FloorSoilGamma, std::stof(c.soilGamma));
            }
        }
    }
}

// 返回 after a change keeps neither the new qe nor a new Load. A second dialog, opened after the
// thickness changes to 400, works the self weight out again as 400 × 0.025 = 10. The stored qe is
// still shown.
TEST_F(SlabLoadDialogs, ReturnStoresNothingAndReopeningShowsTheThicknessOfNow) {
    data.RoofSelf = 7.5f;
    data.RoofQe = 55.0f;
    data.Load = 12.0f;
    CDlgDingBanHeZai first;
    first.SetData(&data);
    RunModal(first, [&] {
        SetField(first, 3103, "99");
        Click(first, 1);
    });
    EXPECT_FLOAT_EQ(data.RoofQe, 55.0f);
    EXPECT_FLOAT_EQ(data.Load, 12.0f);

    data.Thickness = 400;
    CDlgDingBanHeZai again;
    again.SetData(&data);
    RunModal(again, [&] {
        EXPECT_EQ(Field(again, 3106), "10");  // recomputed, not the stored 7.5
        EXPECT_EQ(Field(again, 3103), "55");
    });
}

TEST_F(SlabLoadDialogs, FinishUnitWeightIsCheckedAgainstItsRange) {
    CDlgDingBanHeZai dlg;
    dlg.SetData(&data);
    RunModal(dlg, [&] {
        // 120 is above the unit weight's range, so 计算 refuses it and the dialog stays open.
        SetField(dlg, 3117, "120");
        Click(dlg, 1129);
        EXPECT_TRUE(dlg.isVisible());
    });
    ASSERT_EQ(messages->shown().size(), 1u);
    // The one refusal names 100. Load is still what a new kind-0 record holds.
    EXPECT_NE(messages->shown()[0].text.find("100"), std::string::npos) << messages->shown()[0].text;
    EXPECT_FLOAT_EQ(data.Load, BAN_JS_STRUCT{0}.Load);
}

// What the dialog works out is written in full, as the engineer reads it: a
// load of two million once showed as "2.00001e+06".
TEST_F(SlabLoadDialogs, WorkedOutValuesAreWrittenInFullNeverInExponentForm) {
    const struct {
        int thickness;
        const char* qe;
        const char* self;
        const char* load;
    } cases[] = {
        {300, "2e6", "7.5", "2000009"},        // 1.2·7.5 + qe
        {300, "-2e6", "7.5", "-1999991"},
        {40000000, "0", "1000000", "1200000"},  // a slab 40 km thick weighs 10⁶ kN/m²
    };
    for (const auto& c : cases) {
        data = BAN_JS_STRUCT{0};
        data.Thickness = c.thickness;
        CDlgDingBanHeZai dlg;
        dlg.SetData(&data);
        RunModal(dlg, [&] {
            SetField(dlg, 3103, c.qe);
            Click(dlg, 1129);
            EXPECT_EQ(Field(dlg, 3106), c.self) << c.qe;
            EXPECT_EQ(Field(dlg, 3105), c.load) << c.qe;
        });
        // These totals are below 2^24 and are exact in a float, so the stored Load must equal the
        // shown text exactly.
        EXPECT_EQ(data.Load, QString(c.load).toFloat()) << c.qe;
    }
    EXPECT_TRUE(messages->shown().empty());
}

// A floor case: combo indices for resist class and building form, the building weight and area
// typed, and the expected total.
struct FloorCase {
    const char* name;
    int resistClass, buildingForm;
    const char *weight, *area;
    float load;
};

// qw 5, qe 50, soil 1.0 m of 18 kN/m³, self weight 7.5 throughout.
const FloorCase kFloorCases[] = {
    {"核6级 counts the whole weight", 1, 0, "1000", "100", 1000.0f / 100 + 5 + 50 - 18 - 7.5f},
    {"核6级 without a weight is qw + qe", 1, 2, "0", "100", 55.0f},
    {"核4B级 leaves out masonry", 3, 0, "1000", "100", 55.0f},
    {"核4级 counts concrete walls whole", 4, 1, "1000", "100", 1000.0f / 100 + 5 + 50 - 18 - 7.5f},
    {"核4级 counts masonry half", 4, 0, "1000", "100", 500.0f / 100 + 5 + 50 - 18 - 7.5f},
    {"核4级 counts other forms half", 4, 2, "1000", "100", 500.0f / 100 + 5 + 50 - 18 - 7.5f},
};

// Counted cases take weight/area + qw + qe − soil 18 − self 7.5. The whole weight gives 10 + 55 −
// 25.5 = 39.5; half gives 5 + 55 − 25.5 = 34.5. Uncounted cases give qw + qe = 55.
TEST_F(SlabLoadDialogs, FloorLoadCountsTheBuildingByClassAndForm) {
    data.Kind = 1;
    for (const FloorCase& c : kFloorCases) {
        SCOPED_TRACE(c.name);
        CDlgDiBanHeZai dlg;
        dlg.SetData(&data);
        RunModal(dlg, [&] {
            EXPECT_EQ(dlg.windowTitle(), "底板荷载计算");
            kv::test::ById<QComboBox>(dlg, 1046)->setCurrentIndex(c.resistClass);
            kv::test::ById<QComboBox>(dlg, 1085)->setCurrentIndex(c.buildingForm);
            SetField(dlg, 3101, c.weight);
            SetField(dlg, 3102, c.area);
            SetField(dlg, 3104, "5");
            SetField(dlg, 3108, "1.0");
            SetField(dlg, 3110, "18");
            SetField(dlg, 3103, "50");
            Click(dlg, 1129);
            // Compared as floats because a sum such as 39.5 can be written in more than one way.
            EXPECT_FLOAT_EQ(Field(dlg, 3111).toFloat(), c.load);
        });
        EXPECT_FLOAT_EQ(data.Load, c.load);
        EXPECT_FLOAT_EQ(data.FloorLoad, c.load);
        // The chosen combo indices are stored as they stand, so a later dialog can reopen on them.
        EXPECT_EQ(data.ResistClass, c.resistClass);
        EXPECT_EQ(data.BuildingForm, c.buildingForm);
    }
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(SlabLoadDialogs, FloorReopensWithItsStoredChoices) {
    data.Kind = 1;
    data.ResistClass = 3;
    data.BuildingForm = 2;
    data.FloorWeight = 800;
    CDlgDiBanHeZai dlg;
    dlg.SetData(&data);
    RunModal(dlg, [&] {
        // Stored index 3 of the class combo shows 核4B级, and index 2 of the form combo shows 其它结构.
        EXPECT_EQ(kv::test::ById<QComboBox>(dlg, 1046)->currentText(), "核4B级");
        EXPECT_EQ(kv::test::ById<QComboBox>(dlg, 1085)->currentText(), "其它结构");
        EXPECT_EQ(Field(dlg, 3101), "800");
    });
}

TEST_F(SlabLoadDialogs, FloorCodeNoteIsShown) {
    CDlgDiBanHeZai dlg;
    dlg.SetData(&data);
    // Button 3210 shows its note through the message service, so the scripted service records it
    // as the only message.
    RunModal(dlg, [&] { Click(dlg, 3210); });
    ASSERT_EQ(messages->shown().size(), 1u);
    const std::string& text = messages->shown()[0].text;
    // rfind from position 0 tests that the note starts with the code clause and its first line.
    EXPECT_EQ(text.rfind("[规范4.9.4]\n\n    *当地下水位以下无桩基防空地下室基础采用箱基或\n", 0), 0u) << text;
    EXPECT_NE(text.find("中应计入水压力.\n"), std::string::npos);
}

TEST_F(SlabLoadDialogs, TableAndFormulaButtonsRunTheBlastLoadCommands) {
    std::vector<int> sent;
    // Command ids go to the recorder in place of the shell; the sender is cleared again below so
    // later tests send nothing here.
    kv::shell::SetCommandSender([&sent](int id) { sent.push_back(id); });
    CDlgDingBanHeZai roof;
    roof.SetData(&data);
    RunModal(roof, [&] {
        Click(roof, 3115);
        Click(roof, 1167);
    });
    CDlgDiBanHeZai floor;
    floor.SetData(&data);
    RunModal(floor, [&] { Click(floor, 3114); });
    kv::shell::SetCommandSender({});
    // The roof's two buttons send 32783 and then 32774; the floor's button sends 32783 as the
    // roof's first did.
    EXPECT_EQ(sent, (std::vector<int>{32783, 32774, 32783}));
}

// Every number field of both load dialogs, found by walking them, holds to the
// range table under 计算: a slip is refused once by field and value with the
// slab's data as it was, or the slab's data holds the value typed, inside its
// range.
TEST_F(SlabLoadDialogs, EveryFieldOfBothDialogsTakesTheSlipsByName) {
    CDlgDingBanHeZai roof;
    roof.SetData(&data);
    int roofFields = 0, floorFields = 0;
    RunModal(roof, [&] {
        // WalkEveryField returns how many fields it walked and presses 1129 for each slip.
        // showRecord calls DataToDlg to put the record back into the fields between slips; no item
        // folder is given, since these dialogs write no item file.
        roofFields = kv::test::WalkEveryField({.dialog = &roof,
                                               .press = [&] { Click(roof, 1129); },
                                               .itemFolder = "",
                                               .messages = messages,
                                               .showRecord = [&] { roof.DataToDlg(); }});
    });
    // Kind 1 is set before SetData, so the floor dialog starts on a floor record.
    data.Kind = 1;
    CDlgDiBanHeZai floor;
    floor.SetData(&data);
    RunModal(floor, [&] {
        floorFields = kv::test::WalkEveryField({.dialog = &floor,
                                                .press = [&] { Click(floor, 1129); },
                                                .itemFolder = "",
                                                .messages = messages,
                                                .showRecord = [&] { floor.DataToDlg(); }});
    });
    // Lower bounds make a walk that misses fields fail, while a dialog that gains fields still
    // passes.
    EXPECT_GE(roofFields, 6);
    EXPECT_GE(floorFields, 5);
}

}  // namespace

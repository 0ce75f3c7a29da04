// "地下室查表" (command 32783): the three look-up pages in the tab-sheet container,
// driven by control id.
#include "loads/ui/loadtablepages.h"

#include "app/mainframe.h"
#include "base/error.h"
#include "loads/fixture.h"
#include "platform/codec.h"
#include "platform/services.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectcommands.h"
#include "support/env_guard.h"
#include "support/field_walk.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"
#include "views/dialogs/dlghelppic.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// Returns the stored bytes of a named loads fixture, which the first test compares byte for byte
// with what the pages write to Message.Box.
std::string Fixture(const std::string& name) { return kv::test::LoadsFixture(name); }

template <class T>
T* Control(QWidget* page, int id) {
    // Controls are found by object name, which is the decimal control id. A missing control is
    // recorded as a non-fatal failure naming the id, and the null pointer is returned as it is.
    T* control = page->findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

QLineEdit* Edit(QWidget* page, int id) { return Control<QLineEdit>(page, id); }
QComboBox* Combo(QWidget* page, int id) { return Control<QComboBox>(page, id); }
QAbstractButton* Button(QWidget* page, int id) { return Control<QAbstractButton>(page, id); }
// Every page shows its answer in the plain-text control 3116. toStdString gives UTF-8, so the
// answer can be compared with the GBK file only after it is decoded.
std::string Result(QWidget* page) { return Control<QPlainTextEdit>(page, 3116)->toPlainText().toStdString(); }

// Runs `act` on every modal window that comes up until it returns false.
void WhileModal(std::function<bool(QWidget*)> act) {
    // The timer has no parent and fires every 10 ms. The command under test blocks in a modal
    // exec(), so the checks run from inside that nested event loop rather than after the call
    // returns.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // A window stays modal across many ticks, so the kvSeen property makes `act` run only once
        // for each window.
        if (!modal || modal->property("kvSeen").toBool()) return;
        modal->setProperty("kvSeen", true);
        // A false return stops the polling, and deleteLater frees the heap timer once control is
        // back in the event loop.
        if (!act(modal)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// A page with its entries filled again from the fields it holds, as after a read.
template <class Page>
struct Viewed : Page {
    // `this->` is needed because WriteBack belongs to the dependent base Page.
    void ShowRecord() { this->WriteBack(); }
};

class LoadTablePages : public ::testing::Test {
protected:
    // The steps point the config home into the temp folder and capture messages in a scripted
    // service instead of real boxes. They then swallow error reports and make the temp folder
    // current, so the relative Message.Box written by the pages lands where dir.Read looks.
    void SetUp() override {
        kv::test::EnsureQtApp();
        config.Set(dir / "config");
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        // The raw pointer is kept before the unique_ptr moves into the platform, which owns the
        // service from then on.
        messages = scripted.get();
        oldMessages = kv::platform::InstallMessageService(std::move(scripted));
        oldSink = kv::err::SetSink([](int, const std::string&) {});
        dir.MakeCurrent();
    }
    void TearDown() override {
        // TearDown undoes SetUp: it drops the table command, puts back the previous sink and
        // message service, and resets JS_ERROR_CODE so a failure in one test does not carry into
        // the next.
        SetModuleCommand(32783, {});
        kv::err::SetSink(std::move(oldSink));
        kv::platform::InstallMessageService(std::move(oldMessages));
        JS_ERROR_CODE = 0;
    }

    // As the program installs it.
    static void InstallTableCommand() {
        // The handler receives the frame, so frame.SendCommand(32783) opens the tab sheet through
        // OnLoadTable.
        SetModuleCommand(32783, [](CMainFrame& frame) { OnLoadTable(&frame); });
    }
    // Message.Box is written in GBK, so it is decoded here before being compared with UTF-8 text.
    std::string MessageBoxText() const { return kv::platform::GbkToUtf8Lossy(dir.Read("Message.Box")); }
    // Returns an empty string when nothing has been shown, so callers never call back() on an
    // empty list.
    std::string LastMessage() const { return messages->shown().empty() ? "" : messages->shown().back().text; }

    kv::test::TempFolder dir;
    kv::test::EnvGuard config{"XDG_CONFIG_HOME", std::nullopt};
    // This pointer does not own the service; after SetUp the platform owns it.
    kv::platform::ScriptedMessageService* messages = nullptr;
    std::unique_ptr<kv::platform::MessageService> oldMessages;
    kv::err::Sink oldSink;
};

TEST_F(LoadTablePages, TheCommandOpensThreePagesThatAnswerFromTheirInputs) {
    CMainFrame frame;
    InstallProjectCommands(frame);
    InstallTableCommand();

    struct Seen {
        QString caption;
        QStringList tabs;
        std::string roofDefault, floorDefault, wallDefault;
        std::string roof, floor, wall;
        std::string roofFile, floorFile, wallFile;
    } seen;
    // The handler is armed before SendCommand because SendCommand returns only after the sheet
    // closes. Modals other than the sheet are passed over by returning true.
    WhileModal([&](QWidget* modal) {
        auto* sheet = qobject_cast<CDlgTabSheet*>(modal);
        if (!sheet) return true;
        seen.caption = sheet->windowTitle();
        for (int i = 0; i < sheet->TabBar()->count(); ++i) seen.tabs << sheet->TabBar()->tabText(i);
        // The three pages are children of the sheet named 167, 131 and 127, and are read in that
        // order: roof, floor and wall.
        QWidget* roof = sheet->findChild<QWidget*>("167");
        QWidget* floor = sheet->findChild<QWidget*>("131");
        QWidget* wall = sheet->findChild<QWidget*>("127");
        // The defaults are read before anything is edited, so they show what each page computes
        // when it opens.
        seen.roofDefault = Result(roof);
        seen.floorDefault = Result(floor);
        seen.wallDefault = Result(wall);

        // Roof: 甲类, 核6B, h 0.8, L0 5, 常6.
        Edit(roof, 1029)->setText("0.8");
        // Only setText is called and no button is pressed: the answer and Message.Box both follow
        // each change to an entry.
        Edit(roof, 1013)->setText("5");
        seen.roof = Result(roof);
        // The raw file is kept right after each page's answer, because the next page's answer
        // overwrites the same Message.Box.
        seen.roofFile = dir.Read("Message.Box");
        // Floor: 核5 below the water table, h 1.2, L0 6.
        sheet->TabBar()->setCurrentIndex(1);
        Combo(floor, 1046)->setCurrentIndex(2);
        Button(floor, 1106)->click();
        seen.floor = Result(floor);
        seen.floorFile = dir.Read("Message.Box");
        // Wall: unsaturated 碎石土, brick, 核6B, 常6, h 1.0.
        sheet->TabBar()->setCurrentIndex(2);
        Combo(wall, 1278)->setCurrentIndex(0);
        seen.wall = Result(wall);
        seen.wallFile = dir.Read("Message.Box");
        // Button "2" closes the sheet. Returning false then stops the polling, since no further
        // modal is expected.
        sheet->findChild<QPushButton*>("2")->click();
        return false;
    });
    // SendCommand blocks until the sheet is closed, so `seen` is complete by the time it returns.
    frame.SendCommand(32783);

    EXPECT_EQ(seen.caption, QStringLiteral("人防地下室荷载查表"));
    EXPECT_EQ(seen.tabs, QStringList({"顶板查表", "底板查表", "外墙查表"}));
    // Defaults: h 1.2, L0 6, 核6B, 常6; the floor above the water table; the wall of
    // reinforced concrete at 1 m.
    EXPECT_TRUE(seen.roofDefault.starts_with("顶板等效静荷载标准值 qe1:  45.0 (kN/m2)\n")) << seen.roofDefault;
    EXPECT_EQ(seen.floorDefault, "底板等效静荷载标准值qe3:  30.0 (kN/m2)\n");
    EXPECT_TRUE(seen.wallDefault.starts_with("非饱和土中外墙等效静荷载标准值qe2(kN/m2):  20.0 - 30.0\n"))
        << seen.wallDefault;

    // Each file must match its fixture, and decoded it must equal what the page showed, so the box
    // and the file carry the same answer.
    EXPECT_EQ(seen.roofFile, Fixture("roof_table.box"));
    EXPECT_EQ(seen.roof, kv::platform::GbkToUtf8Lossy(seen.roofFile));
    EXPECT_EQ(seen.floorFile, Fixture("floor_table.box"));
    EXPECT_EQ(seen.floor, kv::platform::GbkToUtf8Lossy(seen.floorFile));
    EXPECT_EQ(seen.wallFile, Fixture("wall_table.box"));
    EXPECT_EQ(seen.wall, kv::platform::GbkToUtf8Lossy(seen.wallFile));
    // No message box comes up in the whole walk through the sheet.
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(LoadTablePages, OkLeavesTheSheetOpenAndReturnClosesIt) {
    CMainFrame frame;
    InstallProjectCommands(frame);
    InstallTableCommand();
    int oks = 0;
    bool stillOpen = false;
    WhileModal([&](QWidget* modal) {
        auto* sheet = qobject_cast<CDlgTabSheet*>(modal);
        if (!sheet) return true;
        // Button "1" is pressed, and then the sheet's visibility is checked 50 ms later. The
        // single shot uses the sheet as its context, so it does not fire once the sheet is gone.
        sheet->findChild<QPushButton*>("1")->click();
        ++oks;
        QTimer::singleShot(50, sheet, [&stillOpen, sheet] {
            stillOpen = sheet->isVisible();
            sheet->findChild<QPushButton*>("2")->click();
        });
        return false;
    });
    frame.SendCommand(32783);
    // oks counts the runs of the handler. Returning false stops the polling after the first sheet,
    // so exactly one run shows the OK press did not reopen anything.
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(stillOpen);
}

TEST_F(LoadTablePages, RoofClassBHidesTheNuclearPartAndAnswersForTheConventionalLoadOnly) {
    CPageRoofTable roof;
    Edit(&roof, 1029)->setText("1.8");
    Button(&roof, 1116)->click();
    for (int id : {3120, 3200, 3122, 1292, 1013, 1046, 1071, 3185})
        EXPECT_TRUE(Control<QWidget>(&roof, id)->isHidden()) << id;
    EXPECT_FALSE(Control<QWidget>(&roof, 1055)->isHidden());
    EXPECT_EQ(Result(&roof), "这种情况可不计影响.\n注意:   假定顶板为钢筋混凝土结构，允许延性比 = 4.0 ");
    Button(&roof, 1295)->click();
    EXPECT_FALSE(Control<QWidget>(&roof, 1046)->isHidden());
    EXPECT_TRUE(Result(&roof).starts_with("这种情况规范未规定,请用公式计算 !\n"));
}

TEST_F(LoadTablePages, UpperBuildingTickIsClearedAndDisabledWhereTheClassIgnoresIt) {
    CPageRoofTable roof;
    QAbstractButton* tick = Button(&roof, 1071);
    // The roof tick is set first so the test can see the class change clear it.
    tick->click();
    ASSERT_TRUE(tick->isChecked());
    Combo(&roof, 1046)->setCurrentIndex(3);  // 核4B
    // On the roof, index 3 both unticks and disables the box. Going back to index 2 enables it
    // again, and the tick stays cleared.
    EXPECT_FALSE(tick->isChecked());
    EXPECT_FALSE(tick->isEnabled());
    EXPECT_TRUE(Result(&roof).starts_with("顶板等效静荷载标准值 qe1:  300.0 (kN/m2)\n")) << Result(&roof);
    Combo(&roof, 1046)->setCurrentIndex(2);
    EXPECT_TRUE(tick->isEnabled());

    CPageWallTable wall;
    QAbstractButton* wallTick = Button(&wall, 1071);
    // On the wall page index 3 leaves the tick usable. Only index 4 clears and disables it, so the
    // two pages treat the same index differently.
    Combo(&wall, 1046)->setCurrentIndex(3);  // 核4B keeps its factor
    wallTick->click();
    EXPECT_TRUE(wallTick->isChecked());
    Combo(&wall, 1046)->setCurrentIndex(4);  // 核4 has none
    EXPECT_FALSE(wallTick->isChecked());
    EXPECT_FALSE(wallTick->isEnabled());
}

TEST_F(LoadTablePages, WallAirContentShowsForSaturatedSoilOnly) {
    CPageWallTable wall;
    // 1082 and 1271 start hidden and appear only after 1079 is clicked. With class B the heading
    // changes from qe2 to qce2, while the range stays 30.0 - 50.0.
    EXPECT_TRUE(Control<QWidget>(&wall, 1082)->isHidden());
    EXPECT_TRUE(Control<QWidget>(&wall, 1271)->isHidden());
    Button(&wall, 1079)->click();
    EXPECT_FALSE(Control<QWidget>(&wall, 1082)->isHidden());
    EXPECT_FALSE(Control<QWidget>(&wall, 1271)->isHidden());
    Edit(&wall, 1082)->setText("1.0");
    EXPECT_TRUE(Result(&wall).starts_with("饱和土中外墙等效静荷载标准值qe2(kN/m2):  30.0 - 50.0\n")) << Result(&wall);
    Button(&wall, 1116)->click();
    for (int id : {3120, 3122, 1046, 1071, 3185, 3189}) EXPECT_TRUE(Control<QWidget>(&wall, id)->isHidden()) << id;
    EXPECT_TRUE(Result(&wall).starts_with("饱和土中外墙等效静荷载标准值qce2(kN/m2):  30.0 - 50.0\n"));
}

TEST_F(LoadTablePages, AnEmptiedEntryClearsTheAnswerWithoutLookingUp) {
    CPageFloorTable floor;
    std::string before = dir.Read("Message.Box");
    ASSERT_FALSE(Result(&floor).empty());
    // Clearing the entry empties the answer and stores span 0. Message.Box is compared with the
    // copy taken before, to show that no lookup wrote to it.
    Edit(&floor, 1013)->clear();
    EXPECT_TRUE(Result(&floor).empty());
    EXPECT_EQ(floor.m_in.span, 0.0f);
    EXPECT_EQ(dir.Read("Message.Box"), before);
    // The next calculation shows the emptied entry as 0: no span, no table value.
    Button(&floor, 1129)->click();
    // Pressing 1129 writes the stored 0 back into the entry and looks up with span 0, which gives
    // the "not covered" line.
    EXPECT_EQ(Edit(&floor, 1013)->text(), "0");
    EXPECT_EQ(Result(&floor), "这种情况规范未规定,请用公式计算 !\n");
}

// Typed, an entry out of its range only empties the answer; 计算 refuses it by
// name and value, once, and no table is looked up for it.
TEST_F(LoadTablePages, AnEntryOutOfRangeIsRefusedAtCalculateAndNothingIsLookedUp) {
    const struct {
        const char* what;
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {"roof cover", 1029, "2000", "顶板覆土厚 2000 m 不能超过 1000 m"},
        {"floor cover", 1029, "-5", "顶板覆土厚 -5 m 不能小于 0 m"},
        {"floor span", 1013, "0,5", "顶板短边净跨L0 \"0,5\" 不是一个数 (小数点请用 \".\")"},
        {"wall depth", 1029, "1e30", "顶板顶面埋置深度h 1e30 m 不能超过 1000 m"},
        {"wall air", 1082, "-3", "含气量 -3 % 不能小于 0 %"},
        {"wall depth emptied", 1029, "", "顶板顶面埋置深度h 没有填写, 请输入一个数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CTablePageBase> page;
        // The page type comes from the prefix of `what`: "roof", then "floor", and anything else
        // is the wall page.
        if (std::string(c.what).starts_with("roof")) page = std::make_unique<CPageRoofTable>();
        else if (std::string(c.what).starts_with("floor")) page = std::make_unique<CPageFloorTable>();
        else page = std::make_unique<CPageWallTable>();
        // The air-content entry 1082 is hidden until 1079 is clicked, so it is shown before
        // anything is typed into it.
        if (c.id == 1082) Button(page.get(), 1079)->click();
        // The file and the message count are taken first, to show that neither typing nor the
        // refused 计算 writes or shows anything beyond the one message.
        const std::string before = dir.Read("Message.Box");
        const std::size_t seen = messages->shown().size();
        Edit(page.get(), c.id)->setText(c.typed);
        EXPECT_EQ(messages->shown().size(), seen);
        EXPECT_TRUE(Result(page.get()).empty());
        Button(page.get(), 1129)->click();
        // ASSERT stops the case here, so LastMessage is only compared when exactly one new message
        // came up.
        ASSERT_EQ(messages->shown().size(), seen + 1);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(Edit(page.get(), c.id)->text(), c.typed);  // left as typed, to be put right
        EXPECT_TRUE(Result(page.get()).empty());
        EXPECT_EQ(dir.Read("Message.Box"), before);
    }
}

// While one entry is refused the answer stays empty; put right, the answer is
// looked up from every entry as it now stands.
TEST_F(LoadTablePages, PuttingARefusedEntryRightAnswersFromEveryEntry) {
    CPageRoofTable roof;
    Edit(&roof, 1029)->setText("2000");
    Edit(&roof, 1013)->setText("2.9");
    EXPECT_TRUE(Result(&roof).empty());
    Edit(&roof, 1029)->setText("1.2");
    EXPECT_FLOAT_EQ(roof.m_in.span, 2.9f);
    RoofTableInput roofWanted;
    roofWanted.span = 2.9f;
    // Cover 1.2 is the page default, so the expected input only needs span 2.9 on top of
    // RoofTableInput's defaults.
    EXPECT_EQ(Result(&roof), RoofTableAnswer(roofWanted));

    CPageWallTable wall;
    Button(&wall, 1079)->click();
    Edit(&wall, 1082)->setText("abc");
    Edit(&wall, 1029)->setText("2.0");
    EXPECT_TRUE(Result(&wall).empty());
    Edit(&wall, 1082)->setText("0.1");
    // Only saturated and depth are set here, so the expected wall answer takes every other value,
    // air content included, from WallTableInput's defaults.
    WallTableInput wallWanted;
    wallWanted.saturated = 1;
    wallWanted.depth = 2.0f;
    EXPECT_EQ(Result(&wall), WallTableAnswer(wallWanted));
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(LoadTablePages, NoteButtonsShowTheirConditions) {
    CPageRoofTable roof;
    CPageWallTable wall;
    Button(&roof, 3186)->click();
    Button(&roof, 3185)->click();
    Button(&wall, 3185)->click();
    // Messages are kept in click order: roof 3186, roof 3185, wall 3185. Both roof notes end with
    // the same conditions text, `rules`.
    ASSERT_EQ(messages->shown().size(), 3u);
    const std::string rules =
        " 1. 上部建筑层数不少于2层\n    其底层外墙为钢筋混凝土或砌体承重墙\n"
        "    且任何一面外墙墙面开孔面积不大于该墙面面积的50%\n 2. 上部为单层建筑\n"
        "    其外墙为钢筋混凝土或砌体承重墙\n    且任何一面外墙墙面开孔面积不大于该墙面面积的50%\n"
        "    且屋顶为钢筋混凝土结构\n";
    EXPECT_EQ(messages->shown()[0].text,
              "计算结构顶板常规武器爆炸动荷载，当符合下列条件之一时\n"
              "可考虑上部建筑物对地面爆炸空气冲击波超压作用的影响:\n\n" + rules);
    EXPECT_EQ(messages->shown()[1].text,
              "计算结构顶板核爆动荷载时，对核5级、核6级和核6B级防空地下室，当符合\n"
              "下列条件之一时可考虑上部建筑对地面空气冲击波超压作用的影响:\n\n" + rules);
    EXPECT_EQ(messages->shown()[2].text,
              "计算土中外墙核爆动荷载时，当符合下列条件之一时\n"
              "应考虑上部建筑对地面空气冲击波超压值的影响:\n\n"
              " 1.  核4B,5,6,6B级防空地下室，上部建筑外墙为钢筋混凝土承重墙\n"
              " 2.  核6,6B级防空地下室，上部建筑为抗震设防的砌体结构\n"
              " 3.  核6,6B级防空地下室，上部建筑为框架结构\n");
    // Masked to its button bits, each note's type must be plain OK.
    for (const auto& shown : messages->shown()) EXPECT_EQ(shown.type & kv::MB_BUTTON_MASK, kv::MB_OK);
}

TEST_F(LoadTablePages, RoofCalculateShowsTheTablePicturesConventionalFirst) {
    for (int engClass : {0, 1}) {
        CPageRoofTable roof;
        if (engClass) Button(&roof, 1116)->click();
        QStringList titles;
        // Returning true while fewer titles have been seen than expected keeps polling for the
        // next picture. For class A, after the first title 1 < 2 goes on, and after the second 2 <
        // 2 stops. Class B stops after one.
        WhileModal([&](QWidget* modal) {
            auto* help = qobject_cast<CDlgHelpPic*>(modal);
            if (!help) return false;
            titles << help->Tabs()->tabText(0);
            // Each picture is accepted so that its modal loop ends and the click on 1129 can go on
            // to the next one, or return.
            help->accept();
            return titles.size() < (engClass ? 1 : 2);
        });
        Button(&roof, 1129)->click();
        QStringList expected = {QStringLiteral("防常规武器顶板等效荷载")};
        if (!engClass) expected << QStringLiteral("防核武器顶板等效荷载");
        EXPECT_EQ(titles, expected) << engClass;
    }
}

TEST_F(LoadTablePages, AnAnswerThatCannotBeWrittenEmptiesTheBoxAndSaysSo) {
    CPageRoofTable roof;
    ASSERT_FALSE(Result(&roof).empty());
    // With the file read-only, the change on the next line empties the box and brings up one
    // message naming the file.
    ASSERT_EQ(::chmod((dir / "Message.Box").c_str(), 0444), 0);
    Edit(&roof, 1029)->setText("0.8");
    EXPECT_TRUE(Result(&roof).empty());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_NE(LastMessage().find("Message.Box"), std::string::npos) << LastMessage();

    // A folder of that name: each page opens empty and says so.
    ASSERT_EQ(::chmod((dir / "Message.Box").c_str(), 0644), 0);
    ASSERT_EQ(::unlink((dir / "Message.Box").c_str()), 0);
    // A folder now stands where the file was, so each newly built page fails its first write. Each
    // adds one message: 1 + 2 = 3.
    ASSERT_EQ(::mkdir((dir / "Message.Box").c_str(), 0755), 0);
    CPageFloorTable floor;
    CPageWallTable wall;
    EXPECT_TRUE(Result(&floor).empty());
    EXPECT_TRUE(Result(&wall).empty());
    EXPECT_EQ(messages->shown().size(), 3u);
}

// Every entry of the three pages, found by the walk itself and fed the slips:
// each is refused once at 计算 by field and value, with "Message.Box" as it
// was, or held inside its range (an emptied cover or span is looked up as 0).
TEST_F(LoadTablePages, EveryEntryOfEveryPageTakesTheSlipsByName) {
    // 计算 on the roof page shows the code's tables: closed as they come up.
    QTimer closer;
    // The walk presses 计算 many times on the roof page, which brings up its picture dialogs. This 5
    // ms timer accepts any that is modal so the walk is not blocked.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* help = qobject_cast<CDlgHelpPic*>(QApplication::activeModalWidget())) help->accept();
    });
    closer.start(5);
    // A page whose entries can be filled again from the fields it holds.
    auto walk = [&]<class Page>(Viewed<Page>& page) {
        page.show();
        return kv::test::WalkEveryField({.dialog = &page,
                                         .press = [&page] { Button(&page, 1129)->click(); },
                                         .itemFolder = dir.path(),
                                         .messages = messages,
                                         .skip = nullptr,
                                         .showRecord = [&page] { page.ShowRecord(); }});
    };
    Viewed<CPageRoofTable> roof;
    EXPECT_EQ(walk(roof), 2);
    Viewed<CPageFloorTable> floor;
    EXPECT_EQ(walk(floor), 2);
    Viewed<CPageWallTable> wall;
    // The air-content entry is visible only for saturated soil, so 1079 is clicked first to bring
    // it into the walk.
    Button(&wall, 1079)->click();  // saturated soil: the air content shows
    EXPECT_EQ(walk(wall), 2);
    EXPECT_FALSE(messages->shown().empty());
}

}  // namespace


#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QMimeData>
#include <QApplication>
#include <QWidget>
#include <QTest>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QTextEdit>
#include <QCloseEvent>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "platform/codec.h"
#include "platform/parallel.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/qt_app.h"
#include "report/rtf.h"
#include "report/rtfjoin.h"
#include "report/script.h"
#include "report/ui/clipboard.h"
#include "report/ui/pictures.h"
#include "report/ui/reportfile.h"
#include "report/ui/reportlayout.h"
#include "report/ui/rtfreader.h"
#include "report/ui/rtfwriter.h"
#include "report/ui/scriptrunner.h"
#include "support/work_folder.h"

namespace kv::report::ui {
namespace {

using kv::test::WorkFolder;

std::string PngOf(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class StubPictures {
public:
    StubPictures()
        : old_(kv::report::SetPictureMaker([](const std::string&, int, int, std::string& png) {
              png = PngOf(200, 100, Qt::blue);
              return true;
          })) {}
    ~StubPictures() { kv::report::SetPictureMaker(std::move(old_)); }

private:
    kv::report::PictureMaker old_;
};

// Character format of the first character of `text` in the document.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& text) {
    QTextCursor c = doc.find(text, 0, QTextDocument::FindCaseSensitively);
    EXPECT_FALSE(c.isNull()) << text.toStdString();
    QTextCursor at(const_cast<QTextDocument*>(&doc));
    at.setPosition(c.selectionStart() + 1);
    return at.charFormat();
}

QString ColourName(const QTextCharFormat& f) {
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString("auto");
}

// Everything a report's reader must keep, fragment by fragment.
QStringList Signature(const QTextDocument& doc) {
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        QString line = QString("[%1|%2|%3]").arg(qRound(bf.leftMargin())).arg(qRound(bf.textIndent()))
                           .arg(static_cast<int>(bf.alignment()));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) {
                QTextImageFormat im = f.toImageFormat();
                // Pictures read from RTF stay in their bytes until drawn.
                const QVariant picture = doc.resource(QTextDocument::ImageResource, QUrl(im.name()));
                QImage image = picture.userType() == QMetaType::QByteArray ? QImage::fromData(picture.toByteArray())
                                                                           : picture.value<QImage>();
                line += QString("{img %1x%2 %3x%4}").arg(qRound(im.width())).arg(qRound(im.height()))
                            .arg(image.width()).arg(image.height());
                continue;
            }
            line += QString("{%1|%2|%3|%4|%5}").arg(it.fragment().text(), ColourName(f))
                        .arg(f.verticalAlignment()).arg(f.fontWeight() >= QFont::DemiBold)
                        .arg(qRound(f.fontPointSize() * 2));
        }
        out << line;
    }
    return out;
}

QTextTable* FirstTable(const QTextDocument& doc) {
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) return t;
    return nullptr;
}

int ImageCount(const QTextDocument& doc) {
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) ++n;
    return n;
}

// A report with every kind of content the writer makes.
void WriteSampleReport(const std::string& path, const std::string& dxf) {
    kv::report::CRTF rtf;
    ASSERT_TRUE(rtf.Open(path.c_str()));
    rtf.SetCurTextStyle(0, 21, 1, 1, 0, 0);
    rtf.InsertText("%s 门框墙计算\n", "M1");
    rtf.SetCurTextStyle(0, 21, 1, 0, 0, 0);
    rtf.InsertText("    Q`vx~(N/mm)  mm^23~\n");
    rtf.InsertText("\x01" "06不满足\x01" "01 ok\n");
    rtf.InsertText("\x01" "02满足 \x01" "05偏小\n");
    rtf.InsertText("    ");
    rtf.InsertFormula("M=q`i*sin(Greek(b))*mark(l,2,2)");
    rtf.InsertFormula("k=sqr(1+16/k)");
    kv::report::ReportTable t;
    t.columnWidths = {150, 100};
    t.rows = {{{"门洞宽", {}, {}, 0}, {"1000", {}, {}, 2}},
              {{"失败", kv::report::WinRGB(255, 0, 0), {}, 0}, {"q`c~", {}, {}, 0}}};
    rtf.InsertTable(t, 4, 50, 0, 1, 1);
    rtf.InsertText("    ");
    ASSERT_EQ(rtf.InsertDXF(dxf.c_str(), 160, 160), 1);
    rtf.InsertText("\n");
    rtf.InsertText("\t\x02" "24JieMian\n");
    rtf.SetCurLeftMargin(21);
    rtf.InsertText("当混凝土强度等级不超过C50时，取1.0\n");
    rtf.SetCurLeftMargin(0);
    rtf.InsertText("结束");
    ASSERT_EQ(rtf.Close(), 1);
}

class RtfIo : public ::testing::Test {
protected:
    void SetUp() override { kv::test::EnsureQtApp(); }
};

TEST_F(RtfIo, OurReportReadsBackWithTextsColoursTablesAndPicture) {
    WorkFolder dir;
    dir.Write("a.dxf", "0\nEOF\n");
    StubPictures pictures;
    WriteSampleReport(dir / "r.rtf", dir / "a.dxf");

    QTextDocument doc;
    ASSERT_TRUE(LoadReport(&doc, QString::fromStdString(dir / "r.rtf"), true));
    QString text = doc.toPlainText();
    for (const char* piece : {"M1 门框墙计算", "不满足 ok", "满足 偏小", "M=qi×sin(β)×l22", "k=√(1+16/k)",
                              "当混凝土强度等级不超过C50时", "结束"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();

    QTextCharFormat title = FormatOf(doc, "M1");
    EXPECT_GE(title.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(title.fontPointSize(), 10.5);
    EXPECT_EQ(title.fontFamilies().toStringList().value(0), QString("宋体"));
    EXPECT_EQ(FormatOf(doc, "vx").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(FormatOf(doc, "23").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(FormatOf(doc, "(N/mm)").verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(ColourName(FormatOf(doc, "不满足")), "#ff0000");
    EXPECT_EQ(ColourName(FormatOf(doc, " ok")), "#000000");
    EXPECT_EQ(ColourName(FormatOf(doc, "满足 偏")), "#0000ff");
    EXPECT_EQ(ColourName(FormatOf(doc, "偏小")), "#ff00ff");
    EXPECT_EQ(FormatOf(doc, "β").verticalAlignment(), QTextCharFormat::AlignNormal);

    QTextBlock margin = doc.find(QString::fromUtf8("当混凝土")).block();
    EXPECT_NEAR(margin.blockFormat().leftMargin(), 21 * 105 / 15.0, 0.01) << "21 cells of 10.5 pt";
    QTextBlock hanging = doc.find("JieMian").block();
    EXPECT_NEAR(hanging.blockFormat().leftMargin(), 24 * 105 / 15.0, 0.01);
    EXPECT_NEAR(hanging.blockFormat().textIndent(), -24 * 105 / 15.0, 0.01) << "wrapped lines hang 24 cells in";

    QTextTable* table = FirstTable(doc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    auto cellText = [&](int r, int c) {
        QTextCursor a = table->cellAt(r, c).firstCursorPosition();
        a.setPosition(table->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
        return a.selectedText();
    };
    EXPECT_EQ(cellText(0, 0), QString("门洞宽"));
    EXPECT_EQ(cellText(0, 1), QString("1000"));
    EXPECT_EQ(cellText(1, 1), QString("qc"));
    EXPECT_EQ(ColourName(FormatOf(doc, "失败")), "#ff0000");
    EXPECT_GE(FormatOf(doc, "1000").fontWeight(), QFont::Bold) << "header row";
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);

    ASSERT_EQ(ImageCount(doc), 1);
    QStringList sig = Signature(doc);
    // 200 x 100 pixels at 160 mm x 80 mm, in 96-dpi pixels
    EXPECT_TRUE(sig.join("\n").contains("{img 605x302 200x100}")) << sig.join("\n").toStdString();

    // Saved from the document and read again: the same content and formats.
    QTextDocument again;
    ASSERT_TRUE(ReadRtf(WriteRtf(doc), &again));
    EXPECT_EQ(Signature(again).join("\n").toStdString(), sig.join("\n").toStdString());
    ASSERT_NE(FirstTable(again), nullptr);
    EXPECT_EQ(FirstTable(again)->rows(), 2);
    EXPECT_NEAR(again.find("JieMian").block().blockFormat().textIndent(), -24 * 105 / 15.0, 0.01);
}

TEST_F(RtfIo, ReadsWordProcessorRtfAndSkipsWhatItDoesNotKnow) {
    QFile f(KV_TEST_FIXTURES "/report/writer_style.rtf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(f.readAll(), &doc));
    QString text = doc.toPlainText();
    EXPECT_TRUE(text.startsWith(QString("计算书\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("不满足qv2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("标准 中文 end")))
        << "GBK after a Latin font, \\uN with its fallback skipped\n" << text.toStdString();
    for (const char* foreign : {"Normal", "Heading", "LibreOffice", "Default Page Style", "Report", "Helvetica", "0100"})
        EXPECT_FALSE(text.contains(QString(foreign))) << foreign;

    QTextCharFormat title = FormatOf(doc, "计算书");
    EXPECT_GE(title.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(title.fontPointSize(), 10.5);
    EXPECT_EQ(title.fontFamilies().toStringList().value(0), QString("宋体"));
    EXPECT_EQ(ColourName(FormatOf(doc, "不满足")), "#ff0000");
    EXPECT_EQ(FormatOf(doc, "v").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_NEAR(doc.find("q").block().blockFormat().leftMargin(), 567 / 15.0, 0.01);

    QTextTable* table = FirstTable(doc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), QString("B2"));
    EXPECT_EQ(ImageCount(doc), 1) << "the PNG, not its metafile stand-in";
    EXPECT_TRUE(Signature(doc).join("").contains("{img 76x76 2x2}"));
}

TEST_F(RtfIo, ChineseTextTakesTheSizeBoldAndFontOfItsCharacterClass) {
    QFile f(KV_TEST_FIXTURES "/report/class_props.rtf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(f.readAll(), &doc));
    EXPECT_EQ(doc.toPlainText(), QString("顶板 M1\n正文 C30\nWord 标题\n细\n斜x"));
    struct Case {
        const char* text;
        double points;
        bool bold, italic;
        const char* family;
    };
    const Case cases[] = {
        {"顶板", 18, true, false, "宋体"},             // \dbch\afs36\ab
        {"板 ", 18, true, false, "宋体"},              // the blank written after \dbch goes with it
        {"M1", 18, true, false, "Times New Roman"},    // \fs36\b for the Latin run
        {"正文", 10.5, false, false, "宋体"},          // \dbch\afs21\ab0
        {"C30", 10.5, false, false, "Times New Roman"},
        {"Word", 14, true, false, "Times New Roman"},  // one size for all, a font per class
        {"标题", 14, true, false, "宋体"},             // \rtlch's \afs40 is not for it
        {"细", 14, false, false, ""},                  // nor \rtlch's \ab
        {"斜", 15, false, true, ""},                   // \dbch\ai\afs30
        {"x", 12, false, false, ""},
    };
    for (const Case& c : cases) {
        QTextCursor found = doc.find(QString::fromUtf8(c.text), 0, QTextDocument::FindCaseSensitively);
        ASSERT_FALSE(found.isNull()) << c.text;
        // Every character of the match, not only the first.
        for (int at = found.selectionStart() + 1; at <= found.selectionEnd(); ++at) {
            QTextCursor one(&doc);
            one.setPosition(at);
            QTextCharFormat format = one.charFormat();
            EXPECT_DOUBLE_EQ(format.fontPointSize(), c.points) << c.text << " at " << at;
            EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bold) << c.text << " at " << at;
            EXPECT_EQ(format.fontItalic(), c.italic) << c.text << " at " << at;
            if (*c.family) {
                EXPECT_EQ(format.fontFamilies().toStringList().value(0), QString::fromUtf8(c.family)) << c.text;
            }
        }
    }
}

// Hand-made runs in the shapes a word processor writes, each character checked after
// reading and again after our writer saved the document and it was read back.
TEST_F(RtfIo, ClassPropertiesHoldInNestedGroupsAndThroughASave) {
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
                            "{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs24 ";
    struct Char {
        const char* ch;
        double points;
        bool bold, italic;
    };
    struct Case {
        const char* name;
        const char* body;
        std::vector<Char> chars;
    };
    const std::vector<Case> cases = {
        // Dashes and quotes sit in the Chinese run and take its look.
        {"punctuation in a Chinese run", "{\\dbch\\af1\\afs36\\ab \\u39030?\\u8212?\\u26495?\\u8220?\\u26631?\\u8221?\\u8230?}",
         {{"顶", 18, true, false}, {"—", 18, true, false}, {"板", 18, true, false}, {"“", 18, true, false},
          {"”", 18, true, false}, {"…", 18, true, false}}},
        {"nested group and its end", "{\\dbch\\afs36\\ab \\u26631?{\\afs20\\ab0\\ai \\u23567?}\\u39064?}\\u21518?",
         {{"标", 18, true, false}, {"小", 10, false, true}, {"题", 18, true, false}, {"后", 12, false, false}}},
        {"\\plain mid-run", "{\\dbch\\afs36\\ab \\u26631?\\plain \\u39064?}",
         {{"标", 18, true, false}, {"题", 12, false, false}}},
        {"a Latin run inside keeps the Chinese one after it",
         "{\\dbch\\afs36\\ab \\u26631?{\\loch\\fs20 AB}\\u39064?}",
         {{"标", 18, true, false}, {"A", 10, false, false}, {"题", 18, true, false}}},
        {"GBK pairs and \\uN with a two-byte fallback",
         "{\\f1\\dbch\\afs32\\ab \\'b1\\'ea{\\uc2\\u39064\\'cc\\'e2}\\'bc\\'c6}",
         {{"标", 16, true, false}, {"题", 16, true, false}, {"计", 16, true, false}}},
        {"a group ending mid-run", "{\\dbch\\afs30\\ai \\u26631?}\\u39064? x",
         {{"标", 15, false, true}, {"题", 12, false, false}, {"x", 12, false, false}}},
    };
    for (const Case& c : cases) {
        QTextDocument read;
        ASSERT_TRUE(ReadRtf(head + c.body + "\\par}", &read)) << c.name;
        QTextDocument back;
        ASSERT_TRUE(ReadRtf(WriteRtf(read), &back)) << c.name;
        for (const QTextDocument* doc : {&read, &back}) {
            const char* which = doc == &read ? " (read)" : " (saved and read back)";
            for (const Char& ch : c.chars) {
                QTextCursor found = doc->find(QString::fromUtf8(ch.ch), 0, QTextDocument::FindCaseSensitively);
                ASSERT_FALSE(found.isNull()) << c.name << which << ": " << ch.ch << " in "
                                             << doc->toPlainText().toStdString();
                QTextCursor at(const_cast<QTextDocument*>(doc));
                at.setPosition(found.selectionEnd());
                QTextCharFormat f = at.charFormat();
                EXPECT_DOUBLE_EQ(f.fontPointSize(), ch.points) << c.name << which << ": " << ch.ch;
                EXPECT_EQ(f.fontWeight() >= QFont::Bold, ch.bold) << c.name << which << ": " << ch.ch;
                EXPECT_EQ(f.fontItalic(), ch.italic) << c.name << which << ": " << ch.ch;
            }
        }
    }
}

TEST_F(RtfIo, WholeReportPastesAtTheStartOfAnotherWithItsPicture) {
    WorkFolder dir;
    dir.Write("a.dxf", "0\nEOF\n");
    StubPictures pictures;
    WriteSampleReport(dir / "r.rtf", dir / "a.dxf");
    QTextDocument source;
    ASSERT_TRUE(LoadReport(&source, QString::fromStdString(dir / "r.rtf"), true));
    std::unique_ptr<QMimeData> data = ReportMimeData(source);

    QTextDocument target;
    target.setPlainText("old report");
    QTextCursor start(&target);
    ASSERT_TRUE(InsertMimeData(data.get(), start));
    EXPECT_EQ(target.toPlainText().toStdString(), (source.toPlainText() + "\nold report").toStdString());
    EXPECT_EQ(ColourName(FormatOf(target, "不满足")), "#ff0000");
    EXPECT_TRUE(Signature(target).join("").contains("{img 605x302 200x100}")) << "the picture resolves in the target";
    EXPECT_NE(FirstTable(target), nullptr);

    QMimeData plain;
    plain.setText("just text");
    QTextCursor end(&target);
    end.movePosition(QTextCursor::End);
    ASSERT_TRUE(InsertMimeData(&plain, end));
    EXPECT_TRUE(target.toPlainText().endsWith("old reportjust text"));
}

// Selected characters as other programs are given them: paragraph and line
// ends and table cell bounds as line feeds, no-break spaces as spaces,
// pictures left out, with the UTF-8 of that text. A text long enough to be made
// in pieces comes out as one made whole, a surrogate pair or a picture at the
// bound of a piece included.
TEST_F(RtfIo, SelectedTextForOtherProgramsHasTheMarksAsLineEnds) {
    const QString high(QChar(0xd83d)), low(QChar(0xde00));  // U+1F600
    const QString picture(QChar::ObjectReplacementCharacter);
    auto pad = [](qsizetype n) { return QString(n, u'x'); };
    constexpr qsizetype kMillion = 1 << 20;
    struct Case {
        const char* what;
        QString raw;
        QString text;  // empty: as the document's marks read
    };
    const Case cases[] = {
        {"nothing", "", ""},
        {"paragraphs and lines", QString::fromUtf8("弯矩\u2029M = 12.5\u2028kN.m\u2029"), QString::fromUtf8("弯矩\nM = 12.5\nkN.m\n")},
        {"a table's cells", QString::fromUtf8("前\ufdd0a\u2029b\ufdd0\ufdd1后"), "前\na\nb\n\n后"},
        {"pictures and no-break spaces", picture + QString::fromUtf8("图\u00a01") + picture + picture, QString::fromUtf8("图 1")},
        {"a pair of surrogates, one alone", high + low + "a" + high + "b" + low, high + low + "a" + high + "b" + low},
        {"a pair across a piece's bound", pad(kMillion - 1) + high + low + QString(QChar::ParagraphSeparator) + "y", {}},
        {"a pair a picture stood in, across the bound", pad(kMillion - 1) + high + picture + picture + low + "y", {}},
        {"pictures at the bound", pad(kMillion) + picture + picture + QString(QChar::LineSeparator) + pad(kMillion) + picture, {}},
        {"marks at the bounds of three pieces",
         pad(kMillion) + QString(QChar::ParagraphSeparator) + pad(kMillion - 1) + QString(QChar::Nbsp) + QString(QChar(0xfdd1)) + "z", {}},
        {"a surrogate alone in the last of three pieces", pad(2 * kMillion) + picture + "z" + high + "y", {}},
        {"a surrogate alone ending a piece", pad(kMillion - 1) + high + "y" + low, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text = c.text;
        if (text.isEmpty() && !c.raw.isEmpty()) {
            text = c.raw;
            text.remove(picture);
            for (char16_t mark : {u'\u2029', u'\u2028', u'\ufdd0', u'\ufdd1'}) text.replace(QChar(mark), u'\n');
            text.replace(QChar::Nbsp, u' ');
        }
        const OfferedText offered = OfferedPlainText(c.raw);
        EXPECT_TRUE(offered.text == text) << offered.text.size() << " characters, " << text.size() << " expected";
        EXPECT_TRUE(offered.utf8 == text.toUtf8()) << offered.utf8.size() << " bytes";
    }
}

// The text of any part of a report cut from its whole text made ahead is the
// text made of that part alone, byte for byte: whichever marks, pictures,
// no-break spaces or surrogates stand at or beside its ends, at the bounds of
// the positions kept (every 4,096th character) or between them, a pair of
// surrogates parted by an end included.
TEST_F(RtfIo, APartsTextCutFromTheTextMadeAheadIsThePartsOwn) {
    const QChar high(0xd83d), low(0xde00);  // U+1F600
    constexpr qsizetype kStep = 4096;
    QString raw(3 * kStep + 40, u'x');
    std::vector<qsizetype> ends{0, 1, raw.size() - 1, raw.size()};
    const auto put = [&](qsizetype at, std::initializer_list<QChar> chars) {
        for (const QChar c : chars) raw[at++] = c;
    };
    const struct {
        qsizetype at;
        std::initializer_list<QChar> chars;
    } placed[] = {
        {kStep - 1, {high, low}},  // a pair across a kept position
        {kStep + 3, {QChar::ParagraphSeparator, QChar::LineSeparator, QChar(0xfdd0), QChar(0xfdd1), QChar::Nbsp}},
        {kStep + 12, {QChar::ObjectReplacementCharacter, high, u'a', low, u'b', QChar(0x4e2d), QChar(0x00e9)}},
        {2 * kStep - 1, {QChar::ObjectReplacementCharacter, QChar::ObjectReplacementCharacter}},
        {2 * kStep + 7, {high, low, high, low}},
        {3 * kStep - 2, {high, low, QChar::ParagraphSeparator}},  // a pair ending at a kept position
        {3 * kStep + 38, {high, low}},  // the last line's end a pair
    };
    for (const auto& p : placed) {
        put(p.at, p.chars);
        for (qsizetype at = p.at - 1; at <= p.at + static_cast<qsizetype>(p.chars.size()) + 1; ++at)
            if (at >= 0 && at <= raw.size()) ends.push_back(at);
    }
    for (const qsizetype at : {kStep, 2 * kStep, 3 * kStep}) ends.insert(ends.end(), {at - 1, at, at + 1});
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());

    QTextDocument doc;
    QTextCursor(&doc).insertText(QString(raw.size(), u'x'));
    KnowRawText(&doc, raw);
    const std::shared_ptr<OfferedTextAhead> ahead = OfferedTextAhead::Of(&doc);
    ASSERT_TRUE(ahead);
    for (const qsizetype first : ends)
        for (const qsizetype last : ends) {
            if (last < first) continue;
            const QByteArray cut = ahead->Cut(doc, first, last);
            const QByteArray own = OfferedPlainText(raw, first, last).utf8;
            const auto differ = std::mismatch(cut.cbegin(), cut.cend(), own.cbegin(), own.cend());
            ASSERT_TRUE(cut == own) << "from " << first << " to " << last << ": " << cut.size() << " bytes, "
                                    << own.size() << " expected, first differing at " << differ.first - cut.cbegin();
        }
    EXPECT_EQ(ahead->Cut(doc, 0, raw.size()).toStdString(), OfferedPlainText(raw).utf8.toStdString());

    // Found now, copied later on another thread: the text the document was
    // known by may be let go meanwhile.
    const OfferedTextAhead::Cutting later = ahead->CutLater(doc, kStep - 2, 3 * kStep - 1);
    ASSERT_TRUE(later);
    KnowRawText(&doc, QString());
    QByteArray aside;
    std::thread([&] { aside = later(nullptr); }).join();
    EXPECT_TRUE(aside == OfferedPlainText(raw, kStep - 2, 3 * kStep - 1).utf8);
    EXPECT_FALSE(ahead->CutLater(doc, 0, 1)) << "no text known: no cut";
}

// The text made ahead is kept in pieces of bytes: a cut is the part's own
// text byte for byte wherever its ends fall against the pieces' bounds (a
// character of two, three or four bytes parted by a bound included), and so
// is the whole of a text of a few characters, of an empty one and of one
// whose last piece is a few bytes (which deflate to no less).
TEST_F(RtfIo, ACutOfTheTextMadeAheadIsThePartsOwnAcrossItsPieces) {
    constexpr qsizetype kPiece = OfferedTextAhead::kPieceBytes;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // a surrogate pair, 4 bytes
    // Lines of characters of every length, a paragraph mark ending each.
    QString line = QString::fromUtf8("梁 6*30 弯矩 é ") + emoji + QString::fromUtf8("中文计算书");
    line += QChar::ParagraphSeparator;
    const auto bytesBefore = [](const QString& raw, qsizetype at) { return OfferedPlainText(raw, 0, at).utf8.size(); };
    QString pieces = line.repeated((3 * kPiece - 200) / OfferedPlainText(line).utf8.size());
    pieces += QString(3 * kPiece + 5 - bytesBefore(pieces, pieces.size()), u'x');
    const struct {
        const char* what;
        QString raw;
    } texts[] = {{"pieces, the last of a few bytes", pieces},
                 {"a few characters", QString::fromUtf8("中a") + emoji},
                 {"empty", QString::fromUtf8("")}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.what);
        const QString& raw = t.raw;
        // The characters at which each bound between pieces falls.
        std::vector<qsizetype> bounds;
        bool parted = false;
        for (qsizetype bound = kPiece; bound < bytesBefore(raw, raw.size()); bound += kPiece) {
            qsizetype low = 0, high = raw.size();
            while (low < high) {
                const qsizetype mid = (low + high) / 2;
                if (bytesBefore(raw, mid) < bound) low = mid + 1;
                else high = mid;
            }
            bounds.push_back(low);
            parted = parted || bytesBefore(raw, low) != bound;
        }
        if (!bounds.empty()) {
            ASSERT_TRUE(parted) << "a bound falls within a character";
        }
        std::vector<std::pair<qsizetype, qsizetype>> cuts{{0, raw.size()}, {0, 0}, {raw.size(), raw.size()}};
        for (std::size_t k = 0; k < bounds.size(); ++k) {
            const qsizetype at = bounds[k];
            for (const qsizetype d : {-2, -1, 0, 1, 2}) cuts.insert(cuts.end(), {{at + d, at + 3}, {at - 3, at + d}});
            cuts.push_back({at + 7, at + 20});  // within a piece
            if (k + 1 < bounds.size()) cuts.push_back({at, bounds[k + 1]});  // a whole piece
            cuts.push_back({at - 9, raw.size()});
            cuts.push_back({5, at + 9});
        }

        QTextDocument doc;
        QTextCursor(&doc).insertText(QString(raw.size(), u'x'));
        KnowRawText(&doc, raw);
        const std::shared_ptr<OfferedTextAhead> ahead = OfferedTextAhead::Of(&doc);
        ASSERT_TRUE(ahead);
        for (const auto& [first, last] : cuts) {
            const QByteArray cut = ahead->Cut(doc, first, last);
            const QByteArray own = OfferedPlainText(raw, first, last).utf8;
            ASSERT_FALSE(cut.isNull()) << "from " << first << " to " << last;
            ASSERT_TRUE(cut == own) << "from " << first << " to " << last << ": " << cut.size() << " bytes, "
                                    << own.size() << " expected";
            EXPECT_EQ(ahead->CutBytes(doc, first, last), own.size()) << "from " << first << " to " << last;
        }
    }
}

TEST_F(RtfIo, DoubleByteCharactersWithAPlainSecondByte) {
    // A writer may escape only the first byte of a GBK character whose second
    // byte is printable ASCII.
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'81@x}", "丂x"},
        {"{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'d6\\'d0@\\'81\\'40}", "中@丂"},
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'e9@}", "é@"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf(c.rtf, &doc));
        EXPECT_EQ(doc.toPlainText().toStdString(), c.text) << c.rtf;
    }
}

// A report read and saved reads back as it was read: its text, its paragraphs'
// alignment and indents, its characters' formats, and no line more or less.
TEST_F(RtfIo, AReportReadAndSavedKeepsItsTextAndFormatting) {
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\n";
    struct Case { const char* name; QByteArray body; QString text; } cases[] = {
        {"a paragraph ended by a table",
         "\\pard\\qc\\li720\\fi-360 Title\\par\n\\pard\\ql before\n"
         "\\trowd\\cellx2000\\cellx4000 \\pard\\intbl A\\cell B\\cell\\row\n\\pard\\qr\\li360 after\\par}",
         "Title\nbefore\nA\nB\nafter"},
        {"a table after a closed paragraph",
         "\\pard\\qc first\\par\n\\trowd\\cellx2000 \\pard\\intbl A\\cell\\row\n\\pard last}",
         "first\nA\nlast"},
        // control bytes are no text; a tab is
        {"control bytes", "\\pard a\\'01b\\'1fc{\\u2 ?}d\x02\\'7fe\\'09f\\par}", "abcde\tf"},
        // half a surrogate pair is a broken character: marked, not dropped
        {"lone surrogates", "\\pard x\\u-10179?y\\u-8704?z\\u-10179?\\u-8704?\\par}",
         QString("x\uFFFDy\uFFFDz") + QString::fromUtf8("\xF0\x9F\x98\x80")},
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf(head + c.body, &doc)) << c.name;
        EXPECT_EQ(doc.toPlainText().toStdString(), c.text.toStdString()) << c.name;
        QTextDocument again;
        ASSERT_TRUE(ReadRtf(WriteRtf(doc), &again)) << c.name;
        EXPECT_EQ(again.toPlainText().toStdString(), c.text.toStdString()) << c.name;
        EXPECT_EQ(Signature(again).join("\n").toStdString(), Signature(doc).join("\n").toStdString()) << c.name;
    }
    // Each paragraph keeps its own alignment and indents, the one a table ends too.
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(head + cases[0].body, &doc));
    auto blockOf = [&doc](const QString& text) { return doc.find(text, 0, QTextDocument::FindCaseSensitively).block(); };
    EXPECT_EQ(blockOf("Title").blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(qRound(blockOf("Title").blockFormat().leftMargin()), 48);
    EXPECT_EQ(qRound(blockOf("Title").blockFormat().textIndent()), -24);
    EXPECT_EQ(blockOf("before").blockFormat().alignment(), Qt::AlignLeft);
    EXPECT_EQ(qRound(blockOf("before").blockFormat().leftMargin()), 0);
    EXPECT_EQ(qRound(blockOf("before").blockFormat().textIndent()), 0);
    EXPECT_EQ(blockOf("after").blockFormat().alignment(), Qt::AlignRight);
    EXPECT_EQ(qRound(blockOf("after").blockFormat().leftMargin()), 24);
}

// Negative indents and spacing (a line pulled into the margin or up to the
// one before it) keep their sign through a save and a load, in the bytes and
// in the document read back.
TEST_F(RtfIo, NegativeIndentsAndSpacingSurviveASaveAndALoad) {
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}\\pard\\li-150\\ri-300\\fi-90\\sb-200\\sa-45\\f0\\fs30 B\\par\n"
                           "\\pard\\li300 C}";
    QTextDocument read;
    ASSERT_TRUE(ReadRtf(rtf, &read));
    ASSERT_EQ(read.blockCount(), 2);
    const QTextBlockFormat first = read.begin().blockFormat();
    EXPECT_EQ(qRound(first.leftMargin() * 15), -150);
    EXPECT_EQ(qRound(first.rightMargin() * 15), -300);
    EXPECT_EQ(qRound(first.textIndent() * 15), -90);
    EXPECT_EQ(qRound(first.topMargin() * 15), -200);
    EXPECT_EQ(qRound(first.bottomMargin() * 15), -45);
    const QByteArray written = WriteRtf(read);
    EXPECT_TRUE(written.contains("\\li-150\\ri-300\\fi-90\\sb-200\\sa-45")) << written.toStdString();
    EXPECT_TRUE(written.contains("\\pard\\li300 ")) << "nothing written for margins of none";
    QTextDocument again;
    ASSERT_TRUE(ReadRtf(written, &again));
    ASSERT_EQ(again.blockCount(), 2);
    for (QTextBlock a = read.begin(), b = again.begin(); a.isValid(); a = a.next(), b = b.next()) {
        SCOPED_TRACE("paragraph " + std::to_string(a.blockNumber()));
        EXPECT_EQ(b.text(), a.text());
        const QTextBlockFormat fa = a.blockFormat(), fb = b.blockFormat();
        EXPECT_DOUBLE_EQ(fb.leftMargin(), fa.leftMargin());
        EXPECT_DOUBLE_EQ(fb.rightMargin(), fa.rightMargin());
        EXPECT_DOUBLE_EQ(fb.textIndent(), fa.textIndent());
        EXPECT_DOUBLE_EQ(fb.topMargin(), fa.topMargin());
        EXPECT_DOUBLE_EQ(fb.bottomMargin(), fa.bottomMargin());
    }
}

TEST_F(RtfIo, MalformedInputNeverCrashes) {
    const char* inputs[] = {"{\\rtf1 unclosed {\\b bold", "{\\rtf1 \\'", "{\\rtf1 \\u", "{\\rtf1 }}}}} tail",
                            "{\\rtf1 {\\pict\\pngblip 89504e47}}", "{\\rtf1 \\cell\\row\\intbl x\\cell}",
                            "{\\rtf1 \\fs-5 \\cf99 x\\par}", "{\\rtf1 \\bin99999 x}"};
    for (const char* in : inputs) {
        QTextDocument doc;
        EXPECT_TRUE(ReadRtf(QByteArray(in), &doc)) << in;
    }
    QTextDocument deep;
    ASSERT_TRUE(ReadRtf("{\\rtf1 a" + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "b}", &deep));
    EXPECT_EQ(deep.toPlainText(), QString("ab")) << "groups nested beyond reason are skipped";
    QTextDocument doc;
    doc.setPlainText("kept");
    EXPECT_FALSE(ReadRtf("plain text", &doc));
    EXPECT_EQ(doc.toPlainText(), QString("kept"));
}

// Pictures that cannot be drawn, or that ask for a size beyond reason, are read,
// laid out, painted and written back without harm; their bytes stay as they came.
TEST_F(RtfIo, BrokenOrOversizedPicturesAreKeptAndNeverCrash) {
    QByteArray png = QByteArray::fromStdString(PngOf(4, 3, Qt::red));
    QByteArray corrupt = png;
    corrupt.truncate(40);  // the header without the picture data
    const QByteArray cases[] = {
        "{\\rtf1 {\\pict\\pngblip\\picwgoal600\\pichgoal400 " + corrupt.toHex() + "}x}",
        "{\\rtf1 {\\pict\\pngblip\\picwgoal2000000000\\pichgoal2000000000\\picscalex30000\\picscaley30000 " +
            png.toHex() + "}x}",
        "{\\rtf1 {\\pict\\pngblip\\picscalex-100 " + png.toHex() + "}x}",
        "{\\rtf1 {\\pict\\jpegblip}x}",
    };
    for (const QByteArray& in : cases) {
        SCOPED_TRACE(in.left(60).toStdString());
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf(in, &doc));
        DrawPicturesOnDemand(&doc);
        doc.setTextWidth(600);
        QImage page(600, 400, QImage::Format_RGB32);
        QPainter painter(&page);
        doc.drawContents(&painter, QRectF(0, 0, 600, 400));
        painter.end();
        EXPECT_TRUE(doc.toPlainText().contains("x"));
        const QByteArray written = WriteRtf(doc);
        for (int k = 0; k < ImageCount(doc); ++k) EXPECT_TRUE(QByteArray(written).replace("\n", "").contains(png.toHex().left(32)));
    }
}

// A picture shown larger than its pixels is drawn from them, stretched, however
// large it is shown: enlarged pixels of that size would not fit in memory.
TEST_F(RtfIo, APictureShownFarLargerThanItsPixelsIsDrawn) {
    const QByteArray png = QByteArray::fromStdString(PngOf(4, 3, Qt::red));
    const struct {
        const char* what;
        QByteArray words;
    } cases[] = {
        {"twice its size", "\\picwgoal120\\pichgoal90"},
        {"a hundred thousand times as tall", "\\picwgoal6000\\pichgoal45\\picscaley10000000"},
        {"far wider and taller", "\\picscalex10000000\\picscaley10000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf("{\\rtf1 {\\pict\\pngblip" + c.words + " " + png.toHex() + "}}", &doc));
        DrawPicturesOnDemand(&doc);
        doc.setTextWidth(600);
        QImage page(600, 400, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        doc.drawContents(&painter, QRectF(0, 0, 600, 400));
        painter.end();
        EXPECT_EQ(page.pixelColor(6, 6), QColor(Qt::red));
    }
}

// A picture of few colours, as the drawings' pictures are stored (a palette
// PNG of white, black and red), shown smaller than its pixels: white where the
// picture is white, with no grey dots spread along the rows of its texts.
TEST_F(RtfIo, APalettePictureShownSmallerStaysWhiteWhereItIsWhite) {
    // Texts and lines in the right half only, and a red mark.
    QImage drawn(1260, 880, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter p(&drawn);
        QFont font;
        font.setPixelSize(22);
        p.setFont(font);
        p.setPen(Qt::black);
        for (int y = 60; y < 860; y += 70)
            for (int x = 700; x < 1200; x += 140) p.drawText(x, y, QString::number(-6.068 * (x + y), 'f', 1));
        p.drawRect(680, 30, 560, 820);
        p.setPen(Qt::red);
        p.drawRect(1100, 800, 40, 30);
    }
    const QImage palette =
        drawn.convertToFormat(QImage::Format_Indexed8, {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0)});
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(palette.save(&buffer, "PNG"));
    for (const char* goal : {"\\picwgoal9071\\pichgoal6335", "\\picwgoal5000\\pichgoal3492"}) {
        SCOPED_TRACE(goal);
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf("{\\rtf1 {\\pict\\pngblip\\picw1260\\pich880" + QByteArray(goal) + " " + png.toHex() + "}}", &doc));
        DrawPicturesOnDemand(&doc);
        doc.setTextWidth(1000);
        QImage page(1000, 800, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        doc.drawContents(&painter, QRectF(0, 0, 1000, 800));
        painter.end();
        // The picture at the top left, at the size the file asks for.
        QTextImageFormat image;
        for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) image = it.fragment().charFormat().toImageFormat();
        ASSERT_TRUE(image.isValid());
        ASSERT_LT(image.width(), 700) << "the picture is shown smaller than its pixels";
        const int left = static_cast<int>(doc.documentMargin()), top = left;
        // Its left part, white in the picture up to 680 of its 1260 pixels.
        int grey = 0;
        for (int y = top + 1; y < top + static_cast<int>(image.height()) - 1; ++y)
            for (int x = left + 1; x < left + static_cast<int>(image.width() * 600 / 1260); ++x)
                grey += page.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(grey, 0) << "pixels not white in the picture's white part, " << image.width() << " x " << image.height();
    }
}

// A picture of a palette shown smaller has the colours of the same picture
// stored in full colour, shown at that size: opaque (white, black and red) and
// with a see-through colour, which lets the page show through.
TEST_F(RtfIo, APalettePictureShownSmallerKeepsItsColours) {
    const struct {
        const char* what;
        QList<QRgb> colours;
    } cases[] = {
        {"opaque", {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0)}},
        {"see-through", {qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qRgba(0, 0, 255, 128)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Bands of the three colours, wide enough to be seen at a third of the size.
        QImage palette(1200, 900, QImage::Format_Indexed8);
        palette.setColorTable(c.colours);
        for (int y = 0; y < palette.height(); ++y)
            for (int x = 0; x < palette.width(); ++x)
                palette.setPixel(x, y, static_cast<uint>((x / 100 + y / 150) % 3));
        const QImage::Format full = palette.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        auto page = [](const QImage& picture) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            EXPECT_TRUE(picture.save(&buffer, "PNG"));
            QTextDocument doc;
            EXPECT_TRUE(ReadRtf("{\\rtf1 {\\pict\\pngblip\\picw1200\\pich900\\picwgoal6000\\pichgoal4500 " + png.toHex() +
                                    "}}",
                                &doc));
            DrawPicturesOnDemand(&doc);
            doc.setTextWidth(800);
            QImage shown(800, 700, QImage::Format_RGB32);
            shown.fill(Qt::green);
            QPainter painter(&shown);
            doc.drawContents(&painter, QRectF(0, 0, 800, 700));
            return shown;
        };
        const QImage fromPalette = page(palette), fromFullColour = page(palette.convertToFormat(full));
        // Inside the bands: along their edges the two smooth scalings blend a
        // see-through colour each in its own way.
        auto inside = [&fromFullColour](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (fromFullColour.pixel(x + dx, y + dy) != fromFullColour.pixel(x, y)) return false;
            return true;
        };
        int differing = 0;
        for (int y = 1; y + 1 < fromPalette.height(); ++y)
            for (int x = 1; x + 1 < fromPalette.width(); ++x) {
                if (!inside(x, y)) continue;
                const QRgb a = fromPalette.pixel(x, y), b = fromFullColour.pixel(x, y);
                differing += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                             std::abs(qBlue(a) - qBlue(b)) > 2;
            }
        EXPECT_EQ(differing, 0);
        // The picture is there, smaller than its pixels: red or blue in its bands.
        EXPECT_NE(fromPalette.pixel(40, 40), fromPalette.pixel(70, 40));
    }
}

// A picture made ahead on a thread of its own (a run's picture just put in) is
// what its first paint draws, pixel for pixel the picture that paint would
// decode itself, and that paint decodes nothing: its bytes replaced after the
// start by ones that are no picture, the picture made ahead is still drawn. One
// made ahead at another size is left, and the picture decoded as ever.
TEST_F(RtfIo, APictureMadeAheadIsTheOneItsFirstPaintDraws) {
    // A palette picture of bands, as the drawings' pictures are stored.
    QImage palette(1200, 900, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0)});
    for (int y = 0; y < palette.height(); ++y)
        for (int x = 0; x < palette.width(); ++x) palette.setPixel(x, y, static_cast<uint>((x / 7 + y / 11) % 3));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(palette.save(&buffer, "PNG"));
    struct Case {
        const char* what;
        double aheadScale;  // of the size drawn; 0: none made ahead
        bool bytesReplaced;
        bool drawn;  // the picture on the page
    } const cases[] = {
        {"decoded in the paint", 0, false, true},
        {"made ahead", 1, false, true},
        {"made ahead, its bytes replaced since", 1, true, true},
        {"made ahead at another size, its bytes replaced since", 0.5, true, false},
        {"made ahead at another size", 0.5, false, true},
    };
    QImage decodedInThePaint;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf("{\\rtf1 {\\pict\\pngblip\\picw1200\\pich900\\picwgoal6000\\pichgoal4500 " + png.toHex() + "}}", &doc));
        DrawPicturesOnDemand(&doc);
        doc.setTextWidth(800);
        QTextImageFormat image;
        for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) image = it.fragment().charFormat().toImageFormat();
        ASSERT_TRUE(image.isValid());
        if (c.aheadScale > 0)
            MakePictureAhead(&doc, image.name(), png, QSizeF(image.width(), image.height()) * c.aheadScale);
        if (c.bytesReplaced) doc.addResource(QTextDocument::ImageResource, QUrl(image.name()), QByteArray("no picture"));
        QImage page(800, 700, QImage::Format_RGB32);
        page.fill(Qt::green);
        QPainter painter(&page);
        doc.drawContents(&painter, QRectF(0, 0, 800, 700));
        painter.end();
        if (decodedInThePaint.isNull()) decodedInThePaint = page;
        EXPECT_EQ(page == decodedInThePaint, c.drawn);
    }
}

// A file cut short inside a picture keeps the picture as far as it came, as a
// file cut in its text keeps the text.
TEST_F(RtfIo, AFileCutShortInAPictureKeepsThePicture) {
    const QByteArray png = QByteArray::fromStdString(PngOf(4, 3, Qt::red));
    const QByteArray start = "{\\rtf1 before\\par ";
    const struct {
        const char* what;
        QByteArray rtf;
        int pictures;
    } cases[] = {
        {"after its digits", start + "{\\pict\\pngblip\\picwgoal600\\pichgoal450 " + png.toHex(), 1},
        {"after its digits and a line end", start + "{\\pict\\pngblip " + png.toHex() + "\r\n", 1},
        {"in a picture's group", start + "{\\*\\shppict{\\pict\\pngblip{\\*\\blipuid 12}" + png.toHex(), 1},
        {"after its words", start + "{\\pict\\pngblip\\picwgoal600\\pichgoal450 ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf(c.rtf, &doc));
        EXPECT_TRUE(doc.toPlainText().startsWith("before"));
        ASSERT_EQ(ImageCount(doc), c.pictures);
        if (c.pictures) {
            EXPECT_TRUE(QByteArray(WriteRtf(doc)).replace("\n", "").contains(png.toHex()));
        }
    }
    // Cut inside its last digits: the bytes that came, cut between two bytes
    // or in the middle of one (whose first digit alone is no byte).
    const QByteArray hex = png.toHex();
    const qsizetype came = hex.size() - 4;
    for (const qsizetype digits : {came, came + 1}) {
        SCOPED_TRACE(digits);
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf(start + "{\\pict\\pngblip\\picwgoal600\\pichgoal450 " + hex.left(digits), &doc));
        ASSERT_EQ(ImageCount(doc), 1);
        const QByteArray written = QByteArray(WriteRtf(doc)).replace("\n", "");
        EXPECT_TRUE(written.contains(hex.left(came) + "}")) << written.right(200).toStdString();
    }
}

// A picture asking for a size beyond any page is shown within one, in its
// proportions: laid out at millions of pixels, a text view's layout took
// seconds for it.
TEST_F(RtfIo, APictureAskingForASizeBeyondAnyPageIsShownWithinOne) {
    const QByteArray png = QByteArray::fromStdString(PngOf(4, 3, Qt::red));
    const struct {
        const char* what;
        QByteArray words;
        double width, height;
    } cases[] = {
        {"as large as asked", "\\picwgoal1500\\pichgoal900\\picscalex200\\picscaley300", 200, 180},
        {"scaled a million times", "\\picscalex99999999\\picscaley99999999", 100000, 75000},
        {"a goal of a kilometre", "\\picwgoal600\\pichgoal99999999", 0.6, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf("{\\rtf1 {\\pict\\pngblip" + c.words + " " + png.toHex() + "}x}", &doc));
        QTextCursor at(&doc);
        at.setPosition(1);
        ASSERT_TRUE(at.charFormat().isImageFormat());
        const QTextImageFormat image = at.charFormat().toImageFormat();
        EXPECT_NEAR(image.width(), c.width, 0.5);
        EXPECT_NEAR(image.height(), c.height, 0.5);
    }
}

// Reports as this program writes them, joined into one book: each keeps its
// text's fonts and colours when the book is read back.
TEST_F(RtfIo, JoinedReportsKeepTheirFontsAndColours) {
    auto report = [](const QString& text, const QString& family, QColor colour) {
        QTextDocument doc;
        QTextCharFormat f;
        f.setFontFamilies({family});
        f.setForeground(colour);
        QTextCursor(&doc).insertText(text, f);
        return WriteRtf(doc).toStdString();
    };
    kv::report::RtfJoiner joiner;
    ASSERT_TRUE(joiner.Start(report("cover", "Arial", QColor("#102030"))));
    joiner.AppendText("\n1\theading\n", 36, 0x000000);
    ASSERT_TRUE(joiner.Append(report("first", "Courier", QColor("#ff0000"))));
    ASSERT_TRUE(joiner.Append(report("second", "Arial", QColor("#0000ff"))));
    const std::string book = joiner.Finish();
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(QByteArray::fromStdString(book), &doc));
    const struct {
        const char* text;
        const char* family;
        const char* colour;
    } expected[] = {{"cover", "Arial", "#102030"}, {"first", "Courier", "#ff0000"}, {"second", "Arial", "#0000ff"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        const QTextCharFormat f = FormatOf(doc, e.text);
        EXPECT_EQ(ColourName(f), QString(e.colour)) << book;
        EXPECT_TRUE(f.fontFamilies().toStringList().contains(e.family)) << f.fontFamilies().toStringList().join(",").toStdString();
    }
}

// Documents that read whole, odd as they are, join into a book that reads back
// with the text of every part, whether the odd one is the cover or a report:
// nothing one of them holds takes the rest of the book with it.
TEST_F(RtfIo, ABookReadsBackWithTheTextOfEveryDocumentItTook) {
    struct Case {
        const char* why;
        std::string rtf;  // its text is "odd"
    };
    const Case cases[] = {
        {"a font name ending in an escape and a blank", "{\\rtf1{\\fonttbl{\\f0 A\\'4 }}\\f0 odd\\par}"},
        {"a font name ending in an escaped blank", "{\\rtf1{\\fonttbl{\\f0 A\\ }}\\f0 odd\\par}"},
        {"binary data in a font entry", "{\\rtf1{\\fonttbl{\\f0\\bin2 }}Arial;}}\\f0 odd\\par}"},
        {"binary data in the colour table", "{\\rtf1{\\colortbl;\\red1\\bin9 ;;;;;;;;;;}\\cf1 odd\\par}"},
        {"binary braces in a skipped group", "{\\rtf1 odd{\\*\\unknown\\bin3 }}}\\par}}"},
        {"a destination mark before text, not a word", "{\\rtf1 {\\*0f}\\b odd\\par}"},
        {"a fallback count larger than what follows", "{\\rtf1\\uc9999 odd\\u215 x\\par}"},
        {"binary braces in a picture", "{\\rtf1 odd{\\pict\\pngblip\\bin3 }}}\\par}}"},
    };
    const std::string cover = "{\\rtf1{\\fonttbl{\\f0 Song;}}\\f0 cover\\par}";
    auto item = [](const char* text) { return "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 " + std::string(text) + "\\par}"; };
    auto text = [](const std::string& book) {
        QTextDocument doc;
        EXPECT_TRUE(ReadRtf(QByteArray::fromStdString(book), &doc));
        return doc.toPlainText().toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_NE(text(c.rtf).find("odd"), std::string::npos) << "it reads whole on its own";

        kv::report::RtfJoiner asReport;
        ASSERT_TRUE(asReport.Start(cover));
        asReport.AppendText("\n1\theading\n", 36, 0);
        ASSERT_TRUE(asReport.Append(item("first")));
        ASSERT_TRUE(asReport.Append(c.rtf));
        ASSERT_TRUE(asReport.Append(item("last")));
        std::string book = asReport.Finish();
        std::string read = text(book);
        std::size_t at = 0;
        for (const char* part : {"cover", "heading", "first", "odd", "last"}) {
            at = read.find(part, at);
            ASSERT_NE(at, std::string::npos) << part << "\n" << read << "\n" << book;
        }

        kv::report::RtfJoiner asCover;
        ASSERT_TRUE(asCover.Start(c.rtf));
        asCover.AppendText("\n1\theading\n", 36, 0);
        ASSERT_TRUE(asCover.Append(item("first")));
        book = asCover.Finish();
        read = text(book);
        at = 0;
        for (const char* part : {"odd", "heading", "first"}) {
            at = read.find(part, at);
            ASSERT_NE(at, std::string::npos) << part << "\n" << read << "\n" << book;
        }
    }
}

// A report's text reads back from the book as it reads on its own: its 8-bit
// text in its own code page whatever the cover's, and no text lost with a
// control word the book leaves behind.
TEST_F(RtfIo, AReportKeepsItsTextInTheBook) {
    const std::string gbkCover = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 cover\\par}";
    const std::string latinCover = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 cover\\par}";
    struct Case {
        const char* why;
        const std::string& cover;
        std::string report;
        const char* text;  // UTF-8
    };
    const Case cases[] = {
        {"code page 1252 under a GBK cover", gbkCover,
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 caf\\'e9\\par}", "café"},
        {"an 8-bit byte as it stands", gbkCover, "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 caf\xe9\\par}",
         "café"},
        {"a font of the Western character set", gbkCover,
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 na\\'efve\\par}", "naïve"},
        {"two fallback bytes counted", gbkCover,
         "{\\rtf1\\ansi\\ansicpg1252\\uc2{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9s\\par}", "cafés"},
        {"a Unicode character and its fallback", gbkCover,
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 5\\u8364\\'80\\par}", "5€"},
        {"GBK under a cover without a code page", latinCover,
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Song;}}\\f0 \\'cb\\'ce\\'cc\\'e5\\par}", "宋体"},
        {"a GBK trail byte written as a letter", latinCover,
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Song;}}\\f0 \\'81@\\par}", "丂"},
        {"a GB2312 font under a cover without a code page", latinCover,
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 Song;}}\\f0 \\'cb\\'ce\\par}", "宋"},
        {"GBK under a GBK cover", gbkCover, "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Song;}}\\f0 \\'cb\\'ce\\par}", "宋"},
        {"a style word after a paragraph word", gbkCover,
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s1 heading 1;}}\\pard\\s1 Title\\par}", "Title"},
        {"a style word running into the text", gbkCover,
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s1 heading 1;}}\\pard\\s1Title\\par}", "Title"},
        {"a marked group between a word and the text", gbkCover,
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard{\\*\\bkmkstart t}Title\\par}", "Title"},
        {"no fallback bytes, a blank and a digit after the text", gbkCover,
         "{\\rtf1\\ansi\\ansicpg1252\\uc0{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9 2\\'e92\\par}", "café 2é2"},
        {"a code page no converter knows", gbkCover,
         "{\\rtf1\\ansi\\ansicpg12345{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9\\par}", "café"},
        {"the signs of code page 1252", gbkCover,
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 It\\'92s \\'93a\\'94 \\'96 \\'97 5\\'80 X\\'99\\par}",
         "It’s “a” – — 5€ X™"},
        {"a Shift-JIS font", gbkCover,
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Mincho;}}\\f0 a\\f1 \\'93\\'fa\\'96\\'7b\\'83e\\par}",
         "a日本テ"},
        {"a Cyrillic font", gbkCover,
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Times;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}", "Привет"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // It reads the same alone as in the book.
        QTextDocument alone;
        ASSERT_TRUE(ReadRtf(QByteArray::fromStdString(c.report), &alone));
        EXPECT_EQ(alone.toPlainText().toStdString(), c.text);
        kv::report::RtfJoiner joiner;
        ASSERT_TRUE(joiner.Start(c.cover));
        ASSERT_TRUE(joiner.Append(c.report));
        ASSERT_TRUE(joiner.Append("{\\rtf1 last\\par}"));
        const std::string book = joiner.Finish();
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf(QByteArray::fromStdString(book), &doc));
        EXPECT_EQ(doc.toPlainText().toStdString(), "cover\n" + std::string(c.text) + "\nlast") << book;
    }
}

// What writers and transfer tools leave around a whole document is no part of
// it: the report reads as the document alone, from bytes and from its file.
TEST_F(RtfIo, WhatWritersLeaveAroundADocumentIsNoPartOfIt) {
    const QByteArray report = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'d6\\'d0 M = 1\\par}";
    struct Case {
        const char* why;
        QByteArray before, after;
    };
    const Case cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF", ""},
        {"blank lines before it", "\r\n\r\n \t\n", ""},
        {"NULs after it", "", QByteArray(40, '\0')},
        {"CR LF ^Z after it", "", "\r\n\x1A"},
        {"all of them", "\xEF\xBB\xBF\r\n", QByteArray("\r\n\x1A\0", 4)},
    };
    WorkFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QByteArray bytes = c.before + report + c.after;
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf(bytes, &doc));
        EXPECT_EQ(doc.toPlainText().toStdString(), "中 M = 1");
        dir.Write("report.rtf", bytes.toStdString());
        const QString file = QString::fromStdString(dir / "report.rtf");
        ASSERT_TRUE(LooksLikeRtf(file));
        QTextDocument loaded;
        ASSERT_TRUE(LoadReport(&loaded, file, true));
        EXPECT_EQ(loaded.toPlainText(), doc.toPlainText());
    }
    QTextDocument doc;
    EXPECT_FALSE(ReadRtf(QByteArray("\0{\\rtf1 a}", 9), &doc)) << "a NUL in front is no blank";
}

// Runs an outside tool to its end, killed after two minutes so a hung office
// suite fails the test instead of holding the run; gives its standard output.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish within two minutes";
    } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A picture read from a report is written back as the very bytes it came in:
// nothing is decoded, and a JPEG stays a JPEG.
// A picture's hex digits are read in whatever form a writer leaves them:
// either case, broken into lines, with stray characters between them, or cut
// by a control word in the middle of a byte.
TEST_F(RtfIo, PictureDigitsReadInEveryFormAWriterLeavesThem) {
    const QByteArray png = QByteArray::fromStdString(PngOf(30, 20, QColor(200, 30, 30)));
    const QByteArray hex = png.toHex();
    QByteArray lines;
    for (qsizetype k = 0; k < hex.size(); k += 64) lines += hex.mid(k, 64).toUpper() + "\r\n";
    QByteArray stray = hex;
    stray.insert(7, " ").insert(20, "\n").insert(33, "z");
    const struct {
        const char* what;
        QByteArray digits;
    } cases[] = {
        {"one run", hex},
        {"upper case lines", lines},
        {"stray characters", stray},
        {"cut in a byte by a control word", hex.left(9) + "\\picscalex100 " + hex.mid(9)},
        {"cut in a byte by a control word and a line end", hex.left(9) + "\\picscalex100\r\n" + hex.mid(9)},
        {"every byte's digits apart", QByteArray(hex).replace("0", " 0\n")},
        {"cut by a group", hex.left(101) + "{\\*\\blipuid 0123}" + hex.mid(101)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf("{\\rtf1 {\\pict\\pngblip\\picwgoal600\\pichgoal400 " + c.digits + "}x}", &doc));
        ASSERT_EQ(ImageCount(doc), 1);
        EXPECT_TRUE(QByteArray(WriteRtf(doc)).replace("\n", "").contains(hex));
    }
}

TEST_F(RtfIo, PicturesAreWrittenBackAsTheBytesTheyCameIn) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    for (const char* format : {"PNG", "JPG"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, format));
        const QByteArray blip = QByteArray(format) == "PNG" ? "\\pngblip" : "\\jpegblip";
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf("{\\rtf1 {\\pict" + blip + "\\picwgoal600\\pichgoal400 " + bytes.toHex() + "}}", &doc));
        ASSERT_EQ(ImageCount(doc), 1);
        const QByteArray written = WriteRtf(doc);
        EXPECT_TRUE(written.contains(blip + "\\picw30\\pich20\\picwgoal600\\pichgoal400")) << written.left(400).toStdString();
        EXPECT_TRUE(QByteArray(written).replace("\n", "").contains(bytes.toHex()));
    }
}

TEST_F(RtfIo, LibreOfficeOpensOurReport) {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) or pdftotext is missing; scripts/setup installs "
                        "libreoffice-writer-nogui and poppler-utils";
    WorkFolder dir;
    dir.Write("a.dxf", "0\nEOF\n");
    StubPictures pictures;
    WriteSampleReport(dir / "r.rtf", dir / "a.dxf");
    // A profile of its own: another LibreOffice running at the time (a parallel
    // test run, the user's own) cannot lock it.
    const QString profile = "-env:UserInstallation=file://" + QString::fromStdString(dir.path()) + "lo-profile";
    const auto toPdf = [&](const std::string& rtf) {
        RunTool(soffice, {profile, "--headless", "--convert-to", "pdf", "--outdir", QString::fromStdString(dir.path()),
                          QString::fromStdString(dir / rtf)});
        const std::string pdf = rtf.substr(0, rtf.size() - 3) + "pdf";
        EXPECT_TRUE(dir.Exists(pdf)) << "LibreOffice wrote no " << pdf;
        return RunTool(pdftotext, {QString::fromStdString(dir / pdf), "-"});
    };
    const QString text = toPdf("r.rtf");
    EXPECT_TRUE(text.contains(QString("门框墙计算"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("不满足"))) << text.toStdString();

    // the report as the view saves it again opens as well
    QTextDocument view;
    ASSERT_TRUE(LoadReport(&view, QString::fromStdString(dir / "r.rtf"), true));
    ASSERT_TRUE(SaveRtf(view, QString::fromStdString(dir / "saved.rtf")));
    const QString again = toPdf("saved.rtf");
    for (const char* piece : {"门框墙计算", "不满足", "当混凝土强度等级不超过", "门洞宽", "结束"})
        EXPECT_TRUE(again.contains(QString::fromUtf8(piece))) << piece << "\n" << again.toStdString();

    // and what LibreOffice writes back, our reader reads
    RunTool(soffice, {profile, "--headless", "--convert-to", "rtf:Rich Text Format", "--outdir",
                      QString::fromStdString(dir.path() + "lo/"), QString::fromStdString(dir / "r.rtf")});
    QTextDocument doc;
    ASSERT_TRUE(LoadReport(&doc, QString::fromStdString(dir.path() + "lo/r.rtf"), true));
    EXPECT_TRUE(doc.toPlainText().contains(QString("门框墙计算")));
    EXPECT_EQ(ColourName(FormatOf(doc, "不满足")), "#ff0000");
    EXPECT_EQ(ImageCount(doc), 1);
}

TEST_F(RtfIo, ChineseHeadingsKeepTheirSizeAndBoldThroughLibreOffice) {
    QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: the round trip is not checked";
    WorkFolder dir;
    {
        kv::report::CRTF rtf;
        ASSERT_TRUE(rtf.Open((dir / "r.rtf").c_str()));
        rtf.SetCurTextStyle(0, 36, 1, 1, 0, 0);
        rtf.InsertText("顶板计算 M1\n");
        rtf.SetCurTextStyle(0, 21, 1, 0, 0, 0);
        rtf.InsertText("混凝土 C30 钢筋\n");
        ASSERT_EQ(rtf.Close(), 1);
    }
    // LibreOffice writes the Chinese runs' size and bold as \dbch\afs and \ab only.
    const QString profile = "-env:UserInstallation=file://" + QString::fromStdString(dir.path()) + "lo-profile";
    QProcess p;
    p.start(soffice, {profile, "--headless", "--convert-to", "rtf:Rich Text Format", "--outdir",
                      QString::fromStdString(dir.path() + "lo/"), QString::fromStdString(dir / "r.rtf")});
    ASSERT_TRUE(p.waitForFinished(120000));
    QTextDocument ours, back;
    ASSERT_TRUE(LoadReport(&ours, QString::fromStdString(dir / "r.rtf"), true));
    ASSERT_TRUE(LoadReport(&back, QString::fromStdString(dir.path() + "lo/r.rtf"), true));
    EXPECT_TRUE(back.toPlainText().startsWith(ours.toPlainText().trimmed())) << back.toPlainText().toStdString();
    for (const char* piece : {"顶板计算", "M1", "混凝土", "C30", "钢筋"}) {
        QTextCharFormat before = FormatOf(ours, QString::fromUtf8(piece));
        QTextCharFormat after = FormatOf(back, QString::fromUtf8(piece));
        EXPECT_DOUBLE_EQ(after.fontPointSize(), before.fontPointSize()) << piece;
        EXPECT_EQ(after.fontWeight() >= QFont::Bold, before.fontWeight() >= QFont::Bold) << piece;
    }
    EXPECT_DOUBLE_EQ(FormatOf(back, "顶板计算").fontPointSize(), 18);
    EXPECT_GE(FormatOf(back, "顶板计算").fontWeight(), QFont::Bold);
}

}  // namespace
}  // namespace kv::report::ui

namespace kv::report::ui {
namespace {

// What a page of the report shows.
QImage PageOf(QTextDocument& doc) {
    doc.setTextWidth(600);
    QImage page(600, 4000, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    doc.drawContents(&painter, QRectF(0, 0, 600, 4000));
    return page;
}

// The same lines, shown alike, and the same book saved, before and after their
// scripts ran.
void ExpectSameBook(QTextDocument& direct, QTextDocument& read) {
    EXPECT_EQ(direct.toPlainText(), read.toPlainText());
    EXPECT_EQ(WriteRtf(direct), WriteRtf(read));
    EXPECT_EQ(RunScripts(direct), RunScripts(read));
    EXPECT_EQ(direct.toPlainText(), read.toPlainText());
    EXPECT_EQ(WriteRtf(direct), WriteRtf(read));
    EXPECT_TRUE(PageOf(direct) == PageOf(read)) << "the view shows the lines as the book's paragraphs";
}

TEST_F(RtfIo, ATextReportLoadsAsTheBookMadeOfItWouldLoad) {
    WorkFolder work;
    const std::string lines = kv::platform::Utf8ToGbkLossy(
        "-------------------------------------------------------------------\n"
        "[ 计算条件 ]\n"
        "  梁总数: 16380\n"
        "\n"
        "\n"
        "弯    矩(kN.m):              8             -0            -16  \n"
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCXYZ[\\]^_`abcxyz{|}~\n"
        "±×÷²³°φ≤≥ΣΦ·—…（）【】“”　全角\n"
        "%%%[VanjoroScript%%%InsertDxf=PJ.DXF%%%VanjoroScript]%%%\n");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"lines ending in a line end", lines},
        {"CR LF and a last line without its end", [&] {
             std::string crlf;
             for (char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return crlf + kv::platform::Utf8ToGbkLossy("结束");
         }()},
        {"one empty line", "\n"},
        {"empty lines only", "\n\n\n"},
        {"an empty last line", "A\n\n"},
        {"an empty last line after CR LF", "A\r\n\r\n"},
        {"an empty last line after a line in another size and colour",
         kv::platform::Utf8ToGbkLossy("前\n" + kv::report::TextStyleBlock("红字", 255, 1.5) + "\n\n")},
        {"a last line in another size and colour",
         kv::platform::Utf8ToGbkLossy("前\n" + kv::report::TextStyleBlock("红字", 255, 1.5) + "\n")},
        {"bytes that are no GBK", "A\x81\x20" "B\xff\n"},
        {"more lines than the view puts in a block, scripts among them", [] {
             std::string text;
             for (int k = 1; k <= 150; ++k) {
                 if (k % 63 == 0 || k % 64 == 0 || k % 65 == 0 || k == 1) text += "\n";
                 else if (k == 66) text += kv::report::ScriptBlock("InsertDxf=PJ.DXF") + "\n";
                 else if (k == 64 * 2 + 1) text += kv::report::ScriptBlock("InsertDxf=missing.dxf") + "\n";
                 else if (k == 70) text += "前 " + kv::report::TextStyleBlock("红字", 255, 1.5) + " 后\n";
                 else if (k == 71) text += kv::report::ScriptBlock("InsertDxf=/dev/zero") + "\n";
                 else text += "第 " + std::to_string(k) + " 行 弯矩 " + std::to_string(k * 1.5) + "\n";
             }
             return kv::platform::Utf8ToGbkLossy(text + kv::report::ScriptBlock("InsertDxf=PJ.DXF"));
         }()},
        {"a report of millions of characters, read in pieces side by side", [] {
             std::string text;
             for (int k = 1; text.size() < (5u << 20); ++k) {
                 if (k % 64 == 0 || k % 1000 == 1) text += "\n";
                 else if (k % 4099 == 3) text += kv::report::ScriptBlock("InsertDxf=PJ.DXF") + "\n";
                 else text += "第 " + std::to_string(k) + " 行 弯矩 " + std::to_string(k * 1.5) + " kN.m  截面 300x600\n";
             }
             return kv::platform::Utf8ToGbkLossy(text);
         }()},
    };
    work.Write("PJ.DXF", "0\nEOF\n");
    // A drawing that is not there gives no picture: its block goes, its line stays empty.
    const kv::report::PictureMaker maker = kv::report::SetPictureMaker([](const std::string& dxf, int w, int h, std::string& png) {
        png = PngOf(w * 2, h, Qt::red);
        return std::filesystem::exists(dxf);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = work.path() + "text.txt", book = work.path() + "book.rtf";
        ASSERT_TRUE(kv::platform::WriteFileAtomically(text, c.bytes));
        ASSERT_TRUE(kv::platform::WriteFileAtomically(book, c.bytes));
        ASSERT_EQ(TextToRtf(book.c_str()), 1);
        QTextDocument direct, read;
        direct.setPlainText("the last report");
        ASSERT_TRUE(LoadTextReportAsBook(&direct, QString::fromStdString(text)));
        ASSERT_TRUE(LoadReport(&read, QString::fromStdString(book), true));
        EXPECT_FALSE(direct.isModified());
        EXPECT_FALSE(direct.isUndoAvailable()) << "a load is no edit to undo";
        ExpectSameBook(direct, read);
    }
    kv::report::SetPictureMaker(maker);
}

// A report whose last paragraph is empty, in a font of its own, keeps that
// paragraph and its font through every writer and the reader: the text
// report's book (TextToRtf) and the book written from the text report as
// shown (a block of lines) or once edited into paragraphs, in turn, on
// threads or behind the windows.
TEST_F(RtfIo, AnEmptyLastParagraphKeepsItsFontThroughEveryWriter) {
    WorkFolder work;
    const std::string text = work.path() + "text.txt", book = work.path() + "book.rtf";
    const std::string lines = kv::platform::Utf8ToGbkLossy("第一行\n第二行\n\n");
    ASSERT_TRUE(kv::platform::WriteFileAtomically(text, lines));
    ASSERT_TRUE(kv::platform::WriteFileAtomically(book, lines));
    ASSERT_EQ(TextToRtf(book.c_str()), 1);
    QTextDocument fromBook;
    ASSERT_TRUE(LoadReport(&fromBook, QString::fromStdString(book), true));
    ASSERT_EQ(fromBook.blockCount(), 3) << "two lines and the empty last one";
    EXPECT_EQ(fromBook.lastBlock().text(), "");
    const QTextCharFormat plainEnd = fromBook.lastBlock().charFormat();

    // What is written and read back of the last paragraph: none, or its size and family.
    const auto lastOf = [](const QByteArray& rtf) {
        QTextDocument back;
        EXPECT_TRUE(ReadRtf(rtf, &back));
        return std::make_tuple(back.blockCount(), back.lastBlock().text(), back.lastBlock().charFormat().fontPointSize(),
                               back.lastBlock().charFormat().fontFamilies().toStringList());
    };
    const auto behind = [&work](const QTextDocument& doc) {
        const std::string path = work.path() + "behind.rtf";
        bool written = false;
        WriteRtfFileBehind(doc, path, [&written](const kv::platform::WriteResult& r) { written = r.ok(); });
        FinishRtfWriteBehind();
        EXPECT_TRUE(written);
        std::string bytes;
        EXPECT_TRUE(kv::platform::ReadFileBytes(path, bytes));
        return QByteArray::fromStdString(bytes);
    };
    struct Writer {
        const char* name;
        std::function<QByteArray(const QTextDocument&)> write;
    };
    const Writer writers[] = {
        {"in one", [](const QTextDocument& d) { return WriteRtf(d); }},
        {"in turn", [](const QTextDocument& d) { return WriteRtfInTurn(d); }},
        {"behind the windows", behind},
    };
    for (const bool edited : {false, true}) {
        QTextDocument shown;
        ASSERT_TRUE(LoadTextReportAsBook(&shown, QString::fromStdString(text)));
        if (edited) {
            // The empty last line set in another font and size.
            SplitReportLines(&shown);
            QTextCursor end(&shown);
            end.movePosition(QTextCursor::End);
            QTextCharFormat large;
            large.setFontPointSize(18);
            large.setFontFamilies({QStringLiteral("黑体")});
            end.mergeBlockCharFormat(large);
            end.mergeCharFormat(large);
            ASSERT_EQ(shown.lastBlock().text(), "");
        }
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.name) + (edited ? ", edited" : ", as loaded"));
            const auto [blocks, last, size, families] = lastOf(w.write(shown));
            EXPECT_EQ(blocks, 3);
            EXPECT_EQ(last, "");
            if (edited) {
                EXPECT_EQ(size, 18);
                ASSERT_FALSE(families.isEmpty());
                EXPECT_EQ(families.front(), "黑体");
            } else {
                EXPECT_EQ(size, plainEnd.fontPointSize());
                EXPECT_EQ(families, plainEnd.fontFamilies().toStringList());
            }
        }
    }
}

// A document of over a million characters is written a run of blocks a thread:
// the book, and its HTML, must be those written a block after another, with
// fonts and colours first met late in the text, pictures, line blocks with
// empty lines and paragraphs of several formats.
TEST_F(RtfIo, ALargeDocumentIsWrittenOnThreadsAsTheSameBook) {
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl("kvreport://drawing/t"),
                    QByteArray::fromStdString(PngOf(40, 20, Qt::green)));
    QTextCursor at(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies({"宋体"});
    plain.setFontPointSize(10.5);
    QTextBlockFormat paragraph, lines;
    lines.setProperty(kLinesAreParagraphs, true);
    QTextBlockFormat indented;
    indented.setLeftMargin(14);
    const QString row = QString::fromUtf8("弯    矩(kN.m):          8.50         -0.00        -16.25  ±²");
    for (int k = 0; k < 20000; ++k) {
        if (k > 0) at.insertBlock(k % 7 == 3 ? lines : k % 11 == 0 ? indented : paragraph, plain);
        else at.setBlockFormat(paragraph);
        QTextCharFormat f = plain;
        if (k >= 5000 && k % 13 == 0) f.setFontFamilies({"黑体"});
        if (k >= 9000 && k % 17 == 0) {
            f.setForeground(QColor(0, 0, 255));
            f.setFontWeight(QFont::Bold);
        }
        if (k >= 15000 && k % 19 == 0) f.setBackground(QColor(255, 255, 0));
        if (k % 7 == 3) {
            // lines of a text report: an empty one, one at the end
            at.insertText(row + QChar::LineSeparator + QChar::LineSeparator + QString::number(k) + QChar::LineSeparator,
                          f);
            continue;
        }
        at.insertText(row + QString::number(k), f);
        if (k == 300 || k == 12000) {
            QTextImageFormat image;
            image.setName("kvreport://drawing/t");
            image.setWidth(80);
            image.setHeight(40);
            at.insertImage(image);
        }
        if (k % 1000 == 999) {
            QTextCharFormat red = plain;
            red.setForeground(QColor(200 + k / 1000 % 50, 0, 0));
            at.insertText(QString::fromUtf8(" 不满足"), red);
        }
    }
    ASSERT_GT(doc.characterCount(), 1 << 20);
    const QByteArray together = WriteRtf(doc), inTurn = WriteRtfInTurn(doc);
    ASSERT_EQ(together.size(), inTurn.size());
    EXPECT_TRUE(together == inTurn);
    EXPECT_TRUE(together.contains("\\red219\\green0\\blue0;")) << "a colour first met near the end is in the table";
    const QByteArray html = ReportHtml(doc), htmlInTurn = ReportHtmlInTurn(doc);
    ASSERT_EQ(html.size(), htmlInTurn.size());
    EXPECT_TRUE(html == htmlInTurn);
    EXPECT_TRUE(html.contains("color:#db0000; }")) << "a style first met near the end is in the style sheet";
    // saved straight from the runs it is made in: the same bytes
    WorkFolder work;
    const std::string saved = work.path() + "book.rtf";
    ASSERT_TRUE(WriteRtfFile(doc, saved));
    std::string bytes;
    ASSERT_TRUE(kv::platform::ReadFileBytes(saved, bytes));
    EXPECT_TRUE(bytes == together.toStdString());
}

// A book written behind the windows is the book of the document as it stood
// when the write began, written at once: the document may change, lose its
// pictures or go as soon as the write has begun (whatever it holds: lines of a
// text report, a report large enough to be written in runs side by side, a
// table). Its outcome comes on the window thread, from the event loop; a key
// meanwhile does not wait for it. A write begun while one runs waits for that
// one. A failure comes with its reason.
TEST_F(RtfIo, ABookWrittenBehindIsOfTheDocumentAsItStoodWhenBegun) {
    QImage red(4, 3, QImage::Format_RGB32), blue(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const auto lines = [](QTextCursor& at, int count) {
        for (int k = 0; k < count; ++k) at.insertText(QString::fromUtf8("第%1行 (mm2) σ=12.5 N/mm2\n").arg(k));
    };
    const struct {
        const char* name;
        std::function<void(QTextCursor&)> fill;
    } cases[] = {
        {"lines of a report", [&](QTextCursor& at) { lines(at, 20000); }},
        {"a report written in runs", [&](QTextCursor& at) { lines(at, 50000); }},
        {"a table", [&](QTextCursor& at) {
             lines(at, 50);
             QTextTable* table = at.insertTable(2, 2);
             table->cellAt(1, 1).firstCursorPosition().insertText("x");
         }},
    };
    WorkFolder work;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = std::make_unique<QTextDocument>();
        doc->addResource(QTextDocument::ImageResource, QUrl("pic"), red);
        QTextCursor at(doc.get());
        c.fill(at);
        QTextImageFormat picture;
        picture.setName("pic");
        at.insertImage(picture);
        const QByteArray book = WriteRtf(*doc);
        const std::string path = work.path() + "book.rtf";
        std::vector<bool> done;
        WriteRtfFileBehind(*doc, path, [&done](const kv::platform::WriteResult& saved) { done.push_back(saved.ok()); });
        QWidget window;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(&window, &key);
        EXPECT_TRUE(done.empty()) << "a key waited for the book";
        // Changed and gone at once.
        doc->addResource(QTextDocument::ImageResource, QUrl("pic"), blue);
        at.setPosition(0);
        at.insertText("edited ");
        doc.reset();
        for (int k = 0; k < 1000 && done.empty(); ++k) QTest::qWait(10);
        EXPECT_EQ(done, std::vector<bool>{true});
        std::string bytes;
        ASSERT_TRUE(kv::platform::ReadFileBytes(path, bytes));
        EXPECT_TRUE(bytes == book.toStdString());
    }

    QTextDocument doc;
    QTextCursor at(&doc);
    lines(at, 20000);
    const QByteArray book = WriteRtf(doc);
    const std::string first = work.path() + "first.rtf", second = work.path() + "second.rtf";
    std::vector<std::string> done;
    auto note = [&done](const char* which) {
        return [&done, which](const kv::platform::WriteResult& saved) {
            done.push_back(std::string(which) + (saved ? " written" : " failed"));
        };
    };
    WriteRtfFileBehind(doc, first, note("first"));
    WriteRtfFileBehind(doc, second, note("second"));
    EXPECT_EQ(done, std::vector<std::string>{"first written"}) << "the second waits for the first";
    FinishRtfWriteBehindTo(work.path() + "FIRST.RTF");
    EXPECT_EQ(done.size(), 1u) << "waited for a book going to another file";
    FinishRtfWriteBehindTo(work.path() + "SECOND.RTF");
    EXPECT_EQ(done, (std::vector<std::string>{"first written", "second written"})) << "a file of the same name";
    for (const std::string& path : {first, second}) {
        std::string bytes;
        ASSERT_TRUE(kv::platform::ReadFileBytes(path, bytes));
        EXPECT_TRUE(bytes == book.toStdString()) << path;
    }
    done.clear();
    WriteRtfFileBehind(doc, work.path() + "no such folder/third.rtf", note("third"));
    for (int k = 0; k < 500 && done.empty(); ++k) QTest::qWait(10);
    EXPECT_EQ(done, std::vector<std::string>{"third failed"});
    FinishRtfWriteBehind();  // none runs: nothing
    EXPECT_EQ(done.size(), 1u);
}

// The dialog a run was clicked in closes while the run's book is written:
// that close does not wait for the book (the results would stand unpainted
// meanwhile); the close of the window that holds the report does, and the
// book's outcome (a failure's message) comes after that close, from the loop.
TEST_F(RtfIo, OnlyClosingTheReportsWindowWaitsForItsBook) {
    QWidget window, dialog;
    QTextEdit view(&window);
    QTextCursor at(view.document());
    for (int k = 0; k < 20000; ++k) at.insertText(QString::fromUtf8("第%1行 (mm2)\n").arg(k));
    WorkFolder work;
    const std::string path = work.path() + "book.rtf";
    bool done = false;
    WriteRtfFileBehind(*view.document(), path, [&done](const kv::platform::WriteResult&) { done = true; });
    QCloseEvent closeDialog;
    QApplication::sendEvent(&dialog, &closeDialog);
    EXPECT_FALSE(done);
    QCloseEvent closeWindow;
    QApplication::sendEvent(&window, &closeWindow);
    EXPECT_TRUE(kv::platform::FileExists(path)) << "the report's window closed before its book was written";
    EXPECT_FALSE(done) << "told inside the close";
    for (int k = 0; k < 500 && !done; ++k) QTest::qWait(10);
    EXPECT_TRUE(done);
}

TEST_F(RtfIo, ATextReportTheBookWouldRewriteGoesThroughTheBook) {
    WorkFolder work;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a tab", "a\tb\n"},
        {"a control character", "a\x01" "02b\n"},
        {"a lone carriage return", "a\rb\n"},
        {"an RTF book", "{\\rtf1 a\\par}"},
        {"an RTF book behind a byte-order mark", "\xEF\xBB\xBF\r\n{\\rtf1 a\\par}"},
        {"an empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = work.path() + "text.txt";
        ASSERT_TRUE(kv::platform::WriteFileAtomically(text, c.bytes));
        QTextDocument doc;
        doc.setPlainText("the last report");
        EXPECT_FALSE(LoadTextReportAsBook(&doc, QString::fromStdString(text)));
        EXPECT_EQ(doc.toPlainText(), "the last report");
    }
    QTextDocument doc;
    EXPECT_FALSE(LoadTextReportAsBook(&doc, QString::fromStdString(work.path() + "missing.txt")));
}

}  // namespace
}  // namespace kv::report::ui

namespace kv::report::ui {
namespace {

// Loads `bytes` as a text report straight into one document and through the
// RTF book into another; false when the direct load refused it.
bool LoadBothWays(const WorkFolder& work, const std::string& bytes, QTextDocument& direct, QTextDocument& read) {
    const std::string text = work.path() + "text.txt", book = work.path() + "book.rtf";
    EXPECT_TRUE(kv::platform::WriteFileAtomically(text, bytes));
    EXPECT_TRUE(kv::platform::WriteFileAtomically(book, bytes));
    EXPECT_EQ(TextToRtf(book.c_str()), 1);
    EXPECT_TRUE(LoadReport(&read, QString::fromStdString(book), true));
    return LoadTextReportAsBook(&direct, QString::fromStdString(text));
}

// A large report is decoded in runs side by side, each into its place in the
// text: the document holds the text the file reads as, character for character
// (two-byte characters, CR LF line ends, a byte that is no character).
TEST_F(RtfIo, ALargeTextReportLoadsAsTheTextItReadsAs) {
    WorkFolder work;
    std::string bytes;
    for (int line = 0; bytes.size() < (6u << 20); ++line) {
        bytes += "\xB5\xDA " + std::to_string(line) + " \xD0\xD0 M = -12.5 kN.m";  // 第 … 行
        if (line % 5000 == 17) bytes += " \x81";  // a lead byte with no trail
        bytes += line % 2 ? "\r\n" : "\n";
    }
    const std::string text = work.path() + "large.txt";
    ASSERT_TRUE(kv::platform::WriteFileAtomically(text, bytes));
    std::string utf8;
    ASSERT_TRUE(kv::platform::ReadTextFile(text, utf8));
    QString expected = QString::fromStdString(utf8);
    expected.chop(1);  // the last line end closes the last paragraph
    QTextDocument doc;
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(text)));
    QString loaded = doc.toRawText();
    loaded.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
    ASSERT_EQ(loaded.size(), expected.size());
    EXPECT_TRUE(loaded == expected);
    EXPECT_TRUE(loaded.contains(QChar(0xFFFD)));
}

// The raw text a text report's load leaves for the writer's snapshot is the
// document's raw text after each change that follows (its pictures put in, a
// key typed, a paragraph split, a format, an undo), or none; a large change or
// one made while a snapshot shares it lets it go, and the snapshot takes it.
// A book written from it is the one written from the document's own text.
TEST_F(RtfIo, TheTextKnownSinceALoadIsTheDocumentsRawTextOrNone) {
    WorkFolder work;
    std::string bytes;
    for (int k = 1; k < 4000; ++k) {
        if (k == 3) bytes += kv::report::ScriptBlock("InsertDxf=missing.dxf") + "\n";  // the hook's picture
        else if (k == 2500) bytes += kv::report::ScriptBlock("InsertDxf=/dev/zero") + "\n";  // refused: a text
        else if (k % 50 == 0) bytes += "\n";
        else bytes += "\xB5\xDA " + std::to_string(k) + " \xD0\xD0 M = " + std::to_string(k * 1.5) + "\n";
    }
    const std::string path = work.path() + "report.txt";
    ASSERT_TRUE(kv::platform::WriteFileAtomically(path, bytes));
    QTextDocument doc;
    doc.documentLayout();  // changes are told to a document with a layout
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(path)));
    ASSERT_FALSE(KnownRawText(doc).isNull());
    EXPECT_TRUE(KnownRawText(doc) == doc.toRawText());

    ScriptHooks hooks;
    hooks.drawingPicture = [](const std::string&, std::string& png) {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        png = bytes.toStdString();
        return true;
    };
    const auto at = [&doc](int position, int anchor = -1) {
        QTextCursor c(&doc);
        c.setPosition(anchor < 0 ? position : anchor);
        if (anchor >= 0) c.setPosition(position, QTextCursor::KeepAnchor);
        return c;
    };
    const int middle = doc.characterCount() / 2;
    const struct {
        const char* name;
        std::function<void()> change;
        bool kept;
    } changes[] = {
        {"the pictures put in", [&] { ASSERT_EQ(RunScripts(doc, hooks), 2); }, true},
        {"a key typed in a block of lines", [&] { at(middle).insertText("x"); }, true},
        {"a selection across blocks removed", [&] { at(middle - 3000, middle - 10).removeSelectedText(); }, true},
        {"a paragraph split", [&] { at(middle - 100).insertBlock(); }, true},
        {"a word made bold",
         [&] {
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             at(200, 190).mergeCharFormat(bold);
         },
         true},
        {"text at the very end", [&] { at(doc.characterCount() - 1).insertText("end"); }, true},
        {"an undo", [&] { doc.undo(); }, true},
        {"a table put in", [&] { at(400).insertTable(2, 2); }, true},
        {"the whole report in another font",
         [&] {
             QTextCharFormat font;
             font.setFontPointSize(14);
             at(doc.characterCount() - 1, 0).mergeCharFormat(font);
         },
         false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        const QString known = KnownRawText(doc);
        EXPECT_EQ(known.isNull(), !c.kept);
        if (!known.isNull()) {
            EXPECT_TRUE(known == doc.toRawText());
        }
    }

    // A document with no layout tells no change: what it changed is not taken for its text.
    {
        QTextDocument bare;
        ASSERT_TRUE(LoadTextReportAsBook(&bare, QString::fromStdString(path)));
        QTextCursor(&bare).insertText("z");
        const QString known = KnownRawText(bare);
        EXPECT_TRUE(known.isNull() || known == bare.toRawText());
    }

    // Another load knows its text again; a change while a snapshot shares it lets it go.
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(path)));
    const QString shared = KnownRawText(doc);
    at(10).insertText("y");
    EXPECT_TRUE(KnownRawText(doc).isNull());
    EXPECT_EQ(shared.size(), doc.characterCount() - 2);

    // The book of the loaded report with its pictures, from the text known and from the document's.
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(path)));
    ASSERT_EQ(RunScripts(doc, hooks), 2);
    ASSERT_FALSE(KnownRawText(doc).isNull());
    const QByteArray fromKnown = WriteRtf(doc);
    // Kept past the book: a selection or a copy takes its text from there.
    EXPECT_TRUE(KnownRawText(doc) == doc.toRawText());
    KnowRawText(&doc, QString());
    ASSERT_TRUE(KnownRawText(doc).isNull());
    EXPECT_EQ(fromKnown, WriteRtf(doc));
    EXPECT_TRUE(fromKnown.contains("\\pngblip"));
}

// Puts `utf8` in place as text report `path`, as a run writes it (its writer's
// text handed to a read ahead watching the file).
void PlaceAsARunDoes(const std::string& path, const std::string& utf8) {
    std::FILE* f = kv::platform::OpenFile(path, "wt");
    ASSERT_NE(f, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    ASSERT_EQ(kv::platform::CommitFile(f), 0);
}

// A document as a view keeps it: with the report layout.
std::unique_ptr<QTextDocument> ViewedDocument() {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentLayout(new ReportLayout(doc.get()));
    doc->setDefaultFont(PlainReportFont());
    return doc;
}

// A text report read ahead from the moment a run puts it in place loads as the
// report read when it is shown; one changed after it was put in place loads as
// it stands then, and a watch for another name or one stopped changes nothing.
// The text its writer hands over as it places the file is taken only where the
// file reads back as it: a character GBK lacks (written as "?"), CR LF line ends
// (read as line ends), bytes that are no UTF-8 and a text that makes the file
// RTF load as the file stands.
TEST_F(RtfIo, ATextReportReadAheadLoadsOnlyAsTheFileStands) {
    WorkFolder work;
    const std::string path = work.path() + "JZL.TXT";
    // Some megabytes of report lines in `word`, with empty lines and script
    // blocks among them, each line ended by `end`.
    const auto report = [](const std::string& word, std::size_t bytes, const char* end = "\n") {
        std::string text;
        for (int k = 1; text.size() < bytes; ++k) {
            if (k % 97 == 0) text += end;
            else if (k % 5003 == 7) text += kv::report::ScriptBlock("InsertDxf=missing.dxf") + end;
            else text += word + " " + std::to_string(k) + " 行 弯矩 " + std::to_string(k * 1.5) + end;
        }
        return text;
    };
    const std::string first = report("第", 5u << 20), second = report("梁号", 3u << 20);
    const auto place = [&](const std::string& utf8) { PlaceAsARunDoes(path, utf8); };
    const struct {
        const char* name;
        std::string written;
        std::string watched;
        bool changed;
        bool stopped;
    } cases[] = {
        {"read ahead", first, path, false, false},
        {"changed in place after it was put there", first, path, true, false},
        {"another name watched", first, work.path() + "OTHER.TXT", false, false},
        {"the watch stopped", first, path, false, true},
        {"a character GBK lacks", report("第\u0E01", 1u << 20), path, false, false},
        {"CR LF line ends", report("第", 1u << 20, "\r\n"), path, false, false},
        {"bytes that are no UTF-8", report("第\xE5\x8F", 1u << 20), path, false, false},
        {"RTF", "{\\rtf1 " + report("第", 1u << 20), path, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The book as read when shown, with nothing read ahead.
        QTextDocument expected;
        place(c.changed ? second : c.written);
        // A text that makes no book as it is read, as the RTF one, makes none either way.
        const bool loads = LoadTextReportAsBook(&expected, QString::fromStdString(path));
        ReadTextReportWhenPlaced(c.watched);
        place(c.written);
        if (c.changed) {
            // Written over where it stands, as an editor may save it, once
            // what was put in place has been read (which a later write would
            // otherwise come before).
            QTest::qWait(500);
            std::ofstream over(path, std::ios::binary | std::ios::trunc);
            over << kv::platform::Utf8ToGbkLossy(second);
            over.close();
            ASSERT_TRUE(over);
        }
        if (c.stopped) StopTextReportReadAhead();
        QTextDocument doc;
        EXPECT_EQ(LoadTextReportAsBook(&doc, QString::fromStdString(path)), loads);
        if (loads) {
            EXPECT_TRUE(doc.toRawText() == expected.toRawText());
            EXPECT_EQ(WriteRtf(doc), WriteRtf(expected));
            EXPECT_TRUE(PageOf(doc) == PageOf(expected));
        }
        StopTextReportReadAhead();
    }
}

// A report is made into its book from the text its writer wrote while that
// text still goes to the disk: the book is taken only once the file stands
// whole under its name. A write that fails there (a full disk, at once or
// part way) leaves the file as it stood, and that is what is shown; a second
// write of the same report after a failed one is read ahead again.
TEST_F(RtfIo, AReportBegunOnItsTextIsTakenOnlyOnceItsFileStandsInPlace) {
    WorkFolder work;
    const std::string path = work.path() + "JZL.TXT";
    std::string old = "旧的计算书\n", fresh;
    for (int k = 1; fresh.size() < (3u << 19); ++k) fresh += "第 " + std::to_string(k) + " 行 弯矩\n";
    const struct {
        const char* name;
        long long failAfter;  // bytes the disk takes of the new text (-1: all)
        bool again;           // written again, whole, after the failed write
    } cases[] = {
        {"written", -1, false},
        {"the disk full at once", 0, false},
        {"the disk full part way", 200000, false},
        {"the disk full, then written again", 200000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceAsARunDoes(path, old);
        ReadTextReportWhenPlaced(path);
        {
            std::optional<kv::platform::WriteFailureForTesting> full;
            if (c.failAfter >= 0) full.emplace(c.failAfter, ENOSPC, "JZL.TXT");
            std::FILE* f = kv::platform::OpenFile(path, "wt");
            ASSERT_NE(f, nullptr);
            std::fwrite(fresh.data(), 1, fresh.size(), f);
            EXPECT_EQ(kv::platform::CommitFile(f), c.failAfter >= 0 ? EOF : 0);
        }
        if (c.again) PlaceAsARunDoes(path, fresh);
        const bool inPlace = c.failAfter < 0 || c.again;
        const auto own = ViewedDocument();
        std::unique_ptr<QTextDocument> filled;
        ASSERT_TRUE(LoadTextReportAsBook(own.get(), QString::fromStdString(path), nullptr,
                                         [&](std::unique_ptr<QTextDocument> doc) { filled = std::move(doc); }));
        StopTextReportReadAhead();
        EXPECT_EQ(filled != nullptr, inPlace) << "taken as read ahead";
        const QTextDocument& shown = filled ? *filled : *own;
        // The file as it stands, read with nothing read ahead.
        const auto read = ViewedDocument();
        ASSERT_TRUE(LoadTextReportAsBook(read.get(), QString::fromStdString(path)));
        EXPECT_TRUE(shown.toRawText() == read->toRawText());
        EXPECT_TRUE(shown.toPlainText().startsWith(QString::fromUtf8(inPlace ? "第 1 行" : "旧的")));
    }
}

// A report of some megabytes read ahead is made in pieces of lines and filled
// into its document as they come: the document taken in the view's place is
// the one read when shown, block for block (each block's lines, formats and
// the layout's first measure of them), wherever a piece ends — in a group of
// lines, before or after a script line, a run of script lines or an empty line
// — and however the text ends.
TEST_F(RtfIo, AReportFilledAheadInPiecesIsTheOneReadWhenShownBlockForBlock) {
    WorkFolder work;
    const std::string path = work.path() + "JZL.TXT";
    // Lines of many lengths; script lines alone and in runs, empty lines, none
    // a divisor of the others' spacing, so that piece ends meet each of them.
    std::string lines;
    for (int k = 1; lines.size() < (7u << 19); ++k) {
        if (k % 61 == 0 || k % 1009 < 4) lines += kv::report::ScriptBlock("InsertDxf=missing.dxf") + "\n";
        else if (k % 97 == 0 || k % 1013 < 3) lines += "\n";
        else lines += "第 " + std::to_string(k) + " 行 弯矩" + std::string(static_cast<std::size_t>(k % 37), 'x') + "\n";
    }
    const struct {
        const char* name;
        std::string written;
    } cases[] = {
        {"ending with a line end", lines},
        {"ending with an empty line", lines + "\n"},
        {"ending without a line end", lines + "末行"},
        {"ending with a script line", lines + kv::report::ScriptBlock("InsertDxf=missing.dxf")},
    };
    const auto place = [&](const std::string& utf8) { PlaceAsARunDoes(path, utf8); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        place(c.written);
        const auto expected = ViewedDocument();
        ASSERT_TRUE(LoadTextReportAsBook(expected.get(), QString::fromStdString(path)));
        ReadTextReportWhenPlaced(path);
        place(c.written);
        const auto own = ViewedDocument();
        std::unique_ptr<QTextDocument> filled;
        ASSERT_TRUE(LoadTextReportAsBook(own.get(), QString::fromStdString(path), nullptr,
                                         [&](std::unique_ptr<QTextDocument> doc) { filled = std::move(doc); }));
        StopTextReportReadAhead();
        ASSERT_NE(filled, nullptr) << "filled ahead";
        EXPECT_FALSE(filled->isModified());
        EXPECT_TRUE(filled->toRawText() == expected->toRawText());
        ASSERT_EQ(filled->blockCount(), expected->blockCount());
        int differing = 0;
        for (QTextBlock a = filled->begin(), b = expected->begin(); a.isValid() && b.isValid(); a = a.next(), b = b.next())
            if (a.text() != b.text() || a.blockFormat() != b.blockFormat() || a.charFormat() != b.charFormat() ||
                a.begin().fragment().charFormat() != b.begin().fragment().charFormat())
                ++differing;
        EXPECT_EQ(differing, 0) << "blocks that differ";
        EXPECT_EQ(WriteRtf(*filled), WriteRtf(*expected));
        filled->setTextWidth(600);
        expected->setTextWidth(600);
        EXPECT_EQ(filled->documentLayout()->documentSize(), expected->documentLayout()->documentSize());
        EXPECT_TRUE(PageOf(*filled) == PageOf(*expected));
    }
}

// A report read ahead whatever its shape — empty, one line, a line longer
// than a piece, a character the book does not keep as it stands only late in
// the text (after the first pieces went into the document) — on one worker,
// two or all: the document taken in the view's place is the one read when
// shown, and the script blocks found of the text handed on early are those of
// the document.
TEST_F(RtfIo, AReportOfAnyShapeReadAheadIsTheOneReadWhenShown) {
    struct Restore {
        ~Restore() { kv::platform::SetWorkerThreads(0); }
    } const restore;
    WorkFolder work;
    const std::string path = work.path() + "JZL.TXT";
    std::string lines;
    for (int k = 1; lines.size() < (5u << 19); ++k) {
        if (k % 1499 == 0) lines += kv::report::ScriptBlock("InsertDxf=missing.dxf") + "\n";
        else if (k % 97 == 0) lines += "\n";
        else lines += "第 " + std::to_string(k) + " 行 弯矩 " + std::to_string(k * 1.5) + "\n";
    }
    const std::string longLine = std::string(3u << 19, 'x') + "长\n";
    const struct {
        const char* name;
        std::string written;
    } cases[] = {
        {"a line end alone", "\n"},
        {"two line ends", "\n\n"},
        {"one line", "第一行\n"},
        {"one line without its end", "第一行"},
        {"a script line alone", kv::report::ScriptBlock("InsertDxf=missing.dxf") + "\n"},
        {"a line longer than a piece", longLine + "短\n" + longLine},
        {"a character GBK lacks in the last line", lines + "末\u0E01行\n"},
        {"a CR in the last line", lines + "末行\r\n"},
        {"bytes that are no UTF-8 in the last line", lines + "末\xE5\x8F\n"},
        {"a character beyond the plane in the last line", lines + "末\xF0\x9F\x98\x80\n"},
    };
    const auto place = [&](const std::string& utf8) { PlaceAsARunDoes(path, utf8); };
    const auto scripts = [](const PicturesMadeAhead& ahead, const QTextDocument& doc) {
        std::vector<std::tuple<QString, int, int>> found;
        if (const auto* list = ahead.ScriptsOf(doc))
            for (const FoundScript& s : *list) found.emplace_back(s.command, s.start, s.end);
        return found;
    };
    for (const std::size_t workers : {std::size_t{1}, std::size_t{2}, std::size_t{0}})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers));
            kv::platform::SetWorkerThreads(workers);
            place(c.written);
            const auto expected = ViewedDocument();
            std::unique_ptr<QTextDocument> read;
            PicturesMadeAhead readPictures;
            const bool loads = LoadTextReportAsBook(expected.get(), QString::fromStdString(path), &readPictures,
                                                    [&](std::unique_ptr<QTextDocument> doc) { read = std::move(doc); });
            const QTextDocument& shown = read ? *read : *expected;
            ReadTextReportWhenPlaced(path);
            place(c.written);
            const auto own = ViewedDocument();
            std::unique_ptr<QTextDocument> filled;
            PicturesMadeAhead aheadPictures;
            EXPECT_EQ(LoadTextReportAsBook(own.get(), QString::fromStdString(path), &aheadPictures,
                                           [&](std::unique_ptr<QTextDocument> doc) { filled = std::move(doc); }),
                      loads);
            StopTextReportReadAhead();
            if (!loads) continue;
            const QTextDocument& got = filled ? *filled : *own;
            EXPECT_FALSE(got.isModified());
            EXPECT_TRUE(got.toRawText() == shown.toRawText());
            ASSERT_EQ(got.blockCount(), shown.blockCount());
            int differing = 0;
            for (QTextBlock a = got.begin(), b = shown.begin(); a.isValid() && b.isValid(); a = a.next(), b = b.next())
                if (a.text() != b.text() || a.blockFormat() != b.blockFormat() || a.charFormat() != b.charFormat() ||
                    a.begin().atEnd() != b.begin().atEnd() ||
                    (!a.begin().atEnd() && a.begin().fragment().charFormat() != b.begin().fragment().charFormat()))
                    ++differing;
            EXPECT_EQ(differing, 0) << "blocks that differ";
            EXPECT_EQ(WriteRtf(got), WriteRtf(shown));
            EXPECT_EQ(scripts(aheadPictures, got), scripts(readPictures, shown));
            const_cast<QTextDocument&>(got).setTextWidth(600);
            const_cast<QTextDocument&>(shown).setTextWidth(600);
            EXPECT_EQ(got.documentLayout()->documentSize(), shown.documentLayout()->documentSize());
        }
}

// Runs `giveUp` on a thread of its own while `held` holds a fill ahead, then
// lets the fill go: whether `giveUp` returned while the fill stood held (it
// is given ten seconds, which are never enough for a fill held meanwhile).
bool ReturnsWhileHeld(std::optional<ReadAheadFillHeldForTesting>& held, const std::function<void()>& giveUp) {
    std::future<void> done = std::async(std::launch::async, giveUp);
    const bool returned = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    held.reset();
    done.get();
    return returned;
}

// Some thirteen megabytes of report lines (more than two first parts of a
// fill ahead), the first holding `first`.
std::string LargeReport(const std::string& first) {
    std::string text = first + "\n";
    for (int k = 1; text.size() < (13u << 20); ++k)
        text += "第 " + std::to_string(k) + " 行 弯矩 " + std::to_string(k * 1.5) + "\n";
    return text;
}

// A report's book filled ahead that nobody will take is given up in the middle
// of its fill, whatever gives it up — the watch stopped or begun again, another
// report shown, the file put in place again — whether it is made of the text
// written or of the file read again (the text written being no UTF-8): what
// gave it up has returned while the fill stands held, not waited for the rest
// of the book, and the report shown after is the file as it stands, whole.
TEST_F(RtfIo, ABookFilledAheadThatNobodyTakesIsGivenUpInTheMiddle) {
    WorkFolder work;
    const std::string path = work.path() + "JZL.TXT", other = work.path() + "OTHER.TXT";
    const std::string written = LargeReport("首行"), noUtf8 = LargeReport("首\xE5\x8F行");
    const std::string second = "第二份计算书\n弯矩\n";
    PlaceAsARunDoes(other, "另一份计算书\n");
    const struct {
        const char* name;
        const std::string& written;
        std::function<void()> giveUp;
        bool readAheadAgain;  // the file put in place again is read ahead
    } cases[] = {
        {"the watch stopped", written, [] { StopTextReportReadAhead(); }, false},
        {"the watch begun again", written, [&] { ReadTextReportWhenPlaced(path); }, false},
        {"another report shown", written,
         [&] {
             QTextDocument doc;
             EXPECT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(other)));
         },
         false},
        {"the file put in place again", written, [&] { PlaceAsARunDoes(path, second); }, true},
        {"the watch stopped as the file read again is filled", noUtf8, [] { StopTextReportReadAhead(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ReadAheadFillHeldForTesting> held(std::in_place);
        ReadTextReportWhenPlaced(path);
        PlaceAsARunDoes(path, c.written);
        ASSERT_TRUE(held->WaitUntilHeld(std::chrono::seconds(10))) << "a fill held in the middle";
        EXPECT_TRUE(ReturnsWhileHeld(held, c.giveUp)) << "given up without waiting for the rest of the fill";
        const auto own = ViewedDocument();
        std::unique_ptr<QTextDocument> filled;
        ASSERT_TRUE(LoadTextReportAsBook(own.get(), QString::fromStdString(path), nullptr,
                                         [&](std::unique_ptr<QTextDocument> doc) { filled = std::move(doc); }));
        StopTextReportReadAhead();
        EXPECT_EQ(filled != nullptr, c.readAheadAgain) << "taken as read ahead";
        const QTextDocument& shown = filled ? *filled : *own;
        const auto read = ViewedDocument();
        ASSERT_TRUE(LoadTextReportAsBook(read.get(), QString::fromStdString(path)));
        EXPECT_TRUE(shown.toRawText() == read->toRawText());
        EXPECT_TRUE(shown.toPlainText().startsWith(QString::fromUtf8(c.readAheadAgain ? "第二份" : "首")));
    }
}

// After a fill ahead given up in the middle, the same report put in place
// again under the same name is read ahead again and taken whole, block for
// block the one read when shown: of the text written, and of the file read
// again.
TEST_F(RtfIo, AReportReadAheadAfterAFillGivenUpIsTakenWhole) {
    WorkFolder work;
    const std::string path = work.path() + "JZL.TXT";
    const struct {
        const char* name;
        std::string written;
    } cases[] = {
        {"made of the text written", LargeReport("首行")},
        {"made of the file read again", LargeReport("首\xE5\x8F行")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::optional<ReadAheadFillHeldForTesting> held(std::in_place);
            ReadTextReportWhenPlaced(path);
            PlaceAsARunDoes(path, c.written);
            ASSERT_TRUE(held->WaitUntilHeld(std::chrono::seconds(10))) << "a fill held in the middle";
            ReturnsWhileHeld(held, [] { StopTextReportReadAhead(); });
        }
        ReadTextReportWhenPlaced(path);
        PlaceAsARunDoes(path, c.written);
        const auto own = ViewedDocument();
        std::unique_ptr<QTextDocument> filled;
        ASSERT_TRUE(LoadTextReportAsBook(own.get(), QString::fromStdString(path), nullptr,
                                         [&](std::unique_ptr<QTextDocument> doc) { filled = std::move(doc); }));
        StopTextReportReadAhead();
        ASSERT_NE(filled, nullptr) << "taken as read ahead";
        const auto read = ViewedDocument();
        ASSERT_TRUE(LoadTextReportAsBook(read.get(), QString::fromStdString(path)));
        EXPECT_FALSE(filled->isModified());
        EXPECT_TRUE(filled->toRawText() == read->toRawText());
        ASSERT_EQ(filled->blockCount(), read->blockCount());
        int differing = 0;
        for (QTextBlock a = filled->begin(), b = read->begin(); a.isValid() && b.isValid(); a = a.next(), b = b.next())
            if (a.text() != b.text() || a.blockFormat() != b.blockFormat() || a.charFormat() != b.charFormat())
                ++differing;
        EXPECT_EQ(differing, 0) << "blocks that differ";
    }
}

// A book of some megabytes read from its file (mapped, its pages let go of as
// the reading passes them) is the book read from a copy in memory, and the
// copy is left as it was: only a file's pages are let go of.
TEST_F(RtfIo, ALargeBookReadFromItsFileIsTheBookReadFromMemory) {
    WorkFolder work;
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0 ";
    const std::string png = QByteArray::fromStdString(PngOf(40, 20, Qt::red)).toHex().toStdString();
    for (int line = 0; rtf.size() < (10u << 20); ++line) {
        if (line % 2000 == 7) rtf += "{\\pict\\pngblip\\picw40\\pich20 " + png + "}\\par\n";
        rtf += "\\u31532? " + std::to_string(line) + " \\'d0\\'d0 M = -12.5 kN.m\\par\n";  // 第 … 行
    }
    rtf += "}";
    const std::string path = work.path() + "book.rtf";
    ASSERT_TRUE(kv::platform::WriteFileAtomically(path, rtf));
    QTextDocument fromFile;
    ASSERT_TRUE(LoadReport(&fromFile, QString::fromStdString(path), true));
    const QByteArray bytes = QByteArray::fromStdString(rtf);
    QTextDocument fromMemory;
    ASSERT_TRUE(ReadRtf(bytes, &fromMemory));
    EXPECT_TRUE(bytes == QByteArray::fromStdString(rtf));
    ASSERT_EQ(fromFile.blockCount(), fromMemory.blockCount());
    EXPECT_TRUE(fromFile.toRawText() == fromMemory.toRawText());
    const QString last = fromFile.lastBlock().text();
    EXPECT_TRUE(last.startsWith(QString::fromUtf16(u"\u7B2C ")) && last.endsWith(QString::fromUtf16(u" \u884C M = -12.5 kN.m")))
        << last.toStdString();
}

TEST_F(RtfIo, AwkwardTextReportsLoadAsTheBookOrGoThroughIt) {
    WorkFolder work;
    work.Write("PJ.DXF", "0\nEOF\n");
    StubPictures pictures;
    const std::string block = kv::report::ScriptBlock("InsertDxf=PJ.DXF");
    const struct {
        const char* name;
        std::string bytes;
        bool direct;  // loaded without the book
    } cases[] = {
        {"a script block broken over two lines", "a\n" + block.substr(0, 20) + "\n" + block.substr(20) + "\nb\n", true},
        {"a script start without its end", "a\n%%%[VanjoroScript%%%InsertDxf=PJ.DXF\nb\n" + block + "\n", true},
        {"a script end before any start", "%%%VanjoroScript]%%%\n" + block + "\n", true},
        {"100,000 empty lines", std::string(100000, '\n'), true},
        {"a single line of a megabyte", std::string(1 << 20, 'x') + "\n", true},
        {"a line of a megabyte of Chinese", kv::platform::Utf8ToGbkLossy(std::string(1 << 20, 'y') + "中文\n"), true},
        {"tabs", "a\tb\n\t\n", false},
        {"a lone carriage return", "a\rb\nc\n", false},
        {"a bell and an escape", "a\x07" "b\x1b" "c\n", false},
        {"a DEL", "a\x7f" "b\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument direct, read;
        ASSERT_EQ(LoadBothWays(work, c.bytes, direct, read), c.direct);
        if (!c.direct) continue;
        EXPECT_EQ(direct.toPlainText(), read.toPlainText());
        EXPECT_EQ(RunScripts(direct), RunScripts(read));
        EXPECT_EQ(direct.toPlainText(), read.toPlainText());
        EXPECT_EQ(WriteRtf(direct), WriteRtf(read));
    }
}

// An engineer's edits in a text report shown straight from its lines, split
// into paragraphs first as the report view does before an edit, save as the
// same edits in the book made of it. Positions are the same in both: a line
// separator takes one, as a paragraph's end does.
TEST_F(RtfIo, EditsInATextReportSaveAsTheSameEditsInItsBook) {
    WorkFolder work;
    std::string lines;
    for (int k = 1; k <= 140; ++k) lines += k % 7 == 0 ? "\n" : "第 " + std::to_string(k) + " 行 弯矩 12.5\n";
    lines = kv::platform::Utf8ToGbkLossy(lines);
    const struct {
        const char* name;
        std::function<void(QTextCursor&)> edit;
    } cases[] = {
        {"Enter inside a line", [](QTextCursor& c) { c.setPosition(40); c.insertBlock(); }},
        {"Shift+Enter inside a line", [](QTextCursor& c) { c.setPosition(40); c.insertText(QString(QChar::LineSeparator)); }},
        {"Shift+Enter at a line's end", [](QTextCursor& c) {
             c.setPosition(static_cast<int>(c.document()->toPlainText().indexOf("\n", 40)));
             c.insertText(QString(QChar::LineSeparator));
         }},
        {"text typed over lines of two blocks", [](QTextCursor& c) {
             c.setPosition(700);
             c.setPosition(1300, QTextCursor::KeepAnchor);
             c.insertText("新");
         }},
        {"text typed on an empty line", [](QTextCursor& c) {
             c.setPosition(static_cast<int>(c.document()->toPlainText().indexOf("\n\n")) + 1);
             c.insertText("新");
         }},
        {"two paragraphs pasted inside a line", [](QTextCursor& c) {
             c.setPosition(40);
             ASSERT_TRUE(InsertRtf("{\\rtf1\\ansi x\\par y\\par}", c));
         }},
        {"lines deleted", [](QTextCursor& c) {
             c.setPosition(30);
             c.setPosition(90, QTextCursor::KeepAnchor);
             c.removeSelectedText();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument direct, read;
        ASSERT_TRUE(LoadBothWays(work, lines, direct, read));
        const QByteArray book = WriteRtf(direct);
        SplitReportLines(&direct);
        EXPECT_EQ(WriteRtf(direct), book) << "the lines split as they are saved";
        EXPECT_TRUE(PageOf(direct) == PageOf(read)) << "and shown as the book's paragraphs";
        EXPECT_FALSE(direct.isModified());
        ASSERT_EQ(direct.toPlainText(), read.toPlainText());
        QTextCursor inDirect(&direct), inRead(&read);
        c.edit(inDirect);
        c.edit(inRead);
        EXPECT_EQ(direct.toPlainText(), read.toPlainText());
        EXPECT_EQ(WriteRtf(direct).toStdString(), WriteRtf(read).toStdString());
        direct.undo();
        read.undo();
        EXPECT_EQ(WriteRtf(direct).toStdString(), WriteRtf(read).toStdString()) << "after undo";
    }
}


// The HTML of a text report's split lines is written a few thousand lines at a
// time: joined, the pieces are the HTML of the whole document split at once,
// byte for byte, and the report is left as it was. Pieces meet between blocks
// of lines of every kind (empty lines, a picture, coloured text, a line block's
// own formats) and never inside a table or a list.
TEST_F(RtfIo, AReportsHtmlWrittenInPiecesIsTheHtmlOfItsSplitLines) {
    WorkFolder work;
    work.Write("PJ.DXF", "0\nEOF\n");
    const kv::report::PictureMaker maker = kv::report::SetPictureMaker([](const std::string&, int w, int h, std::string& png) {
        png = PngOf(w, h, Qt::red);
        return true;
    });
    std::string lines;
    for (int k = 1; k <= 13000; ++k) {
        if (k % 61 == 0 || k % 4096 < 3) lines += "\n";
        else if (k % 4000 == 5) lines += kv::report::ScriptBlock("InsertDxf=PJ.DXF") + "\n";
        else if (k % 997 == 0) lines += "前 " + kv::report::TextStyleBlock("红字", 255, 1.5) + " 后\n";
        else lines += "第 " + std::to_string(k) + " 行 <弯矩> & " + std::to_string(k * 1.5) + "\n";
    }
    const std::string text = work.path() + "text.txt";
    ASSERT_TRUE(kv::platform::WriteFileAtomically(text, kv::platform::Utf8ToGbkLossy(lines)));
    auto lineStart = [](const QTextDocument& doc, int k) {
        return static_cast<int>(doc.toPlainText().indexOf(QStringLiteral("第 %1 行").arg(k)));
    };
    const struct {
        const char* name;
        std::function<void(QTextDocument&)> change;
    } cases[] = {
        {"the report as loaded", [](QTextDocument&) {}},
        {"a title, a font of its own and a background", [](QTextDocument& doc) {
             doc.setMetaInformation(QTextDocument::DocumentTitle, "计算书 <1>");
             doc.setDefaultFont(QFont("Noto Sans CJK SC", 13));
             QTextFrameFormat root = doc.rootFrame()->frameFormat();
             root.setBackground(QColor(250, 250, 200));
             doc.rootFrame()->setFrameFormat(root);
         }},
        {"a table and a list among the lines, where pieces would meet", [&](QTextDocument& doc) {
             QTextCursor at(&doc);
             at.setPosition(lineStart(doc, 4090));
             at.insertBlock();
             QTextTable* table = at.insertTable(3, 2);
             table->cellAt(1, 1).firstCursorPosition().insertText("格");
             at.setPosition(lineStart(doc, 8150));
             at.insertBlock();
             at.insertList(QTextListFormat::ListDecimal);
             for (int k = 0; k < 200; ++k) at.insertText(QString::number(k)), at.insertBlock();
         }},
        {"a frame of the document's own with a border", [](QTextDocument& doc) {
             QTextFrameFormat root = doc.rootFrame()->frameFormat();
             root.setBorder(2);
             doc.rootFrame()->setFrameFormat(root);
         }},
        {"nothing", [](QTextDocument& doc) { doc.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(text)));
        c.change(doc);
        const QString raw = doc.toRawText();
        const QByteArray written = SplitReportHtml(doc);
        EXPECT_TRUE(doc.toRawText() == raw) << "the report is left as it was";
        SplitReportLines(&doc);
        const QByteArray expected = doc.toHtml().toUtf8();
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
    }
    kv::report::SetPictureMaker(maker);
}

// The report's HTML for other programs is written paragraph by paragraph:
// a text report's blocks of lines give the same HTML, byte for byte, as its
// book's paragraphs, and Qt's HTML reader reads back every paragraph with its
// text (markup characters and spaces included) and its fonts, sizes, weight,
// slant, underline and colours; a report with a table goes through Qt's writer.
TEST_F(RtfIo, AReportsHtmlReadsBackAsItsBook) {
    WorkFolder work;
    std::string lines;
    for (int k = 1; k <= 700; ++k)
        lines += k % 13 == 0 ? "\n" : "第 " + std::to_string(k) + " 行  <弯矩> & \"M\" = " + std::to_string(k * 1.5) + "\n";
    const std::string text = work.path() + "text.txt";
    ASSERT_TRUE(kv::platform::WriteFileAtomically(text, kv::platform::Utf8ToGbkLossy(lines)));
    QTextDocument doc;
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(text)));
    ASSERT_LT(doc.blockCount(), 100) << "shown from its lines";
    // Fonts and colours over parts of lines and whole blocks of lines.
    QTextCursor at(&doc);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    red.setFontPointSize(14);
    red.setFontWeight(QFont::Bold);
    at.setPosition(30);
    at.setPosition(900, QTextCursor::KeepAnchor);
    at.mergeCharFormat(red);
    QTextCharFormat slanted;
    slanted.setFontItalic(true);
    slanted.setFontUnderline(true);
    at.setPosition(5000);
    at.setPosition(5017, QTextCursor::KeepAnchor);
    at.mergeCharFormat(slanted);
    // Right to left, with stops of its own.
    QTextBlockFormat rightToLeft;
    rightToLeft.setLayoutDirection(Qt::RightToLeft);
    rightToLeft.setTabPositions({QTextOption::Tab(40, QTextOption::LeftTab), QTextOption::Tab(120, QTextOption::RightTab)});
    at.select(QTextCursor::Document);
    at.mergeBlockFormat(rightToLeft);
    std::unique_ptr<QTextDocument> book(doc.clone());
    SplitReportLines(book.get());
    ASSERT_EQ(book->blockCount(), 700);

    const QByteArray html = ReportHtml(doc);
    EXPECT_TRUE(html == ReportHtml(*book)) << "the lines' HTML is the book's";
    QTextDocument read;
    read.setHtml(QString::fromUtf8(html));
    ASSERT_EQ(read.blockCount(), book->blockCount());
    int rightToLeftParagraphs = 0;
    for (QTextBlock b = book->begin(), r = read.begin(); b.isValid(); b = b.next(), r = r.next()) {
        ASSERT_EQ(r.text(), b.text()) << "paragraph " << b.blockNumber();
        EXPECT_EQ(r.blockFormat().layoutDirection() == Qt::RightToLeft, b.blockFormat().layoutDirection() == Qt::RightToLeft)
            << "paragraph " << b.blockNumber();
        rightToLeftParagraphs += b.blockFormat().layoutDirection() == Qt::RightToLeft;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QTextCursor there(&read);
            there.setPosition(r.position() + (f.position() - b.position()) + 1);
            const QTextCharFormat got = there.charFormat(), want = f.charFormat();
            SCOPED_TRACE("paragraph " + std::to_string(b.blockNumber()));
            EXPECT_EQ(got.fontPointSize(), want.fontPointSize());
            EXPECT_EQ(got.fontWeight(), want.fontWeight());
            EXPECT_EQ(got.fontItalic(), want.fontItalic());
            EXPECT_EQ(got.fontUnderline(), want.fontUnderline());
            EXPECT_EQ(got.foreground().color(), want.foreground().color());
        }
    }
    EXPECT_EQ(rightToLeftParagraphs, 700);
    // Qt's reader takes no tab stops: the paragraphs carry them as word
    // processors read them, from the first line's start, in points.
    EXPECT_TRUE(html.contains("tab-stops:30pt right 90pt;")) << html.left(2000).toStdString();

    at.setPosition(0);
    at.insertTable(2, 2);
    const QByteArray tabled = ReportHtml(doc);
    EXPECT_TRUE(tabled.contains("<table")) << "written by Qt's writer";
    QTextDocument withTable;
    withTable.setHtml(QString::fromUtf8(tabled));
    EXPECT_TRUE(withTable.toPlainText().contains(QStringLiteral("第 699 行  <弯矩> & \"M\"")));
}

}  // namespace
}  // namespace kv::report::ui

namespace kv::report::ui {
namespace {

// A book of some reports: headings in two fonts and sizes, formulas with sub-
// and superscripts, coloured text, tables with a filled cell, pictures.
QByteArray BookOfReports(const std::string& path, int sections = 40) {
    kv::report::CRTF rtf;
    EXPECT_TRUE(rtf.Open(path.c_str()));
    const std::string png = PngOf(60, 30, Qt::darkGreen);
    kv::report::ReportTable table;
    table.columnWidths = {150, 80, 80};
    table.rows = {{{"门洞宽", {}, {}, 0}, {"1000", {}, {}, 2}, {"mm", {}, {}, 0}},
                  {{"失败", kv::report::WinRGB(255, 0, 0), {}, 0}, {"q`c~", {}, {}, 0}, {"1.5", {}, {}, 1}}};
    for (int section = 0; section < sections; ++section) {
        rtf.SetCurTextStyle(section % 2, 21 + section % 3 * 6, 1, 1, section % 2, 0);
        rtf.InsertText("%d 计算过程及计算结果\n", section);
        rtf.SetCurTextStyle(0, 21, 1, 0, 0, 0);
        rtf.InsertFormula("M=q`i*sin(Greek(b))*mark(l,2,2)");
        rtf.InsertText("\n");
        rtf.InsertTable(table, 4, 50, 0, 1, 1);
        for (int k = 0; k < 12; ++k)
            rtf.InsertText("    q`h~(N/mm)  %-10.3f \x01" "06%-10.3f\x01" "01 mm^2~ 配筋率 %.2f%%\n", k * 1.5, k * 2.25,
                           k * 0.01);
        if (section % 5 == 0) {
            rtf.InsertPicture(png, 60, 30);
            rtf.InsertText("\n");
        }
    }
    QByteArray bytes = QByteArray::fromStdString(rtf.Rtf());
    rtf.Discard();
    return bytes;
}

// The properties of a format but a picture's name, which each read makes anew.
QMap<int, QVariant> Kept(const QTextFormat& format) {
    QMap<int, QVariant> properties = format.properties();
    properties.remove(QTextFormat::ImageName);
    return properties;
}

// Two documents alike: block for block the same text in the same formats, the
// same tables with the same cells, the same pictures, the same formats held,
// and neither modified nor with anything to undo.
void ExpectSameDocument(const QTextDocument& expected, const QTextDocument& read) {
    ASSERT_EQ(read.blockCount(), expected.blockCount());
    EXPECT_TRUE(read.toRawText() == expected.toRawText());
    EXPECT_EQ(read.allFormats().size(), expected.allFormats().size());
    QTextBlock a = expected.begin(), b = read.begin();
    for (int n = 0; a.isValid() && b.isValid(); a = a.next(), b = b.next(), ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(Kept(b.blockFormat()), Kept(a.blockFormat()));
        ASSERT_EQ(Kept(b.charFormat()), Kept(a.charFormat()));
        const QTextCursor at(a), bt(b);
        QTextTable* ta = at.currentTable();
        QTextTable* tb = bt.currentTable();
        ASSERT_EQ(ta != nullptr, tb != nullptr);
        if (ta) {
            EXPECT_EQ(Kept(tb->format()), Kept(ta->format()));
            const QTextTableCell ca = ta->cellAt(at), cb = tb->cellAt(bt);
            EXPECT_EQ(cb.row(), ca.row());
            EXPECT_EQ(cb.column(), ca.column());
            EXPECT_EQ(Kept(cb.format()), Kept(ca.format()));
        }
        auto fa = a.begin(), fb = b.begin();
        for (; !fa.atEnd() && !fb.atEnd(); ++fa, ++fb) {
            ASSERT_TRUE(fb.fragment().text() == fa.fragment().text());
            const QTextCharFormat ea = fa.fragment().charFormat(), eb = fb.fragment().charFormat();
            ASSERT_EQ(Kept(eb), Kept(ea));
            if (ea.isImageFormat()) {
                const auto bytes = [](const QTextDocument& doc, const QTextCharFormat& f) {
                    return doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).toByteArray();
                };
                EXPECT_TRUE(bytes(read, eb) == bytes(expected, ea));
                EXPECT_FALSE(bytes(read, eb).isEmpty());
            }
        }
        ASSERT_TRUE(fa.atEnd() && fb.atEnd());
    }
    EXPECT_FALSE(read.isModified());
    EXPECT_FALSE(read.isUndoAvailable());
}

}  // namespace

// A book read a piece at a time, the first in place of what the document held,
// is the book read at once, however the pieces go: a paragraph at a time, the
// rest at once after a few, or from its file.
TEST_F(RtfIo, ABookReadInPiecesIsTheBookReadAtOnce) {
    WorkFolder work;
    const QByteArray rtf = BookOfReports(work / "book.rtf");
    ASSERT_TRUE(kv::platform::WriteFileAtomically(work / "book.rtf", rtf.toStdString()));
    QTextDocument whole;
    ASSERT_TRUE(ReadRtf(rtf, &whole));
    ASSERT_GT(whole.rootFrame()->childFrames().size(), 30);
    ASSERT_GT(ImageCount(whole), 5);
    using std::chrono::milliseconds;
    const struct {
        const char* how;
        bool fromFile;
        int pieces;  // read one paragraph at a time before the rest at once; -1: all so
    } cases[] = {{"a paragraph at a time", false, -1}, {"the rest at once after a few", false, 5},
                 {"from its file", true, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QTextDocument doc;
        QTextCursor(&doc).insertText("an earlier report");
        doc.setModified(false);
        int pieces = 0;
        if (c.fromFile) {
            auto load = StartLoadingReport(&doc, QString::fromStdString(work / "book.rtf"), true, milliseconds(0));
            ASSERT_TRUE(load);
            EXPECT_FALSE(load->Whole());
            EXPECT_FALSE(doc.toPlainText().contains("earlier"));
            for (bool done = load->Whole(); !done; done = load->ReadOn(milliseconds(0))) ++pieces;
        } else {
            auto read = RtfPieces::Start(rtf, &doc, milliseconds(0));
            ASSERT_TRUE(read);
            EXPECT_FALSE(read->Whole());
            EXPECT_FALSE(doc.toPlainText().contains("earlier"));
            EXPECT_LT(doc.characterCount(), 200) << "a first piece of a paragraph or so";
            for (; !read->Whole() && (c.pieces < 0 || pieces < c.pieces); ++pieces) read->ReadOn(milliseconds(0));
            if (!read->Whole()) read->ReadAll();
            EXPECT_TRUE(read->Whole());
        }
        if (c.pieces < 0) {
            EXPECT_GT(pieces, 400) << "each piece ends after a paragraph outside a table";
        }
        ExpectSameDocument(whole, doc);
        EXPECT_EQ(WriteRtf(doc), WriteRtf(whole));
    }
}

// A piece that put a table in may stay open from one turn of the reading to
// the next, its text in the document before its change is told: ending it
// makes the document look through all its frames. However the reading goes on
// from there (in more turns, the rest at once, or dropped) the document ends as
// the book read at once, or as the part read so far, all of it told, its
// tables among its frames, unmodified and with undo back. Text put in by
// another hand meanwhile ends the reading where it stands.
TEST_F(RtfIo, APieceLeftOpenBetweenTurnsEndsAsTheBookReadAtOnce) {
    WorkFolder work;
    const QByteArray rtf = BookOfReports(work / "book.rtf", 400);
    QTextDocument whole;
    ASSERT_TRUE(ReadRtf(rtf, &whole));
    using std::chrono::milliseconds;
    enum class Then { Turns, RestAtOnce, Dropped, TextPutIn };
    const struct {
        const char* how;
        Then then;
    } cases[] = {{"read on in turns", Then::Turns},
                 {"the rest read at once", Then::RestAtOnce},
                 {"the reading dropped", Then::Dropped},
                 {"text put in by another hand", Then::TextPutIn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QTextDocument doc;
        UseReportLayout(&doc);
        doc.setPageSize(QSizeF(600, 800));
        int told = 0;
        QObject::connect(&doc, &QTextDocument::contentsChange, [&](int, int, int) { told = doc.characterCount(); });
        auto read = RtfPieces::Start(rtf, &doc, milliseconds(0));
        ASSERT_TRUE(read);
        // Turns of a millisecond: a piece that puts a table in stays open once
        // the look through the frames takes more than a little of one.
        for (int turns = 0; told == doc.characterCount() && !read->Whole() && turns < 100000; ++turns)
            read->ReadOn(milliseconds(1));
        ASSERT_NE(told, doc.characterCount()) << "a piece left open";
        ASSERT_FALSE(read->Whole());
        const QString before = doc.toRawText();
        switch (c.then) {
            case Then::Turns:
                for (int turns = 0; !read->Whole() && turns < 100000; ++turns) read->ReadOn(milliseconds(1));
                break;
            case Then::RestAtOnce:
                read->ReadAll();
                break;
            case Then::Dropped:
                read.reset();
                break;
            case Then::TextPutIn:
                QTextCursor(&doc).insertText("x");
                for (int turns = 0; !read->Whole() && turns < 3; ++turns) read->ReadOn(milliseconds(1));
                EXPECT_TRUE(read->Whole());
                break;
        }
        EXPECT_EQ(told, doc.characterCount()) << "all of it told";
        EXPECT_TRUE(doc.isUndoRedoEnabled());
        if (c.then == Then::Turns || c.then == Then::RestAtOnce) {
            EXPECT_TRUE(read->Whole());
            ExpectSameDocument(whole, doc);
            EXPECT_EQ(WriteRtf(doc), WriteRtf(whole));
            EXPECT_EQ(doc.rootFrame()->childFrames().size(), whole.rootFrame()->childFrames().size());
            continue;
        }
        const QString part = c.then == Then::TextPutIn ? "x" + before : before;
        EXPECT_TRUE(doc.toRawText() == part);
        // Its tables, each whole, are the frames it lists.
        EXPECT_EQ(doc.rootFrame()->childFrames().size(), before.count(QChar(0xFDD1)));
        EXPECT_GT(before.count(QChar(0xFDD1)), 0);
        EXPECT_FALSE(doc.isModified());
    }
}

// A report read a piece at a time is the engineer's file, which another
// program may cut short meanwhile (a copy put over it in place, a word
// processor saving it): the reading goes on with what the file held when it
// began, or ends early, and the program goes on.
TEST_F(RtfIo, AReportCutShortByAnotherProgramWhileItIsReadInPiecesLeavesTheProgramRunning) {
    WorkFolder work;
    const std::string path = work / "book.rtf";
    const QByteArray rtf = BookOfReports(path);
    ASSERT_TRUE(kv::platform::WriteFileAtomically(path, rtf.toStdString()));
    using std::chrono::milliseconds;
    // Read in a child of this process, so that a reading that ends the program
    // fails the test and leaves the work folder to be removed.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const off_t left : {off_t{0}, off_t{4096}}) {
        SCOPED_TRACE(left);
        ASSERT_TRUE(kv::platform::WriteFileAtomically(path, rtf.toStdString()));
        EXPECT_EXIT(
            {
                QTextDocument doc;
                auto load = StartLoadingReport(&doc, QString::fromStdString(path), true, milliseconds(0));
                if (!load || load->Whole()) std::_Exit(2);
                // In place, as `cp` or a word processor's save does: the same file, shorter.
                if (::truncate(path.c_str(), left) != 0) std::_Exit(3);
                load->ReadAll();
                std::_Exit(load->Whole() ? 0 : 4);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// A reading in pieces ends where the document does not stay its own: the
// document gone, or its text replaced between two pieces (the rest would go
// after text that is not the book's). A format changed meanwhile stops nothing.
TEST_F(RtfIo, AReadingInPiecesEndsWhenTheDocumentIsNoLongerItsOwn) {
    WorkFolder work;
    const QByteArray rtf = BookOfReports(work / "book.rtf", 10);
    QTextDocument whole;
    ASSERT_TRUE(ReadRtf(rtf, &whole));
    using std::chrono::milliseconds;
    {
        auto doc = std::make_unique<QTextDocument>();
        auto read = RtfPieces::Start(rtf, doc.get(), milliseconds(0));
        ASSERT_TRUE(read);
        doc.reset();
        EXPECT_TRUE(read->ReadOn(milliseconds(0)));
        EXPECT_TRUE(read->Whole());
    }
    for (bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "text replaced" : "the default font changed and back");
        QTextDocument doc;
        auto read = RtfPieces::Start(rtf, &doc, milliseconds(0));
        ASSERT_TRUE(read);
        read->ReadOn(milliseconds(0));
        if (replaced) {
            doc.setPlainText("another report");
        } else {
            // The view's own change of the document's look: no text in or out.
            doc.setDefaultFont(QFont("Courier", 15));
            doc.setDefaultFont(whole.defaultFont());
        }
        read->ReadAll();
        EXPECT_TRUE(read->Whole());
        if (replaced) {
            EXPECT_EQ(doc.toPlainText(), QString("another report"));
        } else {
            ExpectSameDocument(whole, doc);
        }
    }
}

}  // namespace kv::report::ui

namespace kv::report::ui {
namespace {

// A copy of a text report shown from its blocks of lines makes its part's
// document straight from the blocks' formats and the text as loaded: for any
// selection, its RTF, HTML and text are those of the part taken as a fragment
// also when it is made on another thread after the report has changed, and a
// part holding lines made paragraphs is left to the fragment.
TEST_F(RtfIo, APartOfBlocksOfLinesIsTheSamePartAsItsFragment) {
    WorkFolder work;
    std::string text;
    for (int k = 1; k <= 300; ++k) {
        if (k % 7 == 0 || k == 64 || k == 65) text += "\n";
        else if (k == 3 || k == 150) text += kv::report::ScriptBlock("InsertDxf=PJ.DXF") + "\n";  // a picture
        else if (k == 20) text += kv::report::ScriptBlock("InsertDxf=/dev/zero") + "\n";  // refused: a text
        else if (k == 40) text += "前 " + kv::report::TextStyleBlock("红字", 255, 1.5) + " 后\n";
        else if (k == 129) text += kv::report::TextStyleBlock("蓝字", 0xFF0000, 2) + "\n";
        else text += "第 " + std::to_string(k) + " 行 弯矩 " + std::to_string(k * 1.5) + " <a & b>\n";
    }
    const std::string path = work.path() + "report.txt";
    ASSERT_TRUE(kv::platform::WriteFileAtomically(path, kv::platform::Utf8ToGbkLossy(text)));
    QTextDocument doc;
    doc.documentLayout();  // changes are told to a document with a layout
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(path)));
    ScriptHooks hooks;
    hooks.drawingPicture = [](const std::string&, std::string& png) {
        png = PngOf(8, 4, Qt::red);
        return true;
    };
    ASSERT_EQ(RunScripts(doc, hooks), 5);
    ASSERT_FALSE(KnownRawText(doc).isNull());
    const QString plain = doc.toPlainText();
    const auto line = [&plain](int k) {  // where 1-based line k starts
        qsizetype at = 0;
        for (int n = 1; n < k; ++n) at = plain.indexOf(u'\n', at) + 1;
        return static_cast<int>(at);
    };
    const int end = doc.characterCount() - 1;
    const struct {
        const char* what;
        int first, last;
    } cases[] = {
        {"the whole report", 0, end},
        {"the whole report, drawn from its end", end, 0},
        {"inside one line", line(10) + 2, line(10) + 5},
        {"inside a line to inside another block's", line(30) + 1, line(200) + 4},
        {"from a line's start to the start of a line of text", line(8), line(12)},
        {"to the start of an empty line", line(9), line(14)},
        {"to the start of a block", line(50), line(66)},
        {"from a block's start to its end", line(66), line(129)},
        {"from an empty line to the report's end", line(14), end},
        {"a picture alone", line(3), line(3) + 1},
        {"from a picture to the next line", line(3), line(4)},
        {"over a refused drawing's text", line(19) + 2, line(21) + 1},
        {"a text in a colour of its own and the text around it", line(40) + 1, line(40) + 4},
        {"from a line in another format alone", line(129), line(131)},
        {"the last character", end - 1, end},
        {"one empty line", line(14), line(15)},
    };
    const auto forms = [](const QTextDocument& part) {
        return std::make_tuple(WriteRtfOfPart(part).toStdString(), ReportHtml(part).toStdString(), part.toRawText());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<const LinesPart> lines = LinesPart::Take(doc, c.first, c.last);
        ASSERT_NE(lines, nullptr);
        const auto expected = forms(*DocumentOf(TakePart(doc, c.first, c.last)));
        EXPECT_EQ(forms(*lines->Document()), expected);
    }

    // Taken, then the report typed over: the part made on another thread is
    // still the one taken.
    const int first = line(5) + 1, last = line(160) + 2;
    const auto expected = forms(*DocumentOf(TakePart(doc, first, last)));
    const std::shared_ptr<const LinesPart> lines = LinesPart::Take(doc, first, last);
    ASSERT_NE(lines, nullptr);
    QTextCursor(&doc).insertText("typed over");
    QTextCursor at(&doc);
    at.setPosition(line(100));
    at.setPosition(line(102), QTextCursor::KeepAnchor);
    at.removeSelectedText();
    std::tuple<std::string, std::string, QString> aside;
    std::thread([&] { aside = forms(*lines->Document()); }).join();
    EXPECT_EQ(aside, expected);

    // The part shares nothing with the report: the text known is followed
    // through the changes, not let go.
    EXPECT_FALSE(KnownRawText(doc).isNull());

    // Lines made paragraphs within the part: the fragment takes it.
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(path)));
    SplitLineAt(&doc, line(30) + 1);
    EXPECT_EQ(LinesPart::Take(doc, line(29), line(31)), nullptr);
    EXPECT_NE(LinesPart::Take(doc, line(50), line(52)), nullptr);
    // Nothing selected, or the text no longer known: nothing to take.
    EXPECT_EQ(LinesPart::Take(doc, line(50), line(50)), nullptr);
    KnowRawText(&doc, QString());
    EXPECT_EQ(LinesPart::Take(doc, line(50), line(52)), nullptr);

    // Taken, then another report read in its place before the part's
    // document is made: the part is still the one taken.
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(path)));
    const auto before = forms(*DocumentOf(TakePart(doc, line(40), line(140))));
    const std::shared_ptr<const LinesPart> taken = LinesPart::Take(doc, line(40), line(140));
    ASSERT_NE(taken, nullptr);
    const std::string other = work.path() + "other.txt";
    ASSERT_TRUE(kv::platform::WriteFileAtomically(other, kv::platform::Utf8ToGbkLossy("另一份计算书\n第二行\n")));
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(other)));
    EXPECT_EQ(forms(*taken->Document()), before);
}

}  // namespace
}  // namespace kv::report::ui

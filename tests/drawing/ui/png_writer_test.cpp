// The palette PNG writer of report pictures, read back by Qt's PNG reader
// (libpng): every pixel as it was at each depth the number of colours gives;
// pictures a palette cannot hold are refused.
#include "drawing/png_writer.h"

#include "support/qt_app.h"
#include "support/report_pixels.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct Picture {
    const char* name;
    int width, height;
    std::size_t stride;
    std::function<std::uint32_t(int x, int y)> pixel;
};

std::vector<std::uint32_t> Pixels(const Picture& p) {
    std::vector<std::uint32_t> out(p.stride * static_cast<std::size_t>(p.height), 0x12345678u);  // padding: not opaque
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) out[static_cast<std::size_t>(y) * p.stride + x] = p.pixel(x, y);
    return out;
}

// Pictures at every depth, with runs, partly used last bytes and padded rows.
const std::vector<Picture>& Cases() {
    static const std::vector<Picture> cases = {
        {"one white pixel", 1, 1, 1, [](int, int) { return 0xFFFFFFFFu; }},
        {"every pixel its own colour", 7, 5, 7,
         [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 0x2301 + y * 0x450067); }},
        // Paper with a frame, a vertical line, blank rows repeating and one red dot.
        {"a drawing", 300, 120, 300,
         [](int x, int y) {
             if (y == 0 || y == 119 || x == 0 || x == 299) return 0xFF000000u;
             if (x == 150) return 0xFF0000FFu;
             if (x == 40 && y == 60) return 0xFFFF0000u;
             return 0xFFFFFFFFu;
         }},
        {"rows wider than the picture", 9, 4, 16, [](int x, int y) { return x == y ? 0xFF00FF00u : 0xFFFFFFFFu; }},
        {"one repeated row after another", 3, 40, 3, [](int x, int) { return 0xFF000000u | 0x101010u * (x + 1); }},
        {"a one-pixel column repeating", 1, 6, 1, [](int, int y) { return y < 3 ? 0xFFFFFFFFu : 0xFF123456u; }},
        // Runs of every length round the longest copy (86 pixels), bright and dark.
        {"runs of 1 to 300 pixels", 2000, 3, 2000,
         [](int x, int y) {
             int start = 0, len = 1;
             while (start + len <= x) start += len++;
             return (len + y) % 2 ? 0xFFF0E0D0u : 0xFF0A9080u + static_cast<std::uint32_t>(y);
         }},
        // Every one of 256 colours, scattered: a full palette at eight bits.
        {"noise of 256 colours", 257, 33, 260,
         [](int x, int y) {
             std::uint32_t v = static_cast<std::uint32_t>(x * 7919 + y * 104729);
             v ^= v << 13, v ^= v >> 17, v ^= v << 5;
             return 0xFF000000u | (v % 256) * 0x010305u;
         }},
        // Noise that compresses to more than the writer sets out at first.
        {"noise of 256 colours over many rows", 400, 500, 400,
         [](int x, int y) {
             std::uint32_t v = static_cast<std::uint32_t>(x * 7919 + y * 104729 + 17);
             v ^= v << 13, v ^= v >> 17, v ^= v << 5;
             return 0xFF000000u | (v % 256) * 0x010305u;
         }},
        // Two, three and five colours: one, two and four bits a pixel, with rows
        // whose last byte is only partly used.
        {"two colours", 13, 3, 13, [](int x, int y) { return (x + y) % 3 ? 0xFFFFFFFFu : 0xFF000000u; }},
        {"three colours", 7, 2, 7, [](int x, int) { return 0xFF000000u | static_cast<std::uint32_t>(x % 3) * 0x7F0000u; }},
        {"five colours", 11, 3, 11, [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>((x + y) % 5) * 0x303030u; }},
    };
    return cases;
}

TEST(PngWriter, ReadsBackPixelForPixel) {
    kv::test::EnsureQtApp();
    for (const Picture& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> pixels = Pixels(c);
        std::string png;
        ASSERT_TRUE(kv::drawing::EncodePalettePng(pixels.data(), c.width, c.height, c.stride, png));
        QImage back;
        ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
        ASSERT_EQ(back.width(), c.width);
        ASSERT_EQ(back.height(), c.height);
        EXPECT_FALSE(back.hasAlphaChannel());
        back = back.convertToFormat(QImage::Format_ARGB32);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) wrong += back.pixel(x, y) != c.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// A picture comes out the same to the byte whenever it is made: a report made
// again from the same drawings compares equal to the one saved before. The
// checksums are of the pictures as the writer compresses them; the pixels
// they decode to are held above.
TEST(PngWriter, WritesTheKeptBytes) {
    const std::map<std::string, std::pair<std::size_t, std::uint32_t>> expected = {
        {"one white pixel", {82, 0x236CA379u}},
        {"every pixel its own colour", {222, 0x9F05B6B3u}},
        {"a drawing", {156, 0x38206BABu}},
        {"rows wider than the picture", {95, 0x82C0F64Eu}},
        {"one repeated row after another", {91, 0xC6D83416u}},
        {"a one-pixel column repeating", {95, 0x1EF0AD4Au}},
        {"runs of 1 to 300 pixels", {397, 0x3EC46225u}},
        {"noise of 256 colours", {8471, 0xCFC62341u}},
        {"noise of 256 colours over many rows", {168728, 0xC6130E92u}},
        {"two colours", {92, 0x5872ADEBu}},
        {"three colours", {92, 0x7F186B00u}},
        {"five colours", {113, 0xCFA39FC1u}},
    };
    for (const Picture& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> pixels = Pixels(c);
        std::string png;
        ASSERT_TRUE(kv::drawing::EncodePalettePng(pixels.data(), c.width, c.height, c.stride, png));
        const auto crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(png.data()), png.size()));
        const auto it = expected.find(c.name);
        ASSERT_NE(it, expected.end());
        EXPECT_EQ(png.size(), it->second.first);
        EXPECT_EQ(crc, it->second.second);
    }
}

// A report's drawing, as the report pictures are made: print colours on paper,
// unsmoothed, at about the size a report prints (lines of text and dimension
// lines, a frame, hatching). Nearly every row is paper.
QImage ReportLikeDrawing(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font = p.font();
    font.setPixelSize(22);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(20, 20, w - 40, h - 40);
    for (int k = 0; k < 12; ++k) {
        const int y = 80 + k * (h - 160) / 12;
        p.setPen(QPen(k % 3 ? Qt::black : Qt::red, 1));
        p.drawLine(60, y, w - 60, y);
        p.setPen(Qt::blue);
        p.drawText(70 + (k * 37) % 200, y - 6, QString("L%1=%2 mm  Asx=%3").arg(k + 1).arg(3600 + 150 * k).arg(k * 113 % 997));
    }
    p.setPen(QPen(Qt::darkGreen, 2));
    for (int x = 100; x < w - 100; x += 180) p.drawLine(x, 60, x + 40, h - 60);
    return image;
}

// The report pictures are most of a combined report's bytes: the writer
// compresses a drawing about as small as zlib's highest level does (within a
// hundredth), and well below its default level.
TEST(PngWriter, DrawingsCompressAsSmallAsAtZlibsHighestLevel) {
    kv::test::EnsureQtApp();
    for (const QSize size : {QSize(1260, 900), QSize(700, 1260), QSize(1260, 300)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const QImage image = ReportLikeDrawing(size.width(), size.height());
        std::string png;
        ASSERT_TRUE(kv::drawing::EncodePalettePng(reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                                                  image.height(), static_cast<std::size_t>(image.bytesPerLine() / 4), png));
        // The IDAT chunk (the writer makes one) and the rows it holds.
        const std::size_t at = png.find("IDAT");
        ASSERT_NE(at, std::string::npos);
        const std::size_t length = static_cast<unsigned char>(png[at - 4]) << 24 | static_cast<unsigned char>(png[at - 3]) << 16 |
                                   static_cast<unsigned char>(png[at - 2]) << 8 | static_cast<unsigned char>(png[at - 1]);
        const auto* idat = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        std::vector<Bytef> rows(static_cast<std::size_t>(image.width() + 1) * static_cast<std::size_t>(image.height()));
        uLongf rowBytes = static_cast<uLongf>(rows.size());
        ASSERT_EQ(uncompress(rows.data(), &rowBytes, idat, static_cast<uLong>(length)), Z_OK);
        auto compressed = [&](int level) {
            std::vector<Bytef> out(compressBound(rowBytes));
            uLongf bytes = static_cast<uLongf>(out.size());
            EXPECT_EQ(compress2(out.data(), &bytes, rows.data(), rowBytes, level), Z_OK);
            return static_cast<std::size_t>(bytes);
        };
        const std::size_t best = compressed(Z_BEST_COMPRESSION), usual = compressed(Z_DEFAULT_COMPRESSION);
        EXPECT_LE(length * 100, best * 101);
        EXPECT_LE(length * 100, usual * 85) << "a fifth smaller than at zlib's default level";
    }
}

// A hatching of single pixels over a large picture: more runs than the writer
// notes on its first look, so that its rows are looked at again for packing;
// every row reads back as it was.
TEST(PngWriter, AHatchingOfSinglePixelsReadsBackPixelForPixel) {
    kv::test::EnsureQtApp();
    const Picture hatch{"hatch", 1200, 1000, 1200, [](int x, int y) {
                            return (x + y) % 3 == 0 ? 0xFF000000u : (x + 2 * y) % 3 == 0 ? 0xFFFF0000u : 0xFFFFFFFFu;
                        }};
    const std::vector<std::uint32_t> pixels = Pixels(hatch);
    std::string png;
    ASSERT_TRUE(kv::drawing::EncodePalettePng(pixels.data(), hatch.width, hatch.height, hatch.stride, png));
    QImage back;
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    back = back.convertToFormat(QImage::Format_ARGB32);
    int wrongRows = 0;
    for (int y = 0; y < hatch.height; ++y) {
        bool wrong = false;
        for (int x = 0; x < hatch.width; ++x) wrong = wrong || back.pixel(x, y) != hatch.pixel(x, y);
        wrongRows += wrong;
    }
    EXPECT_EQ(wrongRows, 0);
}

// Pictures of one size that differ in a few pixels, made one after the other
// and again: each reads back as its own pixels, and one made again comes out
// as it did the first time. Among them two whose rows differ only by pixels
// swapped as a b b a / b a a b, which keeps the rows' length and the Adler-32
// sum that zlib streams carry: a picture is never given another's rows.
TEST(PngWriter, PicturesMadeOneAfterAnotherKeepTheirOwnPixels) {
    kv::test::EnsureQtApp();
    const int w = 64, h = 40;
    // Twenty colours, all met in the first row: eight bits a pixel, and the
    // same palette in the same order for every picture below.
    auto base = [](int x, int y) -> std::uint32_t {
        if (y == 0) return 0xFF000000u | static_cast<std::uint32_t>(x % 20) * 0x0A0B0Cu;
        return (x * 7 + y * 3) % 23 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
    };
    const std::uint32_t a = base(3, 0), b = base(5, 0);
    struct Case {
        const char* name;
        std::function<std::uint32_t(int, int)> pixel;
    };
    const Case cases[] = {
        {"the drawing", base},
        {"one pixel changed", [&](int x, int y) { return x == 30 && y == 20 ? a : base(x, y); }},
        {"a b b a in a row", [&](int x, int y) { return y == 25 && x >= 10 && x < 14 ? (x == 10 || x == 13 ? a : b) : base(x, y); }},
        {"b a a b in that row", [&](int x, int y) { return y == 25 && x >= 10 && x < 14 ? (x == 10 || x == 13 ? b : a) : base(x, y); }},
    };
    std::vector<std::string> first;
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            SCOPED_TRACE(std::string(c.name) + (round ? ", made again" : ""));
            const std::vector<std::uint32_t> pixels = Pixels({c.name, w, h, static_cast<std::size_t>(w), c.pixel});
            std::string png;
            ASSERT_TRUE(kv::drawing::EncodePalettePng(pixels.data(), w, h, static_cast<std::size_t>(w), png));
            EXPECT_EQ(static_cast<int>(png[24]), 8);
            QImage back;
            ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
            back = back.convertToFormat(QImage::Format_ARGB32);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) wrong += back.pixel(x, y) != c.pixel(x, y);
            EXPECT_EQ(wrong, 0);
            if (round == 0) first.push_back(png);
            else EXPECT_EQ(png, first[k]);
        }
    EXPECT_NE(first[2], first[3]);
}

TEST(PngWriter, TakesTheFewestBitsTheColoursNeed) {
    struct Case {
        int colours;
        int bits;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 4}, Case{16, 4}, Case{17, 8}, Case{256, 8}}) {
        SCOPED_TRACE(c.colours);
        std::vector<std::uint32_t> pixels(256);
        for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = 0xFF000000u | static_cast<std::uint32_t>(k % c.colours);
        std::string png;
        ASSERT_TRUE(kv::drawing::EncodePalettePng(pixels.data(), 16, 16, 16, png));
        EXPECT_EQ(static_cast<int>(png[24]), c.bits);  // IHDR: bit depth
        EXPECT_EQ(static_cast<int>(png[25]), 3);        // colour type: palette
    }
}

TEST(PngWriter, RefusesTransparencyMoreThan256ColoursAndEmptyPictures) {
    {
        std::vector<std::uint32_t> many(257 * 2);
        for (std::size_t k = 0; k < many.size(); ++k) many[k] = 0xFF000000u | static_cast<std::uint32_t>(k % 257);
        std::string png = "old";
        EXPECT_FALSE(kv::drawing::EncodePalettePng(many.data(), 257, 2, 257, png));
        EXPECT_TRUE(png.empty());
    }
    std::vector<std::uint32_t> pixels(12, 0xFFFFFFFFu);
    std::string png = "old";
    pixels[7] = 0x80FFFFFFu;  // half transparent, in a row that differs from the one above
    EXPECT_FALSE(kv::drawing::EncodePalettePng(pixels.data(), 4, 3, 4, png));
    EXPECT_TRUE(png.empty());
    pixels[7] = 0xFFFFFFFFu;
    for (auto [w, h, stride] : {std::tuple{0, 3, 4}, {4, 0, 4}, {-1, 3, 4}, {4, 3, 2}}) {
        png = "old";
        EXPECT_FALSE(kv::drawing::EncodePalettePng(pixels.data(), w, h, static_cast<std::size_t>(stride), png));
        EXPECT_TRUE(png.empty());
    }
    EXPECT_FALSE(kv::drawing::EncodePalettePng(nullptr, 4, 3, 4, png));
}

// The identity tests hold a saved report's pictures as their pixels: the same
// picture compressed otherwise holds the same, a pixel changed or a word of
// the report changed does not.
TEST(PngWriter, ReportPicturesAreHeldByTheirPixels) {
    kv::test::EnsureQtApp();
    const int w = 9, h = 4;
    auto pixel = [](int x, int y) { return x == y ? 0xFF00FF00u : 0xFFFFFFFFu; };
    auto encoded = [&](std::uint32_t changedPixel, bool byQt) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y * w + x)] = pixel(x, y);
        pixels[5] = changedPixel;
        std::string png;
        if (!byQt) {
            EXPECT_TRUE(kv::drawing::EncodePalettePng(pixels.data(), w, h, static_cast<std::size_t>(w), png));
            return png;
        }
        const QImage image(reinterpret_cast<const uchar*>(pixels.data()), w, h, w * 4, QImage::Format_ARGB32);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "PNG", 0));
        return bytes.toStdString();
    };
    auto report = [](const std::string& words, const std::string& png) {
        std::string rtf = "{\\rtf1 " + words + "\\par{\\pict\\pngblip\\picw9\\pich4\\picwgoal135\\pichgoal60\n";
        static const char digits[] = "0123456789abcdef";
        for (std::size_t k = 0; k < png.size(); ++k) {
            rtf += digits[static_cast<unsigned char>(png[k]) >> 4];
            rtf += digits[static_cast<unsigned char>(png[k]) & 15];
            if (k % 64 == 63) rtf += '\n';
        }
        return rtf + "}\\par after}";
    };
    const std::string ours = encoded(pixel(5, 0), false), qts = encoded(pixel(5, 0), true);
    ASSERT_NE(ours, qts) << "two encodings of one picture";
    const std::string held = kv::test::ReportWithPicturesAsPixels(report("before", ours));
    EXPECT_NE(held.find("png 9x4 "), std::string::npos) << held;
    EXPECT_EQ(held.find("\\par after}"), held.size() - 11) << "what follows the picture is kept";
    struct Case {
        const char* name;
        std::string rtf;
        bool same;
    };
    const Case cases[] = {
        {"the same pixels compressed otherwise", report("before", qts), true},
        {"one pixel changed", report("before", encoded(0xFF0000FFu, false)), false},
        {"a word changed", report("betore", ours), false},
        {"a picture that does not decode", report("before", ours.substr(0, ours.size() / 2)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kv::test::ReportWithPicturesAsPixels(c.rtf) == held, c.same);
    }
}

}  // namespace

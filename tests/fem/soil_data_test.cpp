// Soil columns: defaults, the binary form and the text form of the input file.
#include "fem/fem_alloc.h"
#include "fem/soil_data.h"
#include "fem/textinput.h"
#include "fem_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using kv::test::FemFolder;

// The soil section's text read from the start of `f`, as the input reader reads it.
int ReadText(soil_date_xy& column, std::FILE* f) {
    // The reader starts at the file's current position, which here is its start.
    kv::fem::TextInput in(f, "soil file");
    return column.soil_date_xy_read_txt(in);
}

TEST(SoilData, ColumnRoundTripsThroughItsBinaryForm) {
    FemFolder folder;
    soil_date_xy column;
    column.Layer_num = 2;
    column.dmbg = -1.5f;
    column.layers.resize(2);
    column.layers[1].Thick = 7.25f;
    column.layers[1].Type = 4;
    std::FILE* f = std::fopen("col.fb", "wb");
    ASSERT_EQ(column.soil_date_xy_write(f), 1);
    std::fclose(f);
    // The binary form is a 28-byte header and 72 bytes per layer.
    EXPECT_EQ(folder.Read("col.fb").size(), 28u + 2 * 72);

    soil_date_xy back;
    f = std::fopen("col.fb", "rb");
    ASSERT_EQ(back.soil_date_xy_read(f), 1);
    std::fclose(f);
    EXPECT_EQ(back.Layer_num, 2);
    EXPECT_FLOAT_EQ(back.dmbg, -1.5f);
    // Neither jdbg nor spare2 was set, so these checks show that the defaults, -1 and 100, pass
    // through the write and the read unchanged.
    EXPECT_FLOAT_EQ(back.jdbg, -1.0f);
    EXPECT_EQ(back.layers[1].Type, 4);
    EXPECT_FLOAT_EQ(back.layers[1].Thick, 7.25f);
    EXPECT_FLOAT_EQ(back.layers[1].spare2, 100.0f);
}

// A default column has no layers, so the writer refuses it. Reading also refuses a header whose
// count is zero; both give code 301.
TEST(SoilData, ColumnWithoutLayersIsRefused) {
    struct Case {
        const char* what;
        bool write;
        std::string message;
    } cases[] = {{"write", true, "Layer num error in soil_date_xy_write"},
                 {"read", false, "Layer num error in soil_date_xy_read"}};
    for (const Case& c : cases) {
        FemFolder folder;
        soil_date_xy column;
        if (c.write) {
            std::FILE* f = std::fopen("col.fb", "wb");
            EXPECT_EQ(column.soil_date_xy_write(f), 0);
            std::fclose(f);
        } else {
            // 28 zero bytes: a whole header whose layer count is zero.
            folder.Write("col.fb", std::string(28, '\0'));
            std::FILE* f = std::fopen("col.fb", "rb");
            EXPECT_EQ(column.soil_date_xy_read(f), 0);
            std::fclose(f);
        }
        EXPECT_EQ(JS_ERROR_CODE, 301) << c.what;
        EXPECT_TRUE(folder.Told(301, c.message)) << c.what;
    }
}

// The first line gives the layer count, the top elevation and the water level. Each layer line
// gives Type, thickness, unit weight, Es and an optional Es1. When Es1 is missing it keeps 1.5e5;
// Gama1 copies Gama and c is 12, in both cases.
TEST(SoilData, TextReaderTakesTheInputLayout) {
    struct Case {
        const char* text;
        float es1;
    } cases[] = {
        {"1,2.0,-3.0\n5,2.5,19.0,9.0e4\n", 1.5e5f},  // Es1 keeps its default
        {"1,2.0,-3.0\n5,2.5,19.0,9.0e4,1.8e5\n", 1.8e5f},
    };
    for (const Case& c : cases) {
        FemFolder folder;
        folder.Write("soil.txt", c.text);
        std::FILE* f = std::fopen("soil.txt", "r");
        soil_date_xy column;
        ASSERT_EQ(ReadText(column, f), 1) << c.text;
        std::fclose(f);
        ASSERT_EQ(column.layers.size(), 1u) << c.text;
        const soil_layer& L = column.layers[0];
        EXPECT_EQ(L.Type, 5) << c.text;
        EXPECT_FLOAT_EQ(column.dmbg, 2.0f) << c.text;
        EXPECT_FLOAT_EQ(column.dxsbg, -3.0f) << c.text;
        EXPECT_FLOAT_EQ(L.Thick, 2.5f) << c.text;
        EXPECT_FLOAT_EQ(L.Gama, 19.0f) << c.text;
        EXPECT_FLOAT_EQ(L.Gama1, 19.0f) << c.text;
        EXPECT_FLOAT_EQ(L.Es, 9.0e4f) << c.text;
        EXPECT_FLOAT_EQ(L.Es1, c.es1) << c.text;
        EXPECT_FLOAT_EQ(L.c, 12.0f) << c.text;
    }
}

// A count of 0 is refused, and so is a column whose first allocation fails, even though its text
// is valid.
TEST(SoilData, TextColumnWithoutLayersOrMemoryIsRefused) {
    {
        FemFolder folder;
        folder.Write("soil.txt", "0,1.0,-3.0\n");
        std::FILE* f = std::fopen("soil.txt", "r");
        soil_date_xy column;
        EXPECT_EQ(ReadText(column, f), 0);
        std::fclose(f);
        EXPECT_TRUE(folder.Told(301, "Layer num error in soil_date_xy_read_txt"));
    }
    {
        FemFolder folder;
        folder.Write("soil.txt", "1,1.0,-3.0\n1,2,18,1e5,1e5\n");
        std::FILE* f = std::fopen("soil.txt", "r");
        soil_date_xy column;
        // Makes the first allocation from here on fail, the one for the column's layers.
        kv::fem::AllocationFailureForTesting fail(1);
        EXPECT_EQ(ReadText(column, f), 0);
        std::fclose(f);
        EXPECT_TRUE(folder.Told(301, "Read soil_date error in soil_date_xy_txt"));
    }
}

// Freeing empties the layers and zeroes the count but leaves the other header fields, such as the
// water level, as they were.
TEST(SoilData, FreeKeepsTheHeader) {
    soil_date_xy column;
    column.Layer_num = 3;
    column.dxsbg = -4.0f;
    column.layers.resize(3);
    column.free();
    EXPECT_TRUE(column.layers.empty());
    EXPECT_EQ(column.Layer_num, 0);
    EXPECT_FLOAT_EQ(column.dxsbg, -4.0f);
}

// A negative layer thickness would take settlement away and one that is no
// number spoils every coefficient: both forms refuse them; a layer of no
// thickness (absent at this column) is taken.
TEST(SoilData, ALayerThicknessThatIsNegativeOrNoNumberIsRefused) {
    struct Case {
        const char* thick;
        bool taken;
    } cases[] = {{"0", true}, {"2.5", true}, {"-5", false}, {"nan", false}, {"inf", false}, {"-inf", false}};
    // Each thickness goes through the text reader and then the binary reader. Zero is taken;
    // negative numbers, NaN and both infinities are refused by each reader with code 301.
    for (const Case& c : cases) {
        FemFolder folder;
        folder.Write("soil.txt", std::string("2,1.0,-3.0\n1,1.0,18,1e5\n2,") + c.thick + ",18,1e5\n");
        std::FILE* f = std::fopen("soil.txt", "r");
        soil_date_xy column;
        EXPECT_EQ(ReadText(column, f), c.taken ? 1 : 0) << c.thick;
        std::fclose(f);
        EXPECT_EQ(JS_ERROR_CODE, c.taken ? 0 : 301) << c.thick;
        EXPECT_EQ(folder.Told(301, "Layer thick error in soil_date_xy_read_txt"), !c.taken) << c.thick;

        // The same column in its binary form.
        JS_ERROR_CODE = 0;
        soil_date_xy written;
        written.Layer_num = 2;
        written.layers.resize(2);
        // strtof parses "nan", "inf" and "-inf", so the binary column carries the same bad value
        // as the text.
        written.layers[1].Thick = std::strtof(c.thick, nullptr);
        f = std::fopen("col.fb", "wb");
        // The writer takes any thickness; only the reader checks it.
        ASSERT_EQ(written.soil_date_xy_write(f), 1);
        std::fclose(f);
        f = std::fopen("col.fb", "rb");
        soil_date_xy back;
        EXPECT_EQ(back.soil_date_xy_read(f), c.taken ? 1 : 0) << c.thick;
        std::fclose(f);
        EXPECT_EQ(folder.Told(301, "Layer thick error in soil_date_xy_read"), !c.taken) << c.thick;
    }
}

}  // namespace

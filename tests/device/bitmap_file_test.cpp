#include "core/safe_file.h"
#include "device/bitmap_file.h"
#include "save_fault.h"

#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace tessel {
namespace {

namespace fs = std::filesystem;

class BitmapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-bitmap-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override {
        SetSaveFaultAfterBytesForTesting(-1);
        fs::remove_all(Dir);
    }
    std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }
    static std::string Contents(const std::string& Path) {
        std::ifstream In(Path, std::ios::binary);
        std::ostringstream S;
        S << In.rdbuf();
        return S.str();
    }
    // Every pixel a colour of its own position.
    static QImage Pattern(int W, int H) {
        QImage Image(W, H, QImage::Format_RGB32);
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                Image.setPixel(X, Y, qRgb(X * 2, Y * 3, 100));
        return Image;
    }

    fs::path Dir;
};

TEST_F(BitmapFileTest, WritesTheTopLeftPartOfThePictureInTheFormatAsked) {
    struct Case {
        ImageFormat Format;
        const char* Name;
        std::string Magic;
        const char* QtFormat;
    };
    const QImage Picture = Pattern(120, 90);
    for (const Case& C : {Case{ImageFormat::Bmp, "run1.bmp", "BM", "BMP"},
                          Case{ImageFormat::Png, "run1.png", "\x89PNG", "PNG"}}) {
        SCOPED_TRACE(C.Name);
        const std::string Name = PathOf(C.Name);
        const DeviceWriteResult R = WriteBitmap(Picture, 50, 40, C.Format, Name);
        ASSERT_TRUE(R.Ok) << R.Message;
        EXPECT_EQ(Contents(Name).substr(0, C.Magic.size()), C.Magic);
        QImage Back;
        ASSERT_TRUE(Back.load(QString::fromStdString(Name), C.QtFormat));
        ASSERT_EQ(Back.size(), QSize(50, 40));
        EXPECT_EQ(Back.depth(), 32);
        for (int Y = 0; Y < 40; ++Y)
            for (int X = 0; X < 50; ++X)
                ASSERT_EQ(Back.pixel(X, Y) & 0xFFFFFF, Picture.pixel(X, Y) & 0xFFFFFF)
                    << X << "," << Y;
    }
}

TEST_F(BitmapFileTest, AWindowLargerThanThePictureGetsBlackBeyondIt) {
    const QImage Picture = Pattern(30, 20);
    const std::string Name = PathOf("wide.bmp");
    ASSERT_TRUE(WriteBitmap(Picture, 40, 25, ImageFormat::Bmp, Name).Ok);
    QImage Back;
    ASSERT_TRUE(Back.load(QString::fromStdString(Name)));
    ASSERT_EQ(Back.size(), QSize(40, 25));
    EXPECT_EQ(Back.pixel(29, 19) & 0xFFFFFF, Picture.pixel(29, 19) & 0xFFFFFF);
    EXPECT_EQ(Back.pixel(35, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(Back.pixel(5, 22) & 0xFFFFFF, 0u);
}

TEST_F(BitmapFileTest, AFileThatCannotBeCreatedIsReportedByName) {
    const std::string Name = PathOf("no/such/folder/x.bmp");
    const DeviceWriteResult R = WriteBitmap(Pattern(10, 10), 10, 10, ImageFormat::Bmp, Name);
    EXPECT_FALSE(R.Ok);
    EXPECT_EQ(R.Message, "Cannot create file " + Name);
    EXPECT_NE(R.Reason.find(Name), std::string::npos);
    EXPECT_FALSE(fs::exists(Name));
}

TEST_F(BitmapFileTest, AFailedSaveLeavesTheOldFileAsItWas) {
    const std::string Name = PathOf("keep.bmp");
    std::ofstream(Name, std::ios::binary) << "old bitmap";
    SetSaveFaultAfterBytesForTesting(100);
    const DeviceWriteResult R = WriteBitmap(Pattern(64, 64), 64, 64, ImageFormat::Bmp, Name);
    EXPECT_FALSE(R.Ok);
    EXPECT_EQ(R.Message, "Cannot create file " + Name);
    EXPECT_EQ(Contents(Name), "old bitmap");
    std::size_t Files = 0;
    for ([[maybe_unused]] const auto& E : fs::directory_iterator(Dir))
        ++Files;
    EXPECT_EQ(Files, 1u); // no temporary file left behind
}

TEST_F(BitmapFileTest, PngPicturesAndEmptySizes) {
    const std::string Png = PathOf("chart.png");
    ASSERT_TRUE(WriteImageFile(Pattern(17, 9), ImageFormat::Png, Png).Ok);
    EXPECT_EQ(Contents(Png).substr(1, 3), "PNG");
    QImage Back;
    ASSERT_TRUE(Back.load(QString::fromStdString(Png)));
    EXPECT_EQ(Back.size(), QSize(17, 9));

    const std::string Empty = PathOf("empty.bmp");
    EXPECT_FALSE(WriteBitmap(Pattern(10, 10), 0, 10, ImageFormat::Bmp, Empty).Ok);
    EXPECT_FALSE(WriteImageFile(QImage(), ImageFormat::Bmp, Empty).Ok);
    EXPECT_FALSE(fs::exists(Empty));
}

// The batch tool's fast PNG pictures read back with every pixel as drawn,
// odd sizes and every colour level included.
TEST_F(BitmapFileTest, FastPngPicturesReadBackPixelForPixel) {
    for (const QSize Size : {QSize(1, 1), QSize(257, 3), QSize(640, 480)}) {
        QImage Picture(Size, QImage::Format_RGB32);
        for (int Y = 0; Y < Size.height(); ++Y)
            for (int X = 0; X < Size.width(); ++X)
                Picture.setPixel(X, Y, qRgb((X * 7 + Y) % 256, (X * Y) % 256, (255 - X) % 256));
        const std::string Path = PathOf("fast.png");
        ASSERT_TRUE(WriteImageFile(Picture, ImageFormat::Png, Path, PngCompression::Fast).Ok);
        QImage Read;
        ASSERT_TRUE(Read.load(QString::fromStdString(Path), "PNG"));
        EXPECT_TRUE(Read.convertToFormat(QImage::Format_RGB32) == Picture)
            << Size.width() << " x " << Size.height();
    }
}

// Pictures of few colours are written with a palette of the fewest bits a
// pixel that hold them; one colour more than a palette holds gives RGB rows.
// Either way every pixel reads back as drawn.
TEST_F(BitmapFileTest, FastPngPalettesHoldEveryColourOfThePicture) {
    struct Case {
        int Colours;
        int Bits;       // bits a pixel written
        int ColourType; // 3 palette, 2 RGB
    };
    const Case Cases[] = {{1, 1, 3},  {2, 1, 3},   {3, 2, 3},  {5, 4, 3},
                          {17, 8, 3}, {256, 8, 3}, {257, 8, 2}};
    for (const Case& C : Cases) {
        // Odd widths leave part of the last byte of each packed row unused.
        QImage Picture(QSize(203, 7), QImage::Format_RGB32);
        for (int Y = 0; Y < Picture.height(); ++Y)
            for (int X = 0; X < Picture.width(); ++X) {
                const int K = (X * 7 + Y * 3) % C.Colours;
                Picture.setPixel(X, Y, qRgb(K % 256, (K * 37) % 256, 255 - K / 2));
            }
        const std::string Path = PathOf("few.png");
        ASSERT_TRUE(WriteImageFile(Picture, ImageFormat::Png, Path, PngCompression::Fast).Ok);
        const std::string Bytes = Contents(Path);
        ASSERT_GT(Bytes.size(), 26u);
        // The header chunk: width, height, bit depth, colour type.
        EXPECT_EQ(int(static_cast<unsigned char>(Bytes[24])), C.Bits) << C.Colours << " colours";
        EXPECT_EQ(int(static_cast<unsigned char>(Bytes[25])), C.ColourType)
            << C.Colours << " colours";
        QImage Read;
        ASSERT_TRUE(Read.load(QString::fromStdString(Path), "PNG"));
        EXPECT_TRUE(Read.convertToFormat(QImage::Format_RGB32) == Picture)
            << C.Colours << " colours";
    }
}

// A picture is written in bands of rows: colours that only the bands
// together make too many for a palette give RGB rows, and a palette made
// of the bands' colours is the whole picture's.
TEST_F(BitmapFileTest, FastPngPalettesAreThePicturesNotABandsOwn) {
    struct Case {
        int Step;       // first colour of each band of 32 rows, after the one before
        int ColourType; // 3 palette, 2 RGB
    };
    for (const Case C : {Case{53, 3}, Case{150, 2}}) {
        QImage Picture(QSize(150, 96), QImage::Format_RGB32);
        for (int Y = 0; Y < Picture.height(); ++Y)
            for (int X = 0; X < Picture.width(); ++X) {
                const int K = (Y / 32) * C.Step + X;
                Picture.setPixel(X, Y, qRgb(K % 256, K / 256, 7));
            }
        const std::string Path = PathOf("bands.png");
        ASSERT_TRUE(WriteImageFile(Picture, ImageFormat::Png, Path, PngCompression::Fast).Ok);
        const std::string Bytes = Contents(Path);
        ASSERT_GT(Bytes.size(), 26u);
        EXPECT_EQ(int(static_cast<unsigned char>(Bytes[25])), C.ColourType) << C.Step;
        QImage Read;
        ASSERT_TRUE(Read.load(QString::fromStdString(Path), "PNG"));
        EXPECT_TRUE(Read.convertToFormat(QImage::Format_RGB32) == Picture) << C.Step;
    }
}

} // namespace
} // namespace tessel

/*
 * Checks the page geometry, page count and saving of PdfDocument by reading the written file's
 * bytes back through the PDF test helpers. A document has its first page from construction,
 * NewPage moves drawing on to the next, and Save writes them all to the name given. Files go to a
 * temporary folder made for each test.
 */
#include "device/pdf_document.h"
#include "pdf_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tessel {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;
using test::PdfMediaBox;
using test::PdfPageCount;

class PdfDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-pdf-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    fs::path Dir;
};

TEST_F(PdfDocumentTest, PagesArePrintableAreasOfA4InTheirOrientation) {
    struct Case {
        PageOrientation Orientation;
        int Width, Height; // printable pixels at 300 dpi
        bool Wide;
    };
    // A4 is 2480 x 3508 pixels; a quarter inch (75 pixels) on every side.
    for (const Case& C : {Case{PageOrientation::Portrait, 2330, 3358, false},
                          Case{PageOrientation::Landscape, 3358, 2330, true}}) {
        PdfDocument Doc(C.Orientation);
        EXPECT_NEAR(Doc.Page().Width(), C.Width, 1);
        EXPECT_NEAR(Doc.Page().Height(), C.Height, 1);
        EXPECT_EQ(Doc.Page().DotsPerInch(), 300);
        EXPECT_EQ(Doc.PageNumber(), 1);
        Doc.Page().DrawTextAt(100, 100, "Page one", TextAlign::Left);
        Doc.NewPage();
        Doc.Page().DrawTextAt(100, 100, "Page two", TextAlign::Left);
        // The third page gets no drawing, yet it has to be counted here and in the saved file.
        Doc.NewPage();
        EXPECT_EQ(Doc.PageNumber(), 3);
        // Both orientations use this name, so the second save replaces the first one's file.
        const std::string Name = (Dir / "doc.pdf").string();
        ASSERT_TRUE(Doc.Save(Name).Ok);
        const std::string Pdf = FileBytes(Name);
        EXPECT_EQ(Pdf.substr(0, 5), "%PDF-");
        EXPECT_EQ(PdfPageCount(Pdf), 3);
        double W = 0, H = 0;
        ASSERT_TRUE(PdfMediaBox(Pdf, W, H));
        // Only the shape is compared: the box is wider than high just for landscape.
        EXPECT_EQ(W > H, C.Wide);
    }
}

TEST_F(PdfDocumentTest, AFailedSaveIsReportedAndWritesNothing) {
    PdfDocument Doc(PageOrientation::Portrait);
    // The folder "missing" is never created, so the file cannot be opened.
    const std::string Name = (Dir / "missing" / "doc.pdf").string();
    const DeviceWriteResult R = Doc.Save(Name);
    EXPECT_FALSE(R.Ok);
    EXPECT_EQ(R.Message, "Cannot create file " + Name);
    EXPECT_FALSE(fs::exists(Name));
    // The finished document can still go to another name.
    const std::string Again = (Dir / "again.pdf").string();
    // Saving again after the failure needs no new document, and the untouched first page still
    // counts as one.
    ASSERT_TRUE(Doc.Save(Again).Ok);
    EXPECT_EQ(PdfPageCount(FileBytes(Again)), 1);
}

} // namespace
} // namespace tessel

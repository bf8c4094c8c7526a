// The bitmap, picture and PDF writers against every way a save can fail:
// the old file stays, nothing is left beside it, the failure names the file
// and the system's reason, and the same picture or document can be saved
// whole once the folder is sound again.

#include "device/bitmap_file.h"
#include "device/pdf_document.h"
#include "failing_folder.h"

#include <QImage>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace tessel {
namespace {

using test::FailingFolder;
using test::SaveFault;

class FailedDeviceSaveTest;

struct DeviceWriter {
    const char* Name;
    const char* FileName;
    DeviceWriteResult (*Save)(FailedDeviceSaveTest&, const std::string& Path);
};

void PrintTo(const DeviceWriter& W, std::ostream* Out) {
    *Out << W.Name;
}

using Param = std::tuple<DeviceWriter, SaveFault>;

class FailedDeviceSaveTest : public ::testing::TestWithParam<Param> {
public:
    // Pixels of scattered colours: even a compressed picture takes several
    // pages, so that a disk with one page left cuts it short.
    static QImage Pattern(int W, int H) {
        QImage Image(W, H, QImage::Format_RGB32);
        std::uint32_t State = 12345;
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) {
                State = State * 1664525u + 1013904223u;
                Image.setPixel(X, Y, QRgb(State >> 8) | 0xFF000000u);
            }
        return Image;
    }

    PdfDocument& Document() {
        if (!Doc) {
            Doc = std::make_unique<PdfDocument>(PageOrientation::Portrait);
            Doc->Page().DrawTextAt(100, 100, "Page one", TextAlign::Left);
            Doc->NewPage();
            Doc->Page().DrawTextAt(100, 100, "Page two", TextAlign::Left);
        }
        return *Doc;
    }

    const QImage Picture = Pattern(160, 120);
    std::unique_ptr<PdfDocument> Doc;
};

const DeviceWriter Bitmap{"Bitmap", "chart.bmp",
                          [](FailedDeviceSaveTest& T, const std::string& Path) {
                              return WriteBitmap(T.Picture, 150, 110, ImageFormat::Bmp, Path);
                          }};
const DeviceWriter Png{"Png", "chart.png", [](FailedDeviceSaveTest& T, const std::string& Path) {
                           return WriteImageFile(T.Picture, ImageFormat::Png, Path);
                       }};
const DeviceWriter Pdf{"Pdf", "chart.pdf", [](FailedDeviceSaveTest& T, const std::string& Path) {
                           return T.Document().Save(Path);
                       }};

TEST_P(FailedDeviceSaveTest, KeepsTheOldFileAndReportsTheFileAndTheReason) {
    const auto& [W, Fault] = GetParam();
    FailingFolder F(Fault);
    const std::string Path = F.PathOf(W.FileName);
    // What a save writes, from a save beside it that works.
    const std::string Reference = F.PathOf(std::string("reference-") + W.FileName);
    ASSERT_TRUE(W.Save(*this, Reference).Ok);
    const std::string New = FailingFolder::Read(Reference);
    const std::string Old = "the picture saved before\r\n";
    F.Put(W.FileName, Old);
    if (!F.Break(New.size())) GTEST_SKIP() << F.WhyNot();
    SCOPED_TRACE(F.How());

    const DeviceWriteResult Failed = W.Save(*this, Path);
    EXPECT_FALSE(Failed.Ok);
    EXPECT_EQ(Failed.Message, "Cannot create file " + Path);
    F.ExpectReported(Failed.Reason, Path);
    F.ExpectNothingSaved(W.FileName, Fault == SaveFault::FolderVanished
                                         ? std::nullopt
                                         : std::optional<std::string>(Old));

    F.Repair();
    const DeviceWriteResult Saved = W.Save(*this, Path);
    ASSERT_TRUE(Saved.Ok) << Saved.Reason;
    EXPECT_TRUE(FailingFolder::Read(Path) == New) << "the file saved afterwards is not whole";
}

INSTANTIATE_TEST_SUITE_P(Writers, FailedDeviceSaveTest,
                         ::testing::Combine(::testing::Values(Bitmap, Png, Pdf),
                                            ::testing::ValuesIn(test::EverySaveFault())),
                         [](const ::testing::TestParamInfo<Param>& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "_" +
                                    test::SaveFaultName(std::get<1>(Info.param));
                         });

} // namespace
} // namespace tessel

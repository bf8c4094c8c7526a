#include "ui/qt_prompts.h"
#include "ui_test_support.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <optional>
#include <ostream>

namespace tessel::ui::test {
namespace {

struct SuffixCase {
    const char* Typed;
    // The keys the user presses on the filter list before confirming: 'd'
    // for down, 'u' for up.
    const char* FilterKeys;
    const char* Chosen;
    int FilterIndex;
};

void PrintTo(const SuffixCase& C, std::ostream* Out) {
    *Out << C.Typed << " after filter keys '" << C.FilterKeys << "'";
}

class SaveDialogSuffixTest : public UiTest, public ::testing::WithParamInterface<SuffixCase> {};

// Qt's own save dialog, as Save Bitmap asks for it.
TEST_P(SaveDialogSuffixTest, ANameWithoutExtensionGetsTheChosenFiltersExtension) {
    const SuffixCase& C = GetParam();
    FileDialogRequest Request;
    Request.Filters = {{"Bitmap File", "*.bmp"}, {"PNG File", "*.png"}, {"Any File", "*.*"}};
    Request.FileName = PathOf("NoName");
    Request.DefaultExtension = "bmp";
    bool Shown = false;
    WhenModalShown([&](QWidget* Modal) {
        auto* Dialog = qobject_cast<QFileDialog*>(Modal);
        ASSERT_NE(Dialog, nullptr);
        auto* Types = Dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(Types && Name);
        Shown = true;
        for (const char* Key = C.FilterKeys; *Key; ++Key)
            QTest::keyClick(Types, *Key == 'd' ? Qt::Key_Down : Qt::Key_Up);
        Name->setText(QString::fromLatin1(C.Typed));
        QTest::keyClick(Name, Qt::Key_Return);
    });
    QtPrompts Qt;
    const std::optional<FileChoice> Choice = Qt.SaveFile(Request);
    EXPECT_TRUE(Shown);
    ASSERT_TRUE(Choice.has_value());
    EXPECT_EQ(Choice->FileName.toStdString(), PathOf(C.Chosen).toStdString());
    EXPECT_EQ(Choice->FilterIndex, C.FilterIndex);
}

INSTANTIATE_TEST_SUITE_P(Filters, SaveDialogSuffixTest,
                         ::testing::Values(SuffixCase{"chart", "", "chart.bmp", 1},
                                           SuffixCase{"chart", "d", "chart.png", 2},
                                           // Back to the first filter, back to its extension.
                                           SuffixCase{"chart", "du", "chart.bmp", 1},
                                           // A filter of every file adds the request's default.
                                           SuffixCase{"chart", "dd", "chart.bmp", 3},
                                           SuffixCase{"chart.v2", "d", "chart.v2", 2}));

} // namespace
} // namespace tessel::ui::test

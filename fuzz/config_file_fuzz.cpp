// The configuration file read from memory and from a file must give the same
// preferences and message; the values stay in their ranges, and the file the
// program writes for them reads back to them. A first byte of 15 modulo 16
// puts the rest of the input behind blanks that start the first line, so that
// the read limit falls into it, 8 times the byte's high four bits in.

#include "core/config_file.h"
#include "core/document.h"
#include "core/graph_settings.h"
#include "fuzz_support.h"

#include <algorithm>
#include <string>

namespace {

using namespace tessel;
using fuzz::Doc;

// Preferences that no file read leaves as they are by chance.
void SetUnusualPreferences() {
    Doc().MaxDataIndex = 777;
    Doc().BarWidth = 7;
}

void CheckText(std::string_view Text) {
    const std::string& Path = fuzz::ScratchFile();
    SetUnusualPreferences();
    std::size_t HeldBefore = fuzz::HeldBytes();
    fuzz::ResetPeakHeldBytes();
    const ConfigLoadResult FromText = ReadConfigText(Text, Path, Doc());
    const Preferences TextValues = PreferencesOf(Doc());
    // Nothing of the text is copied, only the message names the file.
    TESSEL_FUZZ_CHECK(fuzz::PeakHeldBytes() - HeldBefore <= 4096);
    // Read into preferences of their own, the text gives the same.
    Preferences Values{777, 7};
    const ConfigLoadResult IntoValues = ReadConfigText(Text, Path, Values);
    TESSEL_FUZZ_CHECK(IntoValues.Failed == FromText.Failed);
    TESSEL_FUZZ_CHECK(IntoValues.Message == FromText.Message);
    TESSEL_FUZZ_CHECK(Values == TextValues);

    fuzz::WriteScratch(Text);
    SetUnusualPreferences();
    HeldBefore = fuzz::HeldBytes();
    fuzz::ResetPeakHeldBytes();
    const ConfigLoadResult FromFile = LoadConfig(Path, Doc());
    const Preferences FileValues = PreferencesOf(Doc());
    // However long the file, only its head is read.
    TESSEL_FUZZ_CHECK(fuzz::PeakHeldBytes() - HeldBefore <= ConfigHeadLimit + 8192);

    TESSEL_FUZZ_CHECK(FromText.Failed == FromFile.Failed);
    TESSEL_FUZZ_CHECK(FromText.Message == FromFile.Message);
    TESSEL_FUZZ_CHECK(TextValues == FileValues);
    TESSEL_FUZZ_CHECK(TextValues.MaxDataIndex >= 1 && TextValues.MaxDataIndex <= MaxDataIndexLimit);
    TESSEL_FUZZ_CHECK(TextValues.BarWidth >= 1 && TextValues.BarWidth <= BarWidthLimit);
    if (FromText.Failed)
        TESSEL_FUZZ_CHECK(TextValues == (Preferences{DefaultMaxDataIndex, DefaultBarWidth}));

    SetUnusualPreferences();
    TESSEL_FUZZ_CHECK(!ReadConfigText(ConfigText(TextValues), Path, Doc()).Failed);
    TESSEL_FUZZ_CHECK(PreferencesOf(Doc()) == TextValues);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    fuzz::ResetProgramState();
    const std::string_view Text = fuzz::AsText(Data, Size);
    if (Size > 0 && (Data[0] & 15) == 15) {
        const std::size_t Into = std::min<std::size_t>(std::size_t(Data[0] >> 4) * 8, Size - 1);
        std::string Long(ConfigHeadLimit - Into, ' ');
        Long.append(Text.substr(1));
        CheckText(Long);
    } else {
        CheckText(Text);
    }
    return 0;
}

#include "data_file.h"

#include "series.h"
#include "token_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tessel {

DataFileShape CountDataText(std::string_view Text) {
    DataFileShape Shape;
    TokenReader Reader(Text);
    while (!Reader.AtEnd()) {
        int Tokens = 0;
        while (Reader.SeekFurtherValue()) {
            Reader.TokenHere();
            ++Tokens;
        }
        Shape.MaxTokens = std::max(Shape.MaxTokens, Tokens);
        ++Shape.Lines;
        Reader.SkipLine();
    }
    return Shape;
}

void ReadDataText(std::span<Series* const> Targets, std::string_view Text, int LineCount) {
    TokenReader Reader(Text);
    for (int Row = 0; Row < LineCount; ++Row) {
        const std::string_view First = Reader.NextToken();
        if (First.empty()) break; // the end of the file: no line holds a further value
        Extended X = 0;
        const bool XValid = DataTokenValue(First, X);
        for (Series* Target : Targets) {
            if (!Reader.SeekFurtherValue()) break;
            const std::string_view YToken = Reader.TokenHere();
            if (Target == nullptr || Row >= int(Target->Points.size())) continue;
            Tdata& P = Target->Points[std::size_t(Row)];
            P.X = X;
            P.XValid = XValid;
            P.YValid = DataTokenValue(YToken, P.Y);
        }
        Reader.SkipLine();
    }
}

bool LoadFileText(const std::string& FileName, std::string& Text, std::string& Error) {
    errno = 0;
    std::FILE* File = std::fopen(FileName.c_str(), "rb");
    if (File == nullptr) {
        Error = FileName + ": " + std::strerror(errno);
        return false;
    }
    Text.clear();
    char Chunk[1 << 16];
    std::size_t Got;
    while ((Got = std::fread(Chunk, 1, sizeof Chunk, File)) > 0)
        Text.append(Chunk, Got);
    const bool Failed = std::ferror(File) != 0;
    const int Code = errno;
    std::fclose(File);
    if (Failed) {
        Error = FileName + ": " + std::strerror(Code ? Code : EIO);
        return false;
    }
    return true;
}

} // namespace tessel

#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace tessel::test {

inline std::string FileBytes(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

// Page objects of a PDF (not the page tree node).
inline int PdfPageCount(const std::string& Pdf) {
    static const std::regex Page("/Type\\s*/Page[^s]");
    return int(
        std::distance(std::sregex_iterator(Pdf.begin(), Pdf.end(), Page), std::sregex_iterator()));
}

// Width and height of the first page's media box, in points.
inline bool PdfMediaBox(const std::string& Pdf, double& Width, double& Height) {
    static const std::regex Box(
        "/MediaBox\\s*\\[\\s*([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)");
    std::smatch M;
    if (!std::regex_search(Pdf, M, Box)) return false;
    Width = std::stod(M[3]) - std::stod(M[1]);
    Height = std::stod(M[4]) - std::stod(M[2]);
    return true;
}

} // namespace tessel::test

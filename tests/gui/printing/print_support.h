#pragma once
// Reading back the PDF files the printouts write: the page count and size from
// the file itself, and the text and pictures of its pages through poppler's
// pdftotext and pdftoppm when they are installed.

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::gui::test {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline int PdfPageCount(const std::string& pdf) {
    static const std::regex page(R"(/Type\s*/Page[^s])");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// The first page's /MediaBox width and height in points.
inline std::pair<double, double> PdfPageSize(const std::string& pdf) {
    static const std::regex box(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
    std::smatch m;
    if (!std::regex_search(pdf, m, box)) return {0, 0};
    return {std::stod(m[3]) - std::stod(m[1]), std::stod(m[4]) - std::stod(m[2])};
}

inline bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The text of each page (pdftotext), empty when the tool is missing.
inline std::vector<std::string> PdfPageTexts(const std::string& path) {
    std::vector<std::string> pages;
    if (!HaveTool("pdftotext")) return pages;
    const std::string out = path + ".txt";
    if (std::system(("pdftotext -layout '" + path + "' '" + out + "'").c_str()) != 0) return pages;
    const std::string text = ReadAll(out);
    std::remove(out.c_str());
    size_t start = 0;
    for (size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
        pages.push_back(text.substr(start, ff - start));
        start = ff + 1;
    }
    return pages;
}

// The first page drawn at `dpi` (pdftoppm), a null image when the tool is missing.
inline QImage PdfFirstPage(const std::string& path, int dpi) {
    if (!HaveTool("pdftoppm")) return {};
    const std::string base = path + "_page";
    const std::string cmd = "pdftoppm -png -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" + path + "' '" +
                            base + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    QImage image(QString::fromStdString(base + ".png"));
    std::remove((base + ".png").c_str());
    return image;
}

}  // namespace kavro::gui::test

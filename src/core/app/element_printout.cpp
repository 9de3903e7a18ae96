/*
 * Builds the printout from the editor's table texts: the first row gives the headers of ten
 * fixed-width columns, and the rest fill the cells.
 */
#include "app/element_printout.h"

#include "editing/element_editor.h"
#include "model/file_names.h"

namespace kavro {

PrintTable ElementPrintTable(const ElementEditor& editor, const std::string& antennaFile) {
    static const int widths[] = {4, 10, 10, 10, 10, 10, 10, 8, 8, 6};
    PrintTable t;
    t.SetMargins(5, 3, 3, 3);
    const auto texts = editor.TableTexts();
    for (int c = 0; c < static_cast<int>(std::size(widths)) && !texts.empty(); ++c) {
        t.SetHeader(c, texts[0][c]);
        t.SetColumnWidth(c, widths[c]);
    }
    // Row 0 of the texts holds the headers, so text row r prints as row r-1.
    for (size_t r = 1; r < texts.size(); ++r)
        for (size_t c = 0; c < texts[r].size(); ++c) t.SetCell(static_cast<int>(r - 1), static_cast<int>(c), texts[r][c]);
    const std::string name = FileNameOf(antennaFile);
    t.SetTitle(name.empty() ? "new1" : name);
    return t;
}

}  // namespace kavro

#pragma once
// "Печать этой таблицы": the element editor's table as the table printout
// prints it (the same texts as its CSV file).

#include "printing/print_table.h"

#include <string>

namespace kavro {

class ElementEditor;

// Ten columns of 4, 10, 10, 10, 10, 10, 10, 8, 8 and 6 characters, margins of
// 5, 3, 3 and 3 per cent, and the antenna file's name (or "new1") as the title.
PrintTable ElementPrintTable(const ElementEditor& editor, const std::string& antennaFile);

}  // namespace kavro

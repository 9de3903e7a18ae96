/*
 * Drives ElementEditor, the grid over an element list, against descriptions built in the fixture
 * or loaded from the three-element Yagi example. Open reads the description into ed.list, and
 * SetCell, ChangeShape, InsertRow, DeleteRow, Round and the replace calls edit only that list.
 * Finish(true) writes the list back and returns 1; picking mode never writes. Row 0 is the header,
 * then one row per element in boom order, then the "След" row that makes a new element when typed
 * into. Messages and replies pass through a RecordingPlatform, so tests read what would be shown
 * and script the answers.
 */
#include "editing/element_editor.h"

#include "model/antenna_file.h"
#include "model/context.h"
#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/platform.h"
#include "model/vec3_ops.h"
#include "optimiser/cacal.h"
#include "optimiser/variable_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace kavro {
namespace {

class ElementEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The description is reset before the frequency is set. The second member of units is the
        // wavelength that typed expressions use, as the R/4 case shows.
        GroundSettings g;
        ResetDescription(*d, g);
        d->frequency = 14.15;
        ed.units = {false, WavelengthOf(14.15)};
    }
    void LoadYagi() {
        GroundSettings g;
        std::string comment;
        ASSERT_TRUE(LoadAntennaFile(std::string(KAVRO_SOURCE_DIR) + "/examples/yagi3_14150.kva", *d, g, comment,
                                    platform));
        // The units are rebuilt because the example file brings its own frequency.
        ed.units = {false, WavelengthOf(d->frequency)};
    }
    void AddWire(Vec3 a, Vec3 b, double R = 0.001) {
        // Appends at the wireCount slot and advances the count.
        Wire& w = d->wires[d->wireCount++];
        SetEnd1(w, a);
        SetEnd2(w, b);
        w.R = R;
    }
    std::vector<std::string> Row(int row) {
        std::vector<std::string> cells;
        // Collects every column of one row as the grid shows it.
        for (int col = 0; col < kElementColumns; ++col) cells.push_back(ed.Cell(row, col));
        return cells;
    }

    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    RecordingPlatform platform;
    ElementEditor ed;
};

TEST_F(ElementEditorTest, TheYagiShowsThreeElementsWithTheirColumns) {
    LoadYagi();
    ed.Open(*d);
    // Three elements in rows 1 to 3, with the header above and the "След" row at 4, give 5 rows.
    ASSERT_EQ(ed.rows(), 5);
    std::vector<std::string> header;
    for (int col = 0; col < kElementColumns; ++col) header.push_back(ed.Header(col));
    EXPECT_EQ(header, (std::vector<std::string>{"No.", "Форм", "Дист(m)", "Шир.(m)", "Выс.(m)", "Длин(m)", "R(mm)",
                                                "Seg.", "Wires"}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"  1", "Г лин.", "4.2", "10.8", "0.0", "0.0", "6.0", "-1", "1"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"  2", "Г лин.", "Активный", "10.1", "0.0", "0.0", "6.0", "-1", "1"}));
    // The director shows 3.2, its interval to the reference. With intervals off it shows 7.4, its
    // position from the first element: 4.2 + 3.2.
    EXPECT_EQ(Row(3)[2], "3.2");
    // The reference element's interval cell is the one drawn red.
    EXPECT_TRUE(ed.RedCell(2, 2));
    EXPECT_EQ(ed.Cell(4, 0), "След");
    ed.intervals = false;
    EXPECT_EQ(ed.Cell(3, 2), "7.4");
    ed.units.wavelengths = true;
    EXPECT_EQ(ed.Header(6), "R(wl)");
}

TEST_F(ElementEditorTest, ReshapingAndWritingBackMatchesTheElementModel) {
    LoadYagi();
    // The same edits go once through CWGroupList on a copy and once through the editor. Editor row
    // 3 is element index 2, and a width typed in row 1 is SetWidth on element 0 in edge mode, so
    // the written wires must match the model's exactly.
    const auto expected = std::make_unique<AntennaDescription>(*d);
    auto model = std::make_unique<CWGroupList>();
    model->Build(*expected);
    ASSERT_TRUE(model->ChangeShape(2, kShapeVSquare));
    ASSERT_TRUE(model->SetWidth(0, 11, false));
    ASSERT_TRUE(model->WriteBack());

    ed.Open(*d);
    ed.currentRow = 3;
    ASSERT_TRUE(ed.ChangeShape(3, kShapeVSquare));
    // The current row now holds a loop, and column 5's header changes with it.
    EXPECT_EQ(ed.Cell(3, 1), "В кв.\u00A0");
    EXPECT_EQ(ed.Header(5), "Пер.(m)");
    ASSERT_TRUE(ed.SetCell(1, 3, "11"));
    EXPECT_EQ(ed.Finish(true), 1);
    ASSERT_EQ(d->wireCount, expected->wireCount);
    for (int i = 0; i < d->wireCount; ++i) {
        EXPECT_EQ(End1(d->wires[i]), End1(expected->wires[i])) << i;
        EXPECT_EQ(End2(d->wires[i]), End2(expected->wires[i])) << i;
        EXPECT_EQ(d->wires[i].R, expected->wires[i].R) << i;
    }
}

TEST_F(ElementEditorTest, TypedCells) {
    ed.Open(*d);
    // Typing 3 into the width of the "След" row of an empty list makes a 3 m dipole.
    ASSERT_TRUE(ed.SetCell(1, 3, "3"));
    EXPECT_EQ(ed.list.count, 1);
    EXPECT_EQ(ed.list.groups[0].shape, kShapeHLine);
    EXPECT_EQ(ed.Cell(1, 3), "3.0");
    EXPECT_TRUE(ed.changed & kElementsEdited);
    ASSERT_TRUE(ed.SetCell(2, 2, "2"));  // a second element 2 m behind
    ASSERT_EQ(ed.list.count, 2);
    struct Case {
        int row, col;
        const char* text;
        bool taken;
    } cases[] = {
        {1, 3, "0.0005", false},  // below 1 mm
        {1, 3, "0.001", true},
        {1, 3, "abc", false},     // does not evaluate
        {1, 2, "1", false},       // the reference element's interval
        {2, 2, "-1", false},
        {2, 2, "R/4", true},
        {2, 7, "11", true},
        {2, 7, "x", false},
        {1, 1, "Г лин.", false},  // the shape goes through the menu
    };
    // "R/4" evaluates with the fixture's wavelength, which the next check reads back as
    // WavelengthOf(14.15) / 4.
    for (const Case& c : cases) EXPECT_EQ(ed.SetCell(c.row, c.col, c.text), c.taken) << c.row << "," << c.col << " " << c.text;
    EXPECT_EQ(ed.Cell(2, 2), FormatNumber(WavelengthOf(14.15) / 4));
    // Positions: the first element's cannot be typed.
    ed.intervals = false;
    EXPECT_FALSE(ed.SetCell(1, 2, "1"));
    EXPECT_TRUE(ed.SetCell(2, 2, "5"));
    // An element with mixed radii shows "Mixt" and takes no radius.
    AddWire({0, -1, 0}, {0, 0, 0}, 0.001);
    AddWire({0, 0, 0}, {0, 1, 0}, 0.002);
    // Open rebuilds from the description, and the typed elements were never finished, so only the
    // two new wires remain: one element with two radii.
    ed.Open(*d);
    EXPECT_EQ(ed.Cell(1, 6), "Mixt");
    EXPECT_FALSE(ed.SetCell(1, 6, "3"));
}

TEST_F(ElementEditorTest, AFullListOffersNoNextRow) {
    // With 255 elements the "След" row still takes a typed width and reaches kMaxElements. After
    // that the row past the last element is blank, and typing, inserting and reshaping there are
    // refused.
    for (int k = 0; k < 255; ++k) AddWire({double(k), -1, 0}, {double(k), 1, 0});
    ed.Open(*d);
    ASSERT_EQ(ed.list.count, 255);
    EXPECT_EQ(ed.Cell(256, 0), "След");
    ASSERT_TRUE(ed.SetCell(256, 3, "3"));
    EXPECT_EQ(ed.list.count, kMaxElements);
    EXPECT_EQ(ed.rows(), kMaxElements + 1);
    EXPECT_EQ(ed.Cell(257, 0), "");
    EXPECT_FALSE(ed.SetCell(257, 3, "3"));
    ed.currentRow = 3;
    EXPECT_FALSE(ed.Menu(true).insertElement);
    EXPECT_FALSE(ed.InsertRow(3));
    EXPECT_FALSE(ed.ChangeShape(257, kShapeVSquare));
}

TEST_F(ElementEditorTest, CommandsRoundingAndFindReplace) {
    AddWire({-1, -5, 0}, {-1, 5, 0}, 0.0000004);
    AddWire({0, -5, 0}, {0, 5, 0}, 0.0000004);
    AddWire({2, -4, 0}, {2, 4, 0}, 0.0000004);
    // The wires at X −1, 0 and 2 make rows 1 to 3. The one at 0, row 2, is the reference, which
    // the menu will not delete.
    ed.Open(*d);
    ed.currentRow = 2;  // the reference element
    EXPECT_FALSE(ed.Menu(true).deleteElement);
    // Menu's argument says whether the grid has the focus; without it no shapes are offered.
    EXPECT_FALSE(ed.Menu(false).shapes) << "only while the grid has the focus";
    ed.currentRow = 3;
    EXPECT_TRUE(ed.Menu(true).deleteElement);
    EXPECT_TRUE(ed.InsertRow(3));
    EXPECT_EQ(ed.list.count, 4);
    EXPECT_TRUE(ed.DeleteRow(3));
    // Insert then delete leaves three elements, so row 4 is again the "След" row.
    EXPECT_FALSE(ed.DeleteRow(4)) << "the След row";
    // Rounding to 2 decimals turns a 0.0004 mm radius into 0.01 mm.
    ed.Round(100);
    EXPECT_EQ(ed.Cell(1, 6), "0.01");
    // Find and replace in the width column: both 10 m elements become 12 m.
    ASSERT_EQ(ed.CellValue(1, 3), 10.0);
    // ReplaceInColumn returns how many cells it changed: the two 10 m elements, not the 8 m one.
    EXPECT_EQ(ed.ReplaceInColumn(3, 10, 12), 2);
    EXPECT_EQ(ed.Cell(1, 3), "12.0");
    EXPECT_EQ(ed.Cell(2, 3), "12.0");
    EXPECT_EQ(ed.Cell(3, 3), "8.0");
    // CellValue is empty for a cell whose text is no number.
    EXPECT_FALSE(ed.CellValue(2, 2)) << "\"Активный\" is no number";
    // Through the dialog's two texts: an unchanged text stands for the cell's value.
    struct Case {
        const char* oldText;
        const char* newText;
        int taken;
        const char* width1;
    } cases[] = {{"12.0", "12.0", 0, "12.0"},  // nothing changed
                 {"12.0", "abc", 0, "12.0"},   // no number
                 {"12.0", "11", 2, "11.0"},
                 {"8", "11", 1, "11.0"}};       // the director too
    for (const Case& c : cases) {
        // The third argument is the cell's current text. "12.0" → "11" changes both 12 m widths
        // and returns 2, and "8" → "11" then changes the director alone, leaving row 1 at 11.0.
        EXPECT_EQ(ed.ReplaceFromTexts(1, 3, ed.Cell(1, 3), c.oldText, c.newText), c.taken) << c.oldText;
        EXPECT_EQ(ed.Cell(1, 3), c.width1) << c.oldText;
    }
    EXPECT_EQ(ed.Cell(3, 3), "11.0");
}

TEST_F(ElementEditorTest, CsvFileIsWindows1251WithCrLf) {
    AddWire({0, -5, 0}, {0, 5, 0}, 0.002);
    AddWire({2, -4, 0}, {2, 4, 0}, 0.002);
    ed.Open(*d);
    // The process id keeps concurrent runs from sharing one file.
    const std::string path = std::filesystem::temp_directory_path() /
                             ("kavro_elements_" + std::to_string(getpid()) + ".csv");
    ASSERT_TRUE(ed.SaveCsv(path, platform));
    const std::optional<std::string> bytes = ReadFileBytes(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(bytes);
    // The bytes are converted from Windows-1251 before comparing. Both distance columns are
    // written, position then interval, so the reference row has 0.0 followed by its label.
    EXPECT_EQ(Cp1251ToUtf8(*bytes),
              "No.,Форм,Дист(m),Дист(m),Шир.(m),Выс.(m),Длин(m),R(mm),Seg.,Wires\r\n"
              "  1,Г лин.,0.0,Активный,10.0,0.0,0.0,2.0,0,1\r\n"
              "  2,Г лин.,2.0,2.0,8.0,0.0,0.0,2.0,0,1\r\n");
    // A save that succeeds shows no message.
    EXPECT_TRUE(platform.shown.empty());
    // A folder that cannot take the file: the message, and false.
    EXPECT_FALSE(ed.SaveCsv("/nonexistent-folder/x.csv", platform));
    ASSERT_EQ(platform.shown.size(), 1u);
    EXPECT_EQ(platform.shown[0].text, "'/nonexistent-folder/x.csv' не могу создать!");
}

TEST_F(ElementEditorTest, ClosingAsksAndRefusesDuplicates) {
    AddWire({0, -5, 0}, {0, 5, 0});
    AddWire({3, -5, 0}, {3, 5, 0});
    ed.Open(*d);
    // Unedited: nothing to ask, nothing written.
    EXPECT_TRUE(ed.AcceptAllowed(platform));
    EXPECT_FALSE(ed.CancelOutcome(platform));
    EXPECT_EQ(ed.Finish(false), 0);
    // Two identical elements at interval 0.
    ASSERT_TRUE(ed.SetCell(2, 2, "0"));
    EXPECT_FALSE(ed.AcceptAllowed(platform));
    // Replies are used in order: No answers the first CancelOutcome's question, and Yes the
    // second.
    platform.replies = {Answer::No, Answer::Yes};
    EXPECT_FALSE(ed.CancelOutcome(platform)) << "No drops the edits";
    EXPECT_EQ(ed.CancelOutcome(platform), std::optional<bool>(false)) << "Yes finds the pair: the editor opens again";
    // The first text shown is AcceptAllowed's duplicate warning, the second the save question, and
    // the last the warning again after Yes.
    const std::vector<std::string> texts = platform.Texts();
    EXPECT_EQ(texts.front(), "No.1 と No.2 はまったく同一のエレメントです");
    EXPECT_EQ(texts[1], "Измено количество и расположение проводов    \r\n\r\nСохранить эти изменения?          ");
    EXPECT_EQ(texts.back(), texts.front());
    EXPECT_EQ(d->wires[1].X1, 3) << "nothing is written before the editor finishes";
    ASSERT_TRUE(ed.SetCell(2, 2, "1"));
    EXPECT_TRUE(ed.AcceptAllowed(platform));
    EXPECT_EQ(ed.Finish(true), 1);
    // Only Finish(true) writes the interval of 1, moving the second dipole from X 3 to 1.
    EXPECT_EQ(d->wires[1].X1, 1);
}

TEST_F(ElementEditorTest, PickingChoosesADimensionOrAWire) {
    LoadYagi();
    auto cal = std::make_unique<CACal>();
    GroundSettings g;
    cal->Attach(*d, g);
    // The optimiser already holds a row for the reflector's width in proportional mode. isVariable
    // lets the editor star that cell, as "*10.8" shows.
    ApplyPickedElement(*cal, AppendRow(*cal), 0, kParamWidthAll);  // the reflector's width, proportional
    ed.isVariable = [&](int e, int p) { return IsElementVariable(*cal, e, p); };
    ed.units.wavelengths = true;
    // OpenPicking turns off wavelength units and puts the cursor on element 2, row 3, for the X
    // dimension.
    ed.OpenPicking(*d, 2, kParamXDimensionAll);
    EXPECT_FALSE(ed.units.wavelengths);
    EXPECT_EQ(ed.currentRow, 3);
    EXPECT_EQ(ed.currentCol, 5) << "the cell of the edge-mode twin";
    EXPECT_FALSE(ed.SetCell(1, 3, "9")) << "nothing is editable";
    EXPECT_EQ(ed.Cell(1, 3), "*10.8");
    // Choosable gives the parameter a cell would pick, or −1; the starred width is already a
    // variable.
    EXPECT_EQ(ed.Choosable(1, 3), -1);
    EXPECT_EQ(ed.Choosable(2, 2), -1) << "the reference element has no interval";
    EXPECT_EQ(ed.Choosable(1, 2), kParamInterval);
    EXPECT_EQ(ed.Choosable(2, 4), -1) << "no height";
    EXPECT_EQ(ed.Choosable(3, 6), kParamRadius);
    EXPECT_FALSE(ed.PickAllowed(false)) << "a line has no X dimension";
    ed.currentCol = 3;
    ed.proportional = true;
    // With proportional on, the width column picks the "All" variant.
    ASSERT_EQ(ed.PickResult(false), (ElementPick{2, kParamWidthAll}));
    ed.intervals = false;
    ed.currentRow = 1;
    ed.currentCol = 2;
    // In position mode, column 2 of row 1 picks the first element's position.
    EXPECT_EQ(ed.PickResult(false), (ElementPick{0, kParamPosition}));
    EXPECT_EQ(ed.Menu(true).shapes, false);
    EXPECT_EQ(ed.HelpLine(true), "Выбор целей оптимизации        ");

    // The picked dimension becomes the optimiser row, with its defaults.
    const ElementPick pick = *ed.PickResult(false);
    ApplyPickedElement(*cal, 0, pick.object, pick.param);
    EXPECT_EQ(cal->rows[0].kind, kVarElement);
    EXPECT_EQ(cal->rows[0].index, 0);
    EXPECT_EQ(cal->rows[0].param, kParamPosition);

    // A wire picked in the view.
    ViewProjection view;
    view.width = 600;
    view.height = 400;
    ed.Fit(view);
    const Wire& w = d->wires[2];
    // A point on wire 2 at Y −3, projected into the fitted view.
    const ViewPixel middle = view.screen({w.X1, -3, w.Z1});
    ed.pickedWire = -1;
    // No wire is picked yet, so a wire pick is not allowed.
    EXPECT_FALSE(ed.PickAllowed(true));
    ASSERT_TRUE(ed.PickWireAt(view, middle.x, middle.y));
    EXPECT_EQ(ed.pickedWire, 2);
    // A wire pick carries −1 as its parameter.
    EXPECT_EQ(ed.PickResult(true), (ElementPick{2, -1}));
    ApplyPickedWire(*cal, 0, 2);
    EXPECT_EQ(cal->rows[0].kind, kVarWire);
    EXPECT_EQ(cal->rows[0].index, 2);
    EXPECT_EQ(ed.Finish(true), 0) << "picking never writes back";
}

TEST_F(ElementEditorTest, TheViewPlacesElementsAroundTheReference) {
    LoadYagi();
    ed.Open(*d);
    std::vector<int> slots, elements;
    // Each element's wires come back at absolute boom positions: reflector −4.2, reference 0,
    // director 3.2.
    const std::vector<Wire> wires = ed.PlacedWires(&slots, &elements);
    ASSERT_EQ(wires.size(), 3u);
    EXPECT_EQ(wires[0].X1, -4.2);
    EXPECT_EQ(wires[1].X1, 0);
    // The director's X is a sum of intervals, hence the ULP comparison.
    EXPECT_DOUBLE_EQ(wires[2].X1, 3.2);
    ViewProjection view;
    view.width = 600;
    view.height = 400;
    ed.Fit(view);
    // A click on the director makes its row current.
    const ViewPixel p = view.screen({3.2, 2, 0});
    ed.currentRow = 1;
    ASSERT_TRUE(ed.PickWireAt(view, p.x, p.y));
    EXPECT_EQ(ed.currentRow, 3);
    const AntennaPicture pic = ed.ViewPicture(view, 13, 9);
    int red = 0;
    for (const PictureItem& item : pic.items)
        if (item.kind == PictureItem::Line && item.colour == kViewRed) ++red;
    EXPECT_EQ(red, 1) << "the reference element in red";
    EXPECT_EQ(pic.items.back().text, "Зенит: 90.0 гр") << "the picked wire's box";
}

}  // namespace
}  // namespace kavro

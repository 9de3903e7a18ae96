// The comparison window offscreen: results from pattern files as rows and
// curves in their colours, the ten-entry limit, refused files, "Очистить" and
// "Цвет", and the main window's description and result left as they were.

#include "app/document.h"
#include "main/main_wnd.h"
#include "model/antenna_file.h"
#include "model/file_io.h"
#include "model/settings_file.h"
#include "results/compare_dlg.h"
#include "results/cres.h"
#include "results/pattern_file.h"
#include "widgets/grid.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

#include "window_fixture.h"

#include <memory>
#include <string>

namespace kavro::gui {
namespace {

class CompareDlgTest : public WindowTest {
protected:
    // A pattern file whose total gain is `level` dBi in every direction, so
    // each result draws a circle of its own.
    std::string PatternFile(const std::string& name, float level) {
        auto r = std::make_unique<CRes>();
        GroundSettings g;
        r->newRow(g);
        r->newest().frequency = 14.0f + level / 100;
        r->newest().gain = level;
        r->valid = 1;
        r->angleStep = 2;
        for (auto& set : r->horiz) set.fill(level - 30);
        for (auto& set : r->vert) set.fill(level - 30);
        r->horiz[2].fill(level);
        r->vert[2].fill(level);
        r->hMaxGt = r->vMaxGt = r->gain = level;
        r->antennaName = name;
        auto d = std::make_unique<AntennaDescription>();
        const std::string path = dir_ + "/" + name + ".kvb";
        EXPECT_EQ(WriteFileAtomic(path, PatternBytes(*d, GroundSettings(), "", *r)), SaveError::None);
        return path;
    }
    static void Load(TResCmpDlg& dlg, const std::string& path) {
        dlg.chooseFile = [path](const FileRequest&) { return std::optional<std::string>(path); };
        dlg.LoadBtnClick();
    }
    // What the main window holds that the comparison must not change.
    std::string MainState() {
        std::string bytes = DescriptionToText(d(), w->doc().ground, w->doc().comment);
        w->doc().result().write(bytes);
        return bytes + (w->doc().resultValid() ? "valid" : "not valid") + w->doc().fileName;
    }
    int Rows(TResCmpDlg& dlg) { return dlg.Table->model()->rowCount(); }
    QString Text(TResCmpDlg& dlg, int row, int col) {
        return dlg.Table->model()->index(row - 1, col).data().toString();
    }
};

// Pixels of the plot area by their dominant colour.
struct Inks {
    int blue = 0, red = 0, green = 0;
};
Inks CountInks(const QImage& img) {
    Inks n;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            if (b > r + 60 && b > g + 60) ++n.blue;
            if (r > g + 60 && r > b + 60) ++n.red;
            if (g > r + 60 && g > b + 60) ++n.green;
        }
    return n;
}

TEST_F(CompareDlgTest, ThreeFilesThreeRowsThreeCurvesInTheirColours) {
    ASSERT_TRUE(w->doc().LoadAntenna(Example("dipole.kva")));
    const std::string before = MainState();
    TResCmpDlg dlg(w->doc(), w.get());
    // Without a valid current result the window starts empty: one empty row, only "Открыть".
    EXPECT_EQ(Rows(dlg), 1);
    EXPECT_EQ(Text(dlg, 1, 0), "");
    EXPECT_TRUE(dlg.LoadBtn->isEnabled());
    EXPECT_FALSE(dlg.DelBtn->isEnabled());
    EXPECT_FALSE(dlg.ColBtn->isEnabled());

    for (auto [name, level] : {std::pair{"first", 9.0f}, {"second", 0.0f}, {"third", -9.0f}})
        Load(dlg, PatternFile(name, level));
    ASSERT_EQ(Rows(dlg), 3);
    EXPECT_EQ(Text(dlg, 2, 12), "second");
    EXPECT_EQ(Text(dlg, 3, 0), "3");
    EXPECT_TRUE(platform.shown.empty());

    // Entry 1 is black like the grid: "Цвет" makes it blue, and the main
    // window keeps that colour after the window has gone.
    dlg.Table->setCurrent(1, 0);
    ASSERT_TRUE(dlg.ColBtn->isEnabled());
    dlg.chooseColour = [](uint32_t) { return std::optional<uint32_t>(0xFF0000); };
    dlg.ColBtnClick();
    EXPECT_EQ(w->doc().compareColours[0], 0xFF0000u);
    const QColor rowColours[3] = {QColor(0, 0, 255), QColor(128, 0, 0), QColor(0, 128, 0)};
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(dlg.Table->model()->index(row - 1, 1).data(Qt::ForegroundRole).value<QColor>(), rowColours[row - 1]);

    dlg.WaveSel->setCurrentIndex(2);  // "Сумма": one curve per result
    dlg.resize(799, 599);
    dlg.show();
    const Inks inks = CountInks(dlg.PBox->grab().toImage());
    EXPECT_GT(inks.blue, 100);
    EXPECT_GT(inks.red, 100);   // maroon
    EXPECT_GT(inks.green, 100);

    // "Очистить": no entry, one empty row, only the grids.
    dlg.DelBtnClick();
    EXPECT_EQ(Rows(dlg), 1);
    EXPECT_FALSE(dlg.ColBtn->isEnabled());
    EXPECT_FALSE(dlg.DelBtn->isEnabled());
    const Inks none = CountInks(dlg.PBox->grab().toImage());
    EXPECT_EQ(none.blue + none.red + none.green, 0);
    dlg.close();
    EXPECT_EQ(MainState(), before);
}

TEST_F(CompareDlgTest, TheEleventhIsRefusedAndTheMainResultStays) {
    ASSERT_TRUE(w->doc().LoadPattern(PatternFile("current", 5.0f)));
    const std::string before = MainState();
    TResCmpDlg dlg(w->doc(), w.get());
    ASSERT_EQ(Rows(dlg), 1);
    EXPECT_EQ(Text(dlg, 1, 12), "Этот");

    // A malformed file is refused with the pattern file's message and adds nothing.
    const std::string cut = dir_ + "/cut.kvb";
    std::string bytes = ReadFileBytes(PatternFile("whole", 1.0f)).value();
    bytes.resize(bytes.size() / 2);
    ASSERT_EQ(WriteFileAtomic(cut, bytes), SaveError::None);
    Load(dlg, cut);
    EXPECT_EQ(Rows(dlg), 1);
    ASSERT_EQ(platform.Texts(), std::vector<std::string>{"'" + cut + "'Этот файл неправильного формата"});

    for (int i = 1; i <= 9; ++i) {
        EXPECT_TRUE(dlg.LoadBtn->isEnabled()) << i;
        Load(dlg, PatternFile("file" + std::to_string(i), float(i)));
    }
    EXPECT_EQ(Rows(dlg), 10);
    EXPECT_FALSE(dlg.LoadBtn->isEnabled());  // the tenth entry closes the list
    bool asked = false;
    const std::string eleventh = PatternFile("eleventh", 20.0f);
    dlg.chooseFile = [&](const FileRequest&) {
        asked = true;
        return std::optional<std::string>(eleventh);
    };
    dlg.LoadBtnClick();
    EXPECT_FALSE(asked);
    EXPECT_EQ(Rows(dlg), 10);
    EXPECT_FLOAT_EQ(dlg.comparison().scaleMax, 9.0f);
    EXPECT_EQ(platform.shown.size(), 1u);
    EXPECT_EQ(MainState(), before);
    EXPECT_EQ(w->doc().settings().resFolder, dir_);  // the folder of the files loaded
}

TEST_F(CompareDlgTest, CommandOpensTheWindowWithTheCurrentResult) {
    ASSERT_TRUE(w->doc().LoadPattern(PatternFile("current", 5.0f)));
    w->IdleUpdate();
    QAction* kc1 = w->action("KC1");
    ASSERT_TRUE(kc1->isEnabled());
    int rows = -1;
    QMetaObject::invokeMethod(
        w.get(),
        [&] {
            auto* dlg = qobject_cast<TResCmpDlg*>(QApplication::activeModalWidget());
            if (dlg) {
                rows = dlg->Table->model()->rowCount();
                dlg->OKBtn->click();
            }
        },
        Qt::QueuedConnection);
    kc1->trigger();
    EXPECT_EQ(rows, 1);
}

}  // namespace
}  // namespace kavro::gui

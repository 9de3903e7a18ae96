// The File menu's NEC deck items on the real window: where they sit, when they
// are on, and a deck imported and exported through them.

#include "model/cp1251.h"
#include "model/file_io.h"

#include <QAction>
#include <QMenu>

#include "window_fixture.h"

namespace kavro::gui {
namespace {

using NecMenuTest = WindowTest;

TEST_F(NecMenuTest, ImportAndExportFromTheFileMenu) {
    QAction* import = w->action("NecImport");
    QAction* exportItem = w->action("NecExport");
    EXPECT_EQ(import->text(), QString::fromUtf8("Импорт NEC…"));
    EXPECT_EQ(exportItem->text(), QString::fromUtf8("Экспорт NEC…"));
    auto* fileMenu = w->action("K3")->associatedObjects().value(0);
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_TRUE(import->associatedObjects().contains(fileMenu));
    EXPECT_TRUE(exportItem->associatedObjects().contains(fileMenu));
    w->IdleUpdate();
    EXPECT_TRUE(import->isEnabled());
    EXPECT_FALSE(exportItem->isEnabled());  // nothing to export yet

    const std::string deck = dir_ + "/vertical.nec";
    ASSERT_EQ(WriteFileAtomic(deck, "CM Vertical\nCE\nGW 1 8 0 0 0 0 0 5.2 0.002\nGE 1\nGN 1\n"
                                    "EX 0 1 1 0 1 0\nFR 0 1 0 0 14.1 0\nEN\n"),
              SaveError::None);
    const std::string out = dir_ + "/again.nec";
    std::vector<std::string> titles;
    w->chooseFileHook = [&](const FileRequest& r, bool save) -> std::optional<std::string> {
        titles.push_back(r.title);
        return save ? out : deck;
    };
    import->trigger();
    EXPECT_EQ(d().wireCount, 1);
    EXPECT_EQ(d().name, "Vertical");
    EXPECT_EQ(w->windowTitle(), QString::fromStdString("KAVRO - " + dir_ + "/vertical.kva"));
    w->IdleUpdate();
    EXPECT_TRUE(exportItem->isEnabled());

    exportItem->trigger();
    EXPECT_EQ(titles, (std::vector<std::string>{"Импорт колоды NEC", "Экспорт колоды NEC"}));
    const std::optional<std::string> bytes = ReadFileBytes(out);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->rfind("CM Vertical\r\n", 0), 0u);
    // Only information boxes: the deck's warnings, no error.
    for (const auto& s : platform.shown) EXPECT_EQ(s.kind, "info") << s.text;
}

}  // namespace
}  // namespace kavro::gui

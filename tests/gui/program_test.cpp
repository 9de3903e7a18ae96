// The program as a user starts it: options it does not know are refused, and
// every window it can draw without a display comes out as a picture.

#include "calculators/tools_dlg.h"
#include "main/screenshots.h"
#include "program_runner.h"
#include "app/combined_table.h"
#include "main/screenshots.h"
#include "model/antenna_file.h"
#include "model/platform.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace kavro::gui {
namespace {

TEST(Program, RefusesUnknownOptionsAndAnswersHelp) {
    EXPECT_EQ(RunProgram("--bogus"), 2);
    EXPECT_EQ(RunProgram("-iconic a.kva"), 2);
    EXPECT_EQ(RunProgram("--screenshot nowhere out.png"), 2);
    EXPECT_EQ(RunProgram("--help"), 0);
}

TEST(Program, DrawsEveryNamedWindow) {
    const std::string yagi = std::string(KAVRO_SOURCE_DIR) + "/examples/yagi3_14150.kva";
    for (const ScreenshotTarget& t : ScreenshotTargets()) {
        // Names with a part after ":" are drawn by their own tests.
        if (std::string(t.usage) != t.name) continue;
        const std::string out = Temp(std::string(t.name) + ".png");
        ASSERT_EQ(RunProgram("--screenshot " + std::string(t.name) + " " + out + " --calc " + yagi), 0) << t.name;
        QImage image(QString::fromStdString(out));
        EXPECT_FALSE(image.isNull()) << t.name;
        EXPECT_GT(image.width(), 200) << t.name;
        std::remove(out.c_str());
    }
}

TEST(Program, DrawsEveryPageOfTheCalculators) {
    const std::string yagi = std::string(KAVRO_SOURCE_DIR) + "/examples/yagi3_14150.kva";
    for (const std::string& page : ToolsPageNames()) {
        const std::string out = Temp("tools_" + page + ".png");
        ASSERT_EQ(RunProgram("--screenshot tools:" + page + " " + out + " " + yagi), 0) << page;
        QImage image(QString::fromStdString(out));
        EXPECT_FALSE(image.isNull()) << page;
        EXPECT_GT(image.width(), 400) << page;
        std::remove(out.c_str());
    }
    EXPECT_EQ(RunProgram("--screenshot tools:nowhere " + Temp("none.png")), 2);
}

TEST(Program, DrawsEveryGeometryDialog) {
    // The Yagi with its driven element made of tubes, so the piece table has a wire to show.
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    RecordingPlatform platform;
    ASSERT_TRUE(LoadAntennaFile(std::string(KAVRO_SOURCE_DIR) + "/examples/yagi3_14150.kva", *d, g, comment, platform));
    d->combined[0] = DefaultCombinedWire();
    d->combinedCount = 1;
    d->wires[1].R = d->combined[0].code;
    const std::string antenna = Temp("tubes.kva");
    ASSERT_TRUE(SaveAntennaFile(antenna, *d, g, comment, platform));
    for (const char* dialog : {"scale", "rotate", "move", "replace", "wire", "combined", "pieces", "stack"}) {
        const std::string out = Temp(std::string(dialog) + ".png");
        ASSERT_EQ(RunProgram("--screenshot edit:" + std::string(dialog) + " " + out + " " + antenna), 0) << dialog;
        QImage image(QString::fromStdString(out));
        EXPECT_GT(image.width(), 150) << dialog;
        std::remove(out.c_str());
    }
    EXPECT_EQ(RunProgram("--screenshot edit:tilt " + Temp("tilt.png") + " " + antenna), 2);
    // Without a combined wire the piece table has nothing to show.
    EXPECT_EQ(RunProgram("--screenshot edit:pieces " + Temp("none.png")), 2);
    std::remove(antenna.c_str());
}

}  // namespace
}  // namespace kavro::gui

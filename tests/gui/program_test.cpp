// The program as a user starts it: options it does not know are refused, and
// every window it can draw without a display comes out as a picture.

#include "calculators/tools_dlg.h"
#include "main/screenshots.h"
#include "program_runner.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace
}  // namespace kavro::gui

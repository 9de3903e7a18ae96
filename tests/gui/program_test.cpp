// The program as a user starts it: options it does not know are refused, and
// every window it can draw without a display comes out as a picture.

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

}  // namespace
}  // namespace kavro::gui

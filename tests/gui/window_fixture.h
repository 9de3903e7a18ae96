#pragma once
// A real main window on Qt's offscreen platform, with its own program folder
// (so settings never touch the user's), torn down after each test.

#include "app/document.h"
#include "main/main_wnd.h"
#include "model/context.h"
#include "model/platform.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace kavro::gui {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kavro_gui_test_XXXXXX";
        dir_ = mkdtemp(tmpl);
        TMainWnd::Options o;
        o.programFolder = dir_;
        w = std::make_unique<TMainWnd>(platform, o);
        w->resize(1024, 768);
        w->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        w->WaitForRun();
        w.reset();
        std::filesystem::remove_all(dir_);
    }
    std::string Example(const char* name) const { return std::string(KAVRO_SOURCE_DIR) + "/examples/" + name; }
    AntennaDescription& d() { return w->doc().description(); }
    template <class T>
    T* Control(const char* name) {
        return w->findChild<T*>(QString::fromUtf8(name));
    }
    // "Пуск" on the calculation page, waiting for the run to finish.
    void Calculate() {
        w->pages()->setCurrentIndex(2);
        QTest::mouseClick(Control<QPushButton>("CalTrgBtn"), Qt::LeftButton);
        w->WaitForRun();
    }

    std::string dir_;
    RecordingPlatform platform;
    std::unique_ptr<TMainWnd> w;
};

}  // namespace kavro::gui

/*
 * Gives each test a MainDocument in a fresh temporary folder, with a RecordingPlatform and a
 * FakeView as its window. FakeView answers field reads from its fields, answers file choosers from
 * a queue, answers the text editor from editorReply, and counts each notification it receives.
 * AppTest creates the folder and starts the document in SetUp, and in TearDown destroys the
 * document before removing the folder.
 */
#pragma once
// A document with a scripted window: field texts, file choices and text-editor
// answers are set by the test, and what the document shows is recorded.

#include "app/document.h"
#include "model/context.h"
#include "model/platform.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace kavro::test {

class FakeView : public DocumentView {
public:
    MainFields fields;
    // Each chooser call takes the next answer in order; once the queue is empty every call returns
    // nothing.
    std::deque<std::optional<std::string>> files;  // answers of the file choosers
    // Every request is recorded, even one that finds no answer left.
    std::vector<FileRequest> requests;
    // Text-editor answer: nothing = closed without "Да".
    std::optional<std::string> editorReply;
    std::string editorShown, editorCaption;
    int editorCalls = 0, shown = 0, refreshed = 0, recentChanged = 0;

    MainFields ReadFields() override { return fields; }
    void WriteFields(const MainFields& f) override { fields = f; }
    void DescriptionShown() override { ++shown; }
    void Refresh() override { ++refreshed; }
    void RecentChanged() override { ++recentChanged; }
    std::optional<std::string> ChooseOpenFile(const FileRequest& r) override { return Next(r); }
    std::optional<std::string> ChooseSaveFile(const FileRequest& r) override { return Next(r); }
    // The text and caption are recorded before the answer; the unnamed flag is ignored.
    bool EditText(std::string& text, bool, const std::string& caption) override {
        ++editorCalls;
        editorShown = text;
        editorCaption = caption;
        if (!editorReply) return false;
        text = *editorReply;
        return true;
    }

private:
    std::optional<std::string> Next(const FileRequest& r) {
        requests.push_back(r);
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
        char tmpl[] = "/tmp/kavro_app_test_XXXXXX";
        dir = mkdtemp(tmpl);
        doc = std::make_unique<MainDocument>(platform, view, dir, 1024);
        doc->Start("");
    }
    void TearDown() override {
        // The document is destroyed before its folder is removed.
        doc.reset();
        std::filesystem::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // KAVRO_SOURCE_DIR comes from the build and points at the source tree, where the example
    // antennas are.
    std::string Example(const std::string& name) const { return std::string(KAVRO_SOURCE_DIR) + "/examples/" + name; }
    AntennaDescription& d() { return doc->description(); }

    std::string dir;
    RecordingPlatform platform;
    FakeView view;
    std::unique_ptr<MainDocument> doc;
};

}  // namespace kavro::test

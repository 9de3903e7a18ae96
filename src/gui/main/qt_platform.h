#pragma once
// Message boxes of the desktop program: the captions, icons and buttons every
// part of the program uses, owned by the active window.

#include "model/platform.h"

namespace kavro::gui {

class QtPlatform : public Platform {
public:
    void ShowErrorText(const std::string& text) override;
    void ShowInfoText(const std::string& text) override;
    bool AskYesNoText(const std::string& text) override;
    Answer AskYesNoCancelText(const std::string& caption, const std::string& text) override;
    void ProcessEvents() override;
};

}  // namespace kavro::gui

/*
 * Platform's three printf-style calls format their arguments through FormatMessageV, so each
 * message is at most 1023 bytes, and pass the text to the virtual Text methods. ConsolePlatform
 * prints each text to stderr and answers every question with the reply it was built with, printing
 * that answer beside the question. RecordingPlatform appends each text with its kind and caption
 * to shown and answers from the front of replies.
 */
#include "model/platform.h"

#include "model/message_format.h"

#include <cstdarg>
#include <cstdio>

namespace kavro {

void Platform::ShowError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatMessageV(format, args);
    va_end(args);
    ShowErrorText(text);
}

void Platform::ShowInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatMessageV(format, args);
    va_end(args);
    ShowInfoText(text);
}

bool Platform::AskYesNo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatMessageV(format, args);
    va_end(args);
    return AskYesNoText(text);
}

void ConsolePlatform::ShowErrorText(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
void ConsolePlatform::ShowInfoText(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
bool ConsolePlatform::AskYesNoText(const std::string& text) {
    // Only a Yes reply counts as true here; a Cancel reply prints and reads as no.
    std::fprintf(stderr, "%s -> %s\n", text.c_str(), reply_ == Answer::Yes ? "yes" : "no");
    return reply_ == Answer::Yes;
}
// The caption is not printed.
Answer ConsolePlatform::AskYesNoCancelText(const std::string&, const std::string& text) {
    std::fprintf(stderr, "%s -> %s\n", text.c_str(),
                 reply_ == Answer::Yes ? "yes" : reply_ == Answer::No ? "no" : "cancel");
    return reply_;
}

Answer RecordingPlatform::NextReply() {
    // An empty script answers No, so an unscripted yes/no question returns false.
    if (replies.empty()) return Answer::No;
    Answer a = replies.front();
    replies.pop_front();
    return a;
}
void RecordingPlatform::ShowErrorText(const std::string& text) { shown.push_back({"error", "!!!", text}); }
void RecordingPlatform::ShowInfoText(const std::string& text) { shown.push_back({"info", "Инфо", text}); }
// A scripted Cancel is used up here and gives false.
bool RecordingPlatform::AskYesNoText(const std::string& text) {
    shown.push_back({"yesno", "KAVRO", text});
    return NextReply() == Answer::Yes;
}
Answer RecordingPlatform::AskYesNoCancelText(const std::string& caption, const std::string& text) {
    shown.push_back({"yesnocancel", caption, text});
    return NextReply();
}
std::vector<std::string> RecordingPlatform::Texts() const {
    std::vector<std::string> texts;
    for (const auto& s : shown) texts.push_back(s.text);
    return texts;
}

}  // namespace kavro

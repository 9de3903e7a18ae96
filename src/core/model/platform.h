#pragma once
// What core asks of the windowing layer: message boxes and questions. The GUI
// shows real boxes, the command line writes to stderr, tests record and script.

#include <deque>
#include <string>
#include <vector>

namespace kavro {

enum class Answer { Yes, No, Cancel };

class Platform {
public:
    virtual ~Platform() = default;

    // Error box: caption "!!!", stop icon, OK.
    void ShowError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Information box: caption "Инфо", exclamation icon, OK.
    void ShowInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Question: caption "KAVRO", Yes and No; true for Yes.
    bool AskYesNo(const char* format, ...) __attribute__((format(printf, 2, 3)));

    virtual void ShowErrorText(const std::string& text) = 0;
    virtual void ShowInfoText(const std::string& text) = 0;
    virtual bool AskYesNoText(const std::string& text) = 0;
    // A Yes/No/Cancel question with its own caption.
    virtual Answer AskYesNoCancelText(const std::string& caption, const std::string& text) = 0;
    // Lets pending window events through during long work.
    virtual void ProcessEvents() {}
};

// Writes boxes to stderr and answers questions with a fixed reply.
class ConsolePlatform : public Platform {
public:
    explicit ConsolePlatform(Answer reply = Answer::No) : reply_(reply) {}
    void ShowErrorText(const std::string& text) override;
    void ShowInfoText(const std::string& text) override;
    bool AskYesNoText(const std::string& text) override;
    Answer AskYesNoCancelText(const std::string& caption, const std::string& text) override;

private:
    Answer reply_;
};

// Records every text it is shown and answers questions from a script.
class RecordingPlatform : public Platform {
public:
    struct Shown {
        std::string kind;  // "error", "info", "yesno", "yesnocancel"
        std::string caption;
        std::string text;
    };
    std::vector<Shown> shown;
    std::deque<Answer> replies;  // consumed in order; when empty, questions get No

    void ShowErrorText(const std::string& text) override;
    void ShowInfoText(const std::string& text) override;
    bool AskYesNoText(const std::string& text) override;
    Answer AskYesNoCancelText(const std::string& caption, const std::string& text) override;

    // The texts shown so far, in order.
    std::vector<std::string> Texts() const;

private:
    Answer NextReply();
};

}  // namespace kavro

#pragma once
// Printing a calculation result: the plain summary after the log, and the JSON
// form for scripts.

#include <string>
#include <vector>

namespace kavro {
class CRes;
struct GroundSettings;
}  // namespace kavro

namespace kavro::cli {

// The summary lines of the newest row and the patterns of `r`.
void PrintSummary(const CRes& r);

// Minimal JSON writer: objects, arrays, strings and finite numbers.
class Json {
public:
    void Begin(char bracket);  // '{' or '['
    void End(char bracket);    // '}' or ']'
    void Key(const std::string& key);
    void String(const std::string& text);
    void Number(double v);
    void Number(float v);
    void Int(long long v);
    void Bool(bool v);
    void Null();
    const std::string& Text() const { return out_; }

private:
    void Separate();
    void Quote(const std::string& text);
    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

// The result summary as JSON members of an open object.
void SummaryJson(Json& j, const CRes& r);
// Log lines as a JSON array member "log".
void LogJson(Json& j, const std::vector<std::string>& lines);

}  // namespace kavro::cli

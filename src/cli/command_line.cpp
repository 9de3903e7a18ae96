/*
 * Builds help text from Command declarations and parses argv into operands and (name, value)
 * pairs. The constructor keeps scanning after a problem but records only the first one. RunCommand
 * checks --help before that problem, so help wins even after a bad option. Has, Value and Values
 * first insist that the name is declared, then scan the given pairs in order. The number parsers
 * use std::from_chars, so "." is the decimal point whatever the locale.
 */
#include "cli/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kavro::cli {

namespace {

// Help texts start in these columns (counting from 0).
constexpr size_t kOptionHelpColumn = 20;
constexpr size_t kSummaryColumn = 27;

// A label that reaches this far past the column puts its text on the next line.
constexpr size_t kLabelOverhang = 12;

// `label`, then `text` from `column` on (two blanks after a label that reaches
// the column, or the next line for a much longer one), every further line of
// `text` indented to `column`.
std::string Columns(const std::string& label, const std::string& text, size_t column) {
    // With a column of 20, a 12-character label such as "  --freq MHZ" is padded with 8 blanks. A
    // 25-character label gets two blanks. A label over 32 characters moves its text to the next
    // line, indented 20.
    std::string out = label;
    if (label.size() + 2 <= column)
        out.append(column - label.size(), ' ');
    else if (label.size() > column + kLabelOverhang)
        out += "\n" + std::string(column, ' ');
    else
        out += "  ";
    for (char c : text) {
        out += c;
        // Each newline in `text` is followed by the indent, so a trailing newline in `text` leaves
        // a line of blanks before the final "\n".
        if (c == '\n') out.append(column, ' ');
    }
    return out + "\n";
}

}  // namespace

std::string HelpText(const Command& command) {
    std::string text;
    // Class template argument deduction makes a one-element vector<string> holding `operands`.
    const std::vector<std::string> forms = command.usage.empty() ? std::vector{command.operands} : command.usage;
    for (size_t i = 0; i < forms.size(); ++i)
        text += (i == 0 ? "usage: kavro-cli " : "       kavro-cli ") + command.name + " " + forms[i] + "\n";
    // The description and notes are appended as they are, with no newline added.
    text += command.description;
    for (const OptionGroup& group : command.options) {
        if (!group.heading.empty()) text += group.heading + "\n";
        for (const Option& o : group.options)
            text += Columns("  " + o.name + (o.value.empty() ? "" : " " + o.value), o.help, kOptionHelpColumn);
    }
    return text + command.notes;
}

std::string CommandList(const std::vector<const Command*>& commands) {
    std::string text;
    for (const Command* c : commands) text += Columns("  " + c->name + " " + c->operands, c->summary, kSummaryColumn);
    return text;
}

int RunCommand(const Command& command, int argc, char** argv) {
    const CommandLine args(command, argc, argv);
    // Checked before Problem(), so "--bogus --help" prints the help and returns 0.
    if (args.HelpAsked()) {
        std::fputs(HelpText(command).c_str(), stdout);
        return 0;
    }
    if (!args.Problem().empty()) return args.UsageError(args.Problem());
    return command.run(args);
}

CommandLine::CommandLine(const Command& command, int argc, char** argv) : command_(command) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Empty arguments, "-" alone, anything not starting with '-', and everything after "--"
        // (even "--help") are operands.
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            operands_.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            help_ = true;
            continue;
        }
        // The name ends at the first '=': "--freq=14=x" gives the value "14=x".
        const size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        const Option* option = Find(name);
        std::string problem;
        if (!option) {
            problem = "unknown option '" + a + "'";
        } else if (option->value.empty()) {
            // A flag written with a value, such as "--fast=1", is a problem.
            if (eq == std::string::npos)
                given_.emplace_back(name, std::string());
            else
                problem = name + " takes no value";
        } else if (eq != std::string::npos) {
            given_.emplace_back(name, a.substr(eq + 1));
        } else if (i + 1 < argc) {
            // The next argument is taken even if it starts with '-', so "--height -5" gives "-5".
            given_.emplace_back(name, argv[++i]);
        } else {
            problem = "missing value for " + name + " " + option->value;
        }
        // Only the first problem is kept, but parsing goes on so that a later --help is still
        // seen.
        if (problem_.empty()) problem_ = problem;
    }
}

const Option* CommandLine::Find(std::string_view name) const {
    for (const OptionGroup& group : command_.options)
        for (const Option& o : group.options)
            if (o.name == name) return &o;
    return nullptr;
}

const Option& CommandLine::Declared(std::string_view name) const {
    const Option* o = Find(name);
    if (!o) throw std::logic_error("kavro-cli " + command_.name + ": option " + std::string(name) + " is not declared");
    return *o;
}

bool CommandLine::Has(std::string_view name) const {
    // The result is discarded; the call is there only for its throw on an undeclared name.
    Declared(name);
    for (const auto& [n, value] : given_)
        if (n == name) return true;
    return false;
}

std::string CommandLine::Value(std::string_view name) const {
    Declared(name);
    std::string result;
    for (const auto& [n, value] : given_)
        if (n == name) result = value;  // the last one given wins
    return result;
}

std::vector<std::string> CommandLine::Values(std::string_view name) const {
    Declared(name);
    std::vector<std::string> values;
    for (const auto& [n, value] : given_)
        if (n == name) values.push_back(value);
    return values;
}

int CommandLine::UsageError(const std::string& message) const {
    // Error's return is ignored. The full help follows the message on stderr.
    Error(message, 2);
    std::fputs(HelpText(command_).c_str(), stderr);
    return 2;
}

int CommandLine::Error(const std::string& message, int code) const {
    std::fprintf(stderr, "kavro-cli %s: %s\n", command_.name.c_str(), message.c_str());
    return code;
}

bool ParseDouble(const std::string& text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // The '+' is skipped by hand because from_chars does not accept it. Trailing text ("14MHz")
    // fails, and so does an empty string. "inf" and "nan" parse but are then rejected by isfinite.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    // No leading '+' here, so "+5" fails. Values outside int range give result_out_of_range and
    // fail.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Empty pieces do not parse, so "1,,3" fails. "1,2" with n = 3 also fails.
bool ParseList(const std::string& text, std::vector<double>& values, size_t n) {
    values.clear();
    for (const std::string& part : Split(text, ',')) {
        double v;
        if (!ParseDouble(part, v)) return false;
        values.push_back(v);
    }
    return values.size() == n;
}

// "a;;b" gives {"a", "", "b"}, and an empty text gives one empty piece. This is why ParseMedia
// skips empty entries.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace kavro::cli

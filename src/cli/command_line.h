#pragma once
// The command line of every sub-command. A command declares its options once
// (name, value or flag, help line); the parser, the help text and the usage
// shown with an error are all made from that declaration.
//
// Rules: only arguments starting with "-" are options ("-" alone and
// everything after "--" are operands); a valued option takes "--name value"
// or "--name=value"; a flag takes no value; "--help" or "-h" prints the help
// and exits 0; an unknown option or a missing value prints
// "kavro-cli COMMAND: ..." and the usage on stderr and exits 2.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavro::cli {

struct Option {
    std::string name;   // "--freq"
    std::string value;  // what the value is, as the help shows it ("MHZ"); empty: a flag
    std::string help;   // the help text; lines after the first are indented under it
    bool repeatable = false;  // every occurrence is kept (--vary, --band)
};

// Options shown together, under an optional heading line ("near:").
struct OptionGroup {
    std::string heading;
    std::vector<Option> options;
};

class CommandLine;

struct Command {
    std::string name{};      // "calc"
    std::string operands{};  // "FILE.kva [OPTIONS]", in the list of commands
    std::string summary{};   // one line in the list of commands
    // The forms after "usage: kavro-cli NAME "; empty: `operands` alone.
    std::vector<std::string> usage{};
    std::string description{};  // what the command does, before the options
    std::vector<OptionGroup> options{};
    std::string notes{};  // after the options: exit codes and the like
    int (*run)(const CommandLine& args) = nullptr;
};

// The help of one command: usage, description, options and notes.
std::string HelpText(const Command& command);
// The list of commands shown by "kavro-cli --help".
std::string CommandList(const std::vector<const Command*>& commands);

// Parses `argv` (argv[0] is the command's name) against the command's
// options and runs it: 0 after the help, 2 after a bad option, otherwise
// whatever the command returns.
int RunCommand(const Command& command, int argc, char** argv);

class CommandLine {
public:
    CommandLine(const Command& command, int argc, char** argv);

    const Command& command() const { return command_; }
    // The arguments that are not options, in order.
    const std::vector<std::string>& operands() const { return operands_; }
    bool HelpAsked() const { return help_; }
    // Why the arguments cannot be used (unknown option, missing value); empty when they can.
    const std::string& Problem() const { return problem_; }

    // Asking about an option the command did not declare is a programming
    // error and throws std::logic_error.
    bool Has(std::string_view name) const;
    // The value of a valued option (the last one given), empty when absent.
    std::string Value(std::string_view name) const;
    // Every value of a repeatable option, in order.
    std::vector<std::string> Values(std::string_view name) const;
    // Every option given (name, value), in the order given: for commands whose
    // options are steps applied one after the other.
    const std::vector<std::pair<std::string, std::string>>& Given() const { return given_; }

    // "kavro-cli COMMAND: MESSAGE" and the usage on stderr; returns 2.
    int UsageError(const std::string& message) const;
    // "kavro-cli COMMAND: MESSAGE" on stderr; returns `code`.
    int Error(const std::string& message, int code) const;

private:
    const Option* Find(std::string_view name) const;
    const Option& Declared(std::string_view name) const;

    const Command& command_;
    std::vector<std::string> operands_;
    std::vector<std::pair<std::string, std::string>> given_;  // option name, value
    bool help_ = false;
    std::string problem_;
};

// Numbers in option values: "." as the decimal point whatever the locale.
bool ParseDouble(const std::string& text, double& value);  // finite only; a leading "+" is allowed
bool ParseInt(const std::string& text, int& value);
// "A,B,C" into numbers; false unless there are exactly `n` that parse.
bool ParseList(const std::string& text, std::vector<double>& values, size_t n);
// The pieces between the separators (empty pieces kept).
std::vector<std::string> Split(const std::string& text, char separator);

}  // namespace kavro::cli

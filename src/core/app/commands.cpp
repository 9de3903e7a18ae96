/*
 * Looks a command up by its control's object name, searching kCommandNames from the start.
 */
#include "app/commands.h"

namespace kavro {

std::optional<Command> CommandNamed(std::string_view name) {
    for (const auto& [command, commandName] : kCommandNames)
        if (commandName == name) return command;
    return std::nullopt;
}

}  // namespace kavro

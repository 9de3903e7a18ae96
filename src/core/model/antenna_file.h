#pragma once
// The antenna file (.kva): the text form of a description with its ground and
// reference settings and its comment. Windows-1251 with CR LF on disk, UTF-8 inside.

#include "model/antenna.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

class Platform;

// Writes the text form (UTF-8, CR LF line ends).
std::string DescriptionToText(const AntennaDescription& d, const GroundSettings& g, const std::string& comment);

// Reads a text form into `d` and `g` (the caller resets them first, except for a
// snapshot restore) and returns the comment. "R" in the frequency line means
// `wavelength` as given; every later expression is evaluated with the
// wavelength of the text's own frequency, which `wavelength` holds on return
// (unchanged when the text gives no frequency). Afterwards `modified` is 0 and
// `geometryDirty` is 1.
//
// The reading is lenient: a field that does not evaluate reads as 0, a text
// that ends early leaves the rest empty, rows beyond a table's limit are
// skipped. Each such place is appended to `warnings` (when given) as one line
// with its line number.
std::string TextToDescription(std::string_view text, AntennaDescription& d, GroundSettings& g, double& wavelength,
                              std::vector<std::string>* warnings = nullptr);

// The bytes of an antenna file as text: UTF-8 when they are valid UTF-8 with
// characters beyond ASCII (a byte-order mark is dropped; said in `warnings`),
// else Windows-1251. Nothing when they are not an antenna text: a NUL byte, or
// none of the section lines ("* Провода *" ...).
std::optional<std::string> AntennaTextOf(std::string_view bytes, std::vector<std::string>* warnings);

// Reads a file into scratch records and only then replaces `d`, `g` and
// `comment` (the caller's wavelength follows the new design frequency:
// DesignWavelength). A file that cannot be read shows the reading message
// (model/file_report.h); one that is not antenna text shows "'%s'Этот файл
// неправильного формата"; both change nothing. The reader's warnings are
// handed back in `warnings` when it is given, else shown at once (ShowReadWarnings).
bool LoadAntennaFile(const std::string& path, AntennaDescription& d, GroundSettings& g, std::string& comment,
                     Platform& platform, std::vector<std::string>* warnings = nullptr);

// The warnings of a load in one information box; nothing when there are none.
void ShowReadWarnings(const std::string& path, const std::vector<std::string>& warnings, Platform& platform);

// Saves atomically; clears `modified` only after success.
bool SaveAntennaFile(const std::string& path, AntennaDescription& d, const GroundSettings& g,
                     const std::string& comment, Platform& platform);

// Asks "Файл изменен. Сохранить изменения?" when the description is modified and
// has wires. Yes runs `save` and continues only when it succeeded; No clears
// `modified`; Cancel stops. True means: go on with the command.
bool ConfirmDiscard(AntennaDescription& d, Platform& platform, const std::function<bool()>& save);

}  // namespace kavro

#pragma once
// The antenna file (.kva): the text form of a description with its ground and
// reference settings and its comment. Windows-1251 with CR LF on disk, UTF-8 inside.

#include "model/antenna.h"

#include <functional>
#include <string>
#include <string_view>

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
std::string TextToDescription(std::string_view text, AntennaDescription& d, GroundSettings& g, double& wavelength);

// Reads a file into scratch records and only then replaces `d`, `g` and
// `comment` (the caller's wavelength follows the new design frequency:
// DesignWavelength); shows "'%s' Этого файла нет!" when the file cannot be read.
bool LoadAntennaFile(const std::string& path, AntennaDescription& d, GroundSettings& g, std::string& comment,
                     Platform& platform);

// Saves atomically; clears `modified` only after success.
bool SaveAntennaFile(const std::string& path, AntennaDescription& d, const GroundSettings& g,
                     const std::string& comment, Platform& platform);

// Asks "Файл изменен. Сохранить изменения?" when the description is modified and
// has wires. Yes runs `save` and continues only when it succeeded; No clears
// `modified`; Cancel stops. True means: go on with the command.
bool ConfirmDiscard(AntennaDescription& d, Platform& platform, const std::function<bool()>& save);

}  // namespace kavro

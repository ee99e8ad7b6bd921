#pragma once
#include <string>

namespace bramble {

// Builds the demo scene (a floor, walls and a few lit shapes with shadows under an interface panel
// with text and a button), draws one frame offscreen and writes it to a PNG. False with a reason
// when no GL context could be made or the file couldn't be written.
bool writeDemoScreenshot(const std::string& path, std::string& error);

} // namespace bramble

// Reading lumbrix.cfg.
#pragma once

#include <optional>
#include <string_view>

#include "run/run_state.h"
#include "textio/channels.h"
#include "textio/console.h"
#include "textio/text_output.h"

namespace lumbrix {

// The identification line that the first line of lumbrix.cfg must hold.
inline constexpr std::string_view kExpectedIdentLine = "Lumbrix v1.0 - File Spotlight Configuration.";

// Reads the values of lumbrix.cfg (current directory) on channel 1 and closes
// it again. When the first value differs from kExpectedIdentLine it clears
// the screen, shows the complaint, closes all channels and gives nothing,
// without reading further: the run must then end.
std::optional<SpotlightConfig> ReadConfig(ChannelTable& channels, Console& console, TextOutput& output);

}  // namespace lumbrix

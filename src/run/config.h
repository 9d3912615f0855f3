// Reading lumbrix.cfg into the run's configuration.
#pragma once

#include <string_view>

#include "run/run_context.h"

namespace lumbrix {

// The identification line that the first line of lumbrix.cfg must hold.
inline constexpr std::string_view ExpectedIdentLine = "Lumbrix v1.0 - File Spotlight Configuration.";

// Reads the seven values of lumbrix.cfg (current directory) on channel 1 and
// closes it again; returns true. When the first value differs from
// ExpectedIdentLine it shows the complaint, closes all channels and returns
// false without reading further: the run must then end.
bool ReadConfig(RunContext& run);

}  // namespace lumbrix

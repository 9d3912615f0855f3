// Reading lumbrix.cfg.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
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
// without reading further: the run must then end. The value read instead
// goes to `identification_read`, where one is given.
std::optional<SpotlightConfig> ReadConfig(ChannelTable& channels, Console& console, TextOutput& output,
                                          std::string* identification_read = nullptr);

// The values that follow the identification line, in the order they are
// read, each with the member of SpotlightConfig it fills: a number member is
// read with ReadNumberField, a text one with ReadTextField. lumbrix-check
// reads them the same way, one at a time, so that it can tell which one a
// failure met. A value is added here and nowhere else.
struct ConfigField {
  std::string_view name;
  float SpotlightConfig::*number;      // a number's member, or null
  std::string SpotlightConfig::*text;  // a text's member, or null
  bool IsNumber() const { return number != nullptr; }
};
inline constexpr std::array<ConfigField, 6> kConfigFields = {{
    {"DirNumber", &SpotlightConfig::DirNumber, nullptr},
    {"ListingPath", nullptr, &SpotlightConfig::ListingPath},
    {"BulletinPath", nullptr, &SpotlightConfig::BulletinPath},
    {"HeaderPrefix", nullptr, &SpotlightConfig::HeaderPrefix},
    {"HeaderSuffix", nullptr, &SpotlightConfig::HeaderSuffix},
    {"SkipOffset", &SpotlightConfig::SkipOffset, nullptr},
}};

// Reads value `index` of kConfigFields from `channel` into its member of `config`.
void ReadConfigValue(ChannelTable& channels, int channel, std::size_t index, SpotlightConfig& config);

}  // namespace lumbrix

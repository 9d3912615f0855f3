/*
 * Lets no value be read until the identification line has matched, then fills a SpotlightConfig by
 * position alone, with the rows of kConfigFields choosing how each value is read and where it
 * goes.
 */
#include "run/config.h"

namespace lumbrix {

std::optional<SpotlightConfig> ReadConfig(ChannelTable& channels, Console& console, TextOutput& output,
                                          std::string* identification_read) {
  channels.OpenChannel("lumbrix.cfg", kConfigChannel, ChannelMode::kInput);
  std::string identification = channels.ReadTextField(kConfigChannel);
  if (identification != kExpectedIdentLine) {
    // Moved, not copied: the comparison is over and nothing below reads it.
    if (identification_read != nullptr) *identification_read = std::move(identification);
    console.ClearScreen();
    output.PrintString("", ItemEnding::EndOfLine);
    output.PrintString("You Changed Line One In The Configuration File!", ItemEnding::EndOfLine);
    output.PrintString("", ItemEnding::EndOfLine);
    output.PrintString("Come On, You Don't Even Want To Call If You Have A Problem? Smile!", ItemEnding::EndOfLine);
    channels.CloseAllChannels();
    return std::nullopt;
  }
  // Each value continues where the one before stopped, so a comma or a
  // blank on a line shifts the later values up by one.
  SpotlightConfig config;
  for (std::size_t value = 0; value < kConfigFields.size(); ++value) {
    ReadConfigValue(channels, kConfigChannel, value, config);
  }
  channels.CloseChannel(kConfigChannel);
  return config;
}

void ReadConfigValue(ChannelTable& channels, int channel, std::size_t index, SpotlightConfig& config) {
  // An index past the table takes nothing from the channel and leaves `config` as it was.
  if (index >= kConfigFields.size()) return;
  const ConfigField& field = kConfigFields[index];
  // Each row of the table sets one of its two member pointers, so where `number` is null, `text`
  // can be followed.
  if (field.IsNumber()) {
    config.*field.number = channels.ReadNumberField(channel);
  } else {
    config.*field.text = channels.ReadTextField(channel);
  }
}

}  // namespace lumbrix

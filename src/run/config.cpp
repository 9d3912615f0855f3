#include "run/config.h"

namespace lumbrix {

std::optional<SpotlightConfig> ReadConfig(ChannelTable& channels, Console& console, TextOutput& output) {
  channels.OpenChannel("lumbrix.cfg", kConfigChannel, ChannelMode::kInput);
  if (channels.ReadTextField(kConfigChannel) != kExpectedIdentLine) {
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
  config.DirNumber = channels.ReadNumberField(kConfigChannel);
  config.ListingPath = channels.ReadTextField(kConfigChannel);
  config.BulletinPath = channels.ReadTextField(kConfigChannel);
  config.HeaderPrefix = channels.ReadTextField(kConfigChannel);
  config.HeaderSuffix = channels.ReadTextField(kConfigChannel);
  config.SkipOffset = channels.ReadNumberField(kConfigChannel);
  channels.CloseChannel(kConfigChannel);
  return config;
}

}  // namespace lumbrix

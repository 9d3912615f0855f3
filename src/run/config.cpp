#include "run/config.h"

namespace lumbrix {

bool ReadConfig(RunContext& run) {
  ChannelTable& channels = run.channels;
  SpotlightConfig& config = run.state.config;

  channels.OpenChannel("lumbrix.cfg", kConfigChannel, ChannelMode::kInput);
  config.IdentLine = channels.ReadTextField(kConfigChannel);
  if (config.IdentLine != ExpectedIdentLine) {
    run.console.ClearScreen();
    run.output.PrintString("", ItemEnding::EndOfLine);
    run.output.PrintString("You Changed Line One In The Configuration File!", ItemEnding::EndOfLine);
    run.output.PrintString("", ItemEnding::EndOfLine);
    run.output.PrintString("Come On, You Don't Even Want To Call If You Have A Problem? Smile!", ItemEnding::EndOfLine);
    channels.CloseAllChannels();
    return false;
  }
  // Each value continues where the one before stopped, so a comma or a
  // blank on a line shifts the later values up by one.
  config.DirNumber = channels.ReadNumberField(kConfigChannel);
  config.ListingPath = channels.ReadTextField(kConfigChannel);
  config.BulletinPath = channels.ReadTextField(kConfigChannel);
  config.HeaderPrefix = channels.ReadTextField(kConfigChannel);
  config.HeaderSuffix = channels.ReadTextField(kConfigChannel);
  config.SkipOffset = channels.ReadNumberField(kConfigChannel);
  channels.CloseChannel(kConfigChannel);
  return true;
}

}  // namespace lumbrix

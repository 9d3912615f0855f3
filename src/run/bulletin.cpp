/*
 * Opens the bulletin and puts the header above the place where ExtractEntry later writes the
 * entry, through the same channel.
 */
#include "run/bulletin.h"

#include "textio/concat.h"
#include "textio/date_text.h"

namespace lumbrix {

void WriteBulletinHeader(const SpotlightConfig& config, ChannelTable& channels, TextOutput& output, Clock& clock) {
  channels.OpenChannel(config.BulletinPath, kBulletinChannel, ChannelMode::kOutput);

  output.SelectOutput(kBulletinChannel);
  output.PrintString("", ItemEnding::EndOfLine);

  // A selection lasts until a line is ended, so it is made again for each line; the pieces printed
  // with Continue stay on it.
  output.SelectOutput(kBulletinChannel);
  std::string header = Concat(config.HeaderPrefix, "File In The Spotlight For ");
  header = Concat(header, DateText(clock));
  header = Concat(header, " Is In Directory :");
  output.PrintString(header, ItemEnding::Continue);
  output.PrintNumber(config.DirNumber, ItemEnding::Continue);
  output.PrintString(config.HeaderSuffix, ItemEnding::EndOfLine);

  output.SelectOutput(kBulletinChannel);
  output.PrintString("", ItemEnding::EndOfLine);
}

}  // namespace lumbrix

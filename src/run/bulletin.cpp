#include "run/bulletin.h"

namespace lumbrix {

void WriteBulletinHeader(RunContext& run) {
  const SpotlightConfig& config = run.state.config;
  TextOutput& out = run.output;
  run.channels.OpenChannel(config.BulletinPath, kBulletinChannel, ChannelMode::kOutput);

  out.SelectOutput(kBulletinChannel);
  out.PrintString("", ItemEnding::EndOfLine);

  out.SelectOutput(kBulletinChannel);
  std::string header = Concat(config.HeaderPrefix, "File In The Spotlight For ");
  header = Concat(header, DateText(run.platform.clock));
  header = Concat(header, " Is In Directory :");
  out.PrintString(header, ItemEnding::Continue);
  out.PrintNumber(config.DirNumber, ItemEnding::Continue);
  out.PrintString(config.HeaderSuffix, ItemEnding::EndOfLine);

  out.SelectOutput(kBulletinChannel);
  out.PrintString("", ItemEnding::EndOfLine);
}

void ShowReport(RunContext& run) {
  const RunState& state = run.state;
  TextOutput& out = run.output;
  run.console.ClearScreen();
  out.PrintString("", ItemEnding::EndOfLine);
  out.PrintString("Lumbrix v1.0 - Written By Tessavane", ItemEnding::EndOfLine);
  out.PrintString("", ItemEnding::EndOfLine);
  out.PrintString("Skipping To Line Number :", ItemEnding::Continue);
  out.PrintNumber(state.PickedLine, ItemEnding::EndOfLine);
  out.PrintString("", ItemEnding::EndOfLine);
  out.PrintString("Dirs = ", ItemEnding::Continue);
  out.PrintNumber(state.config.DirNumber, ItemEnding::EndOfLine);
  out.PrintString("", ItemEnding::EndOfLine);
  std::string sentence = Concat("File Spotlight For ", DateText(run.platform.clock));
  sentence = Concat(sentence, " Can Be Located In Directory:");
  out.PrintString(sentence, ItemEnding::Continue);
  out.PrintNumber(state.config.DirNumber, ItemEnding::EndOfLine);
  out.PrintString("", ItemEnding::EndOfLine);
  out.PrintString("", ItemEnding::EndOfLine);
}

}  // namespace lumbrix

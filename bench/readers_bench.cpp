// Throughput of the listing readers: the line reader, the end test, the
// skip and the whole count, over a listing held in memory; and of the
// number text and console output to the screen model.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/listing.h"
#include "support/fake_platform.h"
#include "textio/channel_stream.h"
#include "textio/channels.h"
#include "textio/console.h"
#include "textio/line_index.h"
#include "textio/text_output.h"

namespace lumbrix {
namespace {

// A listing in the program's format of about `bytes` bytes: entry lines,
// each followed by up to two continuation lines with the bar in column 32,
// every line ended by CR LF. The same seed gives the same listing.
std::string MakeListing(std::size_t bytes) {
  std::uint32_t state = 1996;
  auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  static const char* const kWords[] = {"archive", "board", "door",   "mail",  "offline", "reader",
                                       "viewer",  "font",  "editor", "sysop", "netmail", "bulletin"};
  auto text = [&](std::size_t length) {
    std::string words;
    while (words.size() < length) words += std::string(words.empty() ? "" : " ") + kWords[next(12)];
    return words;
  };
  std::string listing = "Files In The Test Area\r\n";
  while (listing.size() < bytes) {
    std::string name;
    for (int i = 0; i < 8; ++i) name.push_back(static_cast<char>('A' + next(26)));
    std::string entry = name + ".ZIP  " + std::to_string(100000 + next(900000)) + "  03-05-96  ";
    entry.resize(32, ' ');
    listing += entry + text(34) + "\r\n";
    for (std::uint32_t more = next(3); more > 0; --more) listing += std::string(31, ' ') + "|" + text(34) + "\r\n";
  }
  return listing;
}

constexpr std::size_t kListingBytes = 32 << 20;

const std::string& Listing() {
  static const std::string listing = MakeListing(kListingBytes);
  return listing;
}

// A memory file system holding the listing as AREA.LST.
struct ListingFiles {
  ListingFiles() { files.Add("AREA.LST", Listing()); }
  testing::MemoryFileSystem files;
};

void CountBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(Listing().size()));
}

// Peers for the readers below, over the same bytes: the bare block reads
// that every reader pays for, and a count of the line feeds in memory.
void BM_PeerReadBlocks(benchmark::State& state) {
  ListingFiles listing;
  std::string block(kLargeRefill, '\0');
  for (auto _ : state) {
    listing.files.log.clear();
    std::unique_ptr<FileHandle> file = listing.files.OpenForRead("AREA.LST");
    while (file->Read(block.data(), block.size()) > 0) benchmark::DoNotOptimize(block.data());
  }
  CountBytes(state);
}
BENCHMARK(BM_PeerReadBlocks)->Unit(benchmark::kMillisecond);

void BM_PeerCountLineFeeds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::count(Listing().begin(), Listing().end(), '\n'));
  CountBytes(state);
}
BENCHMARK(BM_PeerCountLineFeeds)->Unit(benchmark::kMillisecond);

// The block search alone over one buffer's worth of plain lines, with each
// width of compare the processor has: 0 bytes, 1 sixteen, 2 thirty-two.
void BM_SkipPlainLines(benchmark::State& state) {
  const std::string_view buffer = std::string_view(Listing()).substr(0, kLargeRefill);
  const auto search = static_cast<LineSearch>(state.range(0));
  const std::vector<LineSearch> searches = LineSearches();
  if (std::find(searches.begin(), searches.end(), search) == searches.end()) {
    state.SkipWithError("this processor has no such search");
    return;
  }
  std::size_t lines = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SkipPlainLines(search, buffer, buffer.size(), lines));
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_SkipPlainLines)->DenseRange(0, 2);

// The count as it was first written: the end test and a whole line read,
// building every line's text.
void BM_ReadLineToEnd(benchmark::State& state) {
  ListingFiles listing;
  for (auto _ : state) {
    listing.files.log.clear();
    ChannelTable channels(listing.files);
    channels.OpenChannel("AREA.LST", 2, ChannelMode::kInput);
    std::size_t lines = 0;
    while (!channels.AtEndOfFile(2)) {
      benchmark::DoNotOptimize(channels.ReadLine(2));
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  CountBytes(state);
}
BENCHMARK(BM_ReadLineToEnd)->Unit(benchmark::kMillisecond);

// The end test alone, once per line skipped.
void BM_AtEndOfFileThenSkip(benchmark::State& state) {
  ListingFiles listing;
  for (auto _ : state) {
    listing.files.log.clear();
    ChannelTable channels(listing.files);
    channels.OpenChannel("AREA.LST", 2, ChannelMode::kInput);
    std::size_t lines = 0;
    while (!channels.AtEndOfFile(2)) {
      channels.SkipLines(2, 1);
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  CountBytes(state);
}
BENCHMARK(BM_AtEndOfFileThenSkip)->Unit(benchmark::kMillisecond);

// The walk's skip: many lines at once, then the candidate line.
void BM_SkipLinesThenRead(benchmark::State& state) {
  ListingFiles listing;
  for (auto _ : state) {
    listing.files.log.clear();
    ChannelTable channels(listing.files);
    channels.OpenChannel("AREA.LST", 1, ChannelMode::kInput);
    std::size_t lines = channels.CountLines(1);
    channels.CloseChannel(1);
    channels.OpenChannel("AREA.LST", 1, ChannelMode::kInput);
    channels.SkipLines(1, lines - 1);
    benchmark::DoNotOptimize(channels.ReadLine(1));
  }
  CountBytes(state);
}
BENCHMARK(BM_SkipLinesThenRead)->Unit(benchmark::kMillisecond);

// The same, the count leaving its checkpoints and the walk following them:
// one pass over the listing.
void BM_SkipLinesThroughIndexThenRead(benchmark::State& state) {
  ListingFiles listing;
  for (auto _ : state) {
    listing.files.log.clear();
    ChannelTable channels(listing.files);
    LineIndex index;
    channels.OpenChannel("AREA.LST", 2, ChannelMode::kInput);
    std::size_t lines = channels.CountLines(2, index);
    channels.CloseChannel(2);
    channels.OpenChannel("AREA.LST", 1, ChannelMode::kInput);
    channels.FollowIndex(1, std::move(index));
    channels.SkipLines(1, lines - 1);
    benchmark::DoNotOptimize(channels.ReadLine(1));
  }
  CountBytes(state);
}
BENCHMARK(BM_SkipLinesThroughIndexThenRead)->Unit(benchmark::kMillisecond);

void BM_CountListing(benchmark::State& state) {
  testing::FakePlatform fake;
  fake.files.Add("AREA.LST", Listing());
  ChannelTable channels(fake.files);
  for (auto _ : state) {
    fake.files.log.clear();
    benchmark::DoNotOptimize(CountListing(channels, "AREA.LST"));
  }
  CountBytes(state);
}
BENCHMARK(BM_CountListing)->Unit(benchmark::kMillisecond);

void BM_NumberText(benchmark::State& state) {
  float value = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NumberText(value));
    value = value * 1.37f + 0.5f;
    if (value > 1e20f) value = 1.0f;
  }
}
BENCHMARK(BM_NumberText);

// A console line of print items onto the screen model; every 25 lines the
// frame goes to the terminal, as a recovery pass's key poll would send it.
void BM_ConsoleLines(benchmark::State& state) {
  testing::FakePlatform fake;
  ChannelTable channels(fake.files);
  Console console(fake.terminal);
  TextOutput output(channels, console);
  const std::string line = Listing().substr(Listing().find("\r\n") + 2, 72);
  int lines = 0;
  for (auto _ : state) {
    output.PrintString(line, ItemEnding::EndOfLine);
    if (++lines % 25 == 0) {
      console.Flush();
      fake.terminal.output.clear();
      fake.terminal.writes.clear();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ConsoleLines);

// A recovery pass: the same two lines written over themselves and shown.
void BM_ConsoleRepeatedPass(benchmark::State& state) {
  testing::FakePlatform fake;
  ChannelTable channels(fake.files);
  Console console(fake.terminal);
  TextOutput output(channels, console);
  for (auto _ : state) {
    console.PlaceCursor(1, 2);
    output.PrintString("", ItemEnding::EndOfLine);
    output.PrintString("Whoops... Miscalculated - Re-Calculating!", ItemEnding::EndOfLine);
    output.PrintString("Or Something Is Wrong With Your File, Press ESC To Abort, Please.", ItemEnding::EndOfLine);
    console.Flush();
  }
  state.counters["bytes_per_pass"] =
      benchmark::Counter(static_cast<double>(fake.terminal.output.size()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ConsoleRepeatedPass);

}  // namespace
}  // namespace lumbrix

// Throughput of the line reader, the end test and the number text.
#include <benchmark/benchmark.h>

#include "support/fake_platform.h"
#include "textio/channels.h"
#include "textio/text_output.h"

namespace lumbrix {
namespace {

// A listing of `lines` lines of about 60 bytes each.
std::string MakeListing(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "FILE" + std::to_string(i) + ".ZIP   12345  03-05-96  A file in the area\r\n";
  return text;
}

void BM_CountLines(benchmark::State& state) {
  testing::MemoryFileSystem files;
  files.Add("AREA.LST", MakeListing(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    files.log.clear();
    ChannelTable channels(files);
    channels.OpenChannel("AREA.LST", 2, ChannelMode::kInput);
    long count = 0;
    while (!channels.AtEndOfFile(2)) {
      benchmark::DoNotOptimize(channels.ReadLine(2));
      ++count;
    }
    channels.CloseChannel(2);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CountLines)->Arg(100000);

void BM_NumberText(benchmark::State& state) {
  float value = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NumberText(value));
    value = value * 1.37f + 0.5f;
    if (value > 1e20f) value = 1.0f;
  }
}
BENCHMARK(BM_NumberText);

}  // namespace
}  // namespace lumbrix

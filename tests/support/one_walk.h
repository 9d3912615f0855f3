// The run's own walk for one draw, on a listing in memory: what the walk
// ended with and the bulletin bytes it wrote, for tests that hold a
// prediction of the walk to the walk itself.
#pragma once

#include <optional>
#include <string>

#include "run/entry.h"
#include "run/run_state.h"
#include "run/text_layer.h"
#include "support/fake_platform.h"
#include "textio/run_error.h"

namespace lumbrix::testing {

struct OneWalk {
  std::optional<WalkEnd> end;  // nothing when the walk failed
  int failure = 0;             // the failure's number, when it failed
  std::string bulletin;        // what reached the bulletin, channels closed
};

inline OneWalk WalkOnce(const std::string& listing, float picked_line, float skip_offset) {
  FakePlatform fake;
  fake.terminal.output_is_console = false;
  fake.files.Add("AREA.LST", listing);
  TextLayer run(fake.platform);
  run.channels.OpenChannel("AREA.LST", kWalkChannel, ChannelMode::kInput);
  run.channels.OpenChannel("OUT.TXT", kBulletinChannel, ChannelMode::kOutput);
  OneWalk walk;
  try {
    walk.end = ExtractEntry(picked_line, skip_offset, run.channels, run.output);
  } catch (const RunError& failure) {
    walk.failure = failure.number();
  }
  run.channels.CloseAllChannels();
  walk.bulletin = fake.files.Content("OUT.TXT");
  return walk;
}

}  // namespace lumbrix::testing

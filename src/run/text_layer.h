// The text layer on a host: the channel table, the console and the print
// items that write to both. The run makes one per process; tests make one on
// the fakes and hand its parts to the step they test.
#pragma once

#include "platform/platform.h"
#include "textio/channels.h"
#include "textio/console.h"
#include "textio/text_output.h"

namespace lumbrix {

struct TextLayer {
  explicit TextLayer(Platform& host)
      : channels(host.files, host.helpers), console(host.terminal), output(channels, console) {}

  ChannelTable channels;
  Console console;
  TextOutput output;
};

}  // namespace lumbrix

// The bulletin file's header lines.
#pragma once

#include "platform/platform.h"
#include "run/run_state.h"
#include "textio/channels.h"
#include "textio/text_output.h"

namespace lumbrix {

// Creates config.BulletinPath anew on channel 3 and writes an empty line, the
// header line naming the date and the directory, and another empty line.
// Channel 3 stays open.
void WriteBulletinHeader(const SpotlightConfig& config, ChannelTable& channels, TextOutput& output, Clock& clock);

}  // namespace lumbrix

// The one place where a host file failure becomes the numbered failure of
// the channel operation that met it, one function per direction.
#pragma once

#include "platform/platform.h"
#include "textio/channel_limits.h"
#include "textio/run_error.h"

namespace lumbrix {

// Opening a file on a channel; a missing handle means 53 for input, 67 for output.
int OpenFaultError(FileFault fault, ChannelMode mode);
// Filling an input channel's buffer from its file.
int ReadFaultError(FileFault fault);
// Handing an output channel's buffer (or the cut of old content) to its file.
// Any failure of a character device is a device failure.
int WriteFaultError(FileFault fault, bool character_device);
// What the host said of the failure, for the failure to carry.
FailureDetail HostDetail(const PlatformError& error);

}  // namespace lumbrix

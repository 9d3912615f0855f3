// A count of a long listing's lines in two halves at once: the program's own
// thread counts from the start, while a helper thread counts from a line
// start half way through. The halves meet where the first reaches the line
// start the second began at; only when the first then stands exactly as the
// second did there (the same block, read with the same request, the same
// byte in it) does it take over the second's count, its checkpoints and its
// place at the file's end. A channel reading on from such a place reads on
// exactly as the one that began there (see ReadPoint), so the count is the
// one a single pass gives. Anything else (the halves do not meet, the second
// failed or met the file changed, the host gave no helper) leaves the first
// to read on alone, as a single pass does.
#pragma once

#include <cstddef>

#include "platform/platform.h"
#include "textio/split_plan.h"

namespace lumbrix {

class Channel;
class LineIndex;

// Counts every line of `in` to the end of the data, as the count in one pass
// does (SkipLinesFrom), with `index` begun on `in` and left for Finish: the
// same number, the same failures at the same place, and `in` left standing
// where that count would leave it. The second half is counted beside it only
// for a settled regular file of `plan.fewest_bytes` or more.
std::size_t CountLinesInHalves(Channel& in, LineIndex& index, Helpers& helpers, const SplitPlan& plan);

}  // namespace lumbrix

// A count of a long listing's lines in ranges at once, one thread each: the
// program's own thread counts the last range, helper threads the others.
// Every range but the first begins at a line start that is certain whatever
// came before it (after a carriage return that follows no line feed), and
// ends where the next one begins. The line reads take the same bytes from a
// line start whatever was read before it, so each range's lines are the ones
// a single pass takes there, and their sum is the count of a single pass.
// The first range that does not reach the next one's start (the data ended
// in it, or a read failed) decides, as the single pass would have met it
// there first. A file that changed while it was counted, a host without
// helpers, processors or a second handle: the count reads in one pass.
#pragma once

#include <cstddef>

#include "platform/platform.h"
#include "textio/split_plan.h"

namespace lumbrix {

class Channel;
class LineIndex;

// Counts every line of `in`, which has read nothing yet, to the end of the
// data, as the count in one pass does (SkipLinesFrom), with `index` begun
// on `in` and left for Finish: the same number, the same failure, and `in`
// left standing where that count would leave it. Ranges are counted beside
// it only for a settled regular file as long as the plan splits.
std::size_t CountLinesInRanges(Channel& in, LineIndex& index, Helpers& helpers, const SplitPlan& plan);

}  // namespace lumbrix

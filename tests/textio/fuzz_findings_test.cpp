// Inputs that the fuzz targets (tests/fuzz) found to break the text layer,
// kept as plain cases. Each runs in a child process under an alarm, so a
// case that would loop for ever fails here instead of holding up the suite.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "textio/screen.h"

namespace lumbrix {
namespace {

constexpr unsigned kAlarmSeconds = 2;

// Found by the console target on a terminal one column wide. A tab writes
// blanks until the cursor column is one more than a multiple of 8; on a
// screen narrower than 8 columns every blank wrapped to a new row before
// the column got there, so the tab scrolled the window for ever. The tab
// must end at the row's end, as it does at column 81 on 80 columns: from
// column 1 it fills the row and leaves the cursor past its last column.
TEST(FuzzFindingsScreen, TabOnAScreenNarrowerThanATabStopEnds) {
  for (int columns : {1, 5, 7}) {
    EXPECT_EXIT(
        {
          alarm(kAlarmSeconds);
          Screen screen(25, columns);
          screen.Put(9);
          bool filled_its_row = screen.cursor_row() == 1 && screen.cursor_column() == columns + 1;
          std::exit(filled_its_row ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "a tab on a screen of " << columns << " columns";
  }
}

}  // namespace
}  // namespace lumbrix

#include "platform/posix_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_dir.h"

namespace lumbrix::posix {
namespace {

// One string per split path: "/" for an absolute path, the components
// joined by "/", and a final "/" for a trailing separator.
std::string Describe(const DosPath& split) {
  std::string text = split.absolute ? "/" : "";
  for (std::size_t i = 0; i < split.components.size(); ++i) {
    if (i > 0) text += '/';
    text += split.components[i];
  }
  if (split.trailing_separator) text += '/';
  return text;
}

TEST(PosixSplitDosPath, DropsTheDriveAndHonoursBothSeparators) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\BBS\\AREA3.LST", "/BBS/AREA3.LST"},
      {"c:/bbs/area3.lst", "/bbs/area3.lst"},
      {"C:AREA3.LST", "AREA3.LST"},  // the current directory of the drive
      {"AREA3.LST", "AREA3.LST"},
      {"\\BBS\\AREA3.LST", "/BBS/AREA3.LST"},
      {"BBS\\FILES/AREA3.LST", "BBS/FILES/AREA3.LST"},
      {"\\\\BBS\\\\/AREA3.LST", "/BBS/AREA3.LST"},
      {"..\\AREA3.LST", "../AREA3.LST"},
      {"C:\\BBS\\", "/BBS/"},
      {"C:", ""},
      {"1:AREA3.LST", "1:AREA3.LST"},  // only a letter names a drive
      {"AB:C", "AB:C"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(SplitDosPath(c.path)), c.expected) << "path: " << c.path;
  }
}

// A directory tree under /tmp, removed afterwards.
class PosixMapDosPath : public ::testing::Test {
 protected:
  void Dir(const std::string& relative) { std::filesystem::create_directories(root_ + "/" + relative); }
  void File(const std::string& relative) { std::ofstream(root_ + "/" + relative) << relative; }
  std::string Dos(const std::string& relative) const { return scratch_.Dos(relative); }

  testing::ScratchDir scratch_;
  const std::string& root_ = scratch_.path();
};
using PosixParentDirectoryExists = PosixMapDosPath;

TEST_F(PosixMapDosPath, FindsNamesWhateverTheirCase) {
  Dir("BBS");
  File("BBS/AREA3.LST");
  File("BBS/Area3.lst");
  File("BBS/notes.txt");
  Dir("Files");
  Dir("FILES");
  const struct {
    const char* path;      // below the scratch root, as the program writes it
    const char* expected;  // below the scratch root, as the host names it
  } cases[] = {
      // The name as written wins when it exists...
      {"BBS/Area3.lst", "BBS/Area3.lst"},
      {"BBS/AREA3.LST", "BBS/AREA3.LST"},
      // ...else the first name in byte order that differs only in case.
      {"bbs/area3.lst", "BBS/AREA3.LST"},
      {"bbs/NOTES.TXT", "BBS/notes.txt"},
      {"files/x", "FILES/x"},
      // A name with no match stays as written, and so does all below it.
      {"bbs/New.Txt", "BBS/New.Txt"},
      {"nodir/bbs/area3.lst", "nodir/bbs/area3.lst"},
      {"bbs/../Bbs/area3.lst", "BBS/../BBS/AREA3.LST"},
      {"bbs/", "BBS/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MapDosPath(Dos(c.path)), root_ + "/" + c.expected) << "path: " << Dos(c.path);
  }
}

TEST_F(PosixMapDosPath, ResolvesRelativePathsAgainstTheBase) {
  Dir("BBS");
  File("BBS/AREA3.LST");
  EXPECT_EQ(MapDosPath("C:bbs\\area3.lst", root_), root_ + "/BBS/AREA3.LST");
  EXPECT_EQ(MapDosPath("bbs/area3.lst", root_), root_ + "/BBS/AREA3.LST");
  EXPECT_EQ(MapDosPath("C:", root_), root_);
}

TEST_F(PosixMapDosPath, LeavesRelativePathsToTheCurrentDirectory) {
  // Names that exist nowhere come back as written, ready to be created.
  EXPECT_EQ(MapDosPath("C:LUMBRIX-NO-SUCH.TXT"), "LUMBRIX-NO-SUCH.TXT");
  EXPECT_EQ(MapDosPath("LUMBRIX-NO-SUCH\\B.TXT"), "LUMBRIX-NO-SUCH/B.TXT");
  EXPECT_EQ(MapDosPath("C:"), ".");
}

TEST_F(PosixParentDirectoryExists, TellsAMissingFileFromAMissingDirectory) {
  Dir("BBS");
  EXPECT_TRUE(ParentDirectoryExists(root_ + "/BBS/missing.txt"));
  EXPECT_FALSE(ParentDirectoryExists(root_ + "/nodir/missing.txt"));
  File("plain");
  EXPECT_FALSE(ParentDirectoryExists(root_ + "/plain/missing.txt"));
  EXPECT_TRUE(ParentDirectoryExists("missing.txt"));
  EXPECT_TRUE(ParentDirectoryExists("/missing.txt"));
}

}  // namespace
}  // namespace lumbrix::posix

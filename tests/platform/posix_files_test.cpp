// The POSIX file layer on real files in a scratch directory, reached through
// program paths with a drive, backslashes and letter case a DOS host ignores.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/posix_factories.h"
#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

namespace lumbrix::posix {
namespace {

class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root_ + "/BBS"); }

  std::string Dos(const std::string& relative) const { return scratch_.Dos(relative); }
  void Put(const std::string& relative, const std::string& content) { scratch_.Put(relative, content); }
  std::string Get(const std::string& relative) const { return scratch_.Get(relative); }
  static std::string ReadAll(FileHandle& file, std::size_t block) {
    std::string content;
    std::string buffer(block, '\0');
    while (std::size_t got = file.Read(buffer.data(), block)) content.append(buffer, 0, got);
    return content;
  }

  std::unique_ptr<FileSystem> files_ = MakeFileSystem();
  testing::ScratchDir scratch_;
  const std::string& root_ = scratch_.path();
};

TEST_F(PosixFiles, OpenFailuresNameTheirFault) {
  Put("BBS/AREA3.LST", "x");
  enum class Mode { kRead, kWrite };
  const struct {
    Mode mode;
    std::string path;
    FileFault expected;
  } cases[] = {
      {Mode::kRead, "BBS/MISSING.LST", FileFault::kNotFound},
      {Mode::kRead, "NODIR/AREA3.LST", FileFault::kPathNotFound},
      {Mode::kWrite, "NODIR/NEW.TXT", FileFault::kPathNotFound},
      {Mode::kRead, "BBS/AREA3.LST/X", FileFault::kPathNotFound},  // a file used as a directory
      {Mode::kRead, "bbs", FileFault::kAccessDenied},
      {Mode::kWrite, "bbs", FileFault::kAccessDenied},
      {Mode::kRead, "bbs/", FileFault::kAccessDenied},
      {Mode::kRead, std::string(300, 'N'), FileFault::kBadName},
      {Mode::kWrite, std::string(300, 'N'), FileFault::kBadName},
      {Mode::kRead, std::string("BBS/AREA3.LST\0.BAK", 18), FileFault::kBadName},
  };
  for (const auto& c : cases) {
    const std::string path = Dos(c.path);
    const char* mode = c.mode == Mode::kRead ? "read" : "write";
    try {
      if (c.mode == Mode::kRead) {
        files_->OpenForRead(path);
      } else {
        files_->OpenForWrite(path);
      }
      ADD_FAILURE() << "open for " << mode << " succeeded: " << path;
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.fault(), c.expected) << "open for " << mode << ": " << path;
      EXPECT_NE(std::string(error.what()).find(path.substr(0, path.find('\0'))), std::string::npos)
          << "message names the path: " << error.what();
    }
  }
}

TEST_F(PosixFiles, WrittenBytesReadBackWhole) {
  std::string content;
  for (int i = 0; i < 1300; ++i) content += static_cast<char>(i % 256);
  {
    auto out = files_->OpenForWrite(Dos("BBS/SPOT.TXT"));
    out->Write(content.data(), 512);
    out->Write(content.data() + 512, content.size() - 512);
    EXPECT_FALSE(out->IsCharacterDevice());
    out->Commit();
  }
  EXPECT_EQ(Get("BBS/SPOT.TXT"), content);
  auto in = files_->OpenForRead(Dos("bbs/spot.txt"));
  EXPECT_EQ(ReadAll(*in, 7), content);
  char byte;
  EXPECT_EQ(in->Read(&byte, 1), 0u) << "a read at the end gives no bytes";
}

// A regular file is replaced whole: what is written goes into a new file
// beside it, which takes its place at the commit and not before.
TEST_F(PosixFiles, OpenForWriteKeepsTheOldContentUntilTheCommit) {
  Put("BBS/SPOT.TXT", "old content");
  files_->OpenForWrite(Dos("bbs/spot.txt"));
  EXPECT_EQ(Get("BBS/SPOT.TXT"), "old content") << "open and close without a write";

  auto out = files_->OpenForWrite(Dos("BBS/SPOT.TXT"));
  out->Write("abc", 3);
  out->Truncate();  // nothing to cut in the new file
  out->Write("new", 3);
  EXPECT_EQ(Get("BBS/SPOT.TXT"), "old content") << "before the commit";
  out->Commit();
  EXPECT_EQ(Get("BBS/SPOT.TXT"), "abcnew");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ + "/BBS"), {}), 1) << "nothing left beside it";
}

TEST_F(PosixFiles, OpenForWriteCreatesAMissingFileAsWrittenInTheMatchingDirectory) {
  auto out = files_->OpenForWrite(Dos("bbs/New.Txt"));
  EXPECT_EQ(Get("BBS/New.Txt"), "") << "made empty at the open";
  out->Write("n", 1);
  out->Commit();
  EXPECT_EQ(Get("BBS/New.Txt"), "n");
  struct stat info;
  ASSERT_EQ(::stat((root_ + "/BBS/New.Txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_NE(info.st_mode & S_IWUSR, 0u) << "created writable, not read-only";
}

// A name that exists as written is opened as written; one that exists only
// in another case is that file, also for writing, which creates no second one.
TEST_F(PosixFiles, OpensTheNameAsWrittenFirstAndElseTheOneMatchingIgnoringCase) {
  Put("BBS/AREA3.LST", "upper");
  Put("BBS/area3.lst", "lower");
  Put("BBS/SPOT.TXT", "old");
  EXPECT_EQ(ReadAll(*files_->OpenForRead(Dos("BBS/area3.lst")), 64), "lower");
  EXPECT_EQ(ReadAll(*files_->OpenForRead(Dos("BBS/Area3.Lst")), 64), "upper") << "the first in byte order";
  auto out = files_->OpenForWrite(Dos("BBS/spot.txt"));
  out->Rewrite("new", 3);
  out->Commit();
  EXPECT_EQ(Get("BBS/SPOT.TXT"), "new");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/BBS/spot.txt")) << "no file made in the case as written";
}

TEST_F(PosixFiles, IdentityIsEqualExactlyForTheSameFile) {
  Put("BBS/AREA3.LST", "a");
  Put("BBS/OTHER.LST", "b");
  auto first = files_->OpenForRead(Dos("BBS/AREA3.LST"));
  auto same = files_->OpenForWrite(Dos("bbs/area3.lst"));
  auto linked = files_->OpenForRead(Dos("BBS/../BBS/Area3.Lst"));
  auto other = files_->OpenForRead(Dos("BBS/OTHER.LST"));
  EXPECT_EQ(first->Identity(), same->Identity());
  EXPECT_EQ(first->Identity(), linked->Identity());
  EXPECT_NE(first->Identity(), other->Identity());
}

TEST_F(PosixFiles, AFullDeviceFailsTheWriteAsADeviceError) {
  auto device = files_->OpenForWrite("/dev/full");
  EXPECT_TRUE(device->IsCharacterDevice());
  device->Truncate();  // nothing to cut on a device
  try {
    device->Write("abc", 3);
    FAIL() << "write to /dev/full succeeded";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.fault(), FileFault::kDeviceError) << error.what();
    EXPECT_NE(std::string(error.what()).find("/dev/full"), std::string::npos) << error.what();
  }
  auto empty = files_->OpenForRead("\\dev\\null");
  EXPECT_TRUE(empty->IsCharacterDevice());
  EXPECT_EQ(ReadAll(*empty, 16), "");
}

// A failed write loses nothing: the commit drops the new file and the old
// one stays as it was. Written in place, what was taken stays written.
TEST_F(PosixFiles, AMediumThatTakesPartOfABlockIsFull) {
  Put("BBS/SPOT.TXT", "the earlier bulletin");
  Put("BBS/HARD.TXT", "");
  ASSERT_EQ(::link((root_ + "/BBS/HARD.TXT").c_str(), (root_ + "/BBS/HARD.LNK").c_str()), 0);
  const std::string block(1500, 'x');
  for (const char* name : {"BBS/SPOT.TXT", "BBS/HARD.TXT"}) {
    auto out = files_->OpenForWrite(Dos(name));
    try {
      testing::FileSizeLimit limit(1000);
      out->Write(block.data(), block.size());
      ADD_FAILURE() << name << ": a 1500-byte write under a 1000-byte limit succeeded";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.fault(), FileFault::kNoSpace) << error.what();
    }
    out->Commit();
  }
  EXPECT_EQ(Get("BBS/SPOT.TXT"), "the earlier bulletin");
  EXPECT_EQ(Get("BBS/HARD.TXT").size(), 1000u) << "in place: what was taken stays written";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ + "/BBS"), {}), 3) << "nothing left beside them";
}

// A version tells the same regular file from a changed one: a write in
// place of the same size moves the times, touch -r still moves the status
// time, a rename over the path brings another inode, an append the size.
// Pipes and devices have none.
TEST_F(PosixFiles, AVersionChangesWithEveryChangeOfTheFile) {
  Put("BBS/AREA3.LST", "first line\r\n");
  const std::string host = root_ + "/BBS/AREA3.LST";
  auto version = [&] { return files_->OpenForRead(Dos("BBS/AREA3.LST"))->Version(); };
  const std::optional<FileVersion> counted = version();
  ASSERT_TRUE(counted.has_value());
  EXPECT_EQ(counted->size, 12u);
  EXPECT_EQ(version(), counted) << "nothing changed";
  EXPECT_FALSE(counted->settled) << "written a moment ago";

  struct Change {
    const char* what;
    std::string command;
  };
  const Change changes[] = {
      {"written over in place", "printf 'FIRST' | dd of=" + host + " conv=notrunc status=none"},
      {"touched back to its old times", "touch -r " + host + ".old " + host},
      {"a copy renamed over it", "cp -p " + host + " " + host + ".new && mv " + host + ".new " + host},
      {"a line appended", "printf 'x\\r\\n' >>" + host},
  };
  ASSERT_EQ(std::system(("cp -p " + host + " " + host + ".old").c_str()), 0);
  for (const Change& change : changes) {
    const std::optional<FileVersion> before = version();
    ::usleep(20'000);  // past the tick of a host's coarsest timestamps
    ASSERT_EQ(std::system(change.command.c_str()), 0) << change.command;
    EXPECT_NE(version(), before) << change.what;
  }

  ASSERT_EQ(::mkfifo((root_ + "/BBS/PIPE.LST").c_str(), 0600), 0);
  const int writer = ::open((root_ + "/BBS/PIPE.LST").c_str(), O_RDWR | O_NONBLOCK);
  EXPECT_FALSE(files_->OpenForRead(Dos("BBS/PIPE.LST"))->Version().has_value()) << "a pipe";
  ::close(writer);
  EXPECT_FALSE(files_->OpenForRead("/dev/null")->Version().has_value()) << "a device";
}

// Settled: the last change a second and more before the host's clock.
TEST_F(PosixFiles, AVersionIsSettledASecondAfterTheLastChange) {
  Put("BBS/AREA3.LST", "line\r\n");
  auto in = files_->OpenForRead(Dos("BBS/AREA3.LST"));
  EXPECT_FALSE(in->Version()->settled);
  ::usleep(1'100'000);
  EXPECT_TRUE(in->Version()->settled);
}

TEST_F(PosixFiles, ASeekMovesTheNextRead) {
  Put("BBS/AREA3.LST", "0123456789");
  auto in = files_->OpenForRead(Dos("BBS/AREA3.LST"));
  char bytes[4];
  in->Seek(6);
  ASSERT_EQ(in->Read(bytes, 4), 4u);
  EXPECT_EQ(std::string(bytes, 4), "6789");
  in->Seek(1);
  ASSERT_EQ(in->Read(bytes, 2), 2u);
  EXPECT_EQ(std::string(bytes, 2), "12");
}

// Rewrite leaves exactly the new bytes, shorter or longer than the old
// content, and on a full medium exactly what the medium took.
// Written in place: a file with a second name, which a replacement would
// part from it.
TEST_F(PosixFiles, ARewriteLeavesOnlyTheNewBytes) {
  Put("BBS/SPOT.TXT", "");
  ASSERT_EQ(::link((root_ + "/BBS/SPOT.TXT").c_str(), (root_ + "/BBS/SPOT.LNK").c_str()), 0);
  for (const std::string& old : {std::string(5000, 'o'), std::string("o"), std::string(12, 'o'), std::string()}) {
    Put("BBS/SPOT.TXT", old);
    auto out = files_->OpenForWrite(Dos("BBS/SPOT.TXT"));
    out->Rewrite("new bulletin", 12);
    out->Write(" and more", 9);
    EXPECT_EQ(Get("BBS/SPOT.TXT"), "new bulletin and more") << old.size() << " bytes before";
  }
  {
    // Written through the handle before: the rewrite still starts at the start.
    Put("BBS/SPOT.TXT", std::string(5000, 'o'));
    auto out = files_->OpenForWrite(Dos("BBS/SPOT.TXT"));
    out->Write("abc", 3);
    out->Rewrite("xy", 2);
    EXPECT_EQ(Get("BBS/SPOT.TXT"), "xy");
  }
  Put("BBS/SPOT.TXT", std::string(5000, 'o'));
  auto out = files_->OpenForWrite(Dos("BBS/SPOT.TXT"));
  const std::string block(1500, 'x');
  try {
    testing::FileSizeLimit limit(1000);
    out->Rewrite(block.data(), block.size());
    FAIL() << "a 1500-byte rewrite under a 1000-byte limit succeeded";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.fault(), FileFault::kNoSpace) << error.what();
  }
  EXPECT_EQ(Get("BBS/SPOT.TXT"), std::string(1000, 'x')) << "what was taken, and no old byte after it";
}

// The replacement keeps what the board set up around the file: a link
// stays a link to its target, which gets the new bytes; the old mode stays.
TEST_F(PosixFiles, AReplacementKeepsTheLinkAndTheMode) {
  std::filesystem::create_directories(root_ + "/TEXT");
  Put("TEXT/REAL.TXT", "old");
  ASSERT_EQ(::chmod((root_ + "/TEXT/REAL.TXT").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("../TEXT/REAL.TXT", (root_ + "/BBS/SPOT.TXT").c_str()), 0);
  auto out = files_->OpenForWrite(Dos("BBS/SPOT.TXT"));
  out->Write("new", 3);
  out->Commit();
  struct stat info;
  ASSERT_EQ(::lstat((root_ + "/BBS/SPOT.TXT").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
  EXPECT_EQ(Get("TEXT/REAL.TXT"), "new");
  ASSERT_EQ(::stat((root_ + "/TEXT/REAL.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ + "/TEXT"), {}), 1) << "nothing left beside it";
}

// Several writers at once: each writes its own new file, the last commit
// wins whole, and a reader sees one whole file at every moment.
TEST_F(PosixFiles, WritersAtOnceNeverMix) {
  Put("BBS/SPOT.TXT", std::string(3000, 'o'));
  auto first = files_->OpenForWrite(Dos("BBS/SPOT.TXT"));
  auto second = files_->OpenForWrite(Dos("BBS/SPOT.TXT"));
  first->Write(std::string(2000, 'a').data(), 2000);
  second->Write("b", 1);
  first->Write(std::string(2000, 'a').data(), 2000);
  EXPECT_EQ(Get("BBS/SPOT.TXT"), std::string(3000, 'o'));
  second->Commit();
  EXPECT_EQ(Get("BBS/SPOT.TXT"), "b");
  first->Commit();
  EXPECT_EQ(Get("BBS/SPOT.TXT"), std::string(4000, 'a'));
  second.reset();
  first.reset();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ + "/BBS"), {}), 1) << "nothing left beside it";
}

// A FIFO is opened without waiting for a reader: with none the open fails
// at once and says why; with one it takes the bytes.
TEST_F(PosixFiles, AFifoWithoutAReaderFailsTheOpen) {
  const std::string fifo = root_ + "/BBS/SPOT.TXT";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    files_->OpenForWrite(Dos("BBS/SPOT.TXT"));
    FAIL() << "the open of a FIFO without a reader succeeded";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.fault(), FileFault::kAccessDenied);
    EXPECT_NE(error.reason().find("no reader"), std::string::npos) << error.reason();
  }
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto out = files_->OpenForWrite(Dos("BBS/SPOT.TXT"));
  out->Write("abc", 3);
  out->Commit();
  char bytes[4];
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 3);
  ::close(reader);
}

}  // namespace
}  // namespace lumbrix::posix

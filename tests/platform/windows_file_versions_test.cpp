// What the listing's index and the count in ranges stand on, on real
// Windows files: a version for a disk file and none for a device or a pipe,
// moved by any write; a seek that moves the next read; a second handle of
// its own on the same file. Then both over a real listing, with the host's
// own helper thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/windows_factories.h"
#include "support/scratch_dir.h"
#include "textio/channels.h"
#include "textio/line_index.h"

namespace lumbrix {
namespace {

std::string ReadSome(FileHandle& file, std::size_t size) {
  std::string bytes(size, '\0');
  bytes.resize(file.Read(bytes.data(), size));
  return bytes;
}

class WindowsFileVersions : public ::testing::Test {
 protected:
  testing::ScratchDir scratch_;
  std::unique_ptr<FileSystem> files_ = windows::MakeFileSystem();
};

TEST_F(WindowsFileVersions, ADiskFileHasAVersionAndADeviceOrAPipeNone) {
  scratch_.Put("AREA.LST", "ABCDEFGH\r\n");
  const auto file = files_->OpenForRead(scratch_.At("AREA.LST"));
  const auto version = file->Version();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->size, 10u);
  EXPECT_FALSE(version->settled) << "written just now";
  const auto other_name = files_->OpenForRead(scratch_.At("area.lst"))->Version();
  ASSERT_TRUE(other_name);
  EXPECT_EQ(other_name->device, version->device);
  EXPECT_EQ(other_name->inode, version->inode);
  scratch_.Put("OTHER.LST", "ABCDEFGH\r\n");
  EXPECT_NE(files_->OpenForRead(scratch_.At("OTHER.LST"))->Version()->inode, version->inode);

  EXPECT_FALSE(files_->OpenForRead("NUL")->Version());
  EXPECT_FALSE(files_->OpenForRead("NUL")->OpenAgain());
  const std::string pipe_name = "\\\\.\\pipe\\lumbrix-test-" + std::to_string(::GetCurrentProcessId());
  const HANDLE server =
      ::CreateNamedPipeA(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  {
    const auto pipe = files_->OpenForRead(pipe_name);
    EXPECT_FALSE(pipe->Version());
    EXPECT_FALSE(pipe->OpenAgain());
  }
  ::CloseHandle(server);
}

// Another program writes the file while the run holds it open: a write of
// the same size, and the same with the old write time put back (as
// `touch -r` does on POSIX), each leave a version that differs.
TEST_F(WindowsFileVersions, AnyWriteMovesTheVersion) {
  const std::string path = scratch_.At("AREA.LST");
  for (const bool times_put_back : {false, true}) {
    scratch_.Put("AREA.LST", "ABCDEFGH\r\n");
    const auto file = files_->OpenForRead(path);
    const auto before = file->Version();
    ASSERT_TRUE(before);
    const HANDLE writer = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    FILETIME written_before{};
    ASSERT_TRUE(::GetFileTime(writer, nullptr, nullptr, &written_before));
    // The host's timestamps have a tick of their own: the write comes after it.
    ::Sleep(50);
    DWORD put = 0;
    ASSERT_TRUE(::WriteFile(writer, "abcdefgh\r\n", 10, &put, nullptr));
    if (times_put_back) {
      ASSERT_TRUE(::SetFileTime(writer, nullptr, nullptr, &written_before));
    }
    const auto after = file->Version();
    ::CloseHandle(writer);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size, before->size);
    EXPECT_EQ(after->inode, before->inode);
    EXPECT_NE(after, before) << "times put back: " << times_put_back;
    if (times_put_back) {
      EXPECT_GT(after->changed_ns, before->changed_ns);
    } else {
      EXPECT_GT(after->modified_ns, before->modified_ns);
    }
  }
}

TEST_F(WindowsFileVersions, ASeekMovesTheNextReadAndASecondHandleReadsOnItsOwn) {
  scratch_.Put("AREA.LST", "0123456789");
  const auto file = files_->OpenForRead(scratch_.At("AREA.LST"));
  file->Seek(6);
  EXPECT_EQ(ReadSome(*file, 4), "6789");
  file->Seek(2);
  EXPECT_EQ(ReadSome(*file, 3), "234");
  const auto again = file->OpenAgain();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Identity(), file->Identity());
  EXPECT_EQ(again->Version(), file->Version());
  EXPECT_EQ(ReadSome(*again, 3), "012") << "a position of its own, at the start";
  EXPECT_EQ(ReadSome(*file, 3), "567");
  file->Seek(100);
  EXPECT_EQ(ReadSome(*file, 3), "") << "past the end";
}

// What the real files give the channels, counted: the bytes read (and
// whether a thread beside the test's own read any), the second handles and
// the seeks.
struct Tally {
  std::thread::id own_thread = std::this_thread::get_id();
  std::atomic<std::uint64_t> read{0};
  std::atomic<bool> read_beside{false};
  std::atomic<int> opened_again{0};
  std::atomic<int> seeks{0};
};

class TallyingHandle : public FileHandle {
 public:
  TallyingHandle(std::unique_ptr<FileHandle> file, Tally& tally) : file_(std::move(file)), tally_(tally) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t got = file_->Read(buffer, size);
    tally_.read += got;
    if (std::this_thread::get_id() != tally_.own_thread) tally_.read_beside = true;
    return got;
  }
  void Write(const char* buffer, std::size_t size) override { file_->Write(buffer, size); }
  void Truncate() override { file_->Truncate(); }
  bool IsCharacterDevice() const override { return file_->IsCharacterDevice(); }
  std::string Identity() const override { return file_->Identity(); }
  std::optional<FileVersion> Version() const override { return file_->Version(); }
  std::unique_ptr<FileHandle> OpenAgain() const override {
    auto again = file_->OpenAgain();
    if (!again) return nullptr;
    ++tally_.opened_again;
    return std::make_unique<TallyingHandle>(std::move(again), tally_);
  }
  void Seek(std::uint64_t offset) override {
    ++tally_.seeks;
    file_->Seek(offset);
  }

 private:
  std::unique_ptr<FileHandle> file_;
  Tally& tally_;
};

class TallyingFileSystem : public FileSystem {
 public:
  TallyingFileSystem(FileSystem& files, Tally& tally) : files_(files), tally_(tally) {}
  std::unique_ptr<FileHandle> OpenForRead(const std::string& path) override {
    return std::make_unique<TallyingHandle>(files_.OpenForRead(path), tally_);
  }
  std::unique_ptr<FileHandle> OpenForWrite(const std::string& path) override { return files_.OpenForWrite(path); }

 private:
  FileSystem& files_;
  Tally& tally_;
};

int ProcessorsAllowed() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) return 1;
  return std::popcount(static_cast<std::uint64_t>(process));
}

// A listing of about 3 MiB, in ranges of 1 MiB: the count reads each range
// once, the later ones on helper threads through handles of their own, and
// the walk to the last line jumps through the index instead of reading it
// all again.
TEST_F(WindowsFileVersions, TheCountInRangesAndTheWalkThroughItsIndex) {
  std::string listing;
  std::size_t lines = 0;
  std::string last_line;
  for (int i = 1; listing.size() < 3 * 1024 * 1024; ++i, ++lines) {
    last_line = "FILE" + std::to_string(i) + ".ZIP  " + std::string(static_cast<std::size_t>(i % 37), '.');
    listing += last_line + "\r\n";
  }
  scratch_.Put("AREA.LST", listing);
  const std::string path = scratch_.At("AREA.LST");
  // Only a version taken a while after the last write vouches for the bytes.
  for (int i = 0; i < 100 && !files_->OpenForRead(path)->Version()->settled; ++i) ::Sleep(50);
  ASSERT_TRUE(files_->OpenForRead(path)->Version()->settled);

  Tally tally;
  TallyingFileSystem tallying(*files_, tally);
  const auto helpers = windows::MakeHelpers();
  ChannelTable channels(tallying, helpers.get(),
                        SplitPlan{.fewest_split_bytes = 2 * 1024 * 1024, .fewest_range_bytes = 1024 * 1024});
  LineIndex index;
  channels.OpenChannel(path, 2, ChannelMode::kInput);
  EXPECT_EQ(channels.CountLines(2, index), lines);
  channels.CloseChannel(2);
  const std::uint64_t counted = tally.read;
  if (ProcessorsAllowed() >= 2) {
    EXPECT_EQ(tally.opened_again, 3)
        << "a handle to find where the ranges begin, and one for each range after the first";
    EXPECT_TRUE(tally.read_beside) << "a later range was read on a helper thread";
    EXPECT_LT(counted, listing.size() + listing.size() / 8) << "the ranges met, and nothing was read twice";
  }
  EXPECT_GE(counted, listing.size());

  channels.OpenChannel(path, 1, ChannelMode::kInput);
  channels.FollowIndex(1, std::move(index));
  channels.SkipLines(1, lines - 1);
  EXPECT_EQ(channels.ReadLine(1), last_line);
  channels.CloseChannel(1);
  EXPECT_GE(tally.seeks, 1);
  EXPECT_LT(tally.read - counted, listing.size() / 8) << "the walk jumped to a checkpoint near its line";
}

}  // namespace
}  // namespace lumbrix

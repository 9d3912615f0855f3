// The Windows terminal on redirected standard handles: the test puts a
// pipe, a file or nothing in place of standard input and output, makes the
// terminal, and reads and writes through it. None of these is the console,
// so the console's modes are never touched here.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/windows_factories.h"
#include "support/scratch_dir.h"

namespace lumbrix::windows {
namespace {

using Kind = InputRead::Kind;

// Gives a read as text so a failed comparison prints plainly; a byte is one character long and so
// can't be taken for "none" or "end".
std::string Describe(const InputRead& read) {
  switch (read.kind) {
    case Kind::kNone: return "none";
    case Kind::kEnd: return "end";
    case Kind::kByte: break;
  }
  return std::string(1, static_cast<char>(read.byte));
}

// Puts `input` and `output` in place of the standard handles for the life
// of the object.
class StandardHandles {
 public:
  // The initializers save the old handles before the body replaces them. The object doesn't close
  // what it is given: the test does, after this object is gone.
  StandardHandles(HANDLE input, HANDLE output)
      : saved_input_(::GetStdHandle(STD_INPUT_HANDLE)), saved_output_(::GetStdHandle(STD_OUTPUT_HANDLE)) {
    ::SetStdHandle(STD_INPUT_HANDLE, input);
    ::SetStdHandle(STD_OUTPUT_HANDLE, output);
  }
  ~StandardHandles() {
    ::SetStdHandle(STD_INPUT_HANDLE, saved_input_);
    ::SetStdHandle(STD_OUTPUT_HANDLE, saved_output_);
  }
  StandardHandles(const StandardHandles&) = delete;
  StandardHandles& operator=(const StandardHandles&) = delete;

 private:
  HANDLE saved_input_;
  HANDLE saved_output_;
};

class WindowsTerminalRedirected : public ::testing::Test {
 protected:
  HANDLE CreateFileAt(const std::string& name, DWORD access, DWORD disposition) {
    const HANDLE file = ::CreateFileA(scratch_.At(name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only records the failure, since a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << name;
    return file;
  }

  testing::ScratchDir scratch_;
};

TEST_F(WindowsTerminalRedirected, APipeGivesItsBytesWithoutWaitingAndEndsWhenClosed) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  const HANDLE out = CreateFileAt("out", GENERIC_WRITE, CREATE_ALWAYS);
  {
    StandardHandles handles(reader, out);
    // Declared after `handles`, so the terminal is made on the replaced handles and destroyed
    // before the old ones come back.
    auto terminal = MakeTerminal();
    EXPECT_FALSE(terminal->InputIsConsole());
    EXPECT_FALSE(terminal->OutputIsConsole());
    // A pipe and a file have no window to measure, so 25 by 80 is the size expected without a
    // console.
    EXPECT_EQ(terminal->Size().rows, 25);
    EXPECT_EQ(terminal->Size().columns, 80);

    EXPECT_EQ(Describe(terminal->ReadInput(std::chrono::milliseconds(0))), "none") << "an empty pipe";
    // The writer is still open, so an empty pipe is "none" even after a wait, not "end".
    EXPECT_EQ(Describe(terminal->ReadInput(std::chrono::milliseconds(30))), "none");
    DWORD put = 0;
    ASSERT_TRUE(::WriteFile(writer, "ab", 2, &put, nullptr));
    EXPECT_EQ(Describe(terminal->ReadInput(std::chrono::milliseconds(0))), "a");
    // No time limit is given here, but "b" went into the pipe together with "a", so the read has a
    // byte to return.
    EXPECT_EQ(Describe(terminal->ReadInput(std::nullopt)), "b");
    ::CloseHandle(writer);
    EXPECT_EQ(Describe(terminal->ReadInput(std::chrono::milliseconds(0))), "end");
    // The end must be reported again on later reads, and without a limit too, or a caller would
    // hang on a closed pipe.
    EXPECT_EQ(Describe(terminal->ReadInput(std::nullopt)), "end");

    terminal->WriteOutput("line\r\n\x1a\n");
    // With the input at its end and no console, these two calls only have to return without
    // throwing.
    terminal->DiscardInput();
    terminal->Restore();
  }
  ::CloseHandle(reader);
  ::CloseHandle(out);
  // The bare "\n" and the \x1a must both arrive as they are: 8 bytes in, 8 bytes out.
  EXPECT_EQ(scratch_.Get("out"), std::string("line\r\n\x1a\n")) << "bytes go out unchanged";
}

TEST_F(WindowsTerminalRedirected, AFileIsReadToItsEnd) {
  scratch_.Put("in", "x");
  const HANDLE in = CreateFileAt("in", GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = CreateFileAt("out", GENERIC_WRITE, CREATE_ALWAYS);
  {
    StandardHandles handles(in, out);
    auto terminal = MakeTerminal();
    EXPECT_EQ(Describe(terminal->ReadInput(std::chrono::milliseconds(0))), "x");
    // The end shows at the read after the last byte, even with no time to wait.
    EXPECT_EQ(Describe(terminal->ReadInput(std::chrono::milliseconds(0))), "end");
  }
  ::CloseHandle(in);
  ::CloseHandle(out);
}

TEST_F(WindowsTerminalRedirected, MissingStandardHandlesReadAsTheEndAndTakeWrites) {
  // A null handle is what GetStdHandle gives a process that has no standard handles.
  StandardHandles handles(nullptr, nullptr);
  auto terminal = MakeTerminal();
  EXPECT_FALSE(terminal->InputIsConsole());
  EXPECT_FALSE(terminal->OutputIsConsole());
  EXPECT_EQ(Describe(terminal->ReadInput(std::chrono::milliseconds(0))), "end");
  EXPECT_EQ(Describe(terminal->ReadInput(std::nullopt)), "end");
  // Passes if the write returns without throwing, as there is no output to look at.
  terminal->WriteOutput("nobody reads this");
}

}  // namespace
}  // namespace lumbrix::windows

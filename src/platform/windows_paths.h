// Program paths on Windows. They are written for DOS, and Windows reads them
// as DOS did, so they are handed on almost as they stand:
//  - the slash and the backslash both separate directories;
//  - a drive letter keeps its Windows meaning: "C:\BBS\AREA3.LST" is on
//    drive C, "C:AREA3.LST" is relative to drive C's current directory,
//    and a path without a drive is on the current drive;
//  - letter case does not matter, as on every Windows file system;
//  - a last name that is a device (NUL, CON, AUX, PRN, COM1 to COM9, LPT1
//    to LPT9, also with an extension such as NUL.TXT) opens that device, as
//    under DOS: NUL as the bulletin discards it, PRN prints it;
//  - dots and blanks at the end of a name are dropped by Windows, as DOS
//    ignored them: "SPOT.TXT." and "SPOT.TXT " name SPOT.TXT.
// Paths reach this layer as printable ASCII (the channel layer refuses any
// other byte), so widening them for the Unicode calls changes no character.
#pragma once

#include <string>
#include <string_view>

namespace lumbrix::windows {

// The path for CreateFileW: every slash turned into a backslash, widened.
std::wstring HostPath(std::string_view path);

// The same host path as the UTF-8 bytes that messages and the failure log
// carry: "C:/BBS/area3.lst" gives "C:\BBS\area3.lst".
std::string HostPathText(std::string_view path);

// `wide` (UTF-16, as the system gives names and messages) in UTF-8.
std::string Utf8FromWide(std::wstring_view wide);

// The DOS device that `path`'s last name opens, in capitals ("NUL",
// "COM1"), whatever its letter case, extension and trailing blanks; empty
// when it names no device.
std::string DosDeviceName(std::string_view path);

// The file that `handle` (a Win32 HANDLE) reaches, with its real name and
// every link on the way followed, as a "\\?\" path that the file calls take
// unchanged; empty when the host cannot tell.
std::wstring FinalPathOf(void* handle);

}  // namespace lumbrix::windows

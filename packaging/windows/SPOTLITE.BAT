@echo off
rem SPOTLITE.BAT: a new file in the spotlight every night, for the Task
rem Scheduler or the board's nightly event. It runs lumbrix.exe --nightly in
rem the board's directory, appends what the run says to LOGS\SPOTLITE.LOG
rem beside this file, and ends with lumbrix's exit status:
rem   0  a bulletin with its entry and credit line was written
rem   1  a run got as far as the walk, but none wrote an entry
rem   2  no run got as far as the walk (no lumbrix.cfg, no listing)
setlocal

rem The board's directory, the one that holds lumbrix.cfg: this file's own
rem unless another is named here. The batch goes there itself, since a task
rem that schtasks makes starts in C:\Windows\System32.
set SPOTDIR=%~dp0
rem set SPOTDIR=C:\BBS\SPOTLITE

set LOGDIR=%~dp0LOGS
set LOG=%LOGDIR%\SPOTLITE.LOG
if not exist "%LOGDIR%" mkdir "%LOGDIR%"
cd /d "%SPOTDIR%" 2>>"%LOG%"
if errorlevel 1 goto nodirectory

rem The draw follows the time of day: a task that starts at the same second
rem every night would draw the same line every night. So the run waits first,
rem up to SPOTLITE_WAIT seconds (default 60; 0 for no wait), drawn anew each
rem night. ping waits a second between its echoes; timeout.exe would refuse
rem to wait when its input is not a console.
if not defined SPOTLITE_WAIT set SPOTLITE_WAIT=60
set PINGS=1
if %SPOTLITE_WAIT% GTR 0 set /a PINGS=%RANDOM% %% %SPOTLITE_WAIT% + 1
if %PINGS% GTR 1 ping -n %PINGS% 127.0.0.1 >NUL

>>"%LOG%" echo %DATE% %TIME% SPOTLITE.BAT: lumbrix.exe --nightly in %CD%
"%~dp0lumbrix.exe" --nightly <NUL >NUL 2>>"%LOG%"
rem Tested at once: any other command, even SET, may change the status.
if errorlevel 1 goto nospotlight
exit /b 0

:nospotlight
set STATUS=%ERRORLEVEL%
>>"%LOG%" echo %DATE% %TIME% SPOTLITE.BAT: no spotlight tonight, lumbrix.exe ended with status %STATUS%
exit /b %STATUS%

:nodirectory
>>"%LOG%" echo %DATE% %TIME% SPOTLITE.BAT: no spotlight tonight, no directory "%SPOTDIR%"
exit /b 2

@echo off
rem SPOTLIST.BAT: the board's own file list made into the listing, then a
rem new file in the spotlight, for the Task Scheduler or the board's nightly
rem event. Put it beside lumbrix.exe, lumbrix-list.exe and SPOTLITE.BAT, in
rem the directory that holds lumbrix.cfg. It goes to that directory itself,
rem runs
rem   lumbrix-list.exe %LISTOPTIONS% %BOARDLIST% %LISTING%
rem (the listing that lumbrix.cfg names, replaced whole), then SPOTLITE.BAT
rem (its random wait, lumbrix.exe --nightly with up to 32 new draws), all of
rem it logged to LOGS\SPOTLITE.LOG beside this file, and ends with the
rem night's status:
rem   0  a bulletin with its entry and credit line was written
rem   1  lumbrix.exe got as far as the walk, but wrote no entry
rem   2  no spotlight: lumbrix-list.exe wrote no listing (yesterday's
rem      listing and bulletin stay as they were), or lumbrix.exe got no
rem      further than the walk
rem lumbrix-list.exe's status 1 (written, with warnings) goes on to the run.
rem
rem Every night at five past midnight, from the Task Scheduler:
rem   schtasks /create /tn "Lumbrix board spotlight" /sc daily /st 00:05 /tr C:\BBS\SPOTLITE\SPOTLIST.BAT
rem A task that schtasks makes starts in C:\Windows\System32 ("Start in" is
rem not set); made in the Task Scheduler's window, set "Start in" to
rem C:\BBS\SPOTLITE. The batch goes to its own directory either way. A
rem board's nightly event batch calls it the same way:
rem   call C:\BBS\SPOTLITE\SPOTLIST.BAT
setlocal

rem The board's file list, as its own export writes it, and the options for
rem lumbrix-list.exe (--from NAME; "lumbrix-list --from help" names them;
rem --from auto, the default, says in the log what it recognised). LISTING
rem is line 3 of lumbrix.cfg. Set in the environment, they win over these.
if not defined BOARDLIST set BOARDLIST=C:\SBBS\DATA\GAMES.TXT
if not defined LISTOPTIONS set LISTOPTIONS=--from auto
if not defined LISTING set LISTING=AREA3.LST

set LOGDIR=%~dp0LOGS
set LOG=%LOGDIR%\SPOTLITE.LOG
if not exist "%LOGDIR%" mkdir "%LOGDIR%"
cd /d "%~dp0"

>>"%LOG%" echo %DATE% %TIME% SPOTLIST.BAT: lumbrix-list.exe %LISTOPTIONS% "%BOARDLIST%" "%LISTING%" in %CD%
"%~dp0lumbrix-list.exe" %LISTOPTIONS% "%BOARDLIST%" "%LISTING%" <NUL >>"%LOG%" 2>&1
rem Tested at once: any other command, even SET, may change the status.
if errorlevel 2 goto nolisting
call "%~dp0SPOTLITE.BAT"
exit /b %ERRORLEVEL%

:nolisting
set STATUS=%ERRORLEVEL%
>>"%LOG%" echo %DATE% %TIME% SPOTLIST.BAT: no spotlight tonight, lumbrix-list.exe wrote no listing (status %STATUS%)
exit /b 2

@ECHO OFF
REM BUILDLIB.BAT - memory-model variants of one library with OBLIST:
REM
REM   BUILDLIB S M C L
REM
REM builds CALCS.LIB, CALCM.LIB, CALCC.LIB and CALCL.LIB in the current
REM directory from the object files that the compiler left in its
REM subdirectories S, M, C and L (for example ZTC -c -ms -oS\ADD.OBJ ADD.C).
REM OBLIST and the librarian must be along PATH.
REM
REM OBLIST runs in each object directory: it writes the response file in
REM the current directory, and an object spec with a directory part would
REM write bare names, so the librarian must run where the objects are.
REM Statuses 0 to 2 are successes (the librarian selected); at 3 and above
REM the batch file stops, and ERRORLEVEL is still OBLIST's status for the
REM caller to test with IF ERRORLEVEL 3.
IF "%1"=="" GOTO USAGE
:NEXT
IF "%1"=="" GOTO END
CD %1
OBLIST ..\CALC~ ZT %1 Y
IF ERRORLEVEL 3 GOTO FAILED
CD ..
ECHO BUILDLIB: CALC%1.LIB built
SHIFT
GOTO NEXT
:FAILED
CD ..
ECHO BUILDLIB: OBLIST failed for model %1
GOTO END
:USAGE
ECHO Usage: BUILDLIB model... (for example BUILDLIB S M C L)
:END

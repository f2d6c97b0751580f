// Control of the scripted test-double engine (libfake_zidir.so). The double exports
// every engine operation with answers fixed by the script below, so the wizard's
// step 3 can be driven deterministically.
#pragma once

extern "C" {

// Page count, progress answers of the running job (one per poll that still finds
// it running) and the job's final result. Resets every counter and option.
void FakeZidir_Reset(int PageCount, const int* Progress, int ProgressCount, int FinalResult);
// Results of Img_LoadFile and Img_GetPageCount (0 = success, the count).
void FakeZidir_SetLoadResult(int Result);
void FakeZidir_SetPageCountResult(int Result);
void FakeZidir_SetSize(int Width, int Height);
// How often the named operation was called since the last reset.
int FakeZidir_Calls(const char* Operation);
// The current 0-based page, and the size of the last Img_DrawToDC call.
int FakeZidir_Page();
int FakeZidir_LastDrawWidth();
int FakeZidir_LastDrawHeight();
// The value last set for an option path, or empty when it was never set; the text
// is valid until the next call.
const char* FakeZidir_Option(const char* Path);
// Every option set since the last reset, in order, one "path=value" line each.
const char* FakeZidir_OptionLog();
}

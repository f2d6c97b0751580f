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

// The answer of Svr_Create, Svr_NewDocument, Svr_AddPage, Svr_SaveToFile,
// "Ocr_ProcessPages:start" (flags 257) or Img_GetSkewAngle from now on; 0 (success)
// after a reset. Img_Unload and Engine_Uninitialize stop a scripted job (0x7000001C).
void FakeZidir_SetResult(const char* Operation, int Result);
// The handle Svr_Create gives (5 after a reset; 0 stands for "no saver").
void FakeZidir_SetSaverHandle(int Handle);
// The job that Ocr_ProcessPages starts: one progress answer per poll that still finds
// it running, then FinalResult. After a reset it ends at once with 0.
void FakeZidir_ScriptPagesJob(const int* Progress, int ProgressCount, int FinalResult);
// Option and saver calls in order since the last reset or FakeZidir_ClearCallLog, one
// line each: "Cfg_SetOption(path=value)", "Svr_Create(cfg,format)",
// "Svr_NewDocument(svr)", "Svr_AddPage(svr,img,flags)",
// "Ocr_ProcessPages(img,svr,first,last,count,flags)" for starts,
// "Svr_SaveToFile(svr,name)" with the name in UTF-8, "Svr_Destroy(svr)".
const char* FakeZidir_CallLog();
// The engine's reason that Engine_GetLastErrorText gives (ASCII; empty after a reset).
void FakeZidir_SetErrorText(const char* Text);
void FakeZidir_ClearCallLog();
}

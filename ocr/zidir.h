/* The OCR engine's C interface: bin/libzidir.so beside the wizard's executable.
 *
 * Conventions
 *   - Every handle, step, flag, page number and result is a 32-bit int.
 *   - A result above ZIDIR_ERROR_BASE (0x70000000) is an error code; any other
 *     result is a success value (0, a count, a length or a percentage).
 *   - Strings are NUL-terminated UTF-16 (char16_t), file names included.
 *   - Text getters follow the two-call pattern: called with MaxLen 0 they return
 *     the length N without the terminating NUL; called again with a buffer of
 *     MaxLen > N characters they also copy the text and its NUL.
 *   - No operation throws or aborts on bad input; each answers an error code.
 *
 * The library is loaded with dlopen and each operation is looked up by its name,
 * so the names below are the ABI and never change.
 */
#ifndef VANDREL_OCR_ZIDIR_H
#define VANDREL_OCR_ZIDIR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
typedef char16_t ZidirChar;
#else
typedef uint16_t ZidirChar;
#endif

#define ZIDIR_API __attribute__((visibility("default")))

/* ---- Result codes ------------------------------------------------------- */

#define ZIDIR_OK 0
#define ZIDIR_ERROR_BASE 0x70000000
/* A background job is still running (answer of a poll, Flags 2). */
#define ZIDIR_ERR_JOB_RUNNING 0x7000001B
/* The job was stopped before it finished: the image was unloaded or the engine
 * uninitialised while it ran. */
#define ZIDIR_ERR_JOB_STOPPED 0x7000001C
/* Answered by the wizard's binding, without a call, when the library or one of
 * its operations could not be found. */
#define ZIDIR_ERR_NOT_LOADED 0x70010002

/* Also used by every operation (values are the engine's own choice): */
/* ZIDIR_ERR_... defined by the engine below. */

/* ---- Recognition steps and flags ---------------------------------------- */

#define ZIDIR_STEP_FIRST 0
#define ZIDIR_STEP_ZONING 112 /* steps 0 .. 111 prepare the page */
#define ZIDIR_STEP_LAST 255

#define ZIDIR_OCR_SYNC 0       /* run the steps now and return their result */
#define ZIDIR_OCR_START 1      /* start the steps as a background job */
#define ZIDIR_OCR_POLL 2       /* ZIDIR_ERR_JOB_RUNNING while running, else the job's result */
#define ZIDIR_OCR_PROGRESS 3   /* the running job's progress, 0 .. 100 */

#define ZIDIR_TEXT_PLAIN 1     /* Img_GetImgText: plain text of the recognised page */

/* ---- Device context ------------------------------------------------------ */

/* Stands in for a device context: a caller-owned 32-bit pixel buffer. Each pixel
 * is one native-endian uint32_t 0xAARRGGBB, which is how Qt's Format_ARGB32 and
 * Cairo's CAIRO_FORMAT_ARGB32 lay out memory. Stride is in bytes. */
typedef struct ZidirPixelBuffer {
  uint8_t* Pixels;
  int32_t Width;
  int32_t Height;
  int32_t Stride;
} ZidirPixelBuffer;

/* ---- Operations ---------------------------------------------------------- */

ZIDIR_API int Engine_InitializeAdvanced(int* CfgObj, int* OcrObj, int* ImgObj);
ZIDIR_API int Engine_Uninitialize(void);
ZIDIR_API int Scan_Create(int CfgObj, int* ScanObj);
ZIDIR_API int Cfg_SetOption(int CfgObj, int BlockType, const ZidirChar* Path,
                            const ZidirChar* Value);

ZIDIR_API int Img_LoadFile(int ImgObj, const ZidirChar* FileName);
ZIDIR_API int Img_GetPageCount(int ImgObj);
ZIDIR_API int Img_SetPage(int ImgObj, int Page);
ZIDIR_API int Img_GetSkewAngle(int ImgObj, int* Angle);
ZIDIR_API int Img_GetSize(int ImgObj, int* Width, int* Height);
ZIDIR_API int Img_OCR(int ImgObj, int FirstStep, int LastStep, int Flags);
ZIDIR_API int Img_DrawToDC(int ImgObj, void* DC, int X, int Y, int Width, int Height, int Flags);
ZIDIR_API int Img_GetImgText(int ImgObj, ZidirChar* Text, int MaxLen, int Flags);
ZIDIR_API int Img_Unload(int ImgObj);

ZIDIR_API int Svr_Create(int CfgObj, int Format, int* SvrObj);
ZIDIR_API int Svr_NewDocument(int SvrObj);
ZIDIR_API int Svr_AddPage(int SvrObj, int ImgObj, int Flags);
ZIDIR_API int Svr_SaveToFile(int SvrObj, const ZidirChar* FileName);
ZIDIR_API int Svr_Destroy(int SvrObj);
ZIDIR_API int Ocr_ProcessPages(int ImgObj, int SvrObj, int FirstPage, int LastPage,
                               int OcrObjCnt, int Flags);

#ifdef __cplusplus
}
#endif

#endif

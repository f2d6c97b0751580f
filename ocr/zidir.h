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

/* The engine's own codes. Engine_GetLastErrorText gives a sentence for the most
 * recent one, with details such as the file name or the missing language. */
/* A handle argument is not a live object of the expected kind. */
#define ZIDIR_ERR_INVALID_HANDLE 0x70000001
/* A pointer argument is NULL, or a number is out of its range (steps, flags,
 * pixel buffer geometry, block type). */
#define ZIDIR_ERR_INVALID_ARGUMENT 0x70000002
/* Engine_InitializeAdvanced has not been called, or the engine was uninitialised. */
#define ZIDIR_ERR_NOT_INITIALIZED 0x70000003
/* Img_LoadFile: the file does not exist. */
#define ZIDIR_ERR_FILE_NOT_FOUND 0x70000004
/* Img_LoadFile: the file exists but cannot be read (permissions, a folder, larger
 * than 1 GiB). */
#define ZIDIR_ERR_FILE_READ 0x70000005
/* Img_LoadFile: the content is not a BMP, JPEG, PNG or TIFF image (an empty file,
 * a PDF, a text file). Formats are recognised by their first bytes, never by the
 * file name's extension. */
#define ZIDIR_ERR_UNKNOWN_FORMAT 0x70000006
/* Img_LoadFile, Img_SetPage: the image is damaged or truncated and cannot be
 * decoded. */
#define ZIDIR_ERR_DAMAGED_IMAGE 0x70000007
/* Img_LoadFile: a page's header claims more than ZIDIR_MAX_PIXELS pixels or a side
 * longer than ZIDIR_MAX_SIDE; refused before any pixel memory is allocated. */
#define ZIDIR_ERR_IMAGE_TOO_LARGE 0x70000008
/* An image operation was called while no image is loaded. */
#define ZIDIR_ERR_NO_IMAGE 0x70000009
/* Img_SetPage: the page number is not in 0 .. page count - 1. */
#define ZIDIR_ERR_PAGE_RANGE 0x7000000A
/* Cfg_SetOption: the option path is not known. */
#define ZIDIR_ERR_UNKNOWN_OPTION 0x7000000B
/* Cfg_SetOption: the value is malformed for that path. */
#define ZIDIR_ERR_BAD_OPTION_VALUE 0x7000000C
/* Recognition: the language data of a checked language is missing; the error text
 * names the language. */
#define ZIDIR_ERR_LANGUAGE_DATA 0x7000000D
/* Recognition failed inside the recogniser. */
#define ZIDIR_ERR_RECOGNITION 0x7000000E
/* Img_GetImgText: the current page has not been recognised. */
#define ZIDIR_ERR_NOT_RECOGNIZED 0x7000000F
/* The operation is not supported. */
#define ZIDIR_ERR_NOT_SUPPORTED 0x70000010
/* The image's background job is running: Img_SetPage, Img_OCR (other than poll and
 * progress) and Img_GetImgText answer this code meanwhile. Img_LoadFile and
 * Img_Unload stop the job instead. */
#define ZIDIR_ERR_BUSY 0x70000011
/* Img_OCR poll or progress: no background job was started for this image. */
#define ZIDIR_ERR_NO_JOB 0x70000012
/* Memory ran out. */
#define ZIDIR_ERR_OUT_OF_MEMORY 0x70000013
/* An unexpected internal failure; the error text says more. */
#define ZIDIR_ERR_INTERNAL 0x70000014
/* Img_GetSkewAngle: the page has not been prepared (Img_OCR steps 0 .. 111). */
#define ZIDIR_ERR_NOT_PREPARED 0x70000015
/* Svr_SaveToFile: no page was added to the document. */
#define ZIDIR_ERR_EMPTY_DOCUMENT 0x70000016
/* Svr_SaveToFile: the file or its temporary twin in the same folder could not be
 * written or renamed; the error text names the file and the reason. */
#define ZIDIR_ERR_FILE_WRITE 0x70000017

/* Image size limits checked from the headers before decoding. */
#define ZIDIR_MAX_PIXELS (1 << 28) /* width x height of one page */
#define ZIDIR_MAX_SIDE 65535       /* width or height */

/* ---- Recognition steps and flags ---------------------------------------- */

#define ZIDIR_STEP_FIRST 0
#define ZIDIR_STEP_ZONING 112 /* steps 0 .. 111 prepare the page */
#define ZIDIR_STEP_LAST 255

#define ZIDIR_OCR_SYNC 0       /* run the steps now and return their result */
#define ZIDIR_OCR_START 1      /* start the steps as a background job */
#define ZIDIR_OCR_POLL 2       /* ZIDIR_ERR_JOB_RUNNING while running, else the job's result */
#define ZIDIR_OCR_PROGRESS 3   /* the running job's progress, 0 .. 100 */

/* Img_GetImgText: plain text of the recognised page as UTF-16. Words are separated
 * by one space, lines end with "\n", and a blank line separates paragraphs. */
#define ZIDIR_TEXT_PLAIN 1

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

/* ---- Options ------------------------------------------------------------- */

/* Cfg_SetOption(CfgObj, 0, Path, Value) stores one option of that configuration;
 * it takes effect from the next recognition run (a running job keeps the options
 * it started with). BlockType must be 0. Paths are case-sensitive.
 *
 * Every option below is in effect. "Default" is the value of an option that was
 * never set; the steps run in the order listed within each group.
 *
 * Recogniser (a recogniser is loaded once per combination of languages,
 * dictionary and inversion check and reused for every page and run after that;
 * changing one of them loads another on the next run):
 *   "Languages/<name>" = "1" | "0": check or uncheck a text language. <name> is one
 *     of Bulgarian, Danish, German, English, Estonian, Finnish, French, Indonesian,
 *     Italian, Catalan, Croatian, Latvian, Lithuanian, Dutch, Norwegian, Polish,
 *     Portuguese, Romanian, Russian, Swedish, Slovak, Slovenian, Spanish, Czech,
 *     Turkish, Hungarian (Tesseract data bul, dan, deu, eng, est, fin, fra, ind,
 *     ita, cat, hrv, lav, lit, nld, nor, pol, por, ron, rus, swe, slk, slv, spa,
 *     ces, tur, hun). Checked languages are recognised together, in this order;
 *     with none checked the engine recognises English.
 *   "Dictionaries/UseDictionary" = "1" | "0" (default 1): the languages' word
 *     lists guide recognition, or not (words are then read letter by letter).
 *   "Zoning/DetectInversion" = "1" | "0" (default 1): text lines printed light on
 *     dark within a page are found and read, or the check is skipped.
 *
 * Page preparation (Img_OCR steps 0 .. 111):
 *   "ImgAlizer/Inversion" = "0" | "1" | "2" (default 0): the whole page is never
 *     inverted, always inverted, or inverted when most of it is dark.
 *   "ImgAlizer/AutoScale" = "1" | "0" (default 0): measures the median height of
 *     the page's letters and enlarges pages whose text is small (as on pages
 *     rendered at 100 dpi) until it is about that of a 250 dpi scan, at most 2.5
 *     times. Text of 170 dpi and more is left alone: enlarging it costs time
 *     and does not lower the error rate.
 *   "ImgAlizer/ScaleFactor": a decimal number above 0 and at most 10 (default
 *     "1.0"): a further factor applied to every page, after AutoScale's own; the
 *     result is bounded by ZIDIR_MAX_SIDE and ZIDIR_MAX_PIXELS.
 *   "ImgAlizer/NoiseFilter" = "1" | "0" (default 0): removes speckle, black specks
 *     smaller than a fifth of the text height and tiny white holes in strokes.
 *   "ImgAlizer/AutoRotate" = "1" | "0" (default 0): detects pages lying on their
 *     side or upside down (90, 180, 270 degrees) with Tesseract's orientation
 *     data (osd) and turns them upright; pages without a confident answer stay.
 *   "ImgAlizer/SkewAngle": an integer 0 .. 360 (default 0): the largest skew in
 *     degrees that is corrected; a page whose measured skew (Img_GetSkewAngle) is
 *     at least 0.1 and at most this many degrees is turned straight. 0 corrects
 *     nothing; the finder looks up to about 7 degrees either way.
 *   "PixLines/RemoveLines" = "1" | "0" (default 0), with "PixLines/FindHorLines"
 *     and "PixLines/FindVerLines" = "1" | "0" (default 1 each): finds horizontal
 *     and/or vertical ruling lines (table borders, form fields, underlines) and
 *     removes them, keeping the strokes of letters that cross or touch them.
 *     Vertical lines are all removed; horizontal ones where they touch text,
 *     while free-standing rules stay as the row separators that keep a table's
 *     rows in reading order.
 *   "Main/GrayMode" = "1" | "0" (default 0): colour pages are turned grey.
 *   "Binarizer/SimpleThr": an integer 0 .. 255 (default 255): below 255 the page
 *     is made bilevel with this fixed grey level (darker pixels become text);
 *     255 leaves binarisation to the recogniser's adaptive threshold.
 *   "Main/FastMode" = "1" | "0" (default 0): AutoScale enlarges to a smaller text
 *     height, which costs less recognition time at some loss of accuracy.
 *
 * After recognition:
 *   "Zoning/FindBarcodes" = "1" | "0" (default 0): decodes linear (EAN-13/8, UPC,
 *     Code 128/39/93, Codabar, ITF) and matrix (QR, Data Matrix, Aztec, PDF417)
 *     barcodes; their areas are blanked before text recognition, and each code's
 *     content is added to the page's text as a paragraph of its own after the
 *     recognised text, up to 16 codes per page.
 *   "WordAlizer/TextQual": an integer -1 .. 100 (default -1): words recognised
 *     with a confidence below this value are dropped; -1 keeps every word.
 *   "WordAlizer/CorrectMixed" = "1" | "0" (default 0): repairs letter/digit
 *     confusions (O/0, l/I/1, S/5, B/8) inside words from the word's context:
 *     "he11o" becomes "hello", "0rder" "Order", "2O23" "2023"; numbers with
 *     units or ordinals ("5km", "12th"), short codes ("A1", "x86") and words with
 *     a digit or letter that has no look-alike ("MP3", "B2B") stay as read.
 *
 * Threads:
 *   "Main/NumKernels": an integer 0 .. 256 (default 0): the number of threads
 *     recognition uses; 0 uses every core the process may run on (its CPU
 *     affinity). Ocr_ProcessPages recognises that many pages in parallel; a page
 *     recognised alone (Img_OCR, or fewer pages than threads) is read in two
 *     parts at once when two threads are free for it.
 *
 * Savers:
 *   "Saver/<name>": any text (saver settings; see the savers below).
 *
 * Any other path answers ZIDIR_ERR_UNKNOWN_OPTION; a malformed value answers
 * ZIDIR_ERR_BAD_OPTION_VALUE and leaves the stored value unchanged. */

/* ---- Operations ---------------------------------------------------------- */

/* Creates the engine's first configuration, recogniser and image objects.
 * Calling it again while initialised creates a further set of three. */
ZIDIR_API int Engine_InitializeAdvanced(int* CfgObj, int* OcrObj, int* ImgObj);
/* Stops every running job (its result becomes ZIDIR_ERR_JOB_STOPPED), waits for
 * it, and releases every object; all handles become invalid. */
ZIDIR_API int Engine_Uninitialize(void);
/* Creates a scanner object; scanning itself is not offered. */
ZIDIR_API int Scan_Create(int CfgObj, int* ScanObj);
ZIDIR_API int Cfg_SetOption(int CfgObj, int BlockType, const ZidirChar* Path,
                            const ZidirChar* Value);

/* Loads an image file: BMP, JPEG, PNG or TIFF (every page of a multi-page TIFF),
 * recognised by content. Page 0 becomes the current page and is decoded at once.
 * A job still running on this image is stopped first. */
ZIDIR_API int Img_LoadFile(int ImgObj, const ZidirChar* FileName);
/* The page count of the loaded image. */
ZIDIR_API int Img_GetPageCount(int ImgObj);
/* Makes the 0-based page current and decodes it; its preparation and text are
 * those of a fresh page. */
ZIDIR_API int Img_SetPage(int ImgObj, int Page);
/* The skew of the prepared page as measured (Leptonica's skew finder) in
 * hundredths of a degree: positive when the page content is turned clockwise,
 * 0 when no confident angle was found. */
ZIDIR_API int Img_GetSkewAngle(int ImgObj, int* Angle);
/* Pixel size of the current page (of the prepared page once prepared). */
ZIDIR_API int Img_GetSize(int ImgObj, int* Width, int* Height);
/* Runs the recognition steps FirstStep .. LastStep (0 <= FirstStep <= LastStep <=
 * 255) of the current page. Steps up to 111 prepare the page; steps from 112 on
 * recognise it with the languages of the image's configuration (the first
 * configuration created with this image).
 *   Flags 0 (ZIDIR_OCR_SYNC): runs the steps now; returns 0 or an error code.
 *   Flags 1 (ZIDIR_OCR_START): prepares the page (when FirstStep <= 111) and
 *     recognises it on an engine thread; returns 0 once started. The preparation
 *     is the first 20 per cent of the progress; until it is done, Img_GetSize and
 *     Img_DrawToDC use the decoded page and Img_GetSkewAngle answers
 *     ZIDIR_ERR_NOT_PREPARED (also after a job whose preparation failed or was
 *     stopped). With LastStep <= 111 there is nothing to run in the background:
 *     the page is prepared now and no job is started.
 *   Flags 2 (ZIDIR_OCR_POLL, steps ignored): ZIDIR_ERR_JOB_RUNNING while the job
 *     runs, then its final result (0, ZIDIR_ERR_JOB_STOPPED, or an error code).
 *   Flags 3 (ZIDIR_OCR_PROGRESS, steps ignored): the job's progress 0 .. 100. After
 *     the preparation it counts recognised words, so it stands still during layout
 *     analysis; it is 100 once the job has succeeded. */
ZIDIR_API int Img_OCR(int ImgObj, int FirstStep, int LastStep, int Flags);
/* Draws the current page into the area X, Y, Width, Height of the pixel buffer
 * DC (a ZidirPixelBuffer*): the area is filled white and the page is scaled to
 * fit it, keeping its aspect ratio, centred, averaged over the covered source
 * pixels when shrinking. Parts of the area outside the buffer are clipped.
 * Flags must be 0. */
ZIDIR_API int Img_DrawToDC(int ImgObj, void* DC, int X, int Y, int Width, int Height, int Flags);
/* The text of the current page's last recognition (two-call pattern); Flags must
 * be ZIDIR_TEXT_PLAIN. */
ZIDIR_API int Img_GetImgText(int ImgObj, ZidirChar* Text, int MaxLen, int Flags);
/* Stops a running job (its result is ZIDIR_ERR_JOB_STOPPED), waits for it and
 * releases the loaded image; the handle stays valid for the next Img_LoadFile. */
ZIDIR_API int Img_Unload(int ImgObj);

/* Document savers (SvrObj).
 *
 * Svr_Create(CfgObj, Format, SvrObj) makes a saver for a format, taking the saver
 * options and the checked languages of that configuration at this moment:
 *   1 (ZIDIR_FORMAT_PDF): searchable PDF. Each page shows its picture (at its own
 *     resolution, or scaled down to "Saver/PDF/ImageDPI" when that is above 0 and
 *     below it) and carries the recognised words as invisible text, word by word
 *     over the word's pixels, in an embedded glyphless font whose codes map to
 *     Unicode. Bilevel pictures are CCITT G4; grey and colour ones Flate, or JPEG
 *     at "Saver/PDF/ImageQual" (1 .. 100, default 100) when that is much smaller.
 *     The page size follows the pixel size and resolution (300 dpi when unstated).
 *   2 (ZIDIR_FORMAT_RTF): RTF, a paragraph per recognised paragraph, a page break
 *     between pages, non-ASCII characters as \uN escapes.
 *   3 (ZIDIR_FORMAT_ANSI_TEXT): 8-bit text in the Windows code page of the checked
 *     languages (1251 Russian, Bulgarian; 1250 Polish, Czech, Slovak, Slovenian,
 *     Croatian, Hungarian, Romanian; 1254 Turkish; 1257 Estonian, Latvian,
 *     Lithuanian; else 1252; the first checked language that needs one other than
 *     1252 decides). Characters the code page lacks become "?".
 *   4 (ZIDIR_FORMAT_UTF8_TEXT): UTF-8 text without byte order mark.
 *   5 (ZIDIR_FORMAT_ALTO): ALTO 4 XML: pages, text blocks, lines, words in pixels
 *     with confidences (WC 0 .. 1).
 *   6 (ZIDIR_FORMAT_PDFA): the PDF of format 1 as PDF/A-2b: XMP metadata, an sRGB
 *     output intent, every font embedded, a file identifier.
 * Text formats lay out each page as Img_GetImgText does ("\n" line ends) and
 * separate pages by a form feed.
 * "Saver/PDF/ImageLayer" and "Saver/RTF/ImageQual" are accepted; the PDF always
 * puts the picture under the invisible text and the RTF holds text only.
 *
 * Svr_NewDocument empties the document. Svr_AddPage(SvrObj, ImgObj, 256) adds the
 * image's current page as last recognised (Img_OCR up to step 255);
 * ZIDIR_ERR_NOT_RECOGNIZED without a result. Flags are 256 or 0.
 * Svr_SaveToFile writes the document to a temporary file in the target's folder
 * and renames it over the target, so a failure never leaves a partial file under
 * that name (ZIDIR_ERR_FILE_WRITE); ZIDIR_ERR_EMPTY_DOCUMENT without pages;
 * ZIDIR_ERR_BUSY while Ocr_ProcessPages fills the saver. Svr_Destroy releases
 * the saver; a pages job filling it goes on and its pages are dropped.
 *
 * Ocr_ProcessPages(ImgObj, SvrObj, FirstPage, LastPage, OcrObjCnt, Flags)
 * recognises pages FirstPage .. LastPage (0-based; LastPage -1 is the last page)
 * of the loaded image into the saver.
 *   Flags 257: in the background on worker threads, each with a recogniser of its
 *     own running single-threaded; returns 0 once started. OcrObjCnt workers,
 *     or with 0 the configuration's "Main/NumKernels" (0: one per core), never
 *     more than pages. Flags 256: on the calling thread; returns the result.
 *   Flags 2 / 3 (SvrObj and pages ignored): poll and progress as for Img_OCR.
 *     Progress is the share of pages done; the poll answers the final result.
 * Pages reach the saver in page order, and only when every page succeeded; a page
 * that fails ends the run with its error code and a text naming the page.
 * Img_LoadFile, Img_Unload and Engine_Uninitialize stop the run
 * (ZIDIR_ERR_JOB_STOPPED) and nothing is added. The pages job is separate from
 * the single-page job of Img_OCR. */
#define ZIDIR_FORMAT_PDF 1
#define ZIDIR_FORMAT_RTF 2
#define ZIDIR_FORMAT_ANSI_TEXT 3
#define ZIDIR_FORMAT_UTF8_TEXT 4
#define ZIDIR_FORMAT_ALTO 5
#define ZIDIR_FORMAT_PDFA 6
#define ZIDIR_ADD_RECOGNISED_PAGE 256
ZIDIR_API int Svr_Create(int CfgObj, int Format, int* SvrObj);
ZIDIR_API int Svr_NewDocument(int SvrObj);
ZIDIR_API int Svr_AddPage(int SvrObj, int ImgObj, int Flags);
ZIDIR_API int Svr_SaveToFile(int SvrObj, const ZidirChar* FileName);
ZIDIR_API int Svr_Destroy(int SvrObj);
ZIDIR_API int Ocr_ProcessPages(int ImgObj, int SvrObj, int FirstPage, int LastPage,
                               int OcrObjCnt, int Flags);

/* ---- Addition: error text ------------------------------------------------ */

/* Not one of the original operations: added so that the wizard can show why an
 * operation failed. Gives the sentence of the most recent error code that any
 * operation of this library returned (one text per process, not per thread; a
 * background job's error is recorded when a poll returns it; the poll answer
 * ZIDIR_ERR_JOB_RUNNING is not recorded), following the
 * two-call text pattern. Empty until the first error; successful calls do not
 * clear it. Valid before initialisation and after uninitialisation. */
ZIDIR_API int Engine_GetLastErrorText(ZidirChar* Text, int MaxLen);

/* Not one of the original operations either: added for batch recognition, which
 * reports how sure the engine was of a document. The mean confidence of every word
 * of the saver's document, rounded to 0 .. 100; 0 when it holds no word. */
ZIDIR_API int Svr_GetConfidence(int SvrObj);

#ifdef __cplusplus
}
#endif

#endif

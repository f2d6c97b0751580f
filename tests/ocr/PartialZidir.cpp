// An engine library that exports only two operations, so the binding's handling of
// a missing operation can be checked against a library that is really loaded.
#include "zidir.h"

extern "C" {

ZIDIR_API int Engine_InitializeAdvanced(int* CfgObj, int* OcrObj, int* ImgObj) {
  *CfgObj = 11;
  *OcrObj = 12;
  *ImgObj = 13;
  return ZIDIR_OK;
}

ZIDIR_API int Img_GetPageCount(int ImgObj) { return ImgObj == 13 ? 7 : 0x70000005; }

}  // extern "C"

#include "Status.h"

namespace zidir {

const char* describeCode(int code) {
  switch (code) {
    case ZIDIR_OK:
      return "No error.";
    case ZIDIR_ERR_INVALID_HANDLE:
      return "The handle is not a live object of the expected kind.";
    case ZIDIR_ERR_INVALID_ARGUMENT:
      return "An argument is missing or out of range.";
    case ZIDIR_ERR_NOT_INITIALIZED:
      return "The engine is not initialised.";
    case ZIDIR_ERR_FILE_NOT_FOUND:
      return "The file does not exist.";
    case ZIDIR_ERR_FILE_READ:
      return "The file cannot be read.";
    case ZIDIR_ERR_UNKNOWN_FORMAT:
      return "The file is not a BMP, JPEG, PNG or TIFF image.";
    case ZIDIR_ERR_DAMAGED_IMAGE:
      return "The image is damaged or truncated.";
    case ZIDIR_ERR_IMAGE_TOO_LARGE:
      return "The image is too large.";
    case ZIDIR_ERR_NO_IMAGE:
      return "No image is loaded.";
    case ZIDIR_ERR_PAGE_RANGE:
      return "The page number is out of range.";
    case ZIDIR_ERR_UNKNOWN_OPTION:
      return "The option is not known.";
    case ZIDIR_ERR_BAD_OPTION_VALUE:
      return "The option value is malformed.";
    case ZIDIR_ERR_LANGUAGE_DATA:
      return "The data of a text language is missing.";
    case ZIDIR_ERR_RECOGNITION:
      return "Recognition failed.";
    case ZIDIR_ERR_NOT_RECOGNIZED:
      return "The page has not been recognised.";
    case ZIDIR_ERR_NOT_SUPPORTED:
      return "This operation is not supported yet.";
    case ZIDIR_ERR_BUSY:
      return "A recognition job is running on this image.";
    case ZIDIR_ERR_NO_JOB:
      return "No recognition job was started for this image.";
    case ZIDIR_ERR_OUT_OF_MEMORY:
      return "Out of memory.";
    case ZIDIR_ERR_INTERNAL:
      return "Internal error.";
    case ZIDIR_ERR_NOT_PREPARED:
      return "The page has not been prepared.";
    case ZIDIR_ERR_JOB_RUNNING:
      return "The recognition job is still running.";
    case ZIDIR_ERR_JOB_STOPPED:
      return "The recognition job was stopped before it finished.";
    case ZIDIR_ERR_EMPTY_DOCUMENT:
      return "The document has no pages.";
    case ZIDIR_ERR_FILE_WRITE:
      return "The file could not be written.";
    default:
      return "Unknown error.";
  }
}

}  // namespace zidir

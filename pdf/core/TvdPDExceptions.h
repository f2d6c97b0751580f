// Exceptions of the PDF file layer. Every one carries a fixed English message; callers
// that show it to the user pass what() on unchanged.
#pragma once

#include <stdexcept>

namespace vandrel::pdf {

class EPDFProcessor : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

#define VANDREL_PDF_EXCEPTION(Name, Message)        \
  class Name : public EPDFProcessor {               \
   public:                                          \
    Name() : EPDFProcessor(Message) {}              \
  };

VANDREL_PDF_EXCEPTION(ExInvalidPDFFile, "Invalid PDF Document")
VANDREL_PDF_EXCEPTION(ExImproperCrossRefTableOrStream, "Improper Cross reference Table or Stream")
VANDREL_PDF_EXCEPTION(ExBadRootObj, "Catalog not found")
VANDREL_PDF_EXCEPTION(ExNoPageTreeObj, "No Page Entry in Catalog")
VANDREL_PDF_EXCEPTION(ExFileNotFound, "File Not Found")
VANDREL_PDF_EXCEPTION(ExFileOpenError, "File Open error")
VANDREL_PDF_EXCEPTION(ExInvalidPassword, "Invalid password")
VANDREL_PDF_EXCEPTION(ExPasswordRequired, "Encrypted PDF: Password required for loading")
VANDREL_PDF_EXCEPTION(ExInvalidStream, "Invalid Stream")
VANDREL_PDF_EXCEPTION(ExInvalidObject, "Invalid Object")
VANDREL_PDF_EXCEPTION(ExOutofMemory, "Out of Memory")
VANDREL_PDF_EXCEPTION(ExInvalidBuffer, "Invalid Buffer")

#undef VANDREL_PDF_EXCEPTION

}  // namespace vandrel::pdf

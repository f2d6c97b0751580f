// The pages of a PDF file as the wizard hands them to the engine: one TIFF file.
#pragma once

#include <functional>
#include <string>

// Writes the pages of Range (empty: all) of the PDF file In, opened with Password, into
// the TIFF file Out through the document facade, at Dpi for pages that are not scans.
// KeepGoing, when set, is asked before each page; answering false stops the export and
// writes nothing. Returns the error message, empty on success. Never throws.
std::string ExportTiff(const std::string& In,
                       const std::string& Out,
                       int Dpi,
                       const std::string& Range,
                       const std::string& Password = {},
                       const std::function<bool()>& KeepGoing = {});

// vandrel-pdf render FILE OUT.tiff: ExportTiff with its message on stderr; the exit
// status.
int RenderTiff(const std::string& In,
               const std::string& Out,
               int Dpi,
               const std::string& Range,
               const std::string& Password);

// Whether Out names a TIFF file (.tif or .tiff, any letter case).
bool IsTiffName(const std::string& Out);

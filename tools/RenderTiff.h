// vandrel-pdf render FILE OUT.tiff: the pages as the wizard hands them to the engine.
#pragma once

#include <string>

// Writes the pages of Range (empty: all) of the PDF file In, opened with Password, into
// the TIFF file Out through the document facade, at Dpi for pages that are not scans.
// Returns the exit status; messages go to stderr.
int RenderTiff(const std::string& In,
               const std::string& Out,
               int Dpi,
               const std::string& Range,
               const std::string& Password);

// Whether Out names a TIFF file (.tif or .tiff, any letter case).
bool IsTiffName(const std::string& Out);

// Every layout lumbrix-list reads, one function a layout, defined in a file
// per board; dialect_table.cpp lists them in the order detection tries them.
#pragma once

#include "list/dialect.h"

namespace lumbrix::list {

// synchronet_dialects.cpp
DialectInfo SynchronetFilelist();
DialectInfo SynchronetFilelistDated();
DialectInfo SynchronetNewfiles();
DialectInfo SynchronetAddfiles();
// mystic_dialects.cpp
DialectInfo MysticAllfiles();
DialectInfo MysticDownloadList();
DialectInfo MysticImport();
// wwiv_dialect.cpp
DialectInfo WwivFilesList();
// descript_ion_dialects.cpp
DialectInfo EnigmaDescriptIon();
DialectInfo DescriptIon();
// enigma_export_dialect.cpp
DialectInfo EnigmaExport();
// enigma_filesbbs_dialects.cpp
DialectInfo EnigmaFilesBbsDate();
DialectInfo EnigmaFilesBbsBracket();
DialectInfo EnigmaFilesBbsTabs();
DialectInfo EnigmaFilesBbsSizeDate();
// one_line_dialects.cpp
DialectInfo MaximusFilesBbs();
DialectInfo ClassicFilesBbs();
// lumbrix_dialect.cpp
DialectInfo LumbrixListing();

}  // namespace lumbrix::list

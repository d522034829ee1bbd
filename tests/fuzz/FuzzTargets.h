#pragma once

#include <cstddef>
#include <cstdint>

// The entry points the fuzzers drive, one per kind of outside input. The normal test run feeds
// every file of the regression corpus (corpus/<target>/) through the same functions.
namespace FuzzTargets {
using Entry = int (*)(const std::uint8_t* data, std::size_t size);

int xlsx(const std::uint8_t* data, std::size_t size); // a workbook package, read in this process
int xls(const std::uint8_t* data, std::size_t size); // an .xls container: our record walk
// An .xls workbook read whole in this process: FreeXL, then our record walk. The program reads
// it in a contained process; here a crash of the library is a finding.
int xlsFreexl(const std::uint8_t* data, std::size_t size);
int contentLink(const std::uint8_t* data, std::size_t size); // a content with placeholders
int picture(const std::uint8_t* data, std::size_t size); // stored picture bytes
int qr(const std::uint8_t* data, std::size_t size); // a QR item's settings and message

// The entry point for a corpus folder's name, or null.
Entry byName(const char* name);
} // namespace FuzzTargets

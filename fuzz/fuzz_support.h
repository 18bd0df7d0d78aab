#pragma once
// What every fuzz target shares: the entry point libFuzzer calls, and a private scratch
// folder where a target writes the input under the file name its reader expects (most
// readers take a path, as the programs do).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace qvr::fuzz {

// A folder of this process's own, emptied on every call.
std::filesystem::path FreshScratch();

// Writes bytes to scratch/name and returns the path.
std::filesystem::path WriteInput(const std::filesystem::path& folder, const std::string& name,
                                 const uint8_t* data, size_t size);

inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace qvr::fuzz

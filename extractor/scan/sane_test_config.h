#pragma once
// The SANE configuration of a test program: its own folder naming the test and pnm
// drivers, set once. The drivers read it when they start, and they start once a process.
#include <cstdlib>
#include <fstream>

#include "testsupport/testdirs.h"

namespace qvr {

inline void UseSaneTestDrivers() {
  static TempDir* config = [] {
    auto* dir = new TempDir;
    std::ofstream(dir->path() / "dll.conf") << "test\npnm\n";
    std::ofstream(dir->path() / "test.conf") << "number_of_devices 1\n";
    setenv("SANE_CONFIG_DIR", dir->path().c_str(), 1);
    return dir;
  }();
  (void)config;
}

}  // namespace qvr

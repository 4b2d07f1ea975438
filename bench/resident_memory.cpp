// VmRSS read from /proc with the C library's buffered files alone.
#include "resident_memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Scans the status file line by line and stops at the first VmRSS entry.
long ResidentKiB(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%ld/status", static_cast<long>(pid));
  std::FILE* status = std::fopen(path, "r");
  if (status == nullptr) {
    return -1;
  }
  // Stays -1 if no line matches, as for a zombie, which has no VmRSS.
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) {
      // strtol skips the padding and stops at the unit: "VmRSS:   5124 kB" gives 5124.
      kib = std::strtol(line + 6, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return kib;
}

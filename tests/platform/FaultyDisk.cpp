#include "tests/platform/FaultyDisk.h"

namespace kd::test {
namespace {

// The disk's hook is a plain function: the one faulty disk at a time is found here.
FaultyDisk* gFaulty = nullptr;

}  // namespace

FaultyDisk::FaultyDisk(Operation operation, int code)
    : operation_(operation), code_(code), disk_([](Operation asked) {
          if (asked != gFaulty->operation_) {
              return SQLITE_OK;
          }
          ++gFaulty->failures_;
          return gFaulty->code_;
      }) {
    gFaulty = this;
}

FaultyDisk::~FaultyDisk() {
    gFaulty = nullptr;
}

}  // namespace kd::test

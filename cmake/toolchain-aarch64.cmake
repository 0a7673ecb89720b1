# Cross build for 64-bit ARM, the CPUs of Android's arm64-v8a phones: Debian's
# g++-aarch64-linux-gnu, arm64 multiarch libraries, tests under qemu-aarch64 (scripts/check-arm.sh).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VARNETIDE_CROSS_TRIPLET aarch64-linux-gnu)
set(VARNETIDE_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)

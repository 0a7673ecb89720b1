# Cross build for 32-bit ARM with hardware floats, the CPUs of Android's armeabi-v7a phones: Debian's
# g++-arm-linux-gnueabihf (ARMv7, VFPv3-D16 like that ABI), armhf multiarch libraries, tests under
# qemu-arm (scripts/check-arm.sh).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VARNETIDE_CROSS_TRIPLET arm-linux-gnueabihf)
set(VARNETIDE_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)

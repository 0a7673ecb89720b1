# Shared part of the cross toolchain files (toolchain-aarch64.cmake, toolchain-armhf.cmake): Debian's
# cross compiler for VARNETIDE_CROSS_TRIPLET, the libraries of Debian's multiarch packages for that
# CPU (dpkg --add-architecture), and qemu-user to run the tests. scripts/check-arm.sh drives it.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VARNETIDE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VARNETIDE_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VARNETIDE_CROSS_TRIPLET})

# qemu without -L: the programs ask for the loader at its multiarch path, where the multiarch libc6
# lives with every other library. -L /usr/<triplet> would load the cross package's own loader with
# the multiarch libc6, which hangs (arm64) or crashes (armhf) in pthread_create.
set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNETIDE_CROSS_QEMU})

# The multiarch headers that differ by CPU (zconf.h, SDL_config.h, ...) sit in /usr/include/<triplet>,
# which the cross compiler does not search by itself. It is searched last, after the compiler's own
# C library headers, which must not be mixed with the multiarch libc6-dev's. pkg-config reads the
# target CPU's .pc files only.
set(CMAKE_C_FLAGS_INIT "-idirafter /usr/include/${VARNETIDE_CROSS_TRIPLET}")
set(CMAKE_CXX_FLAGS_INIT "-idirafter /usr/include/${VARNETIDE_CROSS_TRIPLET}")
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${VARNETIDE_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The JNI library needs only the JDK's headers, which are the same on every Linux CPU (jni_md.h
# picks jlong by _LP64), so the build machine's JDK serves. The library is never linked against a
# JVM (the host's JVM loads it), so FindJNI's two libraries are named only to satisfy it.
if(DEFINED ENV{JAVA_HOME})
  set(varnetide_jdk "$ENV{JAVA_HOME}")
else()
  set(varnetide_jdk /usr/lib/jvm/java-17-openjdk-amd64)
endif()
set(JAVA_INCLUDE_PATH "${varnetide_jdk}/include" CACHE PATH "JDK headers (any CPU)")
set(JAVA_INCLUDE_PATH2 "${varnetide_jdk}/include/linux" CACHE PATH "JDK headers (any CPU)")
set(JAVA_AWT_INCLUDE_PATH "${varnetide_jdk}/include" CACHE PATH "JDK headers (any CPU)")
set(JAVA_JVM_LIBRARY "not-linked" CACHE STRING "The JNI library is loaded by a JVM, never linked to one")
set(JAVA_AWT_LIBRARY "not-linked" CACHE STRING "The JNI library is loaded by a JVM, never linked to one")
# The JVM tests would load the library into the build machine's JVM, which is of another CPU.
set(CMAKE_DISABLE_FIND_PACKAGE_Java ON)

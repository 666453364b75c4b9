# Every Kestrane target links this INTERFACE target, so the language level, the warnings and Qt's
# strict defines are decided in one place.
add_library(kestrane_compile_settings INTERFACE)
add_library(Kestrane::CompileSettings ALIAS kestrane_compile_settings)

target_compile_features(kestrane_compile_settings INTERFACE cxx_std_20)

# -Wshadow=local is GCC's own; clang (the fuzz build) does not know it.
target_compile_options(kestrane_compile_settings INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Woverloaded-virtual
  $<$<BOOL:${KESTRANE_WARNINGS_AS_ERRORS}>:-Werror>
)

# Outside input never reaches a format string and no implicit conversions hide encoding mistakes.
target_compile_definitions(kestrane_compile_settings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_NO_KEYWORDS
  QT_STRICT_ITERATORS
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_BEFORE=0x060400
)

if(KESTRANE_SANITIZE)
  target_compile_options(kestrane_compile_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(kestrane_compile_settings INTERFACE -fsanitize=address,undefined)
endif()

# Coverage feedback for libFuzzer in every library, with the sanitizers turning a memory fault or undefined
# behaviour into a reported crash. The fuzz executables add libFuzzer's own main (fuzz/CMakeLists.txt).
if(KESTRANE_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KESTRANE_BUILD_FUZZERS needs clang (the fuzz preset uses clang++-14)")
  endif()
  target_compile_options(kestrane_compile_settings INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(kestrane_compile_settings INTERFACE -fsanitize=address,undefined)
endif()

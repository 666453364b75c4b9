# Every Kestrane target links this INTERFACE target, so the language level, the warnings and Qt's
# strict defines are decided in one place.
add_library(kestrane_compile_settings INTERFACE)
add_library(Kestrane::CompileSettings ALIAS kestrane_compile_settings)

target_compile_features(kestrane_compile_settings INTERFACE cxx_std_20)

target_compile_options(kestrane_compile_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual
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

# Shared settings and small helpers for kova's targets.

# Warnings and the include root every target uses: headers are included by
# their path from the repository root ("platform/foundation/Error.h").
function(kova_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# kova_add_library(Name SHARED|STATIC SOURCES ... LIBS ...)
function(kova_add_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} ${kind} ${ARG_SOURCES})
  kova_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

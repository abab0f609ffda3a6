# Shared settings and small helpers for kova's targets.

# Warnings and the include root every target uses: headers are included by
# their path from the repository root ("platform/foundation/Error.h").
# GCC 12 takes a designated initializer that leaves out members for a
# missing one (-Wmissing-field-initializers), though every member left out
# has its own default (the row tables, the looks): that warning is off.
# KOVA_WERROR (on in the test tree `make test` builds) makes any other
# warning of our own code an error.
option(KOVA_WERROR "Treat warnings in kova's own code as errors" OFF)
function(kova_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-missing-field-initializers)
  endif()
  if(KOVA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# kova_add_library(Name SHARED|STATIC SOURCES ... LIBS ...)
function(kova_add_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} ${kind} ${ARG_SOURCES})
  kova_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  # A shared library finds every symbol it uses in itself and the libraries
  # it links, or fails to link: a layer that calls into one above it does
  # not build. (The sanitizers' runtime of the fuzz tree is left to the
  # program.)
  if(kind STREQUAL "SHARED" AND NOT KOVA_BUILD_FUZZ)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  set_property(GLOBAL APPEND PROPERTY KOVA_LIBRARIES ${name})
endfunction()

# Precompiled headers. Much of a library file's build time goes into parsing
# the same Qt headers, so they are parsed once per tree into two shared
# precompiled headers: kova_pch_core (Qt Core and the
# standard library) and kova_pch_widgets (plus Qt Widgets), each built from
# an empty file by a target with no definitions of its own.
# Every kova target is compiled with the same flags (kova_target_defaults), so
# it can reuse one; GCC checks each use (-Winvalid-pch warns) and reads the
# headers normally when a precompiled header does not fit.
option(KOVA_PCH "Share precompiled headers between targets (GCC)" ON)
if(KOVA_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(KOVA_SHARED_PCH ON)
else()
  set(KOVA_SHARED_PCH OFF)
endif()

# Small on purpose: loading a precompiled header costs in proportion to its
# size, and larger lists measured no faster than these.
set(KOVA_PCH_CORE_HEADERS
  <QString> <QVariant> <QVariantMap> <QByteArray> <QDateTime> <functional> <memory>)
set(KOVA_PCH_WIDGETS_HEADERS ${KOVA_PCH_CORE_HEADERS} <QWidget>)

# An object library that only carries a precompiled header.
function(kova_add_pch_target name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/pch/${name}.cpp
       CONTENT "// Only compiled to build the precompiled header.\n")
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/pch/${name}.cpp)
  kova_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

if(KOVA_SHARED_PCH)
  kova_add_pch_target(kova_pch_core HEADERS ${KOVA_PCH_CORE_HEADERS} LIBS Qt6::Core)
  kova_add_pch_target(kova_pch_widgets HEADERS ${KOVA_PCH_WIDGETS_HEADERS} LIBS Qt6::Widgets)
endif()

# Gives each library made with kova_add_library a shared precompiled header:
# the widgets one when it links Qt Widgets itself, else the core one. Called
# once, after every library exists.
function(kova_use_precompiled_headers)
  if(NOT KOVA_SHARED_PCH)
    # The fuzz tree (clang): the platform library keeps its own.
    if(TARGET KovaPlatform)
      target_precompile_headers(KovaPlatform PRIVATE ${KOVA_PCH_CORE_HEADERS})
    endif()
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY KOVA_LIBRARIES)
  foreach(library IN LISTS libraries)
    get_target_property(links ${library} LINK_LIBRARIES)
    if(links AND "Qt6::Widgets" IN_LIST links)
      target_precompile_headers(${library} REUSE_FROM kova_pch_widgets)
    else()
      target_precompile_headers(${library} REUSE_FROM kova_pch_core)
    endif()
  endforeach()
endfunction()

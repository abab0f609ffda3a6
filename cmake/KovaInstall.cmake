# What `cmake --install` puts under the prefix: the program in bin/, its
# shared libraries and loadable modules in lib/kova/ (found through the
# program's and the libraries' RPATH, relative to where they lie, so the
# prefix can be moved), the app package in share/kova/resources/, where the
# bundle lookup finds it from bin/, and the desktop's entry, icons and
# AppStream metainfo (desktop/).
include(GNUInstallDirs)

set(KOVA_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/kova)
set(KOVA_INSTALL_PACKAGEDIR ${CMAKE_INSTALL_DATADIR}/kova/resources)

# The shared libraries and modules made under `dir`, leaving out the tests',
# benchmarks' and fuzz targets' own.
function(kova_product_libraries dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    if(subdirectory MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench|fuzz)(/|$)")
      continue()
    endif()
    kova_product_libraries(${subdirectory} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once every product target exists.
function(kova_install_program)
  kova_product_libraries(${PROJECT_SOURCE_DIR} libraries)
  file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${KOVA_INSTALL_LIBDIR})
  set_target_properties(kova PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  set_target_properties(${libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS kova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS ${libraries} LIBRARY DESTINATION ${KOVA_INSTALL_LIBDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${KOVA_INSTALL_PACKAGEDIR})
endfunction()

# Where the installed files go, and the paths between them. Every path that a
# binary follows at run time is relative to the binary itself, so an installed
# tree works under lib/ or a multi-arch lib/<triplet>/, staged with DESTDIR,
# and after it has been moved elsewhere.
include(GNUInstallDirs)

set(CFF_PLUGIN_FILE_NAME LocationModel.cff.plugin.so)
set(CFF_PLUGIN_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cff-location-model)
set(CFF_EXAMPLES_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/cff-location-model/examples)
set(CFF_PACKAGE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/CffLocationModel)

# From the folder of the installed tools to the libraries and to the plug-in.
file(RELATIVE_PATH CFF_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH CFF_PLUGIN_RELATIVE_PATH ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/cff-location-model/${CFF_PLUGIN_FILE_NAME})

# Installed libraries find each other beside themselves; the plug-in, one
# folder below the libraries, and the tools set their own (see below).
set(CMAKE_INSTALL_RPATH "$ORIGIN")

# An installed executable finds the libraries from its own folder.
function(cff_installed_executable target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${CFF_BIN_TO_LIB}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

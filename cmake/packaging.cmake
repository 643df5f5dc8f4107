# What `cmake --install` puts where, and the release archives CPack makes from it.
include(GNUInstallDirs)

# Only the programs and their documents: the libraries are linked into them, and the tests and
# benchmarks are for this tree alone.
if(WIN32)
  # Unpacked anywhere, the program sits beside its documents, ready to double-click.
  set(sumprod_bin_dir .)
  set(sumprod_doc_dir .)
else()
  set(sumprod_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(sumprod_doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()
install(TARGETS sumprod sumprod-mapa sumprod-explica RUNTIME DESTINATION ${sumprod_bin_dir})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${sumprod_doc_dir})
# The pages the README links to, with their pictures, beside it as its links expect.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${sumprod_doc_dir}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

# `cpack` in a build tree: sumprod-VERSION-Linux.tar.gz here, sumprod-VERSION-win64.zip from
# the MinGW-w64 cross build.
set(CPACK_PACKAGE_VENDOR "the sumprod authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Exact, exhaustive solver of the sum-and-product puzzle")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# The symbol tables of the linked-in C++ runtime are a quarter of the program.
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)

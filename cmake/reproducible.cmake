# The same sources give the same binaries wherever they are built: the compiler
# records the source and build folders' paths (in __FILE__, the debug
# information and so the build ID) as if they were "." and "build", so two
# checkouts in different places build byte-identical programs and packages.
# The build folder is mapped after the source folder, as the last matching map
# wins and the build folder may lie inside the source folder. ./release sets
# SOURCE_DATE_EPOCH from the commit's date for the rest (resource times, the
# package's file times).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                      "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()
